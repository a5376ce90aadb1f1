#include "syllables.h"

#include <QSet>
#include <QVector>

namespace {

// Clusters a syllable inside a word may begin with; the consonants between
// two vowels go to the second as far as they make one of these. Each begins
// Polish words (przez, szkoła, gwiazda), except c, s, z before j, which
// begin the syllables of sta-cja, pa-sja, wi-zja. Clusters that begin words
// but start with r, l, ł, m, n or j (łkać, mgła, rtęć) are not here: such a
// consonant always ends the syllable before (pił-ka, hu-laj-no-ga), and so
// do k before n and t before k (ok-no, kot-ka).
const char *const Onsets[] = {
    "pr", "br", "tr", "dr", "kr", "gr", "chr", "fr", "wr", "sr", "zr",
    "prz", "brz", "trz", "drz", "krz", "grz", "chrz", "wrz",
    "pl", "bl", "kl", "gl", "fl", "chl", "śl",
    "pł", "bł", "tł", "dł", "kł", "gł", "chł", "sł", "zł", "wł", "żł",
    "kw", "tw", "dw", "gw", "chw", "sw", "zw", "dzw", "cw", "czw",
    "sp", "st", "sk", "sc", "szk", "szp", "szt", "szcz", "zd", "zb", "zg",
    "spr", "str", "skr", "skrz", "strz", "skl", "spł", "skł", "skw", "stw", "szkl",
    "zdr", "zgr", "zbr", "zgł",
    "sm", "sn", "zm", "zn",
    "wk", "wcz", "wsz",
    "pt", "kt",
    "cj", "sj", "zj",
};

// Clusters that begin words but that a speaker splits inside one: the
// syllable may not begin inside or before the left part. w- begins words
// only as a prefix (wkład, wczoraj): dziew-czyn-ka, za-baw-ka. z-, too
// (zdanie): gwiaz-da. sz ends the syllable before k and cz: grusz-ka (of
// grusza), jasz-czur-ka. s and z stay before a nasal: na-leś-ni-ki. Two
// stops part: ap-te-ka, dok-tor. n keeps the g it is spoken with: ping-win.
const struct
{
    const char *left;
    const char *right;
} Splits[] = {
    {"w", "k"}, {"w", "cz"}, {"z", "d"}, {"sz", "k"}, {"sz", "cz"}, {"s", "n"}, {"s", "m"},
    {"z", "n"}, {"z", "m"}, {"p", "t"}, {"k", "t"}, {"ng", "w"},
};

// Prefixes ending in a consonant that keep it even where it would begin the
// next syllable with the root's consonants: przed-szko-le, roz-ryw-ka,
// bez-rad-ny, od-wa-ga. Not pod- or ob-: po-dło-ga, po-dróż, o-braz,
// o-brus are spoken across them. A prefix ending in a vowel moves nothing.
const char *const Prefixes[] = {"przed", "roz", "bez", "nad", "od"};

bool isVowel(QChar c) { return QStringLiteral("aąeęioóuy").contains(c.toLower()); }

bool isDigraph(QChar a, QChar b)
{
    const QString pair = QString(a.toLower()) + b.toLower();
    return pair == u"ch" || pair == u"cz" || pair == u"dz" || pair == u"dź" || pair == u"dż" || pair == u"rz"
        || pair == u"sz";
}

// A consonant as the tables name it: lower case, and ś ź ć ń dź as the s z c
// n dz that "i" softens (ście and ść are one cluster).
QString consonantKey(const QString &letters)
{
    QString key = letters.toLower();
    key.replace(u'ś', u's').replace(u'ź', u'z').replace(u'ć', u'c').replace(u'ń', u'n');
    return key;
}

// The consonants of a cluster as written, one a key: "szcz" -> sz, cz.
QStringList consonants(const QString &cluster)
{
    QStringList keys;
    for (int i = 0; i < cluster.size();) {
        const int length = i + 1 < cluster.size() && isDigraph(cluster.at(i), cluster.at(i + 1)) ? 2 : 1;
        keys << consonantKey(cluster.mid(i, length));
        i += length;
    }
    return keys;
}

const QSet<QString> &onsets()
{
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (const char *o : Onsets)
            s.insert(consonants(QString::fromUtf8(o)).join(u' '));
        return s;
    }();
    return set;
}

