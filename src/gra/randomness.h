#pragma once

#include <QtGlobal>

#include <functional>

// The program's one pseudo-random sequence, apart from the windows and the
// sound, so that a pure rule can draw from it.

// Seeds the sequence afresh from the seed source.
void Randomize();
// A whole number 0 <= k < n, uniformly drawn; 0 when n <= 0.
int Random(int n);

// Where Randomize takes its seeds: the clock mixed with the system's
// entropy, unless a test gives its own; an empty source restores that.
void SetRandomSeeds(std::function<quint32()> source);
