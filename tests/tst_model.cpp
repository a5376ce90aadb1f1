// The game's rules against the model alone: no window, no sound, a board of
// fixed letter sizes, a catalogue and recordings of the test's own.

#include "gamemodel.h"
#include "randomness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Letters 25 units wide, 60 high; a dash 20.
class FixedMetrics : public BoardMetrics
{
public:
    // Width grows with the caption's length and the current scale, and the height is 60 in every
    // case. A dash is 20 wide whatever its caption. An empty caption is 0 wide. For "cho" at scale
    // 1.0 the width is 10 + 25 × 3 = 85; at scale 0.5 it is 10 + round(37.5) = 48.
    QSize captionSize(int, bool dash, const QString &caption) override
    {
        if (dash)
            return QSize(20, 60);
        return caption.isEmpty() ? QSize(0, 60) : QSize(10 + qRound(25 * scale * caption.size()), 60);
    }
    // Every tile gets the same ink box, whatever its number.
    QRect inkRect(int) override { return QRect(5, 10, 20, 40); }
    // (15, 30) is the middle of the ink box above: 5 + 20 / 2 and 10 + 40 / 2.
    QPoint inkCentre(int) override { return QPoint(15, 30); }
    // Kept so that later widths follow the model's letter size; splitShrinksToFit compares this
    // value with the model's letterScale.
    void scaleLetters(double s) override { scale = s; }
    double scale = 1.0;
};

// A catalogue held in memory. It reports no change on disk, and a reread succeeds without doing
// anything. select only records the index, so a test can check which picture the model picked.
class ListCatalogue : public PictureCatalogue
{
public:
    QStringList names;
    // Stays -1 until the model calls select.
    int selected = -1;
    QStringList items() const override { return names; }
    bool changedOnDisk() const override { return false; }
    bool reread() override { return true; }
    void select(int index) override { selected = index; }
};

// Every recording a file in one folder: "w_kot.wav", "s_ko.wav", "z_ko-t.wav".
class FolderRecordings : public RecordingPaths
{
public:
    // Each kind of recording maps to a prefix and the text, in one folder, with ".wav" added.
    explicit FolderRecordings(const QString &folder) : m_folder(folder) {}
    QString word(const QString &w) const override { return path(QStringLiteral("w_") + w); }
    QString syllable(const QString &s) const override { return path(QStringLiteral("s_") + s); }
    // A syllable's alternative is looked up among the word files, so "w_kot" serves for the
    // syllable "kot".
    QString syllableStandIn(const QString &s) const override { return path(QStringLiteral("w_") + s); }
    QString syllabified(const QString &b) const override { return path(QStringLiteral("z_") + b); }
    // Uses its own "zs_" prefix. The one-syllable hints row expects this path even though no such
    // file is written.
    QString syllabifiedStandIn(const QString &b) const override { return path(QStringLiteral("zs_") + b); }
    QString wrong() const override { return path(QStringLiteral("zle")); }
    // Game writes the listed sounds through this same method, so a test names them without folder
    // or extension.
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name + QStringLiteral(".wav"); }

private:
    QString m_folder;
};

using Kind = Answer::Sound::Kind;

// A game of one folder of pictures on a board like the game's: 1000 x 600,
// the frame 500 x 107 at (7, 418).
struct Game
{
    // Holds both pictures and recordings; it is removed with the Game.
    QTemporaryDir dir;
    FixedMetrics metrics;
    ListCatalogue catalogue;
    // Built in the constructor body from dir's path, which exists by then because dir is declared
    // first.
    std::unique_ptr<FolderRecordings> recordings;
    // Declared after metrics, catalogue and recordings, which it reaches through raw pointers.
    // Members are destroyed in reverse order, so the model goes before the objects it points to.
    GameModel model;

    // Writes an empty file for each picture and each sound, points the model at them, and lays out
    // a board of fixed geometry. Recordings left out of sounds do not exist, and tests rely on
    // that for the cases of a missing file.
    explicit Game(const QStringList &pictures, const QStringList &sounds = {})
    {
        recordings = std::make_unique<FolderRecordings>(dir.path());
        catalogue.names = pictures;
        for (const QString &p : pictures)
            QFile(dir.filePath(p)).open(QIODevice::WriteOnly);
        for (const QString &s : sounds)
            QFile(recordings->path(s)).open(QIODevice::WriteOnly);
        model.catalogue = &catalogue;
        model.recordings = recordings.get();
        // The separator is appended, so the folder ends in one and a name can follow it directly.
        model.PictureFolder = dir.path() + QDir::separator();
        // This file exists only when a test lists "brawo" among its sounds.
        model.settings.RewardSoundPath = recordings->path(QStringLiteral("brawo"));
        Board &b = model.board;
        b.metrics = &metrics;
        b.area = QSize(1000, 600);
        // The frame's four edges follow. The top line is at y 418 and the bottom at 418 + 107 =
        // 525. The left line is at x 7 and the right at 7 + 500 − 1 = 506.
        b.lg = QRect(7, 418, 500, 1);
        b.ld = QRect(7, 525, 500, 1);
        b.ll = QRect(7, 418, 1, 107);
        b.lp = QRect(506, 418, 1, 107);
        // The height that a tile dropped inside the frame is moved to when the grid is on.
        b.snapTop = 440;
        b.baseFrameWidth = 500;
        b.baseFrameHeight = 107;
        b.spaceWidth = 8;
        // Tiles are numbered from 1. Tile i starts at x = 60 × i on a row at y = 30, so tile 3
        // starts at (180, 30).
        for (int i = 1; i <= Board::TileCount; ++i) {
            b.startLeft[i] = 60 * i;
            b.startTop[i] = 30;
            b.dashes[i].caption = QStringLiteral("-");
        }
        // Comes last, so that it sees the geometry and starting places set above.
        b.reset();
    }

