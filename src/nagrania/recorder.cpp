#include "recorder.h"

#include <QAudioSource>
#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int TickMs = 50;

// One channel where the input gives it (no mixing), in a sample format read
// directly, at the input's own rate (no conversion in the sound server);
// else whatever the input prefers.
QAudioFormat chooseFormat(const QAudioDevice &device)
{
    const QAudioFormat preferred = device.preferredFormat();
    int rate = preferred.sampleRate();
    if (rate < MinRate || rate > MaxRate)
        rate = 48000;
    for (int channels : {1, preferred.channelCount()}) {
        for (QAudioFormat::SampleFormat sampleFormat : {QAudioFormat::Float, QAudioFormat::Int16}) {
            QAudioFormat format;
            format.setSampleRate(rate);
            format.setChannelCount(std::max(channels, 1));
            format.setSampleFormat(sampleFormat);
            if (device.isFormatSupported(format))
                return format;
        }
    }
    return device.isFormatSupported(preferred) && preferred.sampleRate() >= MinRate && preferred.sampleRate() <= MaxRate
        ? preferred
        : QAudioFormat();
}

QString named(const QAudioDevice &device) { return QStringLiteral("„%1”").arg(device.description()); }

} // namespace

// One take's outcome and its sound on their way from the recorder's thread.
// The take is settled once, by compare-and-swap from Pending: to Started by
// the thread once its input runs, to Failed by whichever side gives up
// first (the thread: no input; the recorder: its deadline passed, or it
// ended the take). Only the one that moved it acts, so an input opened too
// late is let go unheard.
struct RecorderTake
{
    enum State { Pending, Started, Failed };
    bool settle(State to)
    {
        int from = Pending;
        return state.compare_exchange_strong(from, to);
    }
    std::atomic<int> state{Pending};
    // The input stopped with an error, or left the list of inputs.
    std::atomic<bool> broken{false};
    QAudioDevice chosen;     // null for the default
    QMutex mutex;            // guards the rest
    QAudioDevice active;     // set before Started
    QAudioFormat format;     // set before Started
    QString error;           // set before the thread fails the take
    QByteArray bytes;        // read from the input, not yet taken
};

// Lives on the recorder's thread and owns the input: whatever waits inside
// the sound server's client waits here.
class RecorderWorker : public QObject
{
    Q_OBJECT
public:
    RecorderWorker()
    {
        m_tick.setInterval(TickMs);
        connect(&m_tick, &QTimer::timeout, this, &RecorderWorker::watch);
        connect(&m_look, &QTimer::timeout, this, &RecorderWorker::look);
    }

    void run()
    {
        look();
        m_look.start(1000);
    }

    void begin(const std::shared_ptr<RecorderTake> &take)
    {
        release();
        if (take->state != RecorderTake::Pending)
            return;
        const QAudioDevice active = take->chosen.isNull() ? QMediaDevices::defaultAudioInput() : take->chosen;
        if (active.isNull() || !QMediaDevices::audioInputs().contains(active)) {
            fail(*take, Recorder::NoMicrophone);
            return;
        }
        const QAudioFormat format = chooseFormat(active);
        if (!format.isValid()) {
            fail(*take, QStringLiteral("Mikrofon %1 nie nagrywa w żadnym znanym formacie dźwięku; wybierz inny mikrofon.")
                            .arg(named(active)));
            return;
        }
        m_take = take;
        m_active = active;
        m_source = new QAudioSource(active, format, this);
        // With the server asleep, this waits inside its client.
        m_io = m_source->start();
        if (!m_io || m_source->error() != QAudio::NoError || m_source->state() == QAudio::StoppedState) {
            release();
            fail(*take, QStringLiteral("Nie udało się włączyć mikrofonu %1. Sprawdź, czy jest podłączony "
                                       "i czy nie używa go inny program.")
                            .arg(named(active)));
            return;
        }
        {
            QMutexLocker lock(&take->mutex);
            take->active = active;
            take->format = format;
        }
        // Given up on meanwhile: nobody listens.
        if (!take->settle(RecorderTake::Started)) {
            release();
            return;
        }
        connect(m_io, &QIODevice::readyRead, this, &RecorderWorker::drain);
        connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
                m_take->broken = true;
        });
        m_tick.start();
    }

    void finish(const std::shared_ptr<RecorderTake> &take)
    {
        if (take == m_take)
            release();
    }

    void shutdown()
    {
        release();
        m_look.stop();
        QThread::currentThread()->quit();
    }

signals:
    void inputsChanged(const QList<QAudioDevice> &inputs, const QAudioDevice &preferred);

