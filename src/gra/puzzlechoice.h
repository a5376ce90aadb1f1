#pragma once

#include <QSet>
#include <QStringList>
#include <QVector>

// The draw of the next picture number from a catalogue of n pictures, or
// from the catalogue's pictures in play (their numbers, in catalogue order).

// True when every number 0 .. count-1 is in shown (also for count <= 0).
bool AllPicturesShown(const QSet<int> &shown, int count);
bool AllPicturesShown(const QSet<int> &shown, const QVector<int> &inPlay);

// Repeats allowed: never the same picture twice in a row when there are two
// or more. lastPictureIndex is updated (-1 while there is at most one).
// Returns -1 for an empty catalogue.
int DrawWithRepeats(int n, int &lastPictureIndex);
int DrawWithRepeats(const QVector<int> &inPlay, int &lastPictureIndex);

// No repeats: a picture not in used, which records it. Returns -1 when every
// picture has been shown.
int DrawWithoutRepeats(int n, QSet<int> &used);
int DrawWithoutRepeats(const QVector<int> &inPlay, QSet<int> &used);

// A new round once every picture in play was shown: the record holds only
// the picture drawn, which is not the one just shown (when there are two or
// more). Returns -1 when nothing is in play.
int DrawNewRound(const QVector<int> &inPlay, QSet<int> &used, int justShown);

// The numbers of the names whose word has from .. to syllables.
QVector<int> PicturesWithSyllables(const QStringList &names, int from, int to);
