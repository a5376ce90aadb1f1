#include "catalogue.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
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

} // namespace

QStringList ListPictures(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // Folded keys computed once beat folding in every comparison.
    std::vector<std::pair<QString, QString>> entries;
    for (QString &name : PictureNamesIn(folder))
        entries.emplace_back(name.toCaseFolded(), std::move(name));
    std::sort(entries.begin(), entries.end());
    QStringList names;
    names.reserve(int(entries.size()));
    for (auto &entry : entries)
        names << std::move(entry.second);
    return names;
}
