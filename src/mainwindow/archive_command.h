#pragma once

#include <QString>
#include <optional>
#include <string>

#include "mainwindow/archive_window.h"

class QWidget;

namespace r4 {

// "Архив", step one: writes arj.txt into the current folder. Returns its path (the system's
// bytes), or nothing after the failure was shown.
std::optional<std::string> writeArchiveFile(const Image& image, Dialogs& dialogs);

// "Архив", step two: the archive window of `owner` (made on first use, kept while open)
// shows the records of `image` and comes forward.
ArchiveWindow* showArchiveWindow(QWidget* owner, Dialogs& dialogs, ArchiveWindow::OpenLoop openLoop,
                                 const Image& image, const QString& source,
                                 const std::string& textFile);

}  // namespace r4
