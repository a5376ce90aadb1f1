// wyrazogram-pakiet, the parents' pack tool: the syllable split, the check
// of a pack with one of each fault, and filling in missing recordings; and
// the pieces it shares with the workshop (trimming, the WAV form, the write).

#include "clip.h"
#include "loudness.h"
#include "packfill.h"
#include "syllables.h"
#include "testsupport.h"
#include "wavfile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {


// A short 16-bit mono tone, a sound the game can play.
QByteArray tone()
{
    QByteArray pcm;
    for (int i = 0; i < 4410; ++i) {
        const qint16 v = qint16(8000 * std::sin(i * 0.1));
        pcm.append(reinterpret_cast<const char *>(&v), 2);
    }
    QByteArray wav("RIFF");
    const auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char *>(&v), 2); };
    u32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
    wav.append("data");
    u32(quint32(pcm.size()));
    return wav + pcm;
}

[[nodiscard]] bool picture(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    return image.save(path, "JPG");
}

// The loudness of a 16-bit mono WAV as the tool writes it (44-byte header).
double levelOf(const QString &path, int rate)
{
    const QByteArray wav = ReadFile(path);
    std::vector<float> samples;
    for (int i = 44; i + 1 < wav.size(); i += 2)
        samples.push_back(qint16(quint8(wav[i]) | (quint8(wav[i + 1]) << 8)) / 32768.f);
    return ActiveLevel(samples, rate);
}

struct Run
{
    int code;
    QString output;
};

Run tool(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(WYRAZOGRAM_PAKIET), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

} // namespace

class TestPakiet : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void splitsEveryPackWord();
    void checkNamesEachFault();
    void checkOtherPictureFolder();
    void checkNamesInEitherForm();
    void usageAndExitCodes_data();
    void usageAndExitCodes();
    void fillMakesExactlyTheMissing();
    void equalizeMakesANewFile();
    void fillWithoutVoiceSaysSoOnce();
    void readMono_data();
    void readMono();
    void levelAtAnyRate_data();
    void levelAtAnyRate();
    void trimSilence_data();
    void trimSilence();
    void encodeWav_data();
    void encodeWav();
    void writeNewFile_data();
    void writeNewFile();
};

void TestPakiet::split_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("split");
    QTest::newRow("truskawka") << "truskawka" << "trus-kaw-ka";
    QTest::newRow("dż is one consonant") << "dżem" << "dżem";
    QTest::newRow("i as a vowel") << "zima" << "zi-ma";
    QTest::newRow("i softening twice") << "ziemia" << "zie-mia";
    QTest::newRow("one vowel after i") << "pies" << "pies";
    QTest::newRow("digraphs all round") << "chrząszcz" << "chrząszcz";
    QTest::newRow("ó and a cluster") << "wiewiórka" << "wie-wiór-ka";
    QTest::newRow("consonant before r") << "biedronka" << "bie-dron-ka";
    QTest::newRow("au") << "auto" << "au-to";
    QTest::newRow("capital kept") << "Ola" << "O-la";
}

void TestPakiet::split()
{
    QFETCH(QString, word);
    QFETCH(QString, split);
    QCOMPARE(SuggestSyllables(word).join(u'-'), split);
    const Run run = tool({QStringLiteral("podziel"), word});
    QCOMPARE(run.code, 0);
    QVERIFY(run.output.startsWith(split + QStringLiteral("\nNazwa obrazka: ") + split + QStringLiteral(".jpg\n")));
}

void TestPakiet::splitsEveryPackWord()
{
    const QStringList lines = QString::fromUtf8(ReadFile(QStringLiteral(WYRAZOGRAM_SOURCE_DIR "/tools/pack-words.tsv")))
                                  .split(u'\n', Qt::SkipEmptyParts);
    int words = 0;
    for (const QString &line : lines) {
        if (line.startsWith(u'#'))
            continue;
        const QString word = line.section(u'\t', 0, 0);
        QCOMPARE(SuggestSyllables(QString(word).remove(u'-')).join(u'-'), word);
        ++words;
    }
    QVERIFY(words >= 56);
}

