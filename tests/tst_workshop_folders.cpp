// Two programs on one folder: two workshops, a workshop and another
// program changing files under it, and the bundled pack copied somewhere.

#include "testsupport.h"

#include "catalogue.h"
#include "filelistbox.h"
#include "recorder.h"
#include "userfolder.h"
#include "wavfile.h"
#include "worddialog.h"
#include "wordfiles.h"
#include "wordmodel.h"
#include "workshopwindow.h"

#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

Clip tone(double frequency)
{
    Clip clip;
    clip.rate = 22050;
    for (int i = 0; i < 22050; ++i)
        clip.samples.push_back(0.2f * float(std::sin(2 * M_PI * frequency * i / 22050.0)));
    return clip;
}

[[nodiscard]] bool photo(const QString &path, QColor colour)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path);
}

// A new word in a dialog: its photo, and a take of every recording.
[[nodiscard]] bool fill(WordDialog &dialog, const QString &photoPath, const QString &word, double frequency)
{
    if (!dialog.loadPhoto(photoPath))
        return false;
    dialog.setWord(word);
    for (RecordRow *row : dialog.rows())
        row->restore(tone(frequency));
    return !dialog.rows().isEmpty();
}

} // namespace

class tst_workshop_folders : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_platform = std::make_unique<RecordingPlatform>(); }
    void cleanup() { m_platform.reset(); }
    // The recorders' threads end on their own; the program lets them go last.
    void cleanupTestCase() { QVERIFY(Recorder::threadsEnded(10000)); }

    void twoWorkshopsOnOneFolder();
    void lockOfAProgramGoneIsTakenOver();
    void staleViewWritesNothing();
    void unusedRecordingsShownAndRemoved();
    void bundledPackIsOnlyHidden();

private:
    std::unique_ptr<RecordingPlatform> m_platform;
};

void tst_workshop_folders::twoWorkshopsOnOneFolder()
{
    GameFolder game;
    const QString work = game.path();
    QVERIFY(photo(work + QStringLiteral("/kot-szary.png"), Qt::gray));
    QVERIFY(photo(work + QStringLiteral("/kot-rudy.png"), QColor(220, 110, 20)));
    WorkshopWindow first;
    QVERIFY(first.openFolder(work));
    QVERIFY(!first.readOnly());
    QCOMPARE(m_platform->questions.size(), 0);

    // The second is told, and only looks unless the parent says otherwise.
    m_platform->answer = false;
    WorkshopWindow looking;
    QVERIFY(looking.openFolder(work));
    QCOMPARE(m_platform->questions.size(), 1);
    QVERIFY2(m_platform->questions[0].contains(QStringLiteral("otwarty w innej pracowni")), qPrintable(m_platform->questions[0]));
    QVERIFY(looking.readOnly());
    QVERIFY(!looking.findChild<QPushButton *>(QStringLiteral("dodaj"))->isEnabled());
    QVERIFY(!looking.findChild<QLabel *>(QStringLiteral("tylkoDoPrzegladania"))->isHidden());
    m_platform->answer = true;
    WorkshopWindow second;
    QVERIFY(second.openFolder(work));
    QVERIFY(!second.readOnly());

    // Both make "kotek"; the first saves, then the second.
    WordDialog a(work, QString(), &first);
    WordDialog b(work, QString(), &second);
    QVERIFY(fill(a, work + QStringLiteral("/kot-szary.png"), QStringLiteral("kotek"), 440));
    QVERIFY(fill(b, work + QStringLiteral("/kot-rudy.png"), QStringLiteral("kotek"), 660));
    QVERIFY(a.save());
    // The looking workshop sees the word come and can change nothing of it.
    QTRY_VERIFY(looking.model()->rowOf(QStringLiteral("ko-tek.jpg")) >= 0);
    looking.selectPicture(QStringLiteral("ko-tek.jpg"));
    for (const char *button : {"nagrania", "zmien", "usun"})
        QVERIFY2(!looking.findChild<QPushButton *>(QLatin1String(button))->isEnabled(), button);
    const QString picture = game.zasoby() + QStringLiteral("/ko-tek.jpg");
    const QByteArray firstPicture = ReadFile(picture);
    QHash<QString, QByteArray> firstFiles;
    for (RecordRow *row : b.rows())
        firstFiles[row->path()] = ReadFile(row->path());
    const QStringList before = ListPictures(game.zasoby());

    // One question, naming the word; "no" writes nothing at all.
    const qsizetype asked = m_platform->questions.size();
    m_platform->answer = false;
    QVERIFY(!b.save());
    QCOMPARE(m_platform->questions.size(), asked + 1);
    QVERIFY2(m_platform->questions.last().contains(QStringLiteral("„ko-tek”")), qPrintable(m_platform->questions.last()));
    QCOMPARE(ReadFile(picture), firstPicture);
    for (auto f = firstFiles.cbegin(); f != firstFiles.cend(); ++f)
        QVERIFY2(ReadFile(f.key()) == f.value(), qPrintable(f.key()));
    QVERIFY(b.unsaved());

    // "Yes" replaces the word whole: the second's photo with the second's voice.
    QHash<QString, QByteArray> secondFiles;
    for (RecordRow *row : b.rows())
        secondFiles[row->path()] = row->wav();
    m_platform->answer = true;
    QVERIFY(b.save());
    QCOMPARE(m_platform->questions.size(), asked + 2);
    QVERIFY(ReadFile(picture) != firstPicture);
    QVERIFY(QImage(picture).pixelColor(400, 400).red() > 150);
    for (auto f = secondFiles.cbegin(); f != secondFiles.cend(); ++f)
        QVERIFY2(ReadFile(f.key()) == f.value(), qPrintable(f.key()));
    QCOMPARE(ListPictures(game.zasoby()), before);
    QVERIFY(m_platform->messages.isEmpty());
}