    // The tile of the word's syllable number n (1-based).
    int tile(int n) const { return model.Syllables[n].LabelNo; }
    // A drag that leaves the tile at x, inside the frame a little below its line.
    Answer dropAt(int n, int x)
    {
        // The offset is the target minus the tile's current place, so the tile lands at (x, 470).
        // That is inside the frame (418 to 525) and 30 below the line at 440.
        model.Drag(tile(n), QPoint(x, 470) - model.board.tiles[tile(n)].pos);
        return model.Drop(tile(n));
    }
    // The word's syllables dropped left to right in the order given, right
    // of those dropped before.
    Answer play(const QList<int> &order)
    {
        // Only the answer to the final drop is returned. The order {1, 2, 3} drops at x = 20, 65
        // and 110.
        Answer last;
        for (int n : order) {
            last = dropAt(n, nextX);
            // nextX persists across calls, so a second play goes on to the right of the first;
            // puzzleRecord sets it back to 20 after sending the tiles home.
            nextX += 45;
        }
        return last;
    }
    int nextX = 20;
};

// A null path matches any path. An empty but non-null string matches only an empty path.
bool Has(const Answer &a, Kind kind, const QString &path = QString())
{
    for (const Answer::Sound &s : a.sounds)
        if (s.kind == kind && (path.isNull() || s.path == path))
            return true;
    return false;
}

} // namespace

// Each row-driven test has a _data slot of the same name, which QTest runs first to supply its
// rows.
class TestModel : public QObject
{
    Q_OBJECT
private slots:
    // A fixed seed makes every deal and choice of picture repeat from run to run. The counts and
    // tile orders below depend on this.
    void initTestCase() { SetRandomSeeds([] { return 7u; }); }
    void puzzleRecord_data();
    void puzzleRecord();
    void childPastJoinsPlayedPuzzles();
    // An empty function clears the seed set above.
    void cleanupTestCase() { SetRandomSeeds({}); }

    void dealAndStart();
    void dropAndSnap_data();
    void dropAndSnap();
    void orderCheck_data();
    void orderCheck();
    void leftmostGoesByTileNumberOnATie();
    void clickOnTileInFrameIsNoWrongOrder();
    void solvedWordPutTogether();
    void keys_data();
    void keys();
    void blink();
    void hints_data();
    void hints();
    void skipButton_data();
    void skipButton();
    void shuffleDealsTheSameWordAnew();
    void splitShrinksToFit();
    void lettersChangedRelays();
    void lastPictureEndsOrStartsAgain_data();
    void lastPictureEndsOrStartsAgain();
};

void TestModel::dealAndStart()
{
    // The word file is named without hyphens, "w_choinka", and the picture with them.
    Game g({QStringLiteral("cho-in-ka.jpg")}, {QStringLiteral("w_choinka")});
    const Answer a = g.model.Start();
    QVERIFY(a.newPicture);
    QCOMPARE(a.picturePath, g.dir.filePath(QStringLiteral("cho-in-ka.jpg")));
    QCOMPARE(g.catalogue.selected, 0);
    // The syllables come from the hyphens in the picture's name: "cho-in-ka" gives 3.
    QCOMPARE(g.model.SyllableCount, qint16(3));
    QCOMPARE(g.model.caption, QStringLiteral("Liczba obrazkow : 1"));
    // The word is spoken later, never at once.
    QCOMPARE(a.sounds, (QList<Answer::Sound>{{Kind::Later, g.recordings->word(QStringLiteral("choinka"))}}));
    // The three syllables must lie on three different tiles, each numbered 1 to 10.
    QSet<int> tiles;
    for (int n = 1; n <= 3; ++n) {
        const int t = g.tile(n);
        QVERIFY(t >= 1 && t <= 10);
        tiles.insert(t);
        QVERIFY(g.model.board.tiles[t].shown);
        // Syllable n is on the tile named by its LabelNo, so the captions follow the word's order
        // whatever tiles were dealt.
        QCOMPARE(g.model.board.tiles[t].caption, QStringList({"cho", "in", "ka"})[n - 1]);
    }
    QCOMPARE(tiles.size(), 3);
    QVERIFY(!g.model.controls.nextEnabled);

    // Without the voice nothing is spoken.
    Game quiet({QStringLiteral("kot.jpg")}, {QStringLiteral("w_kot")});
    // The word's file exists, so only this setting keeps the model silent.
    quiet.model.settings.CBNoGlos = true;
    QVERIFY(quiet.model.Start().sounds.isEmpty());
}

void TestModel::dropAndSnap_data()
{
    // For each row the settings, where tile 1 is dropped, the expected height after the drop, and
    // whether a beep is in the answer.
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("beeped");
    // A drop at y 470 is inside the frame, so the tile moves to the line at 440 and the move
    // beeps.
    QTest::newRow("in the frame, onto the line, a beep") << true << true << QPoint(100, 470) << 440 << true;
    // The tile lands at 440 already, so nothing moves and nothing beeps.
    QTest::newRow("on the line already: no move, no beep") << true << true << QPoint(100, 440) << 440 << false;
    QTest::newRow("without the grid the tile stays") << false << true << QPoint(100, 470) << 470 << false;
    QTest::newRow("snapped without the beep") << true << false << QPoint(100, 470) << 440 << false;
    QTest::newRow("outside the frame nothing") << true << true << QPoint(600, 100) << 100 << false;
    // The tile's point (10, 10) decides: 9 units from the right line is outside.
    QTest::newRow("right edge") << true << true << QPoint(506 - 9, 470) << 470 << false;
    // The tile lands at (−3, 408), which puts its point (10, 10) at (7, 418), exactly on the left
    // and top lines. That still counts as inside, so the tile snaps.
    QTest::newRow("left edge") << true << true << QPoint(7 - 10, 418 - 10) << 440 << true;
}