void TestPakiet::checkNamesEachFault()
{
    QTemporaryDir dir;
    const QString work = dir.path();
    QVERIFY(picture(work + QStringLiteral("/Zasoby/ko-t.jpg")));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/kot.wav"), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Sylaby/ko.wav"), "not a sound at all"));  // broken
    QVERIFY(WriteFile(work + QStringLiteral("/Sylabizacja/ko-t.wav"), tone()));
    // Sylaby/t.wav is missing.
    QVERIFY(picture(work + QStringLiteral("/Zasoby/a b.jpg")));                     // refused name
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/ze-psu-ty.jpg"), "no picture"));  // undecodable
    QVERIFY(WriteFile(work + QStringLiteral("/Sylaby/xyz.wav"), tone()));               // unused
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/zle.wav"), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/oklaski.wav"), QByteArray()));    // empty: broken
    const Run run = tool({QStringLiteral("sprawdz"), work});
    QCOMPARE(run.code, 1);
    const QString sep = QDir::separator();
    for (const QString &expected :
         {QStringLiteral("BŁĄD  nazwa odrzucona: a b.jpg: Wykryto błędną nzwę obrazka : a b.jpg Popraw"),
          QStringLiteral("BŁĄD  obrazka nie da się otworzyć: ") + QDir::toNativeSeparators(work) + sep
              + QStringLiteral("Zasoby") + sep + QStringLiteral("ze-psu-ty.jpg"),
          QStringLiteral("Sylaby") + sep + QStringLiteral("ko.wav: to nie jest nagranie"),
          QStringLiteral("oklaski.wav: plik jest pusty"),
          QStringLiteral("UWAGA ko-t.jpg: brak nagrań: sylaba t ("),
          QStringLiteral("UWAGA nagranie nieużywane przez żaden wyraz: ") + QDir::toNativeSeparators(work) + sep
              + QStringLiteral("Sylaby") + sep + QStringLiteral("xyz.wav")})
        QVERIFY2(run.output.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + run.output));
    QVERIFY2(!run.output.contains(QStringLiteral("sylaba ko (")), qPrintable(run.output));  // there, though broken
    QVERIFY(!run.output.contains(QStringLiteral("zle.wav")));

    // Only missing recordings: a warning, and the game takes the pack.
    QFile::remove(work + QStringLiteral("/Zasoby/a b.jpg"));
    QFile::remove(work + QStringLiteral("/Zasoby/ze-psu-ty.jpg"));
    QVERIFY(WriteFile(work + QStringLiteral("/Sylaby/ko.wav"), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/oklaski.wav"), tone()));
    const Run clean = tool({QStringLiteral("sprawdz"), work});
    QCOMPARE(clean.code, 0);
    QVERIFY(clean.output.contains(QStringLiteral("brakujących nagrań: 1")));
}

void TestPakiet::checkOtherPictureFolder()
{
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("gra"));
    const QString photos = dir.filePath(QStringLiteral("zdjęcia telefonu"));
    QVERIFY(picture(photos + QStringLiteral("/pies.jpg")));
    QVERIFY(WriteFile(photos + QStringLiteral("/pies.wav"), tone()));
    // The working Zasoby's own words are not this folder's business.
    QVERIFY(picture(work + QStringLiteral("/Zasoby/ko-t.jpg")));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/kot.wav"), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/zle.wav"), "broken"));
    const Run run = tool({QStringLiteral("sprawdz"), work, QStringLiteral("--obrazki"), photos});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.output.contains(QStringLiteral("zle.wav: to nie jest nagranie")), qPrintable(run.output));
    QVERIFY(!run.output.contains(QStringLiteral("kot.wav")));
    QVERIFY(run.output.contains(QStringLiteral("Obrazków: 1,")));
    QVERIFY(!run.output.contains(QStringLiteral("brak nagrań")));  // one syllable: the word stands in
}

