// The yardstick for the game's start-up: a bare Qt Widgets window of the
// game's size, shown and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1468, 780);
    window.show();
    return app.exec();
}
