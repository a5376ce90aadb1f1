#pragma once

#include "platform.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The words of a game's folder as the workshop shows and changes them. The
// game reads a word from three places (see PackLayout): its picture, and its
// recordings in Zasoby, Sylaby and Sylabizacja.
struct WorkshopWord
{
    QString picture;   // "cho-in-ka.jpg"
    QString path;      // where the picture is (the pack's own, for a hidden one)
    bool bundled = false;
    bool hidden = false;
    // A name that is not UTF-8: shown escaped ("\xbfaba.jpg"), nothing done with it.
    bool unreadable = false;
};

// The folder's pictures, and the bundled ones taken out of the child's set,
// in Polish alphabetical order.
QList<WorkshopWord> ListWorkshopWords(const QString &work);

// One recording to write: a new file, or one the parent chose to replace.
struct RecordingFile
{
    QString path;
    QByteArray wav;
    bool replace = false;
};

// Writes the recordings, then the picture (jpg; empty when it is there
// already), so that the game never deals half a word. Each file is whole or
// not there; a bundled file is never changed (its link is replaced by the
// parent's own file). Stops at the first failure with the reason in Polish;
// written holds what was written before it.
// Right before writing, the word is checked against the disk as it is now:
// a new word (jpg given) whose word has appeared meanwhile (another
// workshop), or a word whose picture is gone, writes nothing, unless
// replaceWord: then the word there is replaced whole (its picture, and its
// own recordings this save has no take for, go).
bool SaveWord(const QString &work, const QString &picture, const QByteArray &jpg, const QList<RecordingFile> &recordings,
              QStringList &written, QString &error, const std::function<bool()> &stop = QuitRequested,
              bool replaceWord = false);
// The picture on disk that holds picture's word now (any split, any
// letter case, the installed pack's too), or empty.
QString WordOnDisk(const QString &work, const QString &picture);
// Whether picture (a name in work's Zasoby) is a word of the parent's own,
// which a save may replace.
bool IsOwnWord(const QString &work, const QString &picture);
// Why a save of picture would write nothing because the folder changed
// under the window (see SaveWord), in a parent's words; empty when it
// would not. isNew: the word is being added.
QString WordChangedOnDisk(const QString &work, const QString &picture, bool isNew);

// A word of the parent's own under a new name (never over another file).
// Its recordings go with it where they still fit: all of them when only the
// letter case changes ("Burek" to "burek"); the whole word's when only the
// split changes, and the syllables' whose letters stay. A syllable's
// recording another word hears is copied, not moved. What no longer fits the
// word goes (the whole word's, the word said syllable by syllable); a
// syllable's stays, it may serve other words.
bool RenameWord(const QString &work, const QString &picture, const QString &newPicture, QString &error);
// The parent's recordings that renaming removes.
QStringList RecordingsLostByRename(const QString &work, const QString &picture, const QString &newPicture);

// The words of work (picture names without ".jpg", hidden ones too) in
// which syllable is heard, but except's.
QStringList WordsWithSyllable(const QString &work, const QString &syllable, const QString &except = QString());

// The pack's file that path, a recording in work, showed before the
// parent's own file took its place (SaveWord replaces the link); empty when
// path is no file of the parent's or the pack has nothing under its name.
QString BundledRecording(const QString &work, const QString &path);
// Puts that link back in place of the parent's file, which goes.
bool RestoreBundledRecording(const QString &work, const QString &path, QString &error);

// Why picture cannot be a new word of work, in a parent's words (what to
// change, not the game's start-up message); empty when it can. except is
// a picture the word may match: the one being renamed.
QString NameRefusal(const QString &work, const QString &picture, const QString &except = QString());

// Whether picture's word names one of the game's own sounds (the wrong
// order's, the applause), whose files a word's recording would take over.
bool IsGameSound(const QString &picture);

// A word of the parent's own removed: its picture, its whole and
// syllabified recordings, and those of its syllables that no other word
// uses and that are the parent's own files.
bool RemoveWord(const QString &work, const QString &picture, QString &error);

// Removes those of paths that are, as the folder is now, recordings no
// word uses and the parent's own files (never the bundled pack's). Returns
// how many went; error names the first that could not.
int RemoveUnusedRecordings(const QString &work, const QStringList &paths, QString &error);
