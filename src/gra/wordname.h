#pragma once

#include <QString>
#include <QStringList>

// The picture file-name grammar: "cho-in-ka.jpg" is the word choinka in the
// syllables cho, in, ka.

constexpr int MaxSyllables = 10;

// Text in the composed Unicode form ("ż" one character, as Linux and
// Windows programs write it); a name copied from a Mac may spell it "z" and a
// combining dot. The word, its tiles and its order are read in this form.
QString Composed(const QString &text);

// Text without its last four characters (empty when it has four or fewer).
QString StripExtension(const QString &text);

// The syllables of a picture's file name, in reading order: the pieces of the
// stem between hyphens, a run of hyphens counting as one break. An empty stem
// gives one empty syllable.
QStringList SplitSyllables(const QString &fileName);

// Number of syllables the grammar counts: hyphens plus one.
int CountSyllables(const QString &fileName);

enum class NameVerdict { Ok, BadName, TooManySyllables };

// Rules R1..R5, in that order, on the whole file name.
NameVerdict CheckPictureName(const QString &fileName);

// What the game says of a refused picture name (the settings window's
// message), empty for a good name.
QString PictureNameMessage(const QString &fileName);
