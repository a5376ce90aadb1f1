/*
 * Tests the photo pipeline from file to finished square picture, and the interactive square
 * cropper. LoadPhoto is checked on real encodings, EXIF orientations, oversized, truncated and
 * non-image inputs, and on the error text it returns. DefaultSquare, SquarePicture and
 * EncodePicture are checked for geometry, scaling, colour space and flattening of transparency.
 * SquareCropper is driven on screen with simulated mouse and key input: each case builds a 4000 x
 * 3000 photo in an 800 x 500 widget with the frame on Middle, acts, then compares square() in
 * photo pixels and frameRect() in widget pixels.
 */
#include "jpegfixture.h"
#include "photo.h"
#include "squarecropper.h"
#include "testsupport.h"
#include "wholefile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Lets Qt::Corner be stored in QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(Qt::Corner)

namespace {

// Within tolerance on each of red, green and blue.
bool near(QColor a, QColor b, int tolerance = 12)
{
    // Alpha is ignored, so a translucent colour compares only by its red, green and blue numbers.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QByteArray encoded(const QImage &image, const char *format)
{
    // The save result is not checked; a format the writer cannot produce yields an empty array,
    // which a test then sees as bad input.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    // QImage does not initialise its pixels, so the fill is what makes every pixel defined.
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// Red top-left, green top-right, blue bottom-left, yellow bottom-right.
QImage quadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // With an odd width or height the right and bottom quadrants get the extra pixel, because
    // their size is the whole minus the rounded-down half.
    const int w = size.width() / 2, h = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return image;
}

// A JPEG whose start of frame claims another size: a header is all a
// decoder trap needs.
QByteArray withClaimedSize(QByteArray jpeg, QSize size)
{
    // Only the baseline start-of-frame marker is searched for; a JPEG encoded progressively would
    // have no such marker and gives an empty array.
    const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return QByteArray();
    // After the two marker bytes come a two-byte segment length and one precision byte, so height
    // sits big-endian at offsets 5 and 6 and width at 7 and 8; for 20000 that is 0x4E then 0x20.
    jpeg[sof + 5] = char(size.height() >> 8);
    jpeg[sof + 6] = char(size.height() & 0xFF);
    jpeg[sof + 7] = char(size.width() >> 8);
    jpeg[sof + 8] = char(size.width() & 0xFF);
    return jpeg;
}

QPointF cornerOf(const QRectF &rect, Qt::Corner corner)
{
    // Qt::Corner values are 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right, so bit 0
    // means right and bit 1 means bottom; the tests rely on this when they offset a grip or flip
    // to the opposite corner.
    switch (corner) {
    case Qt::TopLeftCorner:
        return rect.topLeft();
    case Qt::TopRightCorner:
        return rect.topRight();
    case Qt::BottomLeftCorner:
        return rect.bottomLeft();
    case Qt::BottomRightCorner:
        break;
    }
    // Bottom-right falls through to here, which also gives the compiler a return on every path.
    return rect.bottomRight();
}

// A hand's drag: pressed, through the middle of the way, released.
void drag(QWidget *widget, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    // The intermediate move means the widget sees a move with the button held before the final
    // point, as a real drag would give.
    QTest::mousePress(widget, button, {}, from);
    QTest::mouseMove(widget, (from + to) / 2);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, button, {}, to);
}

// A frame with room on every side of a 4000 x 3000 photo.
const QRect Middle(1000, 800, 1200, 1200);

// A 4000 x 3000 photo in an 800 x 500 cropper on the screen, its frame on start.
std::unique_ptr<SquareCropper> shownCropper(const QRect &start = Middle, QColor colour = Qt::darkGreen)
{
    // A fresh widget per test keeps one case's frame and cursor from leaking into the next.
    auto cropper = std::make_unique<SquareCropper>();
    cropper->resize(800, 500);
    // The photo has to be set before the square, since setting a photo resets the square to its
    // default.
    cropper->setPhoto(filled(QSize(4000, 3000), colour));
    cropper->setSquare(start);
    cropper->show();
    // Returns nullptr when the window never becomes exposed; every caller checks the pointer with
    // QVERIFY before using it.
    if (!QTest::qWaitForWindowExposed(cropper.get()))
        return nullptr;
    return cropper;
}

} // namespace

// QTest runs each private slot as a test, feeding every row of a matching name_data slot in turn;
// the slots fall into three groups: loading files, making the square picture, and the cropper
// widget.
class TestPhoto : public QObject
{
    Q_OBJECT
private slots:
    void uprightByOrientation_data();
    void uprightByOrientation();
    void acceptsPhotos_data();
    void acceptsPhotos();
    void largePhotoDecodedSmaller_data();
    void largePhotoDecodedSmaller();
    void refusesWhatIsNoPhoto_data();
    void refusesWhatIsNoPhoto();

    void defaultSquare_data();
    void defaultSquare();
    void squarePictureTakesTheChosenPart_data();
    void squarePictureTakesTheChosenPart();
    void squarePictureScalesSmoothly();
    void squareOffThePhotoGivesNothing();
    void transparencyLaidOnWhite_data();
    void transparencyLaidOnWhite();
    void phoneColoursBecomeSrgb();
    void encodedPictureReadsBack();

    void cropperStartsOnTheDefaultSquare();
    void setSquareFitsThePhoto_data();
    void setSquareFitsThePhoto();
    void dragInsideMovesTheFrame_data();
    void dragInsideMovesTheFrame();
    void cornerDragResizes_data();
    void cornerDragResizes();
    void dragFarOffStaysOnThePhoto_data();
    void dragFarOffStaysOnThePhoto();
    void wobblyClicksChangeNothing_data();
    void wobblyClicksChangeNothing();
    void keysMoveAndResize_data();
    void keysMoveAndResize();
    void frameKeepsItsPlaceOnResize();
    void cursorsShowWhatADragDoes_data();
    void cursorsShowWhatADragDoes();
    void frameShowsOnLightAndDark_data();
    void frameShowsOnLightAndDark();
};

void TestPhoto::uprightByOrientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("upright");
    QTest::addColumn<Qt::Corner>("marked");
    // Each row says where the red mark painted at the stored top-left must end once the photo is
    // upright: mirrored moves it to the top-right, upside down to the bottom-right, and the two
    // quarter turns swap width and height.
    QTest::newRow("1: as stored") << 1 << QSize(300, 200) << Qt::TopLeftCorner;
    QTest::newRow("2: mirrored") << 2 << QSize(300, 200) << Qt::TopRightCorner;
    QTest::newRow("3: upside down") << 3 << QSize(300, 200) << Qt::BottomRightCorner;
    QTest::newRow("6: turned right") << 6 << QSize(200, 300) << Qt::TopRightCorner;
    QTest::newRow("8: turned left") << 8 << QSize(200, 300) << Qt::BottomLeftCorner;
}

