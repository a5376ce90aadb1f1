// The pack tool's clip processing fed arbitrary bytes as a sound file:
// decoded to mono, trimmed, measured and evened, as "wyrownaj" does (up to
// a bound, so a header that claims hours does not make one run take hours).

#include "clip.h"
#include "loudness.h"
#include "soundstream.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The first frames of a source, and then its end.
class Bounded : public SoundSource
{
public:
    Bounded(std::unique_ptr<SoundSource> source, qint64 frames) : m_source(std::move(source)), m_left(frames)
    {
        m_rate = m_source->rate();
        m_channels = m_source->channels();
    }
    qint64 readFrames(float *out, qint64 frames) override
    {
        const qint64 n = m_source->readFrames(out, std::min(frames, m_left));
        m_left -= n;
        return n;
    }

private:
    std::unique_ptr<SoundSource> m_source;
    qint64 m_left;
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<SoundSource> source =
        OpenSoundData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!source)
        return 0;
    Bounded bounded(std::move(source), qint64(1) << 16);
    Clip clip = ReadMono(bounded);
    check(clip.rate > 0 && clip.samples.size() <= size_t(1) << 16);
    TrimSilence(clip);
    check(clip.samples.empty() || (std::fabs(clip.samples.front()) > 0.001f && std::fabs(clip.samples.back()) > 0.001f));
    const LoudnessReading before = MeasureLoudness(clip.samples, clip.rate);
    // Nothing reads louder than full scale with the K filter's high-shelf boost.
    check(before.lufs >= Silent && before.lufs <= 6 && before.truePeak >= Silent);
    EvenLoudness(clip);
    for (float v : clip.samples)
        check(std::fabs(v) <= 1.f);
    // The gain is one number: the peaks follow it exactly.
    if (before.lufs > Silent)
        check(MeasureLoudness(clip.samples, clip.rate).truePeak <= PeakCeiling + 0.1);
    return 0;
}
