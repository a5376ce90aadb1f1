/*
 * Tests the parent's workshop: saving, renaming and removing a word's picture and recordings on
 * disk, the word dialog's live check, split editor and recording rows, and the window's grid,
 * sorting and background checks. Most tests build a temporary game folder, call the public
 * functions or drive the widgets directly, then look at the files and texts left behind. init and
 * cleanup give each test a fresh RecordingPlatform, so the questions and messages it collects
 * start empty and the answer it gives is set per test. The helpers above the class make tones,
 * photos, a per-file size limit that fails like a full disk, and a large hard-linked pack whose
 * check runs long.
 */
#include "testsupport.h"

#include "catalogue.h"
#include "clip.h"
#include "filechooser.h"
#include "loudness.h"
#include "packcheck.h"
#include "recorder.h"
#include "scratchfolder.h"
#include "spliteditor.h"
#include "squarecropper.h"
#include "userfolder.h"
#include "wavfile.h"
#include "worddialog.h"
#include "wordfiles.h"
#include "wordmodel.h"
#include "wordnameeditor.h"
#include "workshopwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <csignal>

namespace {

// A second of a 440 Hz tone between short silences, as 16-bit mono WAV;
// at the pack's loudness by default.
Clip toneClip(float amplitude = 0.15f)
{
    // 2205 zero samples are 0.1 s of silence at 22050 Hz. Together with the 22050-sample tone and
    // the closing silence, the clip is 26460 samples, 1.2 s long.
    std::vector<float> samples(2205, 0.f);
    // i / 22050.0 is the time in seconds, so the sine makes 440 cycles in the one second, and its
    // peak equals amplitude.
    for (int i = 0; i < 22050; ++i)
        samples.push_back(amplitude * float(std::sin(2 * M_PI * 440 * i / 22050.0)));
    // The silence after the tone matches the one before it, so the sounding part sits in the
    // middle of the clip.
    samples.insert(samples.end(), 2205, 0.f);
    // The rate goes with the samples. Anything that turns a sample count into seconds divides by
    // it.
    return {samples, 22050};
}

// Tests that write recordings to disk use this. The default amplitude matches toneClip's, so both
// give the same sound.
QByteArray toneWav(float amplitude = 0.15f)
{
    // Built from the same clip the in-memory tests use, so a file and a take of the same amplitude
    // hold the same samples.
    const Clip tone = toneClip(amplitude);
    return EncodeWav16(tone.samples, tone.rate);
}

// nodiscard makes callers check the save. A photo that was never written would make loadPhoto fail
// for the wrong reason.
[[nodiscard]] bool photo(const QString &path, QSize size = {640, 480})
{
    // A plain one-colour image is enough here. The format on disk comes from the path's suffix
    // through QImage::save.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image.save(path);
}

// Whatever is in folder but no name of its own: a write's leftovers.
QStringList leftovers(const QString &folder)
{
    // QDir::Hidden is needed because names that start with a dot are hidden on Unix and would not
    // be listed otherwise. The filter then keeps only those dot names, which is how a half-done
    // write shows up. The tests expect the list to be empty.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

// Limits the size of any file this process writes, as a full disk does.
class FileSizeLimit
{
public:
    // Only the soft limit (rlim_cur) is lowered. It applies to each file separately, so every file
    // up to `bytes` still fits. Ignoring SIGXFSZ is what makes an oversized write fail with an
    // error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        // The old limits are read first so the destructor can put them back.
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Copying m_old keeps the hard limit as it was.
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Restores the limit when the scope ends, before the test writes anything large again.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    // Zero-initialised so the destructor has something defined to restore even if getrlimit fails.
    rlimit m_old{};
};

// A pack of many words whose check takes many seconds: each word's picture
// a 2000 x 1500 photo and each recording half a minute, all of them hard
// links to one file of each, so that the folder is made at once.
class SlowPack
{
public:
    // 150 words, each with three hard links, is enough for the pack check to run for seconds. The
    // reload and quit tests rely on that.
    static constexpr int Words = 150;
    // Returns false at the first folder, file or link that cannot be made. Callers QVERIFY the
    // result.
    bool make()
    {
        const QString work = m_dir.path();
        // Sylaby is created but left empty. Every word therefore lacks its syllable recordings,
        // which gives the check something to report.
        for (const char *sub : {"Zasoby", "Sylaby", "Sylabizacja"})
            if (!QDir(work).mkpath(QLatin1String(sub)))
                return false;
        // Pixels differ by position so the JPEG does not compress to almost nothing and takes real
        // time to decode.
        QImage image(2000, 1500, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
        const QString picture = m_dir.filePath(QStringLiteral("zdjecie.jpg"));
        // The recording is as long as MaxPackSeconds allows, so each recording is the largest the
        // pack accepts.
        std::vector<float> samples(size_t(MaxPackSeconds * 22050));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.15f * float(std::sin(2 * M_PI * 440 * double(i) / 22050));
        const QString recording = m_dir.filePath(QStringLiteral("nagranie.wav"));
        // One picture and one recording are written. Every word below links to these two files
        // instead of holding its own copy.
        if (!image.save(picture, "JPG", 90) || !WriteFile(recording, EncodeWav16(samples, 22050)))
            return false;
        // Uses POSIX link(), so both names are hard links to the same file. The lambda returns
        // true only when link returns 0.
        const auto link = [](const QString &from, const QString &to) {
            return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        // Ten syllables, one for each decimal digit of the word's number.
        static const char *const syllables[] = {"ba", "de", "ki", "lo", "mu", "py", "ra", "se", "ti", "wo"};
        // The digits of i choose the syllables. For i = 123: i % 10 = 3 gives "lo", i / 10 % 10 =
        // 2 gives "ki", i / 100 % 10 = 1 gives "de", so the name is "lo-ki-de". With fewer than
        // 1000 words every name is different.
        for (int i = 0; i < Words; ++i) {
            const QString a = QLatin1String(syllables[i % 10]), b = QLatin1String(syllables[i / 10 % 10]),
                          c = QLatin1String(syllables[i / 100 % 10]);
            // The hyphens mark the syllable breaks in the picture's name and in the syllabized
            // recording's name.
            const QString name = a + u'-' + b + u'-' + c;
            // Three links per word: the picture and the whole-word recording (its name without
            // hyphens) go in Zasoby, and the recording read by syllables goes in Sylabizacja under
            // the hyphenated name.
            if (!link(picture, work + QStringLiteral("/Zasoby/") + name + QStringLiteral(".jpg"))
                || !link(recording, work + QStringLiteral("/Zasoby/") + a + b + c + QStringLiteral(".wav"))
                || !link(recording, work + QStringLiteral("/Sylabizacja/") + name + QStringLiteral(".wav")))
                return false;
        }
        // By this point every word has all three of its links.
        return true;
    }
    // The tests open this path as a game folder.
    QString path() const { return m_dir.path(); }

private:
    // The temporary folder and everything linked inside it go away when the SlowPack is destroyed.
    QTemporaryDir m_dir;
};

} // namespace

class tst_workshop : public QObject
{
    Q_OBJECT

private slots:
    // Recreated for every test, so counts such as questions.size() start from zero.
    void init() { m_platform = std::make_unique<RecordingPlatform>(); }
    // Resetting here keeps one test's answers and messages out of the next test.
    void cleanup() { m_platform.reset(); }
    // Every recorder's thread has let its input go.
    void cleanupTestCase() { QVERIFY(Recorder::threadsEnded(10000)); }

    void savesRecordingsThenPicture();
    void replacesOnlyWhatWasChosen();
    void renamesAndRemovesOwnWords();
    void wordIsCheckedLive_data();
    void wordIsCheckedLive();
    void splitChangesByClicks();
    void closingWithUnsavedWorkAsks();
    void photoThatIsNoPicture();
    void gridShowsWordsThenFillsIn();
    void levelShownAndSortedByIt();
    void hidesABundledWord();
    void synthesizedWordIsSavedWhole();
    void microphoneUnpluggedMidTake();
    void typingDuringATake();
    void scratchFoldersGoEveryWayOut();
    void renameCarriesRecordingsThatFit_data();
    void renameCarriesRecordingsThatFit();
    void renameSplitsByClicks();
    void newWordIsLowerCaseUnlessKept();
    void spaceIsMarkedInTheSplit();
    void replaceQuestionNamesTheWords();
    void restoresABundledRecording();
    void tooQuietTakeSaysSoPlainly();
    void photoProblemsAreShown();
    void photoFolderKeptBetweenRuns();
    void rowTitlesShowWhole();
    void reloadDuringTheCheck();
    void quitDuringTheCheck();
    void microphonePluggedBack();
    void longTakeIsQuestioned_data();
    void longTakeIsQuestioned();
    void recordingWithAStalledServer();

private:
    // Owned per test. init and cleanup make and drop it.
    std::unique_ptr<RecordingPlatform> m_platform;
};

// SaveWord writes the recordings first and the picture last. A failure or a stop partway leaves
// whole files or none, and no dot-named temporaries.
void tst_workshop::savesRecordingsThenPicture()
{
    // A fresh game folder. The recordings and the picture below are all written into it.
    GameFolder game;
    const QString work = game.path();
    QImage big(800, 800, QImage::Format_RGB32);
    // Noise, so that the JPG is large.
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 800; ++x)
            big.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x ^ y) % 256));
    // The JPEG is encoded into memory, so its size can be compared with the WAV before anything
    // goes to disk.
    QByteArray jpg;
    QBuffer buffer(&jpg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(big.save(&buffer, "JPG", 90));
    const QByteArray wav = toneWav();
    // The picture must be more than twice a recording's size. The limit below then lets each
    // recording through but not the picture.
    QVERIFY(jpg.size() > wav.size() * 2);
    // The third field is false: the replace test below shows SaveWord refuses such a file when it
    // already exists.
    const QList<RecordingFile> files{{work + QStringLiteral("/Zasoby/burek.wav"), wav, false},
                                     {work + QStringLiteral("/Sylaby/bu.wav"), wav, false}};
    QStringList written;
    QString error;
    {
        // Room for the recordings, not for the picture: the disk fills up.
        FileSizeLimit limit(rlim_t(wav.size() + 1000));
        // The limit's scope closes right after this call, so the later writes in this test have no
        // cap.
        QVERIFY(!SaveWord(work, QStringLiteral("bu-rek.jpg"), jpg, files, written, error));
    }
    QVERIFY2(error.contains(QStringLiteral("dysk jest pełny")), qPrintable(error));
    // The recordings that were written are reported in the order they were given. A caller can use
    // this list to see what is already on disk.
    QCOMPARE(written, QStringList({files[0].path, files[1].path}));
    QVERIFY(!QFileInfo::exists(game.zasoby() + QStringLiteral("/bu-rek.jpg")));
    QCOMPARE(ReadFile(files[0].path), wav);
    // The failed picture write left no dot-named file in Zasoby.
    QCOMPARE(leftovers(game.zasoby()), QStringList());
    // Once there is room, the rest follows and nothing is written twice.
    written.clear();
    // An empty recording list and the same picture: only the picture is written this time, so
    // nothing is written twice.
    QVERIFY2(SaveWord(work, QStringLiteral("bu-rek.jpg"), jpg, {}, written, error), qPrintable(error));
    QCOMPARE(ReadFile(game.zasoby() + QStringLiteral("/bu-rek.jpg")), jpg);

    // A quit signal during the save: it stops between two files, each one
    // whole or not there, the picture (written last) not there.
    const QList<RecordingFile> more{{work + QStringLiteral("/Zasoby/kotek.wav"), wav, false},
                                    {work + QStringLiteral("/Sylaby/ko.wav"), wav, false},
                                    {work + QStringLiteral("/Sylaby/tek.wav"), wav, false}};
    written.clear();
    // Counts how often SaveWord asks whether to stop.
    int asked = 0;
    // The callback returns false on its first call and true from the second, because ++asked > 1.
    // The test expects SaveWord to stop after the first recording.
    QVERIFY(!SaveWord(work, QStringLiteral("ko-tek.jpg"), jpg, more, written, error, [&] { return ++asked > 1; }));
    QVERIFY2(error.contains(QStringLiteral("przerwany")), qPrintable(error));
    // Only the first recording is reported, and it is complete on disk. The other two were never
    // started.
    QCOMPARE(written, QStringList{more[0].path});
    QCOMPARE(ReadFile(more[0].path), wav);
    QVERIFY(!QFileInfo::exists(more[1].path) && !QFileInfo::exists(more[2].path));
    QVERIFY(!QFileInfo::exists(game.zasoby() + QStringLiteral("/ko-tek.jpg")));
    QCOMPARE(leftovers(game.zasoby()), QStringList());
    // The stop left no temporary in Sylaby either, where the two unwritten recordings would have
    // gone.
    QCOMPARE(leftovers(work + QStringLiteral("/Sylaby")), QStringList());
}

