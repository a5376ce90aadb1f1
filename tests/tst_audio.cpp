// Sound through the real output: decoding of every PCM format, and what
// actually reaches a PulseAudio null sink, captured from its monitor.

#include "audiooutput.h"
#include "soundstream.h"
#include "flagtimer.h"
#include "soundengine.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_pudlo.h"

#include <QDir>
#include <QMouseEvent>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <csignal>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <cmath>

namespace {

constexpr int CaptureRate = 44100;

// A WAV file of the given sample format holding a sine of the given frequency.
QByteArray makeWav(int bits, bool isFloat, int channels, int rate, double seconds, double hz, double amp = 0.5)
{
    const int frames = int(rate * seconds);
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const double v = amp * std::sin(2 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (isFloat) {
                float f = float(v);
                data.append(reinterpret_cast<const char *>(&f), 4);
            } else if (bits == 8) {
                data.append(char(quint8(128 + std::lround(v * 127))));
            } else {
                const qint64 full = std::llround(v * ((1LL << (bits - 1)) - 1));
                for (int b = 0; b < bits / 8; ++b)
                    data.append(char((full >> (8 * b)) & 0xFF));
            }
        }
    }
    const int blockAlign = channels * bits / 8;
    QByteArray out("RIFF");
    const auto u32 = [&](quint32 v) { out.append(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [&](quint16 v) { out.append(reinterpret_cast<const char *>(&v), 2); };
    u32(quint32(36 + data.size()));
    out.append("WAVEfmt ");
    u32(16);
    u16(isFloat ? 3 : 1);
    u16(quint16(channels));
    u32(quint32(rate));
    u32(quint32(rate * blockAlign));
    u16(quint16(blockAlign));
    u16(quint16(bits));
    out.append("data");
    u32(quint32(data.size()));
    return out + data;
}

// Windows of 10 ms of the capture, each described by its loudness and its
// zero-crossing count (about 2 per 10 ms for every 100 Hz).
struct Window
{
    int peak;
    int crossings;
};

QVector<Window> windows(const QVector<qint16> &s)
{
    QVector<Window> out;
    const int n = CaptureRate / 100;
    for (int start = 0; start + n <= s.size(); start += n) {
        Window w{0, 0};
        for (int i = start; i < start + n; ++i) {
            w.peak = qMax(w.peak, qAbs(int(s[i])));
            if (i > start && (s[i] < 0) != (s[i - 1] < 0))
                ++w.crossings;
        }
        out << w;
    }
    return out;
}

// Where the loud windows lie: the first, the last (-1 for none) and how many.
struct Span
{
    int first = -1;
    int last = -1;
    int loud = 0;
    int length() const { return first < 0 ? 0 : last - first + 1; }
};

Span loudSpan(const QVector<Window> &w)
{
    Span span;
    for (int i = 0; i < w.size(); ++i) {
        if (w[i].peak > 3000) {
            if (span.first < 0)
                span.first = i;
            span.last = i;
            ++span.loud;
        }
    }
    return span;
}

} // namespace

class TestAudio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void decodesEveryFormat_data();
    void decodesEveryFormat();
    void heardWhole_data();
    void heardWhole();
    void newSoundCutsOld();
    void recordingChangedWhilePlaying_data();
    void recordingChangedWhilePlaying();
    void fastClicksOnTile();
    void decomposedPictureNameHeard();
    void outputReleasedWhenDone();
    void stalledServer();
    void oneOutcomePerRequest_data();
    void oneOutcomePerRequest();
    void filesOpenedAwayFromCaller();
    void beepHeardWithoutCuttingWord();
    void beepStartsWhenAsked();

private:
    QString file(const QString &name, const QByteArray &contents);
    QVector<qint16> capture(const std::function<void()> &play, int waitMs);

    QTemporaryDir m_dir;
    ModuleSoundEngine m_engine;
    QProcess m_pilot;
    QString m_marker;
    FlagTimer m_timer;
    TMediaPlayerSki m_player{&m_timer};
};