void TestPakiet::checkNamesInEitherForm()
{
    // Pictures copied from a Mac beside recordings made here, and one the
    // other way round: every recording is found, none is unused, and the
    // decomposed names are named as a note, each once, and left as they are.
    const auto mac = [](const QString &name) { return name.normalized(QString::NormalizationForm_D); };
    QTemporaryDir dir;
    const QString work = dir.path();
    QVERIFY(picture(work + mac(QStringLiteral("/Zasoby/ża-ba.jpg"))));
    for (const QString &f : {QStringLiteral("/Zasoby/żaba.wav"), QStringLiteral("/Sylaby/ża.wav"),
                             QStringLiteral("/Sylaby/ba.wav"), QStringLiteral("/Sylabizacja/ża-ba.wav")})
        QVERIFY(WriteFile(work + f, tone()));
    QVERIFY(picture(work + QStringLiteral("/Zasoby/łódź.jpg")));
    QVERIFY(WriteFile(work + mac(QStringLiteral("/Zasoby/łódź.wav")), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/zle.wav"), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/oklaski.wav"), tone()));
    const Run run = tool({QStringLiteral("sprawdz"), work});
    QCOMPARE(run.code, 0);
    QVERIFY2(!run.output.contains(QStringLiteral("brak nagrań")), qPrintable(run.output));
    QVERIFY2(!run.output.contains(QStringLiteral("nieużywane")), qPrintable(run.output));
    QVERIFY(run.output.contains(QStringLiteral("brakujących nagrań: 0, nieużywanych nagrań: 0")));
    const QStringList notes = run.output.split(u'\n').filter(QStringLiteral("INFO"));
    QCOMPARE(notes.size(), 2);
    QVERIFY2(notes.filter(mac(QStringLiteral("ża-ba.jpg"))).size() == 1, qPrintable(notes.join(u'\n')));
    QVERIFY2(notes.filter(mac(QStringLiteral("łódź.wav"))).size() == 1, qPrintable(notes.join(u'\n')));
    QVERIFY(QFileInfo::exists(work + mac(QStringLiteral("/Zasoby/ża-ba.jpg"))));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/Zasoby/ża-ba.jpg")));
}

void TestPakiet::usageAndExitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Kod wyjścia:";
    QTest::newRow("nothing") << QStringList{} << 2 << "Brak polecenia.";
    QTest::newRow("unknown") << QStringList{"napraw"} << 2 << "Nieznane polecenie: napraw";
    QTest::newRow("split needs a word") << QStringList{"podziel"} << 2 << "podziel potrzebuje";
    QTest::newRow("no such folder") << QStringList{"sprawdz", "/nonexistent/gra"} << 3 << "Nie ma takiego folderu gry";
    QTest::newRow("pictures flag alone") << QStringList{"sprawdz", "/tmp", "--obrazki"} << 2 << "--obrazki potrzebuje";
}

void TestPakiet::usageAndExitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, says);
    const Run run = tool(args);
    QCOMPARE(run.code, code);
    QVERIFY2(run.output.contains(says), qPrintable(run.output));
}

void TestPakiet::fillMakesExactlyTheMissing()
{
    QTemporaryDir dir;
    const QString work = dir.path();
    QVERIFY(picture(work + QStringLiteral("/Zasoby/ja-sio.jpg")));
    QVERIFY(picture(work + QStringLiteral("/Zasoby/kot.jpg")));
    const QByteArray theirs = tone();
    QVERIFY(WriteFile(work + QStringLiteral("/Sylaby/ja.wav"), theirs));  // the parent's own: kept
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/zle.wav"), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/oklaski.wav"), tone()));

    const Run fill = tool({QStringLiteral("uzupelnij"), work});
    QCOMPARE(fill.code, 0);
    const QString sep = QDir::separator();
    QStringList expected;
    for (const char *made : {"Zasoby/jasio.wav", "Sylaby/sio.wav", "Sylabizacja/ja-sio.wav", "Zasoby/kot.wav"})
        expected << QStringLiteral("utworzono ") + QDir::toNativeSeparators(work + u'/' + QString::fromUtf8(made));
    QStringList made;
    for (const QString &line : fill.output.split(u'\n'))
        if (line.startsWith(QStringLiteral("utworzono ")))
            made << line;
    made.sort();
    expected.sort();
    QCOMPARE(made, expected);  // one syllable: the word's recording serves for all three
    QCOMPARE(ReadFile(work + QStringLiteral("/Sylaby/ja.wav")), theirs);

    const Run check = tool({QStringLiteral("sprawdz"), work});
    QCOMPARE(check.code, 0);
    QVERIFY2(check.output.contains(QStringLiteral("brakujących nagrań: 0")), qPrintable(check.output));
    // Spoken, not silence, as loud as the pack's recordings.
    QVERIFY(ReadFile(work + QStringLiteral("/Zasoby/jasio.wav")).size() > 44 + 22050);
    const double level = levelOf(work + QStringLiteral("/Zasoby/jasio.wav"), 22050);
    QVERIFY2(std::abs(level + 20) <= 1.5, qPrintable(QString::number(level)));

    // Nothing left to make.
    const Run again = tool({QStringLiteral("uzupelnij"), work});
    QCOMPARE(again.code, 0);
    QVERIFY(again.output.contains(QStringLiteral("Utworzono nagrań: 0")));
}