void TestModel::dropAndSnap()
{
    QFETCH(bool, grid);
    QFETCH(bool, beep);
    QFETCH(QPoint, to);
    QFETCH(int, top);
    QFETCH(bool, beeped);
    Game g({QStringLiteral("cho-in-ka.jpg")});
    g.model.settings.CBGrid = grid;
    g.model.settings.CBBeep = beep;
    g.model.Start();
    const int t = g.tile(1);
    // Drag takes an offset from the current place, not a target point.
    g.model.Drag(t, to - g.model.board.tiles[t].pos);
    QVERIFY(g.model.TileDragged);
    const Answer a = g.model.Drop(t);
    // Only the height changes; the x the tile was dropped at is kept.
    QCOMPARE(g.model.board.tiles[t].pos, QPoint(to.x(), top));
    QCOMPARE(Has(a, Kind::Beep), beeped);
    QVERIFY(!g.model.TileDragged);
    // One tile of three in the frame cannot solve the word.
    QVERIFY(!g.model.Solved);
}

void TestModel::orderCheck_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<bool>("zle");
    QTest::addColumn<bool>("solved");
    QTest::newRow("right order") << QStringLiteral("cho-in-ka.jpg") << QList<int>{1, 2, 3} << true << true;
    QTest::newRow("wrong order") << QStringLiteral("cho-in-ka.jpg") << QList<int>{2, 1, 3} << true << false;
    QTest::newRow("wrong order, no zle.wav") << QStringLiteral("cho-in-ka.jpg") << QList<int>{3, 2, 1} << false
                                            << false;
    // Both tiles read "ba", so either one in either place makes the word.
    QTest::newRow("equal syllables, either tile first") << QStringLiteral("ba-ba.jpg") << QList<int>{2, 1} << true
                                                        << true;
    QTest::newRow("one syllable") << QStringLiteral("kot.jpg") << QList<int>{1} << true << true;
    QTest::newRow("hyphens of the hint left out") << QStringLiteral("ko-t.jpg") << QList<int>{1, 2} << true << true;
}

void TestModel::orderCheck()
{
    QFETCH(QString, picture);
    QFETCH(QList<int>, order);
    QFETCH(bool, zle);
    QFETCH(bool, solved);
    // "zle" is written only in rows that ask for it, so a wrong order is heard or not.
    Game g({picture}, zle ? QStringList{QStringLiteral("zle")} : QStringList{});
    g.model.Start();
    g.model.controls.nextEnabled = true;  // as a new folder leaves it
    // Every drop but the last leaves a tile outside: the button goes grey.
    g.play(order.mid(0, order.size() - 1));
    // A one-syllable word has no drops before the last, so there is nothing to check.
    if (order.size() > 1)
        QVERIFY(!g.model.controls.nextEnabled);
    // Set again, so that the next check sees only what the last drop does to the button.
    g.model.controls.nextEnabled = true;
    // Drops only the last syllable in the order, right of those before it, since nextX carries on.
    const Answer a = g.play(order.mid(order.size() - 1));
    QVERIFY(g.model.AllInFrame);
    QCOMPARE(g.model.Solved, solved);
    QCOMPARE(a.solved, solved);
    // A solution leaves work pending that TimerOrderOkTimer finishes later, as
    // solvedWordPutTogether shows.
    QCOMPARE(g.model.orderPending, solved);
    QCOMPARE(g.model.SolvedWord, solved ? g.model.Word() : QString());
    QCOMPARE(g.model.tileMode, solved ? GameModel::TileMode::Reading : GameModel::TileMode::Play);
    QCOMPARE(Has(a, Kind::Now, g.recordings->wrong()), !solved && zle);
    QCOMPARE(a.wrongOrder, !solved && zle);
    // A wrong order heard takes the next-puzzle button away; unheard it stays.
    QCOMPARE(g.model.controls.nextEnabled, solved || !zle);
    QCOMPARE(Has(a, Kind::Beep), solved);
    // Once the word is solved, its tiles stop taking drags but still take clicks.
    for (int n = 1; n <= g.model.SyllableCount; ++n) {
        QCOMPARE(g.model.tileTakesDrag(g.tile(n)), !solved);
        QVERIFY(g.model.tileTakesClick(g.tile(n)));
    }
}

// The set holds tile i as bit i. Tiles 7 and 3 share x 100, and the lower number wins whatever the
// height. Without 3, tile 7 at x 100 beats tile 9 at x 150, and an empty set gives 0.
void TestModel::leftmostGoesByTileNumberOnATie()
{
    Game g({QStringLiteral("a.jpg")});
    Board &b = g.model.board;
    b.tiles[7].pos = QPoint(100, 10);
    b.tiles[3].pos = QPoint(100, 300);
    b.tiles[9].pos = QPoint(150, 0);
    QCOMPARE(b.leftmostTile(TileSet((1u << 7) | (1u << 3) | (1u << 9))), 3);
    QCOMPARE(b.leftmostTile(TileSet((1u << 7) | (1u << 9))), 7);
    QCOMPARE(b.leftmostTile(0), 0);
}

