// The least a Qt program does to show a window: the peer of the editor's
// start-up time, built with the same compiler and flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.show();
    return application.exec();
}
