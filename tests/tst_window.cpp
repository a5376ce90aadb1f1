// The main window's size and what it shows: a window sized by hand or
// maximised takes the whole board at the scale that fills it, never below
// its minimum and never resized back; in full screen, where there is no
// title bar, the caption is written in the menu's row.

#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void sizedByHand_data();
    void sizedByHand();
    void maximisedAndBack();
    void minimumSize();
    void captionInFullScreen();

private:
    [[nodiscard]] bool start(const QString &picture);
    // The first visible control of the board not wholly inside it; empty when none.
    static QString controlOutside();
    // The board's own size as laid out for this screen, before any scaling,
    // from the window the program sized for it.
    QSizeF boardDesign() const { return m_design; }

    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
    double m_startScale = 0;
    QSize m_startSize;
    QSizeF m_design;
    int m_menu = 0;
};

bool TestWindow::start(const QString &picture)
{
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder({picture});
    if (!StartGame() || !QTest::qWaitForWindowExposed(FOperacje))
        return false;
    m_startScale = FOperacje->Scale();
    m_startSize = FOperacje->size();
    m_menu = FOperacje->menuBar()->height();
    m_design = QSizeF(m_startSize.width() / m_startScale, (m_startSize.height() - m_menu) / m_startScale);
    return true;
}

void TestWindow::cleanup()
{
    EndGame();
    delete m_folder;
    m_folder = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
}

QString TestWindow::controlOutside()
{
    const QRect board = FOperacje->centralWidget()->rect();
    for (QWidget *w : FOperacje->centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !board.contains(w->geometry()))
            return w->objectName();
    return QString();
}

void TestWindow::sizedByHand_data()
{
    QTest::addColumn<QSize>("size");
    // On the 1920 x 1080 screen, where the board is laid out 1468 x 780.
    QTest::newRow("narrow: the width decides") << QSize(820, 700);
    QTest::newRow("low: the height decides, the board in the middle") << QSize(1400, 480);
    QTest::newRow("larger than the board: it grows") << QSize(1900, 1000);
}

void TestWindow::sizedByHand()
{
    QFETCH(QSize, size);
    QVERIFY(start(QStringLiteral("hu-laj-no-ga.jpg")));
    auto *ui = FOperacje->ui;
    const QFont startFont = FOperacje->UchwytDoEtyk(1)->font();
    const QSize startPicture = ui->Image1->size();

    FOperacje->resize(size);
    QTest::qWait(100);
    // The window keeps the size it was given.
    QCOMPARE(FOperacje->size(), size);
    // The board as large as fits, every control inside.
    const double fits = std::min(size.width() / boardDesign().width(), (size.height() - m_menu) / boardDesign().height());
    QVERIFY2(std::abs(FOperacje->Scale() - fits) < 0.01, qPrintable(QString::number(FOperacje->Scale())));
    QCOMPARE(controlOutside(), QString());
    // Uniformly: the frame, the letters and the picture alike.
    const double ratio = FOperacje->Scale() / m_startScale;
    QVERIFY(std::abs(ui->lg->width() - qRound(FOperacje->board().lg.width() * FOperacje->Scale())) <= 1);
    QVERIFY(std::abs(FOperacje->UchwytDoEtyk(1)->font().pointSizeF() - startFont.pointSizeF() * ratio) < 0.1);
    QVERIFY(std::abs(ui->Image1->width() - startPicture.width() * ratio) <= 1.5);
    QVERIFY(std::abs(ui->Image1->height() - startPicture.height() * ratio) <= 1.5);
    // Room left and right is shared equally.
    const int left = FOperacje->ToDevice(QPoint(0, 0)).x();
    const int right = size.width() - left - qRound(boardDesign().width() * FOperacje->Scale());
    QVERIFY2(std::abs(left - right) <= 2, qPrintable(QStringLiteral("%1 left, %2 right").arg(left).arg(right)));

    // Played at that size: a tile dragged into the frame snaps onto the line.
    TileLabel *tile = FOperacje->UchwytDoEtyk(Game().Syllables[1].LabelNo);
    DragTile(tile, QPoint(ui->ll->x() + 10, ui->ltrim->y() - 5));
    QVERIFY(FOperacje->TileInFrame(tile));
    QCOMPARE(tile->y(), ui->ltrim->y());
    QCOMPARE(FOperacje->size(), size);
}

