/*
 * Draws picture numbers either from 0 .. n-1 or from a list of numbers in play, using Random. Each
 * count overload builds 0 .. n-1 with Numbers and hands it to its list overload. Callers keep the
 * state between draws: the last number for DrawWithRepeats, and the shown set for
 * DrawWithoutRepeats, which DrawNewRound restarts once AllPicturesShown is true.
 */
#include "puzzlechoice.h"

#include "randomness.h"
#include "wordname.h"

#include <numeric>

namespace {

QVector<int> Numbers(int n)
{
    // qMax turns a negative count into an empty list.
    QVector<int> all(qMax(n, 0));
    std::iota(all.begin(), all.end(), 0);
    return all;
}

} // namespace

bool AllPicturesShown(const QSet<int> &shown, int count) { return AllPicturesShown(shown, Numbers(count)); }

bool AllPicturesShown(const QSet<int> &shown, const QVector<int> &inPlay)
{
    for (int k : inPlay)
        if (!shown.contains(k))
            return false;
    return true;
}

int DrawWithRepeats(int n, int &lastPictureIndex) { return DrawWithRepeats(Numbers(n), lastPictureIndex); }

int DrawWithRepeats(const QVector<int> &inPlay, int &lastPictureIndex)
{
    const int n = inPlay.size();
    if (n <= 0)
        return -1;
    // With one picture there is nothing to alternate with (and a number left
    // over from a larger folder must not make the loop endless).
    int k = inPlay[0];
    if (n > 1) {
        do {
            k = inPlay[Random(n)];
        } while (k == lastPictureIndex);
    }
    lastPictureIndex = n > 1 ? k : -1;
    return k;
}

int DrawWithoutRepeats(int n, QSet<int> &used) { return DrawWithoutRepeats(Numbers(n), used); }

int DrawWithoutRepeats(const QVector<int> &inPlay, QSet<int> &used)
{
    // Checked first so that the loop below can end; an empty inPlay counts as all shown and gives
    // -1.
    if (AllPicturesShown(used, inPlay))
        return -1;
    int k;
    do {
        k = inPlay[Random(inPlay.size())];
    } while (used.contains(k));
    used.insert(k);
    return k;
}

int DrawNewRound(const QVector<int> &inPlay, QSet<int> &used, int justShown)
{
    used.clear();
    if (inPlay.isEmpty())
        return -1;
    // The picture just shown waits for a later draw of the new round.
    if (inPlay.size() > 1 && inPlay.contains(justShown))
        used.insert(justShown);
    const int k = DrawWithoutRepeats(inPlay, used);
    // Freed again so that the held-back picture can come later in the round: with inPlay {3,5,7},
    // justShown 5 and a draw of 7, used ends as {7}.
    used.remove(justShown);
    used.insert(k);
    return k;
}

QVector<int> PicturesWithSyllables(const QStringList &names, int from, int to)
{
    QVector<int> inPlay;
    for (int i = 0; i < names.size(); ++i) {
        const int n = CountSyllables(names[i]);
        if (n >= from && n <= to)
            inPlay << i;
    }
    return inPlay;
}
