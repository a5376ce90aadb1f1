#pragma once

#include <QSet>

// The draw of the next picture number from a catalogue of n pictures.

// True when every number 0 .. count-1 is in shown (also for count <= 0).
bool AllPicturesShown(const QSet<int> &shown, int count);

// Repeats allowed: never the same picture twice in a row when n > 1.
// lastPictureIndex is updated (-1 while n <= 1). Returns -1 for an empty catalogue.
int DrawWithRepeats(int n, int &lastPictureIndex);

// No repeats: a picture not in used, which records it. Returns -1 when every
// picture has been shown.
int DrawWithoutRepeats(int n, QSet<int> &used);
