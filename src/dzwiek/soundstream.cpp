/*
 * Turns a sound file, sound bytes or a generated tone into the samples an audio output reads. Each
 * SoundSource yields float frames at its own rate and channel count. PcmStream pulls them block by
 * block through fill(), matches the channel count, and resamples by linear interpolation in
 * nextFrame(). readData() then writes the frames as Float or Int16, followed by a silent tail. It
 * hands out nothing while its gate is shut, and it stores the fed mark once, at the first frames
 * it gives.
 */
#include "soundstream.h"

#include "soundmemory.h"

#include "regularfile.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A block of the source: small whatever the channel count.
constexpr qint64 BlockSamples = 1 << 15;

// NaN is the only value unequal to itself, and it becomes silence; the rest is cut to ±1, so the
// Int16 scaling stays within range.
float clean(float v)
{
    if (!(v == v))  // NaN
        return 0.f;
    return std::clamp(v, -1.f, 1.f);
}

class SndfileSource : public SoundSource
{
public:
    ~SndfileSource() override
    {
        if (m_file)
            sf_close(m_file);
    }

    bool openPath(const QString &path)
    {
        if (!OpenRegularFile(m_source, path))
            return false;
        SF_INFO info;
        std::memset(&info, 0, sizeof info);
        // The file stays open while the sound plays: whatever then happens
        // to its name, the sound goes on from what was opened.
        m_file = sf_open_fd(m_source.handle(), SFM_READ, &info, 0);
        return accept(info);
    }

    bool openBytes(const QByteArray &bytes)
    {
        m_memory.bytes = bytes;
        SF_VIRTUAL_IO io = SoundMemoryIo();
        SF_INFO info;
        std::memset(&info, 0, sizeof info);
        m_file = sf_open_virtual(&io, SFM_READ, &info, &m_memory);
        return accept(info);
    }

    qint64 readFrames(float *out, qint64 frames) override
    {
        // n counts frames, so the clean-up runs over n times the channel count samples; nothing
        // read gives 0.
        const sf_count_t n = sf_readf_float(m_file, out, frames);
        if (n <= 0)
            return 0;
        for (qint64 i = 0; i < n * m_channels; ++i)
            out[i] = clean(out[i]);
        return n;
    }

private:
    bool accept(const SF_INFO &info)
    {
        // Refused when libsndfile could not open it, or when it reports no frames, channels or
        // rate: PcmStream divides by the channel count and the rate.
        if (!m_file || info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0)
            return false;
        m_rate = info.samplerate;
        m_channels = info.channels;
        return true;
    }

    QFile m_source;
    SNDFILE *m_file = nullptr;
    SoundMemory m_memory;
};

class ToneSource : public SoundSource
{
public:
    ToneSource(int rate, double hz, int ms, double amplitude)
        : m_total(qint64(rate) * ms / 1000), m_hz(hz), m_amplitude(amplitude)
    {
        m_rate = rate;
        m_channels = 1;
    }

    qint64 readFrames(float *out, qint64 frames) override
    {
        // Fades of a hundredth of a second at both ends: at 44100 Hz, the first 441 frames rise
        // from 0 and the last 441 fall back to 0, so the tone starts and stops without a click.
        const qint64 fade = std::max<qint64>(1, m_rate / 100);
        qint64 n = 0;
        for (; n < frames && m_at < m_total; ++n, ++m_at) {
            const double edge = std::min({1.0, double(m_at) / fade, double(m_total - 1 - m_at) / fade});
            out[n] = float(m_amplitude * edge * std::sin(2 * M_PI * m_hz * double(m_at) / m_rate));
        }
        return n;
    }

private:
    qint64 m_total;
    qint64 m_at = 0;
    double m_hz;
    double m_amplitude;
};

} // namespace

std::unique_ptr<SoundSource> OpenSoundFile(const QString &path)
{
    auto source = std::make_unique<SndfileSource>();
    if (path.isEmpty() || !source->openPath(path))
        return nullptr;
    return source;
}

std::unique_ptr<SoundSource> OpenSoundData(const QByteArray &bytes)
{
    auto source = std::make_unique<SndfileSource>();
    if (!source->openBytes(bytes))
        return nullptr;
    return source;
}

std::unique_ptr<SoundSource> MakeTone(int rate, double hz, int milliseconds, double amplitude)
{
    return std::make_unique<ToneSource>(rate, hz, milliseconds, amplitude);
}

