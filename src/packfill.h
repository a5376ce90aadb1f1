#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Pronunciation fixes of the pack's word table (lines "word<TAB>picture<TAB>
// text=[[phonemes]] ..."): what is spoken for a word or syllable said alone.
QHash<QString, QString> ReadPronunciationFixes(const QString &table);

struct FillResult
{
    QStringList made;    // files written
    QStringList failed;  // "what: reason"
};

// Speaks every recording the game would miss, with the pack's voice and
// settings: espeak-ng's Polish voice at 120 words a minute, trimmed,
// normalised to -3 dBFS, 16-bit mono WAV with 0.05 s before and 0.2 s after;
// a syllabified word is its syllables joined with 0.3 s pauses. Never
// replaces a file that exists. espeak is the program to run (no shell).
FillResult FillMissing(const QString &workFolder, const QString &pictureFolder,
                       const QHash<QString, QString> &fixes, const QString &espeak = QStringLiteral("espeak-ng"));
