// The settings kept between runs: what "OK" writes and the next start reads,
// a school's file under the user's, and every fault a file can have.

#include "directoryedit.h"
#include "settingsfile.h"
#include "filelistbox.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

// init gives each test, and each data row, fresh config folders, a new recorder and a game folder
// with three pictures; cleanup ends the game before freeing them.
class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roundTrip();
    void defaultsKeptOnOk();
    void schoolFileUnderUsers();
    void layers_data();
    void layers();
    void onlyOwnChoicesKept_data();
    void onlyOwnChoicesKept();
    void defaultsAreTheSchools();
    void valuesReadBackWhole_data();
    void valuesReadBackWhole();
    void linkReplacedNotFollowed();
    void badFile_data();
    void badFile();
    void longReportFits_data();
    void longReportFits();
    void notKeptWhereItCannotBe_data();
    void notKeptWhereItCannotBe();
    void fileReplacedWhole();

private:
    // Creates nothing itself, since init already has; it is false when StartGame fails or the main
    // window never appears.
    [[nodiscard]] bool start();
    // A folder of pictures apart from the game's own.
    QString pictureFolder(const QString &name, const QStringList &pictures);
    // Reads one key from the "ustawienia" group with QSettings in INI format, apart from the
    // game's own reader; a missing key gives an empty string.
    QString readKey(const QString &file, const QString &key) const
    {
        return QSettings(file, QSettings::IniFormat).value(QStringLiteral("ustawienia/") + key).toString();
    }

    // Supplies the user file, the school file and the system folder paths that the tests write to
    // and read from.
    ConfigFolders *m_config = nullptr;
    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
    QTemporaryDir m_other;
};

void TestSettingsFile::init()
{
    m_config = new ConfigFolders;
    m_recorder = new RecordingPlatform;
    // Words of one, two and three syllables.
    m_folder = new GameFolder({QStringLiteral("kot.jpg"), QStringLiteral("ko-za.jpg"), QStringLiteral("ba-na-ny.jpg")});
}

void TestSettingsFile::cleanup()
{
    EndGame();
    delete m_folder;
    m_folder = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
    delete m_config;
    m_config = nullptr;
}

bool TestSettingsFile::start() { return StartGame() && QTest::qWaitForWindowExposed(FOperacje); }

QString TestSettingsFile::pictureFolder(const QString &name, const QStringList &pictures)
{
    return MakePictureFolder(m_other.filePath(name), pictures);
}

// Every control is set away from its default, then OK; the written keys are checked by name, the
// game is restarted and each control and the board are checked, and a final OK with nothing
// changed must rewrite the file byte for byte.
void TestSettingsFile::roundTrip()
{
    const QString other = pictureFolder(QStringLiteral("klasa"), {QStringLiteral("ry-ba.jpg"), QStringLiteral("ża-ba.jpg")});
    QVERIFY(start());
    auto *s = FParametry->ui;
    FParametry->show();
    s->DEKatalog->setDirectory(other);
    s->CBWielkie->setChecked(true);
    // From the defaults 1 and 10, lowering "do" to 3 before raising "od" to 2 keeps "od" at or
    // below "do" after each step: 1..3, then 2..3.
    s->ESylabyDo->setValue(3);
    s->ESylabyOd->setValue(2);
    s->RBOdNowa->setChecked(true);
    s->CBPelnyEkran->setChecked(true);
    s->CBNoGlos->setChecked(true);
    s->CBPodpZgas->setChecked(false);
    // One press raises the level from its default 4 to 5, which is read back below as EPoziom "5".
    s->BPlus->click();
    s->RBGreen->setChecked(true);
    s->RBNoAward->setChecked(true);
    s->RBVerdana->setChecked(true);
    s->RBBig->setChecked(true);
    s->BOK->click();
    QVERIFY(!FParametry->isVisible());

    // The keys a teacher reads, with exactly these values.
    const QString file = m_config->userFile();
    QVERIFY(QFileInfo(file).isFile());
    QVERIFY(ReadFile(file).startsWith("[ustawienia]\n"));
    QCOMPARE(readKey(file, QStringLiteral("folder")), other);
    QCOMPARE(readKey(file, QStringLiteral("wielkie_litery")), QStringLiteral("true"));
    QCOMPARE(readKey(file, QStringLiteral("sylaby_od")), QStringLiteral("2"));
    QCOMPARE(readKey(file, QStringLiteral("sylaby_do")), QStringLiteral("3"));
    QCOMPARE(readKey(file, QStringLiteral("po_ostatnim")), QStringLiteral("od_nowa"));
    QCOMPARE(readKey(file, QStringLiteral("pelny_ekran")), QStringLiteral("true"));
    // Made by the game, its folder is the user's alone.
    QCOMPARE(QFileInfo(QFileInfo(file).path()).permissions() & 0x0077, QFileDevice::Permissions());
    const QByteArray written = ReadFile(file);

    // The next start begins where this one was left.
    EndGame();
    QVERIFY(start());
    s = FParametry->ui;
    QCOMPARE(s->DEKatalog->directory(), other);
    QCOMPARE(s->FileListBox1->directory(), other);
    QVERIFY(s->CBWielkie->isChecked());
    QCOMPARE(s->ESylabyOd->value(), 2);
    QCOMPARE(s->ESylabyDo->value(), 3);
    QVERIFY(s->RBOdNowa->isChecked());
    QVERIFY(s->CBPelnyEkran->isChecked());
    QVERIFY(FOperacje->isFullScreen());
    QVERIFY(s->CBNoGlos->isChecked());
    QVERIFY(!s->CBPodpZgas->isChecked());
    QCOMPARE(s->EPoziom->text(), QStringLiteral("5"));
    for (QRadioButton *r : {s->RBGreen, s->RBNoAward, s->RBVerdana, s->RBBig})
        QVERIFY2(r->isChecked(), qPrintable(r->objectName()));
    // The board starts as the settings say, not in the first run's defaults.
    QCOMPARE(FOperacje->HoverColor, QColor(0, 128, 0));
    // In design units: the full screen draws the whole board larger.
    QCOMPARE(FOperacje->UchwytDoEtyk(1)->font().pointSizeF(), 44 * FOperacje->Scale());
    QCOMPARE(FOperacje->board().ll.height(), Game().board.baseFrameHeight + 40);
    const QString word = FOperacje->CurrentPictureName();
    // Either picture may be dealt first, so both are accepted; the tile is then compared with that
    // syllable in capitals, because wielkie_litery is on.
    QVERIFY(word == QStringLiteral("ry-ba.jpg") || word == QStringLiteral("ża-ba.jpg"));
    QCOMPARE(FOperacje->UchwytDoEtyk(Game().Syllables[1].LabelNo)->text(), Game().Syllables[1].Content.toUpper());
    QVERIFY(m_recorder->messages.isEmpty());

    // Written again unchanged, the file reads the same.
    FParametry->show();
    s->BOK->click();
    QCOMPARE(ReadFile(file), written);
}

