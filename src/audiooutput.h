#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;
class AudioWorker;
class SoundSource;

// Sound through the system's audio device, on a thread of its own, so the
// window never waits for the sound server. Two outputs: the voice (a new
// sound cuts off the one playing) and the bell (short signals, which never
// cut the voice). Each output is opened for a sound and released once the
// sound and a short silence after it have played.
class AudioOutput : public QObject
{
    Q_OBJECT
public:
    explicit AudioOutput(QObject *parent = nullptr);
    ~AudioOutput() override;

    // Releases the device and ends the audio thread. False when the thread
    // did not end in time (held inside the sound server's client).
    bool close();

    // Starts a sound file on the voice. False at once, with the sound playing
    // left alone, when the file is not a sound the decoder reads. A sound
    // that then cannot start within startTimeoutMs is reported by
    // playFailed() (the sound playing goes on).
    bool play(const QString &path);
    // A short signal on the bell: the given sound, or a tone when it is empty
    // or not a sound. bellFailed() when it cannot start.
    void bell(const QByteArray &sound = QByteArray());

    int startTimeoutMs = 1000;

    // Whether the voice or the bell holds an open output just now.
    bool voiceOpen() const;
    bool bellOpen() const;
    // Whether the device has taken the first samples of the newest voice sound.
    bool voiceFed() const;

signals:
    void playFailed();
    void bellFailed();

private:
    void request(int channel, std::unique_ptr<SoundSource> source);
    void onFailed(int channel, quint64 seq);
    void watch(int channel, quint64 seq);

    QThread *m_thread;
    AudioWorker *m_worker;
    quint64 m_seq = 0;
    quint64 m_reported[2] = {0, 0};
    bool m_closed = false;
    bool m_clean = true;
};
