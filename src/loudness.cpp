#include "loudness.h"

#include <algorithm>
#include <cmath>

namespace {

double toDb(double power) { return power > 0 ? 10 * std::log10(power) : -100; }

double meanPower(const std::vector<double> &windows, double floorDb)
{
    double sum = 0;
    int n = 0;
    for (double p : windows) {
        if (toDb(p) > floorDb) {
            sum += p;
            ++n;
        }
    }
    return n ? sum / n : 0;
}

} // namespace

double ActiveLevel(const std::vector<float> &samples, int rate)
{
    // At least a sample: below 20 Hz a 50 ms window holds none.
    const size_t window = size_t(std::max(rate / 20, 1));
    std::vector<double> powers;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i)
            sum += double(samples[i]) * samples[i];
        powers.push_back(sum / double(window));
    }
    const double ungated = meanPower(powers, -50);
    if (ungated <= 0)
        return -100;
    // Full-scale sine power is 0.5; report against a full-scale square (1.0).
    return toDb(meanPower(powers, toDb(ungated) - 10));
}
