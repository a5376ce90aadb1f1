// Words chosen for a child: how hard a word is, the boxes a child's past
// puts the words in, and the word those give next, from histories written
// as tables. No clock and no random sequence but the test's own.

#include "wordchoice.h"

#include <QTest>

namespace {

const QDate Day0(2026, 12, 1);

// A history in words: "ko-za:H@1" is ko-za solved with a hint on Day0 + 1;
// kinds C (clean), H (helped), S (skipped), L (left); without "@d" on the
// day of the puzzle before. "ko-za:L*3" is three in a row (one puzzle
// shuffled twice); "ko-za:C%4" four clean solves of a new word, each as soon
// as it is due, days of play of other words between; "~5" five puzzles of
// words no test offers.
QList<PastPuzzle> History(const QString &text)
{
    QList<PastPuzzle> past;
    qint64 time = Day0.startOfDay().toSecsSinceEpoch();
    int day = 0;
    int fillers = 0;
    const auto add = [&](const QString &word, QChar kind) {
        PastPuzzle p;
        p.word = word;
        p.day = Day0.addDays(day);
        time = std::max(time, p.day.startOfDay().toSecsSinceEpoch()) + 60;
        p.time = time;
        p.kind = kind == u'C' ? PastPuzzle::Kind::Clean
            : kind == u'H'    ? PastPuzzle::Kind::Helped
            : kind == u'S'    ? PastPuzzle::Kind::Skipped
                              : PastPuzzle::Kind::Left;
        past << p;
    };
    const auto filler = [&] { add(QStringLiteral("x%1").arg(fillers++ % 2), u'L'); };
    for (const QString &token : text.split(u' ', Qt::SkipEmptyParts)) {
        if (token.startsWith(u'~')) {
            for (int i = token.mid(1).toInt(); i > 0; --i)
                filler();
            continue;
        }
        const QString word = token.section(u':', 0, 0);
        QString rest = token.section(u':', 1);
        if (rest.contains(u'@')) {
            day = rest.section(u'@', 1).toInt();
            rest = rest.section(u'@', 0, 0);
        }
        const QChar kind = rest.at(0);
        if (rest.contains(u'%')) {
            for (int i = 0; i < rest.section(u'%', 1).toInt(); ++i) {
                // Box i + 1 waits 2^(i-1) days of play.
                for (int k = 0; i > 0 && k < 1 << (i - 1); ++k) {
                    ++day;
                    filler();
                }
                add(word, kind);
            }
            continue;
        }
        for (int i = rest.contains(u'*') ? rest.section(u'*', 1).toInt() : 1; i > 0; --i)
            add(word, kind);
    }
    return past;
}

} // namespace

class TestWordChoice : public QObject
{
    Q_OBJECT

private slots:
    void difficulty_data();
    void difficulty();
    void boxes_data();
    void boxes();
    void replayOrdersByTime();
    void choice_data();
    void choice();
    void aNewChildGoesFromEasyToHard();
};

void TestWordChoice::difficulty_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("level");
    // Open syllables of plain letters are the easiest.
    QTest::newRow("ma-ma") << "ma-ma" << 2 << 1;
    QTest::newRow("ko-za") << "ko-za" << 2 << 1;
    QTest::newRow("ry-ba") << "ry-ba" << 2 << 1;
    QTest::newRow("capitals read alike") << "KO-ZA" << 2 << 1;
    QTest::newRow("closed") << "kot" << 2 << 1;
    QTest::newRow("si before a consonant is a vowel") << "si-to" << 2 << 1;
    QTest::newRow("diacritic") << "ża-ba" << 3 << 2;
    QTest::newRow("diacritic spelt with a combining dot") << QString::fromUtf8("z\xcc\x87" "a-ba") << 3 << 2;
    QTest::newRow("dz and closed") << "dzik" << 3 << 2;
    QTest::newRow("ni before a vowel") << "nia-nia" << 4 << 3;
    QTest::newRow("three syllables, ch, closed") << "cho-in-ka" << 5 << 3;
    QTest::newRow("clusters, rz, ł") << "krze-sło" << 6 << 4;
    QTest::newRow("dzi before a vowel, cz, two closed") << "dziew-czyn-ka" << 7 << 4;
    QTest::newRow("a run of four consonants") << QString::fromUtf8("źdźbło") << 8 << 5;
    QTest::newRow("long") << "hu-laj-no-ga-szczot-ka" << 11 << 5;
}

