// The child's record as the game writes it: the real game window, the real
// writer, the machine's SQLite file read back; and a file that cannot be
// written never stops the game.

#include "testsupport.h"

#include "board.h"
#include "progressfile.h"
#include "progressreader.h"
#include "settingsfile.h"
#include "progresswriter.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <future>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root writes wherever it likes: the test plays an ordinary user, for whom a
// read-only file is read-only. Threads made afterwards inherit it.
bool OverrideFileRights(bool on)
{
    if (::geteuid() != 0)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        if (on)
            data[cap / 32].effective |= 1u << (cap % 32);
        else
            data[cap / 32].effective &= ~(1u << (cap % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

struct Row
{
    QString child, word, outcome, input;
    int wrongOrders, blinks, written, spoken, syllabified, clicks;
    QString dealt, ended, machine;
};

QList<Row> ReadRows(const QString &file)
{
    QList<Row> rows;
    {
        QSqlDatabase db = OpenProgressDatabase(file, true, QStringLiteral("test-read"));
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT dziecko, wyraz, wynik, sterowanie, zle_kolejnosci, podp_mruganie, podp_napis,"
                              " podp_slowo, podp_sylabizacja, klikniecia_sylab, rozdany, zakonczony, komputer"
                              " FROM proby ORDER BY id"));
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(),
                         q.value(8).toInt(), q.value(9).toInt(), q.value(10).toString(), q.value(11).toString(),
                         q.value(12).toString()});
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-read"));
    return rows;
}

int Mode(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void puzzlesOfAChildAreItsRows();
    void guestIsNotRecorded();
    void schoolFolderLeavesNothingBehind();
    void faultsNeverStopTheGame_data();
    void faultsNeverStopTheGame();
    void wordsChosenForTheChild();
    void aWordReadAtLastGetsAStar();
    void aRecordThatDoesNotAnswerNeverHoldsTheGame();

private:
    // A folder of more words than a test plays: no end of the pictures.
    [[nodiscard]] bool start(const QStringList &words = {});
    TileLabel *tileOf(int syllable) const { return FOperacje->UchwytDoEtyk(Game().Syllables[syllable].LabelNo); }
    // Puts the word on the board together by dragging its tiles in order.
    void solve();
    QString records() const { return m_data.filePath(QStringLiteral("wyrazogram/postepy")); }
    QString machineFile() const { return MachineProgressFile(records()); }

    QTemporaryDir m_data;
    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
};

void TestRecord::initTestCase()
{
    SystemTriumphSound = QStringLiteral("/nonexistent/triumph.wav");
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    // A pipe's writer gone does not end the test.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestRecord::init()
{
    QDir(m_data.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_data.path()));
}

void TestRecord::cleanup()
{
    EndGame();
    rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    OverrideFileRights(true);
    delete m_folder;
    m_folder = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
}

bool TestRecord::start(const QStringList &words)
{
    // A test may play two games in a row.
    delete m_folder;
    delete m_recorder;
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder(!words.isEmpty() ? words
                                               : QStringList{QStringLiteral("ko-za.jpg"), QStringLiteral("ry-ba.jpg"),
                                                             QStringLiteral("mo-ty-le.jpg"), QStringLiteral("ko-t.jpg"),
                                                             QStringLiteral("ża-ba.jpg"), QStringLiteral("lis.jpg"),
                                                             QStringLiteral("ma-ma.jpg"), QStringLiteral("dom.jpg")});
    return m_folder->addPicture(QStringLiteral("zle.wav"), "zle") && StartGame() && QTest::qWaitForWindowExposed(FOperacje);
}

void TestRecord::solve()
{
    const int n = Game().SyllableCount;
    for (int i = 1; i <= n; ++i)
        DragTile(tileOf(i), QPoint(60 + 220 * (i - 1), 580));
}