// Only files flagged for replacement are overwritten. A symlink into the pack is replaced by a
// regular file, and the pack's file stays as it was.
void tst_workshop::replacesOnlyWhatWasChosen()
{
    // New recordings of a word that is there.
    GameFolder game({QStringLiteral("ma-ma.jpg")});
    QTemporaryDir pack;
    const QString bundled = pack.filePath(QStringLiteral("ma.wav"));
    const QByteArray original = toneWav(0.1f);
    QVERIFY(WriteFile(bundled, original));
    QVERIFY(QDir().mkpath(game.path() + QStringLiteral("/Sylaby")));
    const QString link = game.path() + QStringLiteral("/Sylaby/ma.wav");
    // The working folder's syllable recording is a symlink to the pack's file.
    QVERIFY(QFile::link(bundled, link));
    // The parent's own whole-word recording, a regular file.
    const QString own = game.zasoby() + QStringLiteral("/mama.wav");
    QVERIFY(WriteFile(own, original));

    const QByteArray mine = toneWav(0.5f);
    QStringList written;
    QString error;
    // Unflagged, an existing file is refused with the "already exists" text, and the file keeps
    // its bytes.
    QVERIFY(!SaveWord(game.path(), QStringLiteral("ma-ma.jpg"), {}, {{own, mine, false}}, written, error));
    QVERIFY2(error.contains(QStringLiteral("taki plik już istnieje")), qPrintable(error));
    QCOMPARE(ReadFile(own), original);

    // Flagged, both are replaced: the link by a regular file holding the new bytes, and the
    // parent's file in place.
    QVERIFY2(SaveWord(game.path(), QStringLiteral("ma-ma.jpg"), {}, {{link, mine, true}, {own, mine, true}}, written, error),
             qPrintable(error));
    // The parent's own copy in the working folder; the pack's file as it was.
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(ReadFile(link), mine);
    QCOMPARE(ReadFile(bundled), original);
    QCOMPARE(ReadFile(own), mine);
}

// Renames move or drop recordings according to whether they still fit the new name. Removal
// deletes only syllable recordings no other word uses. Names that leave the folder or clash with
// game sounds are refused.
void tst_workshop::renamesAndRemovesOwnWords()
{
    GameFolder game({QStringLiteral("bu-rek.jpg"), QStringLiteral("bu-ty.jpg")});
    const QString w = game.path();
    const QByteArray wav = toneWav();
    // mkpath makes each subfolder before its file is written, because GameFolder may not have
    // created it.
    for (const char *f : {"/Zasoby/burek.wav", "/Sylaby/bu.wav", "/Sylaby/rek.wav", "/Sylabizacja/bu-rek.wav"}) {
        QVERIFY(QDir().mkpath(QFileInfo(w + QLatin1String(f)).path()));
        QVERIFY(WriteFile(w + QLatin1String(f), wav));
    }
    QString error;
    // A name that is taken leaves everything where it was.
    QVERIFY(WriteFile(w + QStringLiteral("/Zasoby/re-kin.jpg"), ReadFile(w + QStringLiteral("/Zasoby/bu-ty.jpg"))));
    // The clash is found before anything is moved. The check after confirms all of bu-rek's files
    // are still in place.
    QVERIFY(!RenameWord(w, QStringLiteral("bu-rek.jpg"), QStringLiteral("re-kin.jpg"), error));
    QVERIFY(error.contains(QStringLiteral("taki plik już istnieje")));
    for (const char *f : {"/Zasoby/bu-rek.jpg", "/Zasoby/burek.wav", "/Sylabizacja/bu-rek.wav"})
        QVERIFY2(QFileInfo::exists(w + QLatin1String(f)), f);
    QVERIFY(QFile::remove(w + QStringLiteral("/Zasoby/re-kin.jpg")));

    // The split changed, the word did not: its whole recording still fits,
    // the one by syllables does not.
    QCOMPARE(RecordingsLostByRename(w, QStringLiteral("bu-rek.jpg"), QStringLiteral("bur-ek.jpg")),
             QStringList({w + QStringLiteral("/Sylabizacja/bu-rek.wav")}));
    QVERIFY2(RenameWord(w, QStringLiteral("bu-rek.jpg"), QStringLiteral("bur-ek.jpg"), error), qPrintable(error));
    QVERIFY(QFileInfo::exists(w + QStringLiteral("/Zasoby/burek.wav")));
    QVERIFY(!QFileInfo::exists(w + QStringLiteral("/Sylabizacja/bu-rek.wav")));
    QVERIFY(!QFileInfo::exists(w + QStringLiteral("/Sylabizacja/bur-ek.wav")));
    // Another word: nothing of "burek" is heard for it.
    QCOMPARE(RecordingsLostByRename(w, QStringLiteral("bur-ek.jpg"), QStringLiteral("bu-re-czek.jpg")),
             QStringList({w + QStringLiteral("/Zasoby/burek.wav")}));
    // A name is a name: no way out of the folder, none of the game's own sounds.
    for (const char *bad : {"../bu-ty.jpg", "a/b.jpg", ".ukryty.jpg", "ok-la-ski.jpg", "zle.jpg"})
        QVERIFY2(!RenameWord(w, QStringLiteral("bur-ek.jpg"), QLatin1String(bad), error), bad);
    // Removal refuses a relative path out of Zasoby, so the picture stays.
    QVERIFY(!RemoveWord(w, QStringLiteral("../Zasoby/bur-ek.jpg"), error));
    QVERIFY(QFileInfo::exists(w + QStringLiteral("/Zasoby/bur-ek.jpg")));
    // After this rename burek.wav is gone and no bureczek.wav was made, while the syllable
    // recording rek.wav stays in Sylaby.
    QVERIFY2(RenameWord(w, QStringLiteral("bur-ek.jpg"), QStringLiteral("bu-re-czek.jpg"), error), qPrintable(error));
    QVERIFY(QFileInfo::exists(w + QStringLiteral("/Zasoby/bu-re-czek.jpg")));
    QVERIFY(!QFileInfo::exists(w + QStringLiteral("/Zasoby/burek.wav")));
    QVERIFY(!QFileInfo::exists(w + QStringLiteral("/Zasoby/bureczek.wav")));
    QVERIFY(QFileInfo::exists(w + QStringLiteral("/Sylaby/rek.wav")));
    // The recordings the removal below should delete are written by hand.
    QVERIFY(WriteFile(w + QStringLiteral("/Zasoby/bureczek.wav"), wav));
    QVERIFY(WriteFile(w + QStringLiteral("/Sylabizacja/bu-re-czek.wav"), wav));
    QVERIFY(WriteFile(w + QStringLiteral("/Sylaby/czek.wav"), wav));

    // Removal takes the picture, the whole-word recording, the syllabized recording and any
    // syllable no other word uses.
    QVERIFY2(RemoveWord(w, QStringLiteral("bu-re-czek.jpg"), error), qPrintable(error));
    for (const char *f : {"/Zasoby/bu-re-czek.jpg", "/Zasoby/bureczek.wav", "/Sylabizacja/bu-re-czek.wav"})
        QVERIFY2(!QFileInfo::exists(w + QLatin1String(f)), f);
    // "czek" served this word alone; "bu" still serves bu-ty; "rek" is no syllable of it.
    QVERIFY(!QFileInfo::exists(w + QStringLiteral("/Sylaby/czek.wav")));
    QVERIFY(QFileInfo::exists(w + QStringLiteral("/Sylaby/bu.wav")));
    QVERIFY(QFileInfo::exists(w + QStringLiteral("/Sylaby/rek.wav")));
    QVERIFY(QFileInfo::exists(w + QStringLiteral("/Zasoby/bu-ty.jpg")));
    // A picture that is not the parent's own is refused.
    QTemporaryDir pack;
    QVERIFY(WriteFile(pack.filePath(QStringLiteral("ko-za.jpg")), ReadFile(w + QStringLiteral("/Zasoby/bu-ty.jpg"))));
    QVERIFY(QFile::link(pack.filePath(QStringLiteral("ko-za.jpg")), w + QStringLiteral("/Zasoby/ko-za.jpg")));
    QVERIFY(!RemoveWord(w, QStringLiteral("ko-za.jpg"), error));
    QVERIFY(QFileInfo::exists(pack.filePath(QStringLiteral("ko-za.jpg"))));
}

