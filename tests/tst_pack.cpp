// Checks the bundled pack: every picture is an 800 x 800 JPG named by the
// grammar, every recording the game looks up for it is there and sound, and
// all of them are equally loud. Prints the loudness of each. And the pack
// check looks where the game looks.

#include "catalogue.h"
#include "clip.h"
#include "loudness.h"
#include "packcheck.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "userfolder.h"
#include "u_operacje.h"
#include "wordname.h"

#include <QDir>
#include <QDirIterator>
#include <QMultiMap>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

#include <functional>

namespace {

// Holds what readWav found in one file: error stays empty only when the file read as 16-bit PCM
// with sound data, and samples keeps the channels interleaved, one qint16 per channel per frame.
struct Wav
{
    QString error;
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    QVector<qint16> samples;
    // Interleaved samples are divided by the rate and by the channel count: 88200 samples of
    // stereo at 44100 Hz give 1.0 s. A zero rate gives 0, and qMax keeps a zero channel count from
    // dividing by zero.
    double seconds() const { return rate ? double(samples.size()) / rate / qMax(channels, 1) : 0; }
};

// Reads the whole file and checks the 12-byte RIFF/WAVE header. It then walks the chunks that
// follow, each a 4-byte id and a little-endian 32-bit size. The fmt and data chunks are taken and
// any other chunk is stepped over; the first fault found ends the walk with its message in error.
Wav readWav(const QString &path)
{
    Wav wav;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        wav.error = QStringLiteral("missing");
        return wav;
    }
    const QByteArray bytes = f.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        wav.error = QStringLiteral("not a WAV file");
        return wav;
    }
    const auto u16 = [&](int at) { return int(qFromLittleEndian<quint16>(bytes.constData() + at)); };
    // Sizes are widened to qint64, so body + size below cannot wrap an int on a chunk that claims
    // close to 4 GB.
    const auto u32 = [&](int at) { return qint64(qFromLittleEndian<quint32>(bytes.constData() + at)); };
    // A chunk is read only while its full 8-byte header fits; trailing bytes shorter than that are
    // ignored.
    for (qint64 at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(int(at), 4);
        const qint64 size = u32(int(at + 4));
        const qint64 body = at + 8;
        // Checked before any field is read, so every u16 and u32 below stays inside bytes.
        if (body + size > bytes.size()) {
            wav.error = QStringLiteral("chunk past the end");
            return wav;
        }
        // A fmt chunk needs its 16 bytes: format at 0, channels at 2, rate at 4 and bits per
        // sample at 14. The byte rate and block align between them are left unread.
        if (id == "fmt " && size >= 16) {
            wav.format = u16(int(body));
            wav.channels = u16(int(body + 2));
            wav.rate = int(u32(int(body + 4)));
            wav.bits = u16(int(body + 14));
        } else if (id == "data" && wav.bits == 16) {
            // The data chunk is decoded only when a 16-bit fmt chunk came before it; data ahead of
            // fmt is skipped and ends as an error below. size / 2 drops an odd last byte.
            wav.samples.resize(int(size / 2));
            for (int i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = qFromLittleEndian<qint16>(bytes.constData() + body + 2 * i);
        }
        // RIFF pads a chunk of odd size to an even length: a 5-byte chunk whose body starts at 20
        // is followed by the next header at 26.
        at = body + size + (size & 1);
    }
    // Format 1 is plain PCM. The form is checked first, so a file that is both in the wrong form
    // and empty reports its form.
    if (wav.format != 1 || wav.bits != 16)
        wav.error = QStringLiteral("not 16-bit PCM");
    else if (wav.samples.isEmpty())
        wav.error = QStringLiteral("no sound data");
    return wav;
}

// Returns the largest absolute sample in [from, to), with both bounds clamped to the samples; an
// empty or reversed range returns 0. Each sample is widened to int before qAbs, so -32768 reads as
// 32768.
int peak(const Wav &wav, int from, int to)
{
    int p = 0;
    for (int i = qMax(from, 0); i < qMin(to, int(wav.samples.size())); ++i)
        p = qMax(p, qAbs(int(wav.samples[i])));
    return p;
}

} // namespace

// Qt Test runs initTestCase first and then the other private slots in the order declared.
// pictures, words and recordings_data all read m_pictures, which initTestCase fills. A slot with a
// _data partner runs once per row that partner adds.
class TestPack : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pictures();
    void recordings_data();
    void recordings();
    void words();
    void listOfFilesIsWhole();
    void equallyLoud();
    void checkLooksWhereTheGamePlays_data();
    void checkLooksWhereTheGamePlays();

