#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// A pack's picture is a square JPG of this side, made from a parent's photo.
constexpr int PictureSide = 800;

// Photos larger than this (width times height) are refused: no phone takes
// them, and a file claiming more is more likely a decoder trap.
constexpr qint64 MaxPhotoPixels = 250'000'000;
// A larger file is refused before it is read.
constexpr qint64 MaxPhotoBytes = 256 << 20;
// A larger photo is decoded halved (or quartered...) until its longer side
// fits: a 50 or 200 MP phone photo becomes 4080 x 3060, plenty for a square
// of 800, at a sixteenth of the memory.
constexpr int MaxPhotoSide = 4096;

// Reads a JPG or PNG photo (judged by its content, not its name), turned
// upright by its EXIF orientation. False, with the reason in a parent's
// words naming the file, for anything else: no such file, a folder, a pipe
// or device (refused without waiting), an empty or cut-off file, another
// kind of file, a photo too large.
bool LoadPhoto(const QString &path, QImage &image, QString &error);

// The largest square centred in a picture of this size; empty for an empty size.
QRect DefaultSquare(QSize size);

// The part of photo inside square (clamped to the photo) as a pack picture:
// PictureSide x PictureSide, smoothly scaled either way, opaque RGB32 with
// any transparency laid on white, in sRGB. A null image when nothing of the
// square lies on the photo.
QImage SquarePicture(const QImage &photo, const QRect &square);

// picture as JPG bytes at quality 90, transparency laid on white; empty when
// the encoder fails. Save them with WriteNewFile (wholefile.h).
QByteArray EncodePicture(const QImage &picture);
