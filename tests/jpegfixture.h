#pragma once
// JPEGs made on the spot, for the tests and the benchmarks.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// An EXIF APP1 segment holding just the orientation tag: Qt's JPEG writer
// writes no EXIF of its own.
inline QByteArray ExifOrientationSegment(quint16 orientation)
{
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);                         // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // Orientation, SHORT, 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xFF);
    tiff += QByteArray("\x00\x00\x00\x00\x00\x00", 6);         // padding, no next IFD
    const QByteArray body = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    const int length = body.size() + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    return segment + body;
}

// image as JPEG bytes; an orientation other than 0 goes in as EXIF right
// after the start marker, where a camera puts it.
inline QByteArray JpegBytes(const QImage &image, int quality = 95, quint16 orientation = 0)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    if (orientation != 0)
        jpeg.insert(2, ExifOrientationSegment(orientation));
    return jpeg;
}
