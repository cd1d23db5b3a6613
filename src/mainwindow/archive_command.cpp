/*
 * Runs the archive command's two steps: writing the whole archive to arj.txt, then showing its
 * records in a window kept as a child of the owner. A failed write is reported here, so callers
 * see only a path or nothing.
 */
#include "mainwindow/archive_command.h"

#include <filesystem>

#include "textout/archive.h"
#include "textout/text_file.h"

namespace r4 {

std::optional<std::string> writeArchiveFile(const Image& image, Dialogs& dialogs) {
    // The current folder as the system's bytes: its name need not be UTF-8.
    std::error_code noFolder;
    const std::filesystem::path folder = std::filesystem::current_path(noFolder);
    // If the current folder cannot be read, the bare file name is used instead, relative to
    // wherever the process resolves it.
    const std::string path = noFolder ? std::string("arj.txt") : (folder / "arj.txt").string();
    const std::string error = writeTextFile(path, archiveLines(image));
    if (!error.empty()) {
        dialogs.message(QString::fromStdString(textFileErrorMessage(path, error)));
        return std::nullopt;
    }
    return path;
}

ArchiveWindow* showArchiveWindow(QWidget* owner, Dialogs& dialogs, ArchiveWindow::OpenLoop openLoop,
                                 const Image& image, const QString& source,
                                 const std::string& textFile) {
    // Found by the object name the window's constructor sets, so repeated commands reuse one
    // window instead of opening another.
    auto* window = owner->findChild<ArchiveWindow*>(QStringLiteral("archiveWindow"),
                                                    Qt::FindDirectChildrenOnly);
    // Closing only hides it; the next "Архив" fills it anew.
    if (window == nullptr) window = new ArchiveWindow(dialogs, std::move(openLoop), owner);
    window->showArchive(image, source, textFile);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace r4
