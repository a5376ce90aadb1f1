#pragma once

#include <QString>
#include <QStringList>

// The picture catalogue of a folder: bare names of its plain "*.jpg" files
// (letter case ignored, hidden files left out), in Polish alphabetical
// order with letter case ignored. A file named just ".jpg" has no word and is left out.
QStringList ListPictures(const QString &folder);
