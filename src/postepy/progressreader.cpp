#include "progressreader.h"

#include "progressfile.h"
#include "puzzlerecord.h"
#include "wordchoice.h"

#include <QAtomicInt>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>
#include <climits>
#include <cmath>

namespace {

// SQLite's primary result codes that a reader meets.
constexpr int SqliteBusy = 5, SqliteLocked = 6, SqliteCorrupt = 11, SqliteCantOpen = 14, SqliteNotADb = 26;

QString Reason(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    if (ok && (code == SqliteCorrupt || code == SqliteNotADb))
        return QStringLiteral("plik jest uszkodzony albo nie jest plikiem postępów");
    if (ok && (code == SqliteBusy || code == SqliteLocked))
        return QStringLiteral("plik jest zajęty przez inny program");
    if (ok && code == SqliteCantOpen)
        return QStringLiteral("nie można otworzyć pliku");
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    // A file of another program, or a game that dropped a column.
    if (text.startsWith(QLatin1String("no such table")) || text.startsWith(QLatin1String("no such column")))
        return QStringLiteral("w pliku brakuje tabel albo kolumn postępów (%1)").arg(text);
    return text;
}

struct Rename
{
    QString from, to;
    qint64 when = 0;   // seconds since the epoch
};

// The name a row of name dealt at time carries now: every later rename of
// the name it had then, in time order, so that chains follow.
QString FinalName(const QList<Rename> &renames, QString name, qint64 time)
{
    for (const Rename &r : renames)
        if (r.from == name && time < r.when)
            name = r.to;
    return name;
}

// A word's last two puzzles that ended solved or skipped, newest first.
struct LastTwo
{
    qint64 when[2] = {0, 0};
    bool clean[2] = {false, false};
    int count = 0;

