// wyrazogram-pakiet, the parents' pack tool: the syllable split, the check
// of a pack with one of each fault, and filling in missing recordings; and
// the pieces it shares with the workshop (trimming, the WAV form, the write).

#include "clip.h"
#include "packcheck.h"
#include "loudness.h"
#include "packfill.h"
#include "packrecording.h"
#include "syllables.h"
#include "testsupport.h"
#include "userfolder.h"
#include "wavfile.h"
#include "wholefile.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// 16-bit PCM as a WAV file, its header written out here: a fixture that
// owes nothing to the encoder under test.
QByteArray wavOf(const QByteArray &pcm, int rate, int channels)
{
    // Builds the 44-byte header by hand: the RIFF size is 36 plus the data, then a 16-byte fmt
    // chunk with format 1, then the data chunk. Each value is appended as its raw in-memory bytes.
    QByteArray wav("RIFF");
    const auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char *>(&v), 2); };
    u32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    // The comma operator runs left to right, so the fields land in header order: fmt size, format,
    // channels, rate, byte rate, block align and bits. For 44100 Hz mono the byte rate is 88200
    // and the block align is 2.
    u32(16), u16(1), u16(quint16(channels)), u32(quint32(rate)), u32(quint32(rate * channels * 2)),
        u16(quint16(channels * 2)), u16(16);
    wav.append("data");
    u32(quint32(pcm.size()));
    return wav + pcm;
}

// A short 16-bit mono tone, a sound the game can play: 0.1 s at about
// 700 Hz, within 3 LU of the pack (-21.8 LUFS) at the amplitude given.
QByteArray tone(int amplitude = 8000)
{
    QByteArray pcm;
    // 4410 samples at 44100 Hz make 0.1 s. A step of 0.1 radian per sample gives 44100 × 0.1 / 2π,
    // about 702 Hz. The file is 44 + 8820 = 8864 bytes.
    for (int i = 0; i < 4410; ++i) {
        const qint16 v = qint16(amplitude * std::sin(i * 0.1));
        pcm.append(reinterpret_cast<const char *>(&v), 2);
    }
    return wavOf(pcm, 44100, 1);
}

// Makes the folders on the way, then saves a 60 × 40 yellow JPG; [[nodiscard]] makes every caller
// use the save's result.
[[nodiscard]] bool picture(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    return image.save(path, "JPG");
}

// A photo whose file stops halfway, as a copy cut short leaves it: the
// decoder still shows its top half.
QByteArray cutPhoto()
{
    // Keeps the first half of a 160 × 160 JPG's bytes, so the file ends before the image data
    // does.
    QImage image(160, 160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
    QByteArray jpg;
    QBuffer buffer(&jpg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return jpg.left(jpg.size() / 2);
}

// What a meter reads off a file, read back as any player reads it.
LoudnessReading levelOf(const QString &path)
{
    // A file that ReadMono cannot read measures as Silent for both readings, with brief false.
    Clip clip;
    if (!ReadMono(path, clip))
        return {Silent, Silent, false};
    return MeasureLoudness(clip.samples, clip.rate);
}

// A sine of frequency Hz at amplitude, seconds long, between silences.
std::vector<float> sine(int rate, double hz, float amplitude, double seconds, double before = 0, double after = 0)
{
    // Each part's sample count is truncated: sine(22050, 300, 0.02f, 1.0, 0.05, 0.2) is 1102
    // zeros, 22050 tone samples and 4410 zeros.
    std::vector<float> samples(size_t(before * rate), 0.f);
    for (int i = 0; i < int(seconds * rate); ++i)
        samples.push_back(amplitude * float(std::sin(2 * M_PI * hz * i / rate)));
    samples.insert(samples.end(), size_t(after * rate), 0.f);
    return samples;
}

// White noise peaking at amplitude, seconds long, the same every run.
std::vector<float> noise(int rate, float amplitude, double seconds, quint32 seed = 7)
{
    // A seeded generator gives the same samples on every run; bounded(2.0) - 1 lies in [-1, 1).
    QRandomGenerator random(seed);
    std::vector<float> samples(size_t(seconds * rate));
    for (float &v : samples)
        v = amplitude * float(random.bounded(2.0) - 1.0);
    return samples;
}

// b laid over a, from sample at on.
void mix(std::vector<float> &a, const std::vector<float> &b, size_t at = 0)
{
    // a grows to fit b at its offset, and overlapping samples are summed with no clipping.
    a.resize(std::max(a.size(), at + b.size()));
    for (size_t i = 0; i < b.size(); ++i)
        a[at + i] += b[i];
}

// The test data columns hold QVector<float>, while the code under test takes std::vector<float>.
QVector<float> vec(const std::vector<float> &v) { return QVector<float>(v.begin(), v.end()); }

// Written as a 16-bit mono WAV.
[[nodiscard]] bool writeWav(const QString &path, const std::vector<float> &samples, int rate)
{
    // An empty encoding counts as a failure, and nothing is written for it.
    const QByteArray wav = EncodeWav16(samples, rate);
    return !wav.isEmpty() && WriteFile(path, wav);
}

// What a run of the tool left behind: its exit code, and stdout and stderr merged into one text.
struct Run
{
    int code;
    QString output;
};

// Runs the built tool with args in folder, where an empty folder keeps the test's own working
// folder. The named environment variables are removed first. A crash gives code -1, and the wait
// lasts at most 120 s.
Run tool(const QStringList &args, const QString &folder = QString(), const QStringList &unset = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : unset)
        env.remove(name);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(WYRAZOGRAM_PAKIET), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

} // namespace

// Each slot that runs the tool starts WYRAZOGRAM_PAKIET as a separate process through tool(). The
// exception is fillOnAFullDiskLeavesNothing, which starts it through bash. The other slots call
// the shared functions directly.
class TestPakiet : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void splitRefusesWhatTheGameRefuses_data();
    void splitRefusesWhatTheGameRefuses();
    void spokenSplit_data();
    void spokenSplit();
    void checkNamesEachFault();
    void checkOtherPictureFolder();
    void checkNamesInEitherForm();
    void checkWarnsOfOddNames();
    void hideABundledWord();
    void usageAndExitCodes_data();
    void usageAndExitCodes();
    void checkWithoutHome();
    void fillMakesExactlyTheMissing();
    void equalizeMakesANewFile();
    void equalizeWritesOnlyWhereTheGameLooks();
    void fillOnAFullDiskLeavesNothing();
    void equalizeRefusesNoise_data();
    void equalizeRefusesNoise();
    void evenLoudness_data();
    void evenLoudness();
    void loudgainAgrees_data();
    void loudgainAgrees();
    void fillWithoutVoiceSaysSoOnce();
    void readForPack_data();
    void readForPack();
    void toPackRate_data();
    void toPackRate();
    void finishTake_data();
    void finishTake();
    void finishTakeRefuses_data();
    void finishTakeRefuses();
    void recordRefusesBeforeRecording_data();
    void recordRefusesBeforeRecording();
    void readMono_data();
    void readMono();
    void loudness_data();
    void loudness();
    void trimSilence_data();
    void trimSilence();
    void encodeWav_data();
    void encodeWav();
    void writeNewFile_data();
    void writeNewFile();
};

// Each row is checked twice: by SuggestSyllables in this process, and by the tool's podziel
// command, which must print the same split.
void TestPakiet::split_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("split");
    QTest::newRow("truskawka") << "truskawka" << "tru-skaw-ka";
    QTest::newRow("dż is one consonant") << "dżem" << "dżem";
    QTest::newRow("i as a vowel") << "zima" << "zi-ma";
    QTest::newRow("i softening twice") << "ziemia" << "zie-mia";
    QTest::newRow("one vowel after i") << "pies" << "pies";
    QTest::newRow("digraphs all round") << "chrząszcz" << "chrząszcz";
    QTest::newRow("ó and a cluster") << "wiewiórka" << "wie-wiór-ka";
    QTest::newRow("consonant before r") << "biedronka" << "bie-dron-ka";
    QTest::newRow("au") << "auto" << "au-to";
    QTest::newRow("capital kept") << "Ola" << "O-la";
    QTest::newRow("a split typed in") << "ma-ma" << "ma-ma";
    // A leading hyphen is dropped rather than making an empty syllable.
    QTest::newRow("a stray hyphen") << "-auto" << "au-to";
}

void TestPakiet::split()
{
    QFETCH(QString, word);
    QFETCH(QString, split);
    QCOMPARE(SuggestSyllables(word).join(u'-'), split);
    // "--" ends the options, so a word beginning with a hyphen, as in the last row, reaches
    // podziel as a word.
    const Run run = tool({QStringLiteral("podziel"), QStringLiteral("--"), word});
    QCOMPARE(run.code, 0);
    // The output starts with the split itself and then the picture name built from it:
    // "tru-skaw-ka", then "Nazwa obrazka: tru-skaw-ka.jpg".
    QVERIFY(run.output.startsWith(split + QStringLiteral("\nNazwa obrazka: ") + split + QStringLiteral(".jpg\n")));
}

void TestPakiet::splitRefusesWhatTheGameRefuses_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("says");  // the one line it prints
    QTest::newRow("two words") << "kot pies" << "BŁĄD  „kot pies” nie jest jednym wyrazem";
    QTest::newRow("a path") << "/tmp/kot" << "BŁĄD  „/tmp/kot” nie jest jednym wyrazem";
    // The newline is printed escaped as \x0a, which keeps the refusal on the single line the test
    // counts.
    QTest::newRow("a newline") << "ko\nt" << "BŁĄD  „ko\\x0at” nie jest jednym wyrazem";
    QTest::newRow("digits") << "kot2" << "BŁĄD  „kot2” nie jest jednym wyrazem";
    // Each "a" is a vowel and so a syllable of its own, 200 in all, and the refusal is made by the
    // syllable count.
    QTest::newRow("200 letters") << QString(200, u'a') << "BŁĄD  Wykryto zbyt dużą liczbę sylab (200) w wyrazie";
}

