#include "wordchoice.h"

#include "puzzlerecord.h"
#include "wordname.h"

#include <algorithm>

namespace {

// What makes a word harder to read, each worth its points wherever it is met.
enum RuleKind { SyllableRule, ClosedRule, ClusterRule, DigraphRule, DiacriticRule };
struct Rule
{
    RuleKind kind;
    int points;
};
constexpr Rule Rules[] = {
    {SyllableRule, 1},   // each syllable
    {ClosedRule, 1},     // a syllable ending in a consonant (kot, in)
    {ClusterRule, 1},    // each consonant after the first of a run in a syllable (krze: 1, źdźbło: 3)
    {DigraphRule, 1},    // cz sz rz ch dz dź dż, and ci si zi ni dzi before a vowel
    {DiacriticRule, 1},  // ą ć ę ł ń ó ś ź ż
};
// The highest points of levels 1 to 4; more is level 5. ma-ma and kot are
// 2, ża-ba 3, cho-in-ka 5, krze-sło 6, dziew-czyn-ka 7.
constexpr int LevelTops[] = {2, 3, 5, 7};

int PointsOf(RuleKind kind)
{
    for (const Rule &r : Rules)
        if (r.kind == kind)
            return r.points;
    return 0;
}

bool IsVowel(QChar c) { return QStringLiteral("aąeęioóuy").contains(c); }

// Counts the rules met in one syllable, in lower case.
void CountSyllable(const QString &s, int counts[])
{
    ++counts[SyllableRule];
    for (QChar c : s)
        counts[DiacriticRule] += QStringLiteral("ąćęłńóśźż").contains(c);
    bool lastConsonant = false;
    int run = 0;
    const auto consonant = [&] {
        ++run;
        counts[ClusterRule] += run > 1;
        lastConsonant = true;
    };
    const auto at = [&](int i) { return i < s.size() ? s.at(i) : QChar(); };
    for (int i = 0; i < s.size();) {
        const QChar c = s.at(i);
        if (!c.isLetter()) {
            ++i;
            continue;
        }
        // "i" before a vowel only softens the consonant before it.
        if (c == u'd' && at(i + 1) == u'z' && at(i + 2) == u'i' && IsVowel(at(i + 3))) {
            ++counts[DigraphRule];
            consonant();
            i += 3;
            continue;
        }
        if (QStringLiteral("csnz").contains(c) && at(i + 1) == u'i' && IsVowel(at(i + 2))) {
            ++counts[DigraphRule];
            consonant();
            i += 2;
            continue;
        }
        const QString two = s.mid(i, 2);
        if (two.size() == 2
            && (two == u"cz" || two == u"sz" || two == u"rz" || two == u"ch" || two == u"dz" || two == u"dź"
                || two == u"dż")) {
            ++counts[DigraphRule];
            consonant();
            i += 2;
            continue;
        }
        if (IsVowel(c)) {
            run = 0;
            lastConsonant = false;
        } else {
            consonant();
        }
        ++i;
    }
    counts[ClosedRule] += lastConsonant;
}

} // namespace

Difficulty WordDifficulty(const QStringList &syllables)
{
    int counts[DiacriticRule + 1] = {};
    for (const QString &s : syllables)
        CountSyllable(Composed(s).toLower(), counts);
    Difficulty d;
    for (const Rule &r : Rules)
        d.points += counts[r.kind] * PointsOf(r.kind);
    d.level = 1;
    for (int top : LevelTops)
        d.level += d.points > top;
    return d;
}

Difficulty WordDifficulty(const QString &hyphenated)
{
    return WordDifficulty(hyphenated.split(u'-', Qt::SkipEmptyParts));
}

PastPuzzle PastPuzzleOf(const PuzzleRecord &record)
{
    PastPuzzle p;
    p.word = record.word;
    p.time = record.dealt.toSecsSinceEpoch();
    p.day = record.dealt.date();
    p.kind = PastKindOf(record);
    return p;
}

PastPuzzle::Kind PastKindOf(const PuzzleRecord &record)
{
    return record.clean()                                   ? PastPuzzle::Kind::Clean
        : record.outcome == PuzzleRecord::Outcome::Solved   ? PastPuzzle::Kind::Helped
        : record.outcome == PuzzleRecord::Outcome::Skipped  ? PastPuzzle::Kind::Skipped
                                                            : PastPuzzle::Kind::Left;
}

