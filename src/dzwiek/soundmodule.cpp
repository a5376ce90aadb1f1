// The sound module: the audio output and the decoder, with the libraries
// they need, behind the plain interface the program loads at its first sound.
#include "audiooutput.h"
#include "soundoutput.h"

namespace {

class ModuleOutput : public SoundOutput
{
public:
    ModuleOutput()
    {
        QObject::connect(&m_out, &AudioOutput::playFailed, &m_out, [this] {
            if (onPlayFailed)
                onPlayFailed();
        });
        QObject::connect(&m_out, &AudioOutput::bellFailed, &m_out, [this] {
            if (onBellFailed)
                onBellFailed();
        });
    }
    void play(std::function<QString()> prepare) override { m_out.play(std::move(prepare)); }
    void bell(const QByteArray &sound) override { m_out.bell(sound); }
    bool close() override { return m_out.close(); }

private:
    AudioOutput m_out;
};

} // namespace

extern "C" Q_DECL_EXPORT SoundOutput *wyrazogram_sound_output() { return new ModuleOutput; }