// After BDomyslne and OK the user file holds only the group header; the next start then shows the
// defaults 1..10, which admit all three pictures, hence the title count 3.
void TestSettingsFile::defaultsKeptOnOk()
{
    QVERIFY(WriteFile(m_config->userFile(), "[ustawienia]\nwielkie_litery=true\nsylaby_od=2\nsylaby_do=2\n"
                                            "po_ostatnim=od_nowa\nwielkosc=male\n"));
    QVERIFY(start());
    auto *s = FParametry->ui;
    QVERIFY(s->CBWielkie->isChecked());
    FParametry->show();
    s->BDomyslne->click();
    s->BOK->click();
    QVERIFY(!FParametry->isVisible());
    // Every value is the default again: the user's file chooses nothing.
    const QString file = m_config->userFile();
    QCOMPARE(ReadFile(file), QByteArray("[ustawienia]\n"));

    EndGame();
    QVERIFY(start());
    s = FParametry->ui;
    QVERIFY(!s->CBWielkie->isChecked());
    QVERIFY(s->RBZakoncz->isChecked() && s->RBMedium->isChecked());
    QCOMPARE(s->ESylabyOd->value(), 1);
    QCOMPARE(s->ESylabyDo->value(), 10);
    QCOMPARE(FOperacje->windowTitle(), QStringLiteral("Liczba obrazkow : 3"));
}

void TestSettingsFile::schoolFileUnderUsers()
{
    // With sylaby_do=2 only "kot" and "ko-za" qualify out of the three pictures, which gives the
    // title count 2 below.
    QVERIFY(WriteFile(m_config->schoolFile(), "[ustawienia]\nwielkie_litery=true\npo_ostatnim=od_nowa\n"
                                              "sylaby_do=2\nkolor=zielony\n"));
    // The school's alone.
    QVERIFY(start());
    auto *s = FParametry->ui;
    QVERIFY(s->CBWielkie->isChecked());
    QVERIFY(s->RBOdNowa->isChecked());
    QCOMPARE(s->ESylabyDo->value(), 2);
    QVERIFY(s->RBGreen->isChecked());
    QCOMPARE(FOperacje->windowTitle(), QStringLiteral("Liczba obrazkow : 2"));
    EndGame();

    // The user's own file wins, key by key; the school's fills in the rest.
    QVERIFY(WriteFile(m_config->userFile(), "[ustawienia]\nwielkie_litery=false\nkolor=niebieski\n"));
    QVERIFY(start());
    s = FParametry->ui;
    QVERIFY(!s->CBWielkie->isChecked());
    QVERIFY(s->RBBlue->isChecked());
    QVERIFY(s->RBOdNowa->isChecked());
    QCOMPARE(s->ESylabyDo->value(), 2);
    QVERIFY(m_recorder->messages.isEmpty());
    // Nothing is ever written into the school's file.
    FParametry->show();
    s->BOK->click();
    QCOMPARE(readKey(m_config->schoolFile(), QStringLiteral("wielkie_litery")), QStringLiteral("true"));
    // Nothing changed, nothing written: the school's values stay the school's.
    QCOMPARE(ReadFile(m_config->userFile()), QByteArray("[ustawienia]\nwielkie_litery=false\nkolor=niebieski\n"));
}

