/*
 * Writes files whole or not at all: the bytes go to a hidden name in the target's folder, and that
 * name is then renamed onto the target, replacing it or only taking a free name. writeThrough does
 * this for WriteWholeFile, WriteNewFile and CopyWholeFile, which differ only in the bytes fed
 * through the Fill callback, the replace choice and whether to fsync. ReplaceWithLink uses the
 * same make-then-rename step for a symlink. MakeFolders and PrivateFolder prepare and check a
 * settings folder, and WriteErrorText turns errno values into Polish reasons.
 */
#include "wholefile.h"

#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString cannotWrite(const QString &path, int error)
{
    return QStringLiteral("nie mogę zapisać %1: %2").arg(QDir::toNativeSeparators(path), WriteErrorText(error));
}

// Gives from the name to, unless to is taken; errno tells why not.
bool renameNoReplace(const QString &from, const QString &to)
{
#ifdef Q_OS_UNIX
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
#ifdef Q_OS_LINUX
    // RENAME_NOREPLACE makes the kernel refuse a taken name with EEXIST in one step; EINVAL or
    // ENOSYS only mean the flag is not supported.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without it (NFS): a second link fails as surely on a taken name.
#endif
    // link() fails with EEXIST on a taken name; on success the temporary name is dropped, leaving
    // the file under to alone.
    if (::link(a.constData(), b.constData()) != 0)
        return false;
    ::unlink(a.constData());
    return true;
#else
    // Never replaces: the rename fails on a taken name.
    errno = QFile::exists(to) ? EEXIST : 0;
    return errno == 0 && QFile::rename(from, to);
#endif
}

// Hands one piece of the file's bytes to the file: 0, or errno's reason.
using Put = std::function<int(const char *data, qint64 size)>;
// Writes the file's bytes through put: 0, or errno's reason.
using Fill = std::function<int(const Put &put)>;

// ToDisk is used for whole writes, and No for copies.
enum class Sync { ToDisk, No };

// For example, "au-to.wav" becomes ".au-to.wav.0a1b2c3d": a 32-bit random number in 8 zero-padded
// hex digits. It stays in the same folder, so the rename never crosses file systems.
QString passingName(const QFileInfo &target)
{
    // Hidden, and no .wav: the pack check never takes it for a recording.
    return target.dir().filePath(QStringLiteral(".%1.%2").arg(target.fileName()).arg(
        QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

bool writeThrough(const QString &path, bool replace, Sync sync, const Fill &fill, QString &error)
{
    // No look first: only the rename itself decides, whatever appears meanwhile.
    const QFileInfo target(path);
#ifdef Q_OS_UNIX
    QString temp;
    int fd = -1;
    // O_EXCL never reuses a name that already exists. A taken name is retried with a fresh one, up
    // to 11 attempts in all, and any other error stops at once.
    for (int tries = 0; fd < 0; ++tries) {
        temp = passingName(target);
        fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || tries == 10)) {
            error = cannotWrite(path, errno);
            return false;
        }
    }
    int failure = fill([fd](const char *data, qint64 size) {
        // The loop resumes after short writes and retries on EINTR; a failure with errno clear is
        // reported as EIO.
        for (qint64 done = 0; done < size;) {
            const ssize_t n = ::write(fd, data + done, size_t(size - done));
            if (n > 0)
                done += n;
            else if (errno != EINTR)
                return errno ? errno : EIO;
        }
        return 0;
    });
    // On the disk before it has its name: a crash leaves no empty recording.
    if (!failure && sync == Sync::ToDisk && ::fsync(fd) != 0)
        failure = errno;
    // close() can report a failed write too, so its error counts when nothing failed before.
    if (::close(fd) != 0 && !failure)
        failure = errno;
    // A rename over a link replaces the link, never the file it points to.
    if (!failure && !(replace ? ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0
                              : renameNoReplace(temp, path)))
        failure = errno;
    // On any failure the temporary file is removed and the target is left as it was.
    if (failure) {
        ::unlink(QFile::encodeName(temp).constData());
        error = cannotWrite(path, failure);
        return false;
    }
    return true;
#else
    Q_UNUSED(sync);
    QFile temp(passingName(target));
    // NewOnly refuses an existing name. The reason is inferred: a missing folder gives ENOENT,
    // anything else EACCES.
    if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = cannotWrite(path, target.dir().exists() ? EACCES : ENOENT);
        return false;
    }
    const bool ok = fill([&temp](const char *data, qint64 size) { return temp.write(data, size) == size ? 0 : ENOSPC; }) == 0
        && temp.flush();
    temp.close();
    // When replacing, the old file is removed first so that the no-replace rename can take the
    // freed name.
    if (ok && replace)
        QFile::remove(path);
    if (!ok || !renameNoReplace(temp.fileName(), path)) {
        error = cannotWrite(path, ok ? errno : ENOSPC);
        temp.remove();
        return false;
    }
    return true;
#endif
}

} // namespace