    void add(qint64 time, bool isClean)
    {
        if (count == 2 && time <= when[1])
            return;
        int at = count < 2 ? count++ : 1;
        while (at > 0 && when[at - 1] < time) {
            when[at] = when[at - 1];
            clean[at] = clean[at - 1];
            --at;
        }
        when[at] = time;
        clean[at] = isClean;
    }
    bool known() const { return count == 2 && clean[0] && clean[1]; }
};

struct WordSums
{
    WordProgress progress;
    LastTwo lastTwo;
    QString word;   // the key as text, made once per word and file
};

struct ChildSums
{
    QHash<QByteArray, WordSums> words;   // the word in UTF-8, as stored
    QMap<int, int> solvedPerDay;   // yyyymmdd on the machine's clock
    double seconds = 0;
    // Every puzzle, for the boxes the words are in.
    QList<PastPuzzle> past;
};

using Sums = QHash<QString, ChildSums>;

// from's numbers added to into's.
void Merge(Sums &into, const Sums &from)
{
    for (auto c = from.cbegin(); c != from.cend(); ++c) {
        ChildSums &to = into[c.key()];
        for (auto w = c->words.cbegin(); w != c->words.cend(); ++w) {
            WordSums &t = to.words[w.key()];
            const WordProgress &f = w->progress;
            t.progress.dealt += f.dealt;
            t.progress.solved += f.solved;
            t.progress.skipped += f.skipped;
            t.progress.wrongOrders += f.wrongOrders;
            t.progress.blinks += f.blinks;
            t.progress.writtenHints += f.writtenHints;
            t.progress.spokenWords += f.spokenWords;
            t.progress.syllabified += f.syllabified;
            t.progress.syllableClicks += f.syllableClicks;
            for (int i = 0; i < w->lastTwo.count; ++i)
                t.lastTwo.add(w->lastTwo.when[i], w->lastTwo.clean[i]);
        }
        for (auto d = c->solvedPerDay.cbegin(); d != c->solvedPerDay.cend(); ++d)
            to.solvedPerDay[d.key()] += d.value();
        to.seconds += c->seconds;
        // Each side in the order written, which is nearly always the order
        // dealt: merged, the whole is too, and the boxes' replay sorts it
        // only when a clock went back.
        const qsizetype before = to.past.size();
        to.past << c->past;
        std::inplace_merge(to.past.begin(), to.past.begin() + before, to.past.end(),
                           [](const PastPuzzle &a, const PastPuzzle &b) { return a.time < b.time; });
    }
}

// A stored time: seconds since the epoch, and its date on the clock it was
// written by, as yyyymmdd (0 when the text is no time).
struct Stamp
{
    qint64 seconds = 0;
    int day = 0;
};

// Days from 1970-01-01 to a date of the Gregorian calendar.
qint64 DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = int(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// "2026-12-16T12:03:05+01:00" or "2026-12-16T12:03:05Z", as StoredTime
// writes it, taken apart by hand (a hundred thousand of them are read at
// once); anything else through TimeFromStored.
Stamp ParseStamp(const QByteArray &text)
{
    const auto digits = [&](int at, int n, int &value) {
        value = 0;
        for (int i = at; i < at + n; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    int y, mo, d, h, mi, s, oh, om;
    Stamp stamp;
    const bool utc = text.size() == 20 && text[19] == 'Z';
    const bool offset = text.size() == 25 && (text[19] == '+' || text[19] == '-') && text[22] == ':'
        && digits(20, 2, oh) && digits(23, 2, om);
    if (utc)
        oh = om = 0;
    if ((utc || offset) && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':'
        && text[16] == ':' && digits(0, 4, y) && digits(5, 2, mo) && digits(8, 2, d) && digits(11, 2, h)
        && digits(14, 2, mi) && digits(17, 2, s) && QDate::isValid(y, mo, d) && h < 24 && mi < 60 && s < 60) {
        const int east = (oh * 3600 + om * 60) * (text[19] == '-' ? -1 : 1);
        stamp.seconds = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s - east;
        stamp.day = y * 10000 + mo * 100 + d;
        return stamp;
    }
    const QDateTime time = TimeFromStored(QString::fromUtf8(text));
    if (time.isValid()) {
        stamp.seconds = time.toSecsSinceEpoch();
        const QDate date = time.date();
        stamp.day = date.year() * 10000 + date.month() * 100 + date.day();
    }
    return stamp;
}

// One file's rows added to sums; false, with nothing added, when the file
// cannot be read. One pass over the rows, summed up here: grouping in SQL
// sorts the table once per grouping, which costs more than the pass.
bool ReadFile(QSqlDatabase &db, const QList<Rename> &renames, const QString &onlyChild, Sums &sums,
              QString &error)
{
    QSet<QString> renamed;
    for (const Rename &r : renames)
        renamed.insert(r.from);
    Sums file;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The text comes as the file's own UTF-8 bytes, and the times are taken
    // apart here: turning every text into UTF-16 for Qt, and SQLite's date
    // functions, each cost more than all the rest of a row.
    bool ok = q.exec(QStringLiteral("PRAGMA encoding")) && q.next();
    if (ok && q.value(0).toString() != QLatin1String("UTF-8")) {
        error = QStringLiteral("plik zapisano w kodowaniu %1, a nie w UTF-8").arg(q.value(0).toString());
        return false;
    }
    ok = ok && q.exec(QStringLiteral(
        "SELECT CAST(dziecko AS BLOB), CAST(wyraz AS BLOB), CAST(rozdany AS BLOB), CAST(zakonczony AS BLOB),"
        " (wynik = 'rozwiazany') + 2 * (wynik = 'pominiety'), zle_kolejnosci, podp_mruganie, podp_napis,"
        " podp_slowo, podp_sylabizacja, klikniecia_sylab FROM proby"));
    QByteArray lastBytes;
    QString name;
    bool lastRenamed = false;
    ChildSums *child = nullptr;
    while (ok && q.next()) {
        const QByteArray bytes = q.value(0).toByteArray();
        const Stamp dealtAt = ParseStamp(q.value(2).toByteArray());
        const Stamp endedAt = ParseStamp(q.value(3).toByteArray());
        const qint64 dealt = dealtAt.seconds;
        // A child's puzzles come one after another: the row's name is
        // looked up only when it changes.
        if (!child || bytes != lastBytes) {
            lastBytes = bytes;
            name = QString::fromUtf8(bytes);
            lastRenamed = renamed.contains(name);
            // A renamed child's old name must not stand as a child of its own.
            if (!lastRenamed)
                child = &file[name];
        }
        if (lastRenamed)
            child = &file[FinalName(renames, name, dealt)];
        // The game finds a child's name in any letter case; so are its rows.
        if (!onlyChild.isEmpty()) {
            if ((lastRenamed ? FinalName(renames, name, dealt) : name).compare(onlyChild, Qt::CaseInsensitive) != 0)
                continue;
            child = &file[onlyChild];
        }
        const QByteArray wordBytes = q.value(1).toByteArray();
        WordSums &sum = child->words[wordBytes];
        if (sum.word.isNull())
            sum.word = QString::fromUtf8(wordBytes);
        WordProgress &w = sum.progress;
        PuzzleRecord p;
        // Integers come as 64-bit ones; taking them as such skips a conversion.
        const int outcome = int(q.value(4).toLongLong());
        p.outcome = outcome == 1 ? PuzzleRecord::Outcome::Solved
            : outcome == 2       ? PuzzleRecord::Outcome::Skipped
                                 : PuzzleRecord::Outcome::Left;
        p.wrongOrders = int(q.value(5).toLongLong());
        p.blinks = int(q.value(6).toLongLong());
        p.writtenHints = int(q.value(7).toLongLong());
        p.spokenWords = int(q.value(8).toLongLong());
        p.syllabified = int(q.value(9).toLongLong());
        p.syllableClicks = int(q.value(10).toLongLong());
        ++w.dealt;
        w.solved += outcome == 1;
        w.skipped += outcome == 2;
        w.wrongOrders += p.wrongOrders;
        w.blinks += p.blinks;
        w.writtenHints += p.writtenHints;
        w.spokenWords += p.spokenWords;
        w.syllabified += p.syllabified;
        w.syllableClicks += p.syllableClicks;
        if (outcome != 0)
            sum.lastTwo.add(dealt, p.clean());
        PastPuzzle past;
        past.word = sum.word;
        past.time = dealt;
        past.day = QDate(dealtAt.day / 10000, dealtAt.day / 100 % 100, dealtAt.day % 100);
        past.kind = PastKindOf(p);
        if (past.day.isValid())
            child->past << past;
        child->solvedPerDay[dealtAt.day] += outcome == 1;
        if (dealtAt.day && endedAt.day)
            child->seconds += std::clamp<qint64>(endedAt.seconds - dealtAt.seconds, 0, MaxPuzzleSeconds);
    }
    if (!ok || q.lastError().isValid()) {
        error = Reason(q.lastError());
        return false;
    }
    Merge(sums, file);
    return true;
}

QString NewConnectionName()
{
    static QAtomicInt next;
    return QStringLiteral("wyrazogram-odczyt-%1-%2").arg(quintptr(QThread::currentThreadId())).arg(next.fetchAndAddRelaxed(1));
}

// A connection's name, the connection closed when the read ends, however
// it ends.
struct Connection
{
    QString name = NewConnectionName();
    ~Connection()
    {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
};

ChildProgress Summed(const QString &name, ChildSums &sums, const QCollator &order)
{
    ChildProgress c;
    c.name = name;
    c.seconds = int(std::min<double>(sums.seconds, INT_MAX));
    const ChildWords boxes = ReplayPuzzles(sums.past);
    for (auto it = sums.words.begin(); it != sums.words.end(); ++it) {
        WordProgress &w = it->progress;
        w.word = QString::fromUtf8(it.key());
        w.known = it->lastTwo.known();
        const WordBox box = boxes.word(w.word);
        w.box = box.box;
        w.learned = box.known;
        c.puzzles += w.dealt;
        c.solved += w.solved;
        c.wordsSolved += w.solved > 0;
        c.wordsKnown += w.known;
        c.words << w;
    }
    std::sort(c.words.begin(), c.words.end(),
              [&](const WordProgress &a, const WordProgress &b) { return order.compare(a.word, b.word) < 0; });
    for (auto d = sums.solvedPerDay.cbegin(); d != sums.solvedPerDay.cend(); ++d) {
        const QDate day(d.key() / 10000, d.key() / 100 % 100, d.key() % 100);
        if (day.isValid())
            c.perDay << DaySolved{day, d.value()};
    }
    c.days = int(c.perDay.size());
    if (!c.perDay.isEmpty()) {
        c.firstDay = c.perDay.first().day;
        c.lastDay = c.perDay.last().day;
    }
    // A word read without help needs no more practice, however hard it was once.
    QList<const WordProgress *> hard;
    for (const WordProgress &w : std::as_const(c.words))
        if (!w.known && w.wrongOrders + w.hints() > 0)
            hard << &w;
    std::stable_sort(hard.begin(), hard.end(), [](const WordProgress *a, const WordProgress *b) {
        return a->wrongOrders + a->hints() > b->wrongOrders + b->hints();
    });
    for (int i = 0; i < hard.size() && i < PracticeWords; ++i)
        c.practice << hard[i]->word;
    return c;
}

QString Quoted(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    return u'"' + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

const ChildProgress *ProgressSummary::child(const QString &name) const
{
    for (const ChildProgress &c : children)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

namespace {

// Every file of folder read and summed (only onlyChild's rows when it is
// given); what could not be read goes to summary's problems.
Sums ReadSums(const QString &folder, const QString &onlyChild, ProgressSummary &summary)
{
    const QDir dir(folder);
    // System: a pipe or a device named like a record is listed, so that it
    // can be named as skipped. The files the game set aside as corrupt
    // ("<machine>.sqlite.uszkodzony-<date>") are not "*.sqlite".
    const QStringList names = dir.entryList({QStringLiteral("*.sqlite")},
                                            QDir::Files | QDir::System | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                                            QDir::Name);
    QStringList readable;
    QList<Rename> renames;
    for (const QString &file : names) {
        const QString path = dir.filePath(file);
        // Opening a pipe waits for a writer, for ever.
        if (!QFileInfo(path).isFile()) {
            summary.problems << QStringLiteral("„%1” nie jest zwykłym plikiem; pominięto go.").arg(file);
            continue;
        }
        Connection connection;
        QSqlDatabase db = OpenProgressDatabase(path, true, connection.name);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // A newer game's file is read by the columns this one knows.
        bool ok = db.isOpen() && q.exec(QStringLiteral("SELECT stare, nowe, kiedy FROM zmiany_imion"));
        QList<Rename> fileRenames;
        while (ok && q.next()) {
            const QDateTime when = TimeFromStored(q.value(2).toString());
            if (when.isValid())
                fileRenames << Rename{q.value(0).toString(), q.value(1).toString(), when.toSecsSinceEpoch()};
        }
        if (!ok || q.lastError().isValid()) {
            summary.problems << QStringLiteral("Nie udało się odczytać pliku postępów „%1”: %2.")
                                    .arg(file, Reason(db.isOpen() ? q.lastError() : db.lastError()));
            continue;
        }
        renames << fileRenames;
        readable << file;
    }
    std::stable_sort(renames.begin(), renames.end(), [](const Rename &a, const Rename &b) { return a.when < b.when; });

    // The files shared out among the processor's cores, each read whole by one.
    const int workers = int(std::clamp<qsizetype>(QThread::idealThreadCount(), 1, std::max<qsizetype>(readable.size(), 1)));
    struct Work
    {
        Sums sums;
        QStringList problems;
        int read = 0;
    };
    std::vector<Work> work(size_t(workers), Work{});
    const auto readShare = [&](int worker) {
        Work &w = work[size_t(worker)];
        for (int i = worker; i < readable.size(); i += workers) {
            Connection connection;
            QSqlDatabase db = OpenProgressDatabase(dir.filePath(readable[i]), true, connection.name);
            QString error;
            if (db.isOpen() && ReadFile(db, renames, onlyChild, w.sums, error))
                ++w.read;
            else
                w.problems << QStringLiteral("Nie udało się odczytać pliku postępów „%1”: %2.")
                                  .arg(readable[i], error.isEmpty() ? Reason(db.lastError()) : error);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(readShare, i);
    readShare(0);
    for (std::thread &t : threads)
        t.join();
    Sums sums;
    for (Work &w : work) {
        Merge(sums, w.sums);
        summary.problems << w.problems;
        summary.filesRead += w.read;
    }
    return sums;
}

} // namespace

QList<PastPuzzle> ReadChildPast(const QString &folder, const QString &child, QStringList *problems)
{
    ProgressSummary summary;
    Sums sums = ReadSums(folder, child, summary);
    if (problems)
        *problems = summary.problems;
    return sums.value(child).past;
}

ProgressSummary ReadProgress(const QString &folder)
{
    ProgressSummary summary;
    Sums sums = ReadSums(folder, QString(), summary);
    QCollator order{QLocale(QLocale::Polish, QLocale::Poland)};
    for (auto it = sums.begin(); it != sums.end(); ++it)
        summary.children << Summed(it.key(), it.value(), order);
    std::sort(summary.children.begin(), summary.children.end(),
              [&](const ChildProgress &a, const ChildProgress &b) { return order.compare(a.name, b.name) < 0; });
    return summary;
}

QString ConfiguredProgressFolder()
{
    // The folder the game writes to, by the game's own rule.
    bool chosen = false;
    return ProgressFolderSetting(chosen);
}

QStringList WordTableHeader()
{
    return {QStringLiteral("Dziecko"),       QStringLiteral("Wyraz"),          QStringLiteral("Rozdany"),
            QStringLiteral("Ułożony"),       QStringLiteral("Pominięty"),      QStringLiteral("Złe kolejności"),
            QStringLiteral("Podpowiedz sylabę"), QStringLiteral("Wyświetl wyraz"), QStringLiteral("Powiedz wyraz"),
            QStringLiteral("Przesylabizuj"), QStringLiteral("Usłyszane sylaby"), QStringLiteral("Umie"),
            QStringLiteral("Pudełko")};
}

QStringList WordTableCells(const QString &child, const WordProgress &w)
{
    return {child,
            w.word,
            QString::number(w.dealt),
            QString::number(w.solved),
            QString::number(w.skipped),
            QString::number(w.wrongOrders),
            QString::number(w.blinks),
            QString::number(w.writtenHints),
            QString::number(w.spokenWords),
            QString::number(w.syllabified),
            QString::number(w.syllableClicks),
            w.known ? QStringLiteral("tak") : QStringLiteral("nie"),
            // The star as the game shows it when a word goes on from the
            // last box; no box for a word with no puzzle on a known day.
            w.box < 1 ? QStringLiteral("–") : QString::number(w.box) + (w.learned ? QStringLiteral(" ★") : QString())};
}

QByteArray CsvText(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (i)
                text += u',';
            text += Quoted(row[i]);
        }
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}
