#include "progresswriter.h"

#include "progressfile.h"
#include "wholefile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QWaitCondition>

#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite's primary result codes (the extended ones carry them in the low byte).
constexpr int SqliteBusy = 5, SqliteLocked = 6, SqliteReadOnly = 8, SqliteIoErr = 10, SqliteCorrupt = 11,
              SqliteFull = 13, SqliteCantOpen = 14, SqliteTooBig = 18, SqliteConstraint = 19,
              SqliteMismatch = 20, SqliteNotADb = 26;

// Puzzles kept for a file that cannot be written just now.
constexpr int MaxWaiting = 10000;

int PrimaryCode(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    if (ok && code > 0)
        return code & 0xff;
    // Some failures (a commit's) come without the code: SQLite's own words.
    const QString text = e.databaseText() + u' ' + e.driverText();
    const struct { const char *words; int code; } known[] = {
        {"database is locked", SqliteBusy},      {"readonly database", SqliteReadOnly},
        {"disk I/O error", SqliteIoErr},         {"database or disk is full", SqliteFull},
        {"file is not a database", SqliteNotADb}, {"malformed", SqliteCorrupt},
        {"unable to open", SqliteCantOpen},
    };
    for (const auto &k : known)
        if (text.contains(QLatin1String(k.words)))
            return k.code;
    return 0;
}

QString Reason(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// What stands at path, not following a link: 0 nothing, 1 a regular file of
// ours, -1 anything else (a link, a pipe, a folder, another user's file).
int WhatStandsAt(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? 0 : -1;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() ? 1 : -1;
}

} // namespace

class ProgressWorker : public QObject
{
public:
    ProgressWorker(const QString &folder, const QString &file, bool shared)
        : m_folder(folder), m_file(file), m_shared(shared)
    {
    }

    ~ProgressWorker() override { close(); }

    void add(const PuzzleRecord &puzzle)
    {
        if (m_waiting.size() < MaxWaiting)
            m_waiting.append(puzzle);
        write();
    }

    void rename(const QString &oldName, const QString &newName, bool &ok, QString &error)
    {
        ok = open(error) && insertRename(oldName, newName, error);
    }

    // Called back on the writer's thread for each fault, the first time.
    std::function<void(const QString &)> onProblem;

