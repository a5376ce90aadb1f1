#pragma once

#include "loudness.h"

#include <QString>

#include <memory>
#include <vector>

class SoundSource;

// A sound mixed to one channel, the form the pack's recordings are made in.
struct Clip
{
    std::vector<float> samples;  // in [-1, 1]
    int rate = 0;
};

// How loud every recording of the pack is, speech and the shared sounds
// alike, in LUFS (see MeasureLoudness), and the highest its true peaks may
// reach, in dBTP.
constexpr double PackLevel = -20.0;
constexpr double PeakCeiling = -1.0;
// Quieter than this, a recording is mostly noise, which evening would make
// loud: it is refused.
constexpr double QuietestLevel = -50.0;

// The pack's recordings: one channel at this rate, at most this long.
constexpr int PackRate = 22050;
constexpr int MaxPackSeconds = 30;

// The highest rate a file may claim, twice the fastest recorders'; from a
// telephone's (MinRate) up to it, a header may tell the truth.
constexpr int MaxRate = 768000;

// A sound converted to PackRate piece by piece as it comes, the converter's
// state kept between the pieces: how ReadForPack converts a file, and how
// a take is converted while it is recorded.
class PackRateStream
{
public:
    explicit PackRateStream(int rate);
    ~PackRateStream();
    PackRateStream(const PackRateStream &) = delete;
    PackRateStream &operator=(const PackRateStream &) = delete;

    // False when the converter refused the rate or failed since.
    bool ok() const { return m_ok; }
    // n samples from in, converted, appended to out; end (with the last
    // piece, or none) drains the converter. False when it fails.
    bool convert(const float *in, qint64 n, bool end, std::vector<float> &out);

    // The piece a file is read in.
    static constexpr qint64 Block = 4096;

private:
    struct State;
    std::unique_ptr<State> m_state;
    bool m_ok = true;
};

// The whole sound, its channels mixed.
Clip ReadMono(SoundSource &source);
// The same from a file of any format the decoder knows; false when it is no
// sound or claims a rate outside MinRate to MaxRate.
bool ReadMono(const QString &path, Clip &clip);
// A sound file of any format and length in the pack's form: its channels
// mixed and its rate converted block by block, so that memory stays small
// whatever the file. False, with the reason in Polish, when it is no sound,
// claims a rate outside MinRate to MaxRate, or lasts over MaxPackSeconds.
bool ReadForPack(const QString &path, Clip &clip, QString &error);
// A sound already in memory (a take) converted to PackRate exactly as
// ReadForPack converts a file. False, with the reason in Polish, for a rate
// outside MinRate to MaxRate.
bool ToPackRate(Clip &clip, QString &error);
// Without the quiet at both ends (at or below threshold, by default 0.1 % of
// full scale); empty when nothing is louder.
void TrimSilence(Clip &clip, float threshold = DigitalSilence);
// The loudness a meter reads off the clip.
double Loudness(const Clip &clip);
// A loudness as the pack tool says it: "-20.0 LUFS", or "cisza".
QString LevelText(double lufs);
// At PackLevel, with its true peaks at or under PeakCeiling: a few peaks
// that stand in the way (a plosive) are turned down smoothly, and a sound
// that still cannot reach PackLevel without passing it is lowered rather
// than clipped. Measured as it will be heard, so give it its margins first.
void EvenLoudness(Clip &clip);
// 0.05 s of silence before and 0.2 s after: an output may hold back the
// last moments of a sound.
void AddMargins(Clip &clip);
constexpr double MarginSeconds = 0.05 + 0.2;
// piece after clip, with pauseMs of silence between them when clip holds any.
void Append(Clip &clip, const Clip &piece, int pauseMs);
