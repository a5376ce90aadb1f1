#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Decodes a picture straight at the size it is shown: fitted into box,
// proportions kept, EXIF orientation applied. A null image when the file
// cannot be read.
QImage LoadPictureForBox(const QString &path, QSize box);

// How a picture decodes, read small: whole, cut off (the file ends before
// the picture does, as after a copy that stopped), or not at all. The
// decoder's own warnings are caught here, never printed.
enum class PictureState { Whole, Cut, Unreadable };
PictureState CheckPictureDecodes(const QString &path);
