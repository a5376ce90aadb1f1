#pragma once

#include <QString>

// One of a word's recordings: the whole word, one of its syllables, or the
// word said syllable by syllable. text is what is said in it ("kozaki",
// "ko", "ko-za-ki"); path is where the game looks for it first.
struct Recording
{
    enum class Kind { Word, Syllable, Syllabified };
    Kind kind = Kind::Word;
    QString text;
    QString path;
};

// How the pack tool names a recording: "wyraz", "sylaba ko", "sylabizacja".
QString RecordingLabel(const Recording &recording);

// Where the game finds each recording, for a working folder (holding
// Zasoby, Sylaby and Sylabizacja) and a picture folder (its Zasoby, or one
// chosen in the settings). The game, the pack tool and the pack check all
// ask here, so that what the check reports is what the game plays.
// A path is the folder, the platform's separator and the name; a folder
// that already ends with a separator gets none added.
class PackLayout
{
public:
    PackLayout(const QString &workFolder, const QString &pictureFolder);

    // The working folder's Zasoby: the bundled pictures, "zle" and the reward.
    static QString resourcesOf(const QString &workFolder);
    QString resources() const { return resourcesOf(m_work); }
    QString pictures() const { return m_pictures; }
    QString syllableFolder() const;
    QString syllabifiedFolder() const;

    // The word spoken whole ("choinka").
    QString word(const QString &word) const;
    QString syllable(const QString &syllable) const;
    // The word said syllable by syllable, named by the picture ("cho-in-ka").
    QString syllabified(const QString &baseName) const;
    // Where a one-syllable word's tile and syllabify button look when the
    // recordings above are missing: its own recording in the picture folder.
    QString syllableStandIn(const QString &syllable) const;
    QString syllabifiedStandIn(const QString &baseName) const;
    // The sound of a wrong order, and the applause.
    QString wrong() const;
    QString applause() const;

private:
    QString m_work;
    QString m_pictures;
};
