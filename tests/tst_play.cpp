// Playing a puzzle through real mouse events on the real window: dragging,
// snapping, the order check, the completion and the split view.

#include "flagtimer.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QRadioButton>
#include <QTest>

class TestPlay : public QObject
{
    Q_OBJECT
private slots:
    // The fixture's applause is the reward, so it is told from other sounds.
    void initTestCase() { SystemTriumphSound = QStringLiteral("/nonexistent/triumph.wav"); }
    void cleanup();

    void inFrameBoundaries_data();
    void inFrameBoundaries();
    void snappingAndBeeps();
    void rightButtonSnapsAndChecks();
    void withoutGridTilesStayAndAreReadByLeft();
    void rightOrderCompletesOnce();
    void completionAfterItsDelay();
    void wrongOrder_data();
    void wrongOrder();
    void clickOnTileInFrameIsNotWrong();
    void oneSyllableWord();
    void wholeWordPulledIntoFrame();
    void splitAndJoin();
    void splitGapGrowsWithLetters();
    void hoverColours();
    void longSplitInsideWindow_data();
    void longSplitInsideWindow();
    void dragOutOfWindow_data();
    void dragOutOfWindow();
    void boardFitsTheScreen();
    void selectionOutlineClearOfLetters_data();
    void selectionOutlineClearOfLetters();
    void frameLinesUnderLetters_data();
    void frameLinesUnderLetters();

private:
    [[nodiscard]] bool start(const QString &picture, bool withZle = true, const QStringList &sylaby = {});
    TileLabel *tileOf(int syllable) const { return FOperacje->UchwytDoEtyk(Game().Syllables[syllable].LabelNo); }
    // Drags a tile with the left button so that its top-left lands at target.
    void drag(TileLabel *tile, QPoint target);
    void click(TileLabel *tile, Qt::MouseButton button = Qt::LeftButton);
    int count(const QByteArray &sound) const { return int(m_recorder->soundData.count(sound)); }
    QColor colour(QWidget *w) const { return w->palette().color(QPalette::WindowText); }

    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
};

bool TestPlay::start(const QString &picture, bool withZle, const QStringList &sylaby)
{
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder({picture});
    if (!m_folder->addPicture(QStringLiteral("oklaski.wav"), "oklaski"))
        return false;
    if (withZle)
        if (!m_folder->addPicture(QStringLiteral("zle.wav"), "zle"))
            return false;
    QDir(m_folder->path()).mkdir(QStringLiteral("Sylaby"));
    for (const QString &s : sylaby)
        if (!m_folder->addPicture(QStringLiteral("../Sylaby/") + s + QStringLiteral(".wav"), s.toUtf8()))
            return false;
    return StartGame() && QTest::qWaitForWindowExposed(FOperacje);
}

void TestPlay::cleanup()
{
    EndGame();
    delete m_folder;
    m_folder = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
}

void TestPlay::drag(TileLabel *tile, QPoint target) { DragTile(tile, target); }

void TestPlay::click(TileLabel *tile, Qt::MouseButton button)
{
    QTest::mouseClick(tile, button, {}, QPoint(5, 5));
}

void TestPlay::inFrameBoundaries_data()
{
    // Offsets of the tile's top-left from the frame's edges: "left" from
    // ll, "right" from lp, "top" from lg, "bottom" from ld.
    QTest::addColumn<QString>("fromX");
    QTest::addColumn<int>("dx");
    QTest::addColumn<QString>("fromY");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("inside");
    QTest::newRow("reference point on the left and top edges") << "left" << -10 << "top" << -10 << true;
    QTest::newRow("reference point on the right and bottom edges") << "right" << -10 << "bottom" << -10 << true;
    QTest::newRow("corner 11 px left of the frame") << "left" << -11 << "top" << 20 << false;
    QTest::newRow("corner 11 px above the frame") << "left" << 20 << "top" << -11 << false;
    QTest::newRow("corner 9 px from the right edge") << "right" << -9 << "top" << 20 << false;
    QTest::newRow("corner 9 px from the bottom edge") << "left" << 20 << "bottom" << -9 << false;
}

