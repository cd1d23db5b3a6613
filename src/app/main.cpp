#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include "app/cli.h"
#include "app/cli_system.h"
#include "dialogs/system_path.h"
#include "mainwindow/main_form.h"

int main(int argc, char** argv) {
    r4::keepRunningOverFileSizeLimit();
    // The subcommands need no display: they run before the GUI is set up. The settings file
    // to open is taken here, as the system's bytes: arguments() would lose a name that is not
    // UTF-8.
    bool handled = false;
    std::string file;
    const int status = r4::runCommandLine(argc, argv, handled, &file);
    if (handled) return status;

    QApplication app(argc, argv);
    QApplication::setApplicationName("R4irev");
    // Window titles end " — R4irev" on the desktop ("site1.k4* — R4irev").
    QApplication::setApplicationDisplayName("R4irev");
    QApplication::setStyle("Fusion");
    // A small sans face with Cyrillic glyphs, so the menu bar and the slot strip fit.
    QApplication::setFont(QFont("DejaVu Sans", 8));
    // Qt's own dialogs and buttons ("Открыть", "Да", "Отмена") speak the program's language.
    QTranslator qtRussian;
    if (qtRussian.load(QLocale(QLocale::Russian), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtRussian);

    r4::TR4irevMainForm form;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    // r4irev FILE.k4 opens the file as "Прочитать с  диска" would, and says why it cannot.
    if (!file.empty()) {
        const QString path = r4::fromSystemPath(file);
        QTimer::singleShot(0, &form, [&form, path] { form.loadSettings(path); });
    }
    return QApplication::exec();
}
