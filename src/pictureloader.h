#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Decodes a picture straight at the size it is shown: fitted into box,
// proportions kept, EXIF orientation applied. A null image when the file
// cannot be read.
QImage LoadPictureForBox(const QString &path, QSize box);