namespace {

// A setting as the file writes it, read from the window as it is now.
QString Current(const QString &key)
{
    // Scans CurrentValues in order and returns the first matching value; an unknown key returns a
    // marker text, so a misspelt key fails the comparison instead of quietly matching.
    for (const auto &[name, value] : FParametry->CurrentValues())
        if (name == key)
            return value;
    return QStringLiteral("(no such key)");
}

} // namespace

// Each row gives the contents of up to three files (school, a second school folder, user), one key
// to read back, its expected value, and a fragment the single message must contain.
void TestSettingsFile::layers_data()
{
    // "@KLASA" and "@DOM" stand for picture folders the test makes; "@HOME"
    // for the user's home folder.
    QTest::addColumn<QByteArray>("school");
    QTest::addColumn<QByteArray>("second");  // a second school folder's file, below the first
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("said");  // in the one message; empty: no message

    const QByteArray none;
    QTest::newRow("school alone") << QByteArray("po_ostatnim=od_nowa") << none << none
                                  << "po_ostatnim" << "od_nowa" << QString();
    QTest::newRow("user wins") << QByteArray("wielkie_litery=true") << none << QByteArray("wielkie_litery=false")
                               << "wielkie_litery" << "false" << QString();
    QTest::newRow("bad choice gives way to the school's") << QByteArray("po_ostatnim=od_nowa") << none
                                                           << QByteArray("po_ostatnim=odnowa") << "po_ostatnim"
                                                           << "od_nowa" << "po_ostatnim=odnowa";
    QTest::newRow("bad number gives way to the school's") << QByteArray("sylaby_od=2") << none
                                                           << QByteArray("sylaby_od=0") << "sylaby_od" << "2"
                                                           << "sylaby_od=0";
    // The user's pair 3..2 is refused as a whole and the school's 2..3 is taken, so sylaby_do
    // reads 3.
    QTest::newRow("od above do gives way to the school's pair")
        << QByteArray("sylaby_od=2\nsylaby_do=3") << none << QByteArray("sylaby_od=3\nsylaby_do=2") << "sylaby_do"
        << "3" << "„od” jest większe";
    // The school sets only do=3 and the user only od=2; the two combine into 2..3 without any
    // message.
    QTest::newRow("user's end with the school's other end") << QByteArray("sylaby_do=3") << none
                                                             << QByteArray("sylaby_od=2") << "sylaby_od" << "2"
                                                             << QString();
    QTest::newRow("missing folder gives way to the school's") << QByteArray("folder=@KLASA") << none
                                                               << QByteArray("folder=@GONE") << "folder" << "@KLASA"
                                                               << "nie ma takiego folderu";
    QTest::newRow("first school folder wins") << QByteArray("kolor=zielony") << QByteArray("kolor=niebieski") << none
                                              << "kolor" << "zielony" << QString();
    QTest::newRow("first school folder wins, the other way round") << QByteArray("kolor=niebieski")
                                                                   << QByteArray("kolor=zielony") << none << "kolor"
                                                                   << "niebieski" << QString();
    QTest::newRow("bad value in the first school file") << QByteArray("kolor=zolty") << QByteArray("kolor=niebieski")
                                                        << none << "kolor" << "niebieski" << "kolor=zolty";
    // Both files give a refused value, so the built-in reward applies; it depends on the machine,
    // hence the @REWARD marker that layers resolves.
    QTest::newRow("bad everywhere: built-in") << QByteArray("nagroda=gwizdek") << none << QByteArray("nagroda=bęben")
                                              << "nagroda" << "@REWARD" << "nagroda=bęben";
    QTest::newRow("folder in the home folder") << none << none << QByteArray("folder=~/Obrazki/dom") << "folder"
                                               << "@HOME/Obrazki/dom" << QString();
}

