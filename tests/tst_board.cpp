// The board's rules without a window: the frame, the snap, the order, the
// hint, the solved word, its split view, and tiles kept within reach.

#include "board.h"

#include <QTest>

namespace {

// Letters of a fixed width: 25 units a letter, a box 10 wider, 60 high,
// the ink 5 units in from the sides and 10 from the top.
class FixedMetrics : public BoardMetrics
{
public:
    explicit FixedMetrics(Board &board) : m_board(board) {}
    // Letters of one size: a scale leaves the sizes as they are.
    void scaleLetters(double) override {}
    QSize captionSize(int, bool dash, const QString &caption) override
    {
        if (dash)
            return QSize(20, 60);
        return caption.isEmpty() ? QSize(0, 60) : QSize(10 + 25 * int(caption.size()), 60);
    }
    QRect inkRect(int index) override
    {
        const QSize size = m_board.tiles[index].size;
        return size.width() > 10 ? QRect(5, 10, size.width() - 10, 40) : QRect();
    }
    QPoint inkCentre(int index) override { return inkRect(index).center(); }

private:
    Board &m_board;
};

// A board like the game's, 1000 x 600, its frame 500 x 107 at (7, 418).
struct Fixture
{
    Board board;
    FixedMetrics metrics{board};

    Fixture()
    {
        board.metrics = &metrics;
        board.area = QSize(1000, 600);
        board.lg = QRect(7, 418, 500, 1);
        board.ld = QRect(7, 525, 500, 1);
        board.ll = QRect(7, 418, 1, 107);
        board.lp = QRect(506, 418, 1, 107);
        board.snapTop = 440;
        board.baseFrameWidth = 500;
        board.baseFrameHeight = 107;
        board.spaceWidth = 8;
        board.splitButton.size = QSize(58, 23);
        for (int i = 1; i <= Board::TileCount; ++i) {
            board.startLeft[i] = 40 * i;
            board.startTop[i] = 30 * i;
            board.dashes[i].caption = QStringLiteral("-");
        }
        board.reset();
    }

    // Deals the syllables on tiles 1, 2, 3, ... in their order.
    void deal(const QStringList &syllables)
    {
        board.deal(syllables, [](TileSet used) {
            int k = 1;
            while (used & (1u << k))
                ++k;
            return k;
        });
    }
};

} // namespace

class TestBoard : public QObject
{
    Q_OBJECT
private slots:
    void inFrameAndSnap_data();
    void inFrameAndSnap();
    void frameGrowsWithLongWords_data();
    void frameGrowsWithLongWords();
    void orderReadFromLeft_data();
    void orderReadFromLeft();
    void hintSwapsRepeatedSyllable();
    void solvedWordTakesFirstTile();
    void solvedWordPulledIntoFrame();
    void splitSyllablesNeverOverlap();
    void draggedTileStaysWithinReach_data();
    void draggedTileStaysWithinReach();
    void dealtTilesKeptOnNarrowBoard();
    void letterSizeMovesFrameAndLine();
    void keyboardPlacesAndTakesBack();
};

void TestBoard::inFrameAndSnap_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("inside");
    // The tile counts by its point (10, 10); the frame's lines themselves are inside.
    QTest::newRow("well inside") << QPoint(100, 450) << true;
    QTest::newRow("on the left line") << QPoint(-3, 450) << true;
    QTest::newRow("just left of it") << QPoint(-4, 450) << false;
    QTest::newRow("on the right line") << QPoint(496, 450) << true;
    QTest::newRow("just right of it") << QPoint(497, 450) << false;
    QTest::newRow("on the top line") << QPoint(100, 408) << true;
    QTest::newRow("above it") << QPoint(100, 407) << false;
    QTest::newRow("on the bottom line") << QPoint(100, 515) << true;
    QTest::newRow("below it") << QPoint(100, 516) << false;
    QTest::newRow("already on the snap line") << QPoint(100, 440) << true;
}

