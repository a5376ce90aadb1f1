#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QObject;
class QProcess;
struct Clip;

// Pronunciation fixes of the pack's word table (lines "word<TAB>picture<TAB>
// text=[[phonemes]] ..."): what is spoken for a word or syllable said alone.
QHash<QString, QString> ReadPronunciationFixes(const QString &table);

// What espeak-ng (program, run directly, never through a shell) says for
// spoken, in the pack's voice: Polish at 120 words a minute. spoken is text
// itself or its pronunciation fix; a failure's reason names text.
bool Speak(const QString &program, const QString &text, const QString &spoken, Clip &clip, QString &error);

// The same without waiting: espeak-ng runs as a child process of context,
// and done gets its outcome on context's thread (never once context is
// gone). The process, returned, is killed when context is destroyed.
QProcess *SpeakLater(QObject *context, const QString &program, const QString &text, const QString &spoken,
                     std::function<void(bool ok, const Clip &clip, const QString &error)> done);
