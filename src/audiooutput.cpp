#include "audiooutput.h"

#include "soundstream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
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

// Lives on the audio thread and owns every audio object. Destroying an
// output in Qt's PulseAudio backend runs the event loop, so a request can
// arrive while another is half done: requests are only recorded, and one
// non-reentrant service() carries them out, deleting an output only once it
// is no longer referenced from anywhere.
class AudioWorker : public QObject
{
    Q_OBJECT
public:
    std::atomic<quint64> latest[2]{};
    std::atomic<quint64> started[2]{};
    std::atomic<quint64> abandoned[2]{};
    std::atomic<bool> open[2]{};
    std::atomic<quint64> fed[2]{};

    AudioWorker() : m_tick(this)
    {
        m_tick.setInterval(TickMs);
        connect(&m_tick, &QTimer::timeout, this, &AudioWorker::service);
    }

    // Any thread.
    void post(int channel, quint64 seq, std::unique_ptr<SoundSource> source)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_pending[channel] = Request{seq, std::move(source)};
        }
        latest[channel] = seq;
        QMetaObject::invokeMethod(this, &AudioWorker::service, Qt::QueuedConnection);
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
    void failed(int channel, quint64 seq);

private:
    struct Request
    {
        quint64 seq = 0;
        std::unique_ptr<SoundSource> source;
    };
    struct Output
    {
        QAudioSink *sink = nullptr;
        PcmStream *stream = nullptr;
        QElapsedTimer ended;
    };

    bool stale(int channel, quint64 seq) const
    {
        return m_closing || seq < latest[channel] || seq <= abandoned[channel];
    }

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
        if (stale(channel, r.seq))
            return;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            emit failed(channel, r.seq);
            return;
        }
        QAudioFormat format;
        format.setChannelCount(PcmStream::outputChannels(r.source->channels()));
        format.setSampleRate(r.source->rate());
        if (!chooseSampleFormat(device, format)) {
            format.setSampleRate(device.preferredFormat().sampleRate());
            if (!chooseSampleFormat(device, format)) {
                emit failed(channel, r.seq);
                return;
            }
        }
        Output fresh;
        fresh.stream = new PcmStream(std::move(r.source), format.sampleRate(), format.channelCount(),
                                     format.sampleFormat() == QAudioFormat::Float ? PcmStream::Float
                                                                                  : PcmStream::Int16,
                                     TailMs);
        fresh.stream->setFedMark(&fed[channel], r.seq);
        fresh.sink = new QAudioSink(device, format);
        fresh.sink->setBufferSize(format.bytesForDuration(BufferMs * 1000));
        fresh.sink->start(fresh.stream);
        if (fresh.sink->error() != QAudio::NoError || fresh.sink->state() == QAudio::StoppedState) {
            retire(std::move(fresh));
            emit failed(channel, r.seq);
            return;
        }
        if (stale(channel, r.seq)) {
            retire(std::move(fresh));
            return;
        }
        // The new sound runs: only now cut off the old one.
        Output old = std::exchange(m_out[channel], std::move(fresh));
        open[channel] = true;
        started[channel] = r.seq;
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
    : QObject(parent), m_thread(new QThread), m_worker(new AudioWorker)
{
    m_thread->setObjectName(QStringLiteral("audio"));
    m_worker->moveToThread(m_thread);
    connect(m_worker, &AudioWorker::failed, this, &AudioOutput::onFailed, Qt::QueuedConnection);
    m_thread->start();
}

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::close()
{
    if (m_closed)
        return m_clean;
    m_closed = true;
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->shutdown(); }, Qt::QueuedConnection);
    m_clean = m_thread->wait(3000);
    if (m_clean) {
        delete std::exchange(m_worker, nullptr);
        delete std::exchange(m_thread, nullptr);
    }
    // Otherwise the thread is held inside the sound server's client: its
    // objects cannot be touched safely, so they are left to the process's end.
    return m_clean;
}

bool AudioOutput::play(const QString &path)
{
    if (m_closed)
        return false;
    std::unique_ptr<SoundSource> source = OpenSoundFile(path);
    if (!source)
        return false;
    request(Voice, std::move(source));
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
    request(Bell, std::move(source));
}

bool AudioOutput::voiceOpen() const { return !m_closed && m_worker->open[Voice]; }

bool AudioOutput::bellOpen() const { return !m_closed && m_worker->open[Bell]; }

bool AudioOutput::voiceFed() const { return !m_closed && m_worker->fed[Voice] == m_worker->latest[Voice]; }

void AudioOutput::request(int channel, std::unique_ptr<SoundSource> source)
{
    const quint64 seq = ++m_seq;
    m_worker->post(channel, seq, std::move(source));
    QTimer::singleShot(startTimeoutMs, this, [this, channel, seq] { watch(channel, seq); });
}

void AudioOutput::watch(int channel, quint64 seq)
{
    if (m_closed || m_worker->started[channel] >= seq || m_worker->latest[channel] != seq)
        return;
    // Too late to be of use: it must not start when the server wakes up.
    quint64 was = m_worker->abandoned[channel];
    while (was < seq && !m_worker->abandoned[channel].compare_exchange_weak(was, seq)) {
    }
    if (m_worker->started[channel] < seq)
        onFailed(channel, seq);
}

void AudioOutput::onFailed(int channel, quint64 seq)
{
    // Only the newest request of an output is reported, and only once.
    if (m_closed || seq <= m_reported[channel] || m_worker->latest[channel] != seq)
        return;
    m_reported[channel] = seq;
    if (channel == Voice)
        emit playFailed();
    else
        emit bellFailed();
}

#include "audiooutput.moc"
