// Measures putting up a puzzle's picture and listing a picture folder, each
// beside the plain way of doing the same, and prints the figures.
//
//   bench_board [photos=8] [files=10000] [runs=15]
//   (bench_board --memory scaled|whole FILE is its own helper)

#include "benchsupport.h"
#include "catalogue.h"
#include "pictureloader.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The box a puzzle's picture is fitted into. Both ways of showing a picture scale to it, and main
// sizes the label to it, so the two timings produce the same result.
const QSize Box(385, 377);

// Set by main to its own stack label before any measuring starts; both show functions write
// through it, so it must not be used while still null.
QLabel *image1 = nullptr;

// Fitting the picture to Box is left entirely to LoadPictureForBox. This function only turns the
// result into a pixmap and puts it on the label, so its time covers reading, fitting and the
// pixmap.
void showScaled(const QString &path)
{
    image1->setPixmap(QPixmap::fromImage(LoadPictureForBox(path, Box)));
}

// The plain way, kept for comparison. The photo is decoded at full size with its EXIF orientation
// applied, then scaled smoothly inside Box. A 4000 x 3000 photo becomes 385 x 288, because the
// width is the tighter side (377 * 4000 / 3000 = 502 is more than 385).
void showWhole(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage full = reader.read();
    image1->setPixmap(QPixmap::fromImage(full.scaled(Box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Each photo is timed once per run, so the sample holds runs × photos figures; the defaults give
// 15 × 8 = 120. The function returns the median of that sample.
double medianMs(const QStringList &photos, int runs, void (*work)(const QString &))
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        for (const QString &photo : photos) {
            QElapsedTimer t;
            t.start();
            work(photo);
            // nsecsElapsed over 1e6 keeps the fractions of a millisecond that elapsed() would
            // drop.
            times.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    return median(times);
}

// Peak memory added by one picture, in a fresh process of this program, so
// that memory freed earlier in this one cannot hide it.
double addedMb(const QString &mode, const QStringList &photos)
{
    std::vector<double> mbs;
    for (const QString &photo : photos) {
        QProcess child;
        // The child is this same program. Its main sees exactly four arguments starting with
        // --memory and goes straight to measureMemory, so no photos are generated there.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), mode, photo});
        // A limit of -1 means no time limit, so even a slow full decode is never cut off.
        child.waitForFinished(-1);
        mbs.push_back(child.readAllStandardOutput().trimmed().toDouble() / 1024.0);
    }
    return median(mbs);
}

// Runs only inside the child process. It decodes one photo the chosen way and prints the rise of
// VmHWM above the VmRSS taken just before, in KB, for addedMb to read.
int measureMemory(const QString &mode, const QString &photo)
{
    // Warm up: the decoder plugin is loaded once per run, not per picture.
    QImage warm(8, 8, QImage::Format_RGB32);
    warm.fill(Qt::white);
    // The warm-up file sits beside the photo under an added suffix, so it lands in the same
    // temporary folder and is gone before the measurement.
    const QString warmPath = photo + QStringLiteral(".warm.jpg");
    warm.save(warmPath, "JPG");
    (mode == QLatin1String("scaled") ? showScaled : showWhole)(warmPath);
    QFile::remove(warmPath);

    // This must come after the warm-up: the decoder's one-time load then falls outside the
    // difference printed below.
    resetPeak();
    const long base = procStatusKb("VmRSS");
    (mode == QLatin1String("scaled") ? showScaled : showWhole)(photo);
    std::printf("%ld\n", procStatusKb("VmHWM") - base);
    return 0;
}

// The baseline for the listing: every readdir name, unfiltered. On Linux that includes "." and
// "..", so 10000 files give 10002 entries.
QStringList bareRead(const QString &folder)
{
    QStringList names;
    // encodeName gives the local 8-bit path that opendir takes. If the folder cannot be opened, an
    // empty list comes back.
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (dirent *e = readdir(dir))
        names << QFile::decodeName(e->d_name);
    closedir(dir);
    return names;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is built, because that is when the platform plugin is chosen. No
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLabel label;
    label.resize(Box);
    image1 = &label;
    // Child mode. It returns before any photo is made, so a child process only measures the one
    // file it was given.
    if (argc == 4 && QByteArray(argv[1]) == "--memory")
        return measureMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const int photoCount = argc > 1 ? atoi(argv[1]) : 8;
    const int fileCount = argc > 2 ? atoi(argv[2]) : 10000;
    const int runs = argc > 3 ? atoi(argv[3]) : 15;

    // Two kinds of photo: moderate detail (most pictures a parent takes) and
    // heavy grain, where reading the compressed data itself dominates.
    const struct { const char *kind; quint32 noise; } sets[] = {{"photo-like", 6}, {"grainy", 24}};
    // Each set gets its own QTemporaryDir, which is removed at the end of its loop pass.
    for (const auto &set : sets) {
        QTemporaryDir dir;
        QStringList photos;
        for (int i = 0; i < photoCount; ++i) {
            photos << dir.filePath(QStringLiteral("zdje-cie%1.jpg").arg(i));
            makePhoto(photos.last(), i, set.noise);
        }
        // The size in KB is taken from the first photo alone, as a typical figure.
        std::printf("Pictures, %s: %d photos 4000 x 3000, JPG quality 90, about %lld KB each; box %d x %d\n",
                    set.kind, photoCount, QFileInfo(photos.first()).size() / 1024, Box.width(), Box.height());
        const double scaledMs = medianMs(photos, runs, showScaled);
        const double wholeMs = medianMs(photos, runs, showWhole);
        std::printf("  decode at box size : median %7.1f ms, added memory %6.2f MB\n", scaledMs,
                    addedMb(QStringLiteral("scaled"), photos));
        std::printf("  whole decode, scale: median %7.1f ms, added memory %6.2f MB\n", wholeMs,
                    addedMb(QStringLiteral("whole"), photos));
        // Below 1 means decoding at box size wins. For example, 20 ms against 100 ms prints 0.200.
        std::printf("  ratio of times     : %.3f (target <= 0.25); memory target <= 10 MB\n", scaledMs / wholeMs);
    }

    QTemporaryDir many;
    const char *exts[] = {".jpg", ".JPG", ".Jpg", ".png", ".wav"};
    for (int i = 0; i < fileCount; ++i) {
        // The first letter steps by 7 through the alphabet (i = 0 gives 'a', i = 4 gives 'c'). The
        // extension cycles every five files, so i = 3 makes "v-wy-raz3.png", and three in five
        // files are .jpg in differing case.
        const QString name = QStringLiteral("%1-wy-raz%2%3")
                                 .arg(QChar(u'a' + (i * 7) % 26))
                                 .arg(i)
                                 .arg(QLatin1String(exts[i % 5]));
        // Opening for writing creates an empty file. The temporary QFile closes it at the end of
        // the statement.
        QFile(many.filePath(name)).open(QIODevice::WriteOnly);
    }
    std::vector<double> listTimes, bareTimes;
    int listed = 0, read = 0;
    // Each run times both listings back to back on the same folder, so both see the same cache
    // state.
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        listed = ListPictures(many.path()).size();
        listTimes.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        read = bareRead(many.path()).size();
        bareTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("Listing: %d files in one folder\n", fileCount);
    std::printf("  catalogue listing  : median %7.2f ms (%d pictures)\n", median(listTimes), listed);
    std::printf("  bare directory read: median %7.2f ms (%d entries)\n", median(bareTimes), read);
    std::printf("  ratio              : %.2f (target <= 2)\n", median(listTimes) / median(bareTimes));
    return 0;
}