QString TestAudio::file(const QString &name, const QByteArray &contents)
{
    QFile f(m_dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(contents);
    return f.fileName();
}

void TestAudio::initTestCase()
{
    qputenv("TEMP", QFile::encodeName(m_dir.path()));
    setSoundEngine(&m_engine);
    // A quiet pilot tone keeps the sink running, so that the monitor hands
    // over the whole of every sound.
    const QString pilot = file(QStringLiteral("pilot.wav"), makeWav(16, false, 1, CaptureRate, 60, 100, 0.003));
    m_pilot.start(QStringLiteral("paplay"), {pilot});
    m_marker = file(QStringLiteral("marker.wav"), makeWav(16, false, 1, CaptureRate, 0.4, 2000));
    QVERIFY2(m_pilot.waitForStarted(), "paplay is needed: run under tests/with-pulse.sh");
}

void TestAudio::cleanupTestCase()
{
    setSoundEngine(nullptr);
    m_pilot.kill();
    m_pilot.waitForFinished();
}

QVector<qint16> TestAudio::capture(const std::function<void()> &play, int waitMs)
{
    QProcess rec;
    rec.start(QStringLiteral("parecord"),
              {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
               QStringLiteral("--channels=1"), QStringLiteral("--device=nul.monitor"),
               QStringLiteral("--latency-msec=20")});
    if (!rec.waitForStarted())
        return {};
    // The monitor loses the start of the first sound it carries: open it
    // with a marker, and keep only what comes after the marker.
    QProcess::execute(QStringLiteral("paplay"), {m_marker});
    QTest::qWait(1000);
    play();
    // The null sink hands audio to its monitor in blocks: wait well past the end.
    QTest::qWait(waitMs + 2000);
    rec.terminate();
    rec.waitForFinished();
    const QByteArray raw = rec.readAllStandardOutput();
    QVector<qint16> samples(raw.size() / 2);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(raw.constData() + 2 * i);
    // The marker is high: about 40 crossings per 10 ms.
    const QVector<Window> w = windows(samples);
    // The first run of such windows long enough to be the marker (0.4 s):
    // a beep may be as high, but it is short.
    const auto isMarker = [&](int i) { return w[i].peak > 3000 && w[i].crossings >= 30; };
    int afterMarker = 0;
    for (int i = 0; i < w.size();) {
        int end = i;
        while (end < w.size() && isMarker(end))
            ++end;
        if (end - i >= 20) {
            afterMarker = end;
            break;
        }
        i = end + 1;
    }
    // The marker's last, partial window too.
    if (afterMarker > 0 && afterMarker < w.size())
        ++afterMarker;
    if (qEnvironmentVariableIsSet("AUDIO_DEBUG")) {
        QString seq;
        for (int i = 0; i < w.size(); ++i)
            seq += isMarker(i) ? u'M' : w[i].peak > 3000 ? u'#' : u'.';
        qInfo("capture %s", qPrintable(seq));
    }
    return samples.mid(afterMarker * (CaptureRate / 100));
}

void TestAudio::decodesEveryFormat_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("isFloat");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("outRate");
    QTest::addColumn<int>("format");
    QTest::newRow("8-bit mono 11025") << 8 << false << 1 << 11025 << 11025 << int(PcmStream::Float);
    QTest::newRow("16-bit stereo 44100") << 16 << false << 2 << 44100 << 44100 << int(PcmStream::Int16);
    QTest::newRow("24-bit mono 48000") << 24 << false << 1 << 48000 << 48000 << int(PcmStream::Float);
    QTest::newRow("32-bit int stereo 22050") << 32 << false << 2 << 22050 << 22050 << int(PcmStream::Float);
    QTest::newRow("32-bit float mono 96000, to 48000") << 32 << true << 1 << 96000 << 48000 << int(PcmStream::Float);
    QTest::newRow("16-bit 6 channels 8000, to 44100") << 16 << false << 6 << 8000 << 44100 << int(PcmStream::Int16);
}

