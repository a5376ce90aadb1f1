/*
 * Checks how the game starts, with Qt Test. The in-process tests lay out a GameFolder for the case
 * and call CreateGame or StartGame. They then inspect the global FOperacje and FParametry windows
 * and what RecordingPlatform captured, and call EndGame at their end. The other tests launch the
 * built WYRAZOGRAM_PROGRAM as a child process with a tailored environment. They judge it by exit
 * status, standard error, the dynamic loader's trace or the files left behind.
 */
#include "application.h"
#include "filelistbox.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <utility>

// Each slot with a _data partner runs once per row added there, reading that row's columns through
// QFETCH.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void missingZasobyEndsQuietly_data();
    void missingZasobyEndsQuietly();
    void firstShow();
    void skipButtonFollowsThreshold_data();
    void skipButtonFollowsThreshold();
    void settingsAtStart_data();
    void settingsAtStart();
    void endsCleanlyOnSignal_data();
    void endsCleanlyOnSignal();
    void soundLibrariesWaitForTheFirstSound();
    void desktopAsQtWouldFindIt_data();
    void desktopAsQtWouldFindIt();
    void noDesktopSaidInPolish_data();
    void noDesktopSaidInPolish();
    void signalEndsStartupMessage_data();
    void signalEndsStartupMessage();
};

// Zasoby can be unusable in two ways: it is absent, or it is a plain file where a folder belongs.
void TestStartup::missingZasobyEndsQuietly_data()
{
    QTest::addColumn<bool>("asFile");
    QTest::newRow("no folder") << false;
    QTest::newRow("a file named Zasoby") << true;
}

