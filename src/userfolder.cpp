#include "userfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const char *const Folders[] = {"Zasoby", "Sylaby", "Sylabizacja"};

} // namespace

QString InstalledPackFolder()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString pack = bin.filePath(QStringLiteral("../share/wyrazogram/pack"));
    if (!QFileInfo(pack + QStringLiteral("/Zasoby")).isDir())
        return QString();
    return QFileInfo(pack).canonicalFilePath();
}

QString UserWorkingFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The XDG rule, which Qt does not keep: a relative XDG_DATA_HOME is
    // ignored, and without a home of its own the user has no data folder
    // (never "/" or the folder the game was started from).
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(data)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home) || !QFileInfo(home).isDir())
            return QString();
        data = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(data) + QStringLiteral("/wyrazogram");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/wyrazogram");
#endif
}

QString PrepareUserFolder(const QString &pack, const QString &work)
{
    const QString packRoot = QFileInfo(pack).canonicalFilePath() + u'/';
    for (const char *name : Folders) {
        const QString sub = QString::fromLatin1(name);
        const QString target = work + u'/' + sub;
        if (!QDir().mkpath(target) || !QFileInfo(target).isDir())
            return QStringLiteral("Nie mogę utworzyć folderu roboczego gry:\n") + QDir::toNativeSeparators(target);

        // Links of ours whose file left the pack (an older version's).
        QDirIterator existing(target, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        while (existing.hasNext()) {
            const QFileInfo entry(existing.next());
            if (entry.isSymLink() && entry.symLinkTarget().startsWith(packRoot) && !entry.exists())
                QFile::remove(entry.filePath());
        }

        QDirIterator files(pack + u'/' + sub, QDir::Files | QDir::NoDotAndDotDot);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            const QFileInfo place(target + u'/' + file.fileName());
            if (place.exists() || place.isSymLink())
                continue;  // already there, or the user's own
            if (!QFile::link(file.canonicalFilePath(), place.filePath()))
                return QStringLiteral("Nie mogę przygotować folderu roboczego gry:\n")
                    + QDir::toNativeSeparators(place.filePath());
        }
    }
    return QString();
}