void TestAudio::decodesEveryFormat()
{
    QFETCH(int, bits);
    QFETCH(bool, isFloat);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, outRate);
    QFETCH(int, format);
    const QString path = file(QStringLiteral("f.wav"), makeWav(bits, isFloat, channels, rate, 0.5, 441, 0.5));
    std::unique_ptr<SoundSource> source = OpenSoundFile(path);
    QVERIFY(source);
    QCOMPARE(source->rate(), rate);
    QCOMPARE(source->channels(), channels);
    const int outChannels = PcmStream::outputChannels(channels);
    PcmStream stream(std::move(source), outRate, outChannels, PcmStream::Format(format), 250);
    // Read in odd-sized pieces, as an output does.
    QByteArray pcm;
    for (;;) {
        const QByteArray piece = stream.read(4099);
        if (piece.isEmpty())
            break;
        pcm += piece;
    }
    QVERIFY(stream.atEnd());
    const int width = format == PcmStream::Float ? 4 : 2;
    const int frames = int(pcm.size() / width / outChannels);
    // The sound at the output's rate, then 250 ms of silence.
    QVERIFY2(std::abs(frames - (outRate / 2 + outRate / 4)) <= outRate / 100 + 2, qPrintable(QString::number(frames)));
    const auto sample = [&](int frame, int channel) {
        const int i = frame * outChannels + channel;
        return format == PcmStream::Float ? double(reinterpret_cast<const float *>(pcm.constData())[i])
                                          : reinterpret_cast<const qint16 *>(pcm.constData())[i] / 32767.0;
    };
    const double tolerance = bits == 8 || rate != outRate ? 0.03 : 0.001;
    for (int i : {1, 17, outRate / 4, outRate / 2 - outRate / 100}) {
        const double expected = 0.5 * std::sin(2 * M_PI * 441 * double(i) / outRate);
        QVERIFY2(std::abs(sample(i, 0) - expected) < tolerance, qPrintable(QString::number(i)));
        QCOMPARE(sample(i, outChannels - 1), sample(i, 0));
    }
    QCOMPARE(sample(frames - 1, 0), 0.0);

    QVERIFY(!OpenSoundFile(file(QStringLiteral("nie.wav"), "not a sound at all")));
    QVERIFY(!OpenSoundFile(file(QStringLiteral("pusty.wav"), QByteArray())));
    QVERIFY(!OpenSoundFile(file(QStringLiteral("cisza.wav"), makeWav(16, false, 1, 8000, 0, 1))));
}

void TestAudio::heardWhole_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("isFloat");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("seconds");
    QTest::newRow("16-bit mono 22050, 1.0 s") << 16 << false << 1 << 22050 << 1.0;
    QTest::newRow("32-bit float stereo 48000, 1.5 s") << 32 << true << 2 << 48000 << 1.5;
}

void TestAudio::heardWhole()
{
    QFETCH(int, bits);
    QFETCH(bool, isFloat);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(double, seconds);
    m_player.FileName = file(QStringLiteral("ton.wav"), makeWav(bits, isFloat, channels, rate, seconds, 440));
    m_player.Delayed = false;
    const QVector<qint16> s = capture([&] { m_player.Play(); }, int(seconds * 1000));
    QVERIFY2(s.size() > CaptureRate, "nothing captured");

    const QVector<Window> w = windows(s);
    const Span span = loudSpan(w);
    const int first = span.first, last = span.last, loud = span.loud;
    QVERIFY2(first >= 0, "only silence reached the sink");
    // Sound from start to end, with no hole in it.
    QCOMPARE(loud, last - first + 1);
    const double heard = (last - first + 1) / 100.0;
    if (qEnvironmentVariableIsSet("AUDIO_DEBUG"))
        qInfo("heard %.2f s of %.2f s", heard, seconds);
    QVERIFY2(std::abs(heard - seconds) <= 0.03, qPrintable(QStringLiteral("heard %1 s").arg(heard)));
    // It is the tone that was played (about 8.8 crossings per 10 ms).
    QVERIFY(std::abs(w[(first + last) / 2].crossings - 9) <= 1);
}


