#pragma once

#include "packrecording.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct FillResult
{
    QStringList made;    // files written
    QStringList failed;  // "what: reason"
};

// Speaks every recording the game would miss, in the pack's voice (Speak),
// trimmed, evened to the pack's loudness and given its margins (see clip.h),
// as 16-bit mono WAV; a syllabified word is its syllables joined with 0.3 s
// pauses. Never replaces a file that exists. espeak is the program to run.
FillResult FillMissing(const QString &workFolder, const QString &pictureFolder,
                       const QHash<QString, QString> &fixes, const QString &espeak = QStringLiteral("espeak-ng"));

// The same loudness and form for any sound file: in is read and finished
// as a take is (FinishTake, its quiet a silence), out is written as a new
// file. False, with a reason, when in is no sound, is too quiet to be more
// than noise (QuietestLevel), or out exists.
bool EqualizeLoudness(const QString &in, const QString &out, QString &error, Levels *levels = nullptr);