private:
    // The pack's folder, fixed at build time by WYRAZOGRAM_DATA_DIR; Zasoby, Sylaby and
    // Sylabizacja are looked for under it.
    QDir m_data{QStringLiteral(WYRAZOGRAM_DATA_DIR)};
    QStringList m_pictures;
};

void TestPack::initTestCase()
{
    m_pictures = ListPictures(m_data.filePath(QStringLiteral("Zasoby")));
    // A floor on the count catches a wrong path or an empty listing, and the count is printed when
    // it fails.
    QVERIFY2(m_pictures.size() >= 40, qPrintable(QString::number(m_pictures.size())));
}

void TestPack::pictures()
{
    for (const QString &name : m_pictures) {
        QCOMPARE(CheckPictureName(name), NameVerdict::Ok);
        // A name must already be in composed form (NFC); a decomposed name fails here even if it
        // passes the grammar check.
        QCOMPARE(name, name.normalized(QString::NormalizationForm_C));
        QImageReader reader(m_data.filePath(QStringLiteral("Zasoby/") + name));
        // The format is read from the file's content before decoding, so a file of another type
        // under a .jpg name fails here.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(name));
        // Twice the picture box: sharp on a screen scaled by 2.
        QVERIFY2(image.size() == QSize(800, 800), qPrintable(name));
    }
    // Every file under the data folder, subfolders included, is summed against a 15 MiB cap, that
    // is 15728640 bytes.
    qint64 bytes = 0;
    QDirIterator files(m_data.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        bytes += files.fileInfo().size();
    }
    QVERIFY2(bytes < 15 * 1024 * 1024, qPrintable(QString::number(bytes)));
}

void TestPack::words()
{
    // The stems of all names are joined, so each of the nine Polish letters with diacritics must
    // occur in at least one word.
    QString letters;
    for (const QString &name : m_pictures) {
        const int syllables = SplitSyllables(name).size();
        QVERIFY2(syllables >= 1 && syllables <= 5, qPrintable(name));
        letters += StripExtension(name);
    }
    for (QChar c : QStringLiteral("ąćęłńóśźż"))
        QVERIFY2(letters.contains(c), qPrintable(QString(c)));
    // A higher floor than the 40 of initTestCase.
    QVERIFY(m_pictures.size() >= 56);
}

// The workshop knows the pack by its list wherever it is copied: a pack
// made again without it would be a parent's to delete.
void TestPack::listOfFilesIsWhole()
{
    // Each file name is brought to composed form before comparing, so a file stored decomposed
    // still matches its listed entry. Both lists are sorted because neither order is fixed, and
    // QCOMPARE then fails on a file missing from either side.
    QStringList files;
    for (const char *folder : {"Zasoby", "Sylaby", "Sylabizacja"})
        for (const QString &name : QDir(m_data.filePath(QLatin1String(folder))).entryList(QDir::Files))
            files << QLatin1String(folder) + u'/' + Composed(name);
    QStringList listed = BundledPackFiles(m_data.path()).values();
    files.sort();
    listed.sort();
    QCOMPARE(listed, files);
}

// One row per distinct path, and the first limit added wins. A one-syllable word can send several
// of its lookups to the same file, and seen keeps that file from giving duplicate rows.
void TestPack::recordings_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("maxSeconds");
    QSet<QString> seen;
    const auto add = [&](const QString &path, double maxSeconds) {
        if (!seen.contains(path)) {
            seen.insert(path);
            QTest::newRow(qPrintable(path)) << path << maxSeconds;
        }
    };
    add(QStringLiteral("Zasoby/zle.wav"), 3);
    add(QStringLiteral("Zasoby/oklaski.wav"), 6);
    // Where the game looks for each word's recordings; a one-syllable word's
    // own recording stands in for its syllable and its syllabified form.
    for (const QString &name : m_pictures) {
        for (const PackReport::Recording &r : RecordingsOf(name, m_data.path(), m_data.filePath(QStringLiteral("Zasoby")))) {
            const QString path = m_data.relativeFilePath(QFileInfo(r.path).isFile() ? r.path : r.standIn);
            // Length limits by folder: 8 s for syllabified words, 2 s for syllables, and 4 s for
            // whole words and anything else.
            add(path, path.startsWith(QStringLiteral("Sylabizacja")) ? 8 : path.startsWith(QStringLiteral("Sylaby")) ? 2 : 4);
        }
    }
}

