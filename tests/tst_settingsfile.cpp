// The settings kept between runs: what "OK" writes and the next start reads,
// a school's file under the user's, and every fault a file can have.

#include "directoryedit.h"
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
#include <sys/stat.h>
#endif

class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roundTrip();
    void defaultsKeptOnOk();
    void schoolFileUnderUsers();
    void badFile_data();
    void badFile();
    void notKeptWhereItCannotBe_data();
    void notKeptWhereItCannotBe();
    void fileReplacedWhole();

private:
    [[nodiscard]] bool start();
    // A folder of pictures apart from the game's own.
    QString pictureFolder(const QString &name, const QStringList &pictures);
    QString readKey(const QString &file, const QString &key) const
    {
        return QSettings(file, QSettings::IniFormat).value(QStringLiteral("ustawienia/") + key).toString();
    }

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

void TestSettingsFile::roundTrip()
{
    const QString other = pictureFolder(QStringLiteral("klasa"), {QStringLiteral("ry-ba.jpg"), QStringLiteral("ża-ba.jpg")});
    QVERIFY(start());
    auto *s = FParametry->ui;
    FParametry->show();
    s->DEKatalog->setDirectory(other);
    s->CBWielkie->setChecked(true);
    s->ESylabyDo->setValue(3);
    s->ESylabyOd->setValue(2);
    s->RBOdNowa->setChecked(true);
    s->CBPelnyEkran->setChecked(true);
    s->CBNoGlos->setChecked(true);
    s->CBPodpZgas->setChecked(false);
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
    QCOMPARE(FOperacje->board().ll.height(), FOperacje->BaseFrameHeight + 40);
    const QString word = FOperacje->CurrentPictureName();
    QVERIFY(word == QStringLiteral("ry-ba.jpg") || word == QStringLiteral("ża-ba.jpg"));
    QCOMPARE(FOperacje->UchwytDoEtyk(Syllables[1].LabelNo)->text(), Syllables[1].Content.toUpper());
    QVERIFY(m_recorder->messages.isEmpty());

    // Written again unchanged, the file reads the same.
    FParametry->show();
    s->BOK->click();
    QCOMPARE(ReadFile(file), written);
}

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
    const QString file = m_config->userFile();
    QCOMPARE(readKey(file, QStringLiteral("wielkie_litery")), QStringLiteral("false"));
    QCOMPARE(readKey(file, QStringLiteral("sylaby_od")), QStringLiteral("1"));
    QCOMPARE(readKey(file, QStringLiteral("sylaby_do")), QStringLiteral("10"));
    QCOMPARE(readKey(file, QStringLiteral("po_ostatnim")), QStringLiteral("zakoncz"));
    QCOMPARE(readKey(file, QStringLiteral("pelny_ekran")), QStringLiteral("false"));
    QCOMPARE(readKey(file, QStringLiteral("wielkosc")), QStringLiteral("srednie"));
    QCOMPARE(readKey(file, QStringLiteral("folder")), QDir::toNativeSeparators(m_folder->zasoby()));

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
    QCOMPARE(readKey(m_config->userFile(), QStringLiteral("po_ostatnim")), QStringLiteral("od_nowa"));
}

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
    QTest::newRow("far too large") << QStringLiteral("large") << QByteArray() << QStringList{"nie mogę go odczytać"} << false;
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
    QDir().mkpath(QFileInfo(file).path());
    contents.replace("@GONE", QFile::encodeName(m_other.filePath(QStringLiteral("nie-ma"))));
    contents.replace("@EMPTY", QFile::encodeName(pictureFolder(QStringLiteral("pusty"), {})));
    contents.replace("@BAD", QFile::encodeName(pictureFolder(QStringLiteral("zly"), {QStringLiteral("a--b.jpg")})));
    if (kind == QLatin1String("file")) {
        QVERIFY(WriteFile(file, contents));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else if (kind == QLatin1String("large")) {
        QVERIFY(WriteFile(file, "[ustawienia]\nwielkie_litery=true\n" + QByteArray(200 * 1024, '#')));
    } else {
#ifdef Q_OS_UNIX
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
    if (capitals)
        QVERIFY(!m_recorder->messages[0].text.contains(QStringLiteral("wielkie_litery=true")));
    FOperacje->BDalejClick();
    FParametry->show();
    FParametry->BOKClick();
    QCOMPARE(m_recorder->messages.size(), 1);
}

void TestSettingsFile::notKeptWhereItCannotBe_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("no config folder can be made") << QStringLiteral("missing");
    QTest::newRow("config folder others may write to") << QStringLiteral("shared");
}

void TestSettingsFile::notKeptWhereItCannotBe()
{
    QFETCH(QString, why);
    QString file = m_config->userFile();
    if (why == QLatin1String("missing")) {
        // The configuration home lies under a plain file: no folder can be made there.
        const QString blocker = m_other.filePath(QStringLiteral("plik"));
        QVERIFY(WriteFile(blocker, "x"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));
        file = blocker + QStringLiteral("/config/wyrazogram/wyrazogram.conf");
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(QFile::setPermissions(QFileInfo(file).path(), QFileDevice::Permissions(0x7777)));
    }
    QVERIFY(start());
    auto *s = FParametry->ui;
    FParametry->show();
    s->CBWielkie->setChecked(true);
    s->BOK->click();
    // No fault to speak of: the window goes, and the setting holds for this run.
    QVERIFY(!FParametry->isVisible());
    QVERIFY(m_recorder->messages.isEmpty() && m_recorder->errors.isEmpty());
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(s->CBWielkie->isChecked());
    FOperacje->BDalejClick();
    QCOMPARE(FOperacje->UchwytDoEtyk(Syllables[1].LabelNo)->text(), Syllables[1].Content.toUpper());
}

void TestSettingsFile::fileReplacedWhole()
{
    const QString file = m_config->userFile();
    QVERIFY(WriteFile(file, "[ustawienia]\nwielkie_litery=true\nstary_klucz=1\n\n[inna]\ncos=2\n"));
    QVERIFY(start());
    QCOMPARE(m_recorder->messages.size(), 1);  // the unknown key
    FParametry->show();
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
