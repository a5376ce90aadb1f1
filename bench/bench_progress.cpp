// The children's records read back: a school year of a class (25 children,
// 100,000 puzzles in 5 machines' files), read and summed up, and the
// workshop's progress view opened on it; and what the game's writer costs
// the window thread and its own.
#include "benchsupport.h"

#include "progressfile.h"
#include "progressreader.h"
#include "progressview.h"
#include "progresswriter.h"
#include "wordchoice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>
#include <ctime>
#include <cstdlib>

namespace {

// With these numbers each child plays 100000 / 25 / 200 = 20 puzzles per school day, which is
// perChildPerDay in makeClass.
constexpr int Children = 25, Machines = 5, Puzzles = 100000;

// Indexed by child number, so the list must hold exactly Children entries.
const char *const Names[Children] = {"Ala",   "Bartek", "Celina", "Daria",  "Emil",  "Filip",  "Gabrysia",
                                     "Hubert", "Igor",  "Julka",  "Kuba",   "Lena",  "Łucja",  "Maja",
                                     "Natan", "Ola",    "Piotr",  "Róża",   "Staś",  "Tosia",  "Wojtek",
                                     "Zosia", "Żaneta", "Ewa",    "Michał"};

// A school year: each child plays 20 puzzles on each of 200 school days,
// at one of the machines, words from the bundled pack; most solved, some
// with help, a few skipped or left.
bool makeClass(const QString &folder, const QStringList &words)
{
    QDir().mkpath(folder);
    QList<QSqlDatabase> files;
    for (int m = 0; m < Machines; ++m) {
        const QString path = QDir(folder).filePath(QStringLiteral("sala-%1.sqlite").arg(m + 1));
        // A file left from an interrupted earlier run is removed, so the class is made afresh
        // rather than added to.
        QFile::remove(path);
        // Qt keys database connections by name, so each file gets its own name, "bench-0" to
        // "bench-4".
        QSqlDatabase db = OpenProgressDatabase(path, false, QStringLiteral("bench-%1").arg(m));
        QString error;
        if (!db.isOpen() || !CreateOrMigrateProgress(db, error)) {
            std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(path), qPrintable(error));
            return false;
        }
        // One transaction per file, committed only at the end, so 100000 inserts are not each a
        // commit of their own.
        db.transaction();
        files << db;
    }
    QRandomGenerator rng(2026);
    // One prepared insert per file, picked below by the machine number.
    QList<QSqlQuery> inserts;
    for (QSqlDatabase &db : files) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO proby (dziecko, wyraz, folder, rozdany, zakonczony, wynik, zle_kolejnosci,"
            " podp_mruganie, podp_napis, podp_slowo, podp_sylabizacja, klikniecia_sylab, sterowanie, komputer)"
            " VALUES (?, ?, 'Zasoby', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'mysz', ?)"));
        inserts << q;
    }
    const int perChildPerDay = Puzzles / Children / 200;
    QDate day(2025, 9, 1);
    int done = 0;
    // The date moves on every pass, but only weekdays count: dayOfWeek above 5 is Saturday or
    // Sunday. 200 school days therefore span 40 weeks from the first of September.
    for (int schoolDay = 0; schoolDay < 200; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        ++schoolDay;
        for (int c = 0; c < Children; ++c) {
            // The machine is drawn once per child per day, so one child's puzzles spread over
            // several files.
            const int m = int(rng.bounded(Machines));
            // Children start in fours from 8 o'clock: children 0 to 3 at 8, child 24 at 14, each
            // at a random minute from 0 to 39.
            QDateTime at(day, QTime(8 + c / 4, int(rng.bounded(40))));
            for (int p = 0; p < perChildPerDay; ++p, ++done) {
                // Draws of 0 to 84 are solved (85%), 85 to 92 skipped (8%), and 93 to 99 left
                // (7%).
                const int chance = int(rng.bounded(100));
                const QString outcome = chance < 85 ? QStringLiteral("rozwiazany")
                    : chance < 93                    ? QStringLiteral("pominiety")
                                                     : QStringLiteral("przerwany");
                // Each puzzle lasts 15 to 104 seconds, and the next one is dealt 3 seconds after
                // it ends.
                const QDateTime ended = at.addSecs(15 + rng.bounded(90));
                QSqlQuery &q = inserts[m];
                // The binds must follow the order of the twelve question marks in the prepared
                // insert. The folder and the control are written literally into the statement.
                q.addBindValue(QString::fromUtf8(Names[c]));
                // words must not be empty: the draw takes a random index into it.
                q.addBindValue(words[int(rng.bounded(int(words.size())))]);
                q.addBindValue(StoredTime(at));
                q.addBindValue(StoredTime(ended));
                q.addBindValue(outcome);
                // About one puzzle in five gets 1 or 2 in this field. The others below are plain 0
                // or 1, except the syllable clicks, where 30% get 1 to 3.
                q.addBindValue(rng.bounded(100) < 20 ? 1 + int(rng.bounded(2)) : 0);
                q.addBindValue(rng.bounded(100) < 20 ? 1 : 0);
                q.addBindValue(rng.bounded(100) < 10 ? 1 : 0);
                q.addBindValue(rng.bounded(100) < 15 ? 1 : 0);
                q.addBindValue(rng.bounded(100) < 10 ? 1 : 0);
                q.addBindValue(rng.bounded(100) < 30 ? 1 + int(rng.bounded(3)) : 0);
                q.addBindValue(QStringLiteral("sala-%1").arg(m + 1));
                if (!q.exec()) {
                    std::fprintf(stderr, "insert failed\n");
                    return false;
                }
                at = ended.addSecs(3);
            }
        }
    }
    // Two renames halfway through the year, one a chain.
    QSqlQuery r(files[0]);
    r.prepare(QStringLiteral("INSERT INTO zmiany_imion (stare, nowe, kiedy) VALUES (?, ?, ?)"));
    // The second rename starts from the name the first one gave, which makes a chain.
    for (const auto &[from, to, when] : {std::tuple{"Kuba", "Jakub", QDate(2026, 1, 10)},
                                          std::tuple{"Jakub", "Jakub K.", QDate(2026, 2, 10)}}) {
        r.addBindValue(QString::fromUtf8(from));
        r.addBindValue(QString::fromUtf8(to));
        r.addBindValue(StoredTime(QDateTime(when, QTime(7, 0))));
        r.exec();
    }
    // The queries and the QSqlDatabase copies are dropped before removeDatabase. Qt warns about a
    // connection that is still in use and leaves it to be dropped later.
    inserts.clear();
    r = QSqlQuery();
    for (QSqlDatabase &db : files) {
        db.commit();
        db.close();
    }
    const QStringList names = [&] {
        QStringList n;
        for (const QSqlDatabase &db : files)
            n << db.connectionName();
        return n;
    }();
    files.clear();
    for (const QString &n : names)
        QSqlDatabase::removeDatabase(n);
    // Written only after every file has been committed, so main reuses only a class that was made
    // in full.
    QFile ready(QDir(folder).filePath(QStringLiteral("gotowe")));
    ready.open(QIODevice::WriteOnly);
    std::printf("made %d puzzles in %d files in %s\n", done, Machines, qPrintable(folder));
    return true;
}