void TestAudio::newSoundCutsOld()
{
    // A high tone for 1 s, cut 300 ms in by a low tone of 0.8 s: after the cut
    // only the low tone may be heard, whole.
    const QString high = file(QStringLiteral("wysoki.wav"), makeWav(16, false, 1, 44100, 1.0, 1000));
    const QString low = file(QStringLiteral("niski.wav"), makeWav(16, false, 1, 44100, 0.8, 300));
    const QVector<qint16> s = capture(
        [&] {
            m_player.FileName = high;
            m_player.PlayNow();
            QTest::qWait(300);
            m_player.FileName = low;
            m_player.PlayNow();
        },
        1100);
    // Windows of 10 ms: 'H' the high tone, 'L' the low one, '.' quiet; a
    // window where one sound gives way to another may be neither.
    QString seq;
    for (const Window &x : windows(s))
        seq += x.peak < 3000 ? u'.' : x.crossings >= 16 ? u'H' : (x.crossings >= 4 && x.crossings <= 8) ? u'L' : u'?';
    if (qEnvironmentVariableIsSet("AUDIO_DEBUG"))
        qInfo("%s", qPrintable(seq));
    const int firstHigh = int(seq.indexOf(QStringLiteral("HHHHH")));
    const int firstLow = int(seq.indexOf(QStringLiteral("LLLLL")));
    QVERIFY2(firstHigh >= 0 && firstLow > firstHigh, qPrintable(seq));
    QVERIFY2(seq.lastIndexOf(u'H') < firstLow, "the old sound was heard after the new one began");
    const int highs = int(seq.count(u'H'));
    QVERIFY2(highs >= 25 && highs <= 35, qPrintable(QStringLiteral("old sound ran %1 ms").arg(highs * 10)));
    const double lowHeard = (seq.lastIndexOf(u'L') - firstLow + 1) / 100.0;
    QVERIFY2(std::abs(lowHeard - 0.8) <= 0.03, qPrintable(QStringLiteral("new sound %1 s").arg(lowHeard)));
}

void TestAudio::recordingChangedWhilePlaying_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("overwritten in place, half written") << QStringLiteral("overwritten");
    QTest::newRow("deleted") << QStringLiteral("deleted");
}

void TestAudio::recordingChangedWhilePlaying()
{
    // The player plays from its own copy: what a parent does to the
    // recording meanwhile neither cuts the sound nor feeds it other bytes.
    QFETCH(QString, change);
    // (Only the overwritten row needs the copy: a deleted file stays
    // readable through the reader's own open handle.)
    m_player.FileName = file(QStringLiteral("zmiana.wav"), makeWav(16, false, 1, 44100, 1.0, 440));
    bool changed = false;
    const QVector<qint16> s = capture(
        [&] {
            m_player.PlayNow();
            QTest::qWait(300);
            if (change == QLatin1String("deleted")) {
                changed = QFile::remove(m_player.FileName);
            } else {
                QFile f(m_player.FileName);
                const QByteArray other = makeWav(16, false, 1, 44100, 1.0, 2000).left(5000);
                changed = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(other) == other.size();
            }
        },
        1000);
    QVERIFY(changed);
    const QVector<Window> w = windows(s);
    const Span span = loudSpan(w);
    QVERIFY2(span.first >= 0, "nothing was heard");
    QCOMPARE(span.loud, span.length());
    QVERIFY2(std::abs(span.length() / 100.0 - 1.0) <= 0.03,
             qPrintable(QStringLiteral("heard %1 s").arg(span.length() / 100.0)));
    // The tone played throughout (about 8.8 crossings per 10 ms), never the new bytes.
    for (int i = span.first + 1; i < span.last; ++i)
        QVERIFY2(std::abs(w[i].crossings - 9) <= 1, qPrintable(QString::number(i)));
}

void TestAudio::decomposedPictureNameHeard()
{
    // A picture named on a Mac ("z" and a combining dot) beside the word's
    // recording named here: the word is heard when the puzzle comes up.
    GameFolder folder;
    QVERIFY(folder.addPicture(QStringLiteral("ża-ba.jpg").normalized(QString::NormalizationForm_D)));
    QVERIFY(folder.addPicture(QStringLiteral("żaba.wav"), makeWav(16, false, 1, 44100, 0.6, 440)));
    bool started = false;
    const QVector<qint16> s = capture([&] { started = StartGame(); }, 750 + 600);
    EndGame();
    QVERIFY(started);
    const Span span = loudSpan(windows(s));
    QVERIFY2(span.first >= 0, "the word was not heard");
    QVERIFY2(std::abs(span.length() / 100.0 - 0.6) <= 0.03,
             qPrintable(QStringLiteral("heard %1 s").arg(span.length() / 100.0)));
}

