// Recording from a microphone, for real: a virtual microphone in a private
// PulseAudio server hears a known tone, and the take goes through the
// Recorder (or the pack tool's nagraj) and FinishTake into a pack recording.

#include "clip.h"
#include "loudness.h"
#include "packrecording.h"
#include "recorder.h"
#include "testsupport.h"
#include "wavfile.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

// The tone the microphone hears: 440 Hz at half of full scale, 0.8 s,
// between 0.3 s silences.
constexpr double ToneHz = 440;
constexpr float ToneAmplitude = 0.5f;
constexpr double ToneSeconds = 0.8;
constexpr double ToneSilence = 0.3;
constexpr int ToneRate = 44100;

std::vector<float> toneSamples()
{
    std::vector<float> samples(size_t(ToneSilence * ToneRate), 0.f);
    for (int i = 0; i < int(ToneSeconds * ToneRate); ++i)
        samples.push_back(ToneAmplitude * float(std::sin(2 * M_PI * ToneHz * i / ToneRate)));
    samples.insert(samples.end(), size_t(ToneSilence * ToneRate), 0.f);
    return samples;
}

// Streams a program records from the server just now (the microphone's
// remapping has one of its own, which is not counted).
int recordingStreams()
{
    const QString list = Pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")});
    return int(list.count(QStringLiteral("protocol-native")));
}

// What a finished recording holds where it sounds: its length, its pitch
// by zero crossings, and where it begins.
struct Heard
{
    double begin;    // s
    double seconds;  // from the first sample above silence to the last
    double hz;
    double lufs;
    double total;    // s
};

Heard hear(const Clip &clip)
{
    const auto [begin, end] = SoundingSpan(clip.samples);
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i)
        crossings += (clip.samples[i] < 0) != (clip.samples[i - 1] < 0);
    const double seconds = double(end - begin) / clip.rate;
    return {double(begin) / clip.rate, seconds, seconds > 0 ? crossings / 2.0 / seconds : 0, Loudness(clip),
            double(clip.samples.size()) / clip.rate};
}

// The tone as heard once finished: all of it, at its pitch, within the
// pack's margins and at the pack's loudness.
void checkTone(const Clip &clip)
{
    QCOMPARE(clip.rate, PackRate);
    const Heard h = hear(clip);
    const QString said = QStringLiteral("begins %1 s, sounds %2 s, %3 Hz, %4 LUFS, %5 s in all")
                             .arg(h.begin).arg(h.seconds).arg(h.hz).arg(h.lufs).arg(h.total);
    QVERIFY2(std::abs(h.seconds - ToneSeconds) <= 0.05, qPrintable(said));
    QVERIFY2(std::abs(h.begin - 0.05) <= 0.01, qPrintable(said));
    QVERIFY2(std::abs(h.total - (0.05 + ToneSeconds + 0.2)) <= 0.05, qPrintable(said));
    QVERIFY2(std::abs(h.hz - ToneHz) <= 5, qPrintable(said));
    QVERIFY2(std::abs(h.lufs - PackLevel) <= 1, qPrintable(said));
}

} // namespace

class TestRecorder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void noMicrophone();
    void recordsATone_data();
    void recordsATone();
    void meterAtLeastFifteenTimesASecond();
    void silenceStopsAtItsLengthAndIsRefused();
    void unpluggedMidTake();
    void destroyedWhileRecording_data();
    void destroyedWhileRecording();
    void packToolRecords();
    void packToolRefusesSilence();
    void stalledServer_data();
    void stalledServer();

private:
    // Starts recorder and waits until the input delivers sound.
    [[nodiscard]] bool startHearing(Recorder &recorder);
    // Plays the tone into the microphone and waits until the take holds
    // it and half a second after.
    [[nodiscard]] bool playTone(Recorder &recorder);

    QTemporaryDir m_dir;
    QString m_tone;
    Microphone m_mic;
};

void TestRecorder::initTestCase()
{
    QVERIFY2(!Pactl({QStringLiteral("info")}).isEmpty(), "a sound server is needed: run under tests/with-pulse.sh");
    m_tone = m_dir.filePath(QStringLiteral("ton.wav"));
    QVERIFY(WriteFile(m_tone, EncodeWav16(toneSamples(), ToneRate)));
}

void TestRecorder::cleanup()
{
    m_mic.unplug();
    QTRY_VERIFY(Recorder::inputs().isEmpty());
}

void TestRecorder::cleanupTestCase()
{
    // Every recorder's thread has let its input go.
    QVERIFY(Recorder::threadsEnded(10000));
}