void TestPhoto::uprightByOrientation()
{
    QFETCH(int, orientation);
    QFETCH(QSize, upright);
    QFETCH(Qt::Corner, marked);
    // Stored landscape, blue, its top-left corner red.
    QImage stored = filled(QSize(300, 200), Qt::blue);
    // A 60 x 60 mark, so a sample 15 pixels in from any corner of the upright image lands well
    // inside it, clear of JPEG blur along the edges.
    QPainter(&stored).fillRect(0, 0, 60, 60, Qt::red);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("telefon.jpg"));
    // JpegBytes is given the orientation number, so the file stores landscape pixels plus a tag
    // telling the loader how to turn them.
    QVERIFY(WriteFile(path, JpegBytes(stored, 95, quint16(orientation))));

    QImage photo;
    QString error;
    QVERIFY2(LoadPhoto(path, photo, error), qPrintable(error));
    QCOMPARE(photo.size(), upright);
    // Insetting by 15 keeps every sampled point inside whichever corner mark it falls in, whatever
    // the rotation.
    const QRect inner = photo.rect().adjusted(15, 15, -15, -15);
    for (const Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner, Qt::BottomLeftCorner, Qt::BottomRightCorner}) {
        const QColor seen = photo.pixelColor(cornerOf(inner, corner).toPoint());
        const QColor wanted = corner == marked ? QColor(Qt::red) : QColor(Qt::blue);
        // A tolerance of 40 allows for JPEG colour bleed at quality 95 near the mark's edge.
        QVERIFY2(near(seen, wanted, 40), qPrintable(QStringLiteral("corner %1: %2").arg(corner).arg(seen.name())));
    }
}

void TestPhoto::acceptsPhotos_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    const QColor green(40, 160, 60);
    const QImage picture = filled(QSize(120, 90), green);
    // Every row stores one flat colour, so the centre pixel alone shows whether the whole picture
    // was decoded.
    QTest::newRow("JPEG") << "a.jpg" << JpegBytes(picture) << QSize(120, 90) << green;
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        writer.write(picture);
    }
    QTest::newRow("progressive JPEG") << "b.jpg" << progressive << QSize(120, 90) << green;
    // Bytes after the JPEG's end marker must be ignored rather than make the file look damaged.
    QTest::newRow("JPEG with a maker's trailer after its end")
        << "c.JPG" << JpegBytes(picture) + QByteArray("\x00\xFF\xD8trailer\xFF", 11) << QSize(120, 90) << green;
    // A greyscale source checks that single-channel JPEGs come back with their grey value.
    QTest::newRow("grey JPEG") << "d.jpeg" << JpegBytes(filled(QSize(64, 48), QColor(90, 90, 90), QImage::Format_Grayscale8))
                               << QSize(64, 48) << QColor(90, 90, 90);
    // Written with libjpeg's restart interval of one block, as many cameras do.
    QTest::newRow("JPEG with restart markers") << "r.jpg" << ReadFile(QStringLiteral(WYRAZOGRAM_TEST_DATA "/restarts.jpg"))
                                               << QSize(96, 64) << green;
    QTest::newRow("PNG") << "e.png" << encoded(picture, "PNG") << QSize(120, 90) << green;
    // These two rows check that the loader judges the format by the bytes, not by the file's
    // extension.
    QTest::newRow("PNG named .jpg") << "f.jpg" << encoded(picture, "PNG") << QSize(120, 90) << green;
    QTest::newRow("JPEG named .png") << "g.png" << JpegBytes(picture) << QSize(120, 90) << green;
    // A 16-bit-per-channel source must still load and give the same 8-bit colour.
    QTest::newRow("16-bit PNG") << "h.png" << encoded(filled(QSize(50, 70), green, QImage::Format_RGBA64), "PNG")
                                << QSize(50, 70) << green;
}

void TestPhoto::acceptsPhotos()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Writing under the row's name matters, because some rows give a misleading extension on
    // purpose.
    QVERIFY(WriteFile(path, bytes));
    QImage photo;
    QString error;
    QVERIFY2(LoadPhoto(path, photo, error), qPrintable(error));
    QCOMPARE(photo.size(), size);
    // The centre is sampled because JPEG edges can drift in colour; the default tolerance of 12
    // covers lossy coding of a flat area.
    const QColor seen = photo.pixelColor(size.width() / 2, size.height() / 2);
    QVERIFY2(near(seen, colour), qPrintable(seen.name()));
}

void TestPhoto::largePhotoDecodedSmaller_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("loaded");
    // Each row expects halving steps until the longest side is no more than MaxPhotoSide: one
    // pixel over is halved once, with the odd width rounded up and 48 becoming 24; 8160 needs one
    // halving, 16320 two.
    QTest::newRow("longest kept whole") << QByteArray("JPG") << QSize(MaxPhotoSide, 48) << 0 << QSize(MaxPhotoSide, 48);
    QTest::newRow("a pixel more: halved") << QByteArray("JPG") << QSize(MaxPhotoSide + 1, 48) << 0 << QSize(2049, 24);
    QTest::newRow("50 MP phone's width: halved") << QByteArray("JPG") << QSize(8160, 64) << 0 << QSize(4080, 32);
    QTest::newRow("200 MP phone's width: quartered") << QByteArray("JPG") << QSize(16320, 64) << 0 << QSize(4080, 16);
    // Three halvings bring 40000 x 64 to 5000 x 8, still too wide, so it is then scaled to fit,
    // leaving the short side at 6.
    QTest::newRow("panorama: an eighth, then fitted") << QByteArray("JPG") << QSize(40000, 64) << 0 << QSize(4096, 6);
    // Orientation 6 is applied after the halving, so 4080 x 32 ends standing as 32 x 4080.
    QTest::newRow("halved, then upright") << QByteArray("JPG") << QSize(8160, 64) << 6 << QSize(32, 4080);
    QTest::newRow("PNG halved") << QByteArray("PNG") << QSize(8160, 64) << 0 << QSize(4080, 32);
}