// Each row gives what the parent types, the picture name the dialog should derive ("" when the
// word is refused), and a piece of the verdict text.
void tst_workshop::wordIsCheckedLive_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("says");
    QTest::newRow("suggested split") << "truskawka" << "tru-skaw-ka.jpg" << "";
    QTest::newRow("polish letters") << "żółw" << "żółw.jpg" << "";
    QTest::newRow("typed split kept") << "tru-ska-wka" << "tru-ska-wka.jpg" << "";
    QTest::newRow("a space") << "ma ma" << "" << "W wyrazie nie może być spacji";
    QTest::newRow("a space by a hyphen") << "Miś- U-sza-tek" << "" << "W wyrazie nie może być spacji";
    QTest::newRow("too many syllables") << "ba-ba-ba-ba-ba-ba-ba-ba-ba-ba-ba" << "" << "Najwyżej 10 sylab (tu jest 11)";
    QTest::newRow("a digit") << "kot1" << "" << "tylko litery";
    QTest::newRow("a path") << "../kot" << "" << "tylko litery";
    QTest::newRow("no vowel") << "brr" << "" << "samogłoskę";
    QTest::newRow("already there") << "koza" << "" << "już jest w grze (ko-za)";
    // Whitespace only counts as nothing typed.
    QTest::newRow("nothing") << "  " << "" << "Wpisz wyraz";
    QTest::newRow("the applause's name") << "oklaski" << "" << "dźwięki gry";
    QTest::newRow("the wrong order's name") << "zle" << "" << "dźwięki gry";
}

void tst_workshop::wordIsCheckedLive()
{
    QFETCH(QString, typed);
    QFETCH(QString, picture);
    QFETCH(QString, says);
    // ko-za is already in the folder, so typing "koza" must find it.
    GameFolder game({QStringLiteral("ko-za.jpg")});
    // An empty second argument opens the dialog for a new word.
    WordDialog dialog(game.path(), QString());
    dialog.setWord(typed);
    QCOMPARE(dialog.pictureName(), picture);
    QVERIFY2(dialog.verdict().contains(says), qPrintable(dialog.verdict()));
    // The game's start-up message is the game's; the parent is told what to change.
    QVERIFY2(!dialog.verdict().contains(QStringLiteral("uruchom")), qPrintable(dialog.verdict()));
    // A word the game takes has a row for each of its recordings.
    if (!picture.isEmpty()) {
        // Hyphens + 1 gives the syllable count. tru-skaw-ka has 3 and expects 5 rows: the word,
        // one per syllable, and the word read by syllables. A word of one syllable, such as żółw,
        // has only its word row.
        const int syllables = int(picture.count(u'-')) + 1;
        QCOMPARE(dialog.rows().size(), syllables == 1 ? 1 : syllables + 2);
    }
}

// Clicks on a gap put in or take out a syllable break, and the picture name and recording rows
// follow. Space and the arrow keys do the same from the keyboard.
void tst_workshop::splitChangesByClicks()
{
    GameFolder game;
    WordDialog dialog(game.path(), QString());
    dialog.show();
    // The window must be exposed before clicking, so the split editor's gapPosition matches real
    // geometry.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setWord(QStringLiteral("burek"));
    SplitEditor *split = dialog.splitEditor();
    QCOMPARE(split->syllables(), QStringList({"bu", "rek"}));
    QCOMPARE(dialog.rows().size(), 4);
    // A break put in between "b" and "u", then the one after "u" taken out.
    QTest::mouseClick(split, Qt::LeftButton, {}, split->gapPosition(0));
    QCOMPARE(split->syllables(), QStringList({"b", "u", "rek"}));
    // The offset shows a click near the gap is enough. Gap 1 here is the break after "u", which
    // this click removes.
    QTest::mouseClick(split, Qt::LeftButton, {}, split->gapPosition(1) + QPoint(3, 4));
    QCOMPARE(split->syllables(), QStringList({"b", "urek"}));
    QCOMPARE(dialog.pictureName(), QStringLiteral("b-urek.jpg"));
    // The rows are rebuilt for the new syllables, so "urek" gets a row and "rek" loses its own.
    QVERIFY(dialog.row(QStringLiteral("sylaba urek")));
    QVERIFY(!dialog.row(QStringLiteral("sylaba rek")));
    // From the keyboard: back to "bu-rek".
    split->setFocus();
    QTest::keyClick(split, Qt::Key_Space);
    QTest::keyClick(split, Qt::Key_Left);
    QTest::keyClick(split, Qt::Key_Space);
    QCOMPARE(split->syllables(), QStringList({"bu", "rek"}));
}

// Closing asks a question only when something unsaved is there. "No" keeps the dialog open, and
// Escape goes through the same path.
void tst_workshop::closingWithUnsavedWorkAsks()
{
    GameFolder game;
    QVERIFY(photo(game.path() + QStringLiteral("/zdjecie.png")));
    WordDialog dialog(game.path(), QString());
    dialog.show();
    // Nothing made: closes without a question.
    dialog.reject();
    QVERIFY(m_platform->questions.isEmpty());
    QVERIFY(!dialog.isVisible());

    dialog.show();
    // A loaded photo counts as unsaved work.
    QVERIFY(dialog.loadPhoto(game.path() + QStringLiteral("/zdjecie.png")));
    // The platform's answer decides the question the dialog asks.
    m_platform->answer = false;
    dialog.reject();
    QCOMPARE(m_platform->questions.size(), 1);
    QVERIFY(dialog.isVisible());
    m_platform->answer = true;
    // Escape asks again and, with "yes", the dialog closes.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(m_platform->questions.size(), 2);
    QVERIFY(!dialog.isVisible());
}

// A text file with a .jpg name fails to load, gives exactly one message, and does not mark the
// dialog as holding unsaved work.
void tst_workshop::photoThatIsNoPicture()
{
    GameFolder game;
    const QString text = game.path() + QStringLiteral("/zdjecie.jpg");
    QVERIFY(WriteFile(text, "To nie jest zdjęcie.\n"));
    WordDialog dialog(game.path(), QString());
    QVERIFY(!dialog.loadPhoto(text));
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(!dialog.unsaved());
}