void TestBoard::inFrameAndSnap()
{
    QFETCH(QPoint, at);
    QFETCH(bool, inside);
    Fixture f;
    f.deal({QStringLiteral("ko")});
    f.board.tiles[1].pos = at;
    QCOMPARE(f.board.tileInFrame(1), inside);
    QCOMPARE(f.board.allTilesInFrame(), inside);
    // Only a tile in the frame snaps, and only a move onto the line counts.
    const bool moved = f.board.snap(1);
    QCOMPARE(moved, inside && at.y() != 440);
    QCOMPARE(f.board.tiles[1].pos, inside ? QPoint(at.x(), 440) : at);
}

void TestBoard::frameGrowsWithLongWords_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("boardWidth");
    QTest::addColumn<int>("width");
    QTest::newRow("four syllables: as designed") << 4 << 1000 << 500;
    QTest::newRow("five: a tenth wider") << 5 << 1000 << 550;
    QTest::newRow("ten: sixty per cent wider") << 10 << 1000 << 800;
    QTest::newRow("never past the board") << 10 << 700 << 683;
}

void TestBoard::frameGrowsWithLongWords()
{
    QFETCH(int, count);
    QFETCH(int, boardWidth);
    QFETCH(int, width);
    Fixture f;
    f.board.area.setWidth(boardWidth);
    f.board.fitFrameToSyllables(count);
    QCOMPARE(f.board.lg.width(), width);
    QCOMPARE(f.board.ld.width(), width);
    QCOMPARE(f.board.lp.x(), 7 + width - 1);
    QCOMPARE(f.board.ll.x(), 7);
}

void TestBoard::orderReadFromLeft_data()
{
    QTest::addColumn<QStringList>("syllables");
    QTest::addColumn<QList<int>>("lefts");  // of tiles 1, 2, ...
    QTest::addColumn<QString>("built");
    QTest::newRow("in order") << QStringList{"ko", "gut"} << QList<int>{50, 200} << "kogut";
    QTest::newRow("swapped") << QStringList{"ko", "gut"} << QList<int>{200, 50} << "gutko";
    QTest::newRow("height does not count") << QStringList{"lo", "ko", "mo"} << QList<int>{10, 11, 12} << "lokomo";
    // Equal lefts: the lower tile number comes first.
    QTest::newRow("a tie") << QStringList{"ba", "nan"} << QList<int>{80, 80} << "banan";
    QTest::newRow("hyphens of a hint left out") << QStringList{"ko-", "gut"} << QList<int>{50, 200} << "kogut";
}

void TestBoard::orderReadFromLeft()
{
    QFETCH(QStringList, syllables);
    QFETCH(QList<int>, lefts);
    QFETCH(QString, built);
    Fixture f;
    f.deal(syllables);
    for (int i = 0; i < lefts.size(); ++i)
        f.board.tiles[i + 1].pos = QPoint(lefts[i], 100 + 200 * (i % 2));
    QCOMPARE(f.board.builtWord(), built);
}

void TestBoard::hintSwapsRepeatedSyllable()
{
    // "ma-ma": the second "ma" (tile 2) lies first in the frame, the first
    // one outside. The hint must not make the placed tile blink: the one
    // outside takes the missing place, and the two swap in the word.
    Fixture f;
    f.deal({QStringLiteral("ma"), QStringLiteral("ma")});
    f.board.tiles[2].pos = QPoint(50, 440);
    f.board.tiles[1].pos = QPoint(700, 100);
    QCOMPARE(f.board.nextHint(), 2);
    QCOMPARE(int(f.board.syllables[1].LabelNo), 2);
    QCOMPARE(int(f.board.syllables[2].LabelNo), 1);
    // The one to place is the last: no hyphen after it; the one before gets one.
    QCOMPARE(f.board.tiles[1].caption, QStringLiteral("ma"));
    QCOMPARE(f.board.tiles[2].caption, QStringLiteral("ma-"));
    // Once it is placed, nothing is left to hint.
    f.board.tiles[1].pos = QPoint(200, 440);
    QCOMPARE(f.board.nextHint(), 0);
    QCOMPARE(f.board.builtWord(), QStringLiteral("mama"));
}

