#pragma once

#include "packlayout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// Whether a picture's word could be a Polish word: letters only, and a vowel.
bool LooksLikeAWord(const QString &picture);

// The bytes a WAV file's header promises beyond what the file holds (a
// write cut off by a full disk), or 0.
qint64 MissingWavBytes(const QString &path);

// A look at a pack as the game would see it: the working folder (holding
// Zasoby, Sylaby and Sylabizacja) and the picture folder (its Zasoby, or
// another one chosen in the settings).
struct PackReport
{
    struct Recording : ::Recording
    {
        QString standIn;  // where the game looks next (one-syllable words), or empty
        bool present = false;  // at either place
    };
    struct Word
    {
        QString picture;
        QList<Recording> recordings;
    };

    QStringList refused;      // "name: message", the settings window's words
    QStringList undecodable;  // pictures that show nothing
    QStringList cutPictures;  // pictures whose file ends before the picture does
    QList<Word> words;        // every picture the game would play
    QStringList broken;       // "path: reason" for recordings the game cannot play
    QStringList cut;          // recordings whose data stops before their header says
    QStringList unused;       // recordings no word uses, in the folders named
    int unusedElsewhere = 0;  // those in the working folder beside another picture folder
    bool noPictures = false;  // the game refuses the folder: it has nothing to show
    QStringList unreadable;   // picture names that are not UTF-8, shown safely
    QStringList strange;      // accepted names that cannot be a Polish word
    QStringList otherPictures;  // pictures the game does not read: .jpeg, .png and the like
    QStringList hidden;       // words on the hidden list (ukryte.txt)
    // Recordings more than LevelTolerance from the pack's loudness, with
    // their level: "path: -31.2 LUFS".
    QStringList offLevel;
    // Files whose names spell a Polish letter as a letter and a combining
    // mark (as a Mac writes them): the game finds them all the same.
    QStringList decomposed;
    int missing() const;
    // Nothing refused or broken; missing recordings only make the game silent.
    bool ok() const
    {
        return !noPictures && refused.isEmpty() && undecodable.isEmpty() && cutPictures.isEmpty() && broken.isEmpty()
            && cut.isEmpty();
    }
};

// How far from PackLevel a recording may be before the check says so, in LU.
constexpr double LevelTolerance = 3.0;

// measureLevels: decode every recording to read its loudness (offLevel).
// cancel, when given, is looked at before each file: once set, the check
// ends there and the report is incomplete.
PackReport CheckPack(const QString &workFolder, const QString &pictureFolder, bool measureLevels = true,
                     const std::atomic<bool> *cancel = nullptr);

// Where the game looks for a word's recordings (see PackLayout): the word,
// each syllable (once, however often the word says it), the syllabified word.
QList<PackReport::Recording> RecordingsOf(const QString &picture, const QString &workFolder,
                                          const QString &pictureFolder);
// The first recording of kind among recordings: the word's, its first
// syllable's, the syllabified word's.
const PackReport::Recording &FirstOfKind(const QList<PackReport::Recording> &recordings, Recording::Kind kind);
