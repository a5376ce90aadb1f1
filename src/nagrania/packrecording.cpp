#include "packrecording.h"

#include "loudness.h"

#include <algorithm>
#include <cmath>

namespace {

// Where a live take's sound begins and ends. A microphone hears its room (a
// fan, the street, its own hiss) far above DigitalSilence, so cutting there
// would keep the whole take. The room is what the take's quieter stretches
// hold: the peak of the 50 ms stretch at the tenth percentile (a parent
// presses the button before speaking and stops after, and a tenth leaves
// room for an input's first blocks of zeros); the sound is what rises 6 dB
// above it. Never more than 30 dB under the take's loudest sample, so that
// in a noisy room a soft first consonant is kept with a little noise rather
// than cut, and never under DigitalSilence, so that a take from a silent
// input is trimmed as a file is.
float roomThreshold(const std::vector<float> &samples, int rate)
{
    const size_t window = size_t(std::max(rate / 20, 1));
    std::vector<float> peaks;
    float loudest = 0;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        float peak = 0;
        for (size_t i = at; i < at + window; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        peaks.push_back(peak);
        loudest = std::max(loudest, peak);
    }
    if (peaks.empty())
        return DigitalSilence;
    const auto room = peaks.begin() + std::ptrdiff_t(peaks.size() / 10);
    std::nth_element(peaks.begin(), room, peaks.end());
    return std::max(DigitalSilence, std::min(2 * *room, loudest * 0.0316f));
}

} // namespace

bool FinishTake(Clip &clip, QString &error, Levels *levels, Quiet quiet, Reason reason)
{
    Clip work = clip;
    if (!ToPackRate(work, error))
        return false;
    TrimSilence(work, quiet == Quiet::Room ? roomThreshold(work.samples, work.rate) : DigitalSilence);
    AddMargins(work);
    const double read = Loudness(work);
    if (read < QuietestLevel) {
        error = reason == Reason::WithLevel ? QStringLiteral("nagranie jest zbyt ciche albo zbyt krótkie (%1); "
                                                             "nagraj je jeszcze raz, bliżej mikrofonu")
                                                  .arg(LevelText(read))
                                            : QStringLiteral("za cicho albo za krótko; nagraj jeszcze raz, bliżej mikrofonu");
        return false;
    }
    EvenLoudness(work);
    if (levels)
        *levels = {read, Loudness(work)};
    clip = std::move(work);
    return true;
}