void tst_workshop_folders::lockOfAProgramGoneIsTakenOver()
{
    GameFolder game;
    const QString lockPath = WorkshopWindow::lockPath(game.path());
    // A lock as a workshop leaves it when it is killed: its process is gone.
    QByteArray contents;
    {
        QLockFile lock(lockPath);
        QVERIFY(lock.tryLock(0));
        contents = ReadFile(lockPath);
    }
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished() && deadPid > 0);
    contents.replace(0, contents.indexOf('\n'), QByteArray::number(deadPid));
    QVERIFY(WriteFile(lockPath, contents));
    {
        WorkshopWindow window;
        QVERIFY(window.openFolder(game.path()));
        QVERIFY(!window.readOnly());
        QCOMPARE(m_platform->questions.size(), 0);
        // The lock is this workshop's now.
        QLockFile other(lockPath);
        QVERIFY(!other.tryLock(0));
    }
    // Closed, it leaves the folder free.
    QLockFile after(lockPath);
    QVERIFY(after.tryLock(0));
}

void tst_workshop_folders::staleViewWritesNothing()
{
    GameFolder game({QStringLiteral("ku-ra.jpg"), QStringLiteral("ko-za.jpg")});
    const QString work = game.path();
    WorkshopWindow window;
    QVERIFY(window.openFolder(work));
    WordDialog open(work, QStringLiteral("ko-za.jpg"), &window);
    for (RecordRow *row : open.rows())
        row->restore(tone(440));
    window.selectPicture(QStringLiteral("ku-ra.jpg"));

    // Another workshop removes both words; this one still shows them.
    QString error;
    QVERIFY(RemoveWord(work, QStringLiteral("ku-ra.jpg"), error));
    QVERIFY(RemoveWord(work, QStringLiteral("ko-za.jpg"), error));
    QVERIFY(window.model()->rowOf(QStringLiteral("ku-ra.jpg")) >= 0);
    window.editRecordings();
    QVERIFY(window.findChildren<WordDialog *>().size() == 1);
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY2(m_platform->messages[0].text.contains(QStringLiteral("„ku-ra” już nie ma")), qPrintable(m_platform->messages[0].text));
    // A dialog open before: saving (or putting a bundled recording back) says so and writes nothing.
    QVERIFY(open.wordGone().contains(QStringLiteral("„ko-za” już nie ma")));
    QVERIFY(!open.save());
    QCOMPARE(m_platform->messages.size(), 2);
    QVERIFY(m_platform->messages[1].text.contains(QStringLiteral("Nic nie zapisano")));
    for (const char *f : {"Zasoby/kura.wav", "Sylaby/ku.wav", "Zasoby/koza.wav", "Sylaby/ko.wav", "Sylabizacja/ko-za.wav"})
        QVERIFY2(!QFileInfo::exists(work + u'/' + QLatin1String(f)), f);

    // Hidden elsewhere is said as hidden, not as removed.
    QVERIFY(WriteFile(work + QStringLiteral("/ukryte.txt"), "ko-za\n"));
    QVERIFY(WordChangedOnDisk(work, QStringLiteral("ko-za.jpg"), false).contains(QStringLiteral("ukryty przed dzieckiem")));
    // The grid follows the folder without being reopened.
    QTRY_COMPARE(window.model()->rowCount(), 0);
    QVERIFY(game.addPicture(QStringLiteral("ry-ba.jpg")));
    QTRY_COMPARE(window.model()->rowOf(QStringLiteral("ry-ba.jpg")), 0);
}

