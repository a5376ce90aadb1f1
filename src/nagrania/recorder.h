#pragma once

#include "clip.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QThread;
class RecorderWorker;
struct RecorderTake;

// A take from a microphone, kept in memory: a parent's word in the
// workshop, and the pack tool's nagraj. The input itself is opened, read
// and let go on a thread of the recorder's own, since the sound server's
// client may hold whoever calls it for as long as the server does not
// answer; the recorder's signals come on the thread that made it, whose
// event loop must run, and none of its calls waits for the sound server.
// Hand packRateTake() to FinishTake for the pack's form.
class Recorder : public QObject
{
    Q_OBJECT
public:
    // How long the sound server may keep a take waiting (to open the
    // input, or for its next sound) before the take fails.
    static constexpr int DeadlineMs = 5000;
    static const QString NoMicrophone;  // failed()'s sentence when there is no input
    static const QString NoAnswer;      // failed()'s sentence for a sound server that does not answer

    explicit Recorder(QObject *parent = nullptr);
    // A take still running ends silently: no signal reaches an owner that
    // is being destroyed.
    ~Recorder() override;

    // The inputs, asked on the calling thread (which a stalled sound
    // server holds): the recorder's owner hears of them by inputsChanged.
    static QList<QAudioDevice> inputs();
    // The input of the next take. A null device, the default, is the
    // system's default input as it is at start(), so that a microphone
    // plugged in after the recorder was made is found.
    void setDevice(const QAudioDevice &device);
    QAudioDevice device() const;
    // The next take stops by itself (finished()) once it holds this long;
    // at most, and by default, MaxPackSeconds.
    void setMaxSeconds(double seconds);

    // Starts a new take, dropping the last. False, with a sentence in Polish
    // for a parent, when a take is already running. Whatever else keeps the
    // take from starting (no input, one that cannot be opened, a sound
    // server that does not answer within DeadlineMs) comes by failed().
    bool start(QString &error);
    // Ends the take at once with what the input delivered; finished()
    // follows before it returns. Nothing when no take runs.
    void stop();
    bool isRecording() const;
    // The take so far, or the last one: mono, at the input's own rate.
    Clip take() const;
    // The same at PackRate, converted while it was recorded (as ToPackRate
    // converts take()), so that at stop() FinishTake has only the trimming
    // and evening left: hand this one to FinishTake. Whole once the take
    // has ended.
    Clip packRateTake() const;

    // Waits up to timeoutMs for the threads of the recorders already
    // destroyed to let their inputs go; false when the sound server still
    // holds one, which then must be left to the process's end (_Exit).
    static bool threadsEnded(int timeoutMs);

signals:
    // The peak of the take's last 50 ms (of all it received since the last,
    // when more), 0 to 1, every 50 ms from the first sound the input
    // delivers: the first tells the parent to speak (an input may take a
    // second to wake, and what is said before is lost).
    void level(double peak);
    // The input opened: description() names it.
    void started(const QAudioDevice &input);
    // The take ended by stop() or its length.
    void finished();
    // The take could not start, or the input stopped mid-take (unplugged,
    // or the sound server lost it or stopped answering); the take so far
    // stays in take(). No finished() follows.
    void failed(const QString &message);
    // The inputs and the system's default one, as the recorder's thread
    // finds them: soon after the recorder is made, and within a second of
    // each change.
    void inputsChanged(const QList<QAudioDevice> &inputs, const QAudioDevice &preferred);

private:
    void tick();
    void collect();
    void append(const char *data, qint64 bytes);
    void end(bool finishedWell, const QString &message = QString());

    QAudioDevice m_device;   // as chosen; null for the default
    QAudioFormat m_format;
    std::shared_ptr<RecorderTake> m_running;
    QByteArray m_partial;    // the start of a frame read without its end
    Clip m_take;
    Clip m_packed;
    std::unique_ptr<PackRateStream> m_packer;
    size_t m_limit = 0;
    size_t m_metered = 0;    // samples the meter has shown
    double m_maxSeconds = MaxPackSeconds;
    QElapsedTimer m_lastNews;  // since start(), or since the input last delivered
    QTimer m_tick{this};
    QThread *m_thread = nullptr;
    RecorderWorker *m_worker = nullptr;
};
