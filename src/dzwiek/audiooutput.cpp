#include "audiooutput.h"

#include "soundstream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

// Silence played after every sound: the device holds back the last moments
// of a stream, and this way only silence is held back.
constexpr int TailMs = 250;
// The device is fed this far ahead, so a busy moment leaves no hole.
constexpr int BufferMs = 400;
// Once the stream has handed out its end, what the device still holds plays
// out within its buffer; the output is released after that.
constexpr int ReleaseAfterMs = BufferMs + 350;
constexpr int TickMs = 50;

enum Channel { Voice = 0, Bell = 1 };

} // namespace

// One request's outcome, decided once. The audio thread may be held inside
// the sound server's client for as long as the server sleeps, so the
// deadline is watched from two sides: where the request is served (the
// audio thread, before it starts the sound and again when the output runs)
// and on the window thread, which must give the failure beep in time even
// while the audio thread is held. Both move the state by compare-and-swap
// from Pending, to Started or to Failed, and only the side that moved it
// acts: the one that failed it reports, the one that started it lets the
// stream play. The stream hands out nothing before Started, so a request
// reported failed is never heard, and one that is heard is never reported.
struct AudioTicket
{
    enum State { Pending, Started, Failed };
    explicit AudioTicket(int timeoutMs) : deadline(timeoutMs) {}
    bool settle(State to)
    {
        int from = Pending;
        return state.compare_exchange_strong(from, to);
    }
    std::atomic<int> state{Pending};
    QDeadlineTimer deadline;
};

// Lives on the audio thread and owns every audio object. Destroying an
// output in Qt's PulseAudio backend runs the event loop, so a request can
// arrive while another is half done: requests are only recorded, and one
// non-reentrant service() carries them out, deleting an output only once it
// is no longer referenced from anywhere.
class AudioWorker : public QObject
{
    Q_OBJECT
public:
    // The newest request of each output, set by the window thread.
    std::atomic<quint64> latest[2]{};
    std::atomic<bool> open[2]{};
    std::atomic<quint64> fed[2]{};
    std::function<void()> beforeDecision;

    AudioWorker() : m_tick(this)
    {
        m_tick.setInterval(TickMs);
        connect(&m_tick, &QTimer::timeout, this, &AudioWorker::service);
    }

    // Any thread.
    void post(int channel, quint64 seq, std::shared_ptr<AudioTicket> ticket, std::unique_ptr<SoundSource> source)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_pending[channel] = Request{seq, std::move(ticket), std::move(source)};
        }
        QMetaObject::invokeMethod(this, &AudioWorker::service, Qt::QueuedConnection);
    }

    // Any thread: settles the request as failed and has it reported, unless
    // it was settled already. Refused: its file is no sound.
    void fail(int channel, quint64 seq, AudioTicket &ticket, bool refused)
    {
        if (ticket.settle(AudioTicket::Failed))
            emit failed(channel, seq, refused);
    }

    // Audio thread: releases every output and ends the thread.
    void shutdown()
    {
        m_closing = true;
        m_tick.stop();
        for (Output &o : m_out)
            retire(std::exchange(o, Output{}));
        QThread::currentThread()->quit();
    }

signals:
    void failed(int channel, quint64 seq, bool refused);