void TestWindow::maximisedAndBack()
{
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    FOperacje->showMaximized();
    QTRY_VERIFY(FOperacje->isMaximized());
    QTRY_VERIFY(FOperacje->Scale() > m_startScale);
    QCOMPARE(controlOutside(), QString());
    const int left = FOperacje->ToDevice(QPoint(0, 0)).x();
    QVERIFY(left >= 0);
    QVERIFY(std::abs(FOperacje->width() - left - qRound(boardDesign().width() * FOperacje->Scale()) - left) <= 2);
    // F11 there and back: the window is maximised again.
    FOperacje->ToggleFullScreen();
    QTRY_VERIFY(FOperacje->isFullScreen());
    FOperacje->ToggleFullScreen();
    QTRY_VERIFY(!FOperacje->isFullScreen());
    QTRY_VERIFY(FOperacje->isMaximized());
    // Back to the size the game chose, and the scale with it.
    FOperacje->showNormal();
    QTRY_COMPARE(FOperacje->size(), m_startSize);
    QCOMPARE(FOperacje->Scale(), m_startScale);
    QCOMPARE(FOperacje->ToDevice(QPoint(0, 0)), QPoint(0, 0));
}

void TestWindow::minimumSize()
{
    // Half the board's size: the letters never get smaller than half their own.
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    const QSize least = FOperacje->minimumSize();
    QVERIFY(std::abs(least.width() - boardDesign().width() / 2) <= 1);
    QVERIFY(std::abs(least.height() - m_menu - boardDesign().height() / 2) <= 1);
    FOperacje->resize(200, 150);
    QCOMPARE(FOperacje->size(), least);
    QVERIFY(std::abs(FOperacje->Scale() - 0.5) < 0.01);
    QCOMPARE(controlOutside(), QString());
}

void TestWindow::captionInFullScreen()
{
    QVERIFY(start(QStringLiteral("cho-in-ka.jpg")));
    auto *strip = FOperacje->findChild<QLabel *>(QStringLiteral("LTytul"));
    QVERIFY(strip);
    // In a window the title bar says it, and only the title bar.
    QVERIFY(!strip->isVisible());
    QCOMPARE(FOperacje->windowTitle(), QStringLiteral("Liczba obrazkow : 1"));

    FOperacje->ToggleFullScreen();
    QTRY_VERIFY(FOperacje->isFullScreen());
    QTRY_VERIFY(strip->isVisible());
    QCOMPARE(strip->text(), QStringLiteral("Liczba obrazkow : 1"));
    // Along the top, in the menu's row, clear of the menu's items; whole.
    QMenuBar *menu = FOperacje->menuBar();
    const QRect at(strip->mapTo(FOperacje, QPoint(0, 0)), strip->size());
    const QRect row(menu->mapTo(FOperacje, QPoint(0, 0)), menu->size());
    QVERIFY(row.contains(at));
    for (QAction *item : menu->actions())
        QVERIFY(!at.intersects(menu->actionGeometry(item)));
    QVERIFY(strip->fontMetrics().horizontalAdvance(strip->text()) <= strip->contentsRect().width());
    QVERIFY(strip->fontMetrics().height() <= strip->height());
    // In the game's letters.
    const auto face = [](QWidget *w) { return QFontInfo(w->font()).family(); };
    QCOMPARE(face(strip), face(FOperacje->UchwytDoEtyk(1)));
    // Something is drawn there.
    const QImage drawn = strip->grab().toImage();
    int dark = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            dark += qGray(drawn.pixel(x, y)) < 100;
    QVERIFY(dark > 20);

    // The written hint shows there, goes with a second press, and with the next deal.
    QTest::mouseClick(FOperacje->ui->BPodpowiedz, Qt::LeftButton);
    QCOMPARE(strip->text(), QStringLiteral("cho-in-ka"));
    QVERIFY(strip->isVisible());
    QTest::mouseClick(FOperacje->ui->BPodpowiedz, Qt::LeftButton);
    QVERIFY(!strip->isVisible());
    QTest::mouseClick(FOperacje->ui->BPodpowiedz, Qt::LeftButton);
    QVERIFY(strip->isVisible());
    // A change of face follows at once.
    FParametry->findChild<QRadioButton *>(QStringLiteral("RBArialBlack"))->setChecked(true);
    QCOMPARE(face(strip), face(FOperacje->UchwytDoEtyk(1)));
    QVERIFY(strip->fontMetrics().horizontalAdvance(strip->text()) <= strip->contentsRect().width());
    FOperacje->BMieszajClick();
    QVERIFY(!strip->isVisible());
    QTest::mouseClick(FOperacje->ui->BPodpowiedz, Qt::LeftButton);

    // Out of full screen the title bar has it again, and the board is the window's.
    FOperacje->ToggleFullScreen();
    QTRY_VERIFY(!FOperacje->isFullScreen());
    QVERIFY(!strip->isVisible());
    QCOMPARE(FOperacje->windowTitle(), QString(17, u' ') + QStringLiteral("cho-in-ka"));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
