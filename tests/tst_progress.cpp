// The children's records read back: machines' files merged, renames
// applied across them, what is no record skipped, "umie" and the words'
// boxes, one child's past for the game, the days, the CSV, and the pack
// tool's postepy command run as a process.

#include "progressfile.h"
#include "progressreader.h"
#include "progresswriter.h"   // RecordChildRename
#include "wordchoice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Row
{
    QString child;
    QString word;
    QDateTime dealt;
    QString outcome = QStringLiteral("rozwiazany");
    int seconds = 30;
    int wrong = 0, blinks = 0, written = 0, spoken = 0, syllabified = 0, clicks = 0;
    // The times as another machine's clock wrote them, when given.
    QString dealtText, endedText;
};

struct NameChange
{
    QString from, to;
    QDateTime when;
};

// A machine's file made with SQL, as another machine's game would leave
// it; a newer version adds a column this program does not know.
void writeRecords(const QString &path, const QList<Row> &rows, const QList<NameChange> &renames = {},
                  int version = ProgressSchemaVersion)
{
    const QString name = QStringLiteral("fixture-") + path;
    {
        QSqlDatabase db = OpenProgressDatabase(path, false, name);
        QString error;
        QVERIFY2(db.isOpen() && CreateOrMigrateProgress(db, error), qPrintable(error));
        QSqlQuery q(db);
        if (version > ProgressSchemaVersion) {
            QVERIFY(q.exec(QStringLiteral("ALTER TABLE proby ADD COLUMN nastroj TEXT DEFAULT 'wesoły'")));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
        }
        db.transaction();
        q.prepare(QStringLiteral(
            "INSERT INTO proby (dziecko, wyraz, folder, rozdany, zakonczony, wynik, zle_kolejnosci, podp_mruganie,"
            " podp_napis, podp_slowo, podp_sylabizacja, klikniecia_sylab, sterowanie, komputer)"
            " VALUES (?, ?, 'Zasoby', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'mysz', ?)"));
        for (const Row &r : rows) {
            for (const QVariant &v :
                 {QVariant(r.child), QVariant(r.word),
                  QVariant(r.dealtText.isEmpty() ? StoredTime(r.dealt) : r.dealtText),
                  QVariant(r.endedText.isEmpty() ? StoredTime(r.dealt.addSecs(r.seconds)) : r.endedText),
                  QVariant(r.outcome), QVariant(r.wrong),
                  QVariant(r.blinks), QVariant(r.written), QVariant(r.spoken), QVariant(r.syllabified),
                  QVariant(r.clicks), QVariant(QFileInfo(path).baseName())})
                q.addBindValue(v);
            QVERIFY(q.exec());
        }
        q.prepare(QStringLiteral("INSERT INTO zmiany_imion (stare, nowe, kiedy) VALUES (?, ?, ?)"));
        for (const NameChange &n : renames) {
            q.addBindValue(n.from);
            q.addBindValue(n.to);
            q.addBindValue(StoredTime(n.when));
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The read on a thread of its own, so that one that hangs (on a pipe)
// fails the test instead of stopping it.
ProgressSummary readWithin(const QString &folder, bool &finished)
{
    ProgressSummary summary;
    QThread *thread = QThread::create([&] { summary = ReadProgress(folder); });
    thread->start();
    finished = thread->wait(QDeadlineTimer(10000));
    if (!finished) {
        // Whatever waits on a pipe is let go, so that the thread can end.
        for (const QString &f : QDir(folder).entryList(QDir::System))
            ::close(::open(QFile::encodeName(QDir(folder).filePath(f)).constData(), O_WRONLY | O_NONBLOCK));
        thread->wait();
    }
    delete thread;
    return summary;
}

QDateTime day(int d, int hour = 10, int minute = 0)
{
    return QDateTime(QDate(2026, 11, d), QTime(hour, minute));
}

struct Run
{
    int code = -1;
    QByteArray out, err;
};

Run pakiet(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(WYRAZOGRAM_PAKIET), QStringList{QStringLiteral("postepy")} + args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Two children on two machines, for the export.
void twoChildren(const QString &folder)
{
    Row kot{QStringLiteral("Ola"), QStringLiteral("kot"), day(2)};
    Row kot2 = kot;
    kot2.dealt = day(3);
    Row dom{QStringLiteral("Ola"), QStringLiteral("dom"), day(3, 11)};
    dom.blinks = 2;
    dom.written = 1;
    Row zaba{QStringLiteral("Kuba"), QStringLiteral("żab-ka"), day(4)};
    zaba.outcome = QStringLiteral("pominiety");
    zaba.wrong = 3;
    writeRecords(QDir(folder).filePath(QStringLiteral("sala-1.sqlite")), {kot, dom, zaba});
    writeRecords(QDir(folder).filePath(QStringLiteral("sala-2.sqlite")), {kot2});
}

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mergesMachinesAndRenames();
    void oldNameIsNoChildOfItsOwn();
    void childPastAcrossMachines();
    void skipsWhatIsNoRecord();
    void knownWordAndBox_data();
    void knownWordAndBox();
    void daysTimeAndPractice();
    void timesWithOffsets();
    void csv_data();
    void csv();
    void exportCsv();
    void exportOneChild();
    void exportUnknownChild();
    void exportFolderFromSettings();

private:
    QTemporaryDir m_home;
};

void TestProgress::initTestCase()
{
    // The writer's problems file and the settings stay in the test's own folders.
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("dane")).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("ustawienia")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", m_home.filePath(QStringLiteral("szkola")).toUtf8());
}

void TestProgress::mergesMachinesAndRenames()
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    // This machine's file, in WAL mode as the game keeps it, held open
    // while the folder is read, as by a game playing while a parent looks.
    // (Made with SQL: the game's writer may leave its thread's last call
    // undone when it goes, which the sanitizer build reports.)
    Row kotA{QStringLiteral("Ola"), QStringLiteral("ko-t"), now.addDays(-3)};
    Row domA{QStringLiteral("Ola"), QStringLiteral("dom"), now.addDays(-3)};
    domA.blinks = 1;
    const QString mine = MachineProgressFile(dir.path());
    writeRecords(mine, {});
    QSqlDatabase game = OpenProgressDatabase(mine, false, QStringLiteral("gra"));
    QSqlQuery wal(game);
    QVERIFY(wal.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    wal.finish();
    for (const Row &r : {kotA, domA}) {
        wal.prepare(QStringLiteral("INSERT INTO proby (dziecko, wyraz, folder, rozdany, zakonczony, wynik, podp_mruganie,"
                                   " komputer) VALUES (?, ?, 'Zasoby', ?, ?, 'rozwiazany', ?, 'ten')"));
        for (const QVariant &v : {QVariant(r.child), QVariant(r.word), QVariant(StoredTime(r.dealt)),
                                  QVariant(StoredTime(r.dealt.addSecs(40))), QVariant(r.blinks)})
            wal.addBindValue(v);
        QVERIFY(wal.exec());
    }
    // Ola is renamed Ala, on this machine, now.
    QString error;
    QVERIFY2(RecordChildRename(dir.path(), false, QStringLiteral("Ola"), QStringLiteral("Ala"), error), qPrintable(error));
    // Another machine: Ola before the rename, a new Ola after it; Ala, who
    // becomes Alicja later, and a new Ala after that.
    Row kot{QStringLiteral("Ola"), QStringLiteral("ko-t"), now.addDays(-2)};
    Row las{QStringLiteral("Ola"), QStringLiteral("las"), now.addSecs(3600)};
    Row dom{QStringLiteral("Ala"), QStringLiteral("dom"), now.addDays(-1)};
    Row mysz{QStringLiteral("Ala"), QStringLiteral("mysz"), now.addSecs(3 * 3600)};
    writeRecords(dir.filePath(QStringLiteral("drugi.sqlite")), {kot, las, dom, mysz},
                 {{QStringLiteral("Ala"), QStringLiteral("Alicja"), now.addSecs(2 * 3600)}});
    // A junk file of another program: named, and the rest read.
    writeRecords(dir.filePath(QStringLiteral("inny.sqlite")), {});
    {
        const QString name = QStringLiteral("junk");
        QSqlDatabase db = OpenProgressDatabase(dir.filePath(QStringLiteral("inny.sqlite")), false, name);
        QSqlQuery(db).exec(QStringLiteral("DROP TABLE proby"));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QVERIFY(QFileInfo::exists(mine + QStringLiteral("-wal")));

    bool finished = false;
    const ProgressSummary s = readWithin(dir.path(), finished);
    QVERIFY(finished);
    QCOMPARE(s.problems, QStringList{QStringLiteral("Nie udało się odczytać pliku postępów „inny.sqlite”: w pliku brakuje "
                                                    "tabel albo kolumn postępów (no such table: proby).")});
    QCOMPARE(s.filesRead, 2);
    QStringList names;
    for (const ChildProgress &c : s.children)
        names << c.name;
    QCOMPARE(names, (QStringList{QStringLiteral("Ala"), QStringLiteral("Alicja"), QStringLiteral("Ola")}));

    const ChildProgress *alicja = s.child(QStringLiteral("Alicja"));
    QCOMPARE(alicja->puzzles, 4);
    QCOMPARE(alicja->words.size(), 2);
    const WordProgress &dom2 = alicja->words[0];
    QCOMPARE(dom2.word, QStringLiteral("dom"));
    QCOMPARE(dom2.dealt, 2);
    QCOMPARE(dom2.blinks, 1);
    // The hinted one is one of its last two.
    QVERIFY(!dom2.known);
    const WordProgress &kot2 = alicja->words[1];
    QCOMPARE(kot2.word, QStringLiteral("ko-t"));
    QCOMPARE(kot2.dealt, 2);
    QCOMPARE(kot2.solved, 2);
    // Solved clean on two machines.
    QVERIFY(kot2.known);
    QCOMPARE(alicja->wordsKnown, 1);

    QCOMPARE(s.child(QStringLiteral("Ola"))->puzzles, 1);
    QCOMPARE(s.child(QStringLiteral("Ola"))->words.first().word, QStringLiteral("las"));
    QCOMPARE(s.child(QStringLiteral("Ala"))->puzzles, 1);
    QCOMPARE(s.child(QStringLiteral("Ala"))->words.first().word, QStringLiteral("mysz"));
    wal = QSqlQuery();
    game.close();
    game = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("gra"));
}

void TestProgress::oldNameIsNoChildOfItsOwn()
{
    // Every puzzle of a name was given to the new one: the old name is gone,
    // and a name is found whatever its letters' case.
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    writeRecords(dir.filePath(QStringLiteral("x.sqlite")), {Row{QStringLiteral("Łucja"), QStringLiteral("ko-t"), now.addDays(-1)}},
                 {{QStringLiteral("Łucja"), QStringLiteral("Lucyna"), now}});
    const ProgressSummary s = ReadProgress(dir.path());
    QCOMPARE(s.children.size(), 1);
    QCOMPARE(s.children.first().name, QStringLiteral("Lucyna"));
    QVERIFY(s.child(QStringLiteral("LUCYNA")));
    QVERIFY(!s.child(QStringLiteral("Łucja")));
}

void TestProgress::childPastAcrossMachines()
{
    // Ola becomes Ala on the second machine on the 4th; a new Ola plays
    // after that; Kuba plays beside them. A junk file is named and skipped.
    QTemporaryDir dir;
    Row kot{QStringLiteral("Ola"), QStringLiteral("kot"), day(2)};
    Row dom{QStringLiteral("Kuba"), QStringLiteral("dom"), day(2, 11)};
    writeRecords(dir.filePath(QStringLiteral("a.sqlite")), {kot, dom});
    Row las{QStringLiteral("Ola"), QStringLiteral("las"), day(3)};
    las.blinks = 1;
    Row mysz{QStringLiteral("Ola"), QStringLiteral("mysz"), day(5)};
    Row koza{QStringLiteral("Ala"), QStringLiteral("ko-za"), day(6)};
    koza.outcome = QStringLiteral("pominiety");
    writeRecords(dir.filePath(QStringLiteral("b.sqlite")), {las, mysz, koza},
                 {{QStringLiteral("Ola"), QStringLiteral("Ala"), day(4)}});
    QFile junk(dir.filePath(QStringLiteral("zepsuty.sqlite")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();

    QStringList problems;
    QList<PastPuzzle> ala = ReadChildPast(dir.path(), QStringLiteral("Ala"), &problems);
    std::sort(ala.begin(), ala.end(), [](const PastPuzzle &a, const PastPuzzle &b) { return a.time < b.time; });
    QStringList words;
    for (const PastPuzzle &p : std::as_const(ala))
        words << p.word;
    QCOMPARE(words, (QStringList{QStringLiteral("kot"), QStringLiteral("las"), QStringLiteral("ko-za")}));
    QCOMPARE(ala[0].time, day(2).toSecsSinceEpoch());
    QCOMPARE(ala[0].day, QDate(2026, 11, 2));
    QCOMPARE(ala[0].kind, PastPuzzle::Kind::Clean);
    QCOMPARE(ala[1].kind, PastPuzzle::Kind::Helped);
    QCOMPARE(ala[2].kind, PastPuzzle::Kind::Skipped);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(QStringLiteral("„zepsuty.sqlite”")), qPrintable(problems.first()));

    // The game finds a child in any letter case of the name.
    QCOMPARE(ReadChildPast(dir.path(), QStringLiteral("ALA")).size(), ala.size());
    const QList<PastPuzzle> ola = ReadChildPast(dir.path(), QStringLiteral("Ola"));
    QCOMPARE(ola.size(), 1);
    QCOMPARE(ola.first().word, QStringLiteral("mysz"));
    QCOMPARE(ReadChildPast(dir.path(), QStringLiteral("Kuba")).size(), 1);
}

void TestProgress::skipsWhatIsNoRecord()
{
    QTemporaryDir dir;
    writeRecords(dir.filePath(QStringLiteral("sala.sqlite")), {{QStringLiteral("Ola"), QStringLiteral("kot"), day(2)}});
    // A newer game's file: read by the columns this one knows.
    writeRecords(dir.filePath(QStringLiteral("nowy.sqlite")), {{QStringLiteral("Kuba"), QStringLiteral("dom"), day(3)}},
                 {}, ProgressSchemaVersion + 1);
    QFile junk(dir.filePath(QStringLiteral("zepsuty.sqlite")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    // Set aside by the game: never read, never reported.
    QVERIFY(QFile::copy(junk.fileName(), dir.filePath(QStringLiteral("sala.sqlite.uszkodzony-2026-11-30"))));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("rura.sqlite"))).constData(), 0600), 0);

    bool finished = false;
    const ProgressSummary s = readWithin(dir.path(), finished);
    QVERIFY2(finished, "the read waited on the pipe");
    QCOMPARE(s.filesRead, 2);
    QCOMPARE(s.children.size(), 2);
    QCOMPARE(s.child(QStringLiteral("Kuba"))->puzzles, 1);
    QCOMPARE(s.child(QStringLiteral("Ola"))->puzzles, 1);
    QCOMPARE(s.problems.size(), 2);
    const QString said = s.problems.join(u'\n');
    QVERIFY2(said.contains(QStringLiteral("„rura.sqlite” nie jest zwykłym plikiem")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("„zepsuty.sqlite”: plik jest uszkodzony")), qPrintable(said));
    QVERIFY(!said.contains(QStringLiteral("uszkodzony-")));
}

void TestProgress::knownWordAndBox_data()
{
    // Puzzles of one word in time order, each "<machine><how>": C solved
    // clean, K solved clean with a syllable heard, H with the blink, N the
    // word written, P spoken, Y syllabified, W a wrong order, S skipped,
    // L left. The box as the table says it: dealt first into 1, up one when
    // solved clean, back to 1 with help; "5 ★" once solved clean in 5. Eight
    // days of play of another word come between (on machine a), so that the
    // word is due at each of its puzzles.
    QTest::addColumn<QString>("history");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("box");
    QTest::newRow("once") << "aC" << false << "2";
    QTest::newRow("twice") << "aC aC" << true << "3";
    QTest::newRow("left only") << "aL aL" << false << "1";
    QTest::newRow("help before") << "aH aC aC" << true << "3";
    QTest::newRow("help last") << "aC aC aH" << false << "1";
    QTest::newRow("help second last") << "aC aH aC" << false << "2";
    QTest::newRow("left not counted") << "aC aC aL" << true << "3";
    QTest::newRow("left between") << "aC aL aC" << true << "3";
    QTest::newRow("skipped last") << "aC aC aS" << false << "3";
    QTest::newRow("syllables heard") << "aK aK" << true << "3";
    QTest::newRow("wrong order") << "aC aC aW" << false << "1";
    QTest::newRow("written") << "aC aN" << false << "1";
    QTest::newRow("spoken") << "aC aP" << false << "1";
    QTest::newRow("syllabified") << "aC aY" << false << "1";
    QTest::newRow("two machines") << "aC bC" << true << "3";
    QTest::newRow("two machines, help last") << "aC bC aH" << false << "1";
    QTest::newRow("two machines interleaved") << "bC aH bC aC" << true << "3";
    QTest::newRow("two machines, help second last") << "bC aC bH aC" << false << "2";
    QTest::newRow("last box") << "aC aC aC aC" << true << "5";
    QTest::newRow("learned") << "aC aC aC aC aC" << true << "5 ★";
    QTest::newRow("learned, then skipped") << "aC aC aC aC aC aS" << false << "5 ★";
    QTest::newRow("learned on two machines") << "bC aC bC aC bC" << true << "5 ★";
    QTest::newRow("learned, then helped") << "aC bC aC bC aC aW" << false << "1";
}

void TestProgress::knownWordAndBox()
{
    QFETCH(QString, history);
    QFETCH(bool, known);
    QFETCH(QString, box);
    QTemporaryDir dir;
    QMap<QChar, QList<Row>> machines;
    int minute = 0;
    QDate date(2026, 11, 2);
    for (const QString &step : history.split(u' ')) {
        if (minute > 0)
            for (int d = 0; d < 8; ++d) {
                date = date.addDays(1);
                Row filler{QStringLiteral("Ola"), d % 2 ? QStringLiteral("dom") : QStringLiteral("las"),
                           QDateTime(date, QTime(9, minute++))};
                filler.outcome = QStringLiteral("przerwany");
                machines[u'a'] << filler;
            }
        Row r{QStringLiteral("Ola"), QStringLiteral("ko-t"), QDateTime(date, QTime(9, minute++))};
        switch (step[1].unicode()) {
        case u'K': r.clicks = 2; break;
        case u'H': r.blinks = 1; break;
        case u'N': r.written = 1; break;
        case u'P': r.spoken = 1; break;
        case u'Y': r.syllabified = 1; break;
        case u'W': r.wrong = 1; break;
        case u'S': r.outcome = QStringLiteral("pominiety"); break;
        case u'L': r.outcome = QStringLiteral("przerwany"); break;
        default: break;
        }
        machines[step[0]] << r;
    }
    for (auto m = machines.cbegin(); m != machines.cend(); ++m)
        writeRecords(dir.filePath(QString(m.key()) + QStringLiteral(".sqlite")), m.value());
    const ProgressSummary s = ReadProgress(dir.path());
    QCOMPARE(s.children.size(), 1);
    const QList<WordProgress> &words = s.children.first().words;
    const auto at = std::find_if(words.cbegin(), words.cend(), [](const WordProgress &w) { return w.word == QLatin1String("ko-t"); });
    QVERIFY(at != words.cend());
    const WordProgress &w = *at;
    QCOMPARE(w.known, known);
    QCOMPARE(s.children.first().wordsKnown, known ? 1 : 0);
    QCOMPARE(w.box, box.left(1).toInt());
    QCOMPARE(w.learned, box.endsWith(u'★'));
    QCOMPARE(WordTableCells(QStringLiteral("Ola"), w).last(), box);
}

void TestProgress::daysTimeAndPractice()
{
    QTemporaryDir dir;
    QList<Row> rows;
    // 2 November: two solved, one skipped; 5 November: one solved, one left
    // open for two hours (counted as five minutes).
    Row a{QStringLiteral("Ola"), QStringLiteral("kot"), day(2, 9)};
    Row b{QStringLiteral("Ola"), QStringLiteral("kot"), day(2, 9, 5)};
    Row c{QStringLiteral("Ola"), QStringLiteral("dom"), day(2, 9, 10)};
    c.outcome = QStringLiteral("pominiety");
    c.wrong = 2;
    Row d{QStringLiteral("Ola"), QStringLiteral("las"), day(5, 18)};
    d.blinks = 1;
    Row e{QStringLiteral("Ola"), QStringLiteral("dom"), day(5, 19)};
    e.outcome = QStringLiteral("przerwany");
    e.seconds = 7200;
    e.spoken = 2;
    e.syllabified = 1;
    // Hinted once, then read twice alone: no more practice needed.
    Row f{QStringLiteral("Ola"), QStringLiteral("kot"), day(1, 8)};
    f.written = 5;
    writeRecords(dir.filePath(QStringLiteral("sala.sqlite")), {a, b, c, d, e});
    writeRecords(dir.filePath(QStringLiteral("inna.sqlite")), {f});

    const ProgressSummary s = ReadProgress(dir.path());
    const ChildProgress &ola = s.children.first();
    QCOMPARE(ola.days, 3);
    QCOMPARE(ola.perDay.size(), 3);
    QCOMPARE(ola.perDay[0].day, QDate(2026, 11, 1));
    QCOMPARE(ola.perDay[0].solved, 1);
    QCOMPARE(ola.perDay[1].day, QDate(2026, 11, 2));
    QCOMPARE(ola.perDay[1].solved, 2);
    QCOMPARE(ola.perDay[2].day, QDate(2026, 11, 5));
    QCOMPARE(ola.perDay[2].solved, 1);
    QCOMPARE(ola.firstDay, QDate(2026, 11, 1));
    QCOMPARE(ola.lastDay, QDate(2026, 11, 5));
    QCOMPARE(ola.seconds, 5 * 30 + MaxPuzzleSeconds);
    QCOMPARE(ola.minutes(), 8);
    QCOMPARE(ola.puzzles, 6);
    QCOMPARE(ola.solved, 4);
    QCOMPARE(ola.wordsSolved, 2);
    // dom: 2 wrong orders + 3 hints; las: 1 hint; kot is read alone now.
    QCOMPARE(ola.practice, (QStringList{QStringLiteral("dom"), QStringLiteral("las")}));
    const WordProgress &dom = ola.words.first();
    QCOMPARE(dom.word, QStringLiteral("dom"));
    QCOMPARE(dom.dealt, 2);
    QCOMPARE(dom.solved, 0);
    QCOMPARE(dom.skipped, 1);
    QCOMPARE(dom.wrongOrders, 2);
    QCOMPARE(dom.spokenWords, 2);
    QCOMPARE(dom.syllabified, 1);
}

void TestProgress::timesWithOffsets()
{
    // Three machines, three clocks: the text's order is not the time's.
    QTemporaryDir dir;
    const auto at = [](const char *dealt, const char *ended) {
        Row r{QStringLiteral("Ola"), QStringLiteral("kot"), QDateTime()};
        r.dealtText = QString::fromLatin1(dealt);
        r.endedText = QString::fromLatin1(ended);
        return r;
    };
    Row hinted = at("2026-11-02T10:15:00+01:00", "2026-11-02T10:16:00+01:00");   // 09:15 UTC
    hinted.blinks = 1;
    const Row first = at("2026-11-02T09:30:00Z", "2026-11-02T09:31:40Z");            // 09:30 UTC
    const Row second = at("2026-11-02T08:00:00-02:00", "2026-11-02T08:02:00-02:00"); // 10:00 UTC
    // Late in the evening on a clock west of Greenwich: 2 November there,
    // over midnight.
    const Row late = at("2026-11-02T23:59:00-05:00", "2026-11-03T00:01:30-05:00");
    // c's clock was put back between its two puzzles: its rows are not in
    // the order dealt either.
    writeRecords(dir.filePath(QStringLiteral("a.sqlite")), {second});
    writeRecords(dir.filePath(QStringLiteral("b.sqlite")), {first});
    writeRecords(dir.filePath(QStringLiteral("c.sqlite")), {late, hinted});
    const ProgressSummary s = ReadProgress(dir.path());
    QVERIFY2(s.problems.isEmpty(), qPrintable(s.problems.join(u'\n')));
    const ChildProgress &ola = s.children.first();
    // The last two in time were read alone; the hinted one came before.
    QVERIFY(ola.words.first().known);
    // Helped first, then read again three times in one sitting: the word
    // waits in box 1 for other puzzles between.
    QCOMPARE(ola.words.first().box, 1);
    QCOMPARE(ola.days, 1);
    QCOMPARE(ola.perDay.first().day, QDate(2026, 11, 2));
    QCOMPARE(ola.perDay.first().solved, 4);
    QCOMPARE(ola.seconds, 60 + 100 + 120 + 150);
}

void TestProgress::csv_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << QStringList{"Ola", "kot", "3"} << QByteArray("Ola,kot,3\r\n");
    QTest::newRow("comma") << QStringList{"Kowalska, Ola", "kot"} << QByteArray("\"Kowalska, Ola\",kot\r\n");
    QTest::newRow("quote") << QStringList{"Ola \"mała\"", "x"} << QByteArray("\"Ola \"\"mała\"\"\",x\r\n");
    QTest::newRow("line break") << QStringList{"a\nb", "c\rd"} << QByteArray("\"a\nb\",\"c\rd\"\r\n");
    QTest::newRow("empty") << QStringList{"", "kot"} << QByteArray(",kot\r\n");
    QTest::newRow("polish letters") << QStringList{QStringLiteral("Łucja"), QStringLiteral("źdźbło"), QStringLiteral("żółw")}
                                    << QByteArray("\xc5\x81ucja,\xc5\xba" "d\xc5\xba" "b\xc5\x82o,\xc5\xbc\xc3\xb3\xc5\x82w\r\n");
    QTest::newRow("header") << WordTableHeader()
                            << QByteArray("Dziecko,Wyraz,Rozdany,U\xc5\x82o\xc5\xbcony,Pomini\xc4\x99ty,"
                                          "Z\xc5\x82" "e kolejno\xc5\x9b" "ci,Podpowiedz sylab\xc4\x99,"
                                          "Wy\xc5\x9bwietl wyraz,Powiedz wyraz,Przesylabizuj,"
                                          "Us\xc5\x82yszane sylaby,Umie,Pude\xc5\x82ko\r\n");
}