// A refusal must exit 1, print exactly one line and print no picture name.
void TestPakiet::splitRefusesWhatTheGameRefuses()
{
    QFETCH(QString, word);
    QFETCH(QString, says);
    const Run run = tool({QStringLiteral("podziel"), QStringLiteral("--"), word});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.output.startsWith(says), qPrintable(run.output));
    QCOMPARE(run.output.count(u'\n'), 1);
    QVERIFY(!run.output.contains(QStringLiteral("Nazwa obrazka")));
}

void TestPakiet::spokenSplit_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("split");  // as a first-grade teacher writes it
    // Every picture of the bundled pack, split as it is named.
    const QStringList lines = QString::fromUtf8(ReadFile(QStringLiteral(WYRAZOGRAM_SOURCE_DIR "/tools/pack-words.tsv")))
                                  .split(u'\n', Qt::SkipEmptyParts);
    int pack = 0;
    for (const QString &line : lines) {
        if (line.startsWith(u'#'))
            continue;
        // The first tab-separated field of each line is the hyphenated picture name, and the row's
        // word is that name with its hyphens removed.
        const QString named = line.section(u'\t', 0, 0);
        QTest::newRow(qPrintable(named + QStringLiteral(".jpg"))) << QString(named).remove(u'-') << named;
        ++pack;
    }
    // At least 56 rows, the same floor that words() in tst_pack sets for the pack's pictures.
    QVERIFY(pack >= 56);
    // Consonants go to the next syllable as far as they can begin one.
    QTest::newRow("stacja") << "stacja" << "sta-cja";
    QTest::newRow("lekcja") << "lekcja" << "lek-cja";
    QTest::newRow("akcja") << "akcja" << "ak-cja";
    QTest::newRow("telewizja") << "telewizja" << "te-le-wi-zja";
    QTest::newRow("brzoskwinia") << "brzoskwinia" << "brzo-skwi-nia";
    QTest::newRow("truskawka") << "truskawka" << "tru-skaw-ka";
    QTest::newRow("jaskółka") << "jaskółka" << "ja-skół-ka";
    QTest::newRow("kapusta") << "kapusta" << "ka-pu-sta";
    QTest::newRow("wyścig") << "wyścig" << "wy-ścig";
    QTest::newRow("jabłoń") << "jabłoń" << "ja-błoń";
    QTest::newRow("wiadro") << "wiadro" << "wia-dro";
    QTest::newRow("miotła") << "miotła" << "mio-tła";
    QTest::newRow("zebra") << "zebra" << "ze-bra";
    QTest::newRow("ogród") << "ogród" << "o-gród";
    QTest::newRow("dżungla") << "dżungla" << "dżun-gla";
    QTest::newRow("zadzwonić") << "zadzwonić" << "za-dzwo-nić";
    // ... but not as far as a cluster a speaker splits.
    QTest::newRow("dziewczynka") << "dziewczynka" << "dziew-czyn-ka";
    QTest::newRow("marchewka") << "marchewka" << "mar-chew-ka";
    QTest::newRow("zabawka") << "zabawka" << "za-baw-ka";
    QTest::newRow("lodówka") << "lodówka" << "lo-dów-ka";
    QTest::newRow("mrówka") << "mrówka" << "mrów-ka";
    QTest::newRow("poduszka") << "poduszka" << "po-dusz-ka";
    QTest::newRow("gniazdo") << "gniazdo" << "gniaz-do";
    QTest::newRow("apteka") << "apteka" << "ap-te-ka";
    QTest::newRow("doktor") << "doktor" << "dok-tor";
    QTest::newRow("okno") << "okno" << "ok-no";
    QTest::newRow("kredka") << "kredka" << "kred-ka";
    QTest::newRow("czapka") << "czapka" << "czap-ka";
    QTest::newRow("szczotka") << "szczotka" << "szczot-ka";
    QTest::newRow("lalka") << "lalka" << "lal-ka";
    QTest::newRow("lampa") << "lampa" << "lam-pa";
    QTest::newRow("kangur") << "kangur" << "kan-gur";
    QTest::newRow("jajko") << "jajko" << "jaj-ko";
    QTest::newRow("sukienka") << "sukienka" << "su-kien-ka";
    QTest::newRow("babcia") << "babcia" << "bab-cia";
    // A prefix keeps its consonant; a word that only looks prefixed does not.
    QTest::newRow("przedszkole") << "przedszkole" << "przed-szko-le";
    QTest::newRow("rozrywka") << "rozrywka" << "roz-ryw-ka";
    QTest::newRow("bezradny") << "bezradny" << "bez-rad-ny";
    QTest::newRow("odwaga") << "odwaga" << "od-wa-ga";
    QTest::newRow("rozum") << "rozum" << "ro-zum";
    QTest::newRow("nadzieja") << "nadzieja" << "na-dzie-ja";
    QTest::newRow("odzież") << "odzież" << "o-dzież";
    QTest::newRow("obraz") << "obraz" << "o-braz";
    QTest::newRow("podłoga") << "podłoga" << "po-dło-ga";
    QTest::newRow("przyjaciel") << "przyjaciel" << "przy-ja-ciel";
    QTest::newRow("zabawa") << "zabawa" << "za-ba-wa";
    // Digraphs are one consonant; i before a vowel only softens.
    QTest::newRow("szkoła") << "szkoła" << "szko-ła";
    QTest::newRow("beczka") << "beczka" << "becz-ka";
    QTest::newRow("mucha") << "mucha" << "mu-cha";
    QTest::newRow("kuchnia") << "kuchnia" << "kuch-nia";
    QTest::newRow("orzech") << "orzech" << "o-rzech";
    QTest::newRow("drzewo") << "drzewo" << "drze-wo";
    QTest::newRow("morze") << "morze" << "mo-rze";
    QTest::newRow("bardzo") << "bardzo" << "bar-dzo";
    QTest::newRow("ciocia") << "ciocia" << "cio-cia";
    QTest::newRow("radio") << "radio" << "ra-dio";
    QTest::newRow("gąsienica") << "gąsienica" << "gą-sie-ni-ca";
    QTest::newRow("cukier") << "cukier" << "cu-kier";
    QTest::newRow("Europa") << "Europa" << "Eu-ro-pa";
}

// Checks SuggestSyllables alone; the tool's podziel is run only by split.
void TestPakiet::spokenSplit()
{
    QFETCH(QString, word);
    QFETCH(QString, split);
    QCOMPARE(SuggestSyllables(word).join(u'-'), split);
}