void TestWordChoice::difficulty()
{
    QFETCH(QString, word);
    QFETCH(int, points);
    QFETCH(int, level);
    const Difficulty d = WordDifficulty(word);
    QCOMPARE(d.points, points);
    QCOMPARE(d.level, level);
    QCOMPARE(WordDifficulty(word.split(u'-')).points, points);
}

void TestWordChoice::boxes_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("known");
    QTest::newRow("never dealt") << "ma-ma:C" << 0 << false;
    QTest::newRow("clean once") << "ko-za:C" << 2 << false;
    QTest::newRow("clean four times, each when due") << "ko-za:C%4" << 5 << false;
    QTest::newRow("box 5 clean again") << "ko-za:C%5" << 5 << true;
    QTest::newRow("known stays known") << "ko-za:C%5 ~9 ko-za:C" << 5 << true;
    QTest::newRow("a hint: box 1") << "ko-za:C%3 ~1 ko-za:H" << 1 << false;
    QTest::newRow("known, then a hint") << "ko-za:C%5 ~1 ko-za:H" << 1 << false;
    QTest::newRow("then up again when due") << "ko-za:C%3 ~1 ko-za:H ~3 ko-za:C" << 2 << false;
    QTest::newRow("skipped stays") << "ko-za:C%2 ~1 ko-za:S" << 3 << false;
    QTest::newRow("skipped when new") << "ko-za:S" << 1 << false;
    QTest::newRow("left stays") << "ko-za:C ~1 ko-za:L" << 2 << false;
    QTest::newRow("other words do not count") << "ko-za:C ma-ma:H ry-ba:C" << 2 << false;
    // Up only when due: one sitting does not make a word known.
    QTest::newRow("read again before its day") << "ko-za:C ~3 ko-za:C ~3 ko-za:C" << 2 << false;
    QTest::newRow("box 1 read again too soon") << "ko-za:H ~2 ko-za:C" << 1 << false;
    QTest::newRow("a whole day of it") << "ko-za:C ~4 ko-za:C ~4 ko-za:C ~4 ko-za:C ~4 ko-za:C ~4 ko-za:C" << 2 << false;
    // A shuffle deals the word again: still one puzzle.
    QTest::newRow("shuffled, then solved") << "ko-za:L ko-za:L ko-za:C" << 2 << false;
    QTest::newRow("solved, shuffled, solved again") << "ko-za:C ko-za:L ko-za:C" << 2 << false;
    QTest::newRow("the same word the next day is another puzzle") << "ko-za:C ko-za:C@1" << 3 << false;
}

void TestWordChoice::boxes()
{
    QFETCH(QString, history);
    QFETCH(int, box);
    QFETCH(bool, known);
    const WordBox w = ReplayPuzzles(History(history)).word(QStringLiteral("ko-za"));
    QCOMPARE(w.box, box);
    QCOMPARE(w.known, known);
}

void TestWordChoice::replayOrdersByTime()
{
    // Two machines' files come one after the other, not in the order played.
    QList<PastPuzzle> past = History(QStringLiteral("ko-za:C%3 ~1 ko-za:H ~3 ko-za:C"));
    const int n = int(past.size());
    std::reverse(past.begin(), past.end());
    const ChildWords words = ReplayPuzzles(past);
    QCOMPARE(words.word(QStringLiteral("ko-za")).box, 2);
    QCOMPARE(words.puzzles(), n);
}

