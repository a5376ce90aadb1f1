#include "photo.h"

#include "catalogue.h"
#include "regularfile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

QString quoted(const QString &path)
{
    return QStringLiteral("„%1”").arg(PrintableName(QFileInfo(path).fileName()));
}

QString notAPhoto(const QString &path)
{
    return QStringLiteral("Plik %1 nie jest zdjęciem. Wybierz zdjęcie w formacie JPG albo PNG.").arg(quoted(path));
}

QString damaged(const QString &path)
{
    return QStringLiteral("Plik %1 jest uszkodzony albo niepełny (może nie skopiował się do końca). "
                          "Skopiuj zdjęcie jeszcze raz.").arg(quoted(path));
}

// Why a name could not be opened as a regular file.
QString cannotOpen(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Nie ma pliku %1.").arg(quoted(path));
    if (info.isDir())
        return QStringLiteral("%1 to folder, a nie zdjęcie. Wybierz plik ze zdjęciem.").arg(quoted(path));
    if (info.isFile())
        return QStringLiteral("Nie mogę otworzyć pliku %1: brak uprawnień do odczytu.").arg(quoted(path));
    return notAPhoto(path);
}

// iPhones save HEIC by default, which Qt cannot read: say what to do instead.
bool isHeif(const QByteArray &head)
{
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = head.mid(8, 4);
    return brand.startsWith("hei") || brand.startsWith("hev") || brand == "mif1" || brand == "msf1";
}

// Qt decodes a cut JPEG without a word, greying what is missing, so the
// file must be seen to reach its end marker.
bool jpegReachesEnd(const QByteArray &bytes)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    const auto nextFF = [&](qsizetype from) {
        const void *at = from < size ? std::memchr(d + from, 0xFF, size_t(size - from)) : nullptr;
        return at ? static_cast<const uchar *>(at) - d : size;
    };
    qsizetype i = 2;
    while ((i = nextFF(i)) + 1 < size) {
        const uchar marker = d[i + 1];
        if (marker == 0xD9)
            return true;
        // Fill, a scan's stuffed 0xFF, or a marker without a length: a
        // scan's data is passed over this way to the marker after it.
        if (marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            ++i;
            continue;
        }
        if (i + 3 >= size)
            return false;
        const int length = (d[i + 2] << 8) | d[i + 3];
        if (length < 2)
            return false;
        i += 2 + length;
    }
    return false;
}

QImage onWhite(const QImage &image)
{
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    return opaque;
}

} // namespace

bool LoadPhoto(const QString &path, QImage &image, QString &error)
{
    image = QImage();
    QFile file;
    if (!OpenRegularFile(file, path)) {
        error = cannotOpen(path);
        return false;
    }
    if (file.size() == 0) {
        error = QStringLiteral("Plik %1 jest pusty: nie ma w nim zdjęcia.").arg(quoted(path));
        return false;
    }
    if (file.size() > MaxPhotoBytes) {
        error = QStringLiteral("Plik %1 jest za duży na zdjęcie (%2 MB). Program przyjmuje pliki do %3 MB.")
                    .arg(quoted(path), QString::number(file.size() >> 20), QString::number(MaxPhotoBytes >> 20));
        return false;
    }
    // Read, not mapped: a stick pulled out under a mapping ends the program.
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format != "jpeg" && format != "png") {
        if (isHeif(bytes.left(12)))
            error = QStringLiteral("Plik %1 to zdjęcie HEIC, którego program nie odczyta. Wybierz zdjęcie "
                                   "JPG albo PNG (w iPhonie: Ustawienia → Aparat → Formaty → Najbardziej "
                                   "zgodne).").arg(quoted(path));
        else if (!format.isEmpty())
            error = QStringLiteral("Plik %1 to obraz %2, a nie zdjęcie. Wybierz zdjęcie w formacie JPG "
                                   "albo PNG.").arg(quoted(path), QString::fromLatin1(format.toUpper()));
        else
            error = notAPhoto(path);
        return false;
    }
    if (format == "jpeg" && !jpegReachesEnd(bytes)) {
        error = damaged(path);
        return false;
    }

    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    // A second guard behind the pixel count: what the decoder may allocate.
    reader.setAllocationLimit(256);
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        error = damaged(path);
        return false;
    }
    if (qint64(stored.width()) * stored.height() > MaxPhotoPixels) {
        error = QStringLiteral("Zdjęcie %1 jest za duże (%2 × %3 pikseli). Program przyjmuje zdjęcia do "
                               "%4 milionów pikseli.")
                    .arg(quoted(path), QString::number(stored.width()), QString::number(stored.height()),
                         QString::number(MaxPhotoPixels / 1'000'000));
        return false;
    }
    // Halving is what libjpeg does while decoding, for free: no larger
    // picture is ever held, and nothing is scaled twice.
    int divisor = 1;
    while (std::max(stored.width(), stored.height()) > MaxPhotoSide * divisor && divisor < 8)
        divisor *= 2;
    QSize target((stored.width() + divisor - 1) / divisor, (stored.height() + divisor - 1) / divisor);
    if (std::max(target.width(), target.height()) > MaxPhotoSide)
        target = target.scaled(MaxPhotoSide, MaxPhotoSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (target != stored)
        reader.setScaledSize(target);

    image = reader.read();
    if (image.isNull()) {
        error = damaged(path);
        return false;
    }
    return true;
}

QRect DefaultSquare(QSize size)
{
    if (size.isEmpty())
        return QRect();
    const int side = std::min(size.width(), size.height());
    return QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

QImage SquarePicture(const QImage &photo, const QRect &square)
{
    const QRect part = square.intersected(photo.rect());
    if (part.isEmpty())
        return QImage();
    QImage scaled = photo.copy(part).scaled(PictureSide, PictureSide, Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation);
    // The game shows pictures as sRGB: a phone's Display P3 would look faded.
    const QColorSpace space = scaled.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        scaled.convertToColorSpace(QColorSpace::SRgb);
    // Drawn afresh: nothing of the photo's metadata (its texts) reaches the pack.
    return onWhite(scaled);
}

QByteArray EncodePicture(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setOptimizedWrite(true);
    if (!writer.write(picture.hasAlphaChannel() ? onWhite(picture) : picture))
        return QByteArray();
    return bytes;
}
