#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The game's sound output as the program sees it. The sound libraries (the
// decoder and the audio device's) live in a module of their own, loaded at
// the first sound, so the first puzzle never waits for them.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // As AudioOutput's: starts the sound file that prepare names, prepare
    // and the opening running on a thread of the output's own. A file that
    // is no sound, or a sound that cannot start, calls onPlayFailed.
    virtual void play(std::function<QString()> prepare) = 0;
    // A short signal that never cuts the voice; onBellFailed when it cannot start.
    virtual void bell(const QByteArray &sound) = 0;
    // Releases the device; false when the audio thread did not end in time.
    virtual bool close() = 0;

    std::function<void()> onPlayFailed;
    std::function<void()> onBellFailed;
};

// The module's one entry point: makes an output (never null).
#define WYRAZOGRAM_SOUND_ENTRY "wyrazogram_sound_output"
using SoundOutputFactory = SoundOutput *(*)();

// Loads the module from beside the program (the folder given at build time,
// relative to the program's own); null when it is missing or broken.
SoundOutput *LoadSoundOutput();