// The grid lists every word at once, in the catalogue's order. Thumbnails and the check fill in
// later. Broken, cut-off and non-UTF-8 picture names are listed with their problems, not dropped.
void tst_workshop::gridShowsWordsThenFillsIn()
{
    GameFolder game({QStringLiteral("ko-za.jpg"), QStringLiteral("kot.jpg"), QStringLiteral("ąę-ma.jpg")});
    // Bytes that are no image at all.
    QVERIFY(game.addPicture(QStringLiteral("zepsu-ty.jpg"), QByteArray("nie obrazek")));
    // A photo whose copy stopped halfway, and a name an old program wrote in ISO 8859-2.
    QImage photo(160, 160, QImage::Format_RGB32);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x)
            photo.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
    QByteArray jpg;
    QBuffer buffer(&jpg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(photo.save(&buffer, "JPG", 90));
    // Half of a valid JPEG, as left by a copy that stopped partway.
    QVERIFY(game.addPicture(QStringLiteral("ma-ma.jpg"), jpg.left(jpg.size() / 2)));
    // Built from bytes with fopen so the name reaches the disk as a raw byte that is not valid
    // UTF-8. Going through QString would re-encode it.
    const QByteArray latin2 = QFile::encodeName(game.zasoby()) + "/\xbf" "aba.jpg";  // "żaba"
    FILE *f = std::fopen(latin2.constData(), "wb");
    QVERIFY(f);
    std::fwrite(jpg.constData(), 1, size_t(jpg.size()), f);
    std::fclose(f);
    QVERIFY(QFileInfo::exists(game.zasoby() + QStringLiteral("/ma-ma.jpg")));
    const QString w = game.path();
    // kot and ko-za get their whole-word recordings, and ko-za its two syllables. That gives the
    // problems compared below.
    for (const char *f : {"/Zasoby/kot.wav", "/Zasoby/koza.wav", "/Sylaby/ko.wav", "/Sylaby/za.wav"}) {
        QVERIFY(QDir().mkpath(QFileInfo(w + QLatin1String(f)).path()));
        QVERIFY(WriteFile(w + QLatin1String(f), toneWav()));
    }
    WorkshopWindow window;
    QVERIFY(window.openFolder(w));
    WordModel *model = window.model();
    // Every word at once, in the catalogue's order, before any thumbnail.
    QCOMPARE(model->rowCount(), 6);
    QStringList order;
    for (int i = 0; i < 6; ++i)
        order << model->word(i).picture;
    QCOMPARE(order, QStringList({"ąę-ma.jpg", "ko-za.jpg", "kot.jpg", "ma-ma.jpg", "zepsu-ty.jpg", "\\xbfaba.jpg"}));
    // Only the word whose name is not UTF-8 is flagged unreadable. The broken picture is readable
    // by name.
    QVERIFY(model->word(5).unreadable && !model->word(4).unreadable);
    // Both background jobs are waited for, because the decoration and problems below depend on
    // them.
    QTRY_VERIFY(model->thumbnailsDone());
    QTRY_VERIFY(model->checkDone());
    QVERIFY(!model->data(model->index(1), Qt::DecorationRole).value<QImage>().isNull());
    QVERIFY(model->data(model->index(4), Qt::DecorationRole).value<QImage>().isNull());
    // kot has one syllable and its whole-word recording, so nothing is missing.
    QCOMPARE(model->problems(2), QStringList());
    // ko-za has its word and syllable recordings, so only the syllabized one is reported.
    QCOMPARE(model->problems(1), QStringList({"Brak nagrania wyrazu czytanego sylabami."}));
    QVERIFY(model->problems(0).contains(QStringLiteral("Brak nagrania sylaby „ąę”.")));
    QVERIFY(model->problems(4).join(u' ').contains(QStringLiteral("Obrazka nie da się otworzyć")));
    QVERIFY(model->problems(3).join(u' ').contains(QStringLiteral("Obrazek jest ucięty")));
    QVERIFY(model->problems(5).join(u' ').contains(QStringLiteral("nie jest zapisana w UTF-8")));
    QVERIFY(!model->data(model->index(0), WordModel::BundledRole).toBool());
    // Nothing can be done to a file whose name cannot be read, but renaming it by hand.
    window.selectPicture(QStringLiteral("\\xbfaba.jpg"));
    // Recordings, rename and remove stay disabled for it.
    for (const char *button : {"nagrania", "zmien", "usun"}) {
        auto *b = window.findChild<QPushButton *>(QLatin1String(button));
        QVERIFY2(b && !b->isEnabled(), button);
    }

    // A folder that is no game's is refused, and the words stay.
    QTemporaryDir other;
    // A folder without Zasoby is refused with a message, and the model keeps the words it had.
    QVERIFY(!window.openFolder(other.path()));
    QVERIFY(m_platform->messages.last().text.contains(QStringLiteral("nie ma folderu Zasoby")));
    QCOMPARE(model->rowCount(), 6);
}