// Builds a working folder with one file for each fault the check names, runs sprawdz and looks for
// each message. It then clears every fault but one missing recording and expects a pass with a
// warning.
void TestPakiet::checkNamesEachFault()
{
    QTemporaryDir dir;
    const QString work = dir.path();
    // tone() is 44 + 8820 bytes; the kot.wav below keeps 2000 of them, that is 1956 bytes of
    // sound. That is 8820 - 1956 = 6864 bytes short of what the header promises, the number in the
    // expected message.
    QVERIFY(picture(work + QStringLiteral("/Zasoby/ko-t.jpg")));
    // Cut off by a full disk: the header promises 8820 bytes of sound.
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/kot.wav"), tone().left(2000)));
    QVERIFY(WriteFile(work + QStringLiteral("/Sylaby/ko.wav"), "not a sound at all"));  // broken
    // A tenth of the amplitude of tone() is 20 dB down, which reads as -41.7 LUFS.
    QVERIFY(WriteFile(work + QStringLiteral("/Sylabizacja/ko-t.wav"), tone(800)));  // 20 LU too quiet
    // Sylaby/t.wav is missing.
    QVERIFY(picture(work + QStringLiteral("/Zasoby/a b.jpg")));                     // refused name
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/ze-psu-ty.jpg"), "no picture"));  // undecodable
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/ma-ma.jpg"), cutPhoto()));  // the copy stopped halfway
    // For strumien.wav below, bytes 40 to 43 of wavOf's header are the data chunk's size, set
    // there to all 0xff, the value the comment calls length unknown.
    QVERIFY(WriteFile(work + QStringLiteral("/Sylaby/xyz.wav"), tone()));               // unused
    // A streaming recorder's "length unknown" is no cut.
    QVERIFY(WriteFile(work + QStringLiteral("/Sylaby/strumien.wav"), tone().replace(40, 4, QByteArray(4, '\xff'))));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/zle.wav"), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/oklaski.wav"), QByteArray()));    // empty: broken
    // Any error makes sprawdz exit 1.
    const Run run = tool({QStringLiteral("sprawdz"), work});
    QCOMPARE(run.code, 1);
    // Paths in messages use native separators, so the expected strings are built from the same
    // parts.
    const QString sep = QDir::separator();
    for (const QString &expected :
         {QStringLiteral("BŁĄD  nazwa odrzucona: a b.jpg: Wykryto błędną nzwę obrazka : a b.jpg Popraw"),
          QStringLiteral("BŁĄD  obrazka nie da się otworzyć: ") + QDir::toNativeSeparators(work) + sep
              + QStringLiteral("Zasoby") + sep + QStringLiteral("ze-psu-ty.jpg"),
          QStringLiteral("BŁĄD  obrazek jest ucięty (plik kończy się przed końcem obrazka, np. po przerwanym "
                         "kopiowaniu), gra pokaże tylko jego część; skopiuj go jeszcze raz: ")
              + QDir::toNativeSeparators(work) + sep + QStringLiteral("Zasoby") + sep + QStringLiteral("ma-ma.jpg"),
          QStringLiteral("Sylaby") + sep + QStringLiteral("ko.wav: to nie jest nagranie"),
          QStringLiteral("oklaski.wav: plik jest pusty"),
          QStringLiteral("BŁĄD  nagranie jest ucięte (zapis przerwany, np. na pełnym dysku); usuń je i nagraj jeszcze raz: ")
              + QDir::toNativeSeparators(work) + sep + QStringLiteral("Zasoby") + sep
              + QStringLiteral("kot.wav: brakuje 6864 bajtów z tych, które zapowiada nagłówek"),
          QStringLiteral("UWAGA ko-t.jpg: brak nagrań: sylaba t ("),
          QStringLiteral("UWAGA nagranie nieużywane przez żaden wyraz: ") + QDir::toNativeSeparators(work) + sep
              + QStringLiteral("Sylaby") + sep + QStringLiteral("xyz.wav"),
          QStringLiteral("UWAGA głośność inna niż w pakiecie (-20.0 LUFS), wyrównaj ją poleceniem wyrownaj: ")
              + QDir::toNativeSeparators(work) + sep + QStringLiteral("Sylabizacja") + sep
              + QStringLiteral("ko-t.wav: -41.7 LUFS")})
        QVERIFY2(run.output.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + run.output));
    // Within 3 LU of the pack: not worth a word.
    QCOMPARE(run.output.count(QStringLiteral("głośność")), 1);
    // ko.wav exists, even though it is unreadable, so syllable ko is not listed as missing.
    QVERIFY2(!run.output.contains(QStringLiteral("sylaba ko (")), qPrintable(run.output));  // there, though broken
    // The all-0xff size must not be read as a recording cut short.
    QVERIFY2(!run.output.contains(QStringLiteral("strumien.wav: brakuje")), qPrintable(run.output));
    // zle.wav holds a sound tone, so it draws no line at all.
    QVERIFY(!run.output.contains(QStringLiteral("zle.wav")));
    // The decoder's own English stays out of what a parent reads.
    QVERIFY2(!run.output.contains(QStringLiteral("JPEG")), qPrintable(run.output));

    // Only missing recordings: a warning, and the game takes the pack.
    QFile::remove(work + QStringLiteral("/Zasoby/a b.jpg"));
    QFile::remove(work + QStringLiteral("/Zasoby/ze-psu-ty.jpg"));
    QFile::remove(work + QStringLiteral("/Zasoby/ma-ma.jpg"));
    // The broken ko.wav and oklaski.wav are replaced by good tones, and the cut kot.wav by a whole
    // one.
    QVERIFY(WriteFile(work + QStringLiteral("/Sylaby/ko.wav"), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/oklaski.wav"), tone()));
    QFile::remove(work + QStringLiteral("/Zasoby/kot.wav"));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/kot.wav"), tone()));
    // Only Sylaby/t.wav is still missing: a warning, exit 0, and a missing count of 1.
    const Run clean = tool({QStringLiteral("sprawdz"), work});
    QCOMPARE(clean.code, 0);
    QVERIFY(clean.output.contains(QStringLiteral("brakujących nagrań: 1")));
}

// The pictures come from a folder other than the working Zasoby, given with --obrazki. Their
// recordings are looked for beside them, so photos/pies.wav serves pies.jpg.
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
    // The broken zle.wav in the working folder is still checked and reported.
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/zle.wav"), "broken"));
    // The bundled words' recordings: counted in one line, not listed.
    QVERIFY(WriteFile(work + QStringLiteral("/Sylaby/ko.wav"), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Sylabizacja/ko-t.wav"), tone()));
    QVERIFY(WriteFile(photos + QStringLiteral("/stare.wav"), tone()));
    const Run run = tool({QStringLiteral("sprawdz"), work, QStringLiteral("--obrazki"), photos});
    QCOMPARE(run.code, 1);
    // The count is of the two files placed there: Sylaby/ko.wav and Sylabizacja/ko-t.wav.
    QVERIFY2(run.output.contains(QStringLiteral("w folderach Sylaby i Sylabizacja: 2\n")), qPrintable(run.output));
    QVERIFY(!run.output.contains(QStringLiteral("ko.wav")));
    QVERIFY(run.output.contains(QStringLiteral("nieużywane przez żaden wyraz: ") + QDir::toNativeSeparators(photos + QStringLiteral("/stare.wav"))));
    QVERIFY2(run.output.contains(QStringLiteral("zle.wav: to nie jest nagranie")), qPrintable(run.output));
    QVERIFY(!run.output.contains(QStringLiteral("kot.wav")));
    // Only pies.jpg from the photos folder is counted, not ko-t.jpg in the working Zasoby.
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
    // The picture is stored decomposed and its four recordings composed; łódź below is the other
    // way round.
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
    // One INFO line for each decomposed name: the picture ża-ba.jpg and the recording łódź.wav.
    QCOMPARE(notes.size(), 2);
    QVERIFY2(notes.filter(mac(QStringLiteral("ża-ba.jpg"))).size() == 1, qPrintable(notes.join(u'\n')));
    QVERIFY2(notes.filter(mac(QStringLiteral("łódź.wav"))).size() == 1, qPrintable(notes.join(u'\n')));
    // The check renames nothing: the decomposed name stays, and no composed copy appears beside
    // it.
    QVERIFY(QFileInfo::exists(work + mac(QStringLiteral("/Zasoby/ża-ba.jpg"))));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/Zasoby/ża-ba.jpg")));
}

void TestPakiet::checkWarnsOfOddNames()
{
    QTemporaryDir dir;
    const QString work = dir.path();
    QDir().mkpath(work + QStringLiteral("/Zasoby"));
    // No picture at all: refused, in the game's words, wherever the pictures are said to be.
    for (const QStringList &args : {QStringList{QStringLiteral("sprawdz"), work},
                                    QStringList{QStringLiteral("sprawdz"), work, QStringLiteral("--obrazki"), QStringLiteral("/proc")}}) {
        // Given as the pictures folder, a folder with no JPG in it, such as /proc, gets the same
        // refusal as an empty Zasoby.
        const Run empty = tool(args);
        QCOMPARE(empty.code, 1);
        QVERIFY2(empty.output.startsWith(QStringLiteral("BŁĄD  Brak obrazków typu JPG w wybranym katalogu.")), qPrintable(empty.output));
    }

    // A camera's name, a name that is not UTF-8, and one with a terminal's
    // control sequence in it: the game shows the first and the third, and
    // skips the second.
    QVERIFY(picture(work + QStringLiteral("/Zasoby/IMG_20261215_101502.jpg")));
    QVERIFY(picture(work + QStringLiteral("/Zasoby/ko-t.jpg")));
    // The escape character goes into the file name itself.
    QVERIFY(picture(work + QStringLiteral("/Zasoby/ko\x1b[2Jt.jpg")));
    // A right-to-left override would show "kot.gpj" turned around, and a
    // zero-width space would hide in the name.
    QVERIFY(picture(work + QStringLiteral("/Zasoby/ko\u202egpj.tok.jpg")));
    QVERIFY(picture(work + QStringLiteral("/Zasoby/ro\u200bwer.jpg")));
    QVERIFY(picture(work + QStringLiteral("/Zasoby/ma-ma.jpg")));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/pies.jpeg"), ReadFile(work + QStringLiteral("/Zasoby/ma-ma.jpg"))));
    // The name's one non-ASCII byte is not valid UTF-8, so the file is made through fopen with raw
    // bytes; a QString path would be encoded as UTF-8.
    const QByteArray latin2 = QFile::encodeName(work) + "/Zasoby/\xbf" "aba.jpg";  // "żaba" in ISO 8859-2
    FILE *f = std::fopen(latin2.constData(), "wb");
    QVERIFY(f);
    std::fclose(f);
    const Run run = tool({QStringLiteral("sprawdz"), work});
    // Odd names draw warnings only, so the run still exits 0.
    QCOMPARE(run.code, 0);
    const QString zasoby = QDir::toNativeSeparators(work + QStringLiteral("/Zasoby/"));
    for (const QString &expected :
         {QStringLiteral("UWAGA nazwa nie wygląda na polski wyraz (są w niej znaki inne niż litery albo nie ma samogłoski): "
                         "IMG_20261215_101502.jpg; nazwę obrazka podpowie: wyrazogram-pakiet podziel WYRAZ"),
          QStringLiteral("UWAGA nazwa obrazka nie jest zapisana w UTF-8, gra go pominie; nadaj mu nową nazwę: ") + zasoby
              + QStringLiteral("\\xbfaba.jpg"),
          QStringLiteral("UWAGA nazwa nie wygląda na polski wyraz (są w niej znaki inne niż litery albo nie ma samogłoski): ko\\x1b[2Jt.jpg"),
          QStringLiteral("ko\\u202egpj.tok.jpg"), QStringLiteral("ro\\u200bwer.jpg")})
        QVERIFY2(run.output.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + run.output));
    // No control character other than newline, and no format character such as the right-to-left
    // override or the zero-width space, may reach the output. The expected lines above show them
    // escaped instead.
    QVERIFY(std::none_of(run.output.begin(), run.output.end(), [](QChar c) {
        return (c < u' ' && c != u'\n') || c.category() == QChar::Other_Format;
    }));
    // Four names are counted: the camera's, the escape one, the override and the zero-width space.
    // The non-UTF-8 name has its own warning, and ko-t passes.
    QCOMPARE(run.output.count(QStringLiteral("nie wygląda na polski wyraz")), 4);  // ko-t is a word
    // ma-ma needs the syllable ma twice, yet its missing recording is named once.
    QCOMPARE(run.output.count(QStringLiteral("sylaba ma (")), 1);
}

void TestPakiet::hideABundledWord()
{
    // Bundled pictures are links into the installed pack; the parent's own
    // are plain files.
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("gra"));
    const QString pack = dir.filePath(QStringLiteral("pakiet"));
    QVERIFY(picture(pack + QStringLiteral("/au-to.jpg")));
    QVERIFY(picture(work + QStringLiteral("/Zasoby/pies.jpg")));
    // The bundled picture is a symbolic link into the pack folder, as the comment above describes.
    QVERIFY(QFile::link(pack + QStringLiteral("/au-to.jpg"), work + QStringLiteral("/Zasoby/au-to.jpg")));
    for (const char *f : {"/Zasoby/auto.wav", "/Sylaby/au.wav", "/Sylaby/to.wav", "/Sylabizacja/au-to.wav", "/Zasoby/pies.wav"})
        QVERIFY(WriteFile(work + QString::fromLatin1(f), tone()));

    const Run hide = tool({QStringLiteral("ukryj"), QStringLiteral("auto"), work});
    QCOMPARE(hide.code, 0);
    // ukryj takes the word without hyphens or extension and reports the picture it hid.
    QVERIFY2(hide.output.startsWith(QStringLiteral("ukryto au-to.jpg")), qPrintable(hide.output));
    // The link is gone from Zasoby, the pack's file stays, and the hidden list now names
    // au-to.jpg.
    QVERIFY(!QFileInfo(work + QStringLiteral("/Zasoby/au-to.jpg")).isSymLink());
    QVERIFY(QFileInfo::exists(pack + QStringLiteral("/au-to.jpg")));
    QCOMPARE(ReadHiddenList(work), QStringList{QStringLiteral("au-to.jpg")});

    // Listed, and its recordings are kept for it, not called unused.
    const Run check = tool({QStringLiteral("sprawdz"), work});
    QVERIFY2(check.output.contains(QStringLiteral("INFO  wyraz ukryty przed dzieckiem (") + QDir::toNativeSeparators(HiddenListPath(work))
                                   + QStringLiteral("): au-to.jpg; wróci poleceniem: wyrazogram-pakiet pokaz au-to")),
             qPrintable(check.output));
    QVERIFY2(!check.output.contains(QStringLiteral("nieużywane")), qPrintable(check.output));
    // Only pies.jpg is counted; the hidden picture is not.
    QVERIFY(check.output.contains(QStringLiteral("Obrazków: 1,")));

    // The parent's own picture is theirs to move, not to hide; a name that
    // is nowhere is refused.
    QCOMPARE(tool({QStringLiteral("ukryj"), QStringLiteral("pies"), work}).code, 1);
    // pies.jpg is a plain file, so ukryj refuses it and leaves the file in place.
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/Zasoby/pies.jpg")));
    // No picture named kot exists, so it is refused as well.
    QCOMPARE(tool({QStringLiteral("ukryj"), QStringLiteral("kot"), work}).code, 1);

    // A typo is not a success.
    const Run typo = tool({QStringLiteral("pokaz"), QStringLiteral("zzzz"), work});
    QCOMPARE(typo.code, 1);
    // The refusal lists what is hidden.
    QVERIFY2(typo.output.startsWith(QStringLiteral("BŁĄD  zzzz nie jest ukryty (ukryte: au-to.jpg)")), qPrintable(typo.output));

    // pokaz takes the hyphenated name, and afterwards the hidden list is empty.
    const Run show = tool({QStringLiteral("pokaz"), QStringLiteral("au-to"), work});
    QCOMPARE(show.code, 0);
    QVERIFY2(show.output.startsWith(QStringLiteral("przywrócono au-to")), qPrintable(show.output));
    QCOMPARE(ReadHiddenList(work), QStringList());
}

