// The yardsticks for the game's start-up: a bare Qt Widgets window of the
// game's size, shown and nothing else; with "tekst", the same window showing
// one line of text (what any window with words pays for its fonts).
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool text = argc > 1 && QByteArray(argv[1]) == "tekst";
    QLabel window(text ? QStringLiteral("Liczba obrazkow") : QString());
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1468, 780);
    window.show();
    return app.exec();
}