void TestModel::clickOnTileInFrameIsNoWrongOrder()
{
    // "zle" makes a wrong order heard, and "s_cho" gives the first syllable a sound to play.
    Game g({QStringLiteral("cho-in-ka.jpg")}, {QStringLiteral("zle"), QStringLiteral("s_cho")});
    g.model.Start();
    g.play({2, 3, 1});  // all in, wrong
    // A click on a tile in the frame starts its syllable; the release that
    // ends that same click is no wrong order, the next one is.
    const Answer click = g.model.Click(g.tile(1));
    QCOMPARE(click.sounds, (QList<Answer::Sound>{{Kind::Now, g.recordings->syllable(QStringLiteral("cho"))}}));
    QVERIFY(g.model.ClickMarker);
    // This Drop is the release of the click above.
    const Answer release = g.model.Drop(g.tile(1));
    QVERIFY(!release.wrongOrder);
    QVERIFY(!g.model.ClickMarker);
    // A second release, not tied to a click, reports the wrong order that is still in the frame.
    QVERIFY(g.model.Drop(g.tile(1)).wrongOrder);
    // Dragged, a tile plays nothing on its click.
    g.model.Drag(g.tile(1), QPoint(1, 0));
    QVERIFY(g.model.Click(g.tile(1)).sounds.isEmpty());
}

void TestModel::solvedWordPutTogether()
{
    Game g({QStringLiteral("cho-in-ka.jpg")}, {QStringLiteral("brawo"), QStringLiteral("w_choinka")});
    g.model.Start();
    // The blink hint is turned on before the word is solved, to check that solving turns it off.
    g.model.BTipForNextLabelClick();
    g.play({1, 2, 3});
    QVERIFY(!g.model.blinking);  // nothing of the word may blink on
    // Finishes the solution: the whole word goes on tile 1, tiles 2 to 10 are hidden, the model
    // switches to word mode and the reward plays.
    const Answer a = g.model.TimerOrderOkTimer();
    QVERIFY(!g.model.orderPending);
    QCOMPARE(g.model.board.tiles[1].caption, QStringLiteral("choinka"));
    QVERIFY(g.model.board.tiles[1].shown);
    for (int t = 2; t <= 10; ++t)
        QVERIFY(!g.model.board.tiles[t].shown);
    QCOMPARE(g.model.tileMode, GameModel::TileMode::Word);
    // Only tile 1, which holds the word, takes clicks now.
    QVERIFY(g.model.tileTakesClick(1) && !g.model.tileTakesClick(2));
    QVERIFY(!g.model.tileHovers());
    QVERIFY(a.defaultColours);
    QVERIFY(Has(a, Kind::Now, g.model.settings.RewardSoundPath));
    const GameModel::Controls &c = g.model.controls;
    QVERIFY(c.nextEnabled && !c.skip && !c.blinkHint && c.speak && c.syllabify);
    // The word's tile speaks the word.
    QVERIFY(Has(g.model.Click(1), Kind::Now, g.recordings->word(QStringLiteral("choinka"))));

    Game silent({QStringLiteral("kot.jpg")}, {QStringLiteral("brawo")});
    // "brawo" exists, so this setting alone keeps the reward silent.
    silent.model.settings.RBNoAward = true;
    silent.model.Start();
    silent.play({1});
    QVERIFY(silent.model.TimerOrderOkTimer().sounds.isEmpty());
}

void TestModel::keys_data()
{
    using Key = GameModel::Key;
    QTest::addColumn<QList<Key>>("keys");
    // Numbered like the word's syllables, so a row does not depend on which tiles were dealt.
    QTest::addColumn<int>("selected");   // the syllable chosen after, 0 for none
    QTest::addColumn<QList<int>>("inFrame");  // the syllables in the frame after
    QTest::addColumn<QString>("spoken");  // the last syllable heard
    QTest::newRow("Right chooses the leftmost tile outside")
        << QList<Key>{Key::Right} << 1 << QList<int>{} << QStringLiteral("cho");
    QTest::newRow("Left from nothing chooses the rightmost")
        << QList<Key>{Key::Left} << 3 << QList<int>{} << QStringLiteral("ka");
    QTest::newRow("Right goes round") << QList<Key>{Key::Right, Key::Right, Key::Right, Key::Right} << 1
                                      << QList<int>{} << QStringLiteral("cho");
    QTest::newRow("Enter without a choice chooses") << QList<Key>{Key::Enter} << 1 << QList<int>{}
                                                    << QStringLiteral("cho");
    // Right chooses "cho", Enter places it, and the choice moves on to syllable 2, still outside.
    QTest::newRow("Enter places, the next outside chosen") << QList<Key>{Key::Right, Key::Enter} << 2
                                                           << QList<int>{1} << QStringLiteral("cho");
    // Two Enters place syllables 1 and 2. Backspace sends syllable 2, the rightmost in the frame,
    // home, and it becomes the choice.
    QTest::newRow("Backspace takes the rightmost back")
        << QList<Key>{Key::Right, Key::Enter, Key::Enter, Key::Backspace} << 2 << QList<int>{1}
        << QStringLiteral("cho");
}

void TestModel::keys()
{
    using Key = GameModel::Key;
    QFETCH(QList<Key>, keys);
    QFETCH(int, selected);
    QFETCH(QList<int>, inFrame);
    QFETCH(QString, spoken);
    // Each syllable has a recording, so every choice can be heard.
    Game g({QStringLiteral("cho-in-ka.jpg")}, {QStringLiteral("s_cho"), QStringLiteral("s_in"), QStringLiteral("s_ka")});
    g.model.Start();
    // Dealt in the word's order from left to right, so the choice is the word's.
    for (int n = 1; n <= 3; ++n)
        g.model.board.tiles[g.tile(n)].pos = QPoint(100 * n, 100);
    g.model.board.rememberHomes();
    QString heard;
    // Every key must be handled. Only the last sound that is not a beep is kept.
    for (Key k : keys) {
        const Answer a = g.model.BoardKey(k);
        QVERIFY(a.handled);
        for (const Answer::Sound &s : a.sounds)
            if (s.kind != Kind::Beep)
                heard = s.path;
    }
    // 0 in the row means no tile is chosen.
    QCOMPARE(g.model.selected, selected ? g.tile(selected) : 0);
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(g.model.board.tileInFrame(g.tile(n)), inFrame.contains(n));
    QCOMPARE(heard, g.recordings->syllable(spoken));
    // Placed by a key, a tile sits on the line; taken back, it is home.
    for (int n : inFrame)
        QCOMPARE(g.model.board.tiles[g.tile(n)].pos.y(), 440);
    if (keys.contains(Key::Backspace))
        QCOMPARE(g.model.board.tiles[g.tile(2)].pos, QPoint(200, 100));
}