// The rows pin the exit codes: 0 for help, 2 for a command line the tool cannot use, and 3 for a
// missing game folder. Faults in a pack, tested elsewhere, give 1.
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
    // A "--" with nothing after it leaves wyrownaj one file short.
    QTest::newRow("an option as a file name") << QStringList{"wyrownaj", "in.wav", "--"} << 2 << "wyrownaj potrzebuje";
    // "-f" is refused as an unknown argument rather than taken as a file name.
    QTest::newRow("an unknown option") << QStringList{"wyrownaj", "-f", "in.wav", "out.wav"} << 2 << "Nieznany argument: -f";
    QTest::newRow("record needs a file") << QStringList{"nagraj"} << 2 << "nagraj potrzebuje nazwy nowego pliku";
    QTest::newRow("record needs one file") << QStringList{"nagraj", "a.wav", "b.wav"} << 2 << "nagraj potrzebuje nazwy nowego pliku";
    QTest::newRow("seconds without a number") << QStringList{"nagraj", "a.wav", "--sekundy"} << 2 << "--sekundy potrzebuje liczby sekund.";
    // --sekundy takes a number greater than 0 and at most 30.
    const QString seconds = QStringLiteral("--sekundy potrzebuje liczby sekund większej od 0, najwyżej 30 (np. --sekundy 3); podano: ");
    QTest::newRow("seconds, a word") << QStringList{"nagraj", "a.wav", "--sekundy", "trzy"} << 2 << seconds + "trzy";
    QTest::newRow("seconds, none") << QStringList{"nagraj", "a.wav", "--sekundy", "0"} << 2 << seconds + "0";
    // The value after --sekundy is taken as its value even when it starts with a hyphen, and the
    // option may come before the file name.
    QTest::newRow("seconds, negative") << QStringList{"nagraj", "--sekundy", "-2", "a.wav"} << 2 << seconds + "-2";
    QTest::newRow("seconds, past the longest recording") << QStringList{"nagraj", "a.wav", "--sekundy", "30.5"} << 2 << seconds + "30.5";
    // nan fails the range check, so it gets the range message.
    QTest::newRow("seconds, not a number at all") << QStringList{"nagraj", "a.wav", "--sekundy", "nan"} << 2 << seconds + "nan";
    // --sekundy is refused for any command other than nagraj.
    QTest::newRow("seconds for another command") << QStringList{"wyrownaj", "a.wav", "b.wav", "--sekundy", "3"} << 2 << "Nieznany argument: --sekundy";
}

// Only the row's text must appear somewhere in the output, not the whole output.
void TestPakiet::usageAndExitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, says);
    const Run run = tool(args);
    QCOMPARE(run.code, code);
    QVERIFY2(run.output.contains(says), qPrintable(run.output));
}

void TestPakiet::checkWithoutHome()
{
    // Without a home there is no game's folder to look in: said, not an empty path.
    const Run run = tool({QStringLiteral("sprawdz")}, QString(), {QStringLiteral("HOME"), QStringLiteral("XDG_DATA_HOME")});
    // With HOME and XDG_DATA_HOME removed and no folder given, sprawdz cannot find the game's
    // folder and exits 3, the code for a missing game folder.
    QCOMPARE(run.code, 3);
    QVERIFY2(run.output.contains(QStringLiteral("nie ma folderu domowego (zmienna HOME nie jest ustawiona)")),
             qPrintable(run.output));
    QVERIFY2(!run.output.contains(QStringLiteral("Nie ma takiego folderu gry: \n")), qPrintable(run.output));
}

// ja-sio.jpg needs jasio.wav, ja.wav, sio.wav and ja-sio.wav, and ja.wav is given. kot.jpg needs
// only kot.wav, which stands in for its syllable and its syllabified form.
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

    // uzupelnij prints one "utworzono" line per file made; both lists are sorted because the order
    // is not fixed.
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
    // The file must be longer than a 44-byte header plus 22050 bytes of samples, and read back
    // within 0.1 LU of PackLevel.
    const double level = levelOf(work + QStringLiteral("/Zasoby/jasio.wav")).lufs;
    QVERIFY2(std::abs(level - PackLevel) <= 0.1, qPrintable(QString::number(level)));

    // Nothing left to make.
    const Run again = tool({QStringLiteral("uzupelnij"), work});
    QCOMPARE(again.code, 0);
    // A second run finds nothing to make and says so with a count of 0.
    QVERIFY(again.output.contains(QStringLiteral("Utworzono nagrań: 0")));
}

void TestPakiet::equalizeMakesANewFile()
{
    QTemporaryDir dir;
    const QString quiet = dir.filePath(QStringLiteral("z telefonu.wav"));
    const QString out = dir.filePath(QStringLiteral("Sylaby/ko.wav"));
    // A phone's quiet word: 0.6 s of tone between long silences, 15 LU below the pack.
    QVERIFY(writeWav(quiet, sine(44100, 500, 0.03f, 0.6, 1.0, 1.0), 44100));
    QDir().mkpath(dir.filePath(QStringLiteral("Sylaby")));
    // wyrownaj reads the source, trims it, brings it to the pack's loudness and writes a new file.
    const Run run = tool({QStringLiteral("wyrownaj"), quiet, out});
    QCOMPARE(run.code, 0);
    // The first figure is the source's loudness, the second that of the file written.
    QVERIFY2(run.output.contains(QStringLiteral("głośność nagrania: -34.6 LUFS, po wyrównaniu: -20.0 LUFS")),
             qPrintable(run.output));
    const LoudnessReading written = levelOf(out);
    QVERIFY2(std::abs(written.lufs - PackLevel) <= 0.05, qPrintable(QString::number(written.lufs)));
    // Its silences trimmed to the pack's margins: 0.05 + 0.6 + 0.2 s.
    Clip clip;
    QVERIFY(ReadMono(out, clip));
    // 0.05 + 0.6 + 0.2 = 0.85 s, to within 0.01 s.
    QVERIFY2(std::abs(double(clip.samples.size()) / clip.rate - 0.85) < 0.01, qPrintable(QString::number(clip.samples.size())));
    // Never over a file that is there, and never from a file that is no sound.
    const QByteArray before = ReadFile(out);
    // The output exists now, so a second run exits 1 and the file keeps its bytes.
    QCOMPARE(tool({QStringLiteral("wyrownaj"), quiet, out}).code, 1);
    QCOMPARE(ReadFile(out), before);
    // Five bytes of text are no WAV: refused, and no x.wav is made.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("tekst.wav")), "hello"));
    QCOMPARE(tool({QStringLiteral("wyrownaj"), dir.filePath(QStringLiteral("tekst.wav")), dir.filePath(QStringLiteral("x.wav"))}).code, 1);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.wav"))));
}

