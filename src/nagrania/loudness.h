#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// What a loudness meter reads off a sound by EBU R128 (as broadcasters,
// players and loudgain measure "equally loud"), for one channel.
struct LoudnessReading
{
    double lufs;       // K-weighted, gated; Silent for silence
    double truePeak;   // dBTP, the peak between the samples included; Silent for silence
    bool brief;        // sounds under BriefSeconds: lufs is its loudest 400 ms
};

// Below any loudness a meter reports (its absolute gate is -70 LUFS).
constexpr double Silent = -100.0;
// What sounds for less than this holds too little for R128's 400 ms blocks.
constexpr double BriefSeconds = 0.4;

// The lowest rate measured, a telephone's: the K filter's high shelf lies
// near 1.7 kHz, and under twice that its arithmetic blows up.
constexpr int MinRate = 8000;

// Quieter than this (0.1 % of full scale) is silence in a file: what a
// recorder's dither or a decoder's rounding leaves.
constexpr float DigitalSilence = 0.001f;

// Where a sound is: from its first sample above threshold to one past its
// last; (0, 0) when nothing is louder. Trimming cuts it there.
std::pair<std::size_t, std::size_t> SoundingSpan(const std::vector<float> &samples,
                                                 float threshold = DigitalSilence);

// samples in [-1, 1] at rate; a rate under MinRate reads as silence.
// Silence at the ends counts as a meter counts it.
LoudnessReading MeasureLoudness(const std::vector<float> &samples, int rate);
