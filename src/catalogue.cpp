#include "catalogue.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

QStringList ListPictures(const QString &folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.size() > 4)
            names << name;
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}