bool TestRecorder::startHearing(Recorder &recorder)
{
    QSignalSpy level(&recorder, &Recorder::level);
    QString error;
    if (!recorder.start(error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    // The null sink hands its monitor sound in blocks: the first may take 2 s.
    return level.wait(10000) || !level.isEmpty();
}

bool TestRecorder::playTone(Recorder &recorder)
{
    const size_t before = recorder.take().samples.size();
    if (!Microphone::play(m_tone))
        return false;
    const size_t needed = before + size_t((2 * ToneSilence + ToneSeconds + 0.5) * recorder.take().rate);
    return QTest::qWaitFor([&] { return recorder.take().samples.size() >= needed || !recorder.isRecording(); }, 10000)
        && recorder.isRecording();
}

void TestRecorder::noMicrophone()
{
    // The server has an output only; its monitor is no microphone.
    QVERIFY(Recorder::inputs().isEmpty());
    Recorder recorder;
    QSignalSpy failed(&recorder, &Recorder::failed);
    QString error;
    QVERIFY(recorder.start(error));
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().at(0).toString(), QStringLiteral("Nie znaleziono mikrofonu. Podłącz mikrofon i spróbuj jeszcze raz."));
    QVERIFY(!recorder.isRecording());

    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    const QString out = m_dir.filePath(QStringLiteral("bez mikrofonu.wav"));
    tool.start(QStringLiteral(WYRAZOGRAM_PAKIET), {QStringLiteral("nagraj"), out});
    QVERIFY(tool.waitForFinished(30000));
    const QString said = QString::fromUtf8(tool.readAll());
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(said.contains(QStringLiteral("BŁĄD  Nie znaleziono mikrofonu.")), qPrintable(said));
    QVERIFY(!QFileInfo::exists(out));
}

void TestRecorder::recordsATone_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::newRow("stereo, 44100 Hz") << 44100 << 2;
    QTest::newRow("mono, 48000 Hz") << 48000 << 1;
    QTest::newRow("stereo, 16000 Hz") << 16000 << 2;
}

void TestRecorder::recordsATone()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QVERIFY(m_mic.plug(rate, channels));
    Recorder recorder;
    QSignalSpy meter(&recorder, &Recorder::level);
    QSignalSpy finished(&recorder, &Recorder::finished);
    QSignalSpy failed(&recorder, &Recorder::failed);
    QVERIFY(startHearing(recorder));
    QVERIFY(recorder.isRecording());
    // One take at a time; the running one goes on.
    QString error;
    QVERIFY(!recorder.start(error));
    QCOMPARE(error, QStringLiteral("Nagrywanie już trwa."));
    QVERIFY(recorder.isRecording());
    QVERIFY(playTone(recorder));
    recorder.stop();
    QCOMPARE(finished.size(), 1);
    QVERIFY(!recorder.isRecording());
    QCOMPARE(failed.size(), 0);
    // The meter saw the tone's peak, and nothing out of range.
    double loudest = 0;
    for (const QList<QVariant> &l : meter) {
        const double v = l.at(0).toDouble();
        QVERIFY2(v >= 0 && v <= 1, qPrintable(QString::number(v)));
        loudest = std::max(loudest, v);
    }
    QVERIFY2(std::abs(loudest - ToneAmplitude) < 0.05, qPrintable(QString::number(loudest)));

    // Raw at the input's rate; converted while recording as a whole take
    // would be converted after.
    const Clip raw = recorder.take();
    QCOMPARE(raw.rate, rate);
    Clip converted = raw;
    QVERIFY(ToPackRate(converted, error));
    Clip take = recorder.packRateTake();
    QCOMPARE(take.rate, PackRate);
    QCOMPARE(take.samples.size(), converted.samples.size());
    float apart = 0;
    for (size_t i = 0; i < take.samples.size(); ++i)
        apart = std::max(apart, std::abs(take.samples[i] - converted.samples[i]));
    QVERIFY2(apart < 1e-6f, qPrintable(QString::number(apart)));
    Levels levels{};
    QVERIFY2(FinishTake(take, error, &levels), qPrintable(error));
    Clip played{toneSamples(), ToneRate};
    TrimSilence(played);
    AddMargins(played);
    QVERIFY2(std::abs(levels.read - Loudness(played)) <= 0.5, qPrintable(QString::number(levels.read)));
    QVERIFY2(std::abs(levels.written - PackLevel) <= 0.05, qPrintable(QString::number(levels.written)));
    checkTone(take);
    // Stopped, it stays stopped: no second finished().
    recorder.stop();
    QCOMPARE(finished.size(), 1);
}

