#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A look at a pack as the game would see it: the working folder (holding
// Zasoby, Sylaby and Sylabizacja) and the picture folder (its Zasoby, or
// another one chosen in the settings).
struct PackReport
{
    struct Recording
    {
        QString what;  // "wyraz", "sylaba ko", "sylabizacja"
        QString path;     // where the game looks for it first
        QString standIn;  // where it looks next (one-syllable words), or empty
        bool present = false;  // at either place
    };
    struct Word
    {
        QString picture;
        QList<Recording> recordings;
    };

    QStringList refused;      // "name: message", the settings window's words
    QStringList undecodable;  // pictures that show nothing
    QList<Word> words;        // every picture the game would play
    QStringList broken;       // "path: reason" for recordings the game cannot play
    QStringList unused;       // recordings no word uses
    // Recordings more than LevelTolerance from the pack's loudness, with
    // their level: "path: -31.2 LUFS".
    QStringList offLevel;
    // Files whose names spell a Polish letter as a letter and a combining
    // mark (as a Mac writes them): the game finds them all the same.
    QStringList decomposed;
    int missing() const;
    // Nothing refused or broken; missing recordings only make the game silent.
    bool ok() const { return refused.isEmpty() && undecodable.isEmpty() && broken.isEmpty(); }
};

// How far from PackLevel a recording may be before the check says so, in LU.
constexpr double LevelTolerance = 3.0;

// measureLevels: decode every recording to read its loudness (offLevel).
PackReport CheckPack(const QString &workFolder, const QString &pictureFolder, bool measureLevels = true);

// Where the game looks for a word's recordings (see PackLayout): the word,
// each syllable, the syllabified word.
QList<PackReport::Recording> RecordingsOf(const QString &picture, const QString &workFolder,
                                          const QString &pictureFolder);
