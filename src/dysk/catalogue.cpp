#include "catalogue.h"

#include "wordname.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

bool IsPictureName(const QString &name)
{
    return name.size() > 4 && name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

QString NoPicturesMessage()
{
    return QStringLiteral("Brak obrazków typu JPG w wybranym katalogu.\r\n"
                          "Wybierz inny katalog lub naciśnij klawisz 'Wartosści domyślne' !");
}

QString PrintableName(const QByteArray &bytes)
{
    // Valid UTF-8 as text; a stray byte, and any control character, as \xNN;
    // an invisible format character as \uNNNN.
    QString out;
    const auto escape = [&](uint byte) { out += QString::asprintf("\\x%02x", byte); };
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar lead = uchar(bytes[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        const QString piece = length && i + length <= bytes.size()
            ? QString::fromUtf8(bytes.constData() + i, length) : QString();
        const bool valid = !piece.isEmpty() && !piece.contains(QChar::ReplacementCharacter)
            && piece.toUtf8() == bytes.mid(i, length);
        if (!valid) {
            escape(lead);
            ++i;
            continue;
        }
        const char32_t code = piece.toUcs4().value(0);
        // Invisible ones too: a right-to-left override turns the rest of a
        // line around, a zero-width space hides in a name.
        const QChar::Category category = QChar::category(code);
        if (code < 0x20 || (code >= 0x7f && code < 0xa0))
            escape(uint(code));
        else if (category == QChar::Other_Format || category == QChar::Separator_Line
                 || category == QChar::Separator_Paragraph)
            out += code > 0xffff ? QString::asprintf("\\U%08x", uint(code)) : QString::asprintf("\\u%04x", uint(code));
        else
            out += piece;
        i += length;
    }
    return out;
}

QString PrintableName(const QString &name) { return PrintableName(name.toUtf8()); }

QStringList UnreadablePictureNames(const QString &folder)
{
    QStringList names;
#ifdef Q_OS_UNIX
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw.startsWith('.') || !raw.toLower().endsWith(".jpg"))
            continue;
        if (QFile::encodeName(QFile::decodeName(raw)) != raw)
            names << PrintableName(raw);
    }
    closedir(dir);
#else
    Q_UNUSED(folder);
#endif
    names.sort();
    return names;
}

namespace {

// Names of the folder's visible plain files (or links to them) that are pictures.
// On Unix the directory is read directly: Qt's iterator builds a file-info
// object per entry and costs more than twice the read itself.
QStringList PictureNamesIn(const QString &folder)
{
    QStringList names;
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(folder);
    DIR *dir = opendir(path.constData());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;  // hidden
        const QString name = QFile::decodeName(entry->d_name);
        if (!IsPictureName(name))
            continue;
        // A name that does not survive decoding could never be opened again.
        if (name.contains(QChar::ReplacementCharacter)
            && QFile::encodeName(name) != QByteArray(entry->d_name))
            continue;
        if (entry->d_type == DT_REG
            || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                && QFileInfo(folder + u'/' + name).isFile()))
            names << name;
    }
    closedir(dir);
#else
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (IsPictureName(it.fileName()))
            names << it.fileName();
    }
#endif
    return names;
}

// Every letter weighs four times its code, and a Polish letter with a mark
// one or two more than its base letter, so it sorts right after it.
std::u32string PolishSortKey(const QString &fileName)
{
    // A decomposed "ż" sorts as "ż".
    const QString name = Composed(fileName);
    std::u32string key;
    key.reserve(size_t(name.size()));
    // UTF-16 units are enough: every letter with a Polish mark is a single unit.
    for (const QChar ch : name) {
        const char32_t c = ch.toCaseFolded().unicode();
        switch (c) {
        case U'ą': key += 4 * U'a' + 1; break;
        case U'ć': key += 4 * U'c' + 1; break;
        case U'ę': key += 4 * U'e' + 1; break;
        case U'ł': key += 4 * U'l' + 1; break;
        case U'ń': key += 4 * U'n' + 1; break;
        case U'ó': key += 4 * U'o' + 1; break;
        case U'ś': key += 4 * U's' + 1; break;
        case U'ź': key += 4 * U'z' + 1; break;
        case U'ż': key += 4 * U'z' + 2; break;
        default: key += 4 * c; break;
        }
    }
    return key;
}

} // namespace

bool PolishLess(const QString &a, const QString &b) { return PolishSortKey(a) < PolishSortKey(b); }

QStringList ListPictures(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // In the order a Polish reader expects ("ą" after "a", "ł" after "l"),
    // letter case aside. Keys made once beat a collator in every comparison
    // (a general collator costs more than the directory read itself).
    std::vector<std::pair<std::u32string, QString>> entries;
    for (QString &name : PictureNamesIn(folder))
        entries.emplace_back(PolishSortKey(name), std::move(name));
    std::sort(entries.begin(), entries.end());
    QStringList names;
    names.reserve(int(entries.size()));
    for (auto &entry : entries)
        names << std::move(entry.second);
    return names;
}