void TestPakiet::equalizeWritesOnlyWhereTheGameLooks()
{
    // A fresh terminal stands in the home folder: "Sylaby/trus.wav" there
    // is no game's folder, and none is made for it.
    QTemporaryDir home;
    const QString phone = home.filePath(QStringLiteral("nagranie.wav"));
    QVERIFY(writeWav(phone, sine(44100, 500, 0.1f, 0.6, 0.2, 0.2), 44100));
    // Both paths are relative to home, which is the tool's working folder here.
    const Run astray = tool({QStringLiteral("wyrownaj"), QStringLiteral("nagranie.wav"), QStringLiteral("Sylaby/trus.wav")}, home.path());
    QCOMPARE(astray.code, 1);
    QVERIFY2(astray.output.startsWith(QStringLiteral("BŁĄD  nie ma folderu ") + QDir::toNativeSeparators(home.filePath(QStringLiteral("Sylaby")))),
             qPrintable(astray.output));
    // The refusal creates no folder.
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Sylaby"))));

    // Standing in the game's folder, it says the whole path it made.
    QDir().mkpath(home.filePath(QStringLiteral("gra/Sylaby")));
    // The same target run from inside gra, where Sylaby exists, succeeds, and the output ends with
    // the full native path.
    const Run made = tool({QStringLiteral("wyrownaj"), phone, QStringLiteral("Sylaby/trus.wav")}, home.filePath(QStringLiteral("gra")));
    QCOMPARE(made.code, 0);
    QVERIFY2(made.output.endsWith(QStringLiteral("utworzono ") + QDir::toNativeSeparators(home.filePath(QStringLiteral("gra/Sylaby/trus.wav"))) + u'\n'),
             qPrintable(made.output));

    // A mistyped source, a cut-off one, and a new name the game would never play.
    const QString gra = home.filePath(QStringLiteral("gra"));
    // The first 3000 bytes of a whole file, so the header promises more sound than follows.
    QVERIFY(WriteFile(home.filePath(QStringLiteral("ucięte.wav")), ReadFile(phone).left(3000)));
    // Each case, run from gra, must exit 1 with a line that starts "BŁĄD  " and names its reason.
    const struct { QStringList args; QString says; } refusals[] = {
        {{QStringLiteral("brak.wav"), QStringLiteral("Sylaby/bu.wav")}, QStringLiteral("nie ma takiego pliku: ")},
        {{home.filePath(QStringLiteral("ucięte.wav")), QStringLiteral("Sylaby/bu.wav")}, QStringLiteral("nagranie jest ucięte")},
        {{phone, QStringLiteral("Sylaby/bu.mp3")}, QStringLiteral("kończącej się na .wav")},
        {{phone, QStringLiteral("Sylaby")}, QStringLiteral("kończącej się na .wav")},
    };
    for (const auto &r : refusals) {
        const Run run = tool(QStringList{QStringLiteral("wyrownaj")} + r.args, gra);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.output.startsWith(QStringLiteral("BŁĄD  ")) && run.output.contains(r.says), qPrintable(run.output));
    }
    // None of the refusals left a file; trus.wav, written earlier, is the only one.
    QCOMPARE(QDir(gra + QStringLiteral("/Sylaby")).entryList(QDir::Files), QStringList{QStringLiteral("trus.wav")});

    // A named pipe is never waited on; an existing file is named with the reason.
    QVERIFY(::mkfifo(QFile::encodeName(home.filePath(QStringLiteral("fifo.wav"))).constData(), 0600) == 0);
    // Opening a named pipe for reading blocks until a writer appears. The tool must refuse it as
    // not a regular file, and a hang would end only at the 120 s limit in tool().
    const Run pipe = tool({QStringLiteral("wyrownaj"), home.filePath(QStringLiteral("fifo.wav")), home.filePath(QStringLiteral("x.wav"))});
    QCOMPARE(pipe.code, 1);
    QVERIFY(pipe.output.contains(QStringLiteral("nie jest zwykłym plikiem")));
    // The same command as before: the target now exists, and it is named with the reason.
    const Run again = tool({QStringLiteral("wyrownaj"), phone, QStringLiteral("Sylaby/trus.wav")}, home.filePath(QStringLiteral("gra")));
    QCOMPARE(again.code, 1);
    QVERIFY2(again.output.contains(QStringLiteral("trus.wav: taki plik już istnieje")), qPrintable(again.output));
}

void TestPakiet::fillOnAFullDiskLeavesNothing()
{
    // The disk fills after 8 KB of a file (bash's ulimit; the signal that
    // would end the tool ignored, as a full disk sends none).
    QTemporaryDir dir;
    const QString work = dir.path();
    QVERIFY(picture(work + QStringLiteral("/Zasoby/ba-na-ny.jpg")));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/zle.wav"), tone()));
    QVERIFY(WriteFile(work + QStringLiteral("/Zasoby/oklaski.wav"), tone()));
    QProcess full;
    full.setProcessChannelMode(QProcess::MergedChannels);
    // bash ignores SIGXFSZ, sets the file size limit to 8 blocks of 1024 bytes, then replaces
    // itself with the tool. "$0" and "$1" are the tool's path and the working folder, passed after
    // the script.
    full.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 8; exec \"$0\" uzupelnij \"$1\""),
                                        QStringLiteral(WYRAZOGRAM_PAKIET), work});
    QVERIFY(full.waitForFinished(120000));
    const QString said = QString::fromUtf8(full.readAll());
    // Running out of space is an error: exit 1, naming the file the tool could not finish.
    QCOMPARE(full.exitCode(), 1);
    QVERIFY2(said.contains(QStringLiteral("banany.wav: dysk jest pełny")), qPrintable(said));
    // Nothing cut off, nothing half-named: only what was whole.
    QDirIterator files(work, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Hidden files are included, so a leftover temporary name beginning with a dot is found. Every
    // file left must be whole by its header and longer than a bare 44-byte header.
    while (files.hasNext()) {
        const QString f = files.next();
        QVERIFY2(!QFileInfo(f).fileName().startsWith(u'.'), qPrintable(f));
        QCOMPARE(MissingWavBytes(f), qint64(0));
        QVERIFY2(QFileInfo(f).size() > 44, qPrintable(f));
    }
    // The file being written when space ran out is not there at all.
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/Zasoby/banany.wav")));

    // Space again: the retry makes the rest.
    const Run retry = tool({QStringLiteral("uzupelnij"), work});
    // Without the limit, a second run makes what is still missing, and the check then counts none.
    QCOMPARE(retry.code, 0);
    const Run check = tool({QStringLiteral("sprawdz"), work});
    QVERIFY2(check.output.contains(QStringLiteral("brakujących nagrań: 0")), qPrintable(check.output));
}

void TestPakiet::equalizeRefusesNoise_data()
{
    QTest::addColumn<float>("amplitude");  // of white noise, 2 s
    QTest::addColumn<QString>("read");
    QTest::newRow("white noise at -60 dBFS") << 0.001f << "zbyt ciche albo zbyt krótkie (-57.4 LUFS)";
    // A negative amplitude skips the random fill, so the file holds the constant -0.00003, which
    // the tool reads as silence.
    QTest::newRow("constant -90 dBFS") << -0.00003f << "zbyt ciche albo zbyt krótkie (cisza)";
}

void TestPakiet::equalizeRefusesNoise()
{
    // Evening such a file would make its hiss as loud as the pack's words.
    QFETCH(float, amplitude);
    QFETCH(QString, read);
    QTemporaryDir dir;
    // 2 s at 22050 Hz, with every sample first set to amplitude.
    std::vector<float> samples(2 * 22050, amplitude);
    if (amplitude > 0) {
        // A fixed seed keeps the noise the same on every run. Values are uniform in [-1, 1] and
        // scaled by 1.7, so the 0.001 row peaks near 0.0017.
        std::srand(7);
        for (float &v : samples)
            v = amplitude * (2.f * float(std::rand()) / float(RAND_MAX) - 1.f) * 1.7f;
    }
    const QString in = dir.filePath(QStringLiteral("szum.wav"));
    const QString out = dir.filePath(QStringLiteral("ko.wav"));
    QVERIFY(writeWav(in, samples, 22050));
    const Run run = tool({QStringLiteral("wyrownaj"), in, out});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.output.contains(QStringLiteral("BŁĄD  nagranie jest ") + read), qPrintable(run.output));
    // A refused source leaves no output file.
    QVERIFY(!QFileInfo::exists(out));
}

// Each row gives 22050 Hz samples with 0.05 s of silence before and 0.2 s after, and the loudness
// and true peak expected once EvenLoudness has run.
void TestPakiet::evenLoudness_data()
{
    QTest::addColumn<QVector<float>>("samples");  // at 22050 Hz, margins included
    QTest::addColumn<double>("lufs");
    QTest::addColumn<double>("truePeak");
    QTest::newRow("a quiet word reaches the pack")
        << vec(sine(22050, 300, 0.02f, 1.0, 0.05, 0.2)) << PackLevel << -15.9;
    // 0.25 s of tone is shorter than 400 ms, so its loudness is taken over the loudest 400 ms.
    QTest::newRow("a short syllable, by its loudest 400 ms")
        << vec(sine(22050, 300, 0.5f, 0.25, 0.05, 0.2)) << PackLevel << -14.2;
    // Three 1 ms plosives eight times as loud as the rest: turned down, so the
    // word reaches the pack.
    std::vector<float> plosives = sine(22050, 300, 0.02f, 1.0, 0.05, 0.2);
    // The bursts start at samples 5000, 10000 and 15000 and last 22 samples each, about 1 ms at
    // 22050 Hz, at 8 × 0.02 = 0.16.
    for (int i = 1; i <= 3; ++i)
        for (int k = 0; k < 22; ++k)
            plosives[size_t(i * 5000 + k)] *= 8.f;
    // Expected at PackLevel, with the true peak exactly at the ceiling.
    QTest::newRow("plosives limited") << vec(plosives) << PackLevel << PeakCeiling;
    // Full-scale clicks in a second of quiet: reaching -20 LUFS would put
    // their peaks far past the ceiling, so it stays as loud as they allow.
    std::vector<float> clicks = sine(22050, 300, 0.002f, 1.0, 0.05, 0.2);
    // Single samples at 4000, 8000, 12000 and 16000 are set to 0.9, 450 times the tone's 0.002.
    for (int i = 1; i <= 4; ++i)
        clicks[size_t(i * 4000)] = 0.9f;
    // Expected well short of PackLevel, at -35.1 LUFS, with the true peak at the ceiling.
    QTest::newRow("clicks lowered to the peak ceiling") << vec(clicks) << -35.1 << PeakCeiling;
}