void TestPlay::inFrameBoundaries()
{
    QFETCH(QString, fromX);
    QFETCH(int, dx);
    QFETCH(QString, fromY);
    QFETCH(int, dy);
    QFETCH(bool, inside);
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    auto *ui = FOperacje->ui;
    const QPoint target((fromX == QLatin1String("left") ? ui->ll->x() : ui->lp->x()) + dx,
                        (fromY == QLatin1String("top") ? ui->lg->y() : ui->ld->y()) + dy);
    FParametry->ui->CBGrid->setChecked(false);
    TileLabel *tile = tileOf(1);
    drag(tile, target);
    QCOMPARE(tile->pos(), target);
    QCOMPARE(FOperacje->TileInFrame(tile), inside);
    // With snapping on, a release there lands on the line exactly when inside.
    FParametry->ui->CBGrid->setChecked(true);
    click(tile);
    QCOMPARE(tile->y() == ui->ltrim->y(), inside);
}

void TestPlay::snappingAndBeeps()
{
    QVERIFY(start(QStringLiteral("cho-in-ka.jpg")));
    const int line = FOperacje->ui->ltrim->y();
    drag(tileOf(1), QPoint(60, 580));
    QCOMPARE(tileOf(1)->pos(), QPoint(60, line));
    QCOMPARE(m_recorder->beeps, 1);
    click(tileOf(1));  // already on the line: no beep
    QCOMPARE(m_recorder->beeps, 1);
    drag(tileOf(2), QPoint(300, 600));
    QCOMPARE(m_recorder->beeps, 2);
    QVERIFY(!FOperacje->Solved);
    // The release that fills the frame snaps without its beep; the right
    // order gives the acceptance beep instead.
    drag(tileOf(3), QPoint(500, 590));
    QCOMPARE(tileOf(3)->y(), line);
    QVERIFY(FOperacje->Solved);
    QCOMPARE(m_recorder->beeps, 3);
}

void TestPlay::rightButtonSnapsAndChecks()
{
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    FParametry->ui->CBGrid->setChecked(false);
    drag(tileOf(1), QPoint(60, 600));
    PlaceTile(tileOf(2), QPoint(300, 600));  // in the frame, with no release yet
    QVERIFY(!FOperacje->Solved);
    const int beeps = m_recorder->beeps;
    FParametry->ui->CBGrid->setChecked(true);
    click(tileOf(2), Qt::RightButton);
    QCOMPARE(tileOf(2)->y(), FOperacje->ui->ltrim->y());
    QVERIFY(FOperacje->Solved);
    QCOMPARE(m_recorder->beeps, beeps + 1);  // acceptance only: the frame was full
}

void TestPlay::withoutGridTilesStayAndAreReadByLeft()
{
    QVERIFY(start(QStringLiteral("cho-in-ka.jpg")));
    FParametry->ui->CBGrid->setChecked(false);
    // Left to right, at three heights, the last syllable highest.
    drag(tileOf(1), QPoint(40, 610));
    drag(tileOf(2), QPoint(260, 560));
    drag(tileOf(3), QPoint(480, 520));
    QCOMPARE(tileOf(1)->pos(), QPoint(40, 610));
    QCOMPARE(tileOf(3)->pos(), QPoint(480, 520));
    QVERIFY(FOperacje->Solved);
    QCOMPARE(m_recorder->beeps, 1);  // no snap beeps, only the acceptance
}

