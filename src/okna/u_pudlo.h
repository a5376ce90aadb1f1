#pragma once

#include <QString>

class FlagTimer;

// The one sound player: plays a WAV file at once, or after the delay timer's
// count when Delayed is set. Every sound goes through a copy with a plain
// ASCII name in a folder of the user's own, taken whole before the sound
// starts: the sound plays from the copy, so a recording that a parent
// overwrites or deletes while it plays neither cuts it off nor feeds it
// half-written bytes (one caught mid-write by the copy itself is copied as
// it stands).
class TMediaPlayerSki
{
public:
    explicit TMediaPlayerSki(FlagTimer *delayTimer);

    QString FileName;
    bool Delayed = false;
    QString CopyPath;

    void Play();
    void PlayNow();

private:
    FlagTimer *m_delayTimer;
};

// The folder for the copy: the user's own "wyrazogram" folder (mode 0700)
// in the runtime folder, shared by every run. Only its name: MakeSoundCopy
// makes it and checks it.
QString SoundCopyFolder();

// Copies the regular file source to copy, a file in SoundCopyFolder(): the
// folder is made 0700 when missing, and refused when it is a link, another
// user's, or others may write to it (PrivateFolder). False when no copy was made. It reads files
// that may be slow or strange, so it runs away from the window thread.
bool MakeSoundCopy(const QString &source, const QString &copy);
