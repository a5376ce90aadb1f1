// The yardsticks for the game's start-up: a bare Qt Widgets window of the
// game's size, shown and nothing else; with "tekst", the same window showing
// one line of text (what any window with words pays for its fonts); with
// "okno", a window with what the game's first screen has in kind: a menu bar
// of three menus, 30 labels, four buttons and a picture, the pack's first
// JPEG decoded at 400 x 400.
#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "okno") {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("bare"));
        for (const QString &name : {QStringLiteral("Ustawienia"), QStringLiteral("Widok"), QStringLiteral("o programie")})
            window.menuBar()->addMenu(name)->addAction(name);
        auto *board = new QWidget;
        for (int i = 0; i < 30; ++i) {
            auto *label = new QLabel(QStringLiteral("sy%1").arg(i), board);
            label->move(420 + (i % 10) * 100, 60 + (i / 10) * 60);
        }
        for (int i = 0; i < 4; ++i) {
            auto *button = new QPushButton(QStringLiteral("Przycisk %1").arg(i + 1), board);
            button->move(1000, 500 + i * 50);
        }
        auto *picture = new QLabel(board);
        const QStringList jpgs = QDir(QStringLiteral("Zasoby")).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        QImageReader reader(QStringLiteral("Zasoby/") + jpgs.value(0));
        reader.setScaledSize(QSize(400, 400));
        picture->setPixmap(QPixmap::fromImage(reader.read()));
        picture->setGeometry(8, 8, 400, 400);
        window.setCentralWidget(board);
        window.resize(1468, 780);
        window.show();
        return app.exec();
    }
    QLabel window(mode == "tekst" ? QStringLiteral("Liczba obrazkow") : QString());
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1468, 780);
    window.show();
    return app.exec();
}