void TestRecorder::meterAtLeastFifteenTimesASecond()
{
    // The meter's timer itself, read rather than timed.
    Recorder recorder;
    const QList<QTimer *> timers = recorder.findChildren<QTimer *>();
    QCOMPARE(timers.size(), 1);
    QVERIFY2(timers.first()->interval() > 0 && timers.first()->interval() <= 1000 / 15,
             qPrintable(QString::number(timers.first()->interval())));
}

void TestRecorder::silenceStopsAtItsLengthAndIsRefused()
{
    QVERIFY(m_mic.plug(44100, 1));
    Recorder recorder;
    recorder.setMaxSeconds(1.5);
    QSignalSpy finished(&recorder, &Recorder::finished);
    QVERIFY(startHearing(recorder));
    QVERIFY(finished.wait(10000));
    QVERIFY(!recorder.isRecording());
    QCOMPARE(recorder.take().samples.size(), size_t(1.5 * 44100));
    QTRY_COMPARE(recordingStreams(), 0);
    // Nothing was said: the parent is asked again, and the take kept.
    Clip take = recorder.packRateTake();
    const Clip before = take;
    QString error;
    QVERIFY(!FinishTake(take, error));
    QCOMPARE(error, QStringLiteral("nagranie jest zbyt ciche albo zbyt krótkie (cisza); nagraj je jeszcze raz, bliżej mikrofonu"));
    QCOMPARE(take.samples, before.samples);
}

void TestRecorder::unpluggedMidTake()
{
    QVERIFY(m_mic.plug(44100, 2));
    Recorder recorder;
    QSignalSpy finished(&recorder, &Recorder::finished);
    QSignalSpy failed(&recorder, &Recorder::failed);
    QVERIFY(startHearing(recorder));
    QVERIFY(playTone(recorder));
    m_mic.unplug();
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toString(),
             QStringLiteral("Mikrofon przestał nagrywać w trakcie nagrania (czy nie został odłączony?). "
                            "Podłącz go i nagraj jeszcze raz."));
    QCOMPARE(finished.size(), 0);
    QVERIFY(!recorder.isRecording());
    QTRY_COMPARE(recordingStreams(), 0);
    // What was heard before is kept, and makes a recording.
    Clip take = recorder.packRateTake();
    QString error;
    QVERIFY2(FinishTake(take, error), qPrintable(error));
    checkTone(take);
    recorder.stop();
    QCOMPARE(finished.size(), 0);
    QVERIFY(recorder.start(error));
    QVERIFY(failed.wait(5000));
    QVERIFY2(failed.last().at(0).toString().startsWith(QStringLiteral("Nie znaleziono mikrofonu.")),
             qPrintable(failed.last().at(0).toString()));
}

void TestRecorder::destroyedWhileRecording_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("by its owner, mid-take") << "owner";
    QTest::newRow("from its meter's signal") << "level";
    QTest::newRow("from finished, at its length") << "finished";
    QTest::newRow("from failed, unplugged") << "failed";
}

void TestRecorder::destroyedWhileRecording()
{
    QFETCH(QString, when);
    QVERIFY(m_mic.plug(44100, 2));
    QPointer<Recorder> recorder = new Recorder;
    const auto destroy = [&] { delete recorder.data(); };
    if (when == u"level")
        connect(recorder, &Recorder::level, this, destroy);
    else if (when == u"finished")
        connect(recorder, &Recorder::finished, this, destroy);
    else if (when == u"failed")
        connect(recorder, &Recorder::failed, this, destroy);
    // Long enough for the input to be pulled out mid-take.
    recorder->setMaxSeconds(when == u"failed" ? 10 : 0.5);
    QString error;
    QVERIFY(recorder->start(error));
    QTRY_COMPARE(recordingStreams(), 1);
    if (when == u"owner")
        destroy();
    if (when == u"failed") {
        QTRY_VERIFY_WITH_TIMEOUT(!recorder->take().samples.empty(), 10000);
        m_mic.unplug();
    }
    QTRY_VERIFY_WITH_TIMEOUT(recorder.isNull(), 10000);
    // The input is let go with it.
    QTRY_COMPARE(recordingStreams(), 0);
}

