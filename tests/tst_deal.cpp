/*
 * Runs one game for the whole suite and checks how a picture's file name becomes syllables dealt
 * onto tiles 1 to 10. It also checks how the frame under the tiles widens with the syllable count,
 * how a tile sticking past the board is pulled back, and which names the name check accepts. The
 * recorder and folder exist before StartGame and outlive EndGame. Game() and FOperacje persist
 * between test functions, so init puts every tile back hidden at its home before each one.
 */
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "ui_operacje.h"
#include "wordname.h"

#include <QTest>

class TestDeal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void dealing_data();
    void dealing();
    void dealingAgainKeepsOrder();
    void tileLookup();
    void frameWidth_data();
    void frameWidth();
    void farTilesPulledBack();
    void grammar_data();
    void grammar();
    void stripExtension();

private:
    // Created in initTestCase before the game starts and deleted in cleanupTestCase only after
    // EndGame.
    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
};

void TestDeal::initTestCase()
{
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder({QStringLiteral("a.jpg")});
    QVERIFY(StartGame());
}

void TestDeal::cleanupTestCase()
{
    EndGame();
    delete m_folder;
    delete m_recorder;
}

// Each deal expects the tiles hidden at home, as after a board reset.
void TestDeal::init()
{
    // Tiles are numbered 1 to 10 here, matching UchwytDoEtyk, which returns null for 0 and 11.
    for (int i = 1; i <= 10; ++i) {
        Game().board.tiles[i].shown = false;
        Game().board.tiles[i].pos = QPoint(Game().TileStartLeft[i], Game().TileStartTop[i]);
    }
    // The board's state only reaches the widgets through ShowBoard, so every change below is
    // followed by it before anything is read from a label.
    FOperacje->ShowBoard();
}

void TestDeal::dealing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("syllables");
    QTest::newRow("one syllable") << QStringLiteral("miś.jpg") << QStringList{QStringLiteral("miś")};
    QTest::newRow("cho-in-ka") << QStringLiteral("cho-in-ka.jpg")
                               << QStringList{QStringLiteral("cho"), QStringLiteral("in"), QStringLiteral("ka")};
    QTest::newRow("multi-byte letters") << QStringLiteral("wie-ża.jpg")
                                        << QStringList{QStringLiteral("wie"), QStringLiteral("ża")};
    // Named on a Mac: the tiles spell the letters composed, as a typed word does.
    QTest::newRow("decomposed letters") << QStringLiteral("wie-ża.jpg").normalized(QString::NormalizationForm_D)
                                        << QStringList{QStringLiteral("wie"), QStringLiteral("ża")};
    QTest::newRow("letter case kept") << QStringLiteral("Ka-SZA.JPG")
                                      << QStringList{QStringLiteral("Ka"), QStringLiteral("SZA")};
    QTest::newRow("equal syllables") << QStringLiteral("ba-ba.jpg")
                                     << QStringList{QStringLiteral("ba"), QStringLiteral("ba")};
    QTest::newRow("ten syllables") << QStringLiteral("a-b-c-d-e-f-g-h-i-j.jpg")
                                   << QString("abcdefghij").split(QString(), Qt::SkipEmptyParts);
    // The deal tolerates a run of hyphens, but CheckPictureName still refuses "a--b.jpg" as an
    // empty syllable (row R3 below).
    QTest::newRow("a run of hyphens is one break") << QStringLiteral("a--b.jpg")
                                                   << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // An empty stem still deals one syllable, an empty one, on one tile.
    QTest::newRow("empty stem") << QStringLiteral(".jpg") << QStringList{QString()};
    // Only the first ten syllables are dealt; "k" is dropped, although CountSyllables reports 11
    // for the same name.
    QTest::newRow("eleven syllables dealt as ten") << QStringLiteral("a-b-c-d-e-f-g-h-i-j-k.jpg")
                                                   << QString("abcdefghij").split(QString(), Qt::SkipEmptyParts);
}

