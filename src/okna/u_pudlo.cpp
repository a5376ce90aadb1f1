#include "u_pudlo.h"

#include "flagtimer.h"
#include "paths.h"
#include "soundengine.h"
#include "wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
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
    const QString folder = QFileInfo(copy).path();
    int reason = 0;
    QString error;
    return MakeFolders(folder, reason) && PrivateFolder(folder) && CopyWholeFile(source, copy, error);
}