    void close()
    {
        if (!m_connection.isEmpty()) {
            {
                QSqlDatabase db = QSqlDatabase::database(m_connection, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(m_connection);
            m_connection.clear();
        }
    }

    int waiting() const { return int(m_waiting.size()); }

private:
    void say(const QString &kind, const QString &message)
    {
        if (m_said.contains(kind))
            return;
        m_said.insert(kind);
        if (onProblem)
            onProblem(message);
    }

    QString text(const QString &what) const
    {
        return QStringLiteral("Postępy nie są zapisywane: %1 (plik „%2”). Gra działa dalej; "
                              "zapisze je, gdy to się zmieni.")
            .arg(what, QDir::toNativeSeparators(m_file));
    }

    void fault(const QSqlError &e)
    {
        switch (PrimaryCode(e)) {
        case SqliteBusy:
        case SqliteLocked:
            say(QStringLiteral("busy"), text(QStringLiteral("plik jest zajęty przez inny program")));
            break;
        case SqliteReadOnly:
        case SqliteCantOpen:
            say(QStringLiteral("readonly"), text(QStringLiteral("nie wolno pisać do pliku albo folderu")));
            break;
        case SqliteFull:
        case SqliteIoErr:
            say(QStringLiteral("full"), text(QStringLiteral("nie udało się zapisać na dysku (może brak miejsca)")));
            break;
        default:
            say(QStringLiteral("other"), text(Reason(e)));
            break;
        }
    }

    bool corrupt(const QSqlError &e) const
    {
        const int code = PrimaryCode(e);
        return code == SqliteCorrupt || code == SqliteNotADb;
    }

    // The broken file is kept for whoever wants to look, under a name no
    // reader takes for a record, and the record begins anew.
    bool setAside()
    {
        close();
        const QString aside = m_file + QStringLiteral(".uszkodzony-")
            + QDate::currentDate().toString(Qt::ISODate);
        QString error;
        QString target = aside;
        for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
            target = aside + u'-' + QString::number(n);
        if (!RenameNew(m_file, target, error))
            return false;
        // The journal of the broken file belongs to it, not to the new one.
        for (const char *suffix : {"-wal", "-shm"})
            if (WhatStandsAt(m_file + QLatin1String(suffix)) == 1)
                QFile::remove(m_file + QLatin1String(suffix));
        say(QStringLiteral("corrupt:") + target,
            QStringLiteral("Plik postępów „%1” był uszkodzony. Odłożono go jako „%2” i zaczęto nowy.")
                .arg(QDir::toNativeSeparators(m_file), QFileInfo(target).fileName()));
        return true;
    }

    bool prepareFolder(QString &error)
    {
        if (m_shared) {
            // A school's folder is never made here: one missing may be a
            // share not there yet, and a local one would hide the records.
            if (!QFileInfo(m_folder).isDir()) {
                error = QStringLiteral("folder");
                say(QStringLiteral("folder"), text(QStringLiteral("nie ma folderu „%1”").arg(QDir::toNativeSeparators(m_folder))));
                return false;
            }
            return true;
        }
        int e = 0;
        if (!MakeFolders(m_folder, e) || !PrivateFolder(m_folder)) {
            error = QStringLiteral("folder");
            say(QStringLiteral("folder"),
                text(QStringLiteral("folder „%1” nie jest prywatnym folderem użytkownika").arg(QDir::toNativeSeparators(m_folder))));
            return false;
        }
        return true;
    }

    bool open(QString &error)
    {
        if (!m_connection.isEmpty())
            return true;
        if (!prepareFolder(error))
            return false;
        switch (WhatStandsAt(m_file)) {
        case -1:
            // A pipe would stop the writer for good, and a link planted in a
            // shared folder would have it write elsewhere.
            error = QStringLiteral("notafile");
            say(QStringLiteral("notafile"), text(QStringLiteral("pod tą nazwą nie ma zwykłego pliku")));
            return false;
        case 0: {
            // Made here with its rights, so that the journal files SQLite
            // makes beside it get them too.
            const int fd = ::open(QFile::encodeName(m_file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                  m_shared ? 0644 : 0600);
            if (fd < 0) {
                error = QStringLiteral("create");
                say(errno == ENOSPC ? QStringLiteral("full") : QStringLiteral("readonly"),
                    text(errno == ENOSPC ? QStringLiteral("nie udało się zapisać na dysku (może brak miejsca)")
                                         : QStringLiteral("nie wolno pisać do pliku albo folderu")));
                return false;
            }
            ::close(fd);
            break;
        }
        default:
            // Opened for reading only, SQLite would make its journal files
            // beside it with the file's rights, read-only too, and they would
            // stop the writing after the file is made writable again.
            if (::faccessat(AT_FDCWD, QFile::encodeName(m_file).constData(), W_OK, AT_EACCESS) != 0) {
                error = QStringLiteral("readonly");
                say(QStringLiteral("readonly"), text(QStringLiteral("nie wolno pisać do pliku albo folderu")));
                return false;
            }
            break;
        }
        m_connection = QStringLiteral("wyrazogram-postepy-%1").arg(quintptr(this));
        bool newer = false;
        const QSqlError e = setUp(error, newer);
        if (newer) {
            close();
            say(QStringLiteral("newer"), text(error));
            return false;
        }
        if (!e.isValid())
            return true;
        close();
        if (corrupt(e)) {
            if (setAside())
                return open(error);
        }
        fault(e);
        error = Reason(e);
        return false;
    }

    // The journal, the tables; the connection's handles gone before it may close.
    QSqlError setUp(QString &error, bool &newer)
    {
        QSqlDatabase db = OpenProgressDatabase(m_file, false, m_connection);
        if (!db.isOpen())
            return db.lastError();
        {
            QSqlQuery q(db);
            // WAL's index is shared memory, which a share on the network does
            // not have, and a reader from another account would have to make
            // its files: a school's folder keeps the plain journal.
            if (!q.exec(m_shared ? QStringLiteral("PRAGMA journal_mode=DELETE") : QStringLiteral("PRAGMA journal_mode=WAL")))
                return q.lastError();
            // In WAL, NORMAL loses at most the last puzzle at a power cut,
            // never the file.
            if (!m_shared)
                q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        QSqlError cause;
        if (CreateOrMigrateProgress(db, error, &cause))
            return QSqlError();
        newer = error == NewerProgressText();
        return cause.isValid() ? cause : QSqlError(error, error, QSqlError::StatementError);
    }

    bool insertRename(const QString &oldName, const QString &newName, QString &error)
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO zmiany_imion (stare, nowe, kiedy) VALUES (?, ?, ?)"));
        q.addBindValue(oldName);
        q.addBindValue(newName);
        q.addBindValue(StoredTime(QDateTime::currentDateTime()));
        if (q.exec())
            return true;
        error = Reason(q.lastError());
        return false;
    }

    // Each puzzle in a transaction of its own, oldest first; a fault that may
    // pass keeps the rest for the next puzzle.
    void write()
    {
        while (!m_waiting.isEmpty()) {
            QString error;
            if (!open(error))
                return;
            const QSqlError e = insert(m_waiting.first());
            if (!e.isValid()) {
                m_waiting.removeFirst();
                // Written again: a later fault is said again.
                m_said.clear();
                continue;
            }
            const int code = PrimaryCode(e);
            if (code == SqliteConstraint || code == SqliteMismatch || code == SqliteTooBig) {
                // This puzzle will never go in; the others still may.
                m_waiting.removeFirst();
                fault(e);
                continue;
            }
            close();
            if (corrupt(e) && setAside())
                continue;
            fault(e);
            return;
        }
    }

    QSqlError insert(const PuzzleRecord &p)
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.transaction())
            return db.lastError();
        QSqlError e;
        {
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "INSERT INTO proby (dziecko, wyraz, folder, rozdany, zakonczony, wynik, zle_kolejnosci,"
                " podp_mruganie, podp_napis, podp_slowo, podp_sylabizacja, klikniecia_sylab, sterowanie, komputer)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // A null text would be stored as NULL.
            const auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
            for (const QVariant &v : {QVariant(text(p.child)), QVariant(text(p.word)), QVariant(text(p.folder)),
                                      QVariant(StoredTime(p.dealt)), QVariant(StoredTime(p.ended)),
                                      QVariant(OutcomeName(p.outcome)), QVariant(p.wrongOrders), QVariant(p.blinks),
                                      QVariant(p.writtenHints), QVariant(p.spokenWords), QVariant(p.syllabified),
                                      QVariant(p.syllableClicks), QVariant(text(InputName(p))), QVariant(text(p.machine))})
                q.addBindValue(v);
            if (!q.exec())
                e = q.lastError();
        }
        if (!e.isValid() && !db.commit())
            e = db.lastError();
        if (e.isValid())
            db.rollback();
        return e;
    }

    QString m_folder;
    QString m_file;
    bool m_shared;
    QString m_connection;
    QList<PuzzleRecord> m_waiting;
    QSet<QString> m_said;
};

namespace {

void NoteProblem(const QString &message)
{
    // For the workshop's progress view, which the parent opens later; a note
    // that cannot be written is no reason to stop.
    const QString path = ProgressProblemsFile();
    if (path.isEmpty())
        return;
    QByteArray old;
    QFile f(path);
    if (WhatStandsAt(path) == 1 && f.open(QIODevice::ReadOnly))
        old = f.read(64 * 1024);
    f.close();
    const QByteArray line = (StoredTime(QDateTime::currentDateTime()) + u'\t' + message).toUtf8() + '\n';
    if (old.contains(message.toUtf8()))
        return;
    int e = 0;
    if (!MakeFolders(QFileInfo(path).absolutePath(), e))
        return;
    QString error;
    WriteWholeFile(path, old + line, true, error);
}

} // namespace

ProgressWriter::ProgressWriter(const QString &folder, bool shared, QObject *parent)
    : QObject(parent), m_file(MachineProgressFile(folder))
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("postepy"));
    m_worker = new ProgressWorker(folder, m_file, shared);
    m_worker->moveToThread(m_thread);
    // The connection is the thread's: closed on it, as its last act.
    connect(m_thread, &QThread::finished, m_worker, [w = m_worker] { w->close(); }, Qt::DirectConnection);
    // The writer may go while its thread still runs (a file system that
    // never answers): what the thread says then goes nowhere.
    m_relay = std::make_shared<Relay>();
    m_relay->writer = this;
    m_worker->onProblem = [relay = m_relay](const QString &message) {
        NoteProblem(message);
        QMutexLocker lock(&relay->mutex);
        if (ProgressWriter *w = relay->writer)
            QMetaObject::invokeMethod(w, [w, message] { emit w->problem(message); }, Qt::QueuedConnection);
    };
    m_thread->start(QThread::LowPriority);
}