void TestRecord::puzzlesOfAChildAreItsRows()
{
    QVERIFY(start());
    FOperacje->SetChild(QStringLiteral("Ala"));
    const QString first = Game().BaseName();
    // Two hints, and a wrong order before the right one.
    QTest::mouseClick(FOperacje->ui->BPodpowiedz, Qt::LeftButton);
    QTest::mouseClick(FOperacje->ui->BTipForNextLabel, Qt::LeftButton);
    const int n = Game().SyllableCount;
    for (int i = n; i >= 1; --i)
        DragTile(tileOf(i), QPoint(60 + 220 * (n - i), 580));
    QVERIFY(!FOperacje->Solved);
    for (int i = 1; i <= n; ++i)
        DragTile(tileOf(i), QPoint(900, 200 + 60 * i));
    solve();
    QVERIFY(FOperacje->Solved);
    // After the word is whole, its spoken word is the reward's echo, not a hint.
    QTRY_VERIFY(FOperacje->ui->BDalej->isEnabled());
    QTest::mouseClick(FOperacje->ui->BDalej, Qt::LeftButton);
    const QString second = Game().BaseName();
    // The keyboard chooses a tile (its syllable heard is no click) before the skip.
    FOperacje->centralWidget()->setFocus();
    QTest::keyClick(FOperacje, Qt::Key_Right);
    FOperacje->BPominClick();
    const QString third = Game().BaseName();
    EndGame();

    QCOMPARE(Mode(records()), 0700);
    QCOMPARE(Mode(machineFile()), 0600);
    const QList<Row> rows = ReadRows(machineFile());
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].child, QStringLiteral("Ala"));
    QCOMPARE(rows[0].word, first);
    QCOMPARE(rows[0].outcome, QStringLiteral("rozwiazany"));
    QCOMPARE(rows[0].written, 1);
    QCOMPARE(rows[0].blinks, 1);
    QCOMPARE(rows[0].wrongOrders, 1);
    QCOMPARE(rows[0].spoken + rows[0].syllabified + rows[0].clicks, 0);
    QCOMPARE(rows[0].input, QStringLiteral("mysz"));
    QCOMPARE(rows[0].machine, MachineName());
    QVERIFY(TimeFromStored(rows[0].dealt).isValid());
    QVERIFY(TimeFromStored(rows[0].dealt) <= TimeFromStored(rows[0].ended));
    QCOMPARE(rows[1].word, second);
    QCOMPARE(rows[1].outcome, QStringLiteral("pominiety"));
    QCOMPARE(rows[1].written + rows[1].blinks + rows[1].wrongOrders + rows[1].clicks, 0);
    QCOMPARE(rows[1].input, QStringLiteral("klawiatura"));
    // Left on the board when the game closed.
    QCOMPARE(rows[2].word, third);
    QCOMPARE(rows[2].outcome, QStringLiteral("przerwany"));
    QVERIFY(m_recorder->messages.isEmpty());
}

void TestRecord::guestIsNotRecorded()
{
    QVERIFY(start());
    QSignalSpy ended(FOperacje, &TFOperacje::puzzleEnded);
    FOperacje->BPominClick();
    FOperacje->SetChild(QStringLiteral("Ola"));
    // The guest's puzzle went unrecorded; Ola's begins now and ends as she goes.
    QCOMPARE(ended.count(), 0);
    FOperacje->SetChild(QString());
    QCOMPARE(ended.count(), 1);
    FOperacje->BPominClick();
    EndGame();
    const QList<Row> rows = ReadRows(machineFile());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].child, QStringLiteral("Ola"));
    QCOMPARE(rows[0].outcome, QStringLiteral("przerwany"));
}

// A folder the settings name is a school's share: another account reads
// the file, and nothing the reader or the writer leaves beside it may stop
// the machine that writes it.
void TestRecord::schoolFolderLeavesNothingBehind()
{
    QTemporaryDir school;
    ConfigFolders config;
    QString error;
    QVERIFY(WriteSettingsFile(config.schoolFile(), {{QStringLiteral("postepy"), school.path()}}, error));
    QVERIFY(start());
    FOperacje->SetChild(QStringLiteral("Ala"));
    FOperacje->BPominClick();
    EndGame();
    const QString file = MachineProgressFile(school.path());
    const QStringList alone{QFileInfo(file).fileName()};
    QCOMPARE(QDir(school.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), alone);
    QCOMPARE(Mode(file), 0644);
    const ProgressSummary read = ReadProgress(school.path());
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'\n')));
    QVERIFY(read.child(QStringLiteral("ala")));
    QCOMPARE(QDir(school.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), alone);
    // Read while the game writes again: still the one file once it is done.
    QVERIFY(start());
    FOperacje->SetChild(QStringLiteral("Ala"));
    FOperacje->BPominClick();
    QVERIFY(ReadProgress(school.path()).problems.isEmpty());
    EndGame();
    QCOMPARE(QDir(school.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), alone);
    QCOMPARE(ReadRows(file).size(), 4);
}

