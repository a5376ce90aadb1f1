// wyrazogram-pakiet, the parents' pack tool: the syllable split, the check
// of a pack with one of each fault, and filling in missing recordings.

#include "loudness.h"
#include "packfill.h"
#include "syllables.h"
#include "testsupport.h"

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
    void usageAndExitCodes_data();
    void usageAndExitCodes();
    void fillMakesExactlyTheMissing();
    void equalizeMakesANewFile();
    void fillWithoutVoiceSaysSoOnce();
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

QTEST_MAIN(TestPakiet)
#include "tst_pakiet.moc"
