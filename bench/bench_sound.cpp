// Measures how long an immediate play of a 1 MB WAV takes to return (copy
// and start), and how long until the audio device has taken its first
// samples. Run it against a sound server, for example:
//
//   tests/with-pulse.sh build/bench/bench_sound [plays=60] [sound file]
//
// Given a sound file, it plays that one instead (a long or odd recording).

#include "audiooutput.h"
#include "flagtimer.h"
#include "soundengine.h"
#include "u_pudlo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Sorts a copy and takes the element at size/2, so an even count gives the upper of the two middle
// values, not their mean: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives 3. An empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// 16-bit stereo 44,100 Hz: 1 MB is about 5.9 s of sound.
QByteArray oneMegabyteWav()
{
    // Each frame is two 16-bit channels, 4 bytes, so 1 MiB holds 262,144 frames, about 5.94 s at
    // 44,100 Hz. The RIFF size is the 36 header bytes after it plus the data.
    const int frames = (1 << 20) / 4;
    QByteArray out("RIFF");
    const auto u32 = [&](quint32 v) { out.append(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [&](quint16 v) { out.append(reinterpret_cast<const char *>(&v), 2); };
    u32(36 + frames * 4);
    out.append("WAVEfmt ");
    // The fmt chunk: 16 bytes long, PCM, 2 channels, 44,100 Hz, 176,400 bytes a second, 4 bytes a
    // frame, 16 bits.
    u32(16); u16(1); u16(2); u32(44100); u32(44100 * 4); u16(4); u16(16);
    out.append("data");
    u32(frames * 4);
    for (int i = 0; i < frames; ++i) {
        // The same sample goes to both channels: about a quarter of full scale (8000 of 32767),
        // and at 0.06 rad a frame the period is about 105 frames, near 420 Hz.
        const qint16 v = qint16(8000 * std::sin(i * 0.06));
        u16(quint16(v));
        u16(quint16(v));
    }
    return out;
}

qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is resident pages, counted here as 4 KB each; an unreadable file
    // reads as 0.
    return f.readAll().split(' ').value(1).toLongLong() * 4;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform lets it run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int plays = argc > 1 ? atoi(argv[1]) : 60;
    QTemporaryDir dir;
    qputenv("TEMP", QFile::encodeName(dir.path()));
    const QString source = dir.filePath(QStringLiteral("długopis.wav"));
    QFile f(source);
    f.open(QIODevice::WriteOnly);
    QFile given(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    // A given file that cannot be opened falls back to the generated WAV without a message.
    f.write(argc > 2 && given.open(QIODevice::ReadOnly) ? given.readAll() : oneMegabyteWav());
    f.close();
    const qint64 residentBefore = residentKb();
    qint64 residentPeak = residentBefore;

    FlagTimer timer;
    TMediaPlayerSki player(&timer);
    player.FileName = source;

    std::vector<double> returns;
    // Sends every play to a real AudioOutput and counts both beeps and playFailed signals; any
    // count marks the run as failed and makes the exit code 1.
    class Counting : public SoundEngine
    {
    public:
        Counting()
        {
            QObject::connect(&output, &AudioOutput::playFailed, &output, [this] { ++beeps; });
        }
        int beeps = 0;
        void play(std::function<QString()> prepare) override { output.play(std::move(prepare)); }
        void beep() override { ++beeps; }
        AudioOutput output;
    } counting;
    setSoundEngine(&counting);

    std::vector<double> firstSample;
    for (int i = 0; i < plays; ++i) {
        QElapsedTimer t;
        t.start();
        player.PlayNow();
        returns.push_back(t.nsecsElapsed() / 1e6);
        // Polls every 200 µs until the output reports fed samples, giving up after 2 s, so a play
        // that never starts records about 2000 ms.
        while (!counting.output.voiceFed() && t.elapsed() < 2000) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        firstSample.push_back(t.nsecsElapsed() / 1e6);
        residentPeak = std::max(residentPeak, residentKb());
        QCoreApplication::processEvents();
        // A 50 ms pause between plays.
        QThread::msleep(50);
    }
    setSoundEngine(nullptr);
    std::printf("Immediate play of %s (%d plays%s)\n", argc > 2 ? argv[2] : "a 1 MB WAV", plays,
                counting.beeps ? ", SOME FAILED: is a sound server running?" : "");
    std::printf("  call returns (the copy and start follow on their threads): median %6.2f ms (target <= 5 ms), max %6.2f ms\n",
                median(returns), *std::max_element(returns.begin(), returns.end()));
    std::printf("  until the device takes samples: median %6.2f ms\n", median(firstSample));
    std::printf("  memory added while playing: %lld KB at the most\n", residentPeak - residentBefore);
    return counting.beeps ? 1 : 0;
}