void TestPakiet::evenLoudness()
{
    QFETCH(QVector<float>, samples);
    QFETCH(double, lufs);
    QFETCH(double, truePeak);
    Clip clip{std::vector<float>(samples.begin(), samples.end()), 22050};
    // EvenLoudness changes clip in place, and the reading is taken afresh from its samples.
    EvenLoudness(clip);
    const LoudnessReading after = MeasureLoudness(clip.samples, clip.rate);
    QVERIFY2(std::abs(after.lufs - lufs) < 0.1, qPrintable(QString::number(after.lufs)));
    QVERIFY2(std::abs(after.truePeak - truePeak) < 0.1, qPrintable(QString::number(after.truePeak)));
    // Whatever the row expects, the true peak may never pass PeakCeiling by more than 0.01.
    QVERIFY(after.truePeak <= PeakCeiling + 0.01);
}

void TestPakiet::loudgainAgrees_data()
{
    QTest::addColumn<QString>("source");  // a pack recording, or a sound made here
    // The recordings come from the source tree's data folder; "tone" and "bursts" are built in the
    // test.
    const QString pack = QStringLiteral(WYRAZOGRAM_SOURCE_DIR "/data/");
    QTest::newRow("speech") << pack + QStringLiteral("Zasoby/hulajnoga.wav");
    QTest::newRow("a short syllable") << pack + QStringLiteral("Sylaby/ba.wav");
    QTest::newRow("a tone") << "tone";
    QTest::newRow("noise bursts") << "bursts";
}

void TestPakiet::loudgainAgrees()
{
    // What loudgain (the players' ReplayGain scanner, libebur128 behind
    // ffmpeg's decoder) reads off a file the tool wrote.
    QFETCH(QString, source);
    const QString loudgain = QStandardPaths::findExecutable(QStringLiteral("loudgain"));
    // QSKIP ends this row as skipped when loudgain is not found on the PATH.
    if (loudgain.isEmpty())
        QSKIP("loudgain is not installed (scripts/test.sh installs it)");
    QTemporaryDir dir;
    QString in = source;
    if (source == u"tone") {
        in = dir.filePath(QStringLiteral("in.wav"));
        // 1.5 s of 1 kHz at 0.3, at 48 kHz.
        QVERIFY(writeWav(in, sine(48000, 1000, 0.3f, 1.5), 48000));
    } else if (source == u"bursts") {
        in = dir.filePath(QStringLiteral("in.wav"));
        std::vector<float> samples;
        std::srand(11);
        for (int burst = 0; burst < 12; ++burst) {
            // 1100 samples at 22050 Hz are about 50 ms and 2205 about 100 ms; twelve bursts give
            // about 1.8 s.
            for (int i = 0; i < 1100; ++i)  // 50 ms of noise, 100 ms of quiet
                samples.push_back(0.3f * (2.f * float(std::rand()) / float(RAND_MAX) - 1.f));
            samples.insert(samples.end(), 2205, 0.f);
        }
        QVERIFY(writeWav(in, samples, 22050));
    }
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    // The tool writes out.wav from the source, and loudgain then reads that same file.
    const Run run = tool({QStringLiteral("wyrownaj"), in, out});
    QCOMPARE(run.code, 0);
    const LoudnessReading ours = levelOf(out);
    // The tool's own meter must read within 1 LU of PackLevel before the result is compared with
    // loudgain.
    QVERIFY2(std::abs(ours.lufs - PackLevel) <= 1.0, qPrintable(QString::number(ours.lufs)));

    QProcess scan;
    scan.start(loudgain, {QStringLiteral("-q"), QStringLiteral("-O"), out});
    QVERIFY(scan.waitForFinished(60000));
    // Read as two non-empty lines. The second holds the file's figures in tab-separated fields:
    // field 1 is the loudness as "x LUFS" and field 4 the peak.
    const QStringList lines = QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QStringList fields = lines[1].split(u'\t');
    QVERIFY2(fields.size() > 4 && fields[1].endsWith(QStringLiteral(" LUFS")), qPrintable(lines[1]));
    bool ok = false;
    const double theirs = fields[1].section(u' ', 0, 0).toDouble(&ok);
    QVERIFY2(ok, qPrintable(lines[1]));
    qInfo("%s: ours %.2f LUFS, loudgain %.2f LUFS", QTest::currentDataTag(), ours.lufs, theirs);
    // The two meters may differ by at most 0.5 LU.
    QVERIFY2(std::abs(ours.lufs - theirs) <= 0.5, qPrintable(lines[1]));
    const double theirPeak = fields[4].section(u' ', 0, 0).toDouble(&ok);
    QVERIFY2(ok && theirPeak <= PeakCeiling + 0.1, qPrintable(lines[1]));
}

// No espeak-ng program exists at the path given, so nothing can be spoken. The fill reports one
// failure mentioning the espeak-ng package, not one per missing file, and Sylaby stays empty.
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

void TestPakiet::readForPack_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("refusal");  // empty: read
    QTest::newRow("a phone's 48 kHz stereo") << 48000 << 2 << 1.0 << "";
    QTest::newRow("8 channels at 192 kHz") << 192000 << 8 << 0.5 << "";
    QTest::newRow("a telephone's 8 kHz") << 8000 << 1 << 1.0 << "";
    QTest::newRow("the pack's own rate") << PackRate << 1 << 1.0 << "";
    // 30 s is within the length limit, so only the 10 Hz rate is refused.
    QTest::newRow("a header's 10 Hz") << 10 << 1 << 30.0 << "częstotliwość 10 Hz nie jest częstotliwością nagrania";
    // 31 s is over the limit and refused for length, even at an accepted rate.
    QTest::newRow("over half a minute") << 8000 << 1 << 31.0 << "jest za długie (ponad 30 s)";
}

void TestPakiet::readForPack()
{
    // Every recording ends up in the pack's form, one channel at its rate,
    // converted in blocks; a 500 Hz tone in every channel stays a 500 Hz tone.
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(double, seconds);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.wav"));
    // At rates of 1000 Hz and below the tone drops to 1 Hz, so it stays below half of the 10 Hz
    // rate.
    const std::vector<float> tone = sine(rate, rate > 1000 ? 500 : 1, 0.5f, seconds);
    QByteArray pcm;
    // Every channel gets the same value in each frame, so folding them into one channel keeps the
    // peak at 0.5.
    for (float v : tone)
        for (int c = 0; c < channels; ++c) {
            const qint16 s = qint16(std::lround(v * 32767));
            pcm.append(reinterpret_cast<const char *>(&s), 2);
        }
    // The header comes from wavOf, not from EncodeWav16.
    QVERIFY(WriteFile(path, wavOf(pcm, rate, channels)));

    Clip clip;
    QString error;
    // ReadForPack must return true exactly when the row expects no refusal.
    QCOMPARE(ReadForPack(path, clip, error), refusal.isEmpty());
    if (!refusal.isEmpty()) {
        QVERIFY2(error.contains(refusal), qPrintable(error));
        return;
    }
    QCOMPARE(clip.rate, PackRate);
    // After conversion the length must be within 0.2% of seconds × PackRate.
    QVERIFY2(std::abs(double(clip.samples.size()) - seconds * PackRate) < 0.002 * PackRate,
             qPrintable(QString::number(clip.samples.size())));
    // As loud as it was, away from the converter's edges.
    const float peak = *std::max_element(clip.samples.begin() + 1000, clip.samples.end() - 1000);
    QVERIFY2(std::abs(peak - 0.5f) < 0.01f, qPrintable(QString::number(peak)));
}

void TestPakiet::toPackRate_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("refusal");  // empty: converted
    QTest::newRow("a headset's 16 kHz") << 16000 << "";
    QTest::newRow("a sound card's 44.1 kHz") << 44100 << "";
    QTest::newRow("a USB microphone's 48 kHz") << 48000 << "";
    QTest::newRow("a studio's 96 kHz") << 96000 << "";
    QTest::newRow("the pack's own rate") << PackRate << "";
    QTest::newRow("a telephone's 8 kHz") << 8000 << "";
    QTest::newRow("under a telephone's") << 4000 << "częstotliwość 4000 Hz nie jest częstotliwością nagrania";
    QTest::newRow("past any recorder's") << 1000000 << "częstotliwość 1000000 Hz nie jest częstotliwością nagrania";
}

