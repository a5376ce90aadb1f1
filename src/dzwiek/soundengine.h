#pragma once

#include <QString>

#include <functional>

class SoundOutput;

// What the programs ask of sound: a file played on the voice, and the beep.
// The program makes one engine in main and hands it on with
// setSoundEngine(); tests hand on a recorder instead.
class SoundEngine
{
public:
    virtual ~SoundEngine() = default;
    // Plays the file that prepare names, cutting off the sound playing.
    // prepare runs away from the window thread, and may copy a file there;
    // an empty name, or a file that cannot be played, gives the beep.
    virtual void play(std::function<QString()> prepare) = 0;
    // The failure signal: a short sound of its own that never cuts the voice.
    virtual void beep() = 0;
};

// The engine handed on; until one is, nothing sounds.
SoundEngine &soundEngine();
// Hands on an engine (not owned); nullptr takes it back.
void setSoundEngine(SoundEngine *engine);

// The engine a program owns: the sound module, and with it the decoder's and
// the audio device's libraries, is loaded at the first sound, so start-up
// does without them.
class ModuleSoundEngine : public SoundEngine
{
public:
    ModuleSoundEngine() = default;
    ModuleSoundEngine(const ModuleSoundEngine &) = delete;
    ModuleSoundEngine &operator=(const ModuleSoundEngine &) = delete;
    // Closes; call close() first to know whether that was clean.
    ~ModuleSoundEngine() override;

    void play(std::function<QString()> prepare) override;
    void beep() override;
    // Releases the device and ends the engine's threads; nothing sounds
    // after. False when a thread is held, inside the sound server's client
    // or on a file that keeps its reader waiting: nothing can then be torn
    // down safely, and the program should end at once.
    bool close();

private:
    SoundOutput *output();

    SoundOutput *m_output = nullptr;
    bool m_loadTried = false;
    bool m_closed = false;
    bool m_clean = true;
};