void TestProgress::csv()
{
    QFETCH(QStringList, cells);
    QFETCH(QByteArray, expected);
    QCOMPARE(CsvText({cells}), expected);
    // Row after row.
    QCOMPARE(CsvText({cells, cells}), expected + expected);
}

void TestProgress::exportCsv()
{
    QTemporaryDir dir;
    twoChildren(dir.path());
    const Run r = pakiet({QStringLiteral("--csv"), QStringLiteral("--folder"), dir.path()});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, QStringLiteral("Dziecko,Wyraz,Rozdany,Ułożony,Pominięty,Złe kolejności,Podpowiedz sylabę,"
                                   "Wyświetl wyraz,Powiedz wyraz,Przesylabizuj,Usłyszane sylaby,Umie,Pudełko\r\n"
                                   "Kuba,żab-ka,1,0,1,3,0,0,0,0,0,nie,1\r\n"
                                   "Ola,dom,1,1,0,0,2,1,0,0,0,nie,1\r\n"
                                   "Ola,kot,2,2,0,0,0,0,0,0,0,tak,3\r\n")
                        .toUtf8());
}

void TestProgress::exportOneChild()
{
    QTemporaryDir dir;
    twoChildren(dir.path());
    const Run r = pakiet({QStringLiteral("--dziecko"), QStringLiteral("Ola"), QStringLiteral("--folder"), dir.path()});
    QCOMPARE(r.code, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("Dziecko  Wyraz")));
    QVERIFY(lines[1].startsWith(QStringLiteral("Ola      dom  ")));
    QVERIFY(lines[2].startsWith(QStringLiteral("Ola      kot  ")));
    // Aligned: "Umie" and "Pudełko" start under their headings on every
    // line, the numbers end under theirs.
    const int umie = int(lines[0].indexOf(QStringLiteral("Umie")));
    QCOMPARE(lines[1].mid(umie, 5), QStringLiteral("nie  "));
    QCOMPARE(lines[2].mid(umie, 5), QStringLiteral("tak  "));
    const int box = int(lines[0].indexOf(QStringLiteral("Pudełko")));
    QCOMPARE(lines[1].mid(box), QStringLiteral("1"));
    QCOMPARE(lines[2].mid(box), QStringLiteral("3"));
    const int dealtEnd = int(lines[0].indexOf(QStringLiteral("Rozdany"))) + 7;
    QCOMPARE(lines[2].mid(dealtEnd - 1, 1), QStringLiteral("2"));
}