void TestPack::recordings()
{
    QFETCH(QString, path);
    QFETCH(double, maxSeconds);
    const Wav wav = readWav(m_data.filePath(path));
    QVERIFY2(wav.error.isEmpty(), qPrintable(wav.error));
    QVERIFY(wav.rate >= 8000);
    QVERIFY2(wav.seconds() >= 0.3 && wav.seconds() <= maxSeconds, qPrintable(QString::number(wav.seconds())));
    // Heard clearly, and ends in about 0.2 s of quiet.
    QVERIFY2(peak(wav, 0, wav.samples.size()) > 3000, "too quiet");
    // 0.15 s is counted in interleaved samples: at 44100 Hz mono that is 6615 samples, in stereo
    // 13230. All of them must stay under 300 of the 32767 full scale.
    const int tail = int(0.15 * wav.rate * wav.channels);
    QVERIFY2(peak(wav, wav.samples.size() - tail, wav.samples.size()) < 300, "no silence at the end");
}

// Levels are keyed by integrated loudness, so the map's first key is the quietest file and its
// last the loudest; a multimap keeps files with equal readings.
void TestPack::equallyLoud()
{
    // Speech, syllables, applause and the wrong-order sound, as a meter
    // reads them off the files: each within 1 LU of the pack's loudness.
    QMultiMap<double, QString> levels;
    QDirIterator files(m_data.path(), {QStringLiteral("*.wav")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        Clip clip;
        QVERIFY2(ReadMono(path, clip), qPrintable(path));
        const LoudnessReading reading = MeasureLoudness(clip.samples, clip.rate);
        // The true peak may pass PeakCeiling by at most 0.1.
        QVERIFY2(reading.truePeak <= PeakCeiling + 0.1, qPrintable(path));
        levels.insert(reading.lufs, m_data.relativeFilePath(path));
    }
    // More than 100 files guards against a walk that found almost nothing, which the range checks
    // below would let through.
    QVERIFY(levels.size() > 100);
    // Printed from quietest to loudest, so the log shows the spread whether or not the checks
    // pass.
    for (auto it = levels.cbegin(); it != levels.cend(); ++it)
        qInfo("%6.2f LUFS  %s", it.key(), qPrintable(it.value()));
    QVERIFY2(levels.firstKey() >= PackLevel - 1.0, qPrintable(levels.first()));
    QVERIFY2(levels.lastKey() <= PackLevel + 1.0, qPrintable(levels.last()));
}

// Each row builds a game folder holding the listed files. Each file's content is its own relative
// name, so the bytes played tell which file the game chose.
void TestPack::checkLooksWhereTheGamePlays_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("files");  // under the working folder, each holding its own name
    QTest::newRow("three syllables") << "cho-in-ka.jpg"
        << QStringList{"Zasoby/choinka.wav", "Sylaby/cho.wav", "Sylaby/in.wav", "Sylaby/ka.wav", "Sylabizacja/cho-in-ka.wav"};
    // Here Sylaby/ko.wav and Sylabizacja/ko-t.wav are absent, so nothing must be played for them
    // and the check must report them as absent.
    QTest::newRow("a syllable and the syllabified word missing") << "ko-t.jpg" << QStringList{"Zasoby/kot.wav", "Sylaby/t.wav"};
    QTest::newRow("one syllable, own recordings") << "kot.jpg"
        << QStringList{"Zasoby/kot.wav", "Sylaby/kot.wav", "Sylabizacja/kot.wav"};
    QTest::newRow("one syllable, the word stands in") << "kot.jpg" << QStringList{"Zasoby/kot.wav"};
    QTest::newRow("one syllable, its own beside the word") << "pies.jpg"
        << QStringList{"Zasoby/pies.wav", "Sylabizacja/pies.wav"};
    // Names in either Unicode form: a Mac writes "ż" as "z" and a combining dot.
    const auto mac = [](const QStringList &names) {
        QStringList out;
        for (const QString &n : names)
            out << n.normalized(QString::NormalizationForm_D);
        return out;
    };
    const QString zaba = QStringLiteral("ża-ba.jpg");
    const QStringList zabaFiles{QStringLiteral("Zasoby/żaba.wav"), QStringLiteral("Sylaby/ża.wav"),
                                QStringLiteral("Sylaby/ba.wav"), QStringLiteral("Sylabizacja/ża-ba.wav")};
    QTest::newRow("picture decomposed, recordings composed") << mac({zaba}).first() << zabaFiles;
    QTest::newRow("picture composed, recordings decomposed") << zaba << mac(zabaFiles);
    QTest::newRow("both decomposed") << mac({zaba}).first() << mac(zabaFiles);
    QTest::newRow("mixed: a syllable decomposed") << zaba
        << QStringList{zabaFiles[0], mac({zabaFiles[1]}).first(), zabaFiles[2], zabaFiles[3]};
    QTest::newRow("one syllable decomposed, the word stands in") << mac({QStringLiteral("żuk.jpg")}).first()
        << QStringList{QStringLiteral("Zasoby/żuk.wav")};
    QTest::newRow("one syllable composed, its stand-in decomposed") << QStringLiteral("żuk.jpg")
        << mac({QStringLiteral("Zasoby/żuk.wav")});
}

