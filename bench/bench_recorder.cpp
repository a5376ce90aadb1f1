// A take is ready to play back soon after the parent stops: the time from
// Recorder::stop() to a finished, evened Clip and its WAV bytes. The takes
// are synthetic (48 kHz, a room at -50 dBFS, speech-like sound between
// short silences), fed in 50 ms pieces through the converter as the
// Recorder feeds a microphone's sound while recording (not timed); timed is
// what follows stop(): the converter's last samples, packRateTake()'s copy,
// FinishTake and EncodeWav16.
// Given a microphone (tests/with-pulse.sh with a virtual one, see
// tests/tst_recorder.cpp), stop() itself is timed on it too.
//
//   bench_recorder [runs=30]

#include "benchsupport.h"
#include "packrecording.h"
#include "recorder.h"
#include "wavfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace {

constexpr int Rate = 48000;

// Voiced syllables (a 150 Hz buzz through three formants, four a second)
// between half a second of room at each end. With plosives the voice is
// quieter and each syllable starts with a burst whose peaks evening can
// only keep under the ceiling by limiting them, the slowest way through.
Clip speechLike(double seconds, bool plosives)
{
    QRandomGenerator random(42);
    Clip clip{std::vector<float>(size_t(seconds * Rate)), Rate};
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = double(i) / Rate;
        double v = 0.0015 * (random.bounded(2.0) - 1.0);
        if (t > 0.5 && t < seconds - 0.5) {
            const double syllable = std::fmod(t - 0.5, 0.25);
            const double envelope = std::sin(M_PI * syllable / 0.25);
            double voice = 0;
            for (int h = 1; h <= 20; ++h) {
                const double f = 150.0 * h;
                const double formants = std::exp(-std::pow((f - 700) / 200, 2)) + 0.5 * std::exp(-std::pow((f - 1200) / 250, 2))
                    + 0.25 * std::exp(-std::pow((f - 2600) / 300, 2));
                voice += formants * std::sin(2 * M_PI * f * t);
            }
            v += (plosives ? 0.03 : 0.15) * envelope * voice;
            if (plosives && syllable < 0.004)
                v += 0.25 * (random.bounded(2.0) - 1.0);
        }
        clip.samples[i] = float(v);
    }
    return clip;
}

struct Times
{
    std::vector<double> ms;
    double longest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double percentile90() const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() * 9 / 10];
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::printf("From stop() to a finished take and its WAV bytes (%d runs each; target <= 100 ms)\n", runs);
    struct Case
    {
        double seconds;
        bool plosives;
        bool convertedAfter;  // take() handed to FinishTake, converted only after stop()
    };
    for (const Case c : {Case{3, false, false}, Case{10, false, false}, Case{3, true, false}, Case{10, true, false},
                         Case{3, false, true}, Case{10, false, true}, Case{30, true, false}}) {
        const Clip take = speechLike(c.seconds, c.plosives);
        Times total, finish, encode;
        Levels levels{};
        for (int run = 0; run < runs; ++run) {
            PackRateStream converter(take.rate);
            Clip packed{{}, PackRate};
            const qint64 piece = take.rate / 20;
            for (qint64 at = 0; !c.convertedAfter && at < qint64(take.samples.size()); at += piece)
                converter.convert(take.samples.data() + at, std::min(piece, qint64(take.samples.size()) - at), false,
                                  packed.samples);
            QElapsedTimer t;
            t.start();
            converter.convert(nullptr, 0, true, packed.samples);
            // packRateTake() (or take()) hands over a copy
            Clip clip = c.convertedAfter ? take : packed;
            QString error;
            if (!FinishTake(clip, error, &levels)) {
                std::printf("refused: %s\n", qPrintable(error));
                return 1;
            }
            const double finished = t.nsecsElapsed() / 1e6;
            const QByteArray wav = EncodeWav16(clip.samples, clip.rate);
            const double all = t.nsecsElapsed() / 1e6;
            if (wav.isEmpty())
                return 1;
            finish.ms.push_back(finished);
            encode.ms.push_back(all - finished);
            total.ms.push_back(all);
        }
        std::printf("  %4.1f s take%-26s median %6.2f ms, 90th percentile %6.2f ms, longest %6.2f ms "
                    "(finishing %6.2f ms, encoding %4.2f ms; %.1f -> %.1f LUFS)\n",
                    c.seconds, c.plosives ? ", plosives limited:" : c.convertedAfter ? ", converted after stop():" : ":",
                    median(total.ms), total.percentile90(), total.longest(), median(finish.ms), median(encode.ms),
                    levels.read, levels.written);
    }

    if (Recorder::inputs().isEmpty()) {
        std::printf("No microphone: stop() on a real input not timed.\n");
        return 0;
    }
    Times stops;
    for (int run = 0; run < std::min(runs, 10); ++run) {
        Recorder recorder;
        QSignalSpy heard(&recorder, &Recorder::level);
        QString error;
        if (!recorder.start(error)) {
            std::printf("%s\n", qPrintable(error));
            return 1;
        }
        heard.wait(10000);
        QTest::qWait(500);
        QElapsedTimer t;
        t.start();
        recorder.stop();
        stops.ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("  stop() on the input \"%s\": median %6.2f ms, longest %6.2f ms\n",
                qPrintable(QMediaDevices::defaultAudioInput().description()), median(stops.ms), stops.longest());
    return 0;
}