void TestRecorder::packToolRecords()
{
    QVERIFY(m_mic.plug(48000, 2));
    QDir().mkpath(m_dir.filePath(QStringLiteral("gra/Sylaby")));
    QProcess tool;
    tool.setWorkingDirectory(m_dir.filePath(QStringLiteral("gra")));
    tool.start(QStringLiteral(WYRAZOGRAM_PAKIET), {QStringLiteral("nagraj"), QStringLiteral("Sylaby/la.wav"),
                                                  QStringLiteral("--sekundy"), QStringLiteral("2,5")});
    // The tone once the tool says to speak.
    QString said;
    while (!said.contains(QStringLiteral("mów teraz\n")) && tool.waitForReadyRead(15000))
        said += QString::fromUtf8(tool.readAllStandardOutput());
    QVERIFY2(said.startsWith(QStringLiteral("nagrywam 2.5 s, mikrofon: ")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("mów teraz\n")), qPrintable(said));
    QVERIFY(Microphone::play(m_tone));
    QVERIFY(tool.waitForFinished(30000));
    said += QString::fromUtf8(tool.readAllStandardOutput());
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
             qPrintable(QString::fromUtf8(tool.readAllStandardError())));
    const QString made = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("gra/Sylaby/la.wav")));
    QVERIFY2(said.contains(QStringLiteral(", po wyrównaniu: -20.0 LUFS\n")), qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("utworzono ") + made + u'\n'), qPrintable(said));
    Clip clip;
    QVERIFY(ReadMono(made, clip));
    checkTone(clip);

    // Never over a recording that is there, and said before a take is made.
    tool.start(QStringLiteral(WYRAZOGRAM_PAKIET), {QStringLiteral("nagraj"), QStringLiteral("Sylaby/la.wav")});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()),
             QStringLiteral("BŁĄD  nie mogę zapisać Sylaby/la.wav: taki plik już istnieje\n"));
}

void TestRecorder::packToolRefusesSilence()
{
    QVERIFY(m_mic.plug(44100, 2));
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    const QString out = m_dir.filePath(QStringLiteral("cisza.wav"));
    tool.start(QStringLiteral(WYRAZOGRAM_PAKIET), {QStringLiteral("nagraj"), out, QStringLiteral("--sekundy"), QStringLiteral("1")});
    QVERIFY(tool.waitForFinished(30000));
    const QString said = QString::fromUtf8(tool.readAll());
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(said.endsWith(QStringLiteral("BŁĄD  nagranie jest zbyt ciche albo zbyt krótkie (cisza); "
                                          "nagraj je jeszcze raz, bliżej mikrofonu\n")),
             qPrintable(said));
    QVERIFY(!QFileInfo::exists(out));
}

void TestRecorder::stalledServer_data()
{
    QTest::addColumn<bool>("tool");
    QTest::newRow("the recorder") << false;
    QTest::newRow("the pack tool's nagraj") << true;
}

void TestRecorder::stalledServer()
{
    QFETCH(bool, tool);
    QVERIFY(m_mic.plug(44100, 1));
    const QString noAnswer = QStringLiteral("System dźwięku nie odpowiada, więc nie można nagrywać. Spróbuj jeszcze "
                                            "raz za chwilę; jeśli to nie pomoże, uruchom komputer ponownie.");
    Recorder recorder;
    QSignalSpy failed(&recorder, &Recorder::failed);
    QProcess pakiet;
    pakiet.setProcessChannelMode(QProcess::MergedChannels);
    const QString out = m_dir.filePath(QStringLiteral("bez serwera.wav"));

    // The event loop's beat while the server sleeps.
    EventLoopBeat beat;
    StalledSoundServer server;
    QVERIFY2(server.stalled(), "run under tests/with-pulse.sh");
    QElapsedTimer clock;
    clock.start();
    beat.start();
    QString error;
    if (tool)
        pakiet.start(QStringLiteral(WYRAZOGRAM_PAKIET), {QStringLiteral("nagraj"), out});
    else
        QVERIFY(recorder.start(error));
    const bool ended = QTest::qWaitFor([&] { return tool ? pakiet.state() == QProcess::NotRunning : !failed.isEmpty(); }, 20000);
    const qint64 elapsed = clock.elapsed();
    beat.stop();
    server.wake();
    QVERIFY(ended);
    QVERIFY2(elapsed >= Recorder::DeadlineMs - 100 && elapsed <= 10000, qPrintable(QString::number(elapsed)));
    if (tool) {
        const QString said = QString::fromUtf8(pakiet.readAll());
        QCOMPARE(pakiet.exitCode(), 1);
        QCOMPARE(said, QStringLiteral("BŁĄD  ") + noAnswer + u'\n');
        QVERIFY(!QFileInfo::exists(out));
    } else {
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).toString(), noAnswer);
        QVERIFY(!recorder.isRecording());
        QVERIFY2(beat.longest() < 1000, qPrintable(QString::number(beat.longest())));
        // Awake again, the same recorder records.
        QVERIFY(startHearing(recorder));
        recorder.stop();
        QCOMPARE(failed.size(), 1);
    }
}

QTEST_GUILESS_MAIN(TestRecorder)
#include "tst_recorder.moc"