void TestPlay::rightOrderCompletesOnce()
{
    QVERIFY(start(QStringLiteral("cho-in-ka.jpg")));
    drag(tileOf(1), QPoint(60, 580));
    drag(tileOf(2), QPoint(300, 580));
    drag(tileOf(3), QPoint(500, 580));
    QVERIFY(FOperacje->Solved);
    QVERIFY(FOperacje->TimerOrderOk->isActive());
    // Further releases while accepted do not restart the count: it runs
    // out before one begun between the acceptance and the release.
    QTest::qWait(300);
    TimerRace race(FOperacje->TimerOrderOk);
    QTest::qWait(100);
    click(tileOf(2));
    QCOMPARE(race.order(), (QStringList{QStringLiteral("timer"), QStringLiteral("reference")}));

    auto *ui = FOperacje->ui;
    QTRY_COMPARE(ui->Label1->text(), QStringLiteral("choinka"));
    QVERIFY(!ui->Label1->isHidden());
    QCOMPARE(ui->Label1->y(), ui->ltrim->y());
    for (int t = 2; t <= 10; ++t)
        QVERIFY(FOperacje->UchwytDoEtyk(t)->isHidden());
    QVERIFY(ui->BDalej->isEnabled());
    QVERIFY(ui->BPomin->isHidden());
    QVERIFY(ui->BTipForNextLabel->isHidden());
    QVERIFY(!ui->BGraj->isHidden() && !ui->BSylabizuj->isHidden());
    QVERIFY(!ui->BSplitter->isHidden());
    QTest::qWait(1000);
    QCOMPARE(count("oklaski"), 1);
    QCOMPARE(count("zle"), 0);

    // The solved word cannot be dragged.
    const QPoint where = ui->Label1->pos();
    drag(ui->Label1, where + QPoint(40, -200));
    QCOMPARE(ui->Label1->pos(), where);
}

void TestPlay::completionAfterItsDelay()
{
    QVERIFY(start(QStringLiteral("cho-in-ka.jpg")));
    drag(tileOf(1), QPoint(60, 580));
    drag(tileOf(2), QPoint(300, 580));
    auto *ui = FOperacje->ui;
    // The clock starts before the solving drop: what is measured is never
    // shorter than the real delay.
    QElapsedTimer sinceDrop;
    sinceDrop.start();
    drag(tileOf(3), QPoint(500, 580));
    // The tiles give way to the whole word, written on tile 1.
    const auto together = [&] { return ui->Label1->text() == QLatin1String("choinka"); };
    QVERIFY(!together());
    QVERIFY(QTest::qWaitFor(together, 3000));
    const qint64 seen = sinceDrop.elapsed();
    // Not before its 700 ms; Qt's timers may fire up to 5% early, plus 1 ms of rounding.
    QVERIFY2(seen >= 700 - 700 / 20 - 1, qPrintable(QString::number(seen)));
}

void TestPlay::wrongOrder_data()
{
    QTest::addColumn<bool>("withZle");
    QTest::newRow("zle.wav there") << true;
    QTest::newRow("zle.wav missing") << false;
}

void TestPlay::wrongOrder()
{
    QFETCH(bool, withZle);
    QVERIFY(start(QStringLiteral("cho-in-ka.jpg"), withZle));
    Game().controls.nextEnabled = true;
    drag(tileOf(2), QPoint(60, 580));
    drag(tileOf(1), QPoint(300, 580));
    // While a tile is still outside, a release disables the button.
    QVERIFY(!FOperacje->ui->BDalej->isEnabled());
    Game().controls.nextEnabled = true;
    drag(tileOf(3), QPoint(500, 580));
    QVERIFY(!FOperacje->Solved);
    QCOMPARE(count("zle"), withZle ? 1 : 0);
    QCOMPARE(m_recorder->sounds.size(), withZle ? 1 : 0);
    QCOMPARE(FOperacje->ui->BDalej->isEnabled(), !withZle);
    QVERIFY(!FOperacje->TimerOrderOk->isActive());
    QCOMPARE(tileOf(3)->pos(), QPoint(500, FOperacje->ui->ltrim->y()));
}

void TestPlay::clickOnTileInFrameIsNotWrong()
{
    QVERIFY(start(QStringLiteral("cho-in-ka.jpg"), true, {QStringLiteral("cho"), QStringLiteral("in"), QStringLiteral("ka")}));
    drag(tileOf(3), QPoint(60, 580));
    drag(tileOf(1), QPoint(300, 580));
    drag(tileOf(2), QPoint(500, 580));
    QCOMPARE(count("zle"), 1);
    // A plain click speaks the syllable and its release stays quiet.
    click(tileOf(1));
    QCOMPARE(m_recorder->soundData.last(), QByteArray("cho"));
    QCOMPARE(count("zle"), 1);
    // The next wrong release, a drag, is answered again.
    drag(tileOf(2), QPoint(520, 580));
    QCOMPARE(count("zle"), 2);
}

