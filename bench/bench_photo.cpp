// Measures what the workshop does with a parent's photo: a phone's JPEG
// (EXIF orientation 6, as a phone held upright writes it) made into the
// pack's 800 x 800 picture, the photo put up in the cropper, and a grid
// thumbnail read from such a picture.
//
//   bench_photo [runs=15] [thumbnails=1000]

#include "benchsupport.h"
#include "jpegfixture.h"
#include "photo.h"
#include "pictureloader.h"
#include "squarecropper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Every read in timeAll must come out exactly this size. A square 800 x 800 picture fitted inside
// it gives 160 x 160.
const QSize Thumbnail(160, 160);

// A generated photo as a phone stores it: landscape pixels, told upright by EXIF.
QString phonePhoto(const QTemporaryDir &dir, int seed, quint32 noise, QSize size)
{
    // The photo is generated first and then patched in place, so its pixels stay landscape while
    // its file claims an upright orientation.
    const QString path = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(seed));
    makePhoto(path, seed, noise, size);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray jpeg = file.readAll();
    file.close();
    // Offset 2 is just after the JPEG start-of-image marker, where an APP1 EXIF segment may go.
    // Orientation 6 asks viewers to turn the image 90° clockwise, so 4032 x 3024 pixels display as
    // 3024 x 4032.
    jpeg.insert(2, ExifOrientationSegment(6));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(jpeg);
    return path;
}

// Per-stage samples in milliseconds. load, square, encode and total come from one running timer,
// while shown is timed separately.
struct Steps
{
    std::vector<double> load, square, encode, total, shown;
};

// One timer runs through all three stages, and each stage is the difference of two readings.
// Loaded at 120, squared at 150 and encoded at 180 give square 30, encode 30 and total 180.
void makePicture(const QString &path, Steps &steps)
{
    QElapsedTimer t;
    t.start();
    QImage photo;
    QString error;
    if (!LoadPhoto(path, photo, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        // Exiting here keeps a failed load from adding a figure to the medians.
        std::exit(1);
    }
    const double loaded = t.nsecsElapsed() / 1e6;
    const QImage picture = SquarePicture(photo, DefaultSquare(photo.size()));
    const double squared = t.nsecsElapsed() / 1e6;
    const QByteArray bytes = EncodePicture(picture);
    const double encoded = t.nsecsElapsed() / 1e6;
    // Empty bytes mean the encoding produced nothing. The run stops rather than report a time for
    // it.
    if (bytes.isEmpty())
        std::exit(1);
    // What the window thread waits for before the parent sees the photo.
    SquareCropper cropper;
    cropper.resize(800, 500);
    t.restart();
    // grab() forces a paint, so this span includes the cropper's first drawing of the photo and
    // not only the handing over.
    cropper.setPhoto(photo);
    cropper.grab();
    steps.shown.push_back(t.nsecsElapsed() / 1e6);
    steps.load.push_back(loaded);
    steps.square.push_back(squared - loaded);
    steps.encode.push_back(encoded - squared);
    steps.total.push_back(encoded);
}

void photoToPicture(const char *kind, QSize size, quint32 noise, int runs)
{
    QTemporaryDir dir;
    QStringList photos;
    for (int i = 0; i < 4; ++i)
        photos << phonePhoto(dir, i, noise, size);
    QImage photo;
    QString error;
    // Loaded once only to print its size as loaded; any error here is not checked.
    LoadPhoto(photos.first(), photo, error);
    std::printf("Photo to picture, %s: 4 photos %d x %d, orientation 6, about %lld KB each, loaded as %d x %d\n",
                kind, size.width(), size.height(), QFileInfo(photos.first()).size() / 1024, photo.width(),
                photo.height());
    // Released before the memory figure is taken, so this copy does not sit in the resident set
    // under it.
    photo = QImage();

    Steps warm;
    // The first call warms up decoder and encoder loading. Only the second call, after the peak
    // reset and the base reading, counts toward the added memory.
    makePicture(photos.first(), warm);
    resetPeak();
    const long base = procStatusKb("VmRSS");
    makePicture(photos.first(), warm);
    // KB to MB: a rise of 51200 KB prints 50.0.
    const double addedMb = (procStatusKb("VmHWM") - base) / 1024.0;

    Steps steps;
    // Four photos per run, so the default 15 runs give 60 samples per stage. The warm-up Steps are
    // thrown away.
    for (int r = 0; r < runs; ++r)
        for (const QString &path : photos)
            makePicture(path, steps);
    std::printf("  load, upright     : median %7.1f ms\n", median(steps.load));
    std::printf("  square to 800     : median %7.1f ms\n", median(steps.square));
    std::printf("  encode JPG q90    : median %7.1f ms\n", median(steps.encode));
    std::printf("  whole             : median %7.1f ms, peak memory added %.1f MB\n", median(steps.total), addedMb);
    std::printf("  shown in cropper  : median %7.1f ms (800 x 500, first drawing included)\n", median(steps.shown));
}

// Builds 20 pictures the way the workshop would, from 1600 x 1200 photos through LoadPhoto,
// SquarePicture and EncodePicture, so the thumbnails are read from real pack-style files.
void thumbnails(int count)
{
    QTemporaryDir dir;
    QStringList pictures;
    for (int i = 0; i < 20; ++i) {
        const QString photo = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
        makePhoto(photo, i, 6, QSize(1600, 1200));
        QImage image;
        QString error;
        LoadPhoto(photo, image, error);
        pictures << dir.filePath(QStringLiteral("wy-raz%1.jpg").arg(i));
        QFile out(pictures.last());
        out.open(QIODevice::WriteOnly);
        out.write(EncodePicture(SquarePicture(image, DefaultSquare(image.size()))));
    }
    // Reads cycle through the 20 pictures with i % 20, so 1000 reads hit each one 50 times.
    // Returns the median and the total time in milliseconds.
    const auto timeAll = [&](auto &&read) {
        std::vector<double> times;
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            QElapsedTimer t;
            t.start();
            // Exits if a read did not give the thumbnail size, so both timings stand for the same
            // output.
            if (read(pictures.at(i % pictures.size())).size() != Thumbnail)
                std::exit(1);
            times.push_back(t.nsecsElapsed() / 1e6);
            sum += times.back();
        }
        return std::make_pair(median(times), sum);
    };
    const auto scaled = timeAll([](const QString &path) { return LoadPictureForBox(path, Thumbnail); });
    const auto whole = timeAll([](const QString &path) {
        return QImage(path).scaled(Thumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    });
    std::printf("Thumbnails %d x %d from 800 x 800 JPG pictures (about %lld KB), %d of them\n", Thumbnail.width(),
                Thumbnail.height(), QFileInfo(pictures.first()).size() / 1024, count);
    std::printf("  decoded at size   : median %6.2f ms, all %7.0f ms\n", scaled.first, scaled.second);
    std::printf("  whole, then scaled: median %6.2f ms, all %7.0f ms\n", whole.first, whole.second);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    photoToPicture("12 MP photo-like", QSize(4032, 3024), 6, runs);
    photoToPicture("12 MP grainy", QSize(4032, 3024), 24, runs);
    // The 50 MP photos get a third of the runs, but at least one: 15 gives 5, and 2 gives 0, which
    // is raised to 1.
    photoToPicture("50 MP photo-like", QSize(8160, 6144), 6, std::max(1, runs / 3));
    thumbnails(count);
    return 0;
}