void TestAudio::fastClicksOnTile()
{
    // Clicks queued faster than an output is torn down: the teardown runs the
    // event loop, and each click starts a new sound inside the one before.
    GameFolder folder({QStringLiteral("ko-gut.jpg")});
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Sylaby")));
    const QByteArray tone = makeWav(16, false, 2, 44100, 1.0, 440);
    for (const QString &s : {QStringLiteral("ko"), QStringLiteral("gut")})
        QVERIFY(folder.addPicture(QStringLiteral("../Sylaby/") + s + QStringLiteral(".wav"), tone));
    QVERIFY(StartGame());
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    TileLabel *tile = FOperacje->UchwytDoEtyk(Game().Syllables[1].LabelNo);
    const QPointF at(5, 5);
    const auto post = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QCoreApplication::postEvent(tile, new QMouseEvent(type, at, tile->mapToGlobal(at), Qt::LeftButton,
                                                          buttons, Qt::NoModifier));
    };
    const QVector<qint16> s = capture(
        [&] {
            for (int round = 0; round < 6; ++round) {
                // Clicks waiting in the queue while another is handled, as
                // when a child clicks four times within a few milliseconds.
                for (int i = 0; i < 3; ++i) {
                    post(QEvent::MouseButtonPress, Qt::LeftButton);
                    post(QEvent::MouseButtonRelease, Qt::NoButton);
                }
                QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, at.toPoint());
                QTest::qWait(round == 5 ? 0 : 30);
            }
        },
        1000);
    EndGame();
    // The last click's syllable is heard whole, after the others were cut.
    const QVector<Window> w = windows(s);
    int last = -1;
    for (int i = 0; i < w.size(); ++i)
        if (w[i].peak > 3000)
            last = i;
    QVERIFY2(last >= 0, "nothing was heard");
    int first = last;
    while (first > 0 && w[first - 1].peak > 3000)
        --first;
    if (qEnvironmentVariableIsSet("AUDIO_DEBUG")) {
        QString seq;
        for (const Window &x : w)
            seq += x.peak > 3000 ? u'#' : u'.';
        qInfo("%s", qPrintable(seq));
    }
    QVERIFY2(std::abs((last - first + 1) / 100.0 - 1.0) <= 0.03,
             qPrintable(QStringLiteral("last sound ran %1 s").arg((last - first + 1) / 100.0)));
}

namespace {

// Streams the sound server holds open just now.
int sinkInputs()
{
    QProcess p;
    p.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    p.waitForFinished();
    return int(p.readAllStandardOutput().count('\n'));
}

} // namespace

void TestAudio::outputReleasedWhenDone()
{
    // Nothing may look like it plays on after a sound has ended.
    AudioOutput out;
    const int idle = sinkInputs();
    QVERIFY(out.play(file(QStringLiteral("krotki.wav"), makeWav(16, false, 1, 44100, 0.3, 440))));
    QTRY_VERIFY(out.voiceOpen());
    QTRY_COMPARE(sinkInputs(), idle + 1);
    out.bell();
    QTRY_VERIFY(out.bellOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!out.voiceOpen() && !out.bellOpen(), 5000);
    QTRY_COMPARE(sinkInputs(), idle);
}

void TestAudio::stalledServer()
{
    const QString pidFile = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/pid");
    QFile f(pidFile);
    QVERIFY2(f.open(QIODevice::ReadOnly), "run under tests/with-pulse.sh");
    const pid_t server = pid_t(f.readAll().trimmed().toInt());
    QVERIFY(server > 0);

    AudioOutput out;
    QSignalSpy failed(&out, &AudioOutput::playFailed);
    QSignalSpy bellFailed(&out, &AudioOutput::bellFailed);
    const QString tone = file(QStringLiteral("ton.wav"), makeWav(16, false, 1, 44100, 0.3, 440));
    QVERIFY(out.play(tone));
    QTRY_VERIFY(out.voiceFed());

    QCOMPARE(::kill(server, SIGSTOP), 0);
    // Whatever happens here, the server wakes up again.
    QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                   QStringLiteral("sleep 20; kill -CONT %1").arg(server)});
    // The calls return and the event loop goes on while the server sleeps.
    QVERIFY(out.play(tone));
    out.bell();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(bellFailed.count(), 1, 8000);
    QVERIFY(!out.voiceFed());

    QCOMPARE(::kill(server, SIGCONT), 0);
    QVERIFY(out.play(tone));
    QTRY_VERIFY_WITH_TIMEOUT(out.voiceFed(), 8000);
    QTest::qWait(300);
    QCOMPARE(failed.count(), 1);
}

void TestAudio::oneOutcomePerRequest_data()
{
    QTest::addColumn<bool>("heldPastDeadline");
    QTest::newRow("audio thread held past the deadline") << true;
    QTest::newRow("audio thread not held") << false;
}