void TestPlay::oneSyllableWord()
{
    QVERIFY(start(QStringLiteral("kot.jpg")));
    drag(tileOf(1), QPoint(100, 580));
    QVERIFY(FOperacje->Solved);
    QTRY_COMPARE(FOperacje->ui->Label1->text(), QStringLiteral("kot"));
    QVERIFY(FOperacje->ui->BSplitter->isHidden());
}

void TestPlay::wholeWordPulledIntoFrame()
{
    QVERIFY(start(QStringLiteral("hi-po-po-ta-mus.jpg")));
    auto *ui = FOperacje->ui;
    // Laid close together near the right edge: the whole word will not fit there.
    const int right = ui->lp->x();
    for (int i = 1; i <= 5; ++i)
        drag(tileOf(i), QPoint(right - 300 + i * 40, 580));
    QVERIFY(FOperacje->Solved);
    QTRY_COMPARE(ui->Label1->text(), QStringLiteral("hipopotamus"));
    QCOMPARE(ui->Label1->x() + ui->Label1->width(), right - 10);
    // The split button stands centred under the word, just above the bottom line.
    QCOMPARE(ui->BSplitter->y(), ui->ld->y() - ui->BSplitter->height() - 4);
    QVERIFY(qAbs(ui->BSplitter->x() + ui->BSplitter->width() / 2
                 - (ui->Label1->x() + ui->Label1->width() / 2)) <= 1);
}

void TestPlay::splitAndJoin()
{
    QVERIFY(start(QStringLiteral("cho-in-ka.jpg")));
    drag(tileOf(1), QPoint(60, 580));
    drag(tileOf(2), QPoint(300, 580));
    drag(tileOf(3), QPoint(500, 580));
    auto *ui = FOperacje->ui;
    QTRY_COMPARE(ui->Label1->text(), QStringLiteral("choinka"));
    const QPoint whole = ui->Label1->pos();

    QTest::mouseClick(ui->BSplitter, Qt::LeftButton);
    QVERIFY(FOperacje->SplitShown);
    QCOMPARE(ui->Label1->text(), QStringLiteral("cho"));
    QCOMPARE(ui->Label2->text(), QStringLiteral("in"));
    QCOMPARE(ui->Label3->text(), QStringLiteral("ka"));
    const QList<QWidget *> row{ui->Label1, ui->LKreska02, ui->Label2, ui->LKreska03, ui->Label3};
    for (int i = 0; i < row.size(); ++i) {
        QVERIFY(!row[i]->isHidden());
        QCOMPARE(row[i]->y(), whole.y());
    }
    // Left to right, nothing over anything else; the spacing itself is
    // splitGapGrowsWithLetters'.
    for (int i = 1; i < row.size(); ++i)
        QVERIFY2(row[i]->x() >= row[i - 1]->x() + row[i - 1]->width(), qPrintable(row[i]->objectName()));
    QCOMPARE(ui->Label1->pos(), whole);
    // The syllables can be clicked, not dragged.
    const QPoint at = ui->Label2->pos();
    drag(ui->Label2, at + QPoint(0, -150));
    QCOMPARE(ui->Label2->pos(), at);

    QTest::mouseClick(ui->BSplitter, Qt::LeftButton);
    QVERIFY(!FOperacje->SplitShown);
    QCOMPARE(ui->Label1->text(), QStringLiteral("choinka"));
    QCOMPARE(ui->Label1->pos(), whole);
    for (QWidget *w : {static_cast<QWidget *>(ui->Label2), static_cast<QWidget *>(ui->Label3),
                       static_cast<QWidget *>(ui->LKreska02), static_cast<QWidget *>(ui->LKreska03)})
        QVERIFY(w->isHidden());
}

