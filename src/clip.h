#pragma once

#include <QString>

#include <vector>

class SoundSource;

// A sound mixed to one channel, the form the pack's recordings are made in.
struct Clip
{
    std::vector<float> samples;  // in [-1, 1]
    int rate = 0;
};

// How loud the pack's recordings are while they sound (ActiveLevel, dBFS);
// the shared sounds are made as loud.
constexpr double PackLevel = -20.0;

// The highest rate a file may claim (twice the fastest recorders').
constexpr int MaxRate = 768000;

// The whole sound, its channels mixed.
Clip ReadMono(SoundSource &source);
// The same from a file of any format the decoder knows; false when it is no
// sound or claims a rate above MaxRate.
bool ReadMono(const QString &path, Clip &clip);
// Without the quiet at both ends (below 0.1 % of full scale); empty when
// nothing is louder.
void TrimSilence(Clip &clip);
// At PackLevel while it sounds, its peaks kept clear of clipping.
void EvenLoudness(Clip &clip);
// 0.05 s of silence before and 0.2 s after: an output may hold back the
// last moments of a sound.
void AddMargins(Clip &clip);
// piece after clip, with pauseMs of silence between them when clip holds any.
void Append(Clip &clip, const Clip &piece, int pauseMs);