void TestPakiet::equalizeMakesANewFile()
{
    QTemporaryDir dir;
    const QString quiet = dir.filePath(QStringLiteral("z telefonu.wav"));
    const QString out = dir.filePath(QStringLiteral("Sylaby/ko.wav"));
    QVERIFY(WriteFile(quiet, tone()));  // a quiet tone, about -15 dB below the pack
    QDir().mkpath(dir.filePath(QStringLiteral("Sylaby")));
    const Run run = tool({QStringLiteral("wyrownaj"), quiet, out});
    QCOMPARE(run.code, 0);
    const double level = levelOf(out, 44100);
    QVERIFY2(std::abs(level + 20) <= 1.0, qPrintable(QString::number(level)));
    // Never over a file that is there, and never from a file that is no sound.
    const QByteArray before = ReadFile(out);
    QCOMPARE(tool({QStringLiteral("wyrownaj"), quiet, out}).code, 1);
    QCOMPARE(ReadFile(out), before);
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("tekst.wav")), "hello"));
    QCOMPARE(tool({QStringLiteral("wyrownaj"), dir.filePath(QStringLiteral("tekst.wav")), dir.filePath(QStringLiteral("x.wav"))}).code, 1);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.wav"))));
}

void TestPakiet::fillWithoutVoiceSaysSoOnce()
{
    QTemporaryDir dir;
    QVERIFY(picture(dir.filePath(QStringLiteral("Zasoby/ja-sio.jpg"))));
    QVERIFY(picture(dir.filePath(QStringLiteral("Zasoby/ko-t.jpg"))));
    const FillResult result = FillMissing(dir.path(), dir.filePath(QStringLiteral("Zasoby")), {},
                                          dir.filePath(QStringLiteral("no-espeak-here")));
    QVERIFY(result.made.isEmpty());
    QCOMPARE(result.failed.size(), 1);
    QVERIFY(result.failed[0].contains(QStringLiteral("pakiet espeak-ng")));
    QVERIFY(QDir(dir.filePath(QStringLiteral("Sylaby"))).isEmpty());
}

void TestPakiet::readMono_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("read");
    QTest::newRow("1 Hz") << 1 << true;
    QTest::newRow("8 kHz") << 8000 << true;
    QTest::newRow("768 kHz") << MaxRate << true;
    QTest::newRow("2 GHz") << 2000000000 << false;
}

void TestPakiet::readMono()
{
    QFETCH(int, rate);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stereo.wav"));
    // Two channels, their frames (0.5, -0.25), (-1, 1), (0.25, 0.25).
    QVERIFY(WriteFile(path, QByteArray("RIFF") + QByteArray::fromHex("30000000") + "WAVEfmt "
                                + QByteArray::fromHex("10000000" "0100" "0200")
                                + QByteArray(reinterpret_cast<const char *>(&rate), 4)
                                + QByteArray::fromHex("00000000" "0400" "1000") + "data"
                                + QByteArray::fromHex("0c000000" "0040" "00e0" "0080" "ff7f" "0020" "0020")));
    Clip clip;
    QCOMPARE(ReadMono(path, clip), read);
    if (read) {
        QCOMPARE(clip.rate, rate);
        QCOMPARE(clip.samples.size(), size_t(3));
        QCOMPARE(clip.samples[0], 0.125f);
        QVERIFY(std::abs(clip.samples[1]) < 1e-4f);
        QCOMPARE(clip.samples[2], 0.25f);
    }
}

void TestPakiet::levelAtAnyRate_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<float>("amplitude");
    QTest::addColumn<double>("level");
    // A square wave: its power is its amplitude squared, in every window.
    QTest::newRow("1 Hz, full scale") << 1 << 1.f << 0.0;
    QTest::newRow("19 Hz, half") << 19 << 0.5f << -6.02;
    QTest::newRow("8 kHz, half") << 8000 << 0.5f << -6.02;
    QTest::newRow("8 kHz, silence") << 8000 << 0.f << -100.0;
}

