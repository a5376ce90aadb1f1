/*
 * Tests LoadPictureForBox, which scales a stored picture to fit a box, turns it upright by its
 * EXIF orientation, and returns a null image when the file cannot be read. It also tests the
 * picture the game board shows at the screen's device pixel ratio. Each test writes its JPEG into
 * the shared temporary directory through save.
 */
#include "jpegfixture.h"
#include "pictureloader.h"
#include "testsupport.h"
#include "u_operacje.h"
#include "ui_operacje.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

class TestPicture : public QObject
{
    Q_OBJECT
private slots:
    void fitsTheBox_data();
    void fitsTheBox();
    void phonePhotoStandsUpright();
    void unreadableGivesNothing();
    void boardPictureAtDevicePixels();

private:
    QTemporaryDir m_dir;
    QString save(const QImage &image, const QString &name, quint16 orientation = 0);
};

// A JPEG, with an EXIF orientation unless it is 0.
QString TestPicture::save(const QImage &image, const QString &name, quint16 orientation)
{
    // All tests write into m_dir, so a reused file name replaces the earlier picture.
    const QString path = m_dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(JpegBytes(image, 95, orientation));
    return path;
}

void TestPicture::fitsTheBox_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("shown");
    // The width limits here: 385/1600 is smaller than 377/1200, so 1200 scales to 288.75, which
    // the expected size takes as 288.
    QTest::newRow("large landscape photo") << QSize(1600, 1200) << QSize(385, 288);
    // The height limits here: 900 scaled by 377/1800 gives 188.5, which the expected size takes as
    // 188.
    QTest::newRow("large portrait photo") << QSize(900, 1800) << QSize(188, 377);
    // A picture smaller than the box is enlarged too; for a square, the box's height limits it.
    QTest::newRow("small picture grows") << QSize(100, 100) << QSize(377, 377);
}

void TestPicture::fitsTheBox()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, shown);
    QImage image(stored, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    const QString path = save(image, QStringLiteral("fit.jpg"));
    QCOMPARE(LoadPictureForBox(path, QSize(385, 377)).size(), shown);
}

void TestPicture::phonePhotoStandsUpright()
{
    // Stored landscape, left half red; orientation 6 turns it a quarter to the
    // right, so it stands as a portrait with red on top.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 200, 200, Qt::red);
    const QString path = save(image, QStringLiteral("phone.jpg"), 6);

    const QImage shown = LoadPictureForBox(path, QSize(385, 377));
    // Turned upright it is 200 x 400, so the height limits it: 200 scaled by 377/400 gives 188.5,
    // taken as 188.
    QCOMPARE(shown.size(), QSize(188, 377));
    const QColor top = shown.pixelColor(94, 40);
    const QColor bottom = shown.pixelColor(94, 330);
    // The loose limits allow for JPEG colour loss.
    QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
    QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
}

void TestPicture::unreadableGivesNothing()
{
    QFile f(m_dir.filePath(QStringLiteral("broken.jpg")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    QVERIFY(LoadPictureForBox(f.fileName(), QSize(385, 377)).isNull());
    QVERIFY(LoadPictureForBox(m_dir.filePath(QStringLiteral("none.jpg")), QSize(385, 377)).isNull());
}

// Run again on a screen scaled by 2 (see the test list).
void TestPicture::boardPictureAtDevicePixels()
{
    RecordingPlatform recorder;
    GameFolder folder;
    QImage big(1600, 1600, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    QVERIFY(big.save(folder.zasoby() + QStringLiteral("/ko-t.jpg"), "JPG"));
    QVERIFY(StartGame());
    const QLabel *box = FOperacje->ui->Image1;
    const qreal ratio = box->devicePixelRatioF();
    const QPixmap shown = box->pixmap();
    // The pixmap carries the label's ratio, so its size is counted in device pixels.
    QCOMPARE(shown.devicePixelRatio(), ratio);
    // The box is 385 x 377 on this screen: the square fills its height, in device pixels.
    QCOMPARE(box->size(), QSize(385, 377));
    // The 1600 x 1600 square fills the 377 height, giving 377 x 377, or 754 x 754 at a ratio of 2.
    QCOMPARE(shown.size(), ratio == 2 ? QSize(754, 754) : QSize(377, 377));
    EndGame();
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