void TestSettingsFile::layers()
{
    QFETCH(QByteArray, school);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, user);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(QString, said);
    // Words of one to four syllables in each folder.
    const QStringList words{QStringLiteral("kot.jpg"), QStringLiteral("ko-za.jpg"), QStringLiteral("ba-na-ny.jpg"),
                            QStringLiteral("po-mi-do-ry.jpg")};
    const QString klasa = pictureFolder(QStringLiteral("klasa"), words);
    const QString home = m_other.filePath(QStringLiteral("dom"));
    MakePictureFolder(home + QStringLiteral("/Obrazki/dom"), words);
    const QByteArray oldHome = qgetenv("HOME");
    // HOME is changed only around start so that "~" in a file resolves to the temporary folder; it
    // is restored before QVERIFY, because a failed QVERIFY returns from the test at once.
    qputenv("HOME", QFile::encodeName(home));
    // Replaces the markers with encoded paths (@GONE names a folder that is never made) and wraps
    // the text in the group header and a final newline.
    const auto fill = [&](QByteArray text) {
        text.replace("@KLASA", QFile::encodeName(klasa));
        text.replace("@GONE", QFile::encodeName(m_other.filePath(QStringLiteral("nie-ma"))));
        return "[ustawienia]\n" + text + "\n";
    };
    const QString secondSchool = m_other.filePath(QStringLiteral("xdg2"));
    // The test's system folder comes first and the second school folder after it, separated by a
    // colon; the "first school folder wins" rows depend on this order.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_config->system() + u':' + secondSchool));
    if (!school.isEmpty())
        QVERIFY(WriteFile(m_config->schoolFile(), fill(school)));
    if (!second.isEmpty())
        QVERIFY(WriteFile(secondSchool + QStringLiteral("/wyrazogram/wyrazogram.conf"), fill(second)));
    if (!user.isEmpty())
        QVERIFY(WriteFile(m_config->userFile(), fill(user)));
    const bool started = start();
    qputenv("HOME", oldHome);
    QVERIFY(started);
    // The built-in reward: the system's triumph where this computer has it.
    const QString reward = QFileInfo(SystemTriumphSound).isFile() ? QStringLiteral("okrzyk") : QStringLiteral("oklaski");
    expected.replace(QStringLiteral("@KLASA"), klasa).replace(QStringLiteral("@HOME"), home).replace(QStringLiteral("@REWARD"), reward);
    // Compared in native separators, the form in which the current values report paths.
    QCOMPARE(Current(key), QDir::toNativeSeparators(expected));
    if (said.isEmpty()) {
        QVERIFY2(m_recorder->messages.isEmpty(), qPrintable(m_recorder->messages.value(0).text));
    } else {
        QCOMPARE(m_recorder->messages.size(), 1);
        QVERIFY2(m_recorder->messages[0].text.contains(said), qPrintable(m_recorder->messages[0].text));
    }
}

void TestSettingsFile::onlyOwnChoicesKept_data()
{
    QTest::addColumn<QString>("way");  // how the window is left
    QTest::addColumn<bool>("change");  // a colour chosen first
    QTest::newRow("OK, nothing changed") << QStringLiteral("ok") << false;
    QTest::newRow("Escape, nothing changed") << QStringLiteral("escape") << false;
    QTest::newRow("closed, nothing changed") << QStringLiteral("close") << false;
    QTest::newRow("OK after a colour") << QStringLiteral("ok") << true;
    QTest::newRow("Escape after a colour") << QStringLiteral("escape") << true;
    QTest::newRow("closed after a colour") << QStringLiteral("close") << true;
}

// Leaving the window must never copy the school's values into the user's file: with no change no
// user file exists at all, and with a colour only that key is written; after the school file
// changes, the next start follows it while the user's colour stays.
void TestSettingsFile::onlyOwnChoicesKept()
{
    QFETCH(QString, way);
    QFETCH(bool, change);
    // The school writes its folder from the home folder, and a number as a teacher types it.
    QTemporaryDir homeDir;
    const QString home = homeDir.path();
    MakePictureFolder(home + QStringLiteral("/klasa"), {QStringLiteral("kot.jpg"), QStringLiteral("ko-za.jpg"),
                                                        QStringLiteral("ba-na-ny.jpg"), QStringLiteral("po-mi-do-ry.jpg")});
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    // The folder is written from the home folder and the number with a leading zero; the second
    // start checks that the folder resolves under HOME.
    const QByteArray folder = "folder=~/klasa\npomijanie_od=05\n";
    QVERIFY(WriteFile(m_config->schoolFile(), "[ustawienia]\nwielkie_litery=true\nsylaby_od=2\nsylaby_do=3\n"
                                              "po_ostatnim=od_nowa\n" + folder));
    QVERIFY(start());
    auto *s = FParametry->ui;
    FParametry->show();
    QVERIFY(QTest::qWaitForWindowExposed(FParametry));
    if (change)
        s->RBGreen->setChecked(true);
    // The desktop minimises the window and a click brings it back: still the same opening.
    FParametry->showMinimized();
    QTRY_VERIFY(FParametry->isMinimized());
    FParametry->showNormal();
    QTRY_VERIFY(!FParametry->isMinimized());
    if (way == QLatin1String("ok"))
        s->BOK->click();
    else if (way == QLatin1String("escape"))
        QTest::keyClick(FParametry, Qt::Key_Escape);
    else
        FParametry->close();
    // QTRY_VERIFY waits, because after close or minimising the window may take a moment to go.
    QTRY_VERIFY(!FParametry->isVisible());
    const QString file = m_config->userFile();
    if (!change) {
        QVERIFY(!QFileInfo::exists(file));
    } else {
        // The colour alone: the school's values are not the user's choice.
        QCOMPARE(ReadFile(file), QByteArray("[ustawienia]\nkolor=zielony\n"));
    }

    // The teacher changes the school's file: every user who did not choose otherwise follows.
    EndGame();
    QVERIFY(WriteFile(m_config->schoolFile(), "[ustawienia]\nwielkie_litery=false\nsylaby_od=2\nsylaby_do=4\n"
                                              "po_ostatnim=od_nowa\n" + folder));
    QVERIFY(start());
    s = FParametry->ui;
    QVERIFY(!s->CBWielkie->isChecked());
    QCOMPARE(s->ESylabyDo->value(), 4);
    QCOMPARE(s->DEKatalog->directory(), QDir::toNativeSeparators(home + QStringLiteral("/klasa")));
    QCOMPARE(s->RBGreen->isChecked(), change);
    qputenv("HOME", oldHome);
}