void TestModel::blink()
{
    Game g({QStringLiteral("cho-in-ka.jpg")});
    g.model.Start();
    // "cho" goes in first at x 20, so syllable 2 is the first place not yet right.
    g.play({1});
    // The first place not yet right: "in".
    QVERIFY(g.model.BTipForNextLabelClick().blackTiles.isEmpty());
    QVERIFY(g.model.blinking);
    QCOMPARE(int(g.model.BlinkTile), g.tile(2));
    // The countdown starts full.
    QCOMPARE(g.model.BlinkCountdown, qint16(GameModel::BlinkTicks));
    // Dark, then red, then dark, then black: the letters come and go.
    QList<QPair<bool, bool>> looks;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(g.model.TBlinkSylabaTimer().blinkLook);
        looks << qMakePair(g.model.blinkLettersShown, g.model.blinkRed);
    }
    // Each pair is (letters shown, red).
    QCOMPARE(looks, (QList<QPair<bool, bool>>{{false, false}, {true, true}, {false, true}, {true, false}}));
    // A second click moves nothing and counts on.
    g.model.BTipForNextLabelClick();
    // The second click does not reset the count: four ticks have gone.
    QCOMPARE(g.model.BlinkCountdown, qint16(GameModel::BlinkTicks - 4));
    int ticks = 4;
    Answer last;
    // The cap of 100 ticks makes a blink that does not stop fail the test rather than hang it.
    // ticks starts at 4, so reaching BlinkTicks means the whole blink lasted that many ticks.
    while (g.model.blinking && ticks < 100) {
        last = g.model.TBlinkSylabaTimer();
        ++ticks;
    }
    QCOMPARE(ticks, GameModel::BlinkTicks);
    // The tick that ends the blink turns the blinking tile black with its letters back.
    QCOMPARE(last.blackTiles, QList<int>{g.tile(2)});
    QVERIFY(g.model.blinkLettersShown);
    // Moved to the next place while the letters are away, the blink shows
    // the new tile first and hides it on the next tick, red after that.
    g.model.BTipForNextLabelClick();
    // One tick hides the letters before the hint moves on.
    g.model.TBlinkSylabaTimer();
    QVERIFY(!g.model.blinkLettersShown);
    // Syllable 2 at x 65, right of "cho" at 20, makes the second place right, so the next click
    // moves on to syllable 3.
    g.dropAt(2, 65);
    // Moving on turns the old tile black.
    QCOMPARE(g.model.BTipForNextLabelClick().blackTiles, QList<int>{g.tile(2)});
    QCOMPARE(int(g.model.BlinkTile), g.tile(3));
    QVERIFY(g.model.blinkLettersShown);
    g.model.TBlinkSylabaTimer();
    QVERIFY(!g.model.blinkLettersShown);
    g.model.TBlinkSylabaTimer();
    QVERIFY(g.model.blinkLettersShown && g.model.blinkRed);
    // A press on the blinking tile ends the blink there.
    QCOMPARE(g.model.Press(g.tile(3)).blackTiles, QList<int>{g.tile(3)});
    QVERIFY(!g.model.blinking);
}

void TestModel::hints_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("sounds");
    // Sets CBPodpZgas, which hides the two spoken hints' buttons once used.
    QTest::addColumn<bool>("hideAfterUse");
    QTest::addColumn<QString>("spoken");      // by "Graj"
    QTest::addColumn<QString>("syllabified"); // by "Sylabizuj"
    // Stored as an int and cast back to Kind in the test, where -1 marks a row with no sound.
    QTest::addColumn<int>("syllabifiedKind");
    // Both files exist, so each button plays its own file at once.
    QTest::newRow("both recordings") << QStringLiteral("ko-za.jpg")
                                     << QStringList{QStringLiteral("w_koza"), QStringLiteral("z_ko-za")} << false
                                     << QStringLiteral("w_koza") << QStringLiteral("z_ko-za") << int(Kind::Now);
    // With no files, neither button plays anything.
    QTest::newRow("none, buttons hide after use") << QStringLiteral("ko-za.jpg") << QStringList{} << true
                                                  << QString() << QString() << -1;
    // A one-syllable word stands in with its own; a missing one is left to
    // the player, which beeps.
    QTest::newRow("one syllable") << QStringLiteral("kot.jpg") << QStringList{QStringLiteral("w_kot")} << false
                                  << QStringLiteral("w_kot") << QStringLiteral("zs_kot") << int(Kind::Unchecked);
}

void TestModel::hints()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, sounds);
    QFETCH(bool, hideAfterUse);
    QFETCH(QString, spoken);
    QFETCH(QString, syllabified);
    QFETCH(int, syllabifiedKind);
    Game g({picture}, sounds);
    g.model.settings.CBPodpZgas = hideAfterUse;
    g.model.Start();
    const Answer speak = g.model.BGrajClick();
    // Each button gives at most one sound.
    QCOMPARE(speak.sounds.size(), spoken.isEmpty() ? 0 : 1);
    if (!spoken.isEmpty())
        QCOMPARE(speak.sounds[0], (Answer::Sound{Kind::Now, g.recordings->path(spoken)}));
    const Answer split = g.model.BSylabizujClick();
    QCOMPARE(split.sounds.size(), syllabified.isEmpty() ? 0 : 1);
    if (!syllabified.isEmpty())
        QCOMPARE(split.sounds[0], (Answer::Sound{Kind(syllabifiedKind), g.recordings->path(syllabified)}));
    QCOMPARE(g.model.controls.speak, !hideAfterUse);
    QCOMPARE(g.model.controls.syllabify, !hideAfterUse);

    // The written hint: the name in the title, hyphens kept; again, away.
    g.model.settings.CBWielkie = true;
    g.model.BPodpowiedzClick();
    QCOMPARE(g.model.caption, QString(17, u' ') + QLocale(QLocale::Polish).toUpper(g.model.BaseName()));
    // The same button clicked again clears the title.
    g.model.BPodpowiedzClick();
    QCOMPARE(g.model.caption, QString());
}

