/*
 * Tests which files in a game folder count as pictures, the order they are listed in, and how the
 * game draws the next picture with and without repeats. Each test builds a temporary GameFolder.
 * Where the game runs, a RecordingPlatform keeps the messages the game gave and the exit codes it
 * asked for. StartGame or CreateGame opens the game, FOperacje's BDalejClick moves on to the next
 * picture, and EndGame closes the game before the test returns. The drawing helpers are also
 * called directly with edge-case counts and indices.
 */
#include "catalogue.h"
#include "filelistbox.h"
#include "puzzlechoice.h"
#include "testsupport.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

#include <cstdio>

class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void listingRules();
    void undecodableNameIsHarmless();
    void noRepeatsThenExhaustion_data();
    void noRepeatsThenExhaustion();
    void repeatsAllowed_data();
    void repeatsAllowed();
    void repeatsAfterLargerFolder();
    void brokenPictureStillDealt();
    void captionCountsPictures();

private:
    // Clicks "Dalej" the given number of times and appends each new current picture to shown.
    // Callers put the first picture in shown beforehand, so the list ends up holding every picture
    // seen.
    void choose(int times, QStringList &shown);
};

void TestCatalogue::listingRules()
{
    GameFolder folder;
    for (const char *name : {"b.jpg", "A.JPG", "c.png", "d.Jpg", "e.jpeg", "f.jpg.txt", ".jpg", ".ukryty.jpg"})
        QVERIFY(folder.addPicture(QString::fromUtf8(name), "x"));
    // A directory with a picture's name is not a picture, and neither is y.jpg, which links to it
    // below.
    QDir(folder.zasoby()).mkdir(QStringLiteral("x.jpg"));
    // Links count as what they point at.
    QVERIFY(QFile::link(folder.zasoby() + QStringLiteral("/b.jpg"), folder.zasoby() + QStringLiteral("/l.jpg")));
    QVERIFY(QFile::link(folder.zasoby() + QStringLiteral("/x.jpg"), folder.zasoby() + QStringLiteral("/y.jpg")));
    // The link target "nic" does not exist, so z.jpg dangles and must not be listed.
    QVERIFY(QFile::link(folder.zasoby() + QStringLiteral("/nic"), folder.zasoby() + QStringLiteral("/z.jpg")));

    // Only a .jpg ending counts, in any letter case, so c.png, e.jpeg and f.jpg.txt drop out. The
    // names starting with a dot drop out too, and l.jpg stands in for b.jpg. The result is sorted
    // without regard to case.
    QCOMPARE(ListPictures(folder.zasoby()),
             (QStringList{QStringLiteral("A.JPG"), QStringLiteral("b.jpg"), QStringLiteral("d.Jpg"),
                          QStringLiteral("l.jpg")}));
    // A folder that does not exist gives an empty list rather than an error.
    QCOMPARE(ListPictures(folder.zasoby() + QStringLiteral("/nie-ma")), QStringList());

    // Polish order: "ą" right after "a", "ł" after "l", "ż" and "ź" after "z";
    // a "ż" written as "z" and a combining dot (as a Mac writes it) is a "ż".
    const QString macZuk = QStringLiteral("żuk.jpg").normalized(QString::NormalizationForm_D);
    // If normalising left the name as it was, the test would not cover the decomposed form at all.
    QVERIFY(macZuk != QStringLiteral("żuk.jpg"));
    GameFolder polish;
    for (const char *name : {"zz.jpg", "Ąb.jpg", "ab.jpg", "łyk.jpg", "lampa.jpg", "mak.jpg", "żaba.jpg", "źrebię.jpg",
                             "Bąk.jpg"})
        QVERIFY(polish.addPicture(QString::fromUtf8(name), "x"));
    QVERIFY(polish.addPicture(macZuk, "x"));
    // The decomposed "żuk" sorts as a "ż" word and lands after "żaba".
    QCOMPARE(ListPictures(polish.zasoby()),
             (QStringList{QStringLiteral("ab.jpg"), QStringLiteral("Ąb.jpg"), QStringLiteral("Bąk.jpg"),
                          QStringLiteral("lampa.jpg"), QStringLiteral("łyk.jpg"), QStringLiteral("mak.jpg"),
                          QStringLiteral("zz.jpg"), QStringLiteral("źrebię.jpg"), QStringLiteral("żaba.jpg"), macZuk}));
    // An empty path also gives an empty list.
    QCOMPARE(ListPictures(QString()), QStringList());
}

