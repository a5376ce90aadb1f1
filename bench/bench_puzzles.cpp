// Puzzle after puzzle through the next-puzzle button, as a child plays:
// the time of one BDalejClick (from the call until the new picture is on
// its label) and the resident memory after 100 and after all the puzzles,
// on the bundled pack and on a folder of large photos, repeats on.
//
//   bench_puzzles [puzzles=2000] [photos=40]

#include "application.h"
#include "benchsupport.h"
#include "platform.h"
#include "quietplatform.h"
#include "randomness.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_parametry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Run
{
    double medianMs = 0;
    double p99Ms = 0;
    long rssAfter100Kb = 0;
    long rssAfterAllKb = 0;
};

Run play(const QString &workingFolder, int puzzles)
{
    QDir::setCurrent(workingFolder);
    Run run;
    SetUpProgram();
    if (!CreateForms())
        return run;
    FParametry->ui->CBNoRepeat->setChecked(false);
    FOperacje->show();
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (int i = 1; i <= puzzles; ++i) {
        QElapsedTimer t;
        t.start();
        FOperacje->BDalejClick();
        times.push_back(t.nsecsElapsed() / 1e6);
        // Let the event loop run as it would between a child's clicks.
        QCoreApplication::processEvents();
        if (i == 100)
            run.rssAfter100Kb = procStatusKb("VmRSS");
    }
    run.rssAfterAllKb = procStatusKb("VmRSS");
    std::sort(times.begin(), times.end());
    run.medianMs = median(times);
    run.p99Ms = times[size_t(double(times.size() - 1) * 0.99)];
    DestroyForms();
    return run;
}

// A new layout on a size change (the full screen on and off, a small
// screen): the whole board drawn at another scale, picture and letters included.
void relayout(const QString &workingFolder, int times)
{
    QDir::setCurrent(workingFolder);
    SetUpProgram();
    if (!CreateForms())
        return;
    FOperacje->show();
    QCoreApplication::processEvents();
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        if (i % 20 == 0)
            FOperacje->BDalejClick();  // words of every length
        QElapsedTimer t;
        t.start();
        FOperacje->ApplyScale(i % 2 ? 1.0 : 0.82);
        ms.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    FOperacje->ApplyScale(1.0);
    std::sort(ms.begin(), ms.end());
    std::printf("A new layout on a size change (scale 1 <-> 0.82), %d times\n", times);
    std::printf("  median %7.2f ms, 99th percentile %7.2f ms, longest %7.2f ms (target <= 16 ms)\n", median(ms),
                ms[size_t(double(ms.size() - 1) * 0.99)], ms.back());
    DestroyForms();
}

void print(const char *what, const Run &r, int puzzles)
{
    std::printf("%s\n", what);
    std::printf("  one BDalejClick: median %7.2f ms, 99th percentile %7.2f ms\n", r.medianMs, r.p99Ms);
    std::printf("  resident memory: %.1f MB after 100, %.1f MB after %d (growth %+.2f MB, target < 2 MB)\n",
                r.rssAfter100Kb / 1024.0, r.rssAfterAllKb / 1024.0, puzzles,
                (r.rssAfterAllKb - r.rssAfter100Kb) / 1024.0);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int puzzles = argc > 1 ? atoi(argv[1]) : 2000;
    const int photoCount = argc > 2 ? atoi(argv[2]) : 40;
    // No sound either: no engine is handed on.
    QuietPlatform silent;
    setPlatform(&silent);
    SetRandomSeeds([] { return 20261215u; });

    print("Bundled pack", play(QStringLiteral(WYRAZOGRAM_DATA_DIR), puzzles), puzzles);
    relayout(QStringLiteral(WYRAZOGRAM_DATA_DIR), 400);

    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Zasoby"));
    QStringList photos;
    for (int i = 0; i < photoCount; ++i) {
        QString name = QStringLiteral("zdję-cie-");
        for (int n = i; n >= 0; n = n / 26 - 1)
            name += QChar(u'a' + n % 26);
        photos << dir.filePath(QStringLiteral("Zasoby/") + name + QStringLiteral(".jpg"));
        makePhoto(photos.last(), i, 6);
    }
    const Run big = play(dir.path(), puzzles);
    print(qPrintable(QStringLiteral("%1 photos 4000 x 3000").arg(photoCount)), big, puzzles);

    // The plain way, on the same photos in the same run: decode whole, then scale.
    std::vector<double> whole;
    for (int r = 0; r < 3; ++r) {
        for (const QString &photo : photos) {
            QElapsedTimer t;
            t.start();
            QImageReader reader(photo);
            reader.setAutoTransform(true);
            const QImage full = reader.read();
            const QImage shown = full.scaled(QSize(385, 377), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            whole.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    std::printf("  whole-picture decode and scale: median %7.2f ms; ratio %.3f (target <= 0.333)\n",
                median(whole), big.medianMs / median(whole));
    setPlatform(nullptr);
    return 0;
}
