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

namespace {

bool IsPictureName(const QString &name)
{
    return name.size() > 4 && name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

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
