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

    // Decodes any PCM or float WAV (or other format the decoder reads) into
    // interleaved 32-bit float samples.
    static bool decode(const QString &path, QByteArray &samples, int &rate, int &channels);

private:
    void release();

    QAudioSink *m_sink = nullptr;
    QBuffer *m_buffer = nullptr;
};
