// The yardstick for start-up: a minimal Qt Widgets main window from the same toolchain.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal Qt Window"));
    window.setCentralWidget(new QLabel(QStringLiteral("Minimal"), &window));
    window.resize(394, 105);
    window.show();
    return QApplication::exec();
}
