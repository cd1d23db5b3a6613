#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QTimer>

#include "app/cli.h"
#include "app/cli_system.h"
#include "dialogs/system_path.h"
#include "mainwindow/main_form.h"

int main(int argc, char** argv) {
    r4::keepRunningOverFileSizeLimit();
    // The subcommands need no display: they run before the GUI is set up.
    bool handled = false;
    const int status = r4::runCommandLine(argc, argv, handled);
    if (handled) return status;

    QApplication app(argc, argv);
    QApplication::setApplicationName("R4irev");
    QApplication::setStyle("Fusion");
    // A small sans face with Cyrillic glyphs, so the menu bar and the slot strip fit.
    QApplication::setFont(QFont("DejaVu Sans", 8));

    r4::TR4irevMainForm form;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    // r4irev FILE.k4 opens the file as "Прочитать с  диска" would. argv keeps the name's bytes
    // (QApplication has taken its own options out of it); arguments() would lose those that
    // are not UTF-8.
    if (argc > 1) {
        const QString path = r4::fromSystemPath(argv[1]);
        QTimer::singleShot(0, &form, [&form, path] { form.loadSettings(path); });
    }
    return QApplication::exec();
}
