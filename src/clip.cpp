/*
 * Reads a sound into one channel and shapes it for the pack. ReadMono mixes each frame by
 * averaging its channels. TrimSilence cuts the quiet ends, EvenLoudness scales the clip to
 * PackLevel under a peak ceiling, and AddMargins pads it with silence. Append joins pieces with a
 * pause between them.
 */
#include "clip.h"

#include "loudness.h"
#include "soundstream.h"

#include <algorithm>
#include <cmath>

Clip ReadMono(SoundSource &source)
{
    Clip clip;
    clip.rate = source.rate();
    const int channels = source.channels();
    std::vector<float> block(4096 * size_t(channels));
    // Reads up to 4096 frames at a time until the source returns none. A stereo frame (0.5, -0.1)
    // becomes 0.2.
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
    if (!source || source->rate() > MaxRate)
        return false;
    clip = ReadMono(*source);
    return true;
}

void TrimSilence(Clip &clip)
{
    const auto loud = [](float v) { return std::fabs(v) > 0.001f; };
    const auto first = std::find_if(clip.samples.begin(), clip.samples.end(), loud);
    // The backward search stops at first. When no sample is loud, first is end, so last equals
    // first and the clip becomes empty.
    const auto last = std::find_if(clip.samples.rbegin(), std::make_reverse_iterator(first), loud).base();
    clip.samples = std::vector<float>(first, last);
}

void EvenLoudness(Clip &clip)
{
    float peak = 0;
    for (float v : clip.samples)
        peak = std::max(peak, std::fabs(v));
    // The gain is the dB gap as a ratio. An active level of -26 dBFS gives +6 dB, a gain of about
    // 2.0.
    float gain = float(std::pow(10.0, (PackLevel - ActiveLevel(clip.samples, clip.rate)) / 20.0));
    const float ceiling = float(std::pow(10.0, -0.5 / 20.0));
    // The ceiling is -0.5 dBFS, about 0.944. A peak of 0.6 at gain 2.0 would reach 1.2, so the
    // gain drops to about 1.57 instead.
    if (peak * gain > ceiling)
        gain = ceiling / peak;
    for (float &v : clip.samples)
        v *= gain;
}

void AddMargins(Clip &clip)
{
    // At 44100 Hz this adds 2205 samples before the sound and 8820 after it.
    clip.samples.insert(clip.samples.begin(), size_t(clip.rate / 20), 0.f);
    clip.samples.insert(clip.samples.end(), size_t(clip.rate / 5), 0.f);
}

void Append(Clip &clip, const Clip &piece, int pauseMs)
{
    if (!clip.samples.empty())
        clip.samples.insert(clip.samples.end(), size_t(qint64(piece.rate) * pauseMs / 1000), 0.f);
    // The clip takes the piece's rate, and the samples are joined as they stand, with no
    // resampling.
    clip.rate = piece.rate;
    clip.samples.insert(clip.samples.end(), piece.samples.begin(), piece.samples.end());
}
