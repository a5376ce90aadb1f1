#pragma once

#include <QString>

class FlagTimer;

// The one sound player: plays a WAV file at once, or after the delay timer's
// count when Delayed is set. Every sound goes through a copy with a plain
// ASCII name in the temporary folder.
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
// in the runtime folder, shared by every run. Empty when no private folder can be had.
QString SoundCopyFolder();

// Writes a copy of source at target through a new file beside it that then
// takes target's name, so a link planted at target is replaced, not followed.
bool CopyReplacing(const QString &source, const QString &target);
