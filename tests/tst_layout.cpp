/*
 * Checks the board geometry that ScaleForScreen derives from BoardGeometry::designed for several
 * screen sizes, against fixed expected numbers. It then checks that the real window, started over
 * a one-picture folder on the 1920 x 1080 test screen, opens with the same numbers as the first
 * scaling row. A last test confirms that the tile font resolves to a bold face with real glyph
 * widths. Each test builds its own recorder and folder and ends the game itself.
 */
#include "boardlayout.h"
#include "testsupport.h"
#include "u_operacje.h"
#include "ui_operacje.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void scaling_data();
    void scaling();
    void realWindowAtHome();
    void fontsResolved();
};

void TestLayout::scaling_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("frameTop");
    QTest::addColumn<int>("rightEdgeLeft");
    QTest::addColumn<QPoint>("bDalej");
    QTest::addColumn<QPoint>("label1");
    QTest::addColumn<QPoint>("label2");
    QTest::addColumn<QPoint>("label5");
    QTest::addColumn<QPoint>("label9");

    // Home positions follow trunc(Left * (1 + ExtraWidth / ScreenW + 0.08)) for
    // tiles right of Label9, and trunc(Top * (1 + ExtraHeight / ScreenH + 0.1))
    // for tiles below Label1 on tall screens.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1468, 780) << 952 << 517 << 958
                               << QPoint(1029, 674) << QPoint(684, 6) << QPoint(966, 420)
                               << QPoint(1139, 331) << QPoint(412, 328);
    // Screens from 1366 x 768 down keep the frame top at 418 and the window height at 681.
    QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1191, 681) << 675 << 418 << 681
                              << QPoint(752, 575) << QPoint(628, 6) << QPoint(887, 353)
                              << QPoint(1046, 278) << QPoint(412, 276);
    QTest::newRow("800x600") << QSize(800, 600) << QSize(908, 681) << 392 << 418 << 398
                             << QPoint(469, 575) << QPoint(491, 6) << QPoint(694, 353)
                             << QPoint(818, 278) << QPoint(412, 276);
    // Width 1016 with a screen no larger than the window; the next row differs only in screen
    // height.
    QTest::newRow("width 1016") << QSize(1016, 681) << QSize(1016, 681) << 500 << 418 << 506
                                << QPoint(577, 575) << QPoint(561, 6) << QPoint(793, 353)
                                << QPoint(935, 278) << QPoint(412, 276);
    // Up to height 905 every number matches the row above; one pixel more, at 906, adds 56 to the
    // window height, the frame top, the first button's y and the y of tiles below Label1.
    QTest::newRow("height 905") << QSize(1016, 905) << QSize(1016, 681) << 500 << 418 << 506
                                << QPoint(577, 575) << QPoint(561, 6) << QPoint(793, 353)
                                << QPoint(935, 278) << QPoint(412, 276);
    // ExtraHeight 56, RatioH = 56 / 906 + 0.1.
    QTest::newRow("height 906") << QSize(1016, 906) << QSize(1016, 737) << 500 << 474 << 506
                                << QPoint(577, 631) << QPoint(561, 6) << QPoint(793, 410)
                                << QPoint(935, 322) << QPoint(412, 320);
}

void TestLayout::scaling()
{
    QFETCH(QSize, screen);
    // ScaleForScreen changes g in place, so a fresh designed geometry is taken for each row.
    BoardGeometry g = BoardGeometry::designed();
    ScaleForScreen(g, screen);

    QTEST(g.window, "window");
    QTEST(g.lg.width(), "frameWidth");
    QCOMPARE(g.ld.width(), g.lg.width());
    QTEST(g.lg.top(), "frameTop");
    // The bottom bar stays 107 below the top bar on every screen, the same as the board's base
    // frame height.
    QCOMPARE(g.ld.top() - g.lg.top(), 107);
    QCOMPARE(g.ll.top(), g.lg.top());
    QCOMPARE(g.lp.top(), g.lg.top());
    QTEST(g.lp.left(), "rightEdgeLeft");
    QTEST(g.buttons[0], "bDalej");
    QTEST(g.tiles[0], "label1");
    QTEST(g.tiles[1], "label2");
    QTEST(g.tiles[4], "label5");
    QTEST(g.tiles[8], "label9");

    // All seven buttons move by the same amounts.
    const BoardGeometry d = BoardGeometry::designed();
    // The shift of the first button is the reference; every other button must move by exactly the
    // same vector.
    const QPoint shift = g.buttons[0] - d.buttons[0];
    for (size_t i = 1; i < g.buttons.size(); ++i)
        QCOMPARE(g.buttons[i] - d.buttons[i], shift);
}

void TestLayout::realWindowAtHome()
{
    RecordingPlatform recorder;
    GameFolder folder({QStringLiteral("cho-in-ka.jpg")});
    QVERIFY(StartGame());
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));

    // The size and the frame geometry match the 1920x1080 scaling row: window 1468 x 780, top bar
    // at 7, 517, width 952.
    QCOMPARE(FOperacje->pos(), QPoint(10, 10));
    QCOMPARE(FOperacje->size(), QSize(1468, 780));
    QCOMPARE(FOperacje->ui->lg->geometry(), QRect(7, 517, 952, 1));
    QCOMPARE(Game().board.baseFrameWidth, 952);
    QCOMPARE(Game().board.baseFrameHeight, 107);
    // The tiles wait at their homes, where the child sees them.
    QCOMPARE(FOperacje->ui->Label1->x(), 684);
    QCOMPARE(FOperacje->ui->Label2->y(), 420);
    QCOMPARE(FOperacje->ui->BDalej->pos(), QPoint(1029, 674));
    QCOMPARE(FOperacje->ui->Image1->geometry(), QRect(8, 26, 385, 377));
    // Medium letters: sides 20 px taller, the snap line 21 px under the top.
    QCOMPARE(FOperacje->ui->lp->height(), 127);
    QCOMPARE(FOperacje->ui->ld->y(), 517 + 127);
    QCOMPARE(FOperacje->ui->ltrim->geometry(), QRect(4, 538, 550, 1));
    QVERIFY(recorder.messages.isEmpty());
    EndGame();
}

void TestLayout::fontsResolved()
{
    // Without a real face every glyph comes out the same width.
    RecordingPlatform recorder;
    GameFolder folder({QStringLiteral("a.jpg")});
    QVERIFY(CreateGame());
    const QFont tileFont = FOperacje->ui->Label1->font();
    QVERIFY(QFontInfo(tileFont).bold());
    const QFontMetrics metrics(tileFont);
    // A face without real glyphs gives "i" and "W" the same advance; requiring "W" to be more than
    // twice as wide as "i" rules that out.
    QVERIFY(metrics.horizontalAdvance(u'i') * 2 < metrics.horizontalAdvance(u'W'));
    EndGame();
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