void TestProgress::exportUnknownChild()
{
    QTemporaryDir dir;
    twoChildren(dir.path());
    const Run r = pakiet({QStringLiteral("--dziecko"), QStringLiteral("Zuza"), QStringLiteral("--folder"), dir.path(),
                          QStringLiteral("--csv")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QByteArray());
    const QString said = QString::fromUtf8(r.err);
    QVERIFY2(said.contains(QStringLiteral("Nie ma dziecka „Zuza” w postępach")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Znane dzieci: Kuba, Ola")), qPrintable(said));
}

void TestProgress::exportFolderFromSettings()
{
    // The user's settings name one folder, the school's another: the
    // user's wins, as in the game.
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("moje")), school = dir.filePath(QStringLiteral("szkolne"));
    QDir().mkpath(own);
    QDir().mkpath(school);
    writeRecords(QDir(own).filePath(QStringLiteral("a.sqlite")), {{QStringLiteral("Ola"), QStringLiteral("kot"), day(2)}});
    writeRecords(QDir(school).filePath(QStringLiteral("a.sqlite")), {{QStringLiteral("Kuba"), QStringLiteral("kot"), day(2)}});
    const auto settings = [&](const QString &base, const QString &folder) {
        QDir().mkpath(base + QStringLiteral("/wyrazogram"));
        QFile f(base + QStringLiteral("/wyrazogram/wyrazogram.conf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[ustawienia]\npostepy=" + folder.toUtf8() + "\n");
    };
    settings(dir.filePath(QStringLiteral("config")), own);
    settings(dir.filePath(QStringLiteral("etc")), school);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("etc")));
    Run r = pakiet({QStringLiteral("--csv")}, env);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains("\r\nOla,kot,") && !r.out.contains("Kuba"), r.out.constData());
    // Without the user's own, the school's.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("config/wyrazogram/wyrazogram.conf"))));
    r = pakiet({QStringLiteral("--csv")}, env);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains("\r\nKuba,kot,") && !r.out.contains("Ola"), r.out.constData());
}

QTEST_GUILESS_MAIN(TestProgress)
#include "tst_progress.moc"