void TestDeal::dealing()
{
    QFETCH(QString, name);
    QFETCH(QStringList, syllables);

    Game().DealWord(name);
    FOperacje->ShowBoard();
    QCOMPARE(int(FOperacje->SyllableCount), syllables.size());

    // Bit t stands for tile t and bit 0 stays clear, so all ten tiles make 0b11111111110, which is
    // 0x7FE.
    TileSet used = 0;
    for (int i = 1; i <= syllables.size(); ++i) {
        const int tile = Game().Syllables[i].LabelNo;
        QVERIFY(tile >= 1 && tile <= 10);
        // A bit already set means the same tile got two syllables.
        QVERIFY2(!(used & (1u << tile)), "two syllables on one tile");
        used |= TileSet(1u << tile);
        // Syllables is indexed from 1, the expected list from 0.
        QCOMPARE(Game().Syllables[i].Content, syllables[i - 1]);
        QCOMPARE(FOperacje->UchwytDoEtyk(tile)->text(), syllables[i - 1]);
    }
    QCOMPARE(Game().board.tilesOfWord(), used);
    // Every tile outside the word must be hidden and every tile of it shown.
    for (int t = 1; t <= 10; ++t)
        QCOMPARE(FOperacje->UchwytDoEtyk(t)->isHidden(), !(used & (1u << t)));
    if (syllables.size() == 10)
        QCOMPARE(used, TileSet(0x7FE));
}

void TestDeal::dealingAgainKeepsOrder()
{
    // Over a ten-syllable word: the tail of the old word stays, the new word is
    // the first entries; repeated deals vary the tiles, never the order.
    Game().DealWord(QStringLiteral("a-b-c-d-e-f-g-h-i-j.jpg"));
    FOperacje->ShowBoard();
    QSet<QVector<int>> placements;
    for (int round = 0; round < 20; ++round) {
        // Tiles must be back home and hidden before each deal, as a real reset leaves them.
        init();
        Game().DealWord(QStringLiteral("cho-in-ka.jpg"));
        FOperacje->ShowBoard();
        QCOMPARE(Game().Syllables[1].Content, QStringLiteral("cho"));
        QCOMPARE(Game().Syllables[3].Content, QStringLiteral("ka"));
        // The new word fills only entries 1 to 3, so entry 4 still holds "d" from the ten-syllable
        // word dealt first.
        QCOMPARE(Game().Syllables[4].Content, QStringLiteral("d"));
        placements.insert({Game().Syllables[1].LabelNo, Game().Syllables[2].LabelNo, Game().Syllables[3].LabelNo});
    }
    // Twenty deals of the same word giving a single placement would mean the tiles never vary.
    QVERIFY(placements.size() > 1);
}

void TestDeal::tileLookup()
{
    // Indexes outside 1 to 10 give null rather than a widget, for both tiles and dashes.
    QVERIFY(FOperacje->UchwytDoEtyk(0) == nullptr);
    QVERIFY(FOperacje->UchwytDoEtyk(11) == nullptr);
    QVERIFY(FOperacje->UchwytDoKreski(0) == nullptr);
    QVERIFY(FOperacje->UchwytDoKreski(11) == nullptr);
    QCOMPARE(FOperacje->UchwytDoEtyk(1), FOperacje->ui->Label1);
    QCOMPARE(FOperacje->UchwytDoEtyk(10), FOperacje->ui->Label10);
    QCOMPARE(FOperacje->UchwytDoKreski(10), FOperacje->ui->LKreska10);
    QCOMPARE(FOperacje->UchwytDoKreski(10)->text(), QStringLiteral("- "));
}

void TestDeal::frameWidth_data()
{
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    // Base width 952 on the 1920 x 1080 test screen.
    QTest::newRow("1") << 10 << 1 << 952;
    QTest::newRow("4") << 6 << 4 << 952;
    QTest::newRow("5") << 1 << 5 << 1047;
    QTest::newRow("6") << 10 << 6 << 1142;
    // 1523 by the rule, but the frame stays inside the 1468 px window.
    QTest::newRow("10") << 2 << 10 << 1468 - 10 - 7;
}

void TestDeal::frameWidth()
{
    QFETCH(int, previous);
    QFETCH(int, count);
    QFETCH(int, width);
    auto *ui = FOperacje->ui;
    // Fitting to another count first proves the second call does not build on the first.
    FOperacje->board().fitFrameToSyllables(previous);
    FOperacje->board().fitFrameToSyllables(count);
    FOperacje->ShowBoard();
    QCOMPARE(ui->lg->width(), width);
    QCOMPARE(ui->ld->width(), width);
    // The right side starts on the last pixel of the top bar: 7 + 952 - 1 = 958 for a
    // four-syllable word.
    QCOMPARE(ui->lp->x(), ui->ll->x() + width - 1);
    QCOMPARE(ui->ll->x(), 7);
    // The sides stand 20 px taller than the frame's base height.
    QCOMPARE(ui->lp->height(), Game().board.baseFrameHeight + 20);
}