// The grid can be sorted by reading level. Selection follows the sorted view, and the chosen order
// survives a reload.
void tst_workshop::levelShownAndSortedByIt()
{
    // One word of each level, as the rules' own examples have them.
    GameFolder game({QStringLiteral("cho-in-ka.jpg"), QStringLiteral("krze-sło.jpg"), QStringLiteral("ma-ma.jpg"),
                     QStringLiteral("ża-ba.jpg"), QStringLiteral("źdźbło.jpg")});
    WorkshopWindow window;
    window.show();
    QVERIFY(window.openFolder(game.path()));
    // The grid's own model can differ from window.model() in row order, so the tests read rows
    // through it to see what is shown.
    const QAbstractItemModel *shown = window.grid()->model();
    const auto order = [&] {
        QStringList pictures;
        for (int r = 0; r < shown->rowCount(); ++r)
            pictures << shown->index(r, 0).data(WordModel::PictureRole).toString();
        return pictures;
    };
    const auto catalogue = [&] {
        QStringList pictures;
        for (int r = 0; r < window.model()->rowCount(); ++r)
            pictures << window.model()->word(r).picture;
        return pictures;
    };
    // Before any sort is chosen, the grid shows the catalogue's order.
    QCOMPARE(order(), catalogue());
    auto *sort = window.findChild<QComboBox *>(QStringLiteral("sortuj"));
    QVERIFY(sort);
    QCOMPARE(sort->currentText(), QStringLiteral("alfabetycznie"));
    // Chosen by its text, so the test does not depend on the combo's index for this entry.
    sort->setCurrentIndex(sort->findText(QStringLiteral("od najłatwiejszych")));
    QCOMPARE(order(), (QStringList{"ma-ma.jpg", "ża-ba.jpg", "cho-in-ka.jpg", "krze-sło.jpg", "źdźbło.jpg"}));
    // The five pictures are levels 1 to 5 in that order.
    for (int r = 0; r < shown->rowCount(); ++r)
        QCOMPARE(shown->index(r, 0).data(WordModel::LevelRole).toInt(), r + 1);
    // The word chosen in the sorted grid is the one the buttons act on.
    const QRect first = window.grid()->visualRect(shown->index(0, 0));
    QTest::mouseClick(window.grid()->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(window.currentPicture(), QStringLiteral("ma-ma.jpg"));
    window.selectPicture(QStringLiteral("źdźbło.jpg"));
    QCOMPARE(window.currentPicture(), QStringLiteral("źdźbło.jpg"));
    auto *level = window.findChild<QLabel *>(QStringLiteral("poziom"));
    QVERIFY(level);
    // The label uses the same level scale as the sort, 5 being the highest.
    QCOMPARE(level->text(), QStringLiteral("Poziom czytania: 5 z 5"));
    QVERIFY(level->toolTip().contains(QStringLiteral("1 – łatwy (ma-ma)")));
    // The folder read again keeps the order asked for; equals stay in the
    // alphabet's order.
    QVERIFY(game.addPicture(QStringLiteral("kot.jpg")));
    QVERIFY(window.openFolder(game.path()));
    QCOMPARE(order().mid(0, 2), (QStringList{"kot.jpg", "ma-ma.jpg"}));
    // Index 0 is the alphabetical entry, which matches the catalogue's order again.
    sort->setCurrentIndex(0);
    QCOMPARE(order(), catalogue());
    QCOMPARE(order().size(), 6);
}

// A word linked from the pack can only be hidden, which records it in the hidden list and leaves
// the pack alone. The parent's own word can only be removed, after a question.
void tst_workshop::hidesABundledWord()
{
    GameFolder game({QStringLiteral("ko-za.jpg")});
    QTemporaryDir pack;
    QVERIFY(WriteFile(pack.filePath(QStringLiteral("ko-t.jpg")), ReadFile(game.zasoby() + QStringLiteral("/ko-za.jpg"))));
    // The picture is a symlink into the pack, which makes ko-t a bundled word.
    QVERIFY(QFile::link(pack.filePath(QStringLiteral("ko-t.jpg")), game.zasoby() + QStringLiteral("/ko-t.jpg")));
    WorkshopWindow window;
    QVERIFY(window.openFolder(game.path()));
    window.selectPicture(QStringLiteral("ko-t.jpg"));
    auto *hide = window.findChild<QPushButton *>(QStringLiteral("ukryj"));
    auto *remove = window.findChild<QPushButton *>(QStringLiteral("usun"));
    // Which of the two buttons is shown depends on whether the selected word is bundled.
    QVERIFY(!hide->isHidden());
    QVERIFY(remove->isHidden());
    hide->click();
    QVERIFY(ReadHiddenList(game.path()).contains(QStringLiteral("ko-t.jpg")));
    // The symlink is gone from Zasoby, and the pack's file below is still there.
    QVERIFY(!QFileInfo(game.zasoby() + QStringLiteral("/ko-t.jpg")).isSymLink());
    QVERIFY(QFileInfo::exists(pack.filePath(QStringLiteral("ko-t.jpg"))));
    // The hidden word leaves the grid.
    QCOMPARE(window.model()->rowCount(), 1);
    // The parent's own word cannot be hidden, only removed (after a question).
    window.selectPicture(QStringLiteral("ko-za.jpg"));
    QVERIFY(hide->isHidden());
    // With "no", removal stops after the question and the picture stays.
    m_platform->answer = false;
    remove->click();
    QCOMPARE(m_platform->questions.size(), 1);
    QVERIFY(QFileInfo::exists(game.zasoby() + QStringLiteral("/ko-za.jpg")));
}

// With no microphone, each row can still be filled by synthesized speech. The saved word then
// passes the pack check whole and at the pack's loudness.
void tst_workshop::synthesizedWordIsSavedWhole()
{
    // espeak-ng must be on the path for synthesis.
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
        QSKIP("espeak-ng is not installed");
    GameFolder game;
    QVERIFY(photo(game.path() + QStringLiteral("/zdjecie.png"), {1200, 700}));
    WordDialog dialog(game.path(), QString());
    QVERIFY(dialog.loadPhoto(game.path() + QStringLiteral("/zdjecie.png")));
    dialog.setWord(QStringLiteral("burek"));
    QCOMPARE(dialog.rows().size(), 4);
    // Nothing recorded yet: a parent is asked before a silent word is saved.
    m_platform->answer = false;
    QVERIFY(!dialog.save());
    QCOMPARE(m_platform->questions.size(), 1);
    QVERIFY(m_platform->questions[0].contains(QStringLiteral("Brakuje nagrań: Wyraz „burek”, Sylaba „bu”")));
    QCOMPARE(ListPictures(game.zasoby()), QStringList());
    // Each row is waited on in turn: the record button goes disabled, then a synthesized take is
    // produced.
    for (RecordRow *row : dialog.rows()) {
        // The sound server has no input: every row says so, and speaks all the same.
        QTRY_VERIFY(!row->recordButton()->isEnabled());
        QVERIFY2(row->state().contains(QStringLiteral("Nie znaleziono mikrofonu")), qPrintable(row->state()));
        QVERIFY(!row->synthButton()->isHidden());
        row->synthButton()->click();
        QTRY_VERIFY2_WITH_TIMEOUT(row->hasTake(), qPrintable(row->state()), 10000);
    }
    QVERIFY(dialog.unsaved());
    // A click in the split and back: the takes are all still there.
    dialog.splitEditor()->resize(dialog.splitEditor()->sizeHint());
    // Gap 1 in bu-rek is the break between the syllables. Removing it drops the "bu" row, and
    // clicking again restores it.
    QTest::mouseClick(dialog.splitEditor(), Qt::LeftButton, {}, dialog.splitEditor()->gapPosition(1));
    QVERIFY(!dialog.row(QStringLiteral("sylaba bu")));
    QTest::mouseClick(dialog.splitEditor(), Qt::LeftButton, {}, dialog.splitEditor()->gapPosition(1));
    QCOMPARE(dialog.rows().size(), 4);
    // The takes survived the rows being rebuilt twice.
    for (RecordRow *row : dialog.rows())
        QVERIFY2(row->hasTake(), qPrintable(row->title()));
    QVERIFY(dialog.save());
    QVERIFY(!dialog.unsaved());
    QCOMPARE(dialog.savedPicture(), QStringLiteral("bu-rek.jpg"));
    QImage saved(game.zasoby() + QStringLiteral("/bu-rek.jpg"));
    // The 1200 × 700 photo is saved as an 800 × 800 picture.
    QCOMPARE(saved.size(), QSize(800, 800));
    // The game's own check finds the word whole, at the pack's loudness.
    const PackReport report = CheckPack(game.path(), game.zasoby());
    QCOMPARE(report.words.size(), 1);
    for (const PackReport::Recording &r : report.words[0].recordings)
        QVERIFY2(r.present, qPrintable(RecordingLabel(r)));
    QCOMPARE(report.offLevel, QStringList());
    QCOMPARE(report.broken, QStringList());
}

// A take stopped early or cut short by unplugging keeps the earlier take. A proper take is trimmed
// to its sound and brought to the pack's loudness.
void tst_workshop::microphoneUnpluggedMidTake()
{
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
        QSKIP("espeak-ng is not installed");
    GameFolder game;
    WordDialog dialog(game.path(), QString());
    dialog.setWord(QStringLiteral("kot"));
    RecordRow *row = dialog.row(QStringLiteral("wyraz"));
    QVERIFY(row);
    row->synthButton()->click();
    // A synthesized take first, so "the earlier take" below has something to keep.
    QTRY_VERIFY_WITH_TIMEOUT(row->hasTake(), 10000);
    const Clip before = row->take();

    // Plugging a device in must make the microphone list usable and enable recording.
    Microphone microphone;
    QVERIFY(microphone.plug());
    QTRY_VERIFY(dialog.microphones()->isEnabled());
    QVERIFY(row->recordButton()->isEnabled());
    QCOMPARE(dialog.microphones()->count(), 1);
    // Stopped before the parent was asked to speak: the earlier take stays, nothing is blamed.
    row->recordButton()->click();
    QCOMPARE(dialog.recordingRow(), row);
    QVERIFY(!row->playButton()->isEnabled());
    row->stopButton()->click();
    QVERIFY(!dialog.recordingRow());
    QCOMPARE(row->state(), QStringLiteral("Nagrywanie przerwane. Poprzednie nagranie zostało."));
    QCOMPARE(row->take().samples.size(), before.samples.size());
    QVERIFY(row->playButton()->isEnabled());

    // A take: spoken after the countdown, trimmed and evened.
    const QString tone = game.path() + QStringLiteral("/ton.wav");
    // The tone is played into the plugged device while the row records.
    QVERIFY(WriteFile(tone, toneWav(0.5f)));
    row->recordButton()->click();
    // Waits for the prompt to speak, which the row shows only after its countdown.
    QTRY_VERIFY_WITH_TIMEOUT(row->state().contains(QStringLiteral("Mów teraz")), 10000);
    QVERIFY(Microphone::play(tone));
    // 1.5 s covers the 1.2 s clip, silences included.
    QTest::qWait(1500);
    row->stopButton()->click();
    QVERIFY2(row->hasTake(), qPrintable(row->state()));
    // The tone's second, trimmed to within 50 ms of it.
    const auto span = SoundingSpan(row->take().samples);
    const double sounding = double(span.second - span.first) / row->take().rate;
    QVERIFY2(std::abs(sounding - 1.0) < 0.05, qPrintable(QString::number(sounding)));
    const LoudnessReading level = MeasureLoudness(row->take().samples, row->take().rate);
    // A one-unit window around PackLevel, in the LUFS of MeasureLoudness.
    QVERIFY2(std::abs(level.lufs - PackLevel) < 1.0, qPrintable(QString::number(level.lufs)));
    const Clip spoken = row->take();

    row->recordButton()->click();
    QCOMPARE(dialog.recordingRow(), row);
    // Pulled out while the parent speaks.
    QTRY_VERIFY_WITH_TIMEOUT(row->state().contains(QStringLiteral("Uwaga")), 10000);
    microphone.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.recordingRow(), 10000);
    QVERIFY2(row->state().contains(QStringLiteral("Poprzednie nagranie zostało")), qPrintable(row->state()));
    QVERIFY(row->hasTake());
    // The cut-short take is discarded. The one from the tone stays, with the same length.
    QCOMPARE(row->take().samples.size(), spoken.samples.size());
    QTRY_VERIFY(!row->recordButton()->isEnabled());
    QVERIFY(dialog.unsaved());
}

// A key press during a take stops it. A second key press arriving while the rows are being rebuilt
// leaves one row per recording and no use of deleted rows.
void tst_workshop::typingDuringATake()
{
    GameFolder game;
    WordDialog dialog(game.path(), QString());
    Microphone microphone;
    QVERIFY(microphone.plug());
    QTest::keyClicks(dialog.wordEdit(), QStringLiteral("koza"));
    RecordRow *row = dialog.row(QStringLiteral("wyraz"));
    QVERIFY(row);
    QCOMPARE(dialog.rows().size(), 4);
    // Recording needs the microphone to be listed, which happens asynchronously.
    QTRY_VERIFY(row->recordButton()->isEnabled());
    row->recordButton()->click();
    QCOMPARE(dialog.recordingRow(), row);
    // Typing on stops the take, and the next key press comes in while the
    // rows are still being rebuilt for the first.
    auto *recorder = dialog.findChild<Recorder *>();
    QVERIFY(recorder);
    bool typed = false;
    // Runs inside the finished signal, so the 'i' is typed while the dialog is still handling the
    // stop caused by 'k'. The typed flag lets it fire only once.
    connect(recorder, &Recorder::finished, &dialog, [&] {
        if (!typed) {
            typed = true;
            QTest::keyClick(dialog.wordEdit(), Qt::Key_I);
        }
    });
    // 'k' stops the take, and the connection above types 'i' from within that stop.
    QTest::keyClick(dialog.wordEdit(), Qt::Key_K);
    QVERIFY(typed);
    QVERIFY(!dialog.recordingRow());
    // The rows are the last word's, each once.
    QCOMPARE(dialog.wordEdit()->text(), QStringLiteral("kozaki"));
    QCOMPARE(dialog.pictureName(), QStringLiteral("ko-za-ki.jpg"));
    QVERIFY(dialog.row(QStringLiteral("wyraz")));
    QCOMPARE(dialog.row(QStringLiteral("wyraz"))->text(), QStringLiteral("kozaki"));
    QVERIFY(dialog.row(QStringLiteral("sylaba ki")));
    // kozaki has three syllables, so it has five rows, each listed once.
    QCOMPARE(dialog.rows().size(), 5);
    for (RecordRow *r : dialog.rows())
        QCOMPARE(dialog.rows().count(r), 1);
    // The rows let go are deleted, and nothing touches them after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(dialog.wordEdit(), Qt::Key_Backspace);
    QCOMPARE(dialog.pictureName(), QStringLiteral("ko-zak.jpg"));
}

