#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QTimer>
#include <csignal>

#include "app/cli.h"
#include "mainwindow/main_form.h"

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);  // over a file-size limit a write fails with EFBIG instead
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
    // r4irev FILE.k4 opens the file as "Прочитать с  диска" would.
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        const QString path = args.at(1);
        QTimer::singleShot(0, &form, [&form, path] { form.loadSettings(path); });
    }
    return QApplication::exec();
}
