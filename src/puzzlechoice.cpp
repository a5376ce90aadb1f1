#include "puzzlechoice.h"

#include "randomness.h"

bool AllPicturesShown(const QSet<int> &shown, int count)
{
    for (int i = 0; i < count; ++i)
        if (!shown.contains(i))
            return false;
    return true;
}

int DrawWithRepeats(int n, int &lastPictureIndex)
{
    if (n <= 0)
        return -1;
    // With one picture there is nothing to alternate with (and a number left
    // over from a larger folder must not make the loop endless).
    int k = 0;
    if (n > 1) {
        do {
            k = Random(n);
        } while (k == lastPictureIndex);
    }
    lastPictureIndex = n > 1 ? k : -1;
    return k;
}

int DrawWithoutRepeats(int n, QSet<int> &used)
{
    if (AllPicturesShown(used, n))
        return -1;
    int k;
    do {
        k = Random(n);
    } while (used.contains(k));
    used.insert(k);
    return k;
}