void TestWordChoice::choice_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<int>("today");   // days after Day0
    QTest::addColumn<int>("draw");    // what the random source gives among equals
    QTest::addColumn<QString>("expected");

    const QStringList words = {"krze-sło", "ma-ma", "cho-in-ka", "ża-ba"};
    QTest::newRow("a new child: the easiest") << "" << words << 0 << 0 << "ma-ma";
    QTest::newRow("then the next easiest") << "ma-ma:C" << words << 0 << 0 << "ża-ba";
    QTest::newRow("equals: drawn") << "" << QStringList{"ko-za", "kot", "dom"} << 0 << 2 << "dom";
    QTest::newRow("nothing to choose from") << "ma-ma:C" << QStringList() << 0 << 0 << "";

    // Box 1: back after three other puzzles, before any new word.
    const QStringList five = {"ma-ma", "ko-za", "ry-ba", "kot", "dom", "krze-sło"};
    QTest::newRow("helped, two puzzles since: a new word") << "ma-ma:H ko-za:C ry-ba:C" << five << 0 << 0 << "kot";
    QTest::newRow("helped, three puzzles since: back") << "ma-ma:H ko-za:C ry-ba:C kot:C" << five << 0 << 0 << "ma-ma";
    QTest::newRow("skipped when new: back like box 1") << "ma-ma:S ko-za:C ry-ba:C kot:C" << five << 0 << 0 << "ma-ma";
    QTest::newRow("a word shuffled is one puzzle") << "ma-ma:H ko-za:L*3 ry-ba:C" << five << 0 << 0 << "kot";
    QTest::newRow("lowest box first")
        << "ko-za:C@0 ma-ma:H@1 ry-ba:C@1 kot:C@1 dom:C@1" << five << 1 << 0 << "ma-ma";
    QTest::newRow("the same box: waiting longest first")
        << "ko-za:C@0 ry-ba:C@0 ma-ma:C@1" << five << 1 << 0 << "ko-za";

    // Box k after 2^(k-2) days of play.
    const QStringList two = {"ko-za", "krze-sło"};
    QTest::newRow("box 2, same day: new word") << "ko-za:C dom:C" << two << 0 << 0 << "krze-sło";
    QTest::newRow("box 2, next day") << "ko-za:C dom:C" << two << 1 << 0 << "ko-za";
    QTest::newRow("box 3, one day of play: new word") << "ko-za:C%2 dom:C" << two << 2 << 0 << "krze-sło";
    QTest::newRow("box 3, two days of play") << "ko-za:C%2 dom:C@3" << two << 5 << 0 << "ko-za";
    QTest::newRow("days without play do not count") << "ko-za:C%2 dom:C" << two << 30 << 0 << "krze-sło";
    QTest::newRow("box 5, seven days of play: not yet")
        << "ko-za:C%4 dom:L@8 dom:L@9 dom:L@10 dom:L@11 dom:L@12 dom:L@13" << two << 14 << 0 << "krze-sło";
    QTest::newRow("box 5, eight days of play")
        << "ko-za:C%4 dom:L@8 dom:L@9 dom:L@10 dom:L@11 dom:L@12 dom:L@13 dom:L@14" << two << 15 << 0 << "ko-za";

    // Five new words a day, then what was seen longest ago.
    const QStringList seven = {"ma-ma", "ko-za", "ry-ba", "kot", "dom", "lis", "krze-sło"};
    QTest::newRow("five new today: seen longest ago")
        << "ma-ma:C ko-za:C ry-ba:C kot:C dom:C" << seven << 0 << 0 << "ma-ma";
    QTest::newRow("four new today: a new one")
        << "x:C@0 ko-za:C@1 ry-ba:C@1 kot:C@1 dom:C@1" << seven << 1 << 0 << "ma-ma";
    // A word length that leaves two words seen: no turn of two words.
    QTest::newRow("five new today, the rest too soon: a sixth")
        << "a:C b:C c:C ma-ma:C ko-za:C" << QStringList{"ma-ma", "ko-za", "lis", "krze-sło"} << 0 << 0 << "lis";
    QTest::newRow("too soon, and nothing new: what there is")
        << "a:C b:C c:C ma-ma:C ko-za:C" << QStringList{"ma-ma", "ko-za"} << 0 << 0 << "ma-ma";

    // Never twice in a row.
    QTest::newRow("due, but just played") << "ma-ma:H ko-za:C ry-ba:C kot:C ma-ma:H" << QStringList{"ma-ma", "kot"}
                                          << 0 << 0 << "kot";
    QTest::newRow("the only word") << "ma-ma:H" << QStringList{"ma-ma"} << 0 << 0 << "ma-ma";

    // A known word at most once in twenty puzzles.
    const QStringList known = {"ko-za", "ma-ma", "ry-ba"};
    QTest::newRow("learnt two puzzles ago: not back yet")
        << "ko-za:C%5 ma-ma:C ry-ba:C" << known << 15 << 0 << "ma-ma";
    QTest::newRow("learnt twenty-one puzzles ago")
        << "ko-za:C%5 ~19 ma-ma:L ry-ba:L" << known << 15 << 0 << "ko-za";
    QTest::newRow("known, one dealt two puzzles ago")
        << "ko-za:C%5 ~1 ko-za:C ma-ma:C ry-ba:C" << known << 15 << 0 << "ma-ma";
    QTest::newRow("known, one dealt nineteen puzzles ago")
        << "ko-za:C%5 ~1 ko-za:C ~16 ma-ma:L ry-ba:L" << known << 15 << 0 << "ma-ma";
    QTest::newRow("known, one dealt twenty puzzles ago")
        << "ko-za:C%5 ~1 ko-za:C ~17 ma-ma:L ry-ba:L" << known << 15 << 0 << "ko-za";
    QTest::newRow("only known words left") << "ma-ma:C%5 ko-za:C%5" << QStringList{"ko-za", "ma-ma"} << 30 << 0
                                           << "ma-ma";
}