void TestPhoto::largePhotoDecodedSmaller()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, stored);
    QFETCH(int, orientation);
    QFETCH(QSize, loaded);
    // Red first along the long side, then blue: the content must survive the halving.
    QImage image = filled(stored, Qt::blue);
    // Red fills the first half of the long side and blue the second, so sampling at a quarter and
    // three quarters shows the content was scaled, not cropped.
    QPainter(&image).fillRect(0, 0, stored.width() / 2, stored.height(), Qt::red);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duze.") + QString::fromLatin1(format).toLower());
    // JPEG rows carry the orientation tag; PNG rows go through QImage's own writer, since only
    // JpegBytes takes an orientation.
    QVERIFY(WriteFile(path, format == "JPG" ? JpegBytes(image, 90, quint16(orientation)) : encoded(image, format)));

    QImage photo;
    QString error;
    QVERIFY2(LoadPhoto(path, photo, error), qPrintable(error));
    QCOMPARE(photo.size(), loaded);
    // Standing tells which axis is now the long one, so samples follow the long side even after
    // the quarter turn.
    const bool standing = loaded.height() > loaded.width();
    const auto along = [&](qreal share) {
        return standing ? photo.pixelColor(loaded.width() / 2, int(loaded.height() * share))
                        : photo.pixelColor(int(loaded.width() * share), loaded.height() / 2);
    };
    QVERIFY2(near(along(0.25), Qt::red, 40), qPrintable(along(0.25).name()));
    QVERIFY2(near(along(0.75), Qt::blue, 40), qPrintable(along(0.75).name()));
}

void TestPhoto::refusesWhatIsNoPhoto_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    const QByteArray jpeg = JpegBytes(quadrants(QSize(320, 240)), 90);
    const QByteArray png = encoded(quadrants(QSize(320, 240)), "PNG");
    // This row inserts, right after the start-of-image marker, an APP1 segment holding a complete
    // small JPEG as an EXIF thumbnail, then cuts the file to three quarters, so the bytes hold a
    // whole embedded image while the main one is incomplete.
    QByteArray thumbnailThenCut = jpeg;
    thumbnailThenCut.insert(2, QByteArray("\xFF\xE1", 2) + [] {
        const QByteArray body = QByteArray("Exif\x00\x00", 6) + JpegBytes(filled(QSize(16, 12), Qt::red));
        // The two-byte segment length counts itself as well as the body, hence the added 2.
        const int length = body.size() + 2;
        return QByteArray(1, char(length >> 8)) + char(length & 0xFF) + body;
    }());
    // The cut falls in the main image's data, well past the thumbnail.
    thumbnailThenCut.truncate(thumbnailThenCut.size() * 3 / 4);

    // Each row pairs input with a fragment the error text must contain, so the test checks both
    // that loading fails and which reason is given.
    QTest::newRow("text named .jpg") << "file" << QByteArray("Ala ma kota.\n") << "nie jest zdjęciem";
    QTest::newRow("PDF") << "file" << QByteArray("%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\n") << "nie jest zdjęciem";
    QTest::newRow("empty") << "file" << QByteArray() << "jest pusty";
    QTest::newRow("JPEG cut in its header") << "file" << jpeg.left(120) << "niepełny";
    QTest::newRow("JPEG cut in its data") << "file" << jpeg.left(jpeg.size() / 2) << "niepełny";
    QTest::newRow("JPEG short of its end marker") << "file" << jpeg.chopped(2) << "niepełny";
    QTest::newRow("cut JPEG holding a whole thumbnail") << "file" << thumbnailThenCut << "niepełny";
    const QByteArray restarts = ReadFile(QStringLiteral(WYRAZOGRAM_TEST_DATA "/restarts.jpg"));
    QTest::newRow("JPEG with restart markers, cut") << "file" << restarts.left(restarts.size() * 2 / 3) << "niepełny";
    QTest::newRow("PNG cut") << "file" << png.left(png.size() / 2) << "niepełny";
    QTest::newRow("GIF") << "file" << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14) << "obraz GIF";
    QTest::newRow("iPhone's HEIC") << "file" << QByteArray("\x00\x00\x00\x18" "ftypheic\x00\x00\x00\x00mif1heic", 24) << "HEIC";
    // Only the header is altered, so the test expects refusal from the claimed size before any
    // pixel data is needed.
    QTest::newRow("JPEG claiming 20000 x 20000") << "file" << withClaimedSize(jpeg, QSize(20000, 20000)) << "za duże";
    // Rows with another kind than file build their input in the test itself, so the bytes column
    // is left empty.
    QTest::newRow("file over the size read") << "huge" << QByteArray() << "za duży";
    QTest::newRow("no such file") << "missing" << QByteArray() << "Nie ma pliku";
    QTest::newRow("link to nothing") << "dangling" << QByteArray() << "Nie ma pliku";
    QTest::newRow("folder") << "folder" << QByteArray() << "to folder";
#ifdef Q_OS_UNIX
    QTest::newRow("named pipe") << "fifo" << QByteArray() << "nie jest zdjęciem";
#endif
}

void TestPhoto::refusesWhatIsNoPhoto()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    QTemporaryDir dir;
    // A name holding %2, which the numbers of a message must leave alone.
    const QString path = dir.filePath(QStringLiteral("zdjęcie %2.jpg"));
    // Every kind is created at the same path, so the check on the quoted name applies to every
    // failure.
    if (kind == QLatin1String("file"))
        QVERIFY(WriteFile(path, bytes));
    else if (kind == QLatin1String("huge"))
        QVERIFY(WriteFile(path, JpegBytes(quadrants(QSize(64, 48)))) && QFile::resize(path, MaxPhotoBytes + 1));
    else if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nigdzie.jpg")), path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("zdjęcie %2.jpg")));
#ifdef Q_OS_UNIX
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif

    // The image starts non-null so the test can see LoadPhoto clear it on failure rather than
    // leave old pixels behind.
    QImage photo = filled(QSize(4, 4), Qt::red);
    QString error;
    // The error must name the file in typographic quotes exactly as given; a message built with
    // QString::arg would otherwise have replaced the %2 in the name.
    QVERIFY(!LoadPhoto(path, photo, error));
    QVERIFY(photo.isNull());
    QVERIFY2(error.contains(says), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("„zdjęcie %2.jpg”")), qPrintable(error));
}

void TestPhoto::defaultSquare_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("square");
    // The default is the largest square centred on the shorter side: 4000 x 3000 leaves 1000
    // spare, split 500 each side.
    QTest::newRow("landscape") << QSize(4000, 3000) << QRect(500, 0, 3000, 3000);
    QTest::newRow("portrait") << QSize(3000, 4000) << QRect(0, 500, 3000, 3000);
    // An odd margin is rounded down: 301 - 200 = 101, and half of it gives 50.
    QTest::newRow("odd margin") << QSize(301, 200) << QRect(50, 0, 200, 200);
    QTest::newRow("square") << QSize(800, 800) << QRect(0, 0, 800, 800);
    QTest::newRow("one line") << QSize(7, 1) << QRect(3, 0, 1, 1);
    // A photo with no width has no square, an empty QRect.
    QTest::newRow("nothing") << QSize(0, 10) << QRect();
}

