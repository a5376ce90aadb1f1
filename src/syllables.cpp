#include "syllables.h"

#include <QVector>

namespace {

bool isVowel(QChar c) { return QStringLiteral("aąeęioóuy").contains(c.toLower()); }

bool isDigraph(QChar a, QChar b)
{
    const QString pair = QString(a.toLower()) + b.toLower();
    return pair == u"ch" || pair == u"cz" || pair == u"dz" || pair == u"dź" || pair == u"dż" || pair == u"rz"
        || pair == u"sz";
}

// A piece of the word: a vowel (nucleus) or a consonant, with the softening
// i kept on the consonant before it.
struct Unit
{
    int start;
    int end;  // one past
    bool vowel;
    bool liquid;  // r, l or ł alone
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
                    units.append({i, i + 1, false, false});
                ++i;
                continue;
            }
            const bool twoLetter = (c.toLower() == u'a' || c.toLower() == u'e') && next.toLower() == u'u';
            units.append({i, i + (twoLetter ? 2 : 1), true, false});
            i += twoLetter ? 2 : 1;
            continue;
        }
        const int length = !next.isNull() && isDigraph(c, next) ? 2 : 1;
        const bool liquid = length == 1 && QStringLiteral("rlł").contains(c.toLower());
        units.append({i, i + length, false, liquid});
        i += length;
    }

    // Where each syllable after the first begins.
    QVector<int> breaks;
    int previousVowel = -1;
    for (int u = 0; u < units.size(); ++u) {
        if (!units[u].vowel)
            continue;
        if (previousVowel >= 0) {
            const int consonants = u - previousVowel - 1;
            int first = u;  // the unit the new syllable begins with
            if (consonants >= 1)
                first = u - 1;
            if (consonants >= 2 && units[u - 1].liquid && !units[u - 2].liquid)
                first = u - 2;
            breaks << units[first].start;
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