void TestPakiet::levelAtAnyRate()
{
    QFETCH(int, rate);
    QFETCH(float, amplitude);
    QFETCH(double, level);
    std::vector<float> samples(size_t(std::max(rate, 20)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 2 ? amplitude : -amplitude;
    QVERIFY2(std::abs(ActiveLevel(samples, rate) - level) < 0.01, qPrintable(QString::number(ActiveLevel(samples, rate))));
}

void TestPakiet::trimSilence_data()
{
    QTest::addColumn<QVector<float>>("in");
    QTest::addColumn<QVector<float>>("out");
    QTest::newRow("quiet ends cut, a quiet middle kept") << QVector<float>{0, 0.0005f, 0.2f, 0, -0.3f, 0.001f, 0}
                                                         << QVector<float>{0.2f, 0, -0.3f};
    QTest::newRow("negative counts as loud") << QVector<float>{-0.0011f} << QVector<float>{-0.0011f};
    QTest::newRow("all quiet") << QVector<float>{0.001f, -0.001f, 0} << QVector<float>{};
    QTest::newRow("nothing") << QVector<float>{} << QVector<float>{};
}

void TestPakiet::trimSilence()
{
    QFETCH(QVector<float>, in);
    QFETCH(QVector<float>, out);
    Clip clip{std::vector<float>(in.begin(), in.end()), 8000};
    TrimSilence(clip);
    QCOMPARE(QVector<float>(clip.samples.begin(), clip.samples.end()), out);
    QCOMPARE(clip.rate, 8000);
}

void TestPakiet::encodeWav_data()
{
    QTest::addColumn<QVector<float>>("samples");
    QTest::addColumn<QByteArray>("wav");
    // Rounded to the nearest step, clamped to full scale.
    QTest::newRow("samples") << QVector<float>{0, 0.5f, -1, 2, -0.25f, 1}
                             << QByteArray::fromHex("52494646" "30000000" "57415645" "666d7420" "10000000" "0100"
                                                    "0100" "401f0000" "803e0000" "0200" "1000" "64617461" "0c000000"
                                                    "0000" "0040" "0180" "ff7f" "00e0" "ff7f");
    QTest::newRow("empty") << QVector<float>{}
                           << QByteArray::fromHex("52494646" "24000000" "57415645" "666d7420" "10000000" "0100"
                                                  "0100" "401f0000" "803e0000" "0200" "1000" "64617461" "00000000");
}

void TestPakiet::encodeWav()
{
    QFETCH(QVector<float>, samples);
    QFETCH(QByteArray, wav);
    QCOMPARE(EncodeWav16(std::vector<float>(samples.begin(), samples.end()), 8000).toHex(), wav.toHex());
}

void TestPakiet::writeNewFile_data()
{
    QTest::addColumn<QString>("there");  // what holds the name before: "", "file", "link", "no folder"
    QTest::addColumn<QString>("says");
    QTest::newRow("free name") << "" << "";
    QTest::newRow("a file there") << "file" << "już istnieje";
    QTest::newRow("a dangling link there") << "link" << "już istnieje";
    QTest::newRow("no folder") << "no folder" << "nie mogę zapisać";
}

void TestPakiet::writeNewFile()
{
    QFETCH(QString, there);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("ko.wav"));
    const QString elsewhere = dir.filePath(QStringLiteral("gdzie indziej.wav"));
    if (there == u"file")
        QVERIFY(WriteFile(path, "theirs"));
    else if (there == u"link")
        QVERIFY(QFile::link(elsewhere, path));
    else if (there == u"no folder")
        path = dir.filePath(QStringLiteral("Sylaby/ko.wav"));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    QString error;
    QCOMPARE(WriteNewFile(path, "ours", error), says.isEmpty());
    if (!says.isEmpty())
        QVERIFY2(error.contains(says) && error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // Nothing left beside it, and what was there is untouched.
    QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (says.isEmpty()) {
        QCOMPARE(ReadFile(path), QByteArray("ours"));
        QVERIFY(after.removeOne(QStringLiteral("ko.wav")));
        // As readable as any new file of the user's.
        QVERIFY(WriteFile(elsewhere, "plain"));
        QCOMPARE(QFileInfo(path).permissions(), QFileInfo(elsewhere).permissions());
        QVERIFY(after.isEmpty());
        return;
    }
    QCOMPARE(after, before);
    QCOMPARE(ReadFile(path), there == u"file" ? QByteArray("theirs") : QByteArray());
    QVERIFY(!QFileInfo::exists(elsewhere));
}

QTEST_MAIN(TestPakiet)
#include "tst_pakiet.moc"