// Known errno values get a Polish reason; any other value is shown through strerror in the local
// encoding.
QString WriteErrorText(int error)
{
    switch (error) {
    case EEXIST:
        return QStringLiteral("taki plik już istnieje");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("nie ma takiego folderu");
    case EISDIR:
        return QStringLiteral("pod tą nazwą jest folder");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("brak uprawnień do zapisu w tym folderze");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return QStringLiteral("dysk jest pełny");
    default:
        return QStringLiteral("błąd zapisu (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

bool WriteNewFile(const QString &path, const QByteArray &bytes, QString &error)
{
    return WriteWholeFile(path, bytes, false, error);
}

// Moves an already written file onto a free name.
bool RenameNew(const QString &from, const QString &to, QString &error)
{
    if (renameNoReplace(from, to))
        return true;
    error = cannotWrite(to, errno);
    return false;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, bool replace, QString &error)
{
    // The whole buffer is handed over in one piece and synced before the rename.
    return writeThrough(path, replace, Sync::ToDisk,
                        [&bytes](const Put &put) { return put(bytes.constData(), bytes.size()); }, error);
}

bool CopyWholeFile(const QString &source, const QString &target, QString &error)
{
    QFile in;
    if (!OpenRegularFile(in, source)) {
        error = QStringLiteral("nie mogę odczytać %1").arg(QDir::toNativeSeparators(source));
        return false;
    }
    // A copy replaces the target and is not synced; the source is read in 64 KiB blocks until
    // read() returns 0, and a read error becomes EIO.
    return writeThrough(target, true, Sync::No, [&in](const Put &put) {
        // In blocks: a recording may be of any length.
        QByteArray block(1 << 16, Qt::Uninitialized);
        for (;;) {
            const qint64 n = in.read(block.data(), block.size());
            if (n < 0)
                return EIO;
            if (n == 0)
                return 0;
            if (const int failure = put(block.constData(), n))
                return failure;
        }
    }, error);
}

// The target text is stored as given, so a relative target is resolved from the link's own folder.
bool ReplaceWithLink(const QString &path, const QString &target, QString &error)
{
    const QFileInfo place(path);
#ifdef Q_OS_UNIX
    const QByteArray to = QFile::encodeName(target);
    for (int tries = 0;; ++tries) {
        const QString temp = passingName(place);
        const QByteArray t = QFile::encodeName(temp);
        if (::symlink(to.constData(), t.constData()) != 0) {
            // A taken temporary name is retried with a new one up to 10 times.
            if (errno == EEXIST && tries < 10)
                continue;
            error = cannotWrite(path, errno);
            return false;
        }
        // rename() swaps the new link in, replacing whatever entry stood at path, link or file.
        if (::rename(t.constData(), QFile::encodeName(path).constData()) != 0) {
            const int failure = errno;
            ::unlink(t.constData());
            error = cannotWrite(path, failure);
            return false;
        }
        return true;
    }
#else
    // Here any old entry is removed before the link is made.
    if ((place.exists() || place.isSymLink()) && !QFile::remove(path)) {
        error = cannotWrite(path, EACCES);
        return false;
    }
    if (!QFile::link(target, path)) {
        error = cannotWrite(path, EACCES);
        return false;
    }
    return true;
#endif
}

bool MakeFolders(const QString &folder, int &error)
{
#ifdef Q_OS_UNIX
    // For example, "/home/a/.config/wyrazogram" makes /home, /home/a, /home/a/.config and the last
    // folder in turn, each with mode 0700. Folders that already exist keep their modes, and a
    // leading slash is skipped.
    const QString clean = QDir::cleanPath(folder);
    qsizetype at = clean.startsWith(u'/') ? 1 : 0;
    for (;;) {
        const qsizetype slash = clean.indexOf(u'/', at);
        const QString part = slash < 0 ? clean : clean.left(slash);
        if (::mkdir(QFile::encodeName(part).constData(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
        if (slash < 0)
            break;
        at = slash + 1;
    }
    struct stat st;
    // EEXIST is also returned for a file, so the whole path must finally be a folder.
    if (::stat(QFile::encodeName(clean).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = ENOTDIR;
        return false;
    }
    return true;
#else
    // EACCES is preset as the only reason reported when mkpath fails.
    error = EACCES;
    return QDir().mkpath(folder);
#endif
}

bool PrivateFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // lstat does not follow a link, so a link at the name fails. The folder must belong to the
    // effective user and must not be writable by group or others: mode 0755 passes, 0775 fails.
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
#else
    return QFileInfo(folder).isDir();
#endif
}
