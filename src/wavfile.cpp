// Writing files whole; the WAV encoding, which needs the sound library, is
// in wavencode.cpp, so a program that only writes files does not load it.
#include "wavfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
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
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without it (NFS): a second link fails as surely on a taken name.
#endif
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

} // namespace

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

bool RenameNew(const QString &from, const QString &to, QString &error)
{
    if (renameNoReplace(from, to))
        return true;
    error = cannotWrite(to, errno);
    return false;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, bool replace, QString &error)
{
    // No look first: only the rename itself decides, whatever appears meanwhile.
    const QFileInfo target(path);
#ifdef Q_OS_UNIX
    // Hidden, and no .wav: the pack check never takes it for a recording.
    QString temp;
    int fd = -1;
    for (int tries = 0; fd < 0; ++tries) {
        temp = target.dir().filePath(QStringLiteral(".%1.%2").arg(target.fileName()).arg(
            QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || tries == 10)) {
            error = cannotWrite(path, errno);
            return false;
        }
    }
    int failure = 0;
    for (qsizetype done = 0; done < bytes.size() && !failure;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (errno != EINTR)
            failure = errno ? errno : EIO;
    }
    // On the disk before it has its name: a crash leaves no empty recording.
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    // A rename over a link replaces the link, never the file it points to.
    if (!failure && !(replace ? ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0
                              : renameNoReplace(temp, path)))
        failure = errno;
    if (failure) {
        ::unlink(QFile::encodeName(temp).constData());
        error = cannotWrite(path, failure);
        return false;
    }
    return true;
#else
    QFile temp(target.dir().filePath(QStringLiteral(".%1.%2").arg(target.fileName()).arg(
        QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
    if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = cannotWrite(path, target.dir().exists() ? EACCES : ENOENT);
        return false;
    }
    const bool ok = temp.write(bytes) == bytes.size() && temp.flush();
    temp.close();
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

bool ReplaceWithLink(const QString &path, const QString &target, QString &error)
{
    const QFileInfo place(path);
#ifdef Q_OS_UNIX
    const QByteArray to = QFile::encodeName(target);
    for (int tries = 0;; ++tries) {
        const QString temp = place.dir().filePath(QStringLiteral(".%1.%2").arg(place.fileName()).arg(
            QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const QByteArray t = QFile::encodeName(temp);
        if (::symlink(to.constData(), t.constData()) != 0) {
            if (errno == EEXIST && tries < 10)
                continue;
            error = cannotWrite(path, errno);
            return false;
        }
        if (::rename(t.constData(), QFile::encodeName(path).constData()) != 0) {
            const int failure = errno;
            ::unlink(t.constData());
            error = cannotWrite(path, failure);
            return false;
        }
        return true;
    }
#else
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
