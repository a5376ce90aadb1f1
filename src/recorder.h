#pragma once

#include "clip.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QAudioSource;
class QIODevice;

// A take from a microphone, kept in memory: a parent's word in the
// workshop, and the pack tool's nagraj. It works on the thread that made
// it, whose event loop must run. Hand packRateTake() to FinishTake for the
// pack's form.
class Recorder : public QObject
{
    Q_OBJECT
public:
    explicit Recorder(QObject *parent = nullptr);
    // A take still running ends silently: no signal reaches an owner that
    // is being destroyed.
    ~Recorder() override;

    // The inputs a parent may choose from (description() names them).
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
    // for a parent, when there is no input, it cannot be opened, or a take
    // is already running.
    bool start(QString &error);
    // Ends the take; finished() follows before it returns. Nothing when no
    // take runs.
    void stop();
    bool isRecording() const;
    // The take so far, or the last one: mono, at the input's own rate.
    Clip take() const;
    // The same at PackRate, converted while it was recorded (as ToPackRate
    // converts take()), so that at stop() FinishTake has only the trimming
    // and evening left: hand this one to FinishTake. Whole once the take
    // has ended.
    Clip packRateTake() const;

signals:
    // The peak of the take's last 50 ms (of all it received since the last,
    // when more), 0 to 1, every 50 ms from the first sound the input
    // delivers: the first tells the parent to speak (an input may take a
    // second to wake, and what is said before is lost).
    void level(double peak);
    // The take ended by stop() or its length.
    void finished();
    // The input stopped mid-take (unplugged, or the sound server lost it);
    // the take so far stays in take(). No finished() follows.
    void failed(const QString &message);

private:
    void drain();
    void tick();
    void append(const char *data, qint64 bytes);
    enum class End { Finished, Failed };
    void end(End how);
    void release();

    QAudioDevice m_device;   // as chosen; null for the default
    QAudioDevice m_active;   // the one the take runs on
    QAudioFormat m_format;
    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    QByteArray m_partial;    // the start of a frame read without its end
    Clip m_take;
    Clip m_packed;
    std::unique_ptr<PackRateStream> m_packer;
    size_t m_limit = 0;
    size_t m_metered = 0;    // samples the meter has shown
    bool m_broken = false;   // the input reported an error
    double m_maxSeconds = MaxPackSeconds;
    QTimer m_tick{this};
};