void TestPakiet::toPackRate()
{
    // A take in memory comes out as the same sound read from a file does,
    // sample for sample: one conversion for both.
    QFETCH(int, rate);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ton.wav"));
    const double seconds = 1.3;  // several of the converter's blocks, and a part of one
    const std::vector<float> heard = sine(rate, 440, 0.5f, seconds);
    QVERIFY(writeWav(path, heard, rate));
    Clip take{heard, rate};
    QString error;
    // A refusal leaves the take's rate unchanged, and its error must match exactly.
    QCOMPARE(ToPackRate(take, error), refusal.isEmpty());
    if (!refusal.isEmpty()) {
        QCOMPARE(error, refusal);
        QCOMPARE(take.rate, rate);
        return;
    }
    QCOMPARE(take.rate, PackRate);
    QVERIFY2(std::abs(double(take.samples.size()) - seconds * PackRate) < 0.002 * PackRate,
             qPrintable(QString::number(take.samples.size())));
    Clip decoded, read;
    QVERIFY(ReadMono(path, decoded));
    QVERIFY(ToPackRate(decoded, error));
    QVERIFY2(ReadForPack(path, read, error), qPrintable(error));
    QCOMPARE(decoded.samples.size(), read.samples.size());
    // ReadMono followed by ToPackRate must give exactly what ReadForPack gives for the same file.
    QVERIFY(decoded.samples == read.samples);
    // And as a recorder converts it: in whatever pieces the input hands
    // over, drained at the end with no more samples.
    PackRateStream stream(rate);
    std::vector<float> streamed;
    // The samples are fed in pieces of 441, the last one shorter, with the end flag false. The
    // final call with nullptr, 0 and true drains what the converter still holds.
    for (size_t at = 0; at < heard.size(); at += 441)
        QVERIFY(stream.convert(heard.data() + at, qint64(std::min<size_t>(441, heard.size() - at)), false, streamed));
    QVERIFY(stream.convert(nullptr, 0, true, streamed));
    // The streamed result must match ToPackRate's result in length and, to within 1e-6, in every
    // sample.
    QCOMPARE(streamed.size(), take.samples.size());
    for (size_t i = 0; i < streamed.size(); ++i)
        QVERIFY2(std::abs(streamed[i] - take.samples[i]) < 1e-6f, qPrintable(QString::number(i)));
    // Still the tone: 440 Hz, as loud as it was away from the edges.
    int crossings = 0;
    // Sign changes come two per cycle: 440 Hz over 1.3 s gives about 1144, and 1144 / 2 / 1.3 =
    // 440.
    for (size_t i = 1; i < take.samples.size(); ++i)
        crossings += (take.samples[i] < 0) != (take.samples[i - 1] < 0);
    QVERIFY2(std::abs(crossings / 2.0 / seconds - 440) < 2, qPrintable(QString::number(crossings)));
    const float peak = *std::max_element(take.samples.begin() + 1000, take.samples.end() - 1000);
    QVERIFY2(std::abs(peak - 0.5f) < 0.01f, qPrintable(QString::number(peak)));
}

void TestPakiet::finishTake_data()
{
    // 48 kHz takes: 1 s of the room, 0.8 s of a 440 Hz tone at half of
    // full scale (the word), 1 s of the room.
    QTest::addColumn<float>("room");        // the room's noise, its peak
    QTest::addColumn<double>("consonant");  // s of a soft hiss (-28 dBFS) right before the word
    QTest::addColumn<double>("zeros");      // s of an input waking, before the room
    QTest::addColumn<bool>("file");         // finished as wyrownaj finishes a file
    QTest::addColumn<double>("kept");       // s left between the margins
    // kept is the length left between the margins: 0.8 s when only the word remains, 2.8 s when
    // the whole take is kept.
    QTest::newRow("a silent input") << 0.f << 0.0 << 0.0 << false << 0.8;
    QTest::newRow("a quiet room, -50 dBFS") << 0.003f << 0.0 << 0.0 << false << 0.8;
    QTest::newRow("a room at -40 dBFS") << 0.01f << 0.0 << 0.0 << false << 0.8;
    // 0.15 s of hiss right before the word is kept with it: 0.8 + 0.15 = 0.95.
    QTest::newRow("a soft consonant is kept") << 0.003f << 0.15 << 0.0 << false << 0.95;
    // The zeros go along with the room, so the word alone is left.
    QTest::newRow("an input's first blocks of zeros") << 0.003f << 0.0 << 0.1 << false << 0.8;
    // Within 30 dB of the word the room may hide a consonant: it stays.
    QTest::newRow("a loud room, -28 dBFS") << 0.04f << 0.0 << 0.0 << false << 2.8;
    // A file is trimmed at its silence, as wyrownaj always has.
    QTest::newRow("a file's room is kept") << 0.003f << 0.0 << 0.0 << true << 2.8;
    QTest::newRow("a silent file") << 0.f << 0.0 << 0.0 << true << 0.8;
}

void TestPakiet::finishTake()
{
    QFETCH(float, room);
    QFETCH(double, consonant);
    QFETCH(double, zeros);
    QFETCH(bool, file);
    QFETCH(double, kept);
    const int rate = 48000;
    // The room's noise runs 2.8 s and the tone is mixed in at 1 s. The hiss is placed so that it
    // ends at 1 s, where the word starts.
    std::vector<float> take = noise(rate, room, 2.8);
    mix(take, sine(rate, 440, 0.5f, 0.8), size_t(rate));
    // With consonant 0 the hiss has no samples and changes nothing.
    mix(take, noise(rate, 0.04f, consonant, 11), size_t((1 - consonant) * rate));
    // The zeros go before everything, lengthening the take without moving the word relative to the
    // room.
    take.insert(take.begin(), size_t(zeros * rate), 0.f);
    Clip clip{take, rate};
    QString error;
    Levels levels{};
    // Quiet::Digital finishes the take as wyrownaj finishes a file; Quiet::Room finishes it as a
    // take from the microphone.
    QVERIFY2(FinishTake(clip, error, &levels, file ? Quiet::Digital : Quiet::Room), qPrintable(error));
    QCOMPARE(clip.rate, PackRate);
    const double seconds = double(clip.samples.size()) / PackRate;
    // The total length is the 0.05 s margin + kept + the 0.2 s margin, to within 0.05 s.
    QVERIFY2(std::abs(seconds - (0.05 + kept + 0.2)) <= 0.05, qPrintable(QString::number(seconds)));
    // The margins are silence, whatever the room.
    QCOMPARE(*std::max_element(clip.samples.begin(), clip.samples.begin() + PackRate / 20), 0.f);
    QCOMPARE(*std::max_element(clip.samples.end() - PackRate / 5, clip.samples.end()), 0.f);
    const LoudnessReading reading = MeasureLoudness(clip.samples, clip.rate);
    QVERIFY2(std::abs(reading.lufs - PackLevel) <= 0.05, qPrintable(QString::number(reading.lufs)));
    QVERIFY(reading.truePeak <= PeakCeiling + 0.01);
    // levels.written is exactly the loudness of what was written. levels.read, the take's loudness
    // before finishing, must lie between -12 and -8 LUFS for the 0.5 tone.
    QCOMPARE(levels.written, reading.lufs);
    QVERIFY2(levels.read > -12 && levels.read < -8, qPrintable(QString::number(levels.read)));
}

// Each row gives the samples, their rate and the exact message expected.
void TestPakiet::finishTakeRefuses_data()
{
    QTest::addColumn<QVector<float>>("samples");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("error");
    const QString again = QStringLiteral("; nagraj je jeszcze raz, bliżej mikrofonu");
    QTest::newRow("silence") << QVector<float>(48000, 0.f) << 48000
                             << "nagranie jest zbyt ciche albo zbyt krótkie (cisza)" + again;
    // An empty take reads as silence, just like 1 s of zeros.
    QTest::newRow("nothing") << QVector<float>{} << 48000 << "nagranie jest zbyt ciche albo zbyt krótkie (cisza)" + again;
    QTest::newRow("the room alone, -55 dBFS") << vec(noise(44100, 0.0018f, 2.0)) << 44100
                                              << "nagranie jest zbyt ciche albo zbyt krótkie (-60.4 LUFS)" + again;
    QTest::newRow("a whisper far away, -56 dBFS") << vec(sine(16000, 440, 0.0015f, 1.0, 0.5, 0.5)) << 16000
                                                  << "nagranie jest zbyt ciche albo zbyt krótkie (-60.4 LUFS)" + again;
    QTest::newRow("a rate no input has") << vec(sine(2000, 440, 0.5f, 1.0)) << 2000
                                         << "częstotliwość 2000 Hz nie jest częstotliwością nagrania";
}

void TestPakiet::finishTakeRefuses()
{
    QFETCH(QVector<float>, samples);
    QFETCH(int, rate);
    QFETCH(QString, error);
    const Clip take{std::vector<float>(samples.begin(), samples.end()), rate};
    Clip clip = take;
    QString said;
    // Seeded with 1 and 2, so any write would show; a refusal must leave read at 1.
    Levels levels{1, 2};
    QVERIFY(!FinishTake(clip, said, &levels));
    QCOMPARE(said, error);
    // The take as it was, for another try; no levels for a refusal.
    QVERIFY(clip.samples == take.samples);
    QCOMPARE(clip.rate, rate);
    QCOMPARE(levels.read, 1.0);
}

void TestPakiet::recordRefusesBeforeRecording_data()
{
    QTest::addColumn<QString>("target");  // in a folder holding Sylaby/ba.wav
    QTest::addColumn<QString>("says");
    QTest::newRow("a file that is there") << "Sylaby/ba.wav" << "BŁĄD  nie mogę zapisać Sylaby/ba.wav: taki plik już istnieje";
    // A dangling link counts as a file already there.
    QTest::newRow("a link that is there") << "Sylaby/link.wav" << "BŁĄD  nie mogę zapisać Sylaby/link.wav: taki plik już istnieje";
    // There is no Sylabizacja folder in the test folder.
    QTest::newRow("no such folder") << "Sylabizacja/ba.wav" << "BŁĄD  nie ma folderu ";
    QTest::newRow("not a WAV name") << "Sylaby/ba.mp3" << "BŁĄD  nowe nagranie to plik o nazwie kończącej się na .wav";
    QTest::newRow("a folder") << "Sylaby" << "BŁĄD  nowe nagranie to plik o nazwie kończącej się na .wav";
}

