#include "progressfile.h"

#include "settingsfile.h"
#include "userfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTimeZone>

QString MachineName()
{
    QString name = QSysInfo::machineHostName().trimmed();
    // A host name is never a path, but the file is named by it.
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c.isSpace() || c.category() == QChar::Other_Control)
            c = u'_';
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("komputer");
    return name;
}

QString DefaultProgressFolder()
{
    const QString work = UserWorkingFolder();
    return work.isEmpty() ? QString() : work + QStringLiteral("/postepy");
}

QString ProgressFolderSetting(bool &chosen)
{
    QStringList files;
    if (const QString user = UserSettingsFile(); !user.isEmpty())
        files << user;
    files << SystemSettingsFiles();
    const SettingsRead read = ReadSettingsFiles(files);
    for (const SettingsLayer &layer : read.layers) {
        const QString folder = layer.values.value(QStringLiteral("postepy")).trimmed();
        // A relative folder would follow wherever the game was started from.
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder)) {
            chosen = true;
            return QDir::cleanPath(folder);
        }
    }
    chosen = false;
    return DefaultProgressFolder();
}

QString MachineProgressFile(const QString &folder)
{
    return QDir(folder).filePath(MachineName() + QStringLiteral(".sqlite"));
}

QString ProgressProblemsFile()
{
    const QString work = UserWorkingFolder();
    return work.isEmpty() ? QString() : work + QStringLiteral("/postepy-problemy.txt");
}

QString StoredTime(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

QDateTime TimeFromStored(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

namespace {

// Each step brings the tables from one version to the next; step k makes
// version k + 1.
const char *const Steps[] = {
    "CREATE TABLE proby ("
    " id INTEGER PRIMARY KEY,"
    " dziecko TEXT NOT NULL,"
    " wyraz TEXT NOT NULL,"
    " folder TEXT NOT NULL,"
    " rozdany TEXT NOT NULL,"
    " zakonczony TEXT NOT NULL,"
    " wynik TEXT NOT NULL CHECK (wynik IN ('rozwiazany', 'pominiety', 'przerwany')),"
    " zle_kolejnosci INTEGER NOT NULL DEFAULT 0,"
    " podp_mruganie INTEGER NOT NULL DEFAULT 0,"
    " podp_napis INTEGER NOT NULL DEFAULT 0,"
    " podp_slowo INTEGER NOT NULL DEFAULT 0,"
    " podp_sylabizacja INTEGER NOT NULL DEFAULT 0,"
    " klikniecia_sylab INTEGER NOT NULL DEFAULT 0,"
    " sterowanie TEXT NOT NULL DEFAULT '',"
    " komputer TEXT NOT NULL);"
    "CREATE INDEX proby_dziecko ON proby (dziecko, rozdany);"
    "CREATE TABLE zmiany_imion ("
    " id INTEGER PRIMARY KEY,"
    " stare TEXT NOT NULL,"
    " nowe TEXT NOT NULL,"
    " kiedy TEXT NOT NULL);",
};
static_assert(sizeof(Steps) / sizeof(Steps[0]) == ProgressSchemaVersion, "one step per version");

QString Reason(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

} // namespace

QString NewerProgressText() { return QStringLiteral("plik zapisała nowsza wersja gry"); }

bool CreateOrMigrateProgress(QSqlDatabase &db, QString &error, QSqlError *cause)
{
    const auto failed = [&](const QSqlError &e) {
        error = Reason(e);
        if (cause)
            *cause = e;
        return false;
    };
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return failed(q.lastError());
    const int version = q.value(0).toInt();
    if (version == ProgressSchemaVersion)
        return true;
    if (version > ProgressSchemaVersion) {
        error = NewerProgressText();
        return false;
    }
    if (!db.transaction())
        return failed(db.lastError());
    for (int step = version; step < ProgressSchemaVersion; ++step) {
        for (const QString &statement : QString::fromUtf8(Steps[step]).split(u';', Qt::SkipEmptyParts)) {
            if (!q.exec(statement)) {
                const QSqlError e = q.lastError();
                db.rollback();
                return failed(e);
            }
        }
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(ProgressSchemaVersion)) || !db.commit()) {
        const QSqlError e = q.lastError().isValid() ? q.lastError() : db.lastError();
        db.rollback();
        return failed(e);
    }
    return true;
}

namespace {

// The file's own header says it is kept with a WAL journal (its write and
// read versions 2), which a reader would have to make files beside it for.
bool KeptInWal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith(QByteArrayLiteral("SQLite format 3\0")) && header.at(18) == 2
        && header.at(19) == 2;
}

} // namespace

QSqlDatabase OpenProgressDatabase(const QString &path, bool readOnly, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // A busy file (another program writing) is waited on briefly: this runs
    // off the window thread, and a puzzle not written is tried again.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=500");
    if (readOnly) {
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        // A reader leaves nothing beside another's file: a WAL's files it
        // made would be its own, and the machine that writes the file could
        // not write it any more. With no journal beside it, the file is
        // whole as it stands. A file with the plain journal is read with
        // its locks, as it makes nothing: the game reads a child's past
        // while its own writer may be writing.
        if (KeptInWal(path) && !QFileInfo::exists(path + QStringLiteral("-wal"))
            && !QFileInfo::exists(path + QStringLiteral("-journal"))) {
            QUrl url = QUrl::fromLocalFile(path);
            url.setQuery(QStringLiteral("immutable=1"));
            db.setDatabaseName(url.toString(QUrl::FullyEncoded));
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        }
    }
    db.setConnectOptions(options);
    db.open();
    return db;
}