void TestPlay::splitGapGrowsWithLetters()
{
    QVERIFY(start(QStringLiteral("cho-in-ka.jpg")));
    drag(tileOf(1), QPoint(60, 580));
    drag(tileOf(2), QPoint(300, 580));
    drag(tileOf(3), QPoint(500, 580));
    auto *ui = FOperacje->ui;
    QTRY_COMPARE(ui->Label1->text(), QStringLiteral("choinka"));
    QTest::mouseClick(ui->BSplitter, Qt::LeftButton);
    QVERIFY(FOperacje->SplitShown);
    const auto right = [](const QWidget *w) { return w->x() + w->width(); };
    int before = 0;  // the blank after a dash in the letters before
    for (const char *size : {"RBSmall", "RBMedium", "RBBig"}) {
        FParametry->findChild<QRadioButton *>(QLatin1String(size))->setChecked(true);
        QVERIFY(FOperacje->SplitShown);
        QCOMPARE(ui->Label2->text(), QStringLiteral("in"));
        // Each dash stands in the gap, nearer the syllable it ends: "cho- in- ka".
        const int near = ui->LKreska02->x() - right(ui->Label1);
        const int blank = ui->Label2->x() - right(ui->LKreska02);
        QVERIFY2(near > 0 && blank > near, qPrintable(QStringLiteral("%1: %2, %3").arg(size).arg(near).arg(blank)));
        // One spacing between all the syllables.
        QCOMPARE(ui->LKreska03->x() - right(ui->Label2), near);
        QCOMPARE(ui->Label3->x() - right(ui->LKreska03), blank);
        // Larger letters, wider apart.
        QVERIFY2(blank > before, qPrintable(QStringLiteral("%1: %2 after %3").arg(size).arg(blank).arg(before)));
        before = blank;
        // The split word stays inside the frame.
        QVERIFY(ui->Label1->x() >= ui->ll->x() && right(ui->Label3) <= ui->lp->x());
    }
}

void TestPlay::hoverColours()
{
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    const auto enter = [](QWidget *w) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(w, &e);
    };
    const auto leave = [](QWidget *w) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    };
    const QColor plain = colour(tileOf(1));
    FOperacje->HoverColor = QColor(0, 0, 255);
    enter(tileOf(1));
    QCOMPARE(colour(tileOf(1)), QColor(0, 0, 255));
    leave(tileOf(1));
    QCOMPARE(colour(tileOf(1)), plain);

    drag(tileOf(1), QPoint(60, 580));
    drag(tileOf(2), QPoint(300, 580));
    auto *ui = FOperacje->ui;
    QTRY_COMPARE(ui->Label1->text(), QStringLiteral("kot"));
    enter(ui->Label1);  // the whole word keeps its colour
    QCOMPARE(colour(ui->Label1), plain);
    QTest::mouseClick(ui->BSplitter, Qt::LeftButton);
    enter(ui->Label2);  // a syllable of the split view takes it
    QCOMPARE(colour(ui->Label2), QColor(0, 0, 255));
    leave(ui->Label2);
    QCOMPARE(colour(ui->Label2), plain);
}

void TestPlay::longSplitInsideWindow_data()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("medium letters") << "RBMedium";
    QTest::newRow("big letters") << "RBBig";
}

void TestPlay::longSplitInsideWindow()
{
    QFETCH(QString, size);
    QVERIFY(start(QStringLiteral("kon-stan-ty-no-po-li-tań-czy-kow-ski.jpg")));
    FParametry->findChild<QRadioButton *>(size)->setChecked(true);
    auto *ui = FOperacje->ui;
    const int step = (ui->lp->x() - ui->ll->x() - 20) / 10;
    for (int i = 1; i <= 10; ++i)
        drag(tileOf(i), QPoint(ui->ll->x() + step * (i - 1), ui->ltrim->y()));
    QVERIFY(FOperacje->Solved);
    QTRY_COMPARE(ui->Label1->text(), QStringLiteral("konstantynopolitańczykowski"));
    const QFont chosen = ui->Label1->font();

    QTest::mouseClick(ui->BSplitter, Qt::LeftButton);
    const QRect board = FOperacje->centralWidget()->rect();
    for (int i = 1; i <= 10; ++i) {
        QWidget *tile = FOperacje->UchwytDoEtyk(i);
        QVERIFY2(board.contains(tile->geometry()), qPrintable(tile->objectName()));
        if (i > 1) {
            QVERIFY(!FOperacje->UchwytDoKreski(i)->isHidden());
            QVERIFY(board.contains(FOperacje->UchwytDoKreski(i)->geometry()));
            QVERIFY(tile->x() > FOperacje->UchwytDoEtyk(i - 1)->geometry().right());
        }
    }
    QCOMPARE(ui->Label10->text(), QStringLiteral("ski"));
    // Joined again, and on to the next word: the chosen letter size.
    QTest::mouseClick(ui->BSplitter, Qt::LeftButton);
    QCOMPARE(ui->Label1->font(), chosen);
    FOperacje->BMieszajClick();
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(FOperacje->UchwytDoEtyk(i)->font(), chosen);
}

