#include "recorder.h"

#include <QAudioSource>
#include <QMediaDevices>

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

Recorder::Recorder(QObject *parent) : QObject(parent)
{
    m_tick.setInterval(TickMs);
    connect(&m_tick, &QTimer::timeout, this, &Recorder::tick);
}

Recorder::~Recorder() { release(); }

QList<QAudioDevice> Recorder::inputs() { return QMediaDevices::audioInputs(); }

void Recorder::setDevice(const QAudioDevice &device) { m_device = device; }

QAudioDevice Recorder::device() const { return m_device; }

void Recorder::setMaxSeconds(double seconds)
{
    m_maxSeconds = seconds > 0 ? std::min(seconds, double(MaxPackSeconds)) : double(MaxPackSeconds);
}

bool Recorder::start(QString &error)
{
    if (m_source) {
        error = QStringLiteral("Nagrywanie już trwa.");
        return false;
    }
    m_take = Clip{};
    m_packed = Clip{};
    m_packer.reset();
    m_metered = 0;
    m_partial.clear();
    m_active = m_device.isNull() ? QMediaDevices::defaultAudioInput() : m_device;
    if (m_active.isNull() || !QMediaDevices::audioInputs().contains(m_active)) {
        error = QStringLiteral("Nie znaleziono mikrofonu. Podłącz mikrofon i spróbuj jeszcze raz.");
        return false;
    }
    m_format = chooseFormat(m_active);
    if (!m_format.isValid()) {
        error = QStringLiteral("Mikrofon %1 nie nagrywa w żadnym znanym formacie dźwięku; wybierz inny mikrofon.")
                    .arg(named(m_active));
        return false;
    }
    m_source = new QAudioSource(m_active, m_format, this);
    m_io = m_source->start();
    if (!m_io || m_source->error() != QAudio::NoError || m_source->state() == QAudio::StoppedState) {
        release();
        error = QStringLiteral("Nie udało się włączyć mikrofonu %1. Sprawdź, czy jest podłączony "
                               "i czy nie używa go inny program.")
                    .arg(named(m_active));
        return false;
    }
    m_take.rate = m_format.sampleRate();
    m_limit = size_t(std::llround(m_maxSeconds * m_take.rate));
    m_packer = std::make_unique<PackRateStream>(m_take.rate);
    m_packed = Clip{{}, PackRate};
    m_broken = false;
    // Only read here: the input is let go from the tick, never from inside
    // a signal of its own.
    connect(m_io, &QIODevice::readyRead, this, &Recorder::drain);
    connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
            m_broken = true;
    });
    m_tick.start();
    return true;
}

void Recorder::stop()
{
    if (!m_source)
        return;
    drain();
    end(End::Finished);
}

bool Recorder::isRecording() const { return m_source != nullptr; }

Clip Recorder::take() const { return m_take; }

Clip Recorder::packRateTake() const
{
    // Should the converter have failed, FinishTake converts the take itself.
    return m_packer && m_packer->ok() ? m_packed : m_take;
}

void Recorder::drain()
{
    if (!m_io)
        return;
    const QByteArray bytes = m_io->readAll();
    append(bytes.constData(), bytes.size());
}

void Recorder::tick()
{
    drain();
    if (m_take.samples.size() >= m_limit) {
        end(End::Finished);
        return;
    }
    // Qt 6.4 reports nothing when an input goes away: the sound server
    // moves the take to another input, or lets it fall silent. Its leaving
    // the list is what tells.
    if (m_broken || !QMediaDevices::audioInputs().contains(m_active)) {
        end(End::Failed);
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

void Recorder::end(End how)
{
    if (!m_source)
        return;
    release();
    if (m_packer)
        m_packer->convert(nullptr, 0, true, m_packed.samples);
    if (how == End::Finished)
        emit finished();
    else
        emit failed(QStringLiteral("Mikrofon przestał nagrywać w trakcie nagrania (czy nie został odłączony?). "
                                   "Podłącz go i nagraj jeszcze raz."));
}

// The input let go, its signals cut first.
void Recorder::release()
{
    m_tick.stop();
    m_partial.clear();
    if (!m_source)
        return;
    QAudioSource *source = std::exchange(m_source, nullptr);
    if (QIODevice *io = std::exchange(m_io, nullptr))
        io->disconnect(this);
    source->disconnect(this);
    source->stop();
    delete source;
}
