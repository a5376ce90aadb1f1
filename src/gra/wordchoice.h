#pragma once

#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

struct PuzzleRecord;

// How hard a word is to read, from its syllables alone: points from the
// rules' table (see wordchoice.cpp), and a level 1 (ma-ma) to 5 from them.
struct Difficulty
{
    int points = 0;
    int level = 1;
};
Difficulty WordDifficulty(const QStringList &syllables);
// The same for a word as the record and the pictures name it ("ko-za").
Difficulty WordDifficulty(const QString &hyphenated);

// One puzzle of a child's past, as the choice of words needs it.
struct PastPuzzle
{
    // Clean: solved with no hint (a syllable heard is none) and no wrong
    // order; Helped: solved with either; Skipped; Left (shuffled away,
    // another child, the game closed...).
    enum class Kind { Clean, Helped, Skipped, Left };

    QString word;     // as the record keeps it: hyphens kept
    qint64 time = 0;  // when it was dealt, seconds since the epoch
    QDate day;        // the date it was dealt on, on its machine's clock
    Kind kind = Kind::Left;
};
PastPuzzle PastPuzzleOf(const PuzzleRecord &record);
// How a puzzle of the record ended, as the choice of words sees it.
PastPuzzle::Kind PastKindOf(const PuzzleRecord &record);

// Where a word stands for one child: Leitner's boxes 1 to 5 (0: never
// dealt), and "umie" once a word in the last box is solved cleanly again.
// A word moves up only when it was due (or new) as it was dealt.
struct WordBox
{
    int box = 0;
    bool known = false;
    int lastPuzzle = -1;   // the child's puzzle number it was last dealt at
    QDate lastDay, firstDay;
};

// A child's words, replayed from the child's puzzles in the order they were
// dealt.
class ChildWords
{
public:
    static constexpr int Boxes = 5;
    // Box 1 comes back after this many other puzzles.
    static constexpr int FirstBoxPuzzles = 3;
    // A known word at most once in this many puzzles.
    static constexpr int KnownEvery = 20;
    static constexpr int NewPerDay = 5;

    void add(const PastPuzzle &puzzle);

    WordBox word(const QString &word) const { return m_words.value(word); }
    const QHash<QString, WordBox> &words() const { return m_words; }
    int puzzles() const { return m_puzzles; }
    QString lastWord() const { return m_lastWord; }
    // The puzzle a known word was last dealt at; -1 for none.
    int lastKnownPuzzle() const { return m_lastKnown; }
    // Words first dealt on day.
    int newOn(const QDate &day) const { return m_newPerDay.value(day); }
    // Days with a puzzle after day, today counted as one: the child is playing.
    int playDaysAfter(const QDate &day, const QDate &today) const;
    // Whether a word in box 1 to 5 is due again by now.
    bool due(const WordBox &w, const QDate &today) const;

private:
    QHash<QString, WordBox> m_words;
    QMap<QDate, bool> m_days;
    QHash<QDate, int> m_newPerDay;
    QString m_lastWord;
    // The last word was due (or new) when it was dealt: a clean solve of it
    // may move it up, once.
    bool m_dealtDue = false;
    PastPuzzle::Kind m_lastKind = PastPuzzle::Kind::Left;
    QDate m_lastDay;
    int m_puzzles = 0;
    int m_lastKnown = -1;
};

// Replays puzzles (in any order: they are sorted by the time dealt).
ChildWords ReplayPuzzles(QList<PastPuzzle> puzzles);

// The next word among candidates (as the record names them) for a child
// with this past: a due word, the lowest box first; else a new word, the
// easiest first, up to NewPerDay a day; else the one seen longest ago (a
// known word at most once in KnownEvery puzzles), unless it was seen in the
// last FirstBoxPuzzles puzzles: then a new word even past NewPerDay. Never
// the last word twice while there is another. random(n) draws 0 <= k < n among equals.
// Returns the candidate's index, -1 when there are none.
int ChooseWord(const ChildWords &past, const QStringList &candidates, const QDate &today,
               const std::function<int(int)> &random);