const QVector<QPair<QStringList, QStringList>> &splits()
{
    static const QVector<QPair<QStringList, QStringList>> list = [] {
        QVector<QPair<QStringList, QStringList>> l;
        for (const auto &split : Splits)
            l.append({consonants(QString::fromUtf8(split.left)), consonants(QString::fromUtf8(split.right))});
        return l;
    }();
    return list;
}

// Whether the consonants from `from` on may begin a syllable.
bool mayBegin(const QStringList &run, int from)
{
    if (from == run.size() - 1)
        return true;
    if (!onsets().contains(run.mid(from).join(u' ')))
        return false;
    for (const auto &[left, right] : splits()) {
        for (int at = 0; at + left.size() + right.size() <= run.size(); ++at) {
            if (from < at + left.size() && run.mid(at, left.size()) == left
                && run.mid(at + left.size(), right.size()) == right)
                return false;
        }
    }
    return true;
}

// Where the root begins after a prefix that keeps its consonant, or -1.
int prefixEnd(const QString &word)
{
    for (const char *p : Prefixes) {
        const QString prefix = QString::fromUtf8(p);
        const int end = int(prefix.size());
        if (word.size() <= end || !word.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Before a vowel the consonant goes on (ro-zum); "nadzieja" has no prefix.
        const QChar next = word.at(end);
        if (!isVowel(next) && !isDigraph(word.at(end - 1), next))
            return end;
    }
    return -1;
}

// A piece of the word: a vowel (nucleus) or a consonant, with the softening
// i kept on the consonant before it.
struct Unit
{
    int start;
    int end;  // one past
    bool vowel;
    QString key;  // a consonant's, see consonantKey
};

} // namespace

QStringList SuggestSyllables(const QString &typed)
{
    // A split typed in is split again: "ma-ma" is the word "mama".
    const QString word = QString(typed).remove(u'-');
    QVector<Unit> units;
    for (int i = 0; i < word.size();) {
        const QChar c = word.at(i);
        const QChar next = i + 1 < word.size() ? word.at(i + 1) : QChar();
        if (isVowel(c)) {
            const bool softening = c.toLower() == u'i' && !next.isNull() && isVowel(next);
            if (softening) {
                // Glued to the consonant before it, or the start of the word's first syllable.
                if (!units.isEmpty() && !units.last().vowel)
                    units.last().end = i + 1;
                else
                    units.append({i, i + 1, false, QStringLiteral("j")});
                ++i;
                continue;
            }
            const bool twoLetter = (c.toLower() == u'a' || c.toLower() == u'e') && next.toLower() == u'u';
            units.append({i, i + (twoLetter ? 2 : 1), true, QString()});
            i += twoLetter ? 2 : 1;
            continue;
        }
        const int length = !next.isNull() && isDigraph(c, next) ? 2 : 1;
        units.append({i, i + length, false, consonantKey(word.mid(i, length))});
        i += length;
    }

    // Where each syllable after the first begins.
    const int root = prefixEnd(word);
    QVector<int> breaks;
    int previousVowel = -1;
    for (int u = 0; u < units.size(); ++u) {
        if (!units[u].vowel)
            continue;
        if (previousVowel >= 0) {
            const int first = previousVowel + 1;
            QStringList run;
            for (int c = first; c < u; ++c)
                run << units[c].key;
            int onset = 0;
            while (onset < run.size() && !mayBegin(run, onset))
                ++onset;
            int at = first + onset < u ? units[first + onset].start : units[u].start;
            if (root >= units[previousVowel].end && root <= units[u].start)
                at = root;
            breaks << at;
        }
        previousVowel = u;
    }
    QStringList syllables;
    int from = 0;
    for (int at : breaks) {
        syllables << word.mid(from, at - from);
        from = at;
    }
    syllables << word.mid(from);
    return syllables;
}