void TestBoard::solvedWordTakesFirstTile()
{
    Fixture f;
    f.deal({QStringLiteral("ko"), QStringLiteral("gut")});
    f.board.tiles[1].pos = QPoint(300, 440);
    f.board.tiles[2].pos = QPoint(120, 440);
    f.board.collapseToWord(QStringLiteral("kogut"));
    const Board::Piece &word = f.board.tiles[1];
    QCOMPARE(word.caption, QStringLiteral("kogut"));
    QCOMPARE(word.pos, QPoint(120, 440));  // where the word's leftmost tile was
    QCOMPARE(word.size, QSize(135, 60));
    QVERIFY(word.shown);
    QVERIFY(!f.board.tiles[2].shown);

    // Too near the frame's left line: ten units in.
    Fixture g;
    g.deal({QStringLiteral("ko"), QStringLiteral("gut")});
    g.board.tiles[2].pos = QPoint(10, 440);
    g.board.tiles[1].pos = QPoint(60, 440);
    g.board.collapseToWord(QStringLiteral("kogut"));
    QCOMPARE(g.board.tiles[1].pos, QPoint(20, 440));
}

void TestBoard::solvedWordPulledIntoFrame()
{
    Fixture f;
    f.board.solvedWord = QStringLiteral("hipopotamy");
    f.deal({QStringLiteral("hi"), QStringLiteral("po"), QStringLiteral("po"), QStringLiteral("ta"),
            QStringLiteral("my")});
    f.board.collapseToWord(f.board.solvedWord);
    f.board.tiles[1].pos = QPoint(300, 440);
    // 260 units wide from 300 reaches past the right line at 506: pulled
    // back ten units inside it.
    f.board.fitWordInFrame();
    QCOMPARE(f.board.tiles[1].pos.x(), 506 - 260 - 10);
    // The split button sits under the word's middle, above the bottom line.
    QVERIFY(f.board.splitButton.shown);
    QCOMPARE(f.board.splitButton.pos, QPoint(236 + 130 - 29, 525 - 23 - 4));
}

void TestBoard::splitSyllablesNeverOverlap()
{
    Fixture f;
    f.board.solvedWord = QStringLiteral("hipopotamy");
    f.deal({QStringLiteral("hi"), QStringLiteral("po"), QStringLiteral("po"), QStringLiteral("ta"),
            QStringLiteral("my")});
    f.board.collapseToWord(f.board.solvedWord);
    f.board.tiles[1].pos = QPoint(40, 440);
    f.board.layOutSplit(60);
    // Syllables on tiles 1 .. 5 in the word's order, a dash between each
    // two, nothing drawn over anything else.
    QCOMPARE(f.board.tiles[2].pos, QPoint(40 + 60 + 60, 440));
    QCOMPARE(f.board.dashes[2].pos, QPoint(40 + 60 + 8, 440));
    QVERIFY(!f.board.dashes[1].shown);
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(f.board.tiles[i].caption, f.board.syllables[i].Content);
        QVERIFY(f.board.tiles[i].shown);
        if (i > 1) {
            const QRect previous = f.board.tiles[i - 1].rect(), dash = f.board.dashes[i].rect();
            QVERIFY(dash.left() > previous.right());
            QVERIFY(f.board.tiles[i].rect().left() > dash.right());
        }
    }
    QCOMPARE(f.board.splitWidth(), 4 * (60 + 60) + 60);
    f.board.joinSplit(QStringLiteral("hipopotamy"));
    QCOMPARE(f.board.tiles[1].caption, QStringLiteral("hipopotamy"));
    for (int i = 2; i <= 5; ++i)
        QVERIFY(!f.board.tiles[i].shown && !f.board.dashes[i].shown);
}

void TestBoard::draggedTileStaysWithinReach_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QPoint>("expected");
    // Tile 1 of "dom" (85 x 60, ink 75 x 40 from (5, 10), centre (42, 29))
    // starts at (40, 30). A 24 x 24 square around the centre, (31..54,
    // 18..41) in the tile, stays on the 1000 x 600 board.
    QTest::newRow("anywhere inside") << QPoint(300, 200) << QPoint(340, 230);
    QTest::newRow("far left") << QPoint(-5000, 0) << QPoint(-31, 30);
    QTest::newRow("far up") << QPoint(0, -5000) << QPoint(40, -18);
    QTest::newRow("far right") << QPoint(5000, 0) << QPoint(999 - 54, 30);
    QTest::newRow("far down") << QPoint(0, 5000) << QPoint(40, 599 - 41);
    QTest::newRow("corner") << QPoint(5000, 5000) << QPoint(999 - 54, 599 - 41);
}

