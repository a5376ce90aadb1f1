/*
 * Deletes scratch folders on every way out by keeping a process-wide set of live folder paths.
 * Each ScratchFolder adds its path when it is made and takes it out when it goes. That set and
 * RemoveScratchFolders share one mutex. A folder's name carries the program name and the process
 * id, and RemoveStaleScratchFolders reads that id back at a later start to find folders whose
 * process has died.
 */
#include "scratchfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <mutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::mutex g_mutex;
QSet<QString> &Living()
{
    static QSet<QString> folders;
    return folders;
}

QString Program()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("wyrazogram") : name;
}

} // namespace

ScratchFolder::ScratchFolder()
    : m_dir(QDir::temp().filePath(QStringLiteral("%1-%2-XXXXXX").arg(Program()).arg(QCoreApplication::applicationPid())))
{
    // A folder that could not be made is not added to the set.
    if (m_dir.isValid()) {
        std::lock_guard<std::mutex> lock(g_mutex);
        Living().insert(m_dir.path());
    }
}

ScratchFolder::~ScratchFolder()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Living().remove(m_dir.path());
}

void RemoveScratchFolders()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // After this sweep the set is empty, so a ScratchFolder destroyed later only removes a path
    // that is no longer there.
    for (const QString &folder : std::as_const(Living()))
        QDir(folder).removeRecursively();
    Living().clear();
}

int RemoveStaleScratchFolders(const QString &folder)
{
    int removed = 0;
#ifdef Q_OS_UNIX
    const QDir temp(folder.isEmpty() ? QDir::tempPath() : folder);
    // The program name is escaped so that it matches literally; group 1 captures the process id.
    const QRegularExpression ours(QStringLiteral("^%1-(\\d+)-[A-Za-z0-9]{6}$")
                                      .arg(QRegularExpression::escape(Program())));
    for (const QString &name : temp.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = ours.match(name);
        if (!match.hasMatch())
            continue;
        const QString path = temp.filePath(name);
        struct stat st;
        // Only a real folder of this user's: never a link, never another user's.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        bool number = false;
        const qint64 pid = match.captured(1).toLongLong(&number);
        // This process's own folders are live, and a non-positive id cannot name a process.
        if (!number || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        // Signal 0 only tests whether the process exists. Only ESRCH proves it is gone; EPERM
        // means some process, perhaps another user's, holds that id.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;  // that workshop is still at work
        if (QDir(path).removeRecursively())
            ++removed;
    }
#else
    // Other platforms have no sweep, and the function returns 0.
    Q_UNUSED(folder);
#endif
    return removed;
}