void TestModel::skipButton_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("allowed");
    // EPoziom: the button shows for a word of at least this many syllables, when CBPomin allows
    // it.
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("shown");
    // "a-b-c-d" has 4 syllables, which meets the threshold of 4. "a-b-c" has 3 and does not; "kot"
    // has 1, which meets 1.
    QTest::newRow("as long as the threshold") << QStringLiteral("a-b-c-d.jpg") << true << 4 << true;
    QTest::newRow("shorter") << QStringLiteral("a-b-c.jpg") << true << 4 << false;
    QTest::newRow("longer") << QStringLiteral("a-b-c-d-e.jpg") << true << 4 << true;
    QTest::newRow("threshold 1") << QStringLiteral("kot.jpg") << true << 1 << true;
    QTest::newRow("not allowed") << QStringLiteral("a-b-c-d-e.jpg") << false << 4 << false;
}

void TestModel::skipButton()
{
    QFETCH(QString, picture);
    QFETCH(bool, allowed);
    QFETCH(int, from);
    QFETCH(bool, shown);
    // A second picture gives each skip somewhere to go, and CBNoRepeat false lets pictures come
    // back.
    Game g({picture, QStringLiteral("x-y-z-v-w.jpg")});
    g.model.settings.CBNoRepeat = false;
    g.model.settings.CBPomin = allowed;
    g.model.settings.EPoziom = from;
    // Dealt from a skip, which hides the button first, until it is this picture.
    g.model.Start();
    // Skips until the row's picture is dealt. The seed fixed in initTestCase makes the sequence
    // the same each run.
    do
        g.model.BPominClick();
    while (g.model.CurrentPictureName() != picture);
    QCOMPARE(g.model.controls.skip, shown);
    // A new threshold from the settings: the same rule.
    g.model.controls.skip = !shown;
    g.model.SettingChanged(GameModel::Setting::SkipThreshold);
    // When skipping is not allowed, SettingChanged leaves the flipped value as it is.
    QCOMPARE(g.model.controls.skip, allowed ? shown : !shown);
}

void TestModel::shuffleDealsTheSameWordAnew()
{
    // Six syllables give many possible deals, so repeated shuffles are likely to differ.
    Game g({QStringLiteral("a-b-c-d-e-f.jpg")}, {QStringLiteral("w_abcdef")});
    g.model.settings.CBNextLabel = true;
    g.model.Start();
    g.play({1, 2, 3, 4, 5, 6});
    QVERIFY(g.model.Solved);
    g.model.TimerOrderOkTimer();
    // Each entry is the list of tiles holding syllables 1 to 6.
    QSet<QList<int>> deals;
    for (int i = 0; i < 10; ++i) {
        const Answer a = g.model.BMieszajClick();
        // A shuffle deals the same word again with no new picture and no sound.
        QVERIFY(!a.newPicture && a.sounds.isEmpty());
        QVERIFY(!g.model.Solved && !g.model.orderPending);
        QCOMPARE(g.model.tileMode, GameModel::TileMode::Play);
        QCOMPARE(g.model.SyllableCount, qint16(6));
        QVERIFY(g.model.controls.blinkHint);
        QList<int> tiles;
        for (int n = 1; n <= 6; ++n)
            tiles << g.tile(n);
        deals.insert(tiles);
    }
    // Ten shuffles must give at least two different deals.
    QVERIFY(deals.size() > 1);
}