private:
    struct Request
    {
        quint64 seq = 0;
        std::shared_ptr<AudioTicket> ticket;
        std::unique_ptr<SoundSource> source;
    };
    struct Output
    {
        QAudioSink *sink = nullptr;
        PcmStream *stream = nullptr;
        QElapsedTimer ended;
    };

    // A newer request of the same output makes this one pointless: it is
    // dropped unheard and unreported.
    bool superseded(int channel, quint64 seq) const { return m_closing || seq < latest[channel]; }

    void service()
    {
        if (m_inService) {
            m_again = true;
            return;
        }
        m_inService = true;
        do {
            m_again = false;
            for (int channel : {Voice, Bell}) {
                Request r;
                {
                    QMutexLocker lock(&m_mutex);
                    r = std::move(m_pending[channel]);
                    m_pending[channel] = Request{};
                }
                if (r.source)
                    start(channel, std::move(r));
            }
            reap();
        } while (m_again && !m_closing);
        m_inService = false;
    }

    void start(int channel, Request r)
    {
        AudioTicket &ticket = *r.ticket;
        if (superseded(channel, r.seq) || ticket.state != AudioTicket::Pending)
            return;
        if (ticket.deadline.hasExpired()) {
            fail(channel, r.seq, ticket, false);
            return;
        }
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            fail(channel, r.seq, ticket, false);
            return;
        }
        QAudioFormat format;
        format.setChannelCount(PcmStream::outputChannels(r.source->channels()));
        format.setSampleRate(r.source->rate());
        if (!chooseSampleFormat(device, format)) {
            format.setSampleRate(device.preferredFormat().sampleRate());
            if (!chooseSampleFormat(device, format)) {
                fail(channel, r.seq, ticket, false);
                return;
            }
        }
        Output fresh;
        fresh.stream = new PcmStream(std::move(r.source), format.sampleRate(), format.channelCount(),
                                     format.sampleFormat() == QAudioFormat::Float ? PcmStream::Float
                                                                                  : PcmStream::Int16,
                                     TailMs);
        fresh.stream->setFedMark(&fed[channel], r.seq);
        fresh.stream->holdUntil(std::shared_ptr<const std::atomic<int>>(r.ticket, &ticket.state), AudioTicket::Started);
        fresh.sink = new QAudioSink(device, format);
        fresh.sink->setBufferSize(format.bytesForDuration(BufferMs * 1000));
        // With the server asleep, this waits inside its client.
        fresh.sink->start(fresh.stream);
        if (fresh.sink->error() != QAudio::NoError || fresh.sink->state() == QAudio::StoppedState) {
            retire(std::move(fresh));
            fail(channel, r.seq, ticket, false);
            return;
        }
        if (beforeDecision)
            beforeDecision();
        if (superseded(channel, r.seq)) {
            retire(std::move(fresh));
            return;
        }
        if (ticket.deadline.hasExpired())
            fail(channel, r.seq, ticket, false);
        if (!ticket.settle(AudioTicket::Started)) {
            // Reported failed meanwhile: it must not be heard.
            retire(std::move(fresh));
            return;
        }
        // Had the output asked for samples before the decision, it found none.
        emit fresh.stream->readyRead();
        // The new sound runs: only now cut off the old one.
        Output old = std::exchange(m_out[channel], std::move(fresh));
        open[channel] = true;
        retire(std::move(old));
        if (!m_tick.isActive())
            m_tick.start();
    }

    static bool chooseSampleFormat(const QAudioDevice &device, QAudioFormat &format)
    {
        for (QAudioFormat::SampleFormat f : {QAudioFormat::Float, QAudioFormat::Int16}) {
            format.setSampleFormat(f);
            if (device.isFormatSupported(format))
                return true;
        }
        return false;
    }

    // Releases the outputs whose sound has played out.
    void reap()
    {
        bool any = false;
        for (int channel : {Voice, Bell}) {
            Output &o = m_out[channel];
            if (!o.sink)
                continue;
            const bool broken = o.sink->state() == QAudio::StoppedState;
            if (o.stream->atEnd() && !o.ended.isValid())
                o.ended.start();
            if (broken || (o.ended.isValid() && o.ended.elapsed() >= ReleaseAfterMs)) {
                open[channel] = false;
                retire(std::exchange(o, Output{}));
            } else {
                any = true;
            }
        }
        if (!any)
            m_tick.stop();
    }

    // The output is no longer reachable from the worker when this runs, so
    // whatever the event loop does inside the sink's destructor cannot reach it.
    static void retire(Output o)
    {
        if (o.sink) {
            o.sink->stop();
            delete o.sink;
        }
        delete o.stream;
    }

    QMutex m_mutex;
    Request m_pending[2];
    Output m_out[2];
    QTimer m_tick;
    bool m_inService = false;
    bool m_again = false;
    bool m_closing = false;
};