// Each dialog's scratch folder carries the process ID in its name. RemoveScratchFolders clears
// this process's folders. At start-up only folders of this program whose owner process is gone are
// removed.
void tst_workshop::scratchFoldersGoEveryWayOut()
{
    GameFolder game;
    // The dashes around the ID keep it from matching part of a longer number.
    const QString pid = QStringLiteral("-%1-").arg(QCoreApplication::applicationPid());
    QString scratch;
    {
        WordDialog dialog(game.path(), QString());
        scratch = dialog.scratch();
        QVERIFY(QFileInfo(scratch).isDir());
        QVERIFY2(QFileInfo(scratch).fileName().contains(pid), qPrintable(scratch));
        // A quit signal over the window ends the program at once: the
        // folder goes before it does.
        RemoveScratchFolders();
        QVERIFY(!QFileInfo::exists(scratch));
    }

    // A workshop that was killed: its folder goes at the next start, and
    // only such a folder.
    QProcess gone;
    // A process started and waited for, so its ID belongs to no running process when the folders
    // are checked.
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const qint64 dead = gone.processId();
    QVERIFY(gone.waitForFinished());
    QTemporaryDir temp;
    const QString program = QCoreApplication::applicationName();
    // Builds names in the program-pid-tail pattern that the test expects scratch folders to
    // follow.
    const auto folder = [&](qint64 owner, const QString &tail) {
        return temp.filePath(QStringLiteral("%1-%2-%3").arg(program).arg(owner).arg(tail));
    };
    // One folder each for the finished process, this process, ID 1 (which is running) and another
    // program's prefix. Only the first should go.
    for (const QString &f : {folder(dead, QStringLiteral("aB3xYz")), folder(QCoreApplication::applicationPid(), QStringLiteral("aaaaaa")),
                             folder(1, QStringLiteral("bbbbbb")), temp.filePath(QStringLiteral("inny-%1-cccccc").arg(dead))})
        QVERIFY(QDir().mkpath(f + QStringLiteral("/nagranie")));
    // A symlink named like a dead owner's folder, pointing at the temporary folder itself. It is
    // counted out and left as a link.
    QVERIFY(QFile::link(temp.path(), folder(dead, QStringLiteral("link00"))));
    // The count of removed folders is exactly 1.
    QCOMPARE(RemoveStaleScratchFolders(temp.path()), 1);
    QVERIFY(!QFileInfo::exists(folder(dead, QStringLiteral("aB3xYz"))));
    QVERIFY(QFileInfo(folder(QCoreApplication::applicationPid(), QStringLiteral("aaaaaa"))).isDir());
    QVERIFY(QFileInfo(folder(1, QStringLiteral("bbbbbb"))).isDir());
    QVERIFY(QFileInfo(temp.filePath(QStringLiteral("inny-%1-cccccc").arg(dead))).isDir());
    QVERIFY(QFileInfo(folder(dead, QStringLiteral("link00"))).isSymLink());
}

// Each row renames Przed-szko-le.jpg and lists what must then exist with its old sound, what must
// be gone, and what the warning before the rename names.
void tst_workshop::renameCarriesRecordingsThatFit_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("others");  // more words of the parent's
    QTest::addColumn<QStringList>("there");   // after the rename, with the recording's sound
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("lost");    // as the parent is told before
    // The old capitalised names. After any rename that changes the case they must no longer exist.
    const QStringList oldOnes = {"Zasoby/Przedszkole.wav", "Sylaby/Przed.wav", "Sylabizacja/Przed-szko-le.wav"};
    QTest::newRow("letter case only")
        << "przed-szko-le.jpg" << QStringList()
        << QStringList({"Zasoby/przedszkole.wav", "Sylaby/przed.wav", "Sylaby/szko.wav", "Sylaby/le.wav",
                        "Sylabizacja/przed-szko-le.wav"})
        << oldOnes << QStringList();
    QTest::newRow("letter case and split")
        << "przed-szkole.jpg" << QStringList()
        << QStringList({"Zasoby/przedszkole.wav", "Sylaby/przed.wav", "Sylaby/szko.wav", "Sylaby/le.wav"})
        << oldOnes << QStringList({"Sylabizacja/Przed-szko-le.wav"});
    // Another word starting with "Przed" uses the capitalised syllable, so Sylaby/Przed.wav stays
    // while a lower-case copy is added.
    QTest::newRow("a syllable another word hears")
        << "przed-szko-le.jpg" << QStringList({"Przed-po-łu-dnie.jpg"})
        << QStringList({"Zasoby/przedszkole.wav", "Sylaby/przed.wav", "Sylaby/Przed.wav", "Sylabizacja/przed-szko-le.wav"})
        << QStringList({"Zasoby/Przedszkole.wav", "Sylabizacja/Przed-szko-le.wav"}) << QStringList();
    // Different letters: the whole and syllabized recordings cannot follow, and the capitalised
    // syllable is gone with no other word using it.
    QTest::newRow("other letters")
        << "przed-szko-la.jpg" << QStringList()
        << QStringList({"Sylaby/przed.wav", "Sylaby/szko.wav", "Sylaby/le.wav"})
        << QStringList({"Zasoby/Przedszkole.wav", "Zasoby/przedszkola.wav", "Sylabizacja/Przed-szko-le.wav",
                        "Sylabizacja/przed-szko-la.wav", "Sylaby/Przed.wav"})
        << QStringList({"Zasoby/Przedszkole.wav", "Sylabizacja/Przed-szko-le.wav"});
}

void tst_workshop::renameCarriesRecordingsThatFit()
{
    QFETCH(QString, to);
    QFETCH(QStringList, others);
    QFETCH(QStringList, there);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, lost);
    // The word being renamed plus the row's other words.
    GameFolder game(QStringList({"Przed-szko-le.jpg"}) + others);
    const QString w = game.path() + u'/';
    // Each recording a sound of its own, to tell where it went.
    const QStringList files = {"Zasoby/Przedszkole.wav", "Sylaby/Przed.wav", "Sylaby/szko.wav", "Sylaby/le.wav",
                               "Sylabizacja/Przed-szko-le.wav"};
    QHash<QString, QByteArray> sound;
    for (int i = 0; i < files.size(); ++i) {
        QVERIFY(QDir().mkpath(QFileInfo(w + files[i]).path()));
        // Keyed by lower-case file name, so a file renamed only in case is compared with the sound
        // it had. Amplitudes rise by 0.05 per file, from 0.05 to 0.25, so every file differs.
        sound[QFileInfo(files[i]).fileName().toLower()] = toneWav(0.05f + 0.05f * float(i));
        QVERIFY(WriteFile(w + files[i], sound[QFileInfo(files[i]).fileName().toLower()]));
    }
    QStringList told;
    // The lost list is made relative to the game folder so it compares with the row's paths.
    for (const QString &path : RecordingsLostByRename(game.path(), QStringLiteral("Przed-szko-le.jpg"), to))
        told << QDir(game.path()).relativeFilePath(path);
    QCOMPARE(told, lost);
    QString error;
    QVERIFY2(RenameWord(game.path(), QStringLiteral("Przed-szko-le.jpg"), to, error), qPrintable(error));
    // The picture now carries the new name.
    QVERIFY(QFileInfo::exists(game.zasoby() + u'/' + to));
    for (const QString &f : there)
        QVERIFY2(ReadFile(w + f) == sound.value(QFileInfo(f).fileName().toLower()), qPrintable(f));
    for (const QString &f : gone)
        QVERIFY2(!QFileInfo::exists(w + f), qPrintable(f));
}

// The rename dialog starts from the word as it is, capital kept. Unchecking the capital and
// clicking gaps changes the new name. When all recordings can follow, the rename asks nothing.
void tst_workshop::renameSplitsByClicks()
{
    GameFolder game({QStringLiteral("Bu-rek.jpg")});
    const QString w = game.path();
    QVERIFY(WriteFile(w + QStringLiteral("/Zasoby/Burek.wav"), toneWav()));
    WorkshopWindow window;
    QVERIFY(window.openFolder(w));
    window.selectPicture(QStringLiteral("Bu-rek.jpg"));
    window.findChild<QPushButton *>(QStringLiteral("zmien"))->click();
    auto *dialog = window.findChild<RenameDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    WordNameEditor *name = dialog->nameEditor();
    // The word as it is, its capital kept: nothing to rename yet.
    QCOMPARE(name->splitEditor()->syllables(), QStringList({"Bu", "rek"}));
    QVERIFY(name->capitalBox()->isChecked());
    // Nothing has changed yet, so renaming is disabled.
    QVERIFY(!dialog->renameButton()->isEnabled());
    auto *note = dialog->findChild<QLabel *>(QStringLiteral("nagrania"));
    name->capitalBox()->click();
    QCOMPARE(name->splitEditor()->syllables(), QStringList({"bu", "rek"}));
    // The note says all recordings will move with the word.
    QCOMPARE(note->text(), QStringLiteral("Nagrania pójdą razem z wyrazem."));
    // Split with a click, as a new word is.
    QTest::mouseClick(name->splitEditor(), Qt::LeftButton, {}, name->splitEditor()->gapPosition(2));
    QCOMPARE(dialog->newPicture(), QStringLiteral("bu-r-ek.jpg"));
    QTest::mouseClick(name->splitEditor(), Qt::LeftButton, {}, name->splitEditor()->gapPosition(2));
    dialog->renameButton()->click();
    // No question was asked, since no recording would be lost.
    QVERIFY(m_platform->questions.isEmpty());
    QVERIFY(QFileInfo::exists(game.zasoby() + QStringLiteral("/bu-rek.jpg")));
    // The whole-word recording moved with the word and lost its capital.
    QVERIFY(QFileInfo::exists(game.zasoby() + QStringLiteral("/burek.wav")));
    // The window keeps the renamed word selected.
    QCOMPARE(window.currentPicture(), QStringLiteral("bu-rek.jpg"));
}