void TestDeal::farTilesPulledBack()
{
    // The right limit is the board's right side; a far tile that sticks out
    // ends 20 px inside it.
    auto *ui = FOperacje->ui;
    Board &board = Game().board;
    // The limit is the central widget's width, not the window's.
    const int limit = FOperacje->centralWidget()->width();
    board.tiles[5].shown = true;
    // Ten W's make tile 5 wide enough to cross the limit from its home, which the next check
    // confirms before the pull-back.
    board.setCaption(5, QStringLiteral("WWWWWWWWWW"));
    board.tiles[10].shown = true;
    board.setCaption(10, QStringLiteral("i"));
    FOperacje->ShowBoard();
    const QPoint shortTile = ui->Label10->pos();
    QVERIFY(ui->Label5->x() + ui->Label5->width() > limit);
    FOperacje->board().keepFarTilesOnBoard();
    FOperacje->ShowBoard();
    // The tile is moved left until its right side is 20 px inside the limit; its top stays at
    // home.
    QCOMPARE(ui->Label5->x() + ui->Label5->width(), limit - 20);
    QCOMPARE(ui->Label5->y(), Game().TileStartTop[5]);
    // A far tile that already fits is not moved.
    QCOMPARE(ui->Label10->pos(), shortTile);

    // A hidden far tile is left alone.
    init();
    board.setCaption(5, QStringLiteral("WWWWWWWWWW"));
    FOperacje->board().keepFarTilesOnBoard();
    FOperacje->ShowBoard();
    QCOMPARE(ui->Label5->x(), Game().TileStartLeft[5]);
}

void TestDeal::grammar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("verdict");
    const int ok = int(NameVerdict::Ok), bad = int(NameVerdict::BadName),
              tooMany = int(NameVerdict::TooManySyllables);
    QTest::newRow("cho-in-ka") << QStringLiteral("cho-in-ka.jpg") << ok;
    QTest::newRow("miś") << QStringLiteral("miś.jpg") << ok;
    QTest::newRow("wie-ża") << QStringLiteral("wie-ża.jpg") << ok;
    QTest::newRow("wie-ża decomposed") << QStringLiteral("wie-ża.jpg").normalized(QString::NormalizationForm_D) << ok;
    // The decomposed marks do not make the name bad; eleven syllables make it too many.
    QTest::newRow("źdź-bło decomposed")
        << QStringLiteral("źdź-bło-a-b-c-d-e-f-g-h-i.jpg").normalized(QString::NormalizationForm_D) << tooMany;
    QTest::newRow("R1 leading hyphen") << QStringLiteral("-ab.jpg") << bad;
    QTest::newRow("R2 hyphen before extension") << QStringLiteral("ab-.jpg") << bad;
    // The listing ignores letter case, so the check does too: "ab-.JPG" would deal an empty syllable.
    QTest::newRow("R2 ignores letter case") << QStringLiteral("ab-.JPG") << bad;
    QTest::newRow("R3 empty syllable") << QStringLiteral("a--b.jpg") << bad;
    QTest::newRow("R4 space") << QStringLiteral("a b.jpg") << bad;
    // Nine hyphens give ten syllables, the most allowed; ten hyphens give eleven.
    QTest::newRow("R5 nine hyphens") << QStringLiteral("a-b-c-d-e-f-g-h-i-j.jpg") << ok;
    QTest::newRow("R5 ten hyphens") << QStringLiteral("a-b-c-d-e-f-g-h-i-j-k.jpg") << tooMany;
}

void TestDeal::grammar()
{
    QFETCH(QString, name);
    QFETCH(int, verdict);
    // The verdict is compared as an int because the data column holds the enum's int value.
    QCOMPARE(int(CheckPictureName(name)), verdict);
}

void TestDeal::stripExtension()
{
    QCOMPARE(StripExtension(QStringLiteral("wie-ża.jpg")), QStringLiteral("wie-ża"));
    // A stem that is empty and a name with no dot both give an empty string.
    QCOMPARE(StripExtension(QStringLiteral(".jpg")), QString());
    QCOMPARE(StripExtension(QStringLiteral("abc")), QString());
    QCOMPARE(CountSyllables(QStringLiteral("a-b-c-d-e-f-g-h-i-j-k.jpg")), 11);
}

QTEST_MAIN(TestDeal)
#include "tst_deal.moc"