void TestModel::splitShrinksToFit()
{
    // Ten syllables of four letters split on the board: 10 x 110 and the
    // gaps are wider than the 980 units of room.
    Game g({QStringLiteral("abcd-efgh-ijkl-mnop-qrst-uvwx-yzab-cdef-ghij-klmn.jpg")});
    // At scale 1.0 each tile is 10 + 4 × 25 = 110 wide, so ten tiles need 1100 before gaps.
    g.model.Start();
    g.play({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    QVERIFY(g.model.Solved);
    g.model.TimerOrderOkTimer();
    // The first click splits the word across the board; the second joins it again.
    const Answer a = g.model.BSplitterClick();
    QVERIFY(a.defaultColours);
    QVERIFY(g.model.SplitShown);
    QCOMPARE(g.model.tileMode, GameModel::TileMode::Split);
    QVERIFY(g.model.letterScale < 1.0);
    // The model hands its chosen scale to the metrics, so widths shrink with it.
    QCOMPARE(g.metrics.scale, g.model.letterScale);
    // The split must fit within 1000 − 10 − (7 + 10) = 973.
    QVERIFY(g.model.board.splitWidth() <= 1000 - 10 - (7 + 10));
    // In the split view tile n carries syllable n, whatever tile was dealt for it.
    for (int n = 1; n <= 10; ++n)
        QCOMPARE(g.model.board.tiles[n].caption, g.model.Syllables[n].Content);
    // Joined again at the chosen size.
    g.model.BSplitterClick();
    QVERIFY(!g.model.SplitShown);
    QCOMPARE(g.model.letterScale, 1.0);
    QCOMPARE(g.metrics.scale, 1.0);
    // Joined again, the word sits on tile 1 and tile 2 is hidden.
    QVERIFY(!g.model.board.tiles[2].shown);
}

void TestModel::lettersChangedRelays()
{
    Game g({QStringLiteral("ko-za.jpg")});
    g.model.Start();
    // Syllable 1 goes into the frame and snaps to the line at 440.
    g.dropAt(1, 30);
    // A new size moves the line: the tile in the frame goes with it.
    g.model.board.setFrameHeight(40, 48);
    g.model.LettersChanged();
    // The snapped tile follows the line to its new height.
    QCOMPARE(g.model.board.tiles[g.tile(1)].pos.y(), g.model.board.snapTop);
    QVERIFY(g.model.board.snapTop != 440);
    // In the split view the word is laid out anew, still split.
    g.dropAt(2, 200);
    g.model.TimerOrderOkTimer();
    g.model.BSplitterClick();
    g.model.LettersChanged();
    QVERIFY(g.model.SplitShown);
    QVERIFY(g.model.board.tiles[2].shown);
}

void TestModel::lastPictureEndsOrStartsAgain_data()
{
    QTest::addColumn<bool>("startOver");
    QTest::newRow("end") << false;
    QTest::newRow("start again") << true;
}

void TestModel::lastPictureEndsOrStartsAgain()
{
    QFETCH(bool, startOver);
    // Two pictures: the second BDalejClick reaches the end of the list.
    Game g({QStringLiteral("ko-t.jpg"), QStringLiteral("ko-za.jpg")},
           {QStringLiteral("brawo"), QStringLiteral("w_kot"), QStringLiteral("w_koza")});
    // RBOdNowa chooses between a new round and the end.
    g.model.settings.RBOdNowa = startOver;
    g.model.Start();
    const QString first = g.model.CurrentPictureName();
    // The first click moves on to the other picture.
    QVERIFY(!g.model.BDalejClick().end);
    QVERIFY(g.model.CurrentPictureName() != first);
    const QString second = g.model.CurrentPictureName();
    g.model.controls.nextEnabled = true;  // as after the solved word
    g.model.controls.blinkHint = false;
    g.model.settings.CBNextLabel = true;
    // Clicked on the last picture.
    const Answer a = g.model.BDalejClick();
    QCOMPARE(a.end, !startOver);
    QCOMPARE(a.endMessage.startsWith(QStringLiteral("Wszystkie obrazki zostaly wyswietlone.")), !startOver);
    // A new round begins with the reward, never with the picture just shown;
    // the end is silent, the buttons behind its message as they were.
    QCOMPARE(Has(a, Kind::Now, g.model.settings.RewardSoundPath), startOver);
    QCOMPARE(Has(a, Kind::Later), startOver);
    QCOMPARE(g.model.controls.nextEnabled, !startOver);
    QCOMPARE(g.model.controls.blinkHint, startOver);
    // With two pictures and the one just shown excluded, a new round can deal only the first.
    if (startOver)
        QCOMPARE(g.model.CurrentPictureName(), first);
    else
        QCOMPARE(g.model.CurrentPictureName(), second);
}

void TestModel::puzzleRecord_data()
{
    // Moves made on a dealt "ko-za" (recordings of the word, its syllabified
    // form and its syllables, and zle.wav), then how the puzzle ends.
    QTest::addColumn<QStringList>("moves");
    // A PuzzleRecord outcome, stored as an int.
    QTest::addColumn<int>("outcome");
    // blinks, written, spoken, syllabified, clicks, wrong orders
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("input");
    QTest::newRow("solved clean") << QStringList{"solve"} << int(PuzzleRecord::Outcome::Solved)
                                  << QList<int>{0, 0, 0, 0, 0, 0} << "mysz";
    // Three clicks show, hide and show the written hint, and two are counted. Two clicks on the
    // word's button count twice.
    QTest::newRow("every hint once, twice the word") << QStringList{"blink", "written", "written", "written", "speak", "speak", "syllabify", "solve"}
        << int(PuzzleRecord::Outcome::Solved) << QList<int>{1, 2, 2, 1, 0, 0} << "mysz";
    // Touch is noted first and mouse at the solve, and the input name joins both with "+".
    QTest::newRow("a syllable clicked, a wrong order, by touch") << QStringList{"touch", "click", "wrong", "solve"}
        << int(PuzzleRecord::Outcome::Solved) << QList<int>{0, 0, 0, 0, 1, 1} << "mysz+dotyk";
    // Hints taken after the solve are not counted.
    QTest::newRow("the word heard after solving is no hint") << QStringList{"solve", "speak", "written"}
        << int(PuzzleRecord::Outcome::Solved) << QList<int>{0, 0, 0, 0, 0, 0} << "mysz";
    // No input is noted here; the keys alone give "klawiatura". Choosing by key is not counted as
    // a syllable click.
    QTest::newRow("keys choose and speak: no click") << QStringList{"right", "right", "skip"}
        << int(PuzzleRecord::Outcome::Skipped) << QList<int>{0, 0, 0, 0, 0, 0} << "klawiatura";
    // A shuffle ends the puzzle as left, keeping the written hint it had. The input is empty
    // because nothing was noted.
    QTest::newRow("shuffled away") << QStringList{"written", "shuffle"} << int(PuzzleRecord::Outcome::Left)
                                   << QList<int>{0, 1, 0, 0, 0, 0} << "";
    QTest::newRow("left for another puzzle") << QStringList{"leave"} << int(PuzzleRecord::Outcome::Left)
                                             << QList<int>{0, 0, 0, 0, 0, 0} << "";
}

void TestModel::puzzleRecord()
{
    QFETCH(QStringList, moves);
    QFETCH(int, outcome);
    QFETCH(QList<int>, counts);
    QFETCH(QString, input);
    Game g({QStringLiteral("ko-za.jpg")},
           {QStringLiteral("w_koza"), QStringLiteral("z_ko-za"), QStringLiteral("s_ko"), QStringLiteral("s_za"),
            QStringLiteral("zle")});
    // The clock is under the test's control and moves 10 seconds before each move, so the end is
    // later than the deal.
    QDateTime now(QDate(2026, 12, 16), QTime(9, 0));
    g.model.clock = [&now] { return now; };
    g.model.settings.RBOdNowa = true;
    g.model.Start();
    QVERIFY(g.model.PuzzleInPlay());
    QList<PuzzleRecord> ended;
    // Gathers every record ended by any move.
    const auto run = [&](const Answer &a) { ended += a.ended; };
    for (const QString &m : moves) {
        now = now.addSecs(10);
        if (m == QLatin1String("solve")) {
            g.model.NoteInput(GameModel::Input::Mouse);
            // Syllables 1 then 2 complete "ko-za" in order.
            run(g.play({1, 2}));
        } else if (m == QLatin1String("wrong")) {
            // Reversed, the tiles are in the frame in the wrong order; "zle" exists, so it is
            // heard.
            run(g.play({2, 1}));
            // Sends both tiles home and restarts the drop position, so a later "solve" can place
            // them again from x 20.
            g.nextX = 20;
            for (int n : {1, 2})
                g.model.board.sendHome(g.tile(n));
        } else if (m == QLatin1String("touch")) {
            g.model.NoteInput(GameModel::Input::Touch);
        } else if (m == QLatin1String("click")) {
            run(g.model.Click(g.tile(1)));
        } else if (m == QLatin1String("blink")) {
            run(g.model.BTipForNextLabelClick());
        } else if (m == QLatin1String("written")) {
            run(g.model.BPodpowiedzClick());
        } else if (m == QLatin1String("speak")) {
            run(g.model.BGrajClick());
        } else if (m == QLatin1String("syllabify")) {
            run(g.model.BSylabizujClick());
        } else if (m == QLatin1String("right")) {
            run(g.model.BoardKey(GameModel::Key::Right));
        } else if (m == QLatin1String("skip")) {
            run(g.model.BPominClick());
        } else if (m == QLatin1String("shuffle")) {
            run(g.model.BMieszajClick());
        } else if (m == QLatin1String("leave")) {
            run(g.model.NewPuzzle());
        }
    }
    // Each row ends the one puzzle exactly once.
    QCOMPARE(ended.size(), 1);
    const PuzzleRecord &p = ended.first();
    QCOMPARE(p.word, QStringLiteral("ko-za"));
    QCOMPARE(int(p.outcome), outcome);
    QCOMPARE((QList<int>{p.blinks, p.writtenHints, p.spokenWords, p.syllabified, p.syllableClicks, p.wrongOrders}), counts);
    QCOMPARE(InputName(p), input);
    QCOMPARE(p.dealt, QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    QVERIFY(p.ended > p.dealt);
    // A record is clean only when it is solved with every count at zero.
    QCOMPARE(p.clean(), outcome == int(PuzzleRecord::Outcome::Solved) && counts == QList<int>(6, 0));
    // One record per puzzle: the next one is a puzzle of its own.
    QVERIFY(g.model.PuzzleInPlay() || outcome == int(PuzzleRecord::Outcome::Solved));
}

// The past read from the record may hold puzzles played since the read
// began: each counts once, and a guest's puzzles are nobody's.
void TestModel::childPastJoinsPlayedPuzzles()
{
    // Three pictures give the child's choice of word more than one candidate.
    Game g({QStringLiteral("ko-za.jpg"), QStringLiteral("ma-ma.jpg"), QStringLiteral("krze-sło.jpg")});
    QDateTime now(QDate(2026, 12, 16), QTime(9, 0));
    g.model.clock = [&now] { return now; };
    // Turns on CBDobor, under which the deal asks for the child's past through pastWanted.
    g.model.settings.CBDobor = true;
    int asked = 0;
    // Counts each request for a past; the bool is ignored.
    g.model.pastWanted = [&](bool) { ++asked; };
    g.model.Start();
    QCOMPARE(asked, 0);   // a guest's deal asks for no past
    g.model.BPominClick();
    // The guest's skip adds nothing to any past.
    QCOMPARE(g.model.ChildPast().puzzles(), 0);

    g.model.SetChild(QStringLiteral("Ala"));
    g.model.NewPuzzle();
    QVERIFY(asked > 0);
    const QString first = g.model.BaseName();
    // A new child's first word is the easiest.
    QVERIFY(first == QLatin1String("ko-za") || first == QLatin1String("ma-ma"));
    now = now.addSecs(30);
    // The skip ends the puzzle and is counted once in the child's past.
    const Answer skipped = g.model.BPominClick();
    QCOMPARE(skipped.ended.size(), 1);
    QCOMPARE(g.model.ChildPast().puzzles(), 1);
    QVERIFY(g.model.BaseName() != first);

    // The record, read meanwhile: an older puzzle, and the skip just written.
    PastPuzzle older;
    older.word = QStringLiteral("krze-sło");
    older.time = now.addDays(-1).toSecsSinceEpoch();
    older.day = now.addDays(-1).date();
    older.kind = PastPuzzle::Kind::Helped;
    // The skip record comes back with the older one; it is already counted, so the total is 2, not
    // 3.
    g.model.SetChildPast(QStringLiteral("Ala"), {older, PastPuzzleOf(skipped.ended.first())});
    QCOMPARE(g.model.ChildPast().puzzles(), 2);
    QCOMPARE(g.model.ChildPast().word(QStringLiteral("krze-sło")).box, 1);
    QCOMPARE(g.model.ChildPast().lastWord(), first);
    // Another child's past is not taken.
    g.model.SetChildPast(QStringLiteral("Ola"), {older});
    QCOMPARE(g.model.ChildPast().puzzles(), 2);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