void TestCatalogue::undecodableNameIsHarmless()
{
    // A name that is not valid UTF-8 cannot be named back to open it: it is
    // left out, and the rest of the folder plays as usual.
    RecordingPlatform recorder;
    GameFolder folder({QStringLiteral("ko-t.jpg")});
    // The invalid bytes are joined to the encoded folder path, so the file is made through fopen
    // with the bytes exactly as they are.
    const QByteArray raw = QFile::encodeName(folder.zasoby()) + "/ko\xff\xfe-t.jpg";
    FILE *f = std::fopen(raw.constData(), "wb");
    QVERIFY(f);
    std::fputs("x", f);
    std::fclose(f);

    QCOMPARE(ListPictures(folder.zasoby()), QStringList{QStringLiteral("ko-t.jpg")});
    // The game starts on the one good picture and gives no message about the other one.
    QVERIFY(StartGame());
    QCOMPARE(FOperacje->CurrentPictureName(), QStringLiteral("ko-t.jpg"));
    QVERIFY(recorder.messages.isEmpty());
    EndGame();
    // Removed by the same raw bytes it was made with.
    std::remove(raw.constData());
}

void TestCatalogue::choose(int times, QStringList &shown)
{
    for (int i = 0; i < times; ++i) {
        FOperacje->BDalejClick();
        shown << FOperacje->CurrentPictureName();
    }
}

void TestCatalogue::noRepeatsThenExhaustion_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("3 pictures") << 3;
    QTest::newRow("300 pictures") << 300;
}

void TestCatalogue::noRepeatsThenExhaustion()
{
    QFETCH(int, count);
    RecordingPlatform recorder;
    GameFolder folder;
    QStringList pictures;
    for (int i = 0; i < count; ++i) {
        // Zero-padded to three digits, p000-x.jpg up to p299-x.jpg, so every name is distinct and
        // they sort in number order.
        pictures << QStringLiteral("p%1-x.jpg").arg(i, 3, 10, QLatin1Char('0'));
        QVERIFY(folder.addPicture(pictures.last(), "x"));
    }
    QVERIFY(StartGame());
    QStringList shown{FOperacje->CurrentPictureName()};
    // After the first picture, count - 1 more clicks show every picture once. With 3 pictures,
    // that is 1 + 2 clicks, giving 3 distinct names.
    choose(count - 1, shown);
    QVERIFY(recorder.messages.isEmpty());
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), count);

    // One click past the last picture gives a single message and an exit with code 0. The text,
    // caption and flags are compared exactly as given.
    FOperacje->BDalejClick();
    QCOMPARE(recorder.messages.size(), 1);
    QCOMPARE(recorder.messages[0].text,
             QStringLiteral("Wszystkie obrazki zostaly wyswietlone. Nastąpi zamknięcie programu.\r\n"
                            "Jeżeli chcesz, żeby program działał w pętli nieskończonej, wyłącz\r\n"
                            "opcję  'Nie powtarzaj obrazków'  w Ustawieniach."));
    QCOMPARE(recorder.messages[0].caption, QStringLiteral("Wyrazogram"));
    QCOMPARE(recorder.messages[0].flags, 64);
    QCOMPARE(recorder.exits, QVector<int>{0});
    EndGame();
}

void TestCatalogue::repeatsAllowed_data()
{
    QTest::addColumn<QStringList>("pictures");
    QTest::newRow("one picture") << QStringList{QStringLiteral("ko-t.jpg")};
    QTest::newRow("two pictures") << QStringList{QStringLiteral("ko-t.jpg"), QStringLiteral("pies.jpg")};
}