void TestBoard::draggedTileStaysWithinReach()
{
    QFETCH(QPoint, delta);
    QFETCH(QPoint, expected);
    Fixture f;
    f.deal({QStringLiteral("dom")});
    QCOMPARE(f.board.tiles[1].pos, QPoint(40, 30));
    f.board.drag(1, delta);
    QCOMPARE(f.board.tiles[1].pos, expected);
}

void TestBoard::dealtTilesKeptOnNarrowBoard()
{
    Fixture f;
    f.board.area = QSize(300, 600);
    f.board.startLeft[5] = 250;
    f.board.startLeft[6] = 250;
    f.board.reset();
    int next = 5;
    f.board.deal({QStringLiteral("hipo"), QStringLiteral("pota")}, [&](TileSet) { return next++; });
    // 110 wide from 250 ends 60 past the board: tile 5 goes 20 further in,
    // the others 10.
    QCOMPARE(f.board.tiles[5].pos.x(), 300 - 110 - 20);
    QCOMPARE(f.board.tiles[6].pos.x(), 300 - 110 - 10);
    QCOMPARE(int(f.board.syllableCount), 2);
    QCOMPARE(f.board.tilesOfWord(), TileSet((1u << 5) | (1u << 6)));
}

void TestBoard::letterSizeMovesFrameAndLine()
{
    Fixture f;
    f.deal({QStringLiteral("ko"), QStringLiteral("gut")});
    f.board.tiles[1].pos = QPoint(100, 440);  // in the frame
    f.board.tiles[2].pos = QPoint(700, 100);  // outside
    f.board.splitButton.pos = QPoint(200, 498);
    f.board.setFrameHeight(40, 48);
    QCOMPARE(f.board.ll.height(), 147);
    QCOMPARE(f.board.lp.height(), 147);
    QCOMPARE(f.board.ld.y(), 565);
    QCOMPARE(f.board.splitButton.pos.y(), 538);
    QCOMPARE(f.board.snapTop, 418 + (147 - 48) / 4);
    f.board.reseat();
    QCOMPARE(f.board.tiles[1].pos, QPoint(100, 442));
    QCOMPARE(f.board.tiles[2].pos, QPoint(700, 100));
    QCOMPARE(f.board.dashes[3].pos.y(), 442);
}

void TestBoard::keyboardPlacesAndTakesBack()
{
    // Each tile right of the last one in the frame, on the line; a full
    // frame still takes the last one (never past its right line); Backspace
    // sends the rightmost home, where the deal put it.
    Fixture f;
    f.deal({QStringLiteral("ko"), QStringLiteral("lo"), QStringLiteral("ro"), QStringLiteral("wy")});
    auto &b = f.board;
    QCOMPARE(b.tilesOutsideFrame(), (QList<int>{1, 2, 3, 4}));
    b.tiles[3].pos.setX(5);  // now leftmost
    b.rememberHomes();
    QCOMPARE(b.tilesOutsideFrame(), (QList<int>{3, 1, 2, 4}));
    const int width = b.tiles[1].size.width();
    b.placeInFrame(2);
    QCOMPARE(b.tiles[2].pos, QPoint(7 + 1 + 10, 440));
    b.placeInFrame(1);
    QCOMPARE(b.tiles[1].pos, QPoint(18 + b.tiles[2].size.width() + 10, 440));
    QCOMPARE(b.rightmostInFrame(), 1);
    QCOMPARE(b.tilesOutsideFrame(), (QList<int>{3, 4}));
    b.lp.moveLeft(b.tiles[1].pos.x() + width);  // no room left for another
    b.placeInFrame(3);
    QVERIFY(b.tileInFrame(3));
    QCOMPARE(b.tiles[3].pos.x(), b.lp.x() - 10);
    b.sendHome(3);
    QCOMPARE(b.tiles[3].pos, QPoint(5, 90));
    QCOMPARE(b.rightmostInFrame(), 1);
}

QTEST_MAIN(TestBoard)
#include "tst_board.moc"