// The processor time this thread has had: on a shared machine the wall
// clock also counts the other programs' turns.
double threadCpuMs()
{
    // The CPU time this thread has used, turned from seconds and nanoseconds into milliseconds.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    // Never the user's own problems file: the writer below writes there.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // The default folder is a fixed path outside QTemporaryDir, so a class made once is kept and
    // reused on later runs.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("wyrazogram-bench-postepy"));
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    // "odczyt": the read alone, for a profiler.
    const bool readOnly = argc > 3 && QByteArray(argv[3]) == "odczyt";

    QStringList words;
    // The words are the bundled pack's JPEG names with the four characters ".jpg" cut off.
    for (const QString &jpg : QDir(QStringLiteral(WYRAZOGRAM_DATA_DIR "/Zasoby")).entryList({QStringLiteral("*.jpg")}, QDir::Files))
        words << jpg.chopped(4);
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("gotowe")))) {
        QElapsedTimer made;
        made.start();
        if (!makeClass(folder, words))
            return 1;
        std::printf("making it took %.1f s\n", made.elapsed() / 1000.0);
    } else {
        std::printf("reusing %s\n", qPrintable(folder));
    }

    // Read and summed up, as the view's worker does it.
    std::vector<double> reads, cpu;
    ProgressSummary summary;
    // runs + 1 passes. The first is not recorded, so the printed figures hold exactly runs
    // samples.
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer t;
        t.start();
        const double before = threadCpuMs();
        summary = ReadProgress(folder);
        if (i) {   // the first run warms the disk cache
            reads.push_back(t.nsecsElapsed() / 1e6);
            cpu.push_back(threadCpuMs() - before);
        }
    }
    int puzzles = 0;
    // The summed puzzle counts show whether everything was read: 100000 for a full class.
    for (const ChildProgress &c : summary.children)
        puzzles += c.puzzles;
    std::printf("children: %d, puzzles: %d, files read: %d, problems: %d\n", int(summary.children.size()), puzzles,
                summary.filesRead, int(summary.problems.size()));
    std::printf("read and summed up: median %.1f ms (min %.1f, max %.1f) of %d; processor time %.1f ms\n",
                median(reads), *std::min_element(reads.begin(), reads.end()),
                *std::max_element(reads.begin(), reads.end()), runs, median(cpu));

    // One child's past as the game reads it when the child starts, and the
    // child's boxes replayed from it.
    std::vector<double> pasts, replays;
    int pastSize = 0, pastWords = 0;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer t;
        t.start();
        // Ola is one of the generated children, so her past is spread over the machine files like
        // everyone else's.
        const QList<PastPuzzle> past = ReadChildPast(folder, QStringLiteral("Ola"));
        const double read = t.nsecsElapsed() / 1e6;
        t.restart();
        const ChildWords boxes = ReplayPuzzles(past);
        if (i) {
            pasts.push_back(read);
            replays.push_back(t.nsecsElapsed() / 1e6);
        }
        pastSize = int(past.size());
        pastWords = int(boxes.words().size());
    }
    std::printf("one child's past (%d puzzles, %d words) read: median %.1f ms; its boxes replayed: median %.2f ms\n",
                pastSize, pastWords, median(pasts), median(replays));

    if (readOnly)
        return 0;
    // From asking for the view until its numbers are in and painted.
    std::vector<double> views;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer t;
        t.start();
        auto *view = new ProgressView(folder);
        view->show();
        QEventLoop loop;
        QObject::connect(view, &ProgressView::loaded, &loop, &QEventLoop::quit);
        // The event loop is entered only if the view is not loaded yet, so a view that finished at
        // once does not wait for a signal already sent.
        if (!view->isLoaded())
            loop.exec();
        // repaint() paints right away, so the time includes the painted numbers and not just their
        // arrival.
        view->repaint();
        if (i)
            views.push_back(t.nsecsElapsed() / 1e6);
        delete view;
        // Lets events left by the deleted view be handled before the next view is timed.
        QApplication::processEvents();
    }
    std::printf("view open with its numbers: median %.1f ms (min %.1f, max %.1f) of %d\n", median(views),
                *std::min_element(views.begin(), views.end()), *std::max_element(views.begin(), views.end()), runs);

    // The writer: what record() costs the caller, and a puzzle's write.
    QTemporaryDir records;
    {
        ProgressWriter writer(records.path(), false);
        PuzzleRecord p;
        p.child = QStringLiteral("Ola");
        p.folder = QStringLiteral("Zasoby");
        p.outcome = PuzzleRecord::Outcome::Solved;
        p.mouse = true;
        std::vector<double> calls, writes;
        for (int i = 0; i < 2000; ++i) {
            p.word = words[i % words.size()];
            p.dealt = QDateTime::currentDateTime();
            p.ended = p.dealt.addSecs(20);
            QElapsedTimer t;
            t.start();
            writer.record(p);
            // Measured in microseconds (nanoseconds / 1e3), since handing a record in is far
            // shorter than a millisecond.
            calls.push_back(t.nsecsElapsed() / 1e3);
            // Every tenth waited for: the worker's time for one puzzle.
            if (i % 10 == 0) {
                // The first finish waits out what earlier record calls handed in, so the timed
                // span that follows covers this one puzzle alone. Its call is not added to calls.
                writer.finish(10000);
                t.restart();
                writer.record(p);
                writer.finish(10000);
                writes.push_back(t.nsecsElapsed() / 1e6);
            }
        }
        // A last wait before the writer and its temporary folder go out of scope.
        writer.finish(30000);
        std::vector<double> sorted = calls;
        std::sort(sorted.begin(), sorted.end());
        std::printf("record() on the calling thread: median %.1f us, 99th percentile %.1f us, max %.1f us of %zu\n",
                    median(calls), sorted[sorted.size() * 99 / 100], sorted.back(), calls.size());
        std::printf("one puzzle written (handed in until on disk): median %.2f ms, max %.2f ms of %zu\n",
                    median(writes), *std::max_element(writes.begin(), writes.end()), writes.size());
    }
    return 0;
}
