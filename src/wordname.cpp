/*
 * Reads a picture file name as hyphen-separated syllables and judges whether the game can use it.
 */
#include "wordname.h"

QString StripExtension(const QString &text)
{
    // Drops the last four characters, a dot and three letters: "kot.jpg" gives "kot"; a text of
    // four characters or fewer gives an empty string.
    return text.size() <= 4 ? QString() : text.left(text.size() - 4);
}

QStringList SplitSyllables(const QString &fileName)
{
    const QString stem = StripExtension(fileName);
    QStringList syllables;
    QString syllable;
    int pos = 0;
    while (pos < stem.size()) {
        // A run of hyphens closes only one syllable: "ma--ma.jpg" gives ma, ma.
        if (stem.at(pos) == u'-') {
            syllables << syllable;
            syllable.clear();
            while (pos < stem.size() && stem.at(pos) == u'-')
                ++pos;
        } else {
            syllable += stem.at(pos);
            ++pos;
        }
    }
    syllables << syllable;
    return syllables;
}

int CountSyllables(const QString &fileName) { return int(fileName.count(u'-')) + 1; }

NameVerdict CheckPictureName(const QString &fileName)
{
    // The form is checked before the count, so a name with "--" is BadName however many hyphens it
    // has.
    if (fileName.startsWith(u'-') || fileName.contains(QStringLiteral("-.jpg"), Qt::CaseInsensitive)
        || fileName.contains(QStringLiteral("--")) || fileName.contains(u' '))
        return NameVerdict::BadName;
    if (CountSyllables(fileName) > MaxSyllables)
        return NameVerdict::TooManySyllables;
    return NameVerdict::Ok;
}