// The user's file overrides the school's at start; BDomyslne must then give the school's values
// where it sets them and the built-in red and medium elsewhere, so OK writes only the header.
void TestSettingsFile::defaultsAreTheSchools()
{
    const QString klasa = pictureFolder(QStringLiteral("klasa"), {QStringLiteral("ko-za.jpg"), QStringLiteral("ba-na-ny.jpg")});
    QVERIFY(WriteFile(m_config->schoolFile(), "[ustawienia]\nwielkie_litery=true\nsylaby_od=2\nsylaby_do=3\n"
                                              "po_ostatnim=od_nowa\nnagroda=brak\nfolder=" + QFile::encodeName(klasa) + "\n"));
    QVERIFY(WriteFile(m_config->userFile(), "[ustawienia]\nwielkie_litery=false\nsylaby_od=3\npo_ostatnim=zakoncz\n"
                                            "kolor=niebieski\nwielkosc=duze\nfolder=" + QFile::encodeName(m_folder->zasoby()) + "\n"));
    QVERIFY(start());
    auto *s = FParametry->ui;
    QCOMPARE(s->DEKatalog->directory(), QDir::toNativeSeparators(m_folder->zasoby()));
    QVERIFY(!s->CBWielkie->isChecked() && s->RBZakoncz->isChecked() && s->RBBlue->isChecked());
    FParametry->show();
    s->BDomyslne->click();
    // The school's where it sets a value, the built-in ones elsewhere.
    QCOMPARE(s->DEKatalog->directory(), klasa);
    QVERIFY(s->CBWielkie->isChecked());
    QCOMPARE(s->ESylabyOd->value(), 2);
    QCOMPARE(s->ESylabyDo->value(), 3);
    QVERIFY(s->RBOdNowa->isChecked());
    QVERIFY(s->RBNoAward->isChecked());
    QVERIFY(s->RBRed->isChecked() && s->RBMedium->isChecked());
    s->BOK->click();
    QVERIFY(!FParametry->isVisible());
    QCOMPARE(ReadFile(m_config->userFile()), QByteArray("[ustawienia]\n"));
}

// Values holding characters that INI files tend to quote or escape, including a leading "@" such
// as QSettings uses for typed values, surrounding spaces, control characters and a character
// outside the basic plane.
void TestSettingsFile::valuesReadBackWhole_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("/home/ala/Obrazki");
    QTest::newRow("Polish letters and spaces") << QStringLiteral("/home/ala/Moje obrazki/źdźbło żółw");
    QTest::newRow("comma") << QStringLiteral("/home/ala/koty, psy");
    QTest::newRow("semicolon and hash") << QStringLiteral("/home/ala/a;b#c");
    QTest::newRow("quotes and backslash") << QStringLiteral("C:\\Obrazki\\\"nowe\"");
    QTest::newRow("equals and brackets") << QStringLiteral("/x=[y]");
    QTest::newRow("leading at sign") << QStringLiteral("@ByteArray(abc)");
    QTest::newRow("spaces at the ends") << QStringLiteral("  /a b  ");
    // The literal is split after "\x01" and after "\x7f" because a C++ hex escape consumes every
    // following hex digit; split, "0f" and "e" stay plain characters.
    QTest::newRow("control characters and hex digits after them")
        << QStringLiteral("/a\nb\tc\x01" "0f\x7f" "e");
    QTest::newRow("a letter beyond the basic plane") << QStringLiteral("/obrazki/\U0001F600");
}

void TestSettingsFile::valuesReadBackWhole()
{
    QFETCH(QString, value);
    const QString file = m_other.filePath(QStringLiteral("zapis/wyrazogram.conf"));
    QString error;
    // The written file is read back with ReadSettingsFiles, which must give one layer with exactly
    // these two keys and the value unchanged; a write failure prints its error.
    QVERIFY2(WriteSettingsFile(file, {{QStringLiteral("folder"), value}, {QStringLiteral("kolor"), QStringLiteral("zielony")}},
                               error),
             qPrintable(error));
    const SettingsRead read = ReadSettingsFiles({file});
    QCOMPARE(read.layers.size(), 1);
    QCOMPARE(read.layers[0].values.value(QStringLiteral("folder")), value);
    QCOMPARE(read.layers[0].values.value(QStringLiteral("kolor")), QStringLiteral("zielony"));
    QCOMPARE(read.layers[0].values.size(), 2);
}