// A capital the parent types is dropped from the picture name unless the box is checked, and
// toggling it keeps the parent's split.
void tst_workshop::newWordIsLowerCaseUnlessKept()
{
    GameFolder game;
    WordDialog dialog(game.path(), QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCheckBox *capital = dialog.nameEditor()->capitalBox();
    dialog.setWord(QStringLiteral("kotek"));
    // The box is hidden while the word has no capital to keep.
    QVERIFY(!capital->isVisible());
    dialog.setWord(QStringLiteral("Kotek"));
    QCOMPARE(dialog.pictureName(), QStringLiteral("ko-tek.jpg"));
    QVERIFY(capital->isVisible() && !capital->isChecked());
    // The parent's split stays when the capital comes back.
    SplitEditor *split = dialog.splitEditor();
    // Gap 2 gives ko-t-ek. The capital clicks after it must not undo that split.
    QTest::mouseClick(split, Qt::LeftButton, {}, split->gapPosition(2));
    QCOMPARE(dialog.pictureName(), QStringLiteral("ko-t-ek.jpg"));
    capital->click();
    QCOMPARE(dialog.pictureName(), QStringLiteral("Ko-t-ek.jpg"));
    // The syllable row follows the capital too.
    QVERIFY(dialog.row(QStringLiteral("sylaba Ko")));
    capital->click();
    QCOMPARE(dialog.pictureName(), QStringLiteral("ko-t-ek.jpg"));
}

// A space inside a syllable is drawn on a tile coloured differently from a letter's tile.
void tst_workshop::spaceIsMarkedInTheSplit()
{
    SplitEditor split;
    split.setSyllables({QStringLiteral("ma ma")});
    split.resize(split.sizeHint());
    const QImage shot = split.grab().toImage();
    // Just inside the tiles of "a" and of the space, where no letter is drawn.
    const QColor letter = shot.pixelColor(split.gapPosition(0) + QPoint(10, 0));
    const QColor space = shot.pixelColor(split.gapPosition(1) + QPoint(10, 0));
    QVERIFY2(letter.green() > 200, qPrintable(letter.name()));
    QVERIFY2(space.red() > 150 && space.green() < 100, qPrintable(space.name()));
}

// Before replacing recordings, the question names the other words that use a replaced syllable and
// lists the whole word. It says nothing of bundled recordings when none is replaced.
void tst_workshop::replaceQuestionNamesTheWords()
{
    GameFolder game({QStringLiteral("ba-nan.jpg"), QStringLiteral("ry-ba.jpg"), QStringLiteral("ża-ba.jpg"),
                     QStringLiteral("ko-za.jpg")});
    const QString w = game.path();
    QVERIFY(QDir().mkpath(w + QStringLiteral("/Sylaby")));
    QVERIFY(WriteFile(w + QStringLiteral("/Sylaby/ba.wav"), toneWav()));
    QVERIFY(WriteFile(w + QStringLiteral("/Zasoby/banan.wav"), toneWav()));
    WordDialog dialog(w, QStringLiteral("ba-nan.jpg"));
    // Takes restored into two rows that already have files on disk, so saving would replace both.
    const Clip take = toneClip(0.3f);
    dialog.row(QStringLiteral("sylaba ba"))->restore(take);
    dialog.row(QStringLiteral("wyraz"))->restore(take);
    // "No" keeps the files. Only the question's text is checked.
    m_platform->answer = false;
    QVERIFY(!dialog.save());
    QCOMPARE(m_platform->questions.size(), 1);
    const QString asked = m_platform->questions.first();
    QVERIFY2(asked.contains(QStringLiteral("Sylaba „ba” – słychać ją też w: ry-ba, ża-ba\n")), qPrintable(asked));
    QVERIFY2(asked.contains(QStringLiteral("• Wyraz „banan”\n")), qPrintable(asked));
    // None of the game's own recordings is replaced: nothing said of them.
    QVERIFY2(!asked.contains(QStringLiteral("dołączon")), qPrintable(asked));
}

// A recording the parent made over a bundled one can be put back: the question and the restore
// button point to it, and restoring makes the link into the pack again.
void tst_workshop::restoresABundledRecording()
{
    // A pack and a working folder made of links to it, as the game makes them.
    QTemporaryDir pack;
    const QByteArray bundled = toneWav(0.1f);
    for (const char *f : {"Zasoby/ko-za.jpg", "Zasoby/koza.wav", "Sylaby/ko.wav", "Sylaby/za.wav", "Sylabizacja/ko-za.wav"}) {
        QVERIFY(QDir().mkpath(QFileInfo(pack.filePath(QLatin1String(f))).path()));
        QVERIFY(WriteFile(pack.filePath(QLatin1String(f)), bundled));
    }
    GameFolder game;
    // An empty string means the working folder was made without error.
    QCOMPARE(PrepareUserFolder(pack.path(), game.path()), QString());
    const QString link = game.path() + QStringLiteral("/Sylaby/ko.wav");
    QVERIFY(QFileInfo(link).isSymLink());
    WordDialog dialog(game.path(), QStringLiteral("ko-za.jpg"));
    dialog.show();
    RecordRow *row = dialog.row(QStringLiteral("sylaba ko"));
    // Restore stays hidden while the row still uses the pack's file.
    QVERIFY(!row->restoreButton()->isVisible());
    const Clip take = toneClip(0.3f);
    row->restore(take);
    // "Yes" to the replace question, whose text tells the parent about the restore button.
    m_platform->answer = true;
    QVERIFY(dialog.save());
    QVERIFY(m_platform->questions.first().contains(QStringLiteral("„Przywróć nagranie dołączone do gry”")));
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(row->restoreButton()->isVisible());
    QVERIFY(!dialog.row(QStringLiteral("sylaba za"))->restoreButton()->isVisible());

    // Asked first; "no" leaves the parent's recording.
    m_platform->answer = false;
    row->restoreButton()->click();
    QCOMPARE(m_platform->questions.size(), 2);
    QVERIFY(!QFileInfo(link).isSymLink());
    m_platform->answer = true;
    row->restoreButton()->click();
    QVERIFY(QFileInfo(link).isSymLink());
    // The link points again at the pack's file, through its canonical path.
    QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(pack.filePath(QStringLiteral("Sylaby/ko.wav"))).canonicalFilePath());
    QCOMPARE(ReadFile(link), bundled);
    QCOMPARE(ReadFile(pack.filePath(QStringLiteral("Sylaby/ko.wav"))), bundled);
    // Restoring left no temporary in Sylaby.
    QCOMPARE(leftovers(game.path() + QStringLiteral("/Sylaby")), QStringList());
    QCOMPARE(row->state(), QStringLiteral("Jest nagranie dołączone do gry."));
    QVERIFY(!row->restoreButton()->isVisible());
    // Nothing of the game's to give back in a folder of the parent's own.
    GameFolder own({QStringLiteral("ko-za.jpg")});
    QVERIFY(QDir().mkpath(own.path() + QStringLiteral("/Sylaby")));
    QVERIFY(WriteFile(own.path() + QStringLiteral("/Sylaby/ko.wav"), bundled));
    // In a folder with no pack behind it, no bundled recording is found.
    QCOMPARE(BundledRecording(own.path(), own.path() + QStringLiteral("/Sylaby/ko.wav")), QString());
}

// At amplitude 0.0004 the take is refused as too quiet, in plain words, without loudness units.
void tst_workshop::tooQuietTakeSaysSoPlainly()
{
    GameFolder game;
    WordDialog dialog(game.path(), QString());
    dialog.setWord(QStringLiteral("kot"));
    RecordRow *row = dialog.row(QStringLiteral("wyraz"));
    row->recorded(toneClip(0.0004f));
    QVERIFY(!row->hasTake());
    QVERIFY2(row->state().startsWith(QStringLiteral("Za cicho")), qPrintable(row->state()));
    QVERIFY2(!row->state().contains(QStringLiteral("LUFS")), qPrintable(row->state()));
}

// Saving without a photo shows a bold dark-red status. A photo smaller than the game needs is
// pointed out with its size, and a large one is not.
void tst_workshop::photoProblemsAreShown()
{
    GameFolder game;
    WordDialog dialog(game.path(), QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setWord(QStringLiteral("kot"));
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("stan"));
    QVERIFY(!dialog.save());
    QCOMPARE(status->text(), QStringLiteral("Nie można zapisać: wybierz zdjęcie (przycisk „Wybierz zdjęcie…”)."));
    QVERIFY(status->font().bold());
    // 0xb0 red with no green or blue.
    QCOMPARE(status->palette().color(QPalette::WindowText), QColor(0xb0, 0, 0));
    // A photo too small for the game's picture is said to be so, a big one is not.
    auto *note = dialog.findChild<QLabel *>(QStringLiteral("uwaga-zdjecie"));
    QVERIFY(photo(game.path() + QStringLiteral("/male.png"), {64, 64}));
    QVERIFY(photo(game.path() + QStringLiteral("/duze.png"), {800, 600}));
    // A valid photo clears the status. The note about its size is shown on its own.
    QVERIFY(dialog.loadPhoto(game.path() + QStringLiteral("/male.png")));
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("64 × 64 px")), qPrintable(note->text()));
    QVERIFY(status->text().isEmpty());
    QVERIFY(dialog.loadPhoto(game.path() + QStringLiteral("/duze.png")));
    QVERIFY(!note->isVisible());
}

