#include "wavfile.h"

#include "soundmemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QString cannotWrite(const QString &path)
{
    return QStringLiteral("nie mogę zapisać %1").arg(QDir::toNativeSeparators(path));
}

QString exists(const QString &path) { return QStringLiteral("%1 już istnieje").arg(QDir::toNativeSeparators(path)); }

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

QByteArray EncodeWav16(const std::vector<float> &samples, int rate)
{
    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float v) { return short(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); });
    // libsndfile writes into memory: the header is its own, not ours.
    SoundMemory memory;
    SF_VIRTUAL_IO io = SoundMemoryIo();
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file)
        return QByteArray();
    const bool written = sf_writef_short(file, pcm.data(), sf_count_t(pcm.size())) == sf_count_t(pcm.size());
    sf_close(file);
    return written ? memory.bytes : QByteArray();
}

bool WriteNewFile(const QString &path, const QByteArray &bytes, QString &error)
{
    // No look first: only the rename itself decides, whatever appears meanwhile.
    const QFileInfo target(path);
    // Hidden, and no .wav: the pack check never takes it for a recording.
    QFile temp;
    for (int tries = 0;; ++tries) {
        temp.setFileName(target.dir().filePath(QStringLiteral(".%1.%2").arg(target.fileName()).arg(
            QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (tries == 10 || !temp.exists()) {
            error = cannotWrite(path);
            return false;
        }
    }
    bool ok = temp.write(bytes) == bytes.size() && temp.flush();
#ifdef Q_OS_UNIX
    // On the disk before it has its name: a crash leaves no empty recording.
    ok = ok && ::fsync(temp.handle()) == 0;
#endif
    temp.close();
    if (!ok || !renameNoReplace(temp.fileName(), path)) {
        error = ok && errno == EEXIST ? exists(path) : cannotWrite(path);
        temp.remove();
        return false;
    }
    return true;
}