private:
    static void fail(RecorderTake &take, const QString &message)
    {
        {
            QMutexLocker lock(&take.mutex);
            take.error = message;
        }
        take.settle(RecorderTake::Failed);
    }

    void drain()
    {
        if (!m_io)
            return;
        const QByteArray bytes = m_io->readAll();
        if (bytes.isEmpty())
            return;
        QMutexLocker lock(&m_take->mutex);
        m_take->bytes += bytes;
    }

    void watch()
    {
        drain();
        // Qt 6.4 reports nothing when an input goes away: the sound server
        // moves the take to another input, or lets it fall silent. Its
        // leaving the list is what tells.
        if (m_take && !QMediaDevices::audioInputs().contains(m_active))
            m_take->broken = true;
    }

    void look()
    {
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        const QAudioDevice preferred = QMediaDevices::defaultAudioInput();
        if (m_told && inputs == m_inputs && preferred == m_preferred)
            return;
        m_told = true;
        m_inputs = inputs;
        m_preferred = preferred;
        emit inputsChanged(inputs, preferred);
    }

    // The input let go, its signals cut first.
    void release()
    {
        m_tick.stop();
        m_take.reset();
        if (!m_source)
            return;
        QAudioSource *source = std::exchange(m_source, nullptr);
        if (QIODevice *io = std::exchange(m_io, nullptr))
            io->disconnect(this);
        source->disconnect(this);
        source->stop();
        delete source;
    }

    std::shared_ptr<RecorderTake> m_take;
    QAudioDevice m_active;
    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    QTimer m_tick{this};  // reads and watches the input
    QTimer m_look{this};  // the inputs, for the owner
    QList<QAudioDevice> m_inputs;
    QAudioDevice m_preferred;
    bool m_told = false;
};

namespace {

// The threads of recorders already destroyed, until they are seen ended.
QMutex threadsMutex;
QList<QThread *> &endingThreads()
{
    static QList<QThread *> threads;
    return threads;
}

void reapThreads()
{
    QMutexLocker lock(&threadsMutex);
    QList<QThread *> &threads = endingThreads();
    for (auto i = threads.begin(); i != threads.end();) {
        if ((*i)->isFinished()) {
            (*i)->wait();
            delete *i;
            i = threads.erase(i);
        } else {
            ++i;
        }
    }
}

} // namespace

const QString Recorder::NoMicrophone = QStringLiteral("Nie znaleziono mikrofonu. Podłącz mikrofon i spróbuj jeszcze raz.");
const QString Recorder::NoAnswer =
    QStringLiteral("System dźwięku nie odpowiada, więc nie można nagrywać. Spróbuj jeszcze raz za chwilę; "
                   "jeśli to nie pomoże, uruchom komputer ponownie.");

Recorder::Recorder(QObject *parent) : QObject(parent), m_thread(new QThread), m_worker(new RecorderWorker)
{
    reapThreads();
    m_tick.setInterval(TickMs);
    connect(&m_tick, &QTimer::timeout, this, &Recorder::tick);
    m_thread->setObjectName(QStringLiteral("recorder"));
    m_worker->moveToThread(m_thread);
    connect(m_worker, &RecorderWorker::inputsChanged, this, &Recorder::inputsChanged);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, &RecorderWorker::run, Qt::QueuedConnection);
}

Recorder::~Recorder()
{
    if (m_running) {
        m_running->settle(RecorderTake::Failed);
        QMetaObject::invokeMethod(m_worker, [w = m_worker, t = m_running] { w->finish(t); }, Qt::QueuedConnection);
    }
    // Never waited for here: the sound server may hold the thread.
    QMetaObject::invokeMethod(m_worker, &RecorderWorker::shutdown, Qt::QueuedConnection);
    QMutexLocker lock(&threadsMutex);
    endingThreads().append(m_thread);
}

bool Recorder::threadsEnded(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&threadsMutex);
    QList<QThread *> &threads = endingThreads();
    while (!threads.isEmpty()) {
        if (!threads.first()->wait(deadline))
            return false;
        delete threads.takeFirst();
    }
    return true;
}

QList<QAudioDevice> Recorder::inputs() { return QMediaDevices::audioInputs(); }

void Recorder::setDevice(const QAudioDevice &device) { m_device = device; }

QAudioDevice Recorder::device() const { return m_device; }

void Recorder::setMaxSeconds(double seconds)
{
    m_maxSeconds = seconds > 0 ? std::min(seconds, double(MaxPackSeconds)) : double(MaxPackSeconds);
}

bool Recorder::start(QString &error)
{
    if (m_running) {
        error = QStringLiteral("Nagrywanie już trwa.");
        return false;
    }
    m_take = Clip{};
    m_packed = Clip{};
    m_packer.reset();
    m_format = QAudioFormat();
    m_metered = 0;
    m_partial.clear();
    m_running = std::make_shared<RecorderTake>();
    m_running->chosen = m_device;
    QMetaObject::invokeMethod(m_worker, [w = m_worker, t = m_running] { w->begin(t); }, Qt::QueuedConnection);
    m_lastNews.start();
    m_tick.start();
    return true;
}

void Recorder::stop()
{
    if (!m_running)
        return;
    collect();
    end(true);
}

bool Recorder::isRecording() const { return m_running != nullptr; }

Clip Recorder::take() const { return m_take; }

Clip Recorder::packRateTake() const
{
    // Should the converter have failed, FinishTake converts the take itself.
    return m_packer && m_packer->ok() ? m_packed : m_take;
}