void TestSettingsFile::linkReplacedNotFollowed()
{
    // A link planted at the settings' name: "OK" replaces the link, and the
    // file it points to stays as it was.
    const QString target = m_other.filePath(QStringLiteral("cudzy.conf"));
    const QByteArray theirs = "[ustawienia]\nkolor=zielony\n";
    QVERIFY(WriteFile(target, theirs));
    QVERIFY(QDir().mkpath(QFileInfo(m_config->userFile()).path()));
    // The link is made at the user file's path after its folder exists; OK must leave the target's
    // bytes alone and turn the path into a regular file holding the new key.
    QVERIFY(QFile::link(target, m_config->userFile()));
    QVERIFY(start());
    FParametry->show();
    FParametry->ui->CBWielkie->setChecked(true);
    FParametry->ui->BOK->click();
    QCOMPARE(ReadFile(target), theirs);
    QVERIFY(!QFileInfo(m_config->userFile()).isSymLink());
    QCOMPARE(readKey(m_config->userFile(), QStringLiteral("wielkie_litery")), QStringLiteral("true"));
}

// kind picks what lies at the file's path, and contents are used only for "file"; said lists
// fragments the single message must contain, and capitals says whether the good
// wielkie_litery=true line still takes effect.
void TestSettingsFile::badFile_data()
{
    // "@GONE", "@EMPTY" and "@BAD" stand for folders the test makes.
    QTest::addColumn<QString>("kind");        // what lies at the file's name: file, folder, pipe, large
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("said");     // what the one message names
    QTest::addColumn<bool>("capitals");        // one good key beside the bad ones is taken

    const QByteArray head = "[ustawienia]\nwielkie_litery=true\n";
    QTest::newRow("number below the range") << QStringLiteral("file") << head + "sylaby_od=0\n" << QStringList{"sylaby_od=0"} << true;
    QTest::newRow("number above the range") << QStringLiteral("file") << head + "sylaby_do=11\n" << QStringList{"sylaby_do=11"} << true;
    QTest::newRow("not a number") << QStringLiteral("file") << head + "sylaby_od=dwa\n" << QStringList{"sylaby_od=dwa"} << true;
    QTest::newRow("od above do") << QStringLiteral("file") << head + "sylaby_od=3\nsylaby_do=2\n"
                                 << QStringList{"sylaby_od=3, sylaby_do=2", "większe"} << true;
    QTest::newRow("no picture that long") << QStringLiteral("file") << head + "sylaby_od=5\nsylaby_do=10\n"
                                          << QStringList{"sylaby_od=5, sylaby_do=10", "od 5 do 10 sylab"} << true;
    // Here the only key is the refused one, so capitals stays off.
    QTest::newRow("not true or false") << QStringLiteral("file") << QByteArray("[ustawienia]\nwielkie_litery=tak\n")
                                       << QStringList{"wielkie_litery=tak", "true lub false"} << false;
    QTest::newRow("no such choice") << QStringLiteral("file") << head + "po_ostatnim=zawsze\n"
                                    << QStringList{"po_ostatnim=zawsze", "zakoncz lub od_nowa"} << true;
    QTest::newRow("full screen as a number") << QStringLiteral("file") << head + "pelny_ekran=1\n" << QStringList{"pelny_ekran=1"} << true;
    QTest::newRow("folder gone") << QStringLiteral("file") << head + "folder=@GONE\n" << QStringList{"nie ma takiego folderu"} << true;
    QTest::newRow("folder without pictures") << QStringLiteral("file") << head + "folder=@EMPTY\n"
                                             << QStringList{"nie ma obrazków JPG"} << true;
    QTest::newRow("folder with a bad name") << QStringLiteral("file") << head + "folder=@BAD\n"
                                            << QStringList{"błędna nazwa obrazka: a--b.jpg"} << true;
    QTest::newRow("unknown key") << QStringLiteral("file") << head + "wielkie_litry=true\n"
                                 << QStringList{"wielkie_litry=true", "nie ma takiego ustawienia"} << true;
    QTest::newRow("folder at the file's name") << QStringLiteral("folder") << QByteArray() << QStringList{"nie mogę go odczytać"} << false;
    QTest::newRow("pipe at the file's name") << QStringLiteral("pipe") << QByteArray() << QStringList{"nie mogę go odczytać"} << false;
    QTest::newRow("far too large") << QStringLiteral("large") << QByteArray() << QStringList{"za duży"} << false;
    // The length 9 is given explicitly because the data starts with a zero byte, which would end a
    // plain C string at once.
    QTest::newRow("not text at all") << QStringLiteral("file") << QByteArray("\x00\xff\xfe[\x01=\x02\n\xc3", 9)
                                     << QStringList{"nie mogę go odczytać"} << false;
    QTest::newRow("no group") << QStringLiteral("file") << QByteArray("wielkie_litery=true\n")
                              << QStringList{"[ustawienia]"} << false;
}