void TestPhoto::defaultSquare()
{
    QFETCH(QSize, size);
    QFETCH(QRect, square);
    QCOMPARE(DefaultSquare(size), square);
}

void TestPhoto::squarePictureTakesTheChosenPart_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QRect>("square");
    QTest::addColumn<QColor>("colour");
    // The photo is quadrants of 400 x 300, so its halves meet at 200 across and 150 down; each
    // square lies wholly in one quadrant, so every sampled pixel must be that quadrant's colour.
    QTest::newRow("small square, made larger") << QSize(400, 300) << QRect(20, 20, 100, 100) << QColor(Qt::red);
    QTest::newRow("top right") << QSize(400, 300) << QRect(250, 10, 120, 120) << QColor(Qt::green);
    QTest::newRow("bottom left") << QSize(400, 300) << QRect(10, 160, 130, 130) << QColor(Qt::blue);
    // Across 2100 to 3399 and down 1600 to 2899 lies wholly past 2000 and 1500, the yellow
    // quadrant, and this square is larger than the picture, so it checks scaling down.
    QTest::newRow("phone photo, made smaller") << QSize(4000, 3000) << QRect(2100, 1600, 1300, 1300) << QColor(Qt::yellow);
}

void TestPhoto::squarePictureTakesTheChosenPart()
{
    QFETCH(QSize, photo);
    QFETCH(QRect, square);
    QFETCH(QColor, colour);
    const QImage picture = SquarePicture(quadrants(photo), square);
    QCOMPARE(picture.size(), QSize(PictureSide, PictureSide));
    // The picture must be opaque RGB32 whatever the source format.
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QVERIFY(!picture.hasAlphaChannel());
    // An eight-by-eight grid plus the last pixel, with tolerance 2, catches any stray colour from
    // a neighbouring quadrant or a smeared edge.
    for (int y = 0; y < PictureSide; y += PictureSide / 8)
        for (int x = 0; x < PictureSide; x += PictureSide / 8)
            QVERIFY2(near(picture.pixelColor(x, y), colour, 2),
                     qPrintable(QStringLiteral("(%1, %2) %3").arg(x).arg(y).arg(picture.pixelColor(x, y).name())));
    QVERIFY(near(picture.pixelColor(PictureSide - 1, PictureSide - 1), colour, 2));
}

void TestPhoto::squarePictureScalesSmoothly()
{
    // Lines a pixel apart, four times smaller: each pixel of the picture
    // averages them to grey, where picking pixels gives black or white.
    QImage lines(3200, 3200, QImage::Format_RGB32);
    for (int y = 0; y < lines.height(); ++y) {
        // Each scanline of an RGB32 image is a row of QRgb values, so whole rows can be filled
        // directly.
        auto *line = reinterpret_cast<QRgb *>(lines.scanLine(y));
        std::fill(line, line + lines.width(), y % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    // Alternating black and white rows: smooth scaling averages them to grey near 128, while
    // nearest-pixel scaling would give pure black or white.
    const QImage down = SquarePicture(lines, lines.rect());
    for (int y = 100; y < PictureSide; y += 150)
        QVERIFY2(qAbs(qGray(down.pixel(400, y)) - 128) < 20, qPrintable(down.pixelColor(400, y).name()));

    // Black beside white, eight times larger: a soft edge, with greys between.
    QImage halves = filled(QSize(100, 100), Qt::black);
    QPainter(&halves).fillRect(50, 0, 50, 100, Qt::white);
    const QImage up = SquarePicture(halves, halves.rect());
    // Counts pixels in a band around the edge at the middle that are neither near black nor near
    // white; at least three means the edge was interpolated.
    int greys = 0;
    for (int x = 360; x < 440; ++x)
        greys += qGray(up.pixel(x, 400)) > 40 && qGray(up.pixel(x, 400)) < 215;
    QVERIFY2(greys >= 3, qPrintable(QString::number(greys)));
}

void TestPhoto::squareOffThePhotoGivesNothing()
{
    // A square wholly off the photo and a null photo both give a null picture.
    QVERIFY(SquarePicture(quadrants(QSize(400, 300)), QRect(500, 0, 100, 100)).isNull());
    QVERIFY(SquarePicture(QImage(), QRect(0, 0, 100, 100)).isNull());
    // Half off the photo: what lies on it.
    const QImage half = SquarePicture(filled(QSize(400, 300), Qt::cyan), QRect(300, 200, 200, 200));
    // A square partly off the photo still gives a full-sized picture, and its far corner must show
    // the photo's colour.
    QCOMPARE(half.size(), QSize(PictureSide, PictureSide));
    QVERIFY(near(half.pixelColor(790, 790), Qt::cyan, 2));
}

void TestPhoto::transparencyLaidOnWhite_data()
{
    QTest::addColumn<bool>("throughPhoto");
    QTest::newRow("PNG photo made a picture") << true;
    QTest::newRow("picture with alpha encoded") << false;
}

void TestPhoto::transparencyLaidOnWhite()
{
    QFETCH(bool, throughPhoto);
    // Transparent, with an opaque red top and a half-transparent black middle.
    QImage image = filled(QSize(PictureSide, PictureSide), Qt::transparent, QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        // Source mode writes the given alpha into the pixels instead of blending it with the
        // transparent background.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, PictureSide, 200, Qt::red);
        painter.fillRect(0, 300, PictureSide, 200, QColor(0, 0, 0, 128));
    }
    QImage picture;
    // The same image is checked on both routes: loaded from PNG then made into a picture, or
    // handed to EncodePicture directly and decoded back.
    if (throughPhoto) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(WriteFile(path, encoded(image, "PNG")));
        QImage photo;
        QString error;
        QVERIFY2(LoadPhoto(path, photo, error), qPrintable(error));
        // The loaded photo must keep its alpha, so that flattening happens in SquarePicture rather
        // than at load time.
        QVERIFY(photo.hasAlphaChannel());
        picture = SquarePicture(photo, DefaultSquare(photo.size()));
        QVERIFY(!picture.hasAlphaChannel());
    } else {
        picture = QImage::fromData(EncodePicture(image), "JPG");
        QCOMPARE(picture.size(), image.size());
    }
    QVERIFY2(near(picture.pixelColor(400, 100), Qt::red, 12), qPrintable(picture.pixelColor(400, 100).name()));
    // Half-transparent black over white gives a mid grey near 127, showing transparency is
    // composited on white rather than dropped.
    QVERIFY2(near(picture.pixelColor(400, 400), QColor(127, 127, 127), 12), qPrintable(picture.pixelColor(400, 400).name()));
    // Fully transparent parts must become white, not black; the tighter tolerance of 6 shows no
    // dark tint.
    QVERIFY2(near(picture.pixelColor(400, 700), Qt::white, 6), qPrintable(picture.pixelColor(400, 700).name()));
}

void TestPhoto::phoneColoursBecomeSrgb()
{
    // An iPhone's JPEG carries Display P3: the same numbers mean a richer
    // red than in sRGB, so in sRGB they must spread further apart.
    QImage image = filled(QSize(200, 200), QColor(200, 100, 100));
    // Only the colour space tag changes; the stored numbers stay 200, 100, 100.
    image.setColorSpace(QColorSpace::DisplayP3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("iphone.jpg"));
    QVERIFY(WriteFile(path, JpegBytes(image, 95)));
    QImage photo;
    QString error;
    QVERIFY2(LoadPhoto(path, photo, error), qPrintable(error));
    // The loader must keep the embedded colour space, so that conversion happens later, when the
    // picture is made.
    QCOMPARE(photo.colorSpace(), QColorSpace(QColorSpace::DisplayP3));

    const QColor seen = SquarePicture(photo, photo.rect()).pixelColor(400, 400);
    // Converted to sRGB the red rises and the green falls; the thresholds only accept a real
    // conversion, not the unchanged 200 and 100.
    QVERIFY2(seen.red() >= 208 && seen.green() <= 95, qPrintable(seen.name()));
    // An sRGB photo keeps its numbers.
    const QColor plain = SquarePicture(filled(QSize(200, 200), QColor(200, 100, 100)), QRect(0, 0, 200, 200)).pixelColor(400, 400);
    QVERIFY2(near(plain, QColor(200, 100, 100), 1), qPrintable(plain.name()));
}

void TestPhoto::encodedPictureReadsBack()
{
    // Fine detail, where a low quality shows.
    QImage detail(PictureSide, PictureSide, QImage::Format_RGB32);
    for (int y = 0; y < PictureSide; ++y)
        for (int x = 0; x < PictureSide; ++x)
            detail.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255));
    const QByteArray bytes = EncodePicture(detail);
    // FF D8 is the JPEG start-of-image marker.
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    // Being larger than the same image at quality 80 shows EncodePicture codes at a higher
    // quality.
    QVERIFY2(bytes.size() > JpegBytes(detail, 80).size(), qPrintable(QString::number(bytes.size())));

    // Saved the way the workshop saves it, then read as a photo again.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cho-in-ka.jpg"));
    QString error;
    // WriteNewFile reports its failure through error, so the message is printed when it fails.
    QVERIFY2(WriteNewFile(path, EncodePicture(SquarePicture(quadrants(QSize(4000, 3000)), QRect(100, 100, 1200, 1200))), error),
             qPrintable(error));
    QImage back;
    QVERIFY2(LoadPhoto(path, back, error), qPrintable(error));
    QCOMPARE(back.size(), QSize(PictureSide, PictureSide));
    // The square from (100, 100) of 1200 pixels lies in the red quadrant of a 4000 x 3000 image,
    // so the centre must read back red.
    QVERIFY(near(back.pixelColor(400, 400), Qt::red, 6));
    // The written file must carry no orientation transformation, or a reader could turn the
    // already upright picture again.
    QCOMPARE(QImageReader(path).transformation(), QImageIOHandler::TransformationNone);

    // A null image encodes to nothing rather than to an empty JPEG.
    QVERIFY(EncodePicture(QImage()).isEmpty());
}