void TestAudio::oneOutcomePerRequest()
{
    // The audio thread held between its check of the request and the start
    // of the sound, until the deadline has passed on the window's side: the
    // request is reported failed or heard, never both.
    QFETCH(bool, heldPastDeadline);
    AudioOutput out;
    QSignalSpy failed(&out, &AudioOutput::playFailed);
    QSemaphore release;
    std::atomic<int> decisions{0};
    out.setBeforeDecision([&] {
        if (decisions++ == 0 && heldPastDeadline)
            release.acquire();
    });
    QVERIFY(out.play(file(QStringLiteral("ton.wav"), makeWav(16, false, 1, 44100, 0.3, 440))));
    if (heldPastDeadline) {
        const bool reported = QTest::qWaitFor([&] { return failed.count() > 0; }, 8000);
        release.release();
        QVERIFY(reported);
    } else {
        // The voice is opened on the file thread, the bell is not: asked for
        // now, the bell could be served first.
        QTRY_COMPARE(decisions.load(), 1);
    }
    // Once the bell runs, the voice's request has been decided.
    out.bell();
    QTRY_VERIFY(out.bellOpen());
    QCOMPARE(decisions.load(), 2);
    if (heldPastDeadline) {
        QVERIFY2(!out.voiceOpen() && !out.voiceFed(), "reported failed, and then heard");
    } else {
        QVERIFY(out.voiceOpen());
        QTRY_VERIFY(out.voiceFed());
    }
    // Past the deadline nothing more is reported.
    QTest::qWait(out.startTimeoutMs + 300);
    QCOMPARE(failed.count(), heldPastDeadline ? 1 : 0);
}

void TestAudio::filesOpenedAwayFromCaller()
{
    // A file that keeps its reader waiting (a pipe, a slow disk) must not
    // keep the caller: the call comes back while the file work still waits.
    AudioOutput out;
    QSemaphore go;
    std::atomic<bool> gaveUp{false};
    std::atomic<QThread *> where{nullptr};
    const QString tone = file(QStringLiteral("ton.wav"), makeWav(16, false, 1, 44100, 0.3, 440));
    QVERIFY(out.play([&] {
        where = QThread::currentThread();
        gaveUp = !go.tryAcquire(1, 20000);
        return tone;
    }));
    go.release();
    QTRY_VERIFY(out.voiceFed());
    QVERIFY2(!gaveUp, "the call waited for the file work");
    QVERIFY(where.load() && where.load() != QThread::currentThread());
}

void TestAudio::beepHeardWithoutCuttingWord()
{
    // The beep alone: a short sound.
    Span span = loudSpan(windows(capture([] { soundEngine().beep(); }, 500)));
    QVERIFY2(span.loud >= 5 && span.length() <= 100, qPrintable(QString::number(span.length())));

    // A word with a beep in its middle is heard whole.
    m_player.FileName = file(QStringLiteral("slowo.wav"), makeWav(16, false, 1, 44100, 1.0, 300));
    span = loudSpan(windows(capture(
        [&] {
            m_player.PlayNow();
            QTest::qWait(300);
            soundEngine().beep();
        },
        1000)));
    QVERIFY2(std::abs(span.length() / 100.0 - 1.0) <= 0.03,
             qPrintable(QStringLiteral("heard %1 s").arg(span.length() / 100.0)));
    QCOMPARE(span.loud, span.length());
}

void TestAudio::beepStartsWhenAsked()
{
    // A short word, then the beep 700 ms after it was asked for: a beep
    // shorter than the device's buffer must not wait for it to fill.
    m_player.FileName = file(QStringLiteral("krotkie.wav"), makeWav(16, false, 1, 44100, 0.3, 300));
    const QVector<Window> w = windows(capture(
        [&] {
            m_player.PlayNow();
            QTest::qWait(700);
            soundEngine().beep();
        },
        1000));
    const Span word = loudSpan(w.mid(0, loudSpan(w).first + 40));
    const Span beep = loudSpan(w.mid(word.last + 1));
    QVERIFY(word.loud > 0 && beep.loud > 0);
    const int gap = word.last + 1 + beep.first - word.first;
    QVERIFY2(std::abs(gap - 70) <= 20, qPrintable(QStringLiteral("beep %1 ms after the word").arg(gap * 10)));
}

QTEST_MAIN(TestAudio)
#include "tst_audio.moc"