AudioOutput::AudioOutput(QObject *parent)
    : QObject(parent), m_thread(new QThread), m_worker(new AudioWorker), m_fileThread(new QThread),
      m_files(new QObject)
{
    m_thread->setObjectName(QStringLiteral("audio"));
    m_worker->moveToThread(m_thread);
    connect(m_worker, &AudioWorker::failed, this, &AudioOutput::report, Qt::QueuedConnection);
    m_thread->start();
    m_fileThread->setObjectName(QStringLiteral("sound files"));
    m_files->moveToThread(m_fileThread);
    m_fileThread->start();
}

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::close()
{
    if (m_closed)
        return m_clean;
    m_closed = true;
    m_fileThread->quit();
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->shutdown(); }, Qt::QueuedConnection);
    const bool filesEnded = m_fileThread->wait(3000);
    const bool audioEnded = m_thread->wait(3000);
    m_clean = filesEnded && audioEnded;
    // A thread still held may yet reach the objects it uses: those are left
    // to the process's end.
    if (filesEnded) {
        delete std::exchange(m_files, nullptr);
        delete std::exchange(m_fileThread, nullptr);
    }
    if (m_clean) {
        delete std::exchange(m_worker, nullptr);
        delete std::exchange(m_thread, nullptr);
    }
    return m_clean;
}

bool AudioOutput::play(const QString &path)
{
    return play([path] { return path; });
}

bool AudioOutput::play(std::function<QString()> prepare)
{
    if (m_closed)
        return false;
    quint64 seq = 0;
    std::shared_ptr<AudioTicket> t = ticket(Voice, seq);
    QMetaObject::invokeMethod(
        m_files,
        [w = m_worker, seq, t, prepare = std::move(prepare)] {
            if (t->state != AudioTicket::Pending)
                return;
            std::unique_ptr<SoundSource> source = OpenSoundFile(prepare());
            if (source)
                w->post(Voice, seq, t, std::move(source));
            else
                w->fail(Voice, seq, *t, true);
        },
        Qt::QueuedConnection);
    return true;
}

void AudioOutput::bell(const QByteArray &sound)
{
    if (m_closed)
        return;
    std::unique_ptr<SoundSource> source;
    if (!sound.isEmpty())
        source = OpenSoundData(sound);
    if (!source)
        source = MakeTone(44100, 880, 150, 0.4);
    quint64 seq = 0;
    std::shared_ptr<AudioTicket> t = ticket(Bell, seq);
    m_worker->post(Bell, seq, std::move(t), std::move(source));
}

bool AudioOutput::voiceOpen() const { return !m_closed && m_worker->open[Voice]; }

bool AudioOutput::bellOpen() const { return !m_closed && m_worker->open[Bell]; }

bool AudioOutput::voiceFed() const { return !m_closed && m_worker->fed[Voice] == m_worker->latest[Voice]; }

void AudioOutput::setBeforeDecision(std::function<void()> hook) { m_worker->beforeDecision = std::move(hook); }

std::shared_ptr<AudioTicket> AudioOutput::ticket(int channel, quint64 &seq)
{
    seq = ++m_seq;
    auto t = std::make_shared<AudioTicket>(startTimeoutMs);
    m_worker->latest[channel] = seq;
    // The window's side of the deadline (see AudioTicket).
    QTimer::singleShot(startTimeoutMs, this, [this, channel, seq, t] {
        if (!m_closed)
            m_worker->fail(channel, seq, *t, false);
    });
    return t;
}

void AudioOutput::report(int channel, quint64 seq, bool refused)
{
    // A sound that could not start is reported only while it is the newest
    // of its output; a file that is no sound always, as it was asked for.
    if (m_closed || (!refused && m_worker->latest[channel] != seq))
        return;
    if (channel == Voice)
        emit playFailed();
    else
        emit bellFailed();
}

#include "audiooutput.moc"