void TestPhoto::cropperStartsOnTheDefaultSquare()
{
    SquareCropper cropper;
    // Before any photo the square is empty; the focus policy has to include Tab so keyboard users
    // can reach the keys.
    QVERIFY(cropper.square().isEmpty());
    QVERIFY(cropper.focusPolicy() & Qt::TabFocus);
    // The spy is attached before setPhoto, so the count shows one signal, carrying the new square,
    // for the default being set.
    QSignalSpy changes(&cropper, &SquareCropper::squareChanged);
    cropper.resize(800, 500);
    cropper.setPhoto(filled(QSize(4000, 3000), Qt::darkGreen));
    QCOMPARE(cropper.square(), QRect(500, 0, 3000, 3000));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toRect(), QRect(500, 0, 3000, 3000));
    // The test expects a minimum side of 300 on a 4000 x 3000 photo, and 100 on 300 x 600 below.
    QCOMPARE(cropper.minimumSide(), 300);
    const QRectF frame = cropper.frameRect();
    QCOMPARE(frame.width(), frame.height());
    // The frame is square in widget pixels and lies wholly inside the widget.
    QVERIFY(QRectF(cropper.rect()).contains(frame));

    // Another photo starts afresh; none leaves no frame, and keys do nothing.
    cropper.setSquare(QRect(0, 0, 500, 500));
    // A new photo discards the square set before, even one that would fit it, and starts on that
    // photo's default.
    cropper.setPhoto(filled(QSize(300, 600), Qt::darkGreen));
    QCOMPARE(cropper.square(), QRect(0, 150, 300, 300));
    QCOMPARE(cropper.minimumSide(), 100);
    cropper.setPhoto(QImage());
    QVERIFY(cropper.square().isEmpty());
    QVERIFY(cropper.frameRect().isEmpty());
    // With no photo, keys must not create a square, and painting must still work.
    QTest::keyClick(&cropper, Qt::Key_Right);
    QTest::keyClick(&cropper, Qt::Key_Plus);
    QVERIFY(cropper.square().isEmpty());
    QVERIFY(!cropper.grab().isNull());
}

void TestPhoto::setSquareFitsThePhoto_data()
{
    QTest::addColumn<QRect>("asked");
    QTest::addColumn<QRect>("square");
    QTest::newRow("fits") << Middle << Middle;
    QTest::newRow("before the photo") << QRect(-50, -60, 500, 500) << QRect(0, 0, 500, 500);
    QTest::newRow("beyond the photo") << QRect(3900, 2900, 500, 500) << QRect(3500, 2500, 500, 500);
    // A rectangle that is not square takes its larger side: 400 x 900 becomes 900 x 900 from the
    // same top-left.
    QTest::newRow("not square") << QRect(100, 100, 400, 900) << QRect(100, 100, 900, 900);
    // Below the minimum side it grows to 300, keeping its top-left.
    QTest::newRow("too small") << QRect(10, 10, 20, 20) << QRect(10, 10, 300, 300);
    // A side above the photo's shorter side is cut down to 3000, the largest square that fits.
    QTest::newRow("too large") << QRect(200, 0, 5000, 5000) << QRect(200, 0, 3000, 3000);
}