void tst_workshop_folders::unusedRecordingsShownAndRemoved()
{
    GameFolder game({QStringLiteral("ko-za.jpg")});
    const QString w = game.path();
    QVERIFY(QDir().mkpath(w + QStringLiteral("/Sylaby")));
    const QByteArray wav = EncodeWav16(tone(440).samples, 22050);
    for (const char *f : {"Sylaby/ko.wav", "Sylaby/xy.wav", "Sylaby/ab.wav", "Zasoby/kot.wav"})
        QVERIFY(WriteFile(w + u'/' + QLatin1String(f), wav));
    // A recording of the bundled pack's stays whatever happens.
    QVERIFY(WriteFile(w + QStringLiteral("/pakiet-gry.txt"), "Sylaby/ab.wav\n"));
    WorkshopWindow window;
    QVERIFY(window.openFolder(w));
    QTRY_VERIFY(window.model()->checkDone());
    auto *note = window.findChild<QLabel *>(QStringLiteral("nagraniaBezObrazka"));
    auto *remove = window.findChild<QPushButton *>(QStringLiteral("usunNieuzywane"));
    // The pack's own file is no parent's to remove, so not counted.
    QCOMPARE(note->text(), QStringLiteral("Nagrania bez obrazka: 2"));
    QVERIFY(!note->isHidden() && !remove->isHidden());
    m_platform->answer = false;
    remove->click();
    QCOMPARE(m_platform->questions.size(), 1);
    QVERIFY(QFileInfo::exists(w + QStringLiteral("/Sylaby/xy.wav")));
    m_platform->answer = true;
    remove->click();
    QVERIFY(!QFileInfo::exists(w + QStringLiteral("/Sylaby/xy.wav")));
    QVERIFY(!QFileInfo::exists(w + QStringLiteral("/Zasoby/kot.wav")));
    QVERIFY(QFileInfo::exists(w + QStringLiteral("/Sylaby/ab.wav")));
    QVERIFY(QFileInfo::exists(w + QStringLiteral("/Sylaby/ko.wav")));
    QTRY_VERIFY(window.model()->checkDone());
    QVERIFY(note->isHidden() && remove->isHidden());
}

void tst_workshop_folders::bundledPackIsOnlyHidden()
{
    // A copy of the bundled pack, with a word of the parent's own added.
    GameFolder game({QStringLiteral("au-to.jpg"), QStringLiteral("ko-tek.jpg")});
    const QString w = game.path();
    QVERIFY(QDir().mkpath(w + QStringLiteral("/Sylaby")));
    for (const char *f : {"Zasoby/auto.wav", "Sylaby/au.wav", "Sylaby/to.wav"})
        QVERIFY(WriteFile(w + u'/' + QLatin1String(f), "RIFF"));
    QVERIFY(WriteFile(w + QStringLiteral("/pakiet-gry.txt"),
                      "# pliki pakietu\nZasoby/au-to.jpg\nZasoby/auto.wav\nSylaby/au.wav\nSylaby/to.wav\n"));
    const QList<WorkshopWord> words = ListWorkshopWords(w);
    QCOMPARE(words.size(), 2);
    QVERIFY(words[0].bundled && !words[1].bundled);
    QString error;
    QVERIFY(!RemoveWord(w, QStringLiteral("au-to.jpg"), error));
    QVERIFY(!RenameWord(w, QStringLiteral("au-to.jpg"), QStringLiteral("sa-mo-chód.jpg"), error));
    for (const char *f : {"Zasoby/au-to.jpg", "Zasoby/auto.wav", "Sylaby/au.wav", "Sylaby/to.wav"})
        QVERIFY2(QFileInfo::exists(w + u'/' + QLatin1String(f)), f);

    WorkshopWindow window;
    QVERIFY(window.openFolder(w));
    window.selectPicture(QStringLiteral("au-to.jpg"));
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("usun"))->isHidden());
    auto *hide = window.findChild<QPushButton *>(QStringLiteral("ukryj"));
    QVERIFY(!hide->isHidden());
    hide->click();
    // Hidden, still on disk, and left out of the game's own list.
    QVERIFY(QFileInfo::exists(game.zasoby() + QStringLiteral("/au-to.jpg")));
    QVERIFY(window.model()->word(window.model()->rowOf(QStringLiteral("au-to.jpg"))).hidden);
    QCOMPARE(WithoutHiddenWords(game.zasoby(), ListPictures(game.zasoby())), QStringList{"ko-tek.jpg"});
    // The game in its own folder with this copy chosen as its pictures.
    const QString here = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    FileListBox catalogue;
    catalogue.setDirectory(game.zasoby());
    QVERIFY(QDir::setCurrent(here));
    QCOMPARE(catalogue.items(), QStringList{"ko-tek.jpg"});
    // A folder of pictures that is no game folder's has no hidden list.
    QVERIFY(QDir().mkpath(w + QStringLiteral("/Zasoby/Inne")));
    QCOMPARE(WithoutHiddenWords(w + QStringLiteral("/Zasoby/Inne"), ListPictures(game.zasoby())).size(), 2);
}

QTEST_MAIN(tst_workshop_folders)
#include "tst_workshop_folders.moc"
