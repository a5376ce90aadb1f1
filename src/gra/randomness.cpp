/*
 * Keeps one file-level generator, which Randomize seeds and Random draws from.
 */
#include "randomness.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

QRandomGenerator generator;
std::function<quint32()> seeds;

} // namespace

void Randomize()
{
    generator.seed(seeds ? seeds()
                         : quint32(QDateTime::currentMSecsSinceEpoch()) ^ QRandomGenerator::system()->generate());
}

int Random(int n)
{
    // A non-positive n gives 0 and never reaches bounded.
    if (n <= 0)
        return 0;
    return int(generator.bounded(quint32(n)));
}

void SetRandomSeeds(std::function<quint32()> source) { seeds = std::move(source); }
