#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct PastPuzzle;

// The children's records read back: every machine's file of the records
// folder, opened read-only and merged, with the renames of all of them
// applied, summed up for the workshop's progress view and the pack tool.

// How one child did with one word.
struct WordProgress
{
    QString word;
    int dealt = 0;
    int solved = 0;
    int skipped = 0;
    int wrongOrders = 0;
    // Each hint, as often as it was asked for.
    int blinks = 0;
    int writtenHints = 0;
    int spokenWords = 0;
    int syllabified = 0;
    // A syllable heard is no help, but a parent may want to see it.
    int syllableClicks = 0;
    // "Umie": the word's last two puzzles that ended solved or skipped were
    // both solved with no hint and no wrong order.
    bool known = false;
    // The box the word is in for the child (1 to 5; see wordchoice.h), and
    // whether it went on from the last box: then the child reads it.
    int box = 0;
    bool learned = false;

    int hints() const { return blinks + writtenHints + spokenWords + syllabified; }
};

struct DaySolved
{
    QDate day;    // the date on the machine's clock when the puzzle was dealt
    int solved = 0;
};

struct ChildProgress
{
    QString name;
    int days = 0;          // days with at least one puzzle
    int seconds = 0;       // time on puzzles, each counted up to MaxPuzzleSeconds
    int puzzles = 0;       // puzzles dealt
    int solved = 0;        // puzzles solved
    int wordsSolved = 0;   // different words solved at least once
    int wordsKnown = 0;
    QDate firstDay, lastDay;
    QList<WordProgress> words;     // in Polish alphabetical order
    QList<DaySolved> perDay;       // days played, in order
    QStringList practice;          // the words that need practice most, first the worst

    int minutes() const { return (seconds + 30) / 60; }
};

struct ProgressSummary
{
    QList<ChildProgress> children;   // in Polish alphabetical order
    // Files that could not be read, in Polish; the rest were read.
    QStringList problems;
    int filesRead = 0;

    const ChildProgress *child(const QString &name) const;
};

// A puzzle open longer than this (a child gone from the screen) counts
// this long towards the time played.
constexpr int MaxPuzzleSeconds = 5 * 60;
// How many words "do ćwiczenia" lists.
constexpr int PracticeWords = 5;

// Reads every "<machine>.sqlite" of folder. Anything that is not a regular
// file, and the files the game set aside as corrupt, are never opened.
ProgressSummary ReadProgress(const QString &folder);

// One child's puzzles from every file of folder, the renames applied, for
// choosing the child's words; what could not be read is said in problems.
QList<PastPuzzle> ReadChildPast(const QString &folder, const QString &child, QStringList *problems = nullptr);

// The records folder the settings name ("postepy", the user's file first,
// then the school's), else DefaultProgressFolder().
QString ConfiguredProgressFolder();

// The per-word table, shared by the view's CSV, the view and the pack tool;
// its last column, "Pudełko", says "3", or "5 ★" once the child reads the word.
QStringList WordTableHeader();
QStringList WordTableCells(const QString &child, const WordProgress &word);
// Rows as CSV (RFC 4180): comma-separated, a field with a comma, a quote or
// a line break quoted, quotes doubled, lines ended by CRLF; UTF-8.
QByteArray CsvText(const QList<QStringList> &rows);
