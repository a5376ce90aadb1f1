/*
 * Reads the word out of a picture's file name, where hyphens part the syllables and the last four
 * characters are the extension, and checks such names. CheckPictureName rejects a name with a
 * leading hyphen, a hyphen before ".jpg", a double hyphen or a space, and then one with more than
 * MaxSyllables syllables. PictureNameMessage turns that verdict into the user's message, which is
 * empty for Ok.
 */
#include "wordname.h"

QString Composed(const QString &text)
{
    // Plain letters need no work: the names of a whole folder go through here.
    for (const QChar ch : text)
        if (ch.unicode() >= 0x300)
            return text.normalized(QString::NormalizationForm_C);
    return text;
}

QString StripExtension(const QString &text)
{
    // A name of four characters or fewer gives an empty stem.
    return text.size() <= 4 ? QString() : text.left(text.size() - 4);
}

QStringList SplitSyllables(const QString &fileName)
{
    const QString stem = StripExtension(fileName);
    QStringList syllables;
    QString syllable;
    int pos = 0;
    while (pos < stem.size()) {
        if (stem.at(pos) == u'-') {
            syllables << syllable;
            syllable.clear();
            // A run of hyphens makes one break, so "ko--za.jpg" still gives ko, za.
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

// Counts the hyphens in the whole name, so "ko-za.jpg" gives 2.
int CountSyllables(const QString &fileName) { return int(fileName.count(u'-')) + 1; }

NameVerdict CheckPictureName(const QString &fileName)
{
    if (fileName.startsWith(u'-') || fileName.contains(QStringLiteral("-.jpg"), Qt::CaseInsensitive)
        || fileName.contains(QStringLiteral("--")) || fileName.contains(u' '))
        return NameVerdict::BadName;
    if (CountSyllables(fileName) > MaxSyllables)
        return NameVerdict::TooManySyllables;
    return NameVerdict::Ok;
}

QString PictureNameMessage(const QString &fileName)
{
    switch (CheckPictureName(fileName)) {
    case NameVerdict::BadName:
        return QStringLiteral("Wykryto błędną nzwę obrazka : \r\n") + QString(12, u' ') + fileName
            + QStringLiteral("\r\nPopraw i uruchom aplikację ponownie lub wybierz inny katalog z obrazkami.");
    case NameVerdict::TooManySyllables:
        return QStringLiteral("Wykryto zbyt dużą liczbę sylab (%1) w wyrazie : \r\n").arg(CountSyllables(fileName))
            + fileName
            + QStringLiteral("\r\nMaksymalna liczba sylab to 10. Popraw i uruchom aplikację ponownie lub wybierz "
                             "inny katalog z obrazkami.");
    case NameVerdict::Ok:
        break;
    }
    return QString();
}