void TestPlay::dragOutOfWindow_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPoint>("pulledTo");  // far past one corner of the board
    QTest::newRow("top right, ko") << "ko-t.jpg" << QPoint(2500, -300);
    QTest::newRow("bottom right, the g of gut") << "gut-ko.jpg" << QPoint(2500, 2000);
    QTest::newRow("bottom left, gut") << "gut-ko.jpg" << QPoint(-900, 2000);
    QTest::newRow("top left, ko") << "ko-t.jpg" << QPoint(-900, -300);
    // A short letter beside a tall tail: the box's corner holds no letters.
    QTest::newRow("top right, ry") << "ry-ba.jpg" << QPoint(2500, -300);
    QTest::newRow("top left, ry") << "ry-ba.jpg" << QPoint(-900, -300);
    QTest::newRow("bottom left, dom") << "dom-ek.jpg" << QPoint(-900, 2000);
    QTest::newRow("bottom right, dom") << "dom-ek.jpg" << QPoint(2500, 2000);
}

void TestPlay::dragOutOfWindow()
{
    QFETCH(QString, picture);
    QFETCH(QPoint, pulledTo);
    QVERIFY(start(picture));
    TileLabel *tile = tileOf(1);
    drag(tile, pulledTo);
    // The letters as drawn: the tile's dark pixels. Of those on the board,
    // a finger's width each way must be seen, so it can be taken back.
    const QImage drawn = tile->grab().toImage();
    const QRect board = FOperacje->centralWidget()->rect();
    QRect ink, seen;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (qGray(drawn.pixel(x, y)) >= 128)
                continue;
            ink |= QRect(x, y, 1, 1);
            if (board.contains(tile->pos() + QPoint(x, y)))
                seen |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!ink.isEmpty());
    QVERIFY2(seen.width() >= qMin(23, ink.width()) && seen.height() >= qMin(23, ink.height()),
             qPrintable(QStringLiteral("%1 x %2 of the letters on the board").arg(seen.width()).arg(seen.height())));
    // And no more than is needed: the tile went as far as it was pulled.
    QVERIFY(!board.contains(tile->geometry()));
    drag(tileOf(2), QPoint(60, 580));
    QVERIFY(!FOperacje->Solved);
    QCOMPARE(count("zle"), 0);
}

void TestPlay::boardFitsTheScreen()
{
    // On the screen this runs on (1024 x 600 too): every control inside the
    // window and the window inside the screen; a word solved by dragging;
    // then the full screen and back, its word still solved and in place.
    QVERIFY(start(QStringLiteral("hu-laj-no-ga.jpg")));
    const QRect screen = FOperacje->screen()->availableGeometry();
    QVERIFY2(screen.contains(FOperacje->frameGeometry()),
             qPrintable(QStringLiteral("%1x%2").arg(FOperacje->frameGeometry().width()).arg(FOperacje->frameGeometry().height())));
    const double scale = FOperacje->Scale();
    QCOMPARE(scale < 1.0, screen.height() < 700);
    const auto allInside = [] {
        const QRect board = FOperacje->centralWidget()->rect();
        for (QWidget *w : FOperacje->centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !board.contains(w->geometry()))
                return w->objectName();
        return QString();
    };
    QCOMPARE(allInside(), QString());
    // Letters, frame and picture all shrink alike.
    QVERIFY(std::abs(FOperacje->ui->lg->width() - qRound(FOperacje->board().lg.width() * scale)) <= 1);

    auto *ui = FOperacje->ui;
    // A tile left at the full screen's far edge comes back within reach.
    FOperacje->ToggleFullScreen();
    QTRY_VERIFY(FOperacje->isFullScreen());
    drag(tileOf(4), QPoint(FOperacje->centralWidget()->width() - tileOf(4)->width(), tileOf(4)->y()));
    FOperacje->ToggleFullScreen();
    QTRY_COMPARE(FOperacje->Scale(), scale);
    QVERIFY2(FOperacje->centralWidget()->rect().intersected(tileOf(4)->geometry()).width() >= 20,
             qPrintable(QString::number(tileOf(4)->x())));
    for (int i = 1; i <= 4; ++i)
        drag(tileOf(i), QPoint(ui->ll->x() + 10 + int(150 * scale) * (i - 1), ui->ltrim->y()));
    QVERIFY(FOperacje->Solved);
    QTRY_VERIFY(!FOperacje->TimerOrderOk->enabled());
    QCOMPARE(allInside(), QString());

    FOperacje->ToggleFullScreen();
    QTRY_VERIFY(FOperacje->isFullScreen());
    QTRY_VERIFY(FOperacje->Scale() >= scale);
    QVERIFY(FOperacje->Solved);
    QVERIFY(FOperacje->TileInFrame(tileOf(1)));
    QCOMPARE(allInside(), QString());
    FOperacje->ToggleFullScreen();
    QTRY_VERIFY(!FOperacje->isFullScreen());
    QTRY_COMPARE(FOperacje->Scale(), scale);
    QVERIFY(FOperacje->Solved && FOperacje->TileInFrame(tileOf(1)));
    QCOMPARE(allInside(), QString());
}