void ChildWords::add(const PastPuzzle &puzzle)
{
    // The same word straight after itself left, the same day, is its puzzle
    // shuffled (the game never deals a word twice in a row while there is
    // another): one puzzle.
    const bool again = m_puzzles > 0 && puzzle.word == m_lastWord && m_lastKind == PastPuzzle::Kind::Left
        && puzzle.day == m_lastDay;
    WordBox &w = m_words[puzzle.word];
    if (!again)
        m_dealtDue = w.box == 0 || due(w, puzzle.day);
    if (w.box == 0) {
        w.box = 1;
        w.firstDay = puzzle.day;
        ++m_newPerDay[puzzle.day];
    }
    switch (puzzle.kind) {
    case PastPuzzle::Kind::Clean:
        // A word read again before its time (nothing else was left to deal)
        // waits in its box: days of play, not one sitting, make it known.
        if (m_dealtDue) {
            if (w.box == Boxes)
                w.known = true;
            else if (!w.known)
                ++w.box;
        }
        m_dealtDue = false;
        break;
    case PastPuzzle::Kind::Helped:
        w.box = 1;
        w.known = false;
        m_dealtDue = false;
        break;
    case PastPuzzle::Kind::Skipped:
    case PastPuzzle::Kind::Left:
        break;
    }
    const int index = again ? m_puzzles - 1 : m_puzzles++;
    // The puzzle a word is learnt at counts as a known word's: it does not
    // come straight back.
    if (w.known)
        m_lastKnown = index;
    w.lastPuzzle = index;
    w.lastDay = puzzle.day;
    // Replayed in order: a day is new only when it is not the last one.
    if (m_days.isEmpty() || m_days.lastKey() != puzzle.day)
        m_days.insert(puzzle.day, true);
    m_lastWord = puzzle.word;
    m_lastKind = puzzle.kind;
    m_lastDay = puzzle.day;
}

int ChildWords::playDaysAfter(const QDate &day, const QDate &today) const
{
    int n = int(std::distance(m_days.upperBound(day), m_days.end()));
    if (today > day && !m_days.contains(today))
        ++n;
    return n;
}

bool ChildWords::due(const WordBox &w, const QDate &today) const
{
    if (w.box < 1 || w.known)
        return false;
    if (w.box == 1)
        return m_puzzles - 1 - w.lastPuzzle >= FirstBoxPuzzles;
    return playDaysAfter(w.lastDay, today) >= 1 << (w.box - 2);
}

ChildWords ReplayPuzzles(QList<PastPuzzle> puzzles)
{
    const auto earlier = [](const PastPuzzle &a, const PastPuzzle &b) { return a.time < b.time; };
    // The records' reader hands them over in order already: looked at
    // without a copy, sorted only when they are not.
    if (!std::is_sorted(std::as_const(puzzles).begin(), std::as_const(puzzles).end(), earlier))
        std::stable_sort(puzzles.begin(), puzzles.end(), earlier);
    ChildWords words;
    for (const PastPuzzle &p : std::as_const(puzzles))
        words.add(p);
    return words;
}

int ChooseWord(const ChildWords &past, const QStringList &candidates, const QDate &today,
               const std::function<int(int)> &random)
{
    if (candidates.isEmpty())
        return -1;
    QList<int> open;
    for (int i = 0; i < candidates.size(); ++i)
        if (candidates.size() == 1 || candidates[i] != past.lastWord())
            open << i;
    // One word, offered under two names, is still one word.
    if (open.isEmpty())
        open << 0;

    // A word due again: the lowest box first, then the one waiting longest.
    int best = -1;
    WordBox bestBox;
    for (int i : std::as_const(open)) {
        const WordBox w = past.word(candidates[i]);
        if (!past.due(w, today))
            continue;
        if (best < 0 || w.box < bestBox.box || (w.box == bestBox.box && w.lastPuzzle < bestBox.lastPuzzle)) {
            best = i;
            bestBox = w;
        }
    }
    if (best >= 0)
        return best;

    // A new word, the easiest first; equals drawn at random.
    const auto newWord = [&] {
        QList<int> easiest;
        int points = 0;
        for (int i : std::as_const(open)) {
            if (past.word(candidates[i]).box != 0)
                continue;
            const int p = WordDifficulty(candidates[i]).points;
            if (easiest.isEmpty() || p < points) {
                easiest = {i};
                points = p;
            } else if (p == points) {
                easiest << i;
            }
        }
        return easiest.isEmpty() ? -1 : easiest.at(easiest.size() == 1 ? 0 : random(int(easiest.size())));
    };
    if (past.newOn(today) < ChildWords::NewPerDay)
        if (const int i = newWord(); i >= 0)
            return i;

    // The word seen longest ago; a known one only now and then. One seen
    // within the last three puzzles (a word length that leaves few words
    // seen) gives way to a new word, the day's five or not.
    const auto seenLongestAgo = [&](bool known) {
        int found = -1, when = 0;
        for (int i : std::as_const(open)) {
            const WordBox w = past.word(candidates[i]);
            if (w.box == 0 || (w.known && !known))
                continue;
            if (found < 0 || w.lastPuzzle < when) {
                found = i;
                when = w.lastPuzzle;
            }
        }
        return found;
    };
    const bool knownMayCome = past.lastKnownPuzzle() < 0
        || past.puzzles() - past.lastKnownPuzzle() >= ChildWords::KnownEvery;
    const int seen = seenLongestAgo(knownMayCome);
    if (seen >= 0 && past.puzzles() - 1 - past.word(candidates[seen]).lastPuzzle >= ChildWords::FirstBoxPuzzles)
        return seen;
    // Nothing else left: more new words today, then what there is.
    if (const int i = newWord(); i >= 0)
        return i;
    return seen >= 0 ? seen : seenLongestAgo(true);
}
