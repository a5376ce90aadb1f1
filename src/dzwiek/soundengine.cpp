#include "soundengine.h"

#include "soundoutput.h"

#include <QApplication>
#include <QFile>

namespace {

class Silence : public SoundEngine
{
public:
    void play(std::function<QString()>) override {}
    void beep() override {}
};

Silence silence;
SoundEngine *current = &silence;

QByteArray bellSound()
{
    static const QByteArray sound = [] {
        QFile f(QStringLiteral("/usr/share/sounds/freedesktop/stereo/bell.oga"));
        // A theme's bell is a few kilobytes; anything large is not one.
        return f.open(QIODevice::ReadOnly) && f.size() < (1 << 20) ? f.readAll() : QByteArray();
    }();
    return sound;
}

} // namespace

SoundEngine &soundEngine() { return *current; }

void setSoundEngine(SoundEngine *engine) { current = engine ? engine : &silence; }

ModuleSoundEngine::~ModuleSoundEngine() { close(); }

void ModuleSoundEngine::play(std::function<QString()> prepare)
{
    if (SoundOutput *out = output())
        out->play(std::move(prepare));
    else
        beep();
}

// The X bell is muted on most desktops and missing under Wayland: the beep a
// child must hear is a sound of its own.
void ModuleSoundEngine::beep()
{
    if (SoundOutput *out = output())
        out->bell(bellSound());
    else if (!m_closed)
        QApplication::beep();
}

bool ModuleSoundEngine::close()
{
    if (m_closed)
        return m_clean;
    m_closed = true;
    if (m_output) {
        m_clean = m_output->close();
        // Held threads may still reach it: then it is left to the process's end.
        if (m_clean)
            delete m_output;
        m_output = nullptr;
    }
    return m_clean;
}

SoundOutput *ModuleSoundEngine::output()
{
    if (!m_output && !m_loadTried && !m_closed) {
        m_loadTried = true;
        m_output = LoadSoundOutput();
        if (m_output) {
            // A sound that could not start after all beeps, like one refused at once.
            m_output->onPlayFailed = [this] { beep(); };
            m_output->onBellFailed = [] { QApplication::beep(); };
        }
    }
    return m_output;
}