namespace {

// The box of a label's letters (its dark pixels), in the board's pixels.
QRect DarkBox(QWidget *label)
{
    const QImage drawn = label->grab().toImage();
    QRect box;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qGray(drawn.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box.translated(label->pos());
}

} // namespace

void TestPlay::selectionOutlineClearOfLetters_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("syllable");  // the one chosen with the arrows
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("face");
    QTest::newRow("lon: the l's stem and the n's foot") << "ba-lon.jpg" << 2 << "RBMedium" << "RBDefault";
    QTest::newRow("go: the g's tail") << "ja-go-da.jpg" << 2 << "RBMedium" << "RBDefault";
    QTest::newRow("gę: tail and ogonek, big letters") << "gę-si.jpg" << 1 << "RBBig" << "RBDefault";
    QTest::newRow("lon in Arial Black") << "ba-lon.jpg" << 2 << "RBMedium" << "RBArialBlack";
}

void TestPlay::selectionOutlineClearOfLetters()
{
    QFETCH(QString, picture);
    QFETCH(int, syllable);
    QFETCH(QString, size);
    QFETCH(QString, face);
    QVERIFY(start(picture));
    FParametry->findChild<QRadioButton *>(size)->setChecked(true);
    FParametry->findChild<QRadioButton *>(face)->setChecked(true);
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QCOMPARE(FOperacje->Scale(), 1.0);
    QWidget *boardWidget = FOperacje->centralWidget();
    boardWidget->setFocus(Qt::TabFocusReason);
    TileLabel *tile = tileOf(syllable);
    for (int presses = 0; !tile->selected(); ++presses) {
        QVERIFY(presses < 4);
        QTest::keyClick(boardWidget, Qt::Key_Right);
    }
    // The outline: what the choice adds to the board as drawn.
    const QImage chosen = boardWidget->grab().toImage();
    tile->setSelected(false);
    const QImage plain = boardWidget->grab().toImage();
    const QRect ink = DarkBox(tile);
    QVERIFY(!ink.isEmpty());
    const QRect clear = ink.adjusted(-6, -6, 6, 6);
    int above = 0, below = 0, left = 0, right = 0;
    for (int y = 0; y < chosen.height(); ++y) {
        for (int x = 0; x < chosen.width(); ++x) {
            if (chosen.pixel(x, y) == plain.pixel(x, y))
                continue;
            QVERIFY2(!clear.contains(x, y), qPrintable(QStringLiteral("outline at (%1, %2), the letters %3..%4 x %5..%6")
                                                           .arg(x).arg(y).arg(ink.left()).arg(ink.right())
                                                           .arg(ink.top()).arg(ink.bottom())));
            QVERIFY(qGray(chosen.pixel(x, y)) < 128);  // in the letters' colour
            above += y < ink.top() ? 1 : 0;
            below += y > ink.bottom() ? 1 : 0;
            left += x < ink.left() ? 1 : 0;
            right += x > ink.right() ? 1 : 0;
        }
    }
    // All the way round, thick: at least three pixels across every side.
    QVERIFY(above >= 3 * ink.width() && below >= 3 * ink.width());
    QVERIFY(left >= 3 * ink.height() && right >= 3 * ink.height());
}