void TestPack::checkLooksWhereTheGamePlays()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, files);
    // Its soundData is read below as the list of sounds played so far, in order.
    RecordingPlatform platform;
    GameFolder folder({picture});
    // The content is the file's own relative path in UTF-8, the marker that expected() reads back.
    for (const QString &f : files)
        QVERIFY(WriteFile(folder.path() + u'/' + f, f.toUtf8()));
    const QList<PackReport::Recording> recordings = RecordingsOf(picture, folder.path(), folder.zasoby());
    // One entry for the whole word, one per syllable and one for the syllabified word: "cho-in-ka"
    // gives 3 + 2 = 5. Below, the first entry is taken as the word, entries 1 to n as the
    // syllables and the last as the syllabified form.
    QCOMPARE(recordings.size(), SplitSyllables(picture).size() + 2);
    // What the game plays for a recording the check lists: the file's own name, or nothing.
    const auto expected = [](const PackReport::Recording &r) {
        // An absent recording plays nothing, which played() reports as an empty array.
        if (!r.present)
            return QByteArray();
        return ReadFile(QFileInfo(r.path).isFile() ? r.path : r.standIn);
    };
    // Returns what the action added to soundData, or an empty array when it added nothing. A
    // silent click therefore compares equal to expected() of an absent recording.
    const auto played = [&](const std::function<void()> &action) {
        const int before = int(platform.soundData.size());
        action();
        return platform.soundData.size() > before ? platform.soundData.last() : QByteArray();
    };

    QVERIFY(StartGame());
    // The destructor of End calls EndGame on every way out of this function, including a failed
    // QCOMPARE, which returns early.
    struct End { ~End() { EndGame(); } } end;
    QCOMPARE(FOperacje->CurrentPictureName(), picture);
    // QTRY_COMPARE polls, since the word is played after the picture shows rather than inside
    // StartGame.
    QTRY_COMPARE(platform.soundData, QByteArrayList{expected(recordings.first())});  // the word, after showing
    QCOMPARE(played([] { FOperacje->BGrajClick(); }), expected(recordings.first()));
    // Syllables are indexed from 1 to SyllableCount, matching recordings.at(i).
    for (int i = 1; i <= FOperacje->SyllableCount; ++i) {
        TileLabel *tile = FOperacje->UchwytDoEtyk(Game().Syllables[i].LabelNo);
        // The tiles spell the word composed, whichever form its file name is in.
        QCOMPARE(tile->text(), Game().Syllables[i].Content);
        QCOMPARE(Game().Syllables[i].Content, Game().Syllables[i].Content.normalized(QString::NormalizationForm_C));
        // The click lands at (5, 5), inside the tile.
        QCOMPARE(played([tile] { QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(5, 5)); }),
                 expected(recordings.at(i)));
    }
    QCOMPARE(played([] { FOperacje->BSylabizujClick(); }), expected(recordings.last()));
    // Every recording written is one the check found, by the name it has.
    QStringList found;
    for (const PackReport::Recording &r : recordings)
        if (r.present)
            found << QDir(folder.path()).relativeFilePath(QFileInfo(r.path).isFile() ? r.path : r.standIn);
    for (const QString &f : files)
        QVERIFY2(found.contains(f), qPrintable(f));
    for (const PackReport::Recording &r : recordings)
        QVERIFY2(r.present == (files.contains(QDir(folder.path()).relativeFilePath(r.path))
                               || (!r.standIn.isEmpty() && files.contains(QDir(folder.path()).relativeFilePath(r.standIn)))),
                 qPrintable(RecordingLabel(r)));
}

QTEST_MAIN(TestPack)
#include "tst_pack.moc"
