// The workshop on a pack of 1,000 words: how soon the grid shows, how long
// the thumbnails and the pack check take to fill in, and the longest the
// window thread was kept from its events meanwhile.
#include "benchsupport.h"

#include "wavfile.h"
#include "wordmodel.h"
#include "workshopwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

// Ten consonants by i % 10 and six vowels by (i / 10) % 6 give 60 syllables, so i = 23 gives "l" +
// "i" = "li".
QString syllable(int i)
{
    static const char *const consonants[] = {"b", "d", "k", "l", "m", "p", "r", "s", "t", "w"};
    static const char *const vowels[] = {"a", "e", "i", "o", "u", "y"};
    return QString::fromLatin1(consonants[i % 10]) + QString::fromLatin1(vowels[(i / 10) % 6]);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int words = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    const QString work = dir.path();
    for (const char *sub : {"Zasoby", "Sylaby", "Sylabizacja"})
        QDir(work).mkdir(QLatin1String(sub));
    // 800 x 800 pictures, as the workshop saves them, and every recording.
    std::vector<float> tone;
    // Half a second at 22,050 Hz is 11,025 samples; 0.125 rad a sample is about 439 Hz. It is
    // encoded once and the same bytes serve as every recording.
    for (int i = 0; i < 22050 / 2; ++i)
        tone.push_back(0.15f * float(std::sin(i * 0.125)));
    const QByteArray wav = EncodeWav16(tone, 22050);
    const QString first = work + QStringLiteral("/first.jpg");
    // One picture is encoded and its bytes reused for every word; the source file is removed
    // afterwards so only the words' files remain.
    makePhoto(first, 1, 8, QSize(800, 800));
    QFile picture(first);
    picture.open(QIODevice::ReadOnly);
    const QByteArray jpg = picture.readAll();
    QStringList done;
    for (int i = 0; i < words; ++i) {
        const QString a = syllable(i), b = syllable(i / 60 + 7), c = syllable(i / 7 + 3);
        // Unique words: the number spelled in letters after the third syllable.
        QString unique = a + u'-' + b + u'-' + c;
        // Each digit becomes a letter from a to j. For i = 42 the syllables are "ku", "ta" and
        // "wa", and 42 adds "ec", giving "ku-ta-waec".
        for (QChar d : QString::number(i))
            unique += QChar(u'a' + (d.unicode() - u'0'));
        // Write failures are not checked.
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        };
        // The picture and the syllabification recording keep the hyphens; the word recording drops
        // them, "kutawaec.wav".
        write(work + QStringLiteral("/Zasoby/") + unique + QStringLiteral(".jpg"), jpg);
        write(work + QStringLiteral("/Zasoby/") + QString(unique).remove(u'-') + QStringLiteral(".wav"), wav);
        write(work + QStringLiteral("/Sylabizacja/") + unique + QStringLiteral(".wav"), wav);
        // Each distinct syllable is written once; the digit letters stay on the last one, so
        // "waec" gets its own recording.
        for (const QString &s : unique.split(u'-'))
            if (!done.contains(s)) {
                done << s;
                write(work + QStringLiteral("/Sylaby/") + s + QStringLiteral(".wav"), wav);
            }
    }
    QFile::remove(first);

    WorkshopWindow window;
    window.show();
    QApplication::processEvents();
    // The window thread's longest wait between two ticks of a 5 ms timer.
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.restart());
    });

    QElapsedTimer clock;
    clock.start();
    window.openFolder(work);
    const qint64 opened = clock.elapsed();
    window.grid()->repaint();
    const qint64 shown = clock.elapsed();
    // The ticker starts only after the first paint, so the longest gap covers the filling-in that
    // follows, not the opening.
    beat.start();
    ticker.start(5);
    qint64 thumbnails = -1, checked = -1;
    while (thumbnails < 0 || checked < 0) {
        // Waits up to 50 ms for events. After 600,000 ms (ten minutes) it gives up, and any step
        // that had not finished prints -1.
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (thumbnails < 0 && window.model()->thumbnailsDone())
            thumbnails = clock.elapsed();
        if (checked < 0 && window.model()->checkDone())
            checked = clock.elapsed();
        if (clock.elapsed() > 600000)
            break;
    }
    std::printf("words: %d\n", window.model()->rowCount());
    std::printf("grid filled with names (open): %lld ms; first paint: %lld ms\n", opened, shown);
    std::printf("all thumbnails: %lld ms\n", thumbnails);
    std::printf("pack check (every recording decoded and measured): %lld ms\n", checked);
    std::printf("longest the window thread waited meanwhile: %lld ms\n", longest);
    return 0;
}
