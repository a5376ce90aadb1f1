#pragma once

#include <QDateTime>
#include <QString>

// One puzzle as a child's record keeps it: written once, when it ends.
struct PuzzleRecord
{
    // How a puzzle ended: the word put together, skipped, or left (shuffled
    // away, another word length, another child, the game closed).
    enum class Outcome { Solved, Skipped, Left };

    QString child;     // filled by whoever knows who plays
    QString word;      // the picture's name without ".jpg", hyphens kept, composed
    QString folder;    // the picture folder
    QDateTime dealt;   // local time
    QDateTime ended;
    Outcome outcome = Outcome::Left;
    int wrongOrders = 0;
    // Hints, each time it was asked for.
    int blinks = 0;           // the next syllable's blink
    int writtenHints = 0;     // the word written above the board
    int spokenWords = 0;      // the word spoken again
    int syllabified = 0;      // the word spoken syllable by syllable
    int syllableClicks = 0;   // a tile clicked to hear its syllable
    // How the tiles were moved; any of them may be true.
    bool mouse = false;
    bool keyboard = false;
    bool touch = false;
    QString machine;   // filled by the record's writer

    // Solved with no hint and no wrong order (a syllable heard is no help:
    // the child still reads the word).
    bool clean() const
    {
        return outcome == Outcome::Solved && wrongOrders == 0 && blinks == 0 && writtenHints == 0
            && spokenWords == 0 && syllabified == 0;
    }
};

// The names the record stores: "rozwiazany", "pominiety", "przerwany".
QString OutcomeName(PuzzleRecord::Outcome outcome);
// Back from a stored name; false when the name is none of them.
bool OutcomeFromName(const QString &name, PuzzleRecord::Outcome &outcome);
// "mysz", "klawiatura", "dotyk", joined by "+" when more than one was used.
QString InputName(const PuzzleRecord &record);
