#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QAudioSink;
class QBuffer;

// Plays one sound file at a time through the system's audio device: a new
// sound cuts off the one playing; the call returns once the sound has started.
class AudioOutput : public QObject
{
    Q_OBJECT
public:
    explicit AudioOutput(QObject *parent = nullptr);
    ~AudioOutput() override;

    // False, with the sound playing before left alone, when the file cannot
    // be decoded or no audio device can take it.
    bool play(const QString &path);

    struct Sound
    {
        QByteArray samples;  // interleaved, followed by a short silence
        int rate = 0;
        int channels = 0;
        bool isFloat = false;  // 32-bit float, else 16-bit integer
    };

    // Decodes any PCM or float WAV (or other format the decoder reads):
    // sources of up to 16 bits into 16-bit samples, deeper ones into floats.
    static bool decode(const QString &path, Sound &sound);

    // Microseconds of the current sound the device has taken so far.
    qint64 processedUSecs() const;

private:
    void release();

    QAudioSink *m_sink = nullptr;
    QBuffer *m_buffer = nullptr;
};
