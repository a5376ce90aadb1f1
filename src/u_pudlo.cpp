#include "u_pudlo.h"

#include "flagtimer.h"
#include "paths.h"
#include "regularfile.h"
#include "soundengine.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

TMediaPlayerSki::TMediaPlayerSki(FlagTimer *delayTimer) : m_delayTimer(delayTimer) {}

void TMediaPlayerSki::Play()
{
    if (Delayed)
        m_delayTimer->setEnabled(true);
    else
        PlayNow();
}

void TMediaPlayerSki::PlayNow()
{
    // Copied first, not played in place: the sound then plays from a file
    // that no one else writes (see the header).
    CopyPath = joinPath(SoundCopyFolder(), QStringLiteral("kopia_ansii.wav"));
    // A recording may be a pipe or sit on a slow disk: the copy is made
    // where the sound is opened, never on the window thread.
    soundEngine().play([source = FileName, copy = CopyPath] {
        return MakeSoundCopy(source, copy) ? copy : QString();
    });
    m_delayTimer->setEnabled(false);
}

namespace {

// A folder of this user's alone: made 0700 when missing, and refused when it
// is a link, another user's, or open to others.
bool PrivateFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    ::mkdir(name.constData(), 0700);
    struct stat st;
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) == 0;
#else
    return QDir().mkpath(path);
#endif
}

} // namespace

QString SoundCopyFolder()
{
    // Never the folder named by TEMP: it is shared with the user's own files,
    // and a file of theirs called like the copy would be replaced.
    // One folder for every run, so nothing piles up whichever way a run ends.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString own = QStringLiteral("wyrazogram");
    if (base.isEmpty()) {
        base = QDir::tempPath();
#ifdef Q_OS_UNIX
        own += QStringLiteral("-%1").arg(::getuid());
#endif
    }
    return QDir::toNativeSeparators(QDir(base).filePath(own));
}

bool MakeSoundCopy(const QString &source, const QString &copy)
{
    return PrivateFolder(QFileInfo(copy).path()) && CopyReplacing(source, copy);
}

bool CopyReplacing(const QString &source, const QString &target)
{
    QFile in;
    if (!OpenRegularFile(in, source))
        return false;
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    out.setAutoRemove(true);
    if (!out.open())
        return false;
    // In blocks: a recording may be of any length.
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n)
            return false;
    }
    if (!out.flush())
        return false;
    out.close();
#ifdef Q_OS_WIN
    QFile::remove(target);
    if (!QFile::rename(out.fileName(), target))
        return false;
#else
    // rename() swaps the name itself: whatever stood there, link or file, is replaced.
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return false;
#endif
    out.setAutoRemove(false);
    return true;
}