void TestPlay::frameLinesUnderLetters_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("capitals");
    QTest::addColumn<QString>("over");  // what brings letters over a line
    QTest::newRow("GA across the right line, big, Arial Black")
        << "hu-laj-no-ga.jpg" << "RBBig" << "RBArialBlack" << true << "right";
    QTest::newRow("hi across the top line") << "hi-po-po-ta-my.jpg" << "RBMedium" << "RBDefault" << false << "top";
    // Wider than the frame, narrower than the board: it sticks out past the right line.
    QTest::newRow("a split word wider than the frame")
        << "WWWW-WWWW-WWWW-WWWW-WWWW.jpg" << "RBMedium" << "RBDefault" << false << "split";
}

void TestPlay::frameLinesUnderLetters()
{
    QFETCH(QString, picture);
    QFETCH(QString, size);
    QFETCH(QString, face);
    QFETCH(bool, capitals);
    QFETCH(QString, over);
    QVERIFY(start(picture));
    FParametry->findChild<QRadioButton *>(size)->setChecked(true);
    FParametry->findChild<QRadioButton *>(face)->setChecked(true);
    FParametry->ui->CBWielkie->setChecked(capitals);
    auto *ui = FOperacje->ui;
    const int count = FOperacje->SyllableCount;
    TileLabel *last = tileOf(count);
    if (over == QLatin1String("right")) {
        drag(last, QPoint(ui->lp->x() - last->width() / 2, ui->ltrim->y()));
    } else if (over == QLatin1String("top")) {
        drag(tileOf(1), QPoint(ui->ll->x() + 100, ui->lg->y() - tileOf(1)->height() / 2));
    } else {
        const int step = (ui->lp->x() - ui->ll->x() - 20) / count;
        for (int i = 1; i <= count; ++i)
            drag(tileOf(i), QPoint(ui->ll->x() + step * (i - 1), ui->ltrim->y()));
        QVERIFY(FOperacje->Solved);
        QTRY_VERIFY(!ui->BSplitter->isHidden());
        QTest::mouseClick(ui->BSplitter, Qt::LeftButton);
        QVERIFY(FOperacje->SplitShown);
    }

    // The letters standing over a line of the frame.
    const QList<QWidget *> lines{ui->lg, ui->ld, ui->ll, ui->lp};
    QList<QRect> crossing;
    for (int i = 1; i <= 10; ++i) {
        for (QWidget *label : {static_cast<QWidget *>(FOperacje->UchwytDoEtyk(i)),
                               static_cast<QWidget *>(FOperacje->UchwytDoKreski(i))}) {
            if (label->isHidden())
                continue;
            const QRect ink = DarkBox(label);
            for (QWidget *line : lines)
                if (ink.intersects(line->geometry()))
                    crossing << ink;
        }
    }
    QVERIFY(!crossing.isEmpty());
    // Where the letters are, the board looks as it would with no lines at all.
    QWidget *boardWidget = FOperacje->centralWidget();
    const QImage drawn = boardWidget->grab().toImage();
    for (QWidget *line : lines)
        line->hide();
    const QImage bare = boardWidget->grab().toImage();
    for (QWidget *line : lines)
        line->show();
    for (const QRect &ink : crossing)
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                QVERIFY2(drawn.pixel(x, y) == bare.pixel(x, y), qPrintable(QStringLiteral("a line at (%1, %2)").arg(x).arg(y)));
    // And the frame is still there round them: every line shows at its ends.
    for (QWidget *line : lines) {
        const QRect g = line->geometry();
        for (const QPoint end : {g.topLeft(), g.bottomRight()})
            QVERIFY2(qGray(drawn.pixel(end)) < 64, qPrintable(line->objectName()));
    }
}

QTEST_MAIN(TestPlay)
#include "tst_play.moc"