void TestPhoto::setSquareFitsThePhoto()
{
    QFETCH(QRect, asked);
    QFETCH(QRect, square);
    SquareCropper cropper;
    cropper.setPhoto(filled(QSize(4000, 3000), Qt::darkGreen));
    QSignalSpy changes(&cropper, &SquareCropper::squareChanged);
    cropper.setSquare(asked);
    QCOMPARE(cropper.square(), square);
    // Exactly one squareChanged signal per setSquare, carrying the fitted square, not the one
    // asked for.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toRect(), square);
}

void TestPhoto::dragInsideMovesTheFrame_data()
{
    QTest::addColumn<QPoint>("by");
    QTest::newRow("right and down") << QPoint(40, 20);
    QTest::newRow("left") << QPoint(-30, 0);
    QTest::newRow("up") << QPoint(0, -25);
    QTest::newRow("a little") << QPoint(7, -3);
}

void TestPhoto::dragInsideMovesTheFrame()
{
    QFETCH(QPoint, by);
    const auto cropper = shownCropper();
    QVERIFY(cropper);
    const QRectF frame = cropper->frameRect();
    // Widget pixels per photo pixel, from the 1200-pixel frame's width on screen; it turns the
    // drag in the widget back into photo pixels.
    const qreal scale = frame.width() / 1200;
    const QPoint from = frame.center().toPoint();

    QTest::mousePress(cropper.get(), Qt::LeftButton, {}, from);
    // The cursor changes on press, before any move, to show the frame is held.
    QCOMPARE(cropper->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(cropper.get(), from + by / 2);
    QTest::mouseMove(cropper.get(), from + by);
    QTest::mouseRelease(cropper.get(), Qt::LeftButton, {}, from + by);

    const QRect square = cropper->square();
    QCOMPARE(square.size(), QSize(1200, 1200));
    // A tolerance of one pixel allows for rounding when widget pixels are mapped to photo pixels.
    QVERIFY2(qAbs(square.x() - (1000 + by.x() / scale)) <= 1, qPrintable(QString::number(square.x())));
    QVERIFY2(qAbs(square.y() - (800 + by.y() / scale)) <= 1, qPrintable(QString::number(square.y())));
    // The frame went with the hand.
    const QPointF moved = cropper->frameRect().topLeft() - frame.topLeft();
    // The on-screen frame must follow the mouse to within half a pixel, so no drift builds up
    // between hand and frame.
    QVERIFY2(qAbs(moved.x() - by.x()) < 0.5 && qAbs(moved.y() - by.y()) < 0.5,
             qPrintable(QStringLiteral("%1, %2").arg(moved.x()).arg(moved.y())));
}

void TestPhoto::cornerDragResizes_data()
{
    QTest::addColumn<Qt::Corner>("corner");
    QTest::addColumn<QPoint>("by");
    // Rows show that the larger of the two movements decides the resize: a bottom-right drag of 25
    // across and 2 down grows by 25, and a top-left drag mostly down shrinks by 20.
    QTest::addColumn<int>("grows"); // in the widget's pixels
    QTest::newRow("bottom right out") << Qt::BottomRightCorner << QPoint(30, 30) << 30;
    QTest::newRow("bottom right in") << Qt::BottomRightCorner << QPoint(-20, -20) << -20;
    QTest::newRow("bottom right sideways") << Qt::BottomRightCorner << QPoint(25, 2) << 25;
    QTest::newRow("top left out") << Qt::TopLeftCorner << QPoint(-30, -30) << 30;
    QTest::newRow("top left, mostly down") << Qt::TopLeftCorner << QPoint(5, 20) << -20;
    QTest::newRow("top right out") << Qt::TopRightCorner << QPoint(30, -30) << 30;
    QTest::newRow("top right, mostly left") << Qt::TopRightCorner << QPoint(-24, 3) << -24;
    QTest::newRow("bottom left out") << Qt::BottomLeftCorner << QPoint(-12, 30) << 30;
}

void TestPhoto::cornerDragResizes()
{
    QFETCH(Qt::Corner, corner);
    QFETCH(QPoint, by);
    QFETCH(int, grows);
    const auto cropper = shownCropper();
    QVERIFY(cropper);
    const QRectF frame = cropper->frameRect();
    const qreal scale = frame.width() / Middle.width();
    // Pressed a little off the corner, as a hand does.
    const QPoint from = (cornerOf(frame, corner) + QPointF(corner & 1 ? -3 : 3, corner & 2 ? -2 : 2)).toPoint();
    drag(cropper.get(), from, from + by);

    const QRect square = cropper->square();
    QCOMPARE(square.width(), square.height());
    // The expected side is 1200 plus the growth converted to photo pixels, within 2 for rounding.
    QVERIFY2(qAbs(square.width() - (Middle.width() + grows / scale)) <= 2, qPrintable(QString::number(square.width())));
    // The opposite corner held.
    const Qt::Corner opposite = Qt::Corner(3 - corner);
    // QRect's right and bottom are one short of x plus width, so both rectangles are turned into
    // QRectF with exclusive edges before corners are compared.
    const QRectF exclusive(QPointF(square.topLeft()), QSizeF(square.size()));
    const QRectF started(QPointF(Middle.topLeft()), QSizeF(Middle.size()));
    QCOMPARE(cornerOf(exclusive, opposite), cornerOf(started, opposite));
}

void TestPhoto::dragFarOffStaysOnThePhoto_data()
{
    QTest::addColumn<int>("grip"); // a corner, or -1 for inside the frame
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("square");
    // From Middle.
    QTest::newRow("moved far up and left") << -1 << QPoint(-5000, -5000) << QRect(0, 0, 1200, 1200);
    QTest::newRow("moved far down and right") << -1 << QPoint(5000, 5000) << QRect(2800, 1800, 1200, 1200);
    QTest::newRow("moved far right") << -1 << QPoint(9000, 0) << QRect(2800, 0, 1200, 1200);
    // With the top-left held at (1000, 800) there is room for 3000 across but only 2200 down, so
    // the square stops at 2200.
    QTest::newRow("bottom right pulled far out") << int(Qt::BottomRightCorner) << QPoint(5000, 5000)
                                                 << QRect(1000, 800, 2200, 2200);
    // With the bottom-right held at (2200, 2000) there is room for 2000 up, which limits the side
    // to 2000, placing it at (200, 0).
    QTest::newRow("top left pulled far out") << int(Qt::TopLeftCorner) << QPoint(-5000, -5000) << QRect(200, 0, 2000, 2000);
    QTest::newRow("top right pulled far out") << int(Qt::TopRightCorner) << QPoint(5000, -5000) << QRect(1000, 0, 2000, 2000);
    QTest::newRow("bottom left pulled far out") << int(Qt::BottomLeftCorner) << QPoint(-5000, 5000)
                                                << QRect(0, 800, 2200, 2200);
    // Dragging a corner past its opposite does not flip the square; it shrinks to the minimum side
    // of 300 with the opposite corner held, so the top-left case ends at (1900, 1700).
    QTest::newRow("bottom right pulled past its opposite") << int(Qt::BottomRightCorner) << QPoint(-5000, -5000)
                                                           << QRect(1000, 800, 300, 300);
    QTest::newRow("top left pulled past its opposite") << int(Qt::TopLeftCorner) << QPoint(5000, 5000)
                                                       << QRect(1900, 1700, 300, 300);
}

void TestPhoto::dragFarOffStaysOnThePhoto()
{
    QFETCH(int, grip);
    QFETCH(QPoint, to);
    QFETCH(QRect, square);
    const auto cropper = shownCropper();
    QVERIFY(cropper);
    const QRectF frame = cropper->frameRect();
    const QPoint from = (grip < 0 ? frame.center() : cornerOf(frame, Qt::Corner(grip))).toPoint();
    // Out there and a little back, never reaching the widget again.
    QTest::mousePress(cropper.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(cropper.get(), to);
    // The square must stay on the photo while the drag is still in progress, not only once it
    // ends.
    QVERIFY(QRect(0, 0, 4000, 3000).contains(cropper->square()));
    // Moving further out must not change a square that is already clamped, and the release happens
    // back at the first point.
    QTest::mouseMove(cropper.get(), to * 2);
    QTest::mouseRelease(cropper.get(), Qt::LeftButton, {}, to);
    QCOMPARE(cropper->square(), square);
}

void TestPhoto::wobblyClicksChangeNothing_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<int>("button");
    // Each row either returns to the press point or starts where no frame part is grabbed, so the
    // square must stay at Middle.
    QTest::newRow("click inside") << "inside" << QPoint() << int(Qt::LeftButton);
    QTest::newRow("click on a corner") << "corner" << QPoint() << int(Qt::LeftButton);
    QTest::newRow("shaken inside, let go where pressed") << "inside" << QPoint(1, -1) << int(Qt::LeftButton);
    QTest::newRow("shaken on a corner, let go where pressed") << "corner" << QPoint(-1, 1) << int(Qt::LeftButton);
    QTest::newRow("dragged from the dark part") << "outside" << QPoint(120, 40) << int(Qt::LeftButton);
    // The point (3, 250) lies in the widget but beside the photo, where the 4:3 photo does not
    // fill the 800 x 500 widget.
    QTest::newRow("dragged from beside the photo") << "beside" << QPoint(200, 0) << int(Qt::LeftButton);
    QTest::newRow("dragged with the right button") << "inside" << QPoint(60, 30) << int(Qt::RightButton);
}

void TestPhoto::wobblyClicksChangeNothing()
{
    QFETCH(QString, where);
    QFETCH(QPoint, by);
    QFETCH(int, button);
    const auto cropper = shownCropper();
    QVERIFY(cropper);
    const QRectF frame = cropper->frameRect();
    QPoint from = frame.center().toPoint();
    if (where == QLatin1String("corner"))
        from = frame.bottomRight().toPoint();
    else if (where == QLatin1String("outside"))
        from = QPoint(int(frame.left()) - 60, int(frame.center().y()));
    else if (where == QLatin1String("beside"))
        from = QPoint(3, 250);
    const auto pressed = Qt::MouseButton(button);
    QTest::mousePress(cropper.get(), pressed, {}, from);
    QTest::mouseMove(cropper.get(), from + by);
    // Presses on the frame are released where they began, to show a shake of one pixel leaves no
    // trace; the others end over the frame's centre, to show a drag that did not start on the
    // frame cannot grab it on the way.
    if (where == QLatin1String("inside") || where == QLatin1String("corner")) {
        QTest::mouseRelease(cropper.get(), pressed, {}, from);
    } else {
        QTest::mouseMove(cropper.get(), frame.center().toPoint());
        QTest::mouseRelease(cropper.get(), pressed, {}, frame.center().toPoint());
    }
    QCOMPARE(cropper->square(), Middle);
}

void TestPhoto::keysMoveAndResize_data()
{
    QTest::addColumn<QRect>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QRect>("square");
    // On 4000 x 3000 a step is 60 pixels, a small one 6.
    QTest::newRow("right") << Middle << int(Qt::Key_Right) << false << QRect(1060, 800, 1200, 1200);
    QTest::newRow("left") << Middle << int(Qt::Key_Left) << false << QRect(940, 800, 1200, 1200);
    QTest::newRow("up") << Middle << int(Qt::Key_Up) << false << QRect(1000, 740, 1200, 1200);
    QTest::newRow("down") << Middle << int(Qt::Key_Down) << false << QRect(1000, 860, 1200, 1200);
    QTest::newRow("shift right: a small step") << Middle << int(Qt::Key_Right) << true << QRect(1006, 800, 1200, 1200);
    QTest::newRow("left at the edge") << QRect(0, 800, 1200, 1200) << int(Qt::Key_Left) << false << QRect(0, 800, 1200, 1200);
    QTest::newRow("down near the bottom") << QRect(1000, 1770, 1200, 1200) << int(Qt::Key_Down) << false
                                          << QRect(1000, 1800, 1200, 1200);
    // A step of 60 pixels is taken off each side, so the side grows by 120 about the same centre:
    // 1200 to 1320, with x moving from 1000 to 940.
    QTest::newRow("plus grows about the centre") << Middle << int(Qt::Key_Plus) << false << QRect(940, 740, 1320, 1320);
    // Plus is typed with Shift on many keyboards, so Shift must not turn plus into a small step.
    QTest::newRow("plus, with shift as typed") << Middle << int(Qt::Key_Plus) << true << QRect(940, 740, 1320, 1320);
    QTest::newRow("equals grows too") << Middle << int(Qt::Key_Equal) << false << QRect(940, 740, 1320, 1320);
    QTest::newRow("minus shrinks about the centre") << Middle << int(Qt::Key_Minus) << false << QRect(1060, 860, 1080, 1080);
    QTest::newRow("minus at the smallest") << QRect(1000, 800, 300, 300) << int(Qt::Key_Minus) << false
                                           << QRect(1000, 800, 300, 300);
    // Shrinking stops at the minimum 300 while keeping the centre: 340 loses 40, so x moves from
    // 1000 to 1020.
    QTest::newRow("minus near the smallest") << QRect(1000, 800, 340, 340) << int(Qt::Key_Minus) << false
                                             << QRect(1020, 820, 300, 300);
    // Grown in a corner, the square is shifted back onto the photo and stays at (0, 0).
    QTest::newRow("plus in a corner") << QRect(0, 0, 1200, 1200) << int(Qt::Key_Plus) << false << QRect(0, 0, 1320, 1320);
    // At 3000 the square already spans the photo's height, so plus leaves it as it is.
    QTest::newRow("plus at the largest") << QRect(1000, 0, 3000, 3000) << int(Qt::Key_Plus) << false
                                         << QRect(1000, 0, 3000, 3000);
}

void TestPhoto::keysMoveAndResize()
{
    QFETCH(QRect, start);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QRect, square);
    // Each row starts on its own square, checked first so the expected result rests on a known
    // start.
    const auto cropper = shownCropper(start);
    QVERIFY(cropper);
    QCOMPARE(cropper->square(), start);
    // keyClick sends to the widget directly, so focus does not have to be given first.
    QTest::keyClick(cropper.get(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(cropper->square(), square);
}

void TestPhoto::frameKeepsItsPlaceOnResize()
{
    // Centred on the photo, so centred in the widget whatever its size.
    const QRect centred(1400, 900, 1200, 1200);
    const auto cropper = shownCropper(centred);
    QVERIFY(cropper);
    const qreal wide = cropper->frameRect().width();
    cropper->resize(400, 600);
    // QTRY_COMPARE waits, since a shown top-level window may be resized asynchronously by the
    // window system.
    QTRY_COMPARE(cropper->size(), QSize(400, 600));
    // Resizing the widget changes only the on-screen scale, never the square in photo pixels.
    QCOMPARE(cropper->square(), centred);
    const QRectF frame = cropper->frameRect();
    // The photo is now as wide as the widget: under a tenth of its pixels.
    QVERIFY2(frame.width() > 0.09 * 1200 && frame.width() < 0.1 * 1200 && frame.width() < wide,
             qPrintable(QString::number(frame.width())));
    // The new widget's centre is (200, 300); the frame must sit there within a pixel.
    QVERIFY2(qAbs(frame.center().x() - 200) < 1 && qAbs(frame.center().y() - 300) < 1,
             qPrintable(QStringLiteral("%1, %2").arg(frame.center().x()).arg(frame.center().y())));
}

void TestPhoto::cursorsShowWhatADragDoes_data()
{
    // The expected cursor is compared as an int, since the data column holds the cursor shape's
    // numeric value.
    QTest::addColumn<int>("grip"); // a corner, -1 inside, -2 outside the frame
    QTest::addColumn<int>("shape");
    QTest::newRow("top left") << int(Qt::TopLeftCorner) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom right") << int(Qt::BottomRightCorner) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top right") << int(Qt::TopRightCorner) << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom left") << int(Qt::BottomLeftCorner) << int(Qt::SizeBDiagCursor);
    QTest::newRow("inside") << -1 << int(Qt::OpenHandCursor);
    QTest::newRow("outside") << -2 << int(Qt::ArrowCursor);
}

void TestPhoto::cursorsShowWhatADragDoes()
{
    QFETCH(int, grip);
    QFETCH(int, shape);
    const auto cropper = shownCropper();
    QVERIFY(cropper);
    const QRectF frame = cropper->frameRect();
    // Through the frame first, so that every row must change the cursor.
    QTest::mouseMove(cropper.get(), grip == -1 ? frame.bottomRight().toPoint() : frame.center().toPoint());
    const QPointF at = grip == -1 ? frame.center()
        : grip == -2              ? QPointF(frame.left() - 40, frame.center().y())
                                  : cornerOf(frame, Qt::Corner(grip)) + QPointF(4, -4);
    QTest::mouseMove(cropper.get(), at.toPoint());
    // The comparison is made once the final move is over, without a press, so the cursor reflects
    // hover alone.
    QCOMPARE(int(cropper->cursor().shape()), shape);
}

void TestPhoto::frameShowsOnLightAndDark_data()
{
    QTest::addColumn<QColor>("photo");
    QTest::newRow("snow") << QColor(Qt::white);
    QTest::newRow("night") << QColor(Qt::black);
    QTest::newRow("grey") << QColor(128, 128, 128);
}

void TestPhoto::frameShowsOnLightAndDark()
{
    QFETCH(QColor, photo);
    const auto cropper = shownCropper(Middle, photo);
    QVERIFY(cropper);
    // The grab is the widget as painted, so it shows the frame, dim overlay and handles together.
    const QImage shown = cropper->grab().toImage();
    const QRectF frame = cropper->frameRect();
    // Thirty pixels left of the centre lies on the top edge of the frame, away from the corner
    // handles.
    const int x = int(frame.center().x() - 30);
    const int top = qRound(frame.top());
    int lightest = 0, darkest = 255;
    // Seven rows around the top edge cover the line and its edging, whatever the rounding of its
    // position.
    for (int y = top - 3; y <= top + 3; ++y) {
        lightest = qMax(lightest, qGray(shown.pixel(x, y)));
        darkest = qMin(darkest, qGray(shown.pixel(x, y)));
    }
    // A white line edged in black: one of them stands out on any photo.
    QVERIFY2(lightest > 230, qPrintable(QString::number(lightest)));
    QVERIFY2(darkest < 60, qPrintable(QString::number(darkest)));
    // The part left out is darker than the part kept.
    const int inside = qGray(shown.pixel(frame.center().toPoint()));
    const int outside = qGray(shown.pixel(int(frame.left()) - 40, int(frame.center().y())));
    // The inside must be drawn at the photo's exact grey, with no tint over the part kept.
    QCOMPARE(inside, qGray(photo.rgb()));
    // Outside is at most 60 percent of inside, so the dimming holds even on grey; on black both
    // are 0.
    QVERIFY2(outside <= inside * 0.6, qPrintable(QStringLiteral("%1 against %2").arg(outside).arg(inside)));
    // Handles at the corners, white on the dark part.
    const QColor handle = shown.pixelColor((frame.topLeft() + QPointF(-4, -4)).toPoint());
    QVERIFY2(handle.lightness() > 230, qPrintable(handle.name()));
}

// QTEST_MAIN builds the application and runs every slot of TestPhoto; widget tests need a
// QApplication, which it provides when QtWidgets is included.
QTEST_MAIN(TestPhoto)
#include "tst_photo.moc"