void TestCatalogue::repeatsAllowed()
{
    QFETCH(QStringList, pictures);
    RecordingPlatform recorder;
    GameFolder folder(pictures);
    // CreateGame, then the option cleared, then show: the setting changes before the window is
    // shown.
    QVERIFY(CreateGame());
    FParametry->ui->CBNoRepeat->setChecked(false);
    FOperacje->show();
    QStringList shown{FOperacje->CurrentPictureName()};
    choose(9, shown);
    // With one picture every draw repeats it. With two, no picture ever follows itself.
    for (int i = 1; i < shown.size(); ++i) {
        if (pictures.size() == 1)
            QCOMPARE(shown[i], pictures[0]);
        else
            QVERIFY(shown[i] != shown[i - 1]);
    }
    // LastPictureIndex stays -1 for a single picture. Otherwise it is the last shown picture's
    // index in the list.
    QCOMPARE(Game().LastPictureIndex, pictures.size() == 1 ? -1 : pictures.indexOf(shown.last()));
    QVERIFY(recorder.messages.isEmpty());
    EndGame();
}

void TestCatalogue::repeatsAfterLargerFolder()
{
    // The last picture of a larger folder must not stall a one-picture folder.
    int last = 1;
    // A last index of 1 is out of range for a one-picture folder. The draw still returns 0 and
    // resets last to -1.
    QCOMPARE(DrawWithRepeats(1, last), 0);
    QCOMPARE(last, -1);
    last = 0;
    QCOMPARE(DrawWithRepeats(1, last), 0);
    // With no pictures at all the draw gives -1.
    QCOMPARE(DrawWithRepeats(0, last), -1);
    QSet<int> used{0, 1, 2, 3, 4};
    // Every index already used, so nothing is left to draw: -1.
    QCOMPARE(DrawWithoutRepeats(1, used), -1);
    // Zero pictures with nothing used counts as all shown. Three used out of four does not.
    QVERIFY(AllPicturesShown({}, 0));
    QVERIFY(!AllPicturesShown({0, 1, 2}, 4));
}

void TestCatalogue::brokenPictureStillDealt()
{
    RecordingPlatform recorder;
    GameFolder folder({QStringLiteral("do-bry.jpg")});
    QVERIFY(folder.addPicture(QStringLiteral("zly-plik.jpg"), "this is not a JPEG"));
    QVERIFY(CreateGame());
    FParametry->ui->CBNoRepeat->setChecked(false);
    FOperacje->show();
    QStringList shown{FOperacje->CurrentPictureName()};
    // The first picture is drawn at random. If it is the broken one, one click reaches the good
    // one, because no picture follows itself.
    if (shown[0] != QStringLiteral("do-bry.jpg"))
        choose(1, shown);
    QVERIFY(!FOperacje->ui->Image1->pixmap().isNull());
    // That same rule makes the next click bring up the broken picture.
    choose(1, shown);
    QCOMPARE(shown.last(), QStringLiteral("zly-plik.jpg"));
    // The good picture is gone; the broken one's word is on the board.
    QVERIFY(FOperacje->ui->Image1->pixmap().isNull());
    // The word comes from the file name "zly-plik", split at the hyphen into two syllables.
    QCOMPARE(FOperacje->SyllableCount, qint16(2));
    QCOMPARE(Game().Syllables[1].Content, QStringLiteral("zly"));
    QCOMPARE(FOperacje->UchwytDoEtyk(Game().Syllables[2].LabelNo)->text(), QStringLiteral("plik"));
    QVERIFY(recorder.messages.isEmpty());
    EndGame();
}

void TestCatalogue::captionCountsPictures()
{
    RecordingPlatform recorder;
    GameFolder folder;
    // 24 pictures; the window title reports that count.
    for (int i = 0; i < 24; ++i)
        QVERIFY(folder.addPicture(QStringLiteral("w%1.jpg").arg(i), "x"));
    QVERIFY(StartGame());
    QCOMPARE(FOperacje->windowTitle(), QStringLiteral("Liczba obrazkow : 24"));
    EndGame();
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