ProgressWriter::~ProgressWriter()
{
    // Puzzles a broken file refuses stay unwritten; the thread ends anyway.
    finish(3000);
    {
        QMutexLocker lock(&m_relay->mutex);
        m_relay->writer = nullptr;
    }
    m_thread->quit();
    if (m_thread->wait(3000)) {
        delete m_worker;
        delete m_thread;
    } else {
        // A file system that never answers holds the thread: the program
        // ends anyway, and the thread with it.
        m_thread->setParent(nullptr);
    }
}

void ProgressWriter::record(const PuzzleRecord &puzzle)
{
    PuzzleRecord p = puzzle;
    p.machine = MachineName();
    QMetaObject::invokeMethod(m_worker, [w = m_worker, p] { w->add(p); }, Qt::QueuedConnection);
}

bool ProgressWriter::finish(int msecs)
{
    // Shared with the call on the writer's thread, which may come after the
    // wait has given up.
    struct Wait
    {
        QMutex mutex;
        QWaitCondition done;
        bool reached = false;
        int left = 0;
    };
    const auto wait = std::make_shared<Wait>();
    QMutexLocker lock(&wait->mutex);
    QMetaObject::invokeMethod(m_worker, [wait, w = m_worker] {
        QMutexLocker l(&wait->mutex);
        wait->left = w->waiting();
        wait->reached = true;
        wait->done.wakeAll();
    }, Qt::QueuedConnection);
    while (!wait->reached)
        if (!wait->done.wait(&wait->mutex, QDeadlineTimer(msecs)))
            break;
    return wait->reached && wait->left == 0;
}

bool RecordChildRename(const QString &folder, bool shared, const QString &oldName, const QString &newName,
                       QString &error)
{
    ProgressWorker worker(folder, MachineProgressFile(folder), shared);
    QString said;
    worker.onProblem = [&](const QString &message) { said = message; };
    bool ok = false;
    worker.rename(oldName, newName, ok, error);
    if (!ok && !said.isEmpty())
        error = said;
    return ok;
}