void TestPakiet::recordRefusesBeforeRecording()
{
    // A parent is told before speaking, not after: no sound server runs
    // here, so a refusal that came after the microphone would say so.
    QFETCH(QString, target);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("Sylaby/ba.wav")), tone()));
    // The link points at a relative name that does not exist, so it dangles.
    QVERIFY(QFile::link(QStringLiteral("nie-ma.wav"), dir.filePath(QStringLiteral("Sylaby/link.wav"))));
    // The tool runs inside the folder, so the targets are relative to it.
    const Run run = tool({QStringLiteral("nagraj"), target}, dir.path());
    QCOMPARE(run.code, 1);
    QVERIFY2(run.output.startsWith(says), qPrintable(run.output));
    // QDir::System makes the dangling link show in the listing; the two entries placed must be all
    // the folder holds afterwards.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Sylaby"))).entryList(QDir::Files | QDir::System | QDir::Hidden),
             (QStringList{QStringLiteral("ba.wav"), QStringLiteral("link.wav")}));
}

// One below MinRate is refused and MaxRate itself is read, so MaxRate is inclusive.
void TestPakiet::readMono_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("read");
    QTest::newRow("1 Hz") << 1 << false;
    QTest::newRow("under a telephone's") << MinRate - 1 << false;
    QTest::newRow("8 kHz") << 8000 << true;
    QTest::newRow("768 kHz") << MaxRate << true;
    QTest::newRow("2 GHz") << 2000000000 << false;
}

void TestPakiet::readMono()
{
    QFETCH(int, rate);
    QFETCH(bool, read);
    QTemporaryDir dir;
    // The rate goes into the header as its four in-memory bytes, and the frames are the ones the
    // comment lists.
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
        // ReadMono folds the channels into one by their mean: (0.5 + -0.25) / 2 = 0.125 and (0.25
        // + 0.25) / 2 = 0.25. The middle frame, -1 and 1, is checked within 1e-4 rather than
        // exactly.
        QCOMPARE(clip.rate, rate);
        QCOMPARE(clip.samples.size(), size_t(3));
        QCOMPARE(clip.samples[0], 0.125f);
        QVERIFY(std::abs(clip.samples[1]) < 1e-4f);
        QCOMPARE(clip.samples[2], 0.25f);
    }
}

void TestPakiet::loudness_data()
{
    QTest::addColumn<QVector<float>>("samples");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("lufs");
    QTest::addColumn<bool>("brief");
    // The standard's own check: a 1 kHz sine at full scale in one channel
    // reads -3.01 LUFS, at any rate.
    QTest::newRow("1 kHz, 48 kHz") << vec(sine(48000, 1000, 0.1f, 2.0)) << 48000 << -23.01 << false;
    // Silent blocks are gated away; the six that straddle its ends count.
    QTest::newRow("1 kHz, 44.1 kHz, quiet around") << vec(sine(44100, 1000, 0.5f, 3.0, 2.0, 2.0)) << 44100 << -9.44 << false;
    // An amplitude of 0.1 is 20 dB below full scale: -3.01 - 20 = -23.01, the same at 8 kHz as at
    // 48 kHz. The 44.1 kHz row at 0.5 would read -3.01 - 6.02 = -9.03 as tone alone, and its end
    // blocks bring it to -9.44.
    QTest::newRow("1 kHz, 8 kHz") << vec(sine(8000, 1000, 0.1f, 2.0)) << 8000 << -23.01 << false;
    // Under 0.4 s: the loudest 400 ms, half of them the tone.
    QTest::newRow("0.2 s") << vec(sine(48000, 1000, 0.5f, 0.2, 0.3, 0.3)) << 48000 << -12.04 << true;
    // At 0.5 the tone alone reads -9.03. Filling half of a 400 ms window drops it 3.01 more, to
    // -12.04, with or without quiet around it; brief marks that reading.
    QTest::newRow("0.2 s at the very end") << vec(sine(48000, 1000, 0.5f, 0.2)) << 48000 << -12.04 << true;
    QTest::newRow("silence") << QVector<float>(48000, 0.f) << 48000 << Silent << false;
    QTest::newRow("nothing") << QVector<float>{} << 48000 << Silent << false;
    // A rate this low reads as Silent, not as a figure.
    QTest::newRow("under a telephone's rate") << vec(sine(4000, 500, 0.5f, 2.0)) << 4000 << Silent << false;
}

void TestPakiet::loudness()
{
    QFETCH(QVector<float>, samples);
    QFETCH(int, rate);
    QFETCH(double, lufs);
    QFETCH(bool, brief);
    const LoudnessReading reading = MeasureLoudness(std::vector<float>(samples.begin(), samples.end()), rate);
    // Within 0.05 LU.
    QVERIFY2(std::abs(reading.lufs - lufs) < 0.05, qPrintable(QString::number(reading.lufs)));
    QCOMPARE(reading.brief, brief);
}

void TestPakiet::trimSilence_data()
{
    QTest::addColumn<QVector<float>>("in");
    QTest::addColumn<QVector<float>>("out");
    // Samples of magnitude up to 0.001 are cut at either end, while the zero between 0.2 and -0.3
    // is kept.
    QTest::newRow("quiet ends cut, a quiet middle kept") << QVector<float>{0, 0.0005f, 0.2f, 0, -0.3f, 0.001f, 0}
                                                         << QVector<float>{0.2f, 0, -0.3f};
    // -0.0011 is just past the 0.001 line, so it counts as loud by its magnitude.
    QTest::newRow("negative counts as loud") << QVector<float>{-0.0011f} << QVector<float>{-0.0011f};
    // All quiet leaves nothing, and nothing stays nothing.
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
    // Trimming keeps the rate.
    QCOMPARE(clip.rate, 8000);
}

void TestPakiet::encodeWav_data()
{
    // The expected bytes are the whole file, compared as hex so that a failure shows where they
    // differ.
    QTest::addColumn<QVector<float>>("samples");
    QTest::addColumn<QByteArray>("wav");
    // Rounded to the nearest step, clamped to full scale.
    QTest::newRow("samples") << QVector<float>{0, 0.5f, -1, 2, -0.25f, 1}
                             << QByteArray::fromHex("52494646" "30000000" "57415645" "666d7420" "10000000" "0100"
                                                    "0100" "401f0000" "803e0000" "0200" "1000" "64617461" "0c000000"
                                                    "0000" "0040" "0180" "ff7f" "00e0" "ff7f");
    // No samples still give a full header and an empty data chunk.
    QTest::newRow("empty") << QVector<float>{}
                           << QByteArray::fromHex("52494646" "24000000" "57415645" "666d7420" "10000000" "0100"
                                                  "0100" "401f0000" "803e0000" "0200" "1000" "64617461" "00000000");
}

void TestPakiet::encodeWav()
{
    QFETCH(QVector<float>, samples);
    QFETCH(QByteArray, wav);
    // Encoded at 8000 Hz, the rate both expected headers were built for.
    QCOMPARE(EncodeWav16(std::vector<float>(samples.begin(), samples.end()), 8000).toHex(), wav.toHex());
}

void TestPakiet::writeNewFile_data()
{
    QTest::addColumn<QString>("there");  // what holds the name before: "", "file", "link", "no folder"
    QTest::addColumn<QString>("says");
    QTest::newRow("free name") << "" << "";
    QTest::newRow("a file there") << "file" << "taki plik już istnieje";
    QTest::newRow("a dangling link there") << "link" << "taki plik już istnieje";
    QTest::newRow("no folder") << "no folder" << "nie ma takiego folderu";
    QTest::newRow("a full disk") << "full" << "dysk jest pełny";
}

void TestPakiet::writeNewFile()
{
    QFETCH(QString, there);
    QFETCH(QString, says);
    QTemporaryDir dir;
    // Sets up what holds the name before the write: nothing, a file containing "theirs", a link to
    // a file that does not exist, or a path inside a missing folder.
    QString path = dir.filePath(QStringLiteral("ko.wav"));
    const QString elsewhere = dir.filePath(QStringLiteral("gdzie indziej.wav"));
    if (there == u"file")
        QVERIFY(WriteFile(path, "theirs"));
    else if (there == u"link")
        QVERIFY(QFile::link(elsewhere, path));
    else if (there == u"no folder")
        path = dir.filePath(QStringLiteral("Sylaby/ko.wav"));
    // The folder's entries before the write, hidden and system ones included, for comparison after
    // a refusal.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    QString error;
    rlimit before_limit{};
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // test process. The limit is 1024 bytes and the write is 4096.
    if (there == u"full") {
        // Files end at 1 KB, as on a full disk; the signal is ignored, as a full disk sends none.
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &before_limit);
        rlimit small = before_limit;
        small.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    const bool written = WriteNewFile(path, there == u"full" ? QByteArray(4096, 'x') : QByteArray("ours"), error);
    // Restored straight away, so the rest of this test and later tests write freely.
    if (there == u"full")
        ::setrlimit(RLIMIT_FSIZE, &before_limit);
    QCOMPARE(written, says.isEmpty());
    // The error must give both the reason and the path in native form.
    if (!says.isEmpty())
        QVERIFY2(error.contains(says) && error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // Nothing left beside it, and what was there is untouched.
    QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (says.isEmpty()) {
        // On success the file holds what was written, and apart from it the folder is unchanged.
        QCOMPARE(ReadFile(path), QByteArray("ours"));
        QVERIFY(after.removeOne(QStringLiteral("ko.wav")));
        // As readable as any new file of the user's.
        QVERIFY(WriteFile(elsewhere, "plain"));
        // The new file must get the same permissions as one that WriteFile makes.
        QCOMPARE(QFileInfo(path).permissions(), QFileInfo(elsewhere).permissions());
        QVERIFY(after.isEmpty());
        return;
    }
    // A refused write leaves the folder listing as it was: no partial file, no temporary and no
    // Sylaby folder.
    QCOMPARE(after, before);
    // An existing file keeps "theirs".
    QCOMPARE(ReadFile(path), there == u"file" ? QByteArray("theirs") : QByteArray());
    // Nothing was written through the dangling link into the file it names.
    QVERIFY(!QFileInfo::exists(elsewhere));
}

QTEST_MAIN(TestPakiet)
#include "tst_pakiet.moc"
