#pragma once

#include <vector>

// How loud a sound is while it sounds, in dBFS (a negative number; a
// full-scale square wave would be 0): the mean power of its 50 ms windows,
// leaving out silence (below -50 dBFS) and the quiet fringes (10 dB below
// the mean of the rest), as loudness meters gate. Pauses between syllables
// or claps do not lower it. -100 for silence.
double ActiveLevel(const std::vector<float> &samples, int rate);
