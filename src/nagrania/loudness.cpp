/*
 * Measures one channel's EBU R128 loudness and true peak through libebur128, and finds where a
 * sound rises above a threshold. MeasureLoudness first calls SoundingSpan to tell silence and
 * brief sounds apart. It then feeds every sample, including any silence at the ends, to a scoped
 * Meter.
 */
#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct Meter
{
    // The state stays null under MinRate, which MeasureLoudness reads as silence. Copying is
    // deleted so the state is destroyed exactly once.
    Meter(int rate, int mode) : state(rate >= MinRate ? ebur128_init(1, unsigned(rate), mode) : nullptr) {}
    ~Meter()
    {
        if (state)
            ebur128_destroy(&state);
    }
    Meter(const Meter &) = delete;
    Meter &operator=(const Meter &) = delete;
    ebur128_state *state;
};

// Maps NaN, minus infinity and anything at or below Silent to Silent.
double orSilent(double lufs) { return std::isfinite(lufs) && lufs > Silent ? lufs : Silent; }

} // namespace

std::pair<size_t, size_t> SoundingSpan(const std::vector<float> &samples, float threshold)
{
    const auto loud = [threshold](float v) { return std::fabs(v) > threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return {0, 0};
    // The reverse search's base() points one past the last loud sample. For example, {0, 0.5, 0,
    // 0.3, 0} gives {1, 4}.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return {size_t(first - samples.begin()), size_t(last - samples.begin())};
}

LoudnessReading MeasureLoudness(const std::vector<float> &samples, int rate)
{
    LoudnessReading reading{Silent, Silent, false};
    const auto [begin, end] = SoundingSpan(samples);
    if (begin == end)
        return reading;
    // Judged on the sounding span alone. At 48000 Hz, brief means fewer than 19200 samples.
    reading.brief = double(end - begin) < BriefSeconds * rate;

    Meter meter(rate, EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK);
    if (!meter.state)
        return reading;
    if (!reading.brief) {
        ebur128_add_frames_float(meter.state, samples.data(), samples.size());
        double lufs = Silent;
        ebur128_loudness_global(meter.state, &lufs);
        reading.lufs = orSilent(lufs);
    } else {
        // R128's integrated loudness needs whole 400 ms blocks, which a short
        // syllable does not fill: it gets the momentary loudness of its
        // loudest 400 ms instead, looked at every 10 ms, the window running
        // past the end into silence.
        std::vector<float> padded(samples);
        padded.resize(samples.size() + size_t(std::ceil(BriefSeconds * rate)), 0.f);
        // Feeds 10 ms at a time, which is 480 frames at 48000 Hz, so each momentary reading ends
        // on a hop.
        const size_t hop = std::max<size_t>(size_t(rate / 100), 1);
        double loudest = Silent;
        for (size_t at = 0; at < padded.size(); at += hop) {
            const size_t n = std::min(hop, padded.size() - at);
            ebur128_add_frames_float(meter.state, padded.data() + at, n);
            double momentary = Silent;
            if (ebur128_loudness_momentary(meter.state, &momentary) == EBUR128_SUCCESS)
                loudest = std::max(loudest, orSilent(momentary));
        }
        reading.lufs = loudest;
    }
    double peak = 0;
    // A zero peak leaves truePeak at Silent, since log10(0) is minus infinity.
    if (ebur128_true_peak(meter.state, 0, &peak) == EBUR128_SUCCESS && peak > 0)
        reading.truePeak = std::max(20 * std::log10(peak), Silent);
    return reading;
}