void TestStartup::missingZasobyEndsQuietly()
{
    QFETCH(bool, asFile);
    RecordingPlatform recorder;
    // A false second argument is used exactly for the cases without Zasoby; the file row then puts
    // an empty ordinary file at that name.
    GameFolder folder({}, false);
    if (asFile) {
        QFile file(folder.path() + QStringLiteral("/Zasoby"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Creation must fail, show exactly one message with this text and caption, and record a single
    // exit request with code 0. FParametry stays unset and FOperacje exists but stays hidden.
    QVERIFY(!CreateGame());
    QCOMPARE(recorder.messages.size(), 1);
    QCOMPARE(recorder.messages[0].text,
             QStringLiteral("Problem z dostępem do katalogu Zasoby. Prawdopodobnie nie rozpakowałaś "
                            "programu do osobnego folderu. Program kończy pracę."));
    QCOMPARE(recorder.messages[0].caption, QStringLiteral("Wyrazogram"));
    QCOMPARE(recorder.messages[0].flags, 48);
    QCOMPARE(recorder.exits, QVector<int>{0});
    QVERIFY(FParametry == nullptr);
    QVERIFY(FOperacje->isHidden());
    // Requiring at least one top-level widget keeps the loop below from passing vacuously; none of
    // them may be visible.
    QVERIFY(QApplication::topLevelWidgets().size() >= 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!w->isVisible());
    // EndGame still runs after the failed creation, so FOperacje is torn down before the next
    // test.
    EndGame();
}

void TestStartup::firstShow()
{
    RecordingPlatform recorder;
    // Hyphens in the file names mark syllables, and one name is not ASCII.
    GameFolder folder({QStringLiteral("cho-in-ka.jpg"), QStringLiteral("miś.jpg"),
                       QStringLiteral("wie-ża.jpg")});
    QVERIFY(StartGame());
    auto *ui = FOperacje->ui;

    // The title counts the pictures found: three files give 3.
    QCOMPARE(FOperacje->windowTitle(), QStringLiteral("Liczba obrazkow : 3"));
    // After the first show the next button is disabled and no widget holds focus.
    QVERIFY(!ui->BDalej->isEnabled());
    QVERIFY(!ui->BDalej->hasFocus());
    QVERIFY(FOperacje->focusWidget() == nullptr || !FOperacje->focusWidget()->hasFocus());
    QVERIFY(ui->ltrim->isHidden());
    QCOMPARE(ui->LMS->text(), QStringLiteral(" "));
    QVERIFY(!FOperacje->Solved);
    QVERIFY(!FOperacje->SplitShown);
    QCOMPARE(FOperacje->HoverColor, QColor(255, 0, 0));
    // Paths are compared after toNativeSeparators, so the expected strings match the form the game
    // stores on any platform.
    QCOMPARE(Game().recordings->wrong(),
             QDir::toNativeSeparators(folder.path() + QStringLiteral("/Zasoby/zle.wav")));
    // PictureFolder ends in a separator, so a picture name can be appended directly.
    QCOMPARE(Game().PictureFolder, QDir::toNativeSeparators(folder.zasoby()) + QDir::separator());
    QVERIFY(!ui->Image1->isHidden());
    QVERIFY(!ui->BPodpowiedz->isHidden());
    QVERIFY(!ui->BGraj->isHidden());
    QVERIFY(!ui->BSylabizuj->isHidden());

    // The picture on the board is the catalogue's selected one, and its word is dealt.
    const QString current = FOperacje->CurrentPictureName();
    QVERIFY(!current.isEmpty());
    QVERIFY(!ui->Image1->pixmap().isNull());
    // Syllables are hyphens plus one: cho-in-ka gives 2 + 1 = 3, and miś gives 0 + 1 = 1.
    QCOMPARE(FOperacje->SyllableCount, qint16(current.count(u'-') + 1));
    QVERIFY(recorder.messages.isEmpty());
    EndGame();
}

// With threshold 3, BPomin is hidden for the two-syllable word and shown for the three-syllable
// one.
void TestStartup::skipButtonFollowsThreshold_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("pominShown");
    QTest::newRow("two syllables, threshold 3") << QStringLiteral("ba-ba.jpg") << false;
    QTest::newRow("three syllables, threshold 3") << QStringLiteral("cho-in-ka.jpg") << true;
}

void TestStartup::skipButtonFollowsThreshold()
{
    QFETCH(QString, picture);
    QFETCH(bool, pominShown);
    RecordingPlatform recorder;
    GameFolder folder({picture});
    QVERIFY(CreateGame());
    // The threshold is written into the settings field after CreateGame and before the first show,
    // and the check reads BPomin only after that show.
    FParametry->ui->EPoziom->setText(QStringLiteral("3"));
    FOperacje->show();
    QCOMPARE(!FOperacje->ui->BPomin->isHidden(), pominShown);
    EndGame();
}

void TestStartup::settingsAtStart_data()
{
    QTest::addColumn<bool>("triumphExists");
    QTest::newRow("system triumph sound") << true;
    QTest::newRow("no system triumph sound") << false;
}

void TestStartup::settingsAtStart()
{
    QFETCH(bool, triumphExists);
    RecordingPlatform recorder;
    GameFolder folder({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    const QString triumph = folder.path() + QStringLiteral("/tada.oga");
    if (triumphExists)
        QFile(triumph).open(QIODevice::WriteOnly);
    // SystemTriumphSound is swapped only around CreateGame, whose settings depend on it. It is put
    // back before the checks read those settings.
    const QString systemSound = std::exchange(SystemTriumphSound, triumph);
    QVERIFY(CreateGame());
    SystemTriumphSound = systemSound;
    auto *s = FParametry->ui;
    // These are the defaults on a fresh start: level 4, medium, default and red, with no-repeat,
    // grid and beep on.
    QCOMPARE(s->EPoziom->text(), QStringLiteral("4"));
    QVERIFY(s->RBMedium->isChecked());
    QVERIFY(s->RBDefault->isChecked());
    QVERIFY(s->RBRed->isChecked());
    // Okrzyk is chosen when the system sound file exists; otherwise Oklaski is chosen, with
    // oklaski.wav from Zasoby as the reward path.
    QCOMPARE(s->RBOkrzyk->isChecked(), triumphExists);
    QCOMPARE(s->RBOklaski->isChecked(), !triumphExists);
    QVERIFY(s->CBNoRepeat->isChecked() && s->CBGrid->isChecked() && s->CBBeep->isChecked());
    QVERIFY(!s->CBNoGlos->isChecked() && !s->CBNoObraz->isChecked());
    QCOMPARE(s->DEKatalog->directory(), QDir::toNativeSeparators(folder.zasoby()));
    // Two pictures give 2 in the list, in the count label and from PictureCount.
    QCOMPARE(s->FileListBox1->count(), 2);
    QCOMPARE(s->LCount->text(), QStringLiteral("2"));
    QCOMPARE(FParametry->PictureCount(), 2);
    QCOMPARE(Game().settings.RewardSoundPath,
             triumphExists ? triumph : QDir::toNativeSeparators(folder.zasoby() + QStringLiteral("/oklaski.wav")));
    // BDalej follows the picture count before the first show disables it.
    QVERIFY(FOperacje->ui->BDalej->isEnabled());
    // The settings window has customised decorations and no close button.
    QVERIFY(FParametry->windowFlags().testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!FParametry->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EndGame();
}

void TestStartup::endsCleanlyOnSignal_data()
{
    // 15 and 2 are the POSIX numbers of SIGTERM and SIGINT, as the row names say.
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << 15;
    QTest::newRow("SIGINT") << 2;
}

void TestStartup::endsCleanlyOnSignal()
{
    // Logging out or Ctrl+C closes the game as its window would, and runs
    // leave nothing behind but the user's one private folder.
    QFETCH(int, signal);
    GameFolder folder({QStringLiteral("ko-gut.jpg")});
    // addPicture reports whether it wrote the file, here a sound beside the picture of the same
    // word.
    QVERIFY(folder.addPicture(QStringLiteral("kogut.wav"), QByteArray("RIFF")));
    QTemporaryDir runtime, temp;
    // The runtime directory is made owner-only, mode 0700, as the XDG base directory rules
    // require.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    // TMPDIR points into temp and TEMP is removed, so the final emptiness check covers the
    // temporary location.
    env.remove(QStringLiteral("TEMP"));
    // The game runs twice, so the second run starts over whatever the first left, and the final
    // checks cover both.
    for (int run = 0; run < 2; ++run) {
        QProcess game;
        game.setProcessEnvironment(env);
        game.setWorkingDirectory(folder.path());
        game.start(QStringLiteral(WYRAZOGRAM_PROGRAM), {});
        QVERIFY(game.waitForStarted());
        // Past the first word's request (750 ms), which makes the copy.
        QTest::qWait(1500);
        // If the game already ended, its standard error becomes the failure text.
        QVERIFY2(game.state() == QProcess::Running, game.readAllStandardError().constData());
        ::kill(pid_t(game.processId()), signal);
        // A process killed by an unhandled signal reports CrashExit. Normal exit with code 0
        // within 10 s therefore means the game caught the signal and closed itself.
        QVERIFY(game.waitForFinished(10000));
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 0);
    }
    // Hidden entries are listed too, so no dot-file escapes the comparison.
    QStringList left = QDir(runtime.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeAll(QStringLiteral("pulse"));  // the sound server's client, not ours
    // Apart from the sound server's entry, only the game's own wyrazogram folder may remain.
    QCOMPARE(left, QStringList{QStringLiteral("wyrazogram")});
    QVERIFY(QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestStartup::soundLibrariesWaitForTheFirstSound()
{
    // The libraries that only sound needs come with the sound module, at
    // the first sound: the window does not wait for them to load.
    GameFolder folder({QStringLiteral("ko-gut.jpg")});
    QTemporaryDir trace;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With LD_DEBUG=files, glibc's dynamic loader logs each library it opens to LD_DEBUG_OUTPUT,
    // suffixed with the process id, which is why the log path below uses the pid.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), trace.filePath(QStringLiteral("ld")));
    QProcess game;
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(folder.path());
    game.start(QStringLiteral(WYRAZOGRAM_PROGRAM), {});
    QVERIFY(game.waitForStarted());
    const QString log = trace.filePath(QStringLiteral("ld.%1").arg(game.processId()));
    // Every library the program is linked with is loaded before its main.
    QByteArray loaded;
    // The loop polls the log for up to 10 s until the loader reports transferring control, which
    // it logs once the libraries linked at start are loaded.
    const bool inMain = QTest::qWaitFor([&] {
        loaded = ReadFile(log);
        return loaded.contains("transferring control");
    }, 10000);
    ::kill(pid_t(game.processId()), SIGTERM);
    QVERIFY(game.waitForFinished(10000));
    QVERIFY2(inMain, loaded.right(2000).constData());
    // Finding the Widgets library shows the log is real. The sound libraries must not have been
    // loaded by that point.
    QVERIFY(loaded.contains("libQt6Widgets"));
    for (const char *sound : {"libQt6Multimedia", "libsndfile", "libpulse"})
        QVERIFY2(!loaded.contains(sound), sound);
}

void TestStartup::noDesktopSaidInPolish_data()
{
    QTest::addColumn<QString>("display");  // empty: none at all
    QTest::addColumn<QString>("says");
    QTest::newRow("no display") << QString() << QStringLiteral("zmienne DISPLAY i WAYLAND_DISPLAY nie są ustawione");
    // A display number with no server behind it must give a connection failure that names that
    // display.
    QTest::newRow("a display nobody serves") << QStringLiteral(":4711") << QStringLiteral("nie mogę połączyć się z ekranem :4711");
}

void TestStartup::desktopAsQtWouldFindIt_data()
{
    QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM; "-" for none
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("offscreen") << "offscreen" << "" << "" << true;
    QTest::newRow("nothing at all") << "-" << "" << "" << false;
    QTest::newRow("a Wayland session") << "-" << "" << "wayland-0" << true;
    QTest::newRow("Wayland by name") << "wayland" << "" << "" << true;
    QTest::newRow("a list, X11 second, no Wayland") << "wayland;xcb" << "" << "" << true;
    QTest::newRow("a list with offscreen") << "xcb;offscreen" << "" << "" << true;
    QTest::newRow("X11 asked, no display") << "xcb" << "" << "" << false;
}

void TestStartup::desktopAsQtWouldFindIt()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, reachable);
    // The three variables are saved so they can be restored after the call.
    const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
    const char *names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    // "-" becomes an empty value, and an empty value unsets the variable rather than setting it
    // empty.
    const QString values[] = {platform == u"-" ? QString() : platform, display, wayland};
    for (int i = 0; i < 3; ++i) {
        if (values[i].isEmpty())
            qunsetenv(names[i]);
        else
            qputenv(names[i], values[i].toUtf8());
    }
    QString why;
    char program[] = "wyrazogram";
    char *argv[] = {program, nullptr};
    // DesktopReachable gets an argc and argv like main's and writes its reason into why when it
    // finds no desktop.
    const bool found = DesktopReachable(1, argv, why);
    // The environment is restored before the comparisons, so a failing row does not leak its
    // settings into later tests.
    for (int i = 0; i < 3; ++i) {
        if (saved[i].isEmpty())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
    QCOMPARE(found, reachable);
    // A reason is given exactly when no desktop is found.
    QCOMPARE(why.isEmpty(), reachable);
}

void TestStartup::noDesktopSaidInPolish()
{
    // Started from a text console or over ssh: a sentence a parent reads, not Qt's abort.
    QFETCH(QString, display);
    QFETCH(QString, says);
    GameFolder folder({QStringLiteral("ko-gut.jpg")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three variables are removed, so only the row's DISPLAY, if any, reaches the game.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    QProcess game;
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(folder.path());
    game.start(QStringLiteral(WYRAZOGRAM_PROGRAM), {});
    QVERIFY(game.waitForFinished(20000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    // With no desktop the game ends on its own with code 1, within the 20 s bound.
    QCOMPARE(game.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(game.readAllStandardError());
    // Standard error must hold both the general sentence and the row's reason, and no qt.qpa
    // logging text.
    QVERIFY2(said.contains(QStringLiteral("potrzebuje pulpitu graficznego")) && said.contains(says), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("qt.qpa")), qPrintable(said));
}

void TestStartup::signalEndsStartupMessage_data()
{
    // What the working folder holds; each makes the game show a message
    // before its main loop runs.
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("signal");
    QTest::newRow("no Zasoby, SIGTERM") << "no Zasoby" << 15;
    QTest::newRow("a refused picture name, SIGTERM") << "bad name" << 15;
    QTest::newRow("a refused picture name, SIGINT") << "bad name" << 2;
    QTest::newRow("no pictures, SIGTERM") << "no pictures" << 15;
}

void TestStartup::signalEndsStartupMessage()
{
    QFETCH(QString, state);
    QFETCH(int, signal);
    // Only the bad name row gets a picture, zz-.jpg; Zasoby is left out only in the no Zasoby row.
    GameFolder folder(state == QLatin1String("bad name") ? QStringList{QStringLiteral("zz-.jpg")} : QStringList{},
                      state != QLatin1String("no Zasoby"));
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess game;
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(folder.path());
    game.start(QStringLiteral(WYRAZOGRAM_PROGRAM), {});
    QVERIFY(game.waitForStarted());
    QTest::qWait(1500);  // the message is up and waits for its OK
    // A game that already ended fails here with its standard error as the message.
    QVERIFY2(game.state() == QProcess::Running, game.readAllStandardError().constData());
    ::kill(pid_t(game.processId()), signal);
    // A logout never waits on a message: the game goes (a bound, not a timing).
    const bool ended = game.waitForFinished(5000);
    // A game still running after the bound is killed, so it does not outlive the failed test.
    if (!ended)
        game.kill();
    QVERIFY(ended);
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
}

// QTEST_MAIN supplies main with a QApplication, and the moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