void TestSettingsFile::badFile()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, said);
    QFETCH(bool, capitals);
    const QString file = m_config->userFile();
    // The config folder is made first, so the folder and pipe cases can be placed at the file's
    // path.
    QDir().mkpath(QFileInfo(file).path());
    contents.replace("@GONE", QFile::encodeName(m_other.filePath(QStringLiteral("nie-ma"))));
    contents.replace("@EMPTY", QFile::encodeName(pictureFolder(QStringLiteral("pusty"), {})));
    contents.replace("@BAD", QFile::encodeName(pictureFolder(QStringLiteral("zly"), {QStringLiteral("a--b.jpg")})));
    if (kind == QLatin1String("file")) {
        QVERIFY(WriteFile(file, contents));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else if (kind == QLatin1String("large")) {
        // A valid opening followed by 200 KiB of '#': the row expects "za duży" and capitals off,
        // so the file is refused as a whole and its good line is not taken.
        QVERIFY(WriteFile(file, "[ustawienia]\nwielkie_litery=true\n" + QByteArray(200 * 1024, '#')));
    } else {
#ifdef Q_OS_UNIX
        // A named pipe with mode 0600 at the file's path; where pipes do not exist the row is
        // skipped.
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#else
        QSKIP("no named pipes here");
#endif
    }

    QVERIFY(start());
    auto *s = FParametry->ui;
    // The game goes on, from the defaults where the file failed.
    QVERIFY(m_recorder->exits.isEmpty());
    QVERIFY(m_recorder->errors.isEmpty());
    QCOMPARE(s->DEKatalog->directory(), QDir::toNativeSeparators(m_folder->zasoby()));
    QCOMPARE(s->ESylabyOd->value(), 1);
    QCOMPARE(s->ESylabyDo->value(), 10);
    QVERIFY(s->RBZakoncz->isChecked());
    QVERIFY(!s->CBPelnyEkran->isChecked() && !FOperacje->isFullScreen());
    QCOMPARE(s->CBWielkie->isChecked(), capitals);
    QVERIFY(!FOperacje->CurrentPictureName().isEmpty());
    // Said once, in one message that names what was left out.
    QCOMPARE(m_recorder->messages.size(), 1);
    QCOMPARE(m_recorder->messages[0].caption, QStringLiteral("Wyrazogram"));
    QCOMPARE(m_recorder->messages[0].flags, 48);
    for (const QString &part : said)
        QVERIFY2(m_recorder->messages[0].text.contains(part), qPrintable(m_recorder->messages[0].text));
    // When the good line is taken, the message must not list it among what was left out.
    if (capitals)
        QVERIFY(!m_recorder->messages[0].text.contains(QStringLiteral("wielkie_litery=true")));
    // A new deal followed by another OK adds no message, so the report comes once per start.
    FOperacje->BDalejClick();
    FParametry->show();
    FParametry->BOKClick();
    QCOMPARE(m_recorder->messages.size(), 1);
}

// At most 11 lines are listed, and past that the eleventh is a summary: 1500 keys give 10 listed
// plus "i 1490", 12 give 10 plus "i 2", while 11 all fit, ending at klucz9 in name order (klucz0,
// klucz1, klucz10, klucz2 … klucz9).
void TestSettingsFile::longReportFits_data()
{
    QTest::addColumn<int>("keys");        // unknown keys in the file
    QTest::addColumn<int>("valueLength"); // the length of each one's value
    QTest::addColumn<int>("lines");       // what the message lists
    QTest::addColumn<QString>("last");
    QTest::newRow("1500 unknown keys") << 1500 << 4 << 11 << QStringLiteral("… i 1490 innych");
    QTest::newRow("eleven fit") << 11 << 4 << 11 << QStringLiteral("klucz9=");  // in the order of their names
    QTest::newRow("twelve do not") << 12 << 4 << 11 << QStringLiteral("… i 2 innych");
    // Three keys with 6000-character values give three lines, each kept within 120 characters
    // while still ending with the reason.
    QTest::newRow("long values") << 3 << 6000 << 3 << QStringLiteral("klucz2=");
}

void TestSettingsFile::longReportFits()
{
    QFETCH(int, keys);
    QFETCH(int, valueLength);
    QFETCH(int, lines);
    QFETCH(QString, last);
    QByteArray file = "[ustawienia]\n";
    for (int i = 0; i < keys; ++i)
        file += "klucz" + QByteArray::number(i) + '=' + QByteArray(valueLength, 'x') + '\n';
    QVERIFY(WriteFile(m_config->userFile(), file));
    QVERIFY(start());
    QCOMPARE(m_recorder->messages.size(), 1);
    // The list is taken as the text after the last blank line (two CRLFs), split at each CRLF.
    const QStringList said = m_recorder->messages[0].text.split(QStringLiteral("\r\n\r\n")).last().split(QStringLiteral("\r\n"));
    QCOMPARE(said.size(), lines);
    for (const QString &line : said) {
        QVERIFY2(line.size() <= 120, qPrintable(line));
        // However long the value or the path, the reason is read whole.
        QVERIFY2(line.startsWith(QStringLiteral("… i ")) || line.endsWith(QStringLiteral("): nie ma takiego ustawienia")),
                 qPrintable(line));
    }
    QVERIFY2(said.last().startsWith(last), qPrintable(said.last()));
}

