#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class AudioWorker;
class SoundSource;
struct AudioTicket;

// Sound through the system's audio device, on a thread of its own, so the
// window never waits for the sound server; sound files are opened on another
// thread, so it never waits for a file either. Two outputs: the voice (a new
// sound cuts off the one playing) and the bell (short signals, which never
// cut the voice). Each output is opened for a sound and released once the
// sound and a short silence after it have played.
class AudioOutput : public QObject
{
    Q_OBJECT
public:
    explicit AudioOutput(QObject *parent = nullptr);
    ~AudioOutput() override;

    // Releases the device and ends the threads. False when one did not end
    // in time (held inside the sound server's client, or by a file).
    bool close();

    // Starts a sound file on the voice. The call never waits: the file is
    // opened on the output's file thread, after prepare (when given) has run
    // there and named it. A name that is empty or not a regular sound file
    // is reported by playFailed(), and so is a sound that cannot start
    // within startTimeoutMs; the sound playing goes on. False once closed.
    bool play(const QString &path);
    bool play(std::function<QString()> prepare);
    // A short signal on the bell: the given sound, or a tone when it is empty
    // or not a sound. bellFailed() when it cannot start.
    void bell(const QByteArray &sound = QByteArray());

    int startTimeoutMs = 1000;

    // Whether the voice or the bell holds an open output just now.
    bool voiceOpen() const;
    bool bellOpen() const;
    // Whether the device has taken the first samples of the newest voice sound.
    bool voiceFed() const;

    // For tests: runs on the audio thread between an output's start and the
    // decision that its request has started. Set before the requests it is for.
    void setBeforeDecision(std::function<void()> hook);

signals:
    void playFailed();
    void bellFailed();

private:
    std::shared_ptr<AudioTicket> ticket(int channel, quint64 &seq);
    void report(int channel, quint64 seq, bool refused);

    QThread *m_thread;
    AudioWorker *m_worker;
    QThread *m_fileThread;
    QObject *m_files;
    quint64 m_seq = 0;
    bool m_closed = false;
    bool m_clean = true;
};