PcmStream::PcmStream(std::unique_ptr<SoundSource> source, int outRate, int outChannels, Format format,
                     int tailMs, QObject *parent)
    : QIODevice(parent), m_source(std::move(source)), m_outRate(outRate), m_outChannels(outChannels),
      m_format(format), m_tailFrames(qint64(outRate) * tailMs / 1000)
{
    const int channels = m_source->channels();
    // Mono gives blocks of 32768 frames and stereo 16384; m_mixed holds one frame more, for the
    // one fill() keeps.
    const qint64 blockFrames = std::max<qint64>(1, BlockSamples / channels);
    m_raw.resize(size_t(blockFrames * channels));
    m_mixed.resize(size_t((blockFrames + 1) * m_outChannels));
    // Source frames per output frame: 48000 Hz played at 44100 Hz advances about 1.088 each frame.
    m_step = double(m_source->rate()) / outRate;
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

PcmStream::~PcmStream() = default;

bool PcmStream::fill()
{
    // The last frame stays: interpolation needs a frame on either side.
    qint64 kept = 0;
    if (m_mixedFrames > 0) {
        // With 16384 frames and m_pos at 16383.4, the last frame moves to index 0 and m_pos
        // becomes 0.4.
        std::copy_n(m_mixed.begin() + (m_mixedFrames - 1) * m_outChannels, m_outChannels, m_mixed.begin());
        m_pos -= double(m_mixedFrames - 1);
        kept = 1;
    }
    const int channels = m_source->channels();
    const qint64 want = qint64(m_raw.size()) / channels;
    const qint64 n = std::clamp<qint64>(m_source->readFrames(m_raw.data(), want), 0, want);
    float *mixed = m_mixed.data() + kept * m_outChannels;
    for (qint64 f = 0; f < n; ++f) {
        const float *in = m_raw.data() + f * channels;
        if (channels == m_outChannels) {
            std::copy_n(in, channels, mixed + f * m_outChannels);
        } else {
            double sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += in[c];
            const float v = float(sum / channels);
            for (int c = 0; c < m_outChannels; ++c)
                mixed[f * m_outChannels + c] = v;
        }
    }
    m_mixedFrames = kept + n;
    // An empty read ends the source, which stops the refilling loop in nextFrame().
    if (n == 0)
        m_sourceDone = true;
    return n > 0;
}

bool PcmStream::nextFrame(float *frame)
{
    // Refills until a frame lies after the position to interpolate towards, or until the source
    // has ended.
    while (m_pos + 1 >= double(m_mixedFrames) && !m_sourceDone)
        fill();
    const qint64 i = qint64(m_pos);
    if (i >= m_mixedFrames)
        return false;
    const float *a = m_mixed.data() + i * m_outChannels;
    if (i + 1 < m_mixedFrames) {
        const float t = float(m_pos - double(i));
        const float *b = a + m_outChannels;
        for (int c = 0; c < m_outChannels; ++c)
            frame[c] = a[c] + (b[c] - a[c]) * t;
    } else {
        std::copy_n(a, m_outChannels, frame);
    }
    m_pos += m_step;
    return true;
}

qint64 PcmStream::readData(char *data, qint64 maxSize)
{
    // Until the watched state holds the value given to holdUntil, the device gets nothing.
    if (m_gate && m_gate->load() != m_gateOpen)
        return 0;
    const int width = m_format == Float ? 4 : 2;
    const qint64 frameBytes = qint64(m_outChannels) * width;
    // Only whole frames are written: stereo Int16 frames are 4 bytes, so a maxSize of 1001 gives
    // 250 frames.
    const qint64 frames = maxSize / frameBytes;
    qint64 done = 0;
    float frame[2];
    for (; done < frames && !m_done; ++done) {
        if (!nextFrame(frame)) {
            // After the source, m_tailFrames silent frames follow, 11025 for a 250 ms tail at
            // 44100 Hz; then the stream stays done and returns nothing.
            if (m_tailFrames <= 0) {
                m_done = true;
                break;
            }
            --m_tailFrames;
            frame[0] = frame[1] = 0.f;
        }
        char *to = data + done * frameBytes;
        for (int c = 0; c < m_outChannels; ++c) {
            if (m_format == Float) {
                std::memcpy(to + 4 * c, &frame[c], 4);
            } else {
                const qint16 v = qint16(std::lround(frame[c] * 32767.f));
                std::memcpy(to + 2 * c, &v, 2);
            }
        }
    }
    // Stored once, on the first read that hands out frames.
    if (m_mark && done > 0) {
        m_mark->store(m_markValue);
        m_mark = nullptr;
    }
    return done * frameBytes;
}
