#include "clip.h"

#include "loudness.h"
#include "soundstream.h"

#include <QDir>

#include <samplerate.h>

#include <algorithm>
#include <deque>
#include <cmath>
#include <memory>

Clip ReadMono(SoundSource &source)
{
    Clip clip;
    clip.rate = source.rate();
    const int channels = source.channels();
    std::vector<float> block(4096 * size_t(channels));
    for (qint64 n; (n = source.readFrames(block.data(), 4096)) > 0;) {
        for (qint64 i = 0; i < n; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += block[size_t(i * channels + c)];
            clip.samples.push_back(sum / float(channels));
        }
    }
    return clip;
}

bool ReadMono(const QString &path, Clip &clip)
{
    const std::unique_ptr<SoundSource> source = OpenSoundFile(path);
    // A rate past any recorder's is a header's lie, and its margins alone would take gigabytes.
    if (!source || source->rate() < MinRate || source->rate() > MaxRate)
        return false;
    clip = ReadMono(*source);
    return true;
}

namespace {

QString rateRefused(int rate)
{
    return QStringLiteral("częstotliwość %1 Hz nie jest częstotliwością nagrania").arg(rate);
}

QString cannotConvert(int rate) { return QStringLiteral("nie umiem zmienić częstotliwości %1 Hz").arg(rate); }

} // namespace

struct PackRateStream::State
{
    explicit State(int rate) : ratio(double(PackRate) / rate), converter(src_new(SRC_SINC_MEDIUM_QUALITY, 1, &failure)) {}
    ~State()
    {
        if (converter)
            src_delete(converter);
    }
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    double ratio;
    int failure = 0;
    SRC_STATE *converter;
    std::vector<float> converted;
};

PackRateStream::PackRateStream(int rate) : m_state(rate == PackRate ? nullptr : new State(rate))
{
    m_ok = !m_state || m_state->converter;
}

PackRateStream::~PackRateStream() = default;

bool PackRateStream::convert(const float *in, qint64 n, bool end, std::vector<float> &out)
{
    if (!m_ok)
        return false;
    if (!m_state) {
        out.insert(out.end(), in, in + n);
        return true;
    }
    // libsamplerate drains nothing from no pointer at all, even for no samples.
    static const float none = 0;
    if (!in)
        in = &none;
    State &s = *m_state;
    s.converted.resize(size_t(std::ceil(double(std::max<qint64>(n, Block)) * s.ratio)) + 64);
    SRC_DATA data{};
    data.src_ratio = s.ratio;
    data.end_of_input = end ? 1 : 0;
    for (qint64 used = 0;;) {
        data.data_in = in + used;
        data.input_frames = long(n - used);
        data.data_out = s.converted.data();
        data.output_frames = long(s.converted.size());
        if (src_process(s.converter, &data) != 0)
            return m_ok = false;
        used += data.input_frames_used;
        out.insert(out.end(), s.converted.begin(), s.converted.begin() + data.output_frames_gen);
        // Done when the block is used up, and at the end when the converter is drained too.
        if (used >= n && (!end || data.output_frames_gen == 0))
            return true;
    }
}

bool ReadForPack(const QString &path, Clip &clip, QString &error)
{
    const QString shown = QDir::toNativeSeparators(path);
    const std::unique_ptr<SoundSource> source = OpenSoundFile(path);
    if (!source) {
        error = QStringLiteral("%1 nie jest nagraniem").arg(shown);
        return false;
    }
    const int rate = source->rate();
    const int channels = source->channels();
    if (rate < MinRate || rate > MaxRate) {
        error = shown + QStringLiteral(": ") + rateRefused(rate);
        return false;
    }
    PackRateStream converter(rate);
    if (!converter.ok()) {
        error = shown + QStringLiteral(": ") + cannotConvert(rate);
        return false;
    }
    constexpr qint64 Block = PackRateStream::Block;
    const size_t limit = size_t(MaxPackSeconds) * PackRate;
    std::vector<float> frames(size_t(Block) * size_t(channels)), mono(Block);
    clip = Clip{{}, PackRate};
    for (bool end = false; !end;) {
        const qint64 n = source->readFrames(frames.data(), Block);
        end = n <= 0;
        for (qint64 i = 0; i < n; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += frames[size_t(i * channels + c)];
            mono[size_t(i)] = sum / float(channels);
        }
        if (!converter.convert(mono.data(), std::max<qint64>(n, 0), end, clip.samples)) {
            error = shown + QStringLiteral(": ") + cannotConvert(rate);
            return false;
        }
        if (clip.samples.size() > limit) {
            error = QStringLiteral("%1 jest za długie (ponad %2 s); nagranie wyrazu trwa kilka sekund")
                        .arg(shown)
                        .arg(MaxPackSeconds);
            clip.samples.clear();
            return false;
        }
    }
    return true;
}

bool ToPackRate(Clip &clip, QString &error)
{
    if (clip.rate < MinRate || clip.rate > MaxRate) {
        error = rateRefused(clip.rate);
        return false;
    }
    if (clip.rate == PackRate)
        return true;
    PackRateStream converter(clip.rate);
    std::vector<float> converted;
    converted.reserve(size_t(std::ceil(double(clip.samples.size()) * PackRate / clip.rate)) + 64);
    // In the blocks a file is read in, so that a take and the same sound
    // read from a file come out alike.
    bool ok = converter.ok();
    const qint64 total = qint64(clip.samples.size());
    for (qint64 at = 0; ok;) {
        const qint64 n = std::min(PackRateStream::Block, total - at);
        ok = converter.convert(clip.samples.data() + at, n, n <= 0, converted);
        if (n <= 0)
            break;
        at += n;
    }
    if (!ok) {
        error = cannotConvert(clip.rate);
        return false;
    }
    clip = Clip{std::move(converted), PackRate};
    return true;
}

