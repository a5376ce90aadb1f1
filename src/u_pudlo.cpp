#include "u_pudlo.h"

#include "flagtimer.h"
#include "paths.h"
#include "platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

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
    const QString folder = SoundCopyFolder();
    CopyPath = joinPath(folder, QStringLiteral("kopia_ansii.wav"));
    const bool played = !folder.isEmpty() && CopyReplacing(FileName, CopyPath)
        && platform().playSound(CopyPath);
    if (!played)
        platform().beep();
    m_delayTimer->setEnabled(false);
}

QString SoundCopyFolder()
{
    const QString temp = qEnvironmentVariable("TEMP");
    if (!temp.isEmpty())
        return QDir::toNativeSeparators(temp);
    static std::unique_ptr<QTemporaryDir> own;
    if (!own || !own->isValid())
        own.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/wyrazogram-XXXXXX")));
    return own->isValid() ? QDir::toNativeSeparators(own->path()) : QString();
}

bool CopyReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    out.setAutoRemove(true);
    if (!out.open())
        return false;
    const QByteArray contents = in.readAll();
    if (in.error() != QFile::NoError || out.write(contents) != contents.size())
        return false;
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