// The photo chooser starts from the pictures folder (or home), remembers the folder of the chosen
// photo, and reads it back from the workshop's own settings file on the next run.
void tst_workshop::photoFolderKeptBetweenRuns()
{
    // Settings go to a temporary config home here, so real ones are untouched.
    ConfigFolders config;
    GameFolder game;
    const QString home = QDir::homePath();
    const auto chooserStart = [&](WordDialog &dialog) {
        // Opening the chooser creates it as a child named wybor-zdjecia. chooserStart reads its
        // folder, or returns "" if none.
        dialog.choosePhoto();
        auto *chooser = dialog.findChild<QFileDialog *>(QStringLiteral("wybor-zdjecia"));
        return chooser ? chooser->directory().absolutePath() : QString();
    };
    {
        WordDialog dialog(game.path(), QString());
        QCOMPARE(chooserStart(dialog),
                 QDir(ChooserStart(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), home)).absolutePath());
        auto *chooser = dialog.findChild<QFileDialog *>(QStringLiteral("wybor-zdjecia"));
        QVERIFY(photo(game.path() + QStringLiteral("/zdjecie.png")));
        // Emitting the signal stands for the parent picking this photo.
        emit chooser->fileSelected(game.path() + QStringLiteral("/zdjecie.png"));
    }
    // Kept in the workshop's own file, which the game never reads.
    const QString kept = config.home() + QStringLiteral("/wyrazogram/pracownia.conf");
    QVERIFY2(ReadFile(kept).contains(QFile::encodeName(game.path())), ReadFile(kept).constData());
    QVERIFY(!QFileInfo::exists(config.home() + QStringLiteral("/wyrazogram/wyrazogram.conf")));
    // What the next run finds there.
    QTemporaryDir other;
    // The settings file is written by hand, so the next dialog must read the folder from it.
    QVERIFY(WriteFile(kept, "[ustawienia]\nzdjecia=" + QFile::encodeName(other.path()) + "\n"));
    WordDialog next(game.path(), QString());
    QCOMPARE(chooserStart(next), QDir(other.path()).absolutePath());
}

// At a typical dialog size, each row's title fits its label whole once wrapped.
void tst_workshop::rowTitlesShowWhole()
{
    GameFolder game;
    WordDialog dialog(game.path(), QString());
    dialog.resize(940, 560);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.setWord(QStringLiteral("przedszkolanka"));
    QTRY_VERIFY(dialog.row(QStringLiteral("sylabizacja")) && dialog.row(QStringLiteral("sylabizacja"))->isVisible());
    for (RecordRow *row : dialog.rows()) {
        auto *title = row->findChild<QLabel *>(QStringLiteral("tytul"));
        const auto whole = [title] {
            const QRect room = title->contentsRect();
            // The text's bounding rectangle with word wrap must lie inside the label's contents
            // rectangle.
            return room.contains(title->fontMetrics().boundingRect(room, Qt::TextWordWrap, title->text()));
        };
        // Retried, since layout may settle after the rows appear.
        QTRY_VERIFY2(whole(), qPrintable(title->text()));
    }
}

// A reload during a long check starts the check again after the thumbnails. Opening another folder
// checks it at once. Only the last folder's check reports.
void tst_workshop::reloadDuringTheCheck()
{
    SlowPack pack;
    QVERIFY(pack.make());
    GameFolder small({QStringLiteral("ko-za.jpg")});
    WordModel model;
    QSignalSpy checked(&model, &WordModel::checked);
    model.open(pack.path());
    // One second so the slow pack's first check is underway.
    QTest::qWait(1000);
    // A change while the check runs: the folder is checked again, its
    // check begun once the thumbnails are in.
    model.reload();
    QTRY_VERIFY_WITH_TIMEOUT(model.thumbnailsDone(), 10000);
    // Thumbnails done, yet the restarted check is still running.
    QVERIFY(!model.checkDone());
    // The other folder is checked at once, not after the checks before.
    model.open(small.path());
    QCOMPARE(model.rowCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(model.checkDone(), 5000);
    // Exactly one checked signal: the slow pack's checks never report.
    QCOMPARE(checked.size(), 1);
    // The small folder's single word, with the four problems the test expects for it.
    QCOMPARE(model.problems(0).size(), 4);
    QTRY_VERIFY(model.thumbnailsDone());
}

// SIGTERM while a long check runs ends the workshop within seconds, with a normal exit and code 0.
void tst_workshop::quitDuringTheCheck()
{
    SlowPack pack;
    QVERIFY(pack.make());
    QProcess workshop;
    workshop.setProcessChannelMode(QProcess::ForwardedChannels);
    // The built workshop program, started on the slow pack.
    workshop.start(QStringLiteral(WYRAZOGRAM_PRACOWNIA), {pack.path()});
    QVERIFY(workshop.waitForStarted());
    QTest::qWait(1000);
    QElapsedTimer clock;
    clock.start();
    // kill returning 0 only means the signal was sent. The timing and exit status below show how
    // it was handled.
    QCOMPARE(::kill(pid_t(workshop.processId()), SIGTERM), 0);
    QVERIFY(workshop.waitForFinished(60000));
    // Before the check has gone through a pack this size.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(workshop.exitStatus(), QProcess::NormalExit);
    QCOMPARE(workshop.exitCode(), 0);
}

// With no microphone, every row says so. Plugging one in enables recording, drops that part of the
// state and lists the device once.
void tst_workshop::microphonePluggedBack()
{
    GameFolder game;
    WordDialog dialog(game.path(), QString());
    dialog.setWord(QStringLiteral("koza"));
    QCOMPARE(dialog.rows().size(), 4);
    for (RecordRow *row : dialog.rows())
        QTRY_VERIFY2(row->state().startsWith(QStringLiteral("Brak nagrania. Nie znaleziono mikrofonu")),
                     qPrintable(row->state()));
    Microphone microphone;
    QVERIFY(microphone.plug());
    for (RecordRow *row : dialog.rows()) {
        QTRY_VERIFY(row->recordButton()->isEnabled());
        QCOMPARE(row->state(), QStringLiteral("Brak nagrania."));
    }
    QCOMPARE(dialog.microphones()->count(), 1);
}

// A take longer than a single word or syllable should be, at 3.6 s, is questioned. A slow word at
// 2.4 s and the syllabized reading at 3.6 s are not.
void tst_workshop::longTakeIsQuestioned_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("question");
    const QString word = QStringLiteral("czy to na pewno jeden wyraz?");
    QTest::newRow("a sentence for the word") << "wyraz" << 3.6 << word;
    QTest::newRow("a sentence for a syllable") << "sylaba ko" << 3.6 << QStringLiteral("czy to na pewno jedna sylaba?");
    QTest::newRow("a slow word") << "wyraz" << 2.4 << QString();
    QTest::newRow("the word syllable by syllable") << "sylabizacja" << 3.6 << QString();
}

void tst_workshop::longTakeIsQuestioned()
{
    QFETCH(QString, row);
    QFETCH(double, seconds);
    QFETCH(QString, question);
    GameFolder game;
    WordDialog dialog(game.path(), QString());
    dialog.setWord(QStringLiteral("koza"));
    RecordRow *r = dialog.row(row);
    QVERIFY(r);
    // A take as the recorder hands it back: sound between short silences.
    Clip take{std::vector<float>(size_t(0.3 * 22050), 0.f), 22050};
    for (int i = 0; i < int(seconds * 22050); ++i)
        take.samples.push_back(0.3f * float(std::sin(2 * M_PI * 440 * i / 22050.0)));
    take.samples.insert(take.samples.end(), size_t(0.3 * 22050), 0.f);
    // Handed to the row as if just recorded.
    r->recorded(take);
    // Kept all the same: a parent may mean it.
    QVERIFY2(r->hasTake(), qPrintable(r->state()));
    if (question.isEmpty()) {
        QVERIFY2(r->state().startsWith(QStringLiteral("Nowe nagranie")), qPrintable(r->state()));
    } else {
        // The seconds are shown in the user's locale with one decimal, e.g. "3,6" where the comma
        // is the decimal mark.
        const QString shown = QLocale().toString(seconds, 'f', 1);
        QVERIFY2(r->state().startsWith(QStringLiteral("Nagranie trwa %1 s — %2").arg(shown, question)), qPrintable(r->state()));
    }
}

// With the sound server stalled, recording gives up at the recorder's deadline. The window thread
// keeps running meanwhile, and the row says the sound system does not respond.
void tst_workshop::recordingWithAStalledServer()
{
    GameFolder game;
    WordDialog dialog(game.path(), QString());
    Microphone microphone;
    QVERIFY(microphone.plug());
    dialog.setWord(QStringLiteral("koza"));
    RecordRow *row = dialog.row(QStringLiteral("wyraz"));
    QVERIFY(row);
    QTRY_VERIFY(dialog.microphones()->isEnabled());
    QVERIFY(row->recordButton()->isEnabled());
    // The window thread's beat while the server sleeps.
    EventLoopBeat beat;
    StalledSoundServer server;
    // The stall needs the sound server started by the test script.
    QVERIFY2(server.stalled(), "run under tests/with-pulse.sh");
    QElapsedTimer clock;
    clock.start();
    beat.start();
    row->recordButton()->click();
    // Twenty seconds is far more than the deadline, so a hang shows up as a failure, not as a
    // stuck test.
    QVERIFY(QTest::qWaitFor([&] { return !dialog.recordingRow(); }, 20000));
    const qint64 elapsed = clock.elapsed();
    beat.stop();
    // The server is woken before the checks, so a failing QVERIFY does not leave it stalled.
    server.wake();
    // 100 ms below DeadlineMs allows for timer slack. 10 s caps it from above.
    QVERIFY2(elapsed >= Recorder::DeadlineMs - 100 && elapsed <= 10000, qPrintable(QString::number(elapsed)));
    // No gap of a second or more: the stall never blocked the window thread.
    QVERIFY2(beat.longest() < 1000, qPrintable(QString::number(beat.longest())));
    QVERIFY2(row->state().startsWith(QStringLiteral("System dźwięku nie odpowiada")), qPrintable(row->state()));
    // The row is ready to record again.
    QVERIFY(row->recordButton()->isEnabled());
}

QTEST_MAIN(tst_workshop)
#include "tst_workshop.moc"
