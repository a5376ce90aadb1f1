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
// as loud as the pack's other sounds (-20 dBFS while sounding), 16-bit mono WAV with 0.05 s before and 0.2 s after;
// a syllabified word is its syllables joined with 0.3 s pauses. Never
// replaces a file that exists. espeak is the program to run (no shell).
FillResult FillMissing(const QString &workFolder, const QString &pictureFolder,
                       const QHash<QString, QString> &fixes, const QString &espeak = QStringLiteral("espeak-ng"));

// The same loudness and form for any sound file (mixed to mono): in is
// read, out is written as a new file. False, with a reason, when in is no
// sound or out exists.
bool EqualizeLoudness(const QString &in, const QString &out, QString &error);
