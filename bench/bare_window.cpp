// The floor the window's start-up is measured against: one QMainWindow with one menu, in
// the same style and face as r4irev (bench/startup.py).
#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    QApplication::setFont(QFont("DejaVu Sans", 8));
    QMainWindow window;
    window.setWindowTitle("bare");
    window.menuBar()->addMenu("Файл")->addAction("Выход", &window, &QWidget::close);
    window.resize(792, 600);
    window.show();
    return QApplication::exec();
}