void TestWordChoice::choice()
{
    QFETCH(QString, history);
    QFETCH(QStringList, candidates);
    QFETCH(int, today);
    QFETCH(int, draw);
    QFETCH(QString, expected);
    const ChildWords past = ReplayPuzzles(History(history));
    const int at = ChooseWord(past, candidates, Day0.addDays(today), [draw](int n) { return std::min(draw, n - 1); });
    QCOMPARE(candidates.value(at), expected);
}

void TestWordChoice::aNewChildGoesFromEasyToHard()
{
    // Ten words of every level, a week of clean play: each day's new words
    // are the easiest not yet seen, and no word comes twice in a row.
    const QStringList words = {"krze-sło", "ma-ma", "cho-in-ka", "ża-ba", "kot", "dziew-czyn-ka",
                               "nia-nia", "ko-za", QString::fromUtf8("źdźbło"), "dzik"};
    ChildWords past;
    qint64 time = Day0.startOfDay().toSecsSinceEpoch();
    QStringList order;
    for (int day = 0; day < 7; ++day)
        for (int n = 0; n < 8; ++n) {
            const int at = ChooseWord(past, words, Day0.addDays(day), [](int) { return 0; });
            QVERIFY(at >= 0);
            QVERIFY2(words[at] != past.lastWord() || past.puzzles() == 0, qPrintable(words[at]));
            if (past.word(words[at]).box == 0)
                order << words[at];
            PastPuzzle p;
            p.word = words[at];
            p.day = Day0.addDays(day);
            p.time = time += 60;
            p.kind = PastPuzzle::Kind::Clean;
            past.add(p);
        }
    QCOMPARE(order.size(), words.size());
    // A week is too short for any word to be known, however well read.
    for (const QString &w : words)
        QVERIFY2(!past.word(w).known, qPrintable(w));
    for (int i = 1; i < order.size(); ++i)
        QVERIFY2(WordDifficulty(order[i - 1]).points <= WordDifficulty(order[i]).points,
                 qPrintable(order.join(u' ')));
    QCOMPARE(past.newOn(Day0), ChildWords::NewPerDay);
}

QTEST_GUILESS_MAIN(TestWordChoice)
#include "tst_wordchoice.moc"