// What the input delivered since the last look, once it runs.
void Recorder::collect()
{
    if (m_running->state != RecorderTake::Started)
        return;
    QByteArray bytes;
    QAudioDevice opened;
    {
        QMutexLocker lock(&m_running->mutex);
        if (!m_format.isValid()) {
            m_format = m_running->format;
            opened = m_running->active;
        }
        bytes = std::exchange(m_running->bytes, QByteArray());
    }
    if (!opened.isNull()) {
        m_take.rate = m_format.sampleRate();
        m_limit = size_t(std::llround(m_maxSeconds * m_take.rate));
        m_packer = std::make_unique<PackRateStream>(m_take.rate);
        m_packed = Clip{{}, PackRate};
        m_lastNews.restart();
    }
    if (!bytes.isEmpty()) {
        m_lastNews.restart();
        append(bytes.constData(), bytes.size());
    }
    if (!opened.isNull())
        emit started(opened);
}

void Recorder::tick()
{
    const std::shared_ptr<RecorderTake> take = m_running;
    if (take->state == RecorderTake::Pending) {
        // The sound server keeps the input from opening.
        if (m_lastNews.hasExpired(DeadlineMs) && take->settle(RecorderTake::Failed))
            end(false, NoAnswer);
        return;
    }
    if (take->state == RecorderTake::Failed) {
        QMutexLocker lock(&take->mutex);
        const QString error = take->error;
        lock.unlock();
        end(false, error.isEmpty() ? NoAnswer : error);
        return;
    }
    collect();
    if (!m_running)
        return;  // ended from started()
    if (m_take.samples.size() >= m_limit) {
        end(true);
        return;
    }
    if (take->broken) {
        end(false, QStringLiteral("Mikrofon przestał nagrywać w trakcie nagrania (czy nie został odłączony?). "
                                  "Podłącz go i nagraj jeszcze raz."));
        return;
    }
    // An input that runs delivers every few milliseconds.
    if (m_lastNews.hasExpired(DeadlineMs)) {
        end(false, NoAnswer);
        return;
    }
    if (m_take.samples.empty())
        return;
    // What came since the last tick, and at least the last 50 ms: an input
    // that hands over sound in larger blocks shows their loudest moment.
    const size_t size = m_take.samples.size();
    const size_t from = std::min(m_metered, size - std::min(size, size_t(m_take.rate / (1000 / TickMs))));
    m_metered = size;
    float peak = 0;
    for (size_t i = from; i < size; ++i)
        peak = std::max(peak, std::fabs(m_take.samples[i]));
    emit level(std::min(double(peak), 1.0));
}

void Recorder::append(const char *data, qint64 bytes)
{
    const int frameBytes = m_format.bytesPerFrame();
    const int sampleBytes = m_format.bytesPerSample();
    const int channels = m_format.channelCount();
    if (!m_partial.isEmpty()) {
        m_partial.append(data, bytes);
        const QByteArray joined = std::exchange(m_partial, QByteArray());
        append(joined.constData(), joined.size());
        return;
    }
    const qint64 whole = bytes / frameBytes;
    m_partial = QByteArray(data + whole * frameBytes, int(bytes - whole * frameBytes));
    // Nothing past the take's length.
    const size_t first = m_take.samples.size();
    const qint64 frames = std::min(whole, qint64(m_limit - std::min(m_limit, first)));
    m_take.samples.reserve(first + size_t(frames));
    for (qint64 f = 0; f < frames; ++f) {
        const char *frame = data + f * frameBytes;
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            const char *sample = frame + c * sampleBytes;
            if (m_format.sampleFormat() == QAudioFormat::Float) {
                float v;
                std::memcpy(&v, sample, sizeof v);
                sum += v;
            } else if (m_format.sampleFormat() == QAudioFormat::Int16) {
                qint16 v;
                std::memcpy(&v, sample, sizeof v);
                sum += float(v) / 32768.f;
            } else {
                sum += m_format.normalizedSampleValue(sample);
            }
        }
        // A float input may give what no microphone can: keep to [-1, 1].
        const float mono = sum / float(channels);
        m_take.samples.push_back(std::isfinite(mono) ? std::clamp(mono, -1.f, 1.f) : 0.f);
    }
    if (m_packer && frames > 0)
        m_packer->convert(m_take.samples.data() + first, frames, false, m_packed.samples);
}

void Recorder::end(bool finishedWell, const QString &message)
{
    const std::shared_ptr<RecorderTake> take = std::exchange(m_running, nullptr);
    if (!take)
        return;
    m_tick.stop();
    m_partial.clear();
    // A take still opening is let go as soon as it opens.
    take->settle(RecorderTake::Failed);
    QMetaObject::invokeMethod(m_worker, [w = m_worker, take] { w->finish(take); }, Qt::QueuedConnection);
    if (m_packer)
        m_packer->convert(nullptr, 0, true, m_packed.samples);
    if (finishedWell)
        emit finished();
    else
        emit failed(message);
}

#include "recorder.moc"
// Compiled here, not in the library's shared moc file, which the game may
// link for the library's other classes: that must not pull the recorder in,
// and with it the audio libraries the game loads only with its sound module.
#include "moc_recorder.cpp"