void TestRecord::faultsNeverStopTheGame_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    // Whether the game's puzzles reach the file once the fault is gone.
    QTest::addColumn<bool>("writtenAfter");
    QTest::newRow("locked by another program") << "locked" << "zajęty" << true;
    QTest::newRow("read-only") << "read-only" << "nie wolno pisać" << true;
    QTest::newRow("disk full") << "full" << "brak miejsca" << true;
    QTest::newRow("corrupt: set aside, a new one begun") << "corrupt" << "uszkodzony" << true;
    QTest::newRow("a named pipe in place of the file") << "fifo" << "nie ma zwykłego pliku" << false;
    QTest::newRow("a link in place of the file") << "link" << "nie ma zwykłego pliku" << false;
    QTest::newRow("written by a newer game") << "newer" << "nowsza wersja" << false;
}

void TestRecord::faultsNeverStopTheGame()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    QFETCH(bool, writtenAfter);

    // A record of one earlier puzzle, as the game left it.
    QVERIFY(QDir().mkpath(records()));
    QVERIFY(QFile::setPermissions(records(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    {
        ProgressWriter writer(records(), false);
        PuzzleRecord earlier;
        earlier.child = QStringLiteral("Ala");
        earlier.word = QStringLiteral("ko-za");
        earlier.dealt = earlier.ended = QDateTime::currentDateTime();
        writer.record(earlier);
        QVERIFY(writer.finish(5000));
    }
    QCOMPARE(ReadRows(machineFile()).size(), 1);
    const QString file = machineFile();
    QSqlDatabase holder;
    QByteArray before;
    QTemporaryDir elsewhere;
    if (fault == QLatin1String("locked")) {
        holder = OpenProgressDatabase(file, false, QStringLiteral("test-lock"));
        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (fault == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        QVERIFY(OverrideFileRights(false));
    } else if (fault == QLatin1String("full")) {
        rlimit tiny{100, RLIM_INFINITY};
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    } else if (fault == QLatin1String("corrupt")) {
        // A file broken whole, its journal with it (a journal of whole pages
        // would still make the database good).
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        QVERIFY(QFile::remove(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
        f.close();
        before = QByteArray(8192, 'x');
    } else if (fault == QLatin1String("fifo")) {
        QVERIFY(QFile::remove(file));
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (fault == QLatin1String("link")) {
        const QString victim = elsewhere.filePath(QStringLiteral("cudzy.txt"));
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("cudzy");
        f.close();
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::link(victim, file));
    } else if (fault == QLatin1String("newer")) {
        QSqlDatabase db = OpenProgressDatabase(file, false, QStringLiteral("test-newer"));
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99")));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("test-newer"));
    }

    QVERIFY(start());
    auto *writer = FOperacje->findChild<ProgressWriter *>();
    QVERIFY(writer);
    QSignalSpy problems(writer, &ProgressWriter::problem);
    FOperacje->SetChild(QStringLiteral("Ala"));
    solve();
    QVERIFY(FOperacje->Solved);
    // The game plays on: the next puzzles are dealt at once, and the child
    // hears of no file.
    QTRY_VERIFY(FOperacje->ui->BDalej->isEnabled());
    QTest::mouseClick(FOperacje->ui->BDalej, Qt::LeftButton);
    QVERIFY(Game().PuzzleInPlay());
    FOperacje->BPominClick();
    QVERIFY(Game().PuzzleInPlay());
    QVERIFY(m_recorder->messages.isEmpty());
    QVERIFY(m_recorder->errors.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(problems.count(), 1, 10000);
    QVERIFY2(problems.first().first().toString().contains(said), qPrintable(problems.first().first().toString()));
    // Said once, however many puzzles fail.
    FOperacje->BPominClick();
    QVERIFY(!problems.wait(1500));
    QCOMPARE(problems.count(), 1);
    if (fault != QLatin1String("full")) {
        QFile note(ProgressProblemsFile());
        QTRY_VERIFY(note.exists());
        QVERIFY(note.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(note.readAll()).contains(said));
    }

    // The fault goes; what was kept is written with the next puzzle.
    if (fault == QLatin1String("locked")) {
        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("ROLLBACK")));
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("test-lock"));
    } else if (fault == QLatin1String("read-only")) {
        QVERIFY(OverrideFileRights(true));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    } else if (fault == QLatin1String("full")) {
        rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    }
    FOperacje->BPominClick();
    EndGame();

    if (fault == QLatin1String("corrupt")) {
        const QStringList aside = QDir(records()).entryList({MachineName() + QStringLiteral(".sqlite.uszkodzony-*")});
        QCOMPARE(aside.size(), 1);
        QFile f(QDir(records()).filePath(aside.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    if (fault == QLatin1String("fifo")) {
        QFileInfo pipe(file);
        QVERIFY(!pipe.isFile() && pipe.exists());
        return;
    }
    if (fault == QLatin1String("link")) {
        QVERIFY(QFileInfo(file).isSymLink());
        QFile victim(elsewhere.filePath(QStringLiteral("cudzy.txt")));
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("cudzy"));
        return;
    }
    const QList<Row> rows = ReadRows(file);
    if (!writtenAfter) {
        QCOMPARE(rows.size(), 1);
        return;
    }
    // The earlier one (gone with a corrupt file), the solved, the skipped
    // ones and the one left at the end: nothing lost.
    const int earlier = fault == QLatin1String("corrupt") ? 0 : 1;
    QCOMPARE(rows.size(), earlier + 5);
    QCOMPARE(rows[earlier].outcome, QStringLiteral("rozwiazany"));
    QCOMPARE(rows.last().outcome, QStringLiteral("przerwany"));
}


namespace {

QLabel *Star() { return FOperacje->findChild<QLabel *>(QStringLiteral("LGwiazdka")); }

} // namespace

// Easy and hard words: a new child gets the easy ones first, and a word
// that needed a hint comes back after three other puzzles, before any new one.
void TestRecord::wordsChosenForTheChild()
{
    ConfigFolders config;
    QString error;
    QVERIFY(WriteSettingsFile(config.userFile(), {{QStringLiteral("dobor"), QStringLiteral("dla_dziecka")}}, error));
    const QStringList easiest = {"dom", "ko-za", "lis", "ma-ma", "ry-ba"};
    QVERIFY(start({"krze-sło.jpg", "ko-za.jpg", "cho-in-ka.jpg", "ry-ba.jpg", "dziew-czyn-ka.jpg", "lis.jpg",
                   "ża-ba.jpg", "ma-ma.jpg", "mo-ty-le.jpg", "dom.jpg", "źdźbło.jpg"}));
    QVERIFY(Game().settings.CBDobor);

    FOperacje->SetChild(QStringLiteral("Ola"));
    QStringList dealt;
    for (int i = 0; i < 5; ++i) {
        dealt << Game().BaseName();
        solve();
        QTRY_VERIFY(FOperacje->ui->BDalej->isEnabled());
        QVERIFY(!Star() || Star()->isHidden());
        QTest::mouseClick(FOperacje->ui->BDalej, Qt::LeftButton);
    }
    std::sort(dealt.begin(), dealt.end());
    QCOMPARE(dealt, easiest);

    // Another child, new to the game: the written hint on the first word.
    FOperacje->SetChild(QStringLiteral("Ala"));
    const QString helped = Game().BaseName();
    QVERIFY(easiest.contains(helped));
    QTest::mouseClick(FOperacje->ui->BPodpowiedz, Qt::LeftButton);
    solve();
    QTRY_VERIFY(FOperacje->ui->BDalej->isEnabled());
    QTest::mouseClick(FOperacje->ui->BDalej, Qt::LeftButton);
    QStringList between;
    for (int i = 0; i < 3; ++i) {
        between << Game().BaseName();
        solve();
        QTRY_VERIFY(FOperacje->ui->BDalej->isEnabled());
        QTest::mouseClick(FOperacje->ui->BDalej, Qt::LeftButton);
    }
    QVERIFY2(!between.contains(helped), qPrintable(between.join(u' ')));
    QCOMPARE(Game().BaseName(), helped);
    QVERIFY(m_recorder->messages.isEmpty());
}

// A word in the last box, read once more without help: the board's star,
// from a past the game read from the record (earlier days, this machine).
void TestRecord::aWordReadAtLastGetsAStar()
{
    ConfigFolders config;
    QString error;
    QVERIFY(WriteSettingsFile(config.userFile(), {{QStringLiteral("dobor"), QStringLiteral("dla_dziecka")}}, error));
    QVERIFY(QDir().mkpath(records()));
    QVERIFY(QFile::setPermissions(records(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    {
        ProgressWriter writer(records(), false);
        const QDateTime now = QDateTime::currentDateTime();
        const auto puzzle = [&](const QString &word, int daysAgo, PuzzleRecord::Outcome outcome) {
            PuzzleRecord p;
            p.child = QStringLiteral("Ala");
            p.word = word;
            p.dealt = p.ended = now.addDays(-daysAgo);
            p.outcome = outcome;
            writer.record(p);
        };
        // ko-za read cleanly four times, each when it was due (other days of
        // play between): the last box, due again after eight days of play.
        for (int day = 30; day >= 15; --day) {
            const bool koza = day == 30 || day == 29 || day == 27 || day == 23;
            puzzle(koza ? QStringLiteral("ko-za") : QStringLiteral("dom"), day,
                   koza ? PuzzleRecord::Outcome::Solved : PuzzleRecord::Outcome::Left);
        }
        QVERIFY(writer.finish(5000));
    }
    QVERIFY(start({"ma-ma.jpg", "ko-za.jpg", "dom.jpg", "ry-ba.jpg"}));
    FOperacje->SetChild(QStringLiteral("Ala"));
    QCOMPARE(Game().BaseName(), QStringLiteral("ko-za"));
    solve();
    QTRY_VERIFY(Star() && Star()->isVisible());
    QVERIFY(FOperacje->ui->BDalej->isEnabled());
    const auto word = [] { return FOperacje->ToDevice(FOperacje->board().tiles[1].rect()); };
    const auto besideWord = [&] {
        const QRect w = word(), star = Star()->geometry();
        return star.left() > w.right() && star.left() <= w.right() + 8 && star.bottom() > w.top()
            && star.top() < w.center().y();
    };
    QVERIFY(besideWord());
    // Full screen or maximised meanwhile: the board grows, the star goes with the word.
    const QRect before = word();
    FOperacje->resize(FOperacje->size() * 3 / 2);
    QTRY_VERIFY(word().width() > before.width());
    QVERIFY2(besideWord(), qPrintable(QStringLiteral("star at %1,%2").arg(Star()->x()).arg(Star()->y())));
    // Gone with the word.
    QTest::mouseClick(FOperacje->ui->BDalej, Qt::LeftButton);
    QVERIFY(Star()->isHidden());
    QVERIFY(Game().ChildPast().word(QStringLiteral("ko-za")).known);
}

// A share that does not answer: the child plays from what this game has
// seen, waits for the record once at most, and the past joins when it comes.
void TestRecord::aRecordThatDoesNotAnswerNeverHoldsTheGame()
{
    ConfigFolders config;
    QString error;
    QVERIFY(WriteSettingsFile(config.userFile(), {{QStringLiteral("dobor"), QStringLiteral("dla_dziecka")}}, error));
    QVERIFY(start({"ma-ma.jpg", "ko-za.jpg", "dom.jpg", "ry-ba.jpg", "krze-sło.jpg"}));
    std::promise<void> open;
    const std::shared_future<void> gate = open.get_future().share();
    // ko-za needed a hint yesterday, three puzzles ago: due first.
    QList<PastPuzzle> past;
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    int minute = 0;
    for (const char *word : {"ko-za", "ma-ma", "dom", "ry-ba"}) {
        PastPuzzle p;
        p.word = QString::fromLatin1(word);
        p.time = yesterday.addSecs(60 * ++minute).toSecsSinceEpoch();
        p.day = yesterday.date();
        p.kind = minute == 1 ? PastPuzzle::Kind::Helped : PastPuzzle::Kind::Skipped;
        past << p;
    }
    std::atomic<int> reads{0};
    FOperacje->ReadPast = [gate, past, &reads](const QString &) {
        ++reads;
        gate.wait();
        return past;
    };
    QElapsedTimer timer;
    timer.start();
    FOperacje->SetChild(QStringLiteral("Ala"));
    const int skips = 20;
    for (int i = 0; i < skips; ++i)
        FOperacje->BPominClick();
    // One wait, not one a puzzle (a generous bound for a shared machine).
    QVERIFY2(timer.elapsed() < 10 * TFOperacje::PastWaitMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(reads.load(), 1);
    QCOMPARE(Game().ChildPast().puzzles(), skips);
    open.set_value();
    // Taken in at a puzzle's end once it is there.
    int played = skips;
    for (int i = 0; i < 250 && Game().ChildPast().puzzles() == played; ++i) {
        QTest::qWait(20);
        FOperacje->BPominClick();
        ++played;
    }
    QCOMPARE(Game().ChildPast().puzzles(), played + 4);
    QCOMPARE(Game().ChildPast().word(QStringLiteral("ry-ba")).firstDay, yesterday.date());
}

QTEST_MAIN(TestRecord)
#include "tst_record.moc"