// The disk-full row exists only on Unix, because it relies on setrlimit.
void TestSettingsFile::notKeptWhereItCannotBe_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("said");
    QTest::newRow("no config folder can be made") << QStringLiteral("missing") << QStringLiteral("nie mogę założyć folderu");
    QTest::newRow("config folder others may write to") << QStringLiteral("shared") << QStringLiteral("nie jest tylko twój");
    QTest::newRow("a folder at the file's name") << QStringLiteral("folder") << QStringLiteral("pod tą nazwą jest folder");
#ifdef Q_OS_UNIX
    QTest::newRow("disk full") << QStringLiteral("full") << QStringLiteral("dysk jest pełny");
#endif
}

// Each row stops the file from being written; OK must still close the window, the setting holds
// for the run, one message gives the reason, and no file is left behind.
void TestSettingsFile::notKeptWhereItCannotBe()
{
    QFETCH(QString, why);
    QFETCH(QString, said);
    QString file = m_config->userFile();
    if (why == QLatin1String("missing")) {
        // The configuration home lies under a plain file: no folder can be made there.
        const QString blocker = m_other.filePath(QStringLiteral("plik"));
        QVERIFY(WriteFile(blocker, "x"));
        // The configuration home is placed under a regular file, and file is pointed at that path
        // so the later checks look there.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));
        file = blocker + QStringLiteral("/config/wyrazogram/wyrazogram.conf");
    } else if (why == QLatin1String("shared")) {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        // 0x7777 grants every permission to owner, user, group and others, so others may write to
        // the folder.
        QVERIFY(QFile::setPermissions(QFileInfo(file).path(), QFileDevice::Permissions(0x7777)));
    } else if (why == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    }
    QVERIFY(start());
#ifdef Q_OS_UNIX
    // A disk that fills up: no file may grow past a few bytes (root writes
    // into a read-only folder all the same, so a full disk stands for both).
    struct rlimit old {};
    const bool full = why == QLatin1String("full");
    if (full) {
        // File size is capped at 8 bytes and SIGXFSZ is ignored, so a write past the cap fails
        // with an error instead of killing the test process.
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 8;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
#endif
    // A folder at the file's name was said at the start already.
    const int before = int(m_recorder->messages.size());
    auto *s = FParametry->ui;
    // OK is pressed twice, with capitals on and then off, to show that the second failure adds no
    // second message.
    for (bool capitals : {true, false}) {
        FParametry->show();
        s->CBWielkie->setChecked(capitals);
        s->BOK->click();
        // The window goes, and the setting holds for this run.
        QVERIFY(!FParametry->isVisible());
        QCOMPARE(s->CBWielkie->isChecked(), capitals);
    }
#ifdef Q_OS_UNIX
    if (full)
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
#endif
    // Said once, with the reason, however often "OK" is pressed.
    QVERIFY(m_recorder->errors.isEmpty());
    QCOMPARE(m_recorder->messages.size(), before + 1);
    const QString text = m_recorder->messages.last().text;
    QVERIFY2(text.contains(QStringLiteral("do końca tej gry")) && text.contains(said), qPrintable(text));
    QVERIFY(!QFileInfo(file).isFile());
    // The run continues with capitals in memory only: after this deal, the tile shows its syllable
    // in capitals even though no file was written.
    s->CBWielkie->setChecked(true);
    FOperacje->BDalejClick();
    QCOMPARE(FOperacje->UchwytDoEtyk(Game().Syllables[1].LabelNo)->text(), Game().Syllables[1].Content.toUpper());
    // Nothing half-written is left beside the file.
    const QStringList left = QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

// Keys and groups the game does not know are dropped on write, the known key survives, and only
// wyrazogram.conf remains in the folder.
void TestSettingsFile::fileReplacedWhole()
{
    const QString file = m_config->userFile();
    QVERIFY(WriteFile(file, "[ustawienia]\nwielkie_litery=true\nstary_klucz=1\n\n[inna]\ncos=2\n"));
    QVERIFY(start());
    QCOMPARE(m_recorder->messages.size(), 1);  // the unknown key
    FParametry->show();
    FParametry->ui->RBGreen->setChecked(true);
    FParametry->ui->BOK->click();
    // What the game does not know is gone; nothing is left beside the file.
    const QByteArray written = ReadFile(file);
    QVERIFY(written.startsWith("[ustawienia]\n"));
    QVERIFY(!written.contains("stary_klucz") && !written.contains("[inna]"));
    QCOMPARE(readKey(file, QStringLiteral("wielkie_litery")), QStringLiteral("true"));
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("wyrazogram.conf")});
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