void TrimSilence(Clip &clip, float threshold)
{
    const auto [begin, end] = SoundingSpan(clip.samples, threshold);
    clip.samples = std::vector<float>(clip.samples.begin() + std::ptrdiff_t(begin),
                                      clip.samples.begin() + std::ptrdiff_t(end));
}

double Loudness(const Clip &clip) { return MeasureLoudness(clip.samples, clip.rate).lufs; }

QString LevelText(double lufs)
{
    return lufs <= Silent ? QStringLiteral("cisza") : QStringLiteral("%1 LUFS").arg(lufs, 0, 'f', 1);
}

namespace {

// clamp: off where a limiter follows, which must see the peaks whole.
void scale(std::vector<float> &samples, double gainDb, bool clamp = true)
{
    const float gain = float(std::pow(10.0, gainDb / 20.0));
    for (float &v : samples)
        v = clamp ? std::clamp(v * gain, -1.f, 1.f) : v * gain;
}

// Every sample at or under threshold, by a gain that falls smoothly over
// 5 ms before a peak and rises as smoothly after it: a plosive's peak is
// turned down, the rest of the word is left as it was.
void limitPeaks(std::vector<float> &samples, int rate, float threshold)
{
    const size_t n = samples.size();
    const size_t radius = size_t(std::max(rate / 200, 1));
    std::vector<float> need(n);
    for (size_t i = 0; i < n; ++i) {
        const float a = std::fabs(samples[i]);
        need[i] = a > threshold ? threshold / a : 1.f;
    }
    // The lowest need within radius, then its mean over the same radius:
    // each mean only takes lows that cover its own centre, so it never
    // lets a peak through.
    std::vector<float> low(n);
    std::deque<size_t> window;
    for (size_t i = 0; i < n + radius; ++i) {
        if (i < n) {
            while (!window.empty() && need[window.back()] >= need[i])
                window.pop_back();
            window.push_back(i);
        }
        if (i >= radius) {
            const size_t centre = i - radius;
            while (window.front() + radius < centre)
                window.pop_front();
            low[centre] = need[window.front()];
        }
    }
    double sum = 0;
    const auto at = [&](std::ptrdiff_t i) { return i < 0 || size_t(i) >= n ? 1.0 : double(low[size_t(i)]); };
    const std::ptrdiff_t r = std::ptrdiff_t(radius);
    for (std::ptrdiff_t i = -r; i <= r; ++i)
        sum += at(i);
    for (size_t i = 0; i < n; ++i) {
        samples[i] *= float(std::min(sum / double(2 * r + 1), double(need[i])));
        sum += at(std::ptrdiff_t(i) + r + 1) - at(std::ptrdiff_t(i) - r);
    }
}

// How far past the ceiling a recording's peaks may be turned down to let
// it reach the pack's loudness; a sound whose peaks stand out more than
// this is lowered instead.
constexpr double MaxLimitingDb = 4.0;

} // namespace

void EvenLoudness(Clip &clip)
{
    const LoudnessReading reading = MeasureLoudness(clip.samples, clip.rate);
    if (reading.lufs <= Silent)
        return;
    double gainDb = PackLevel - reading.lufs;
    const double overshoot = reading.truePeak + gainDb - PeakCeiling;
    if (overshoot <= 0 || overshoot > MaxLimitingDb) {
        scale(clip.samples, std::min(gainDb, PeakCeiling - reading.truePeak));
        return;
    }
    // The true peaks lie between the samples, a little above them: the
    // threshold comes down until they fit, and the gain goes up for the
    // loudness the turned-down peaks took.
    const std::vector<float> original = clip.samples;
    double thresholdDb = PeakCeiling;
    for (int tries = 0; tries < 8; ++tries) {
        clip.samples = original;
        scale(clip.samples, gainDb, false);
        limitPeaks(clip.samples, clip.rate, float(std::pow(10.0, thresholdDb / 20.0)));
        for (float &v : clip.samples)
            v = std::clamp(v, -1.f, 1.f);
        const LoudnessReading now = MeasureLoudness(clip.samples, clip.rate);
        if (now.truePeak > PeakCeiling)
            thresholdDb -= now.truePeak - PeakCeiling + 0.01;
        else if (now.lufs < PackLevel - 0.05 && reading.truePeak + gainDb - PeakCeiling < MaxLimitingDb)
            gainDb += PackLevel - now.lufs;
        else
            return;
    }
    const double peak = MeasureLoudness(clip.samples, clip.rate).truePeak;
    if (peak > PeakCeiling)
        scale(clip.samples, PeakCeiling - peak);
}

void AddMargins(Clip &clip)
{
    clip.samples.insert(clip.samples.begin(), size_t(clip.rate / 20), 0.f);
    clip.samples.insert(clip.samples.end(), size_t(clip.rate / 5), 0.f);
}

void Append(Clip &clip, const Clip &piece, int pauseMs)
{
    if (!clip.samples.empty())
        clip.samples.insert(clip.samples.end(), size_t(qint64(piece.rate) * pauseMs / 1000), 0.f);
    clip.rate = piece.rate;
    clip.samples.insert(clip.samples.end(), piece.samples.begin(), piece.samples.end());
}
