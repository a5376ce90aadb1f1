// Who plays: the children named in the settings (the user's list over the
// school's), "Kto gra?" at the start and from the menu, "--dziecko" on the
// command line, and the workshop's "Dzieci" that names them.

#include "application.h"
#include "childchooser.h"
#include "childlist.h"
#include "childrendialog.h"
#include "progressfile.h"
#include "settingsfile.h"
#include "testsupport.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_parametry.h"
#include "workshopwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>

class TestChildren : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets fresh config folders, a recorder and a three-picture game folder. cleanup
    // takes them down again.
    void init();
    void cleanup();

    void namesReadBackWhole_data();
    void namesReadBackWhole();
    void badNames_data();
    void badNames();
    void layers_data();
    void layers();
    void settingsWindowKeepsTheList();

    void noChildrenNoQuestion();
    void chosenByClick_data();
    void chosenByClick();
    void chosenByKeys_data();
    void chosenByKeys();
    void closedMeansGuest();
    void fullScreenStaysFull();
    void namedOnTheCommandLine_data();
    void namedOnTheCommandLine();
    void changedFromTheMenu();
    void classFitsTheScreen();

    void workshopAddsAndRemoves();
    void workshopRenameKeepsTheRecord();
    void workshopRenameNotRecorded_data();
    void workshopRenameNotRecorded();
    void workshopSchoolListBecomesOwn();
    void workshopOpensTheDialog();

private:
    // Passes the arguments to ChildFromArguments behind the program name, as a real command line
    // would have them. It then starts the game and waits until its window is exposed. It is
    // nodiscard, so every caller checks the result.
    [[nodiscard]] bool start(const QStringList &arguments = {});
    // Returns the visible chooser on the game's window, or nullptr.
    ChildChooser *chooser() const;
    // The names in the user's file and the school's.
    void name(const QString &user, const QString &school = QString());
    // Reads the key from the [ustawienia] group of the user's file, opened anew on each call, so
    // it sees what the game has just written.
    QString userKey(const QString &key) const
    {
        return QSettings(m_config->userFile(), QSettings::IniFormat).value(QStringLiteral("ustawienia/") + key).toString();
    }
    // The machine's progress file, found through wyrazogram/postepy in the test's own data folder.
    QString progressFile() const { return MachineProgressFile(m_data.path() + QStringLiteral("/wyrazogram/postepy")); }

    // These three are created in init and deleted in cleanup, so every test starts with nothing
    // left over.
    ConfigFolders *m_config = nullptr;
    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
    // This lives as long as the test object, across all tests, which is why init empties it.
    QTemporaryDir m_data;
    // The caller's XDG_DATA_HOME, saved so that cleanup can put it back.
    QByteArray m_previousData;
};

void TestChildren::init()
{
    m_config = new ConfigFolders;
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder({QStringLiteral("ko-t.jpg"), QStringLiteral("ko-za.jpg"), QStringLiteral("ry-ba.jpg")});
    // The records go to the test's own data folder.
    m_previousData = qgetenv("XDG_DATA_HOME");
    // Emptied and made again, so records written by an earlier test do not carry over.
    QDir(m_data.path()).removeRecursively();
    QDir().mkpath(m_data.path());
    // Pointed at m_data so that the records land there.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void TestChildren::cleanup()
{
    // Clears any child named on the command line, so the next test starts without one.
    ChildFromArguments({});
    // The game ends before the folders it reads from are deleted.
    EndGame();
    qputenv("XDG_DATA_HOME", m_previousData);
    delete m_folder;
    m_folder = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
    delete m_config;
    m_config = nullptr;
}

bool TestChildren::start(const QStringList &arguments)
{
    ChildFromArguments(QStringList{QStringLiteral("wyrazogram")} + arguments);
    // Fails if the game does not start or its window never appears.
    return StartGame() && QTest::qWaitForWindowExposed(FOperacje);
}

ChildChooser *TestChildren::chooser() const
{
    // Opened from the event loop, once the game's window is up.
    QCoreApplication::processEvents();
    // Looks only among the game window's children. With no game window there is no chooser.
    const auto all = FOperacje ? FOperacje->findChildren<ChildChooser *>() : QList<ChildChooser *>();
    // A hidden chooser counts as none, so tests can wait until this returns nullptr.
    for (ChildChooser *c : all)
        if (c->isVisible())
            return c;
    return nullptr;
}

void TestChildren::name(const QString &user, const QString &school)
{
    // A null string writes nothing, so a test can name children in one file only. An empty but
    // non-null string writes an empty list.
    if (!user.isNull())
        QVERIFY(WriteFile(m_config->userFile(), SettingsText({{QStringLiteral("dzieci"), user}})));
    // The school's file is written by hand, with the value unquoted.
    if (!school.isNull())
        QVERIFY(WriteFile(m_config->schoolFile(), "[ustawienia]\ndzieci=" + school.toUtf8() + '\n'));
}

// --- The list in the settings ---------------------------------------------

void TestChildren::namesReadBackWhole_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Polish letters") << QStringList{QStringLiteral("Łucja"), QStringLiteral("Źdźisław"), QStringLiteral("Żaneta Ćwik")};
    // These characters have meaning in an INI file or in a comma list. They must still come back
    // unchanged.
    QTest::newRow("quotes, backslash, ampersand")
        << QStringList{QStringLiteral("Ola \"Mała\""), QStringLiteral("Jaś\\Staś"), QStringLiteral("Tom & Jerry")};
    QTest::newRow("at sign, semicolon, hash, equals")
        << QStringList{QStringLiteral("@Ala"), QStringLiteral("Ela;Ula"), QStringLiteral("#1"), QStringLiteral("a=b")};
    QTest::newRow("one name") << QStringList{QStringLiteral("Zoja")};
}

void TestChildren::namesReadBackWhole()
{
    QFETCH(QStringList, names);
    QString error;
    QVERIFY2(WriteChildrenSetting(names, error), qPrintable(error));
    // What was written reads back whole and counts as the user's own list.
    QCOMPARE(ReadChildrenSetting().names, names);
    QVERIFY(ReadChildrenSetting().own);
}

void TestChildren::badNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");  // a word the reason holds; empty: taken
    // Outer spaces, doubled inner spaces and empty items are dropped. The expected result is Ala,
    // "Ola Nowak", Zoja.
    QTest::newRow("good, spaces cleaned") << QStringLiteral("  Ala ,Ola  Nowak,, Zoja,") << QString();
    // Names that differ only in letter case count as the same name.
    QTest::newRow("same letters, other case") << QStringLiteral("Łucja, ŁUCJA") << QStringLiteral("już na liście");
    QTest::newRow("too long") << QStringLiteral("Ala, ") + QString(LongestChildName + 1, u'x') << QStringLiteral("za długie");
    QTest::newRow("longest allowed") << QString(LongestChildName, u'x') << QString();
    // "gość" clashes with the guest's button, letter case aside.
    QTest::newRow("the guest's button") << QStringLiteral("Ala, gość") << QStringLiteral("Gość");
    QTest::newRow("control character") << QStringLiteral("A\x01la") << QStringLiteral("sterujący");
}

void TestChildren::badNames()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QString why;
    // On any problem, why holds the reason and no names come back. One bad name rejects the whole
    // text.
    const QStringList names = ChildrenFromText(text, &why);
    if (problem.isEmpty()) {
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(!names.isEmpty());
        // Each name comes back with its whitespace simplified.
        for (const QString &n : names)
            QCOMPARE(n, n.simplified());
        if (text.contains(QStringLiteral("Nowak")))
            QCOMPARE(names, (QStringList{QStringLiteral("Ala"), QStringLiteral("Ola Nowak"), QStringLiteral("Zoja")}));
    } else {
        QVERIFY2(why.contains(problem), qPrintable(why));
        QVERIFY(names.isEmpty());
    }
    // A name with a comma cannot stand on the list at all.
    QVERIFY(ChildNameProblem(QStringLiteral("Ala, Ola"), {}).contains(QStringLiteral("przecinka")));
}

void TestChildren::layers_data()
{
    QTest::addColumn<QString>("user");    // null: no key in the user's file
    QTest::addColumn<QString>("school");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("warning");  // what the start-up message says; empty: none
    QTest::newRow("the school's class list") << QString() << QStringLiteral("Ala, Łucja,Żaneta Ćwik")
                                             << QStringList{QStringLiteral("Ala"), QStringLiteral("Łucja"), QStringLiteral("Żaneta Ćwik")}
                                             << QString();
    QTest::newRow("the user's over the school's") << QStringLiteral("Jaś, Małgosia") << QStringLiteral("Ala, Ola")
                                                  << QStringList{QStringLiteral("Jaś"), QStringLiteral("Małgosia")}
                                                  << QString();
    // The user's empty key stands over the school's list, so nobody is named.
    QTest::newRow("the user's list empty") << QStringLiteral("") << QStringLiteral("Ala, Ola") << QStringList{}
                                           << QString();
    // A bad list in the user's file gives way to the school's list. The start-up warning names the
    // key and the reason.
    QTest::newRow("a bad user's list gives way") << QStringLiteral("Jaś, jaś") << QStringLiteral("Ala")
                                                 << QStringList{QStringLiteral("Ala")} << QStringLiteral("już na liście");
}

void TestChildren::layers()
{
    QFETCH(QString, user);
    QFETCH(QString, school);
    QFETCH(QStringList, names);
    QFETCH(QString, warning);
    name(user, school);
    QCOMPARE(ReadChildrenSetting().names, names);
    // The game knows the key: nothing said about it unless a value is bad.
    QVERIFY(start());
    QString said;
    // All start-up messages are joined into one text, so a single check covers them all.
    for (const auto &m : std::as_const(m_recorder->messages))
        said += m.text;
    QVERIFY2(!said.contains(QStringLiteral("nie ma takiego ustawienia")), qPrintable(said));
    if (warning.isEmpty())
        QVERIFY2(said.isEmpty(), qPrintable(said));
    else
        QVERIFY2(said.contains(QStringLiteral("dzieci=")) && said.contains(warning), qPrintable(said));
    // The chooser opens only when there is at least one name.
    QCOMPARE(chooser() != nullptr, !names.isEmpty());
}

void TestChildren::settingsWindowKeepsTheList()
{
    name(QStringLiteral("Ala, Ola"), QStringLiteral("Zoja"));
    // This replaces the file just written with a quoted list plus a postepy key. The test later
    // checks that "OK" keeps both.
    QVERIFY(WriteFile(m_config->userFile(), "[ustawienia]\ndzieci=\"Ala, Ola\"\npostepy=/srv/postepy\n"));
    // The child is named on the command line, so no chooser opens.
    QVERIFY(start({QStringLiteral("--dziecko"), QStringLiteral("Ala")}));
    QVERIFY(m_recorder->messages.isEmpty());
    // The workshop renames a child while the game's settings window is open.
    FParametry->show();
    QString error;
    // The list changes on disk while the settings window is open.
    QVERIFY2(WriteChildrenSetting({QStringLiteral("Ala"), QStringLiteral("Olek")}, error), qPrintable(error));
    // Toggled so that "OK" has a change to write.
    FParametry->ui->CBWielkie->setChecked(!FParametry->ui->CBWielkie->isChecked());
    FParametry->ui->BOK->click();
    QVERIFY(!FParametry->isVisible());
    // "OK" wrote the user's change and kept what the window does not show, as it is now.
    QCOMPARE(userKey(QStringLiteral("dzieci")), QStringLiteral("Ala, Olek"));
    QCOMPARE(userKey(QStringLiteral("postepy")), QStringLiteral("/srv/postepy"));
    // The toggled option was written by "OK".
    QVERIFY(!userKey(QStringLiteral("wielkie_litery")).isEmpty());
    // The school's list in the user's file is not the user's own.
    QString again;
    // The list now matches the school's "Zoja".
    QVERIFY(WriteChildrenSetting({QStringLiteral("Zoja")}, again));
    FParametry->show();
    FParametry->ui->CBWielkie->setChecked(!FParametry->ui->CBWielkie->isChecked());
    FParametry->ui->BOK->click();
    // With the list equal to the school's, "OK" leaves no dzieci key in the user's file.
    QVERIFY2(!ReadFile(m_config->userFile()).contains("dzieci"), ReadFile(m_config->userFile()).constData());
}

// --- "Kto gra?" -------------------------------------------------------------

void TestChildren::noChildrenNoQuestion()
{
    // With no names there is no chooser and no child, a picture is dealt at once, and the child's
    // menu stays hidden.
    QVERIFY(start());
    QVERIFY(!chooser());
    QVERIFY(!FOperacje->CurrentPictureName().isEmpty());
    QVERIFY(FOperacje->Child().isEmpty());
    QVERIFY(!FOperacje->ChildMenu()->menuAction()->isVisible());
}

void TestChildren::chosenByClick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("child");
    QTest::newRow("a child") << QStringLiteral("Ola") << QStringLiteral("Ola");
    QTest::newRow("Polish letters") << QStringLiteral("Łucja") << QStringLiteral("Łucja");
    QTest::newRow("guest") << QStringLiteral("Gość") << QString();
}

void TestChildren::chosenByClick()
{
    QFETCH(QString, button);
    QFETCH(QString, child);
    // The list is given out of order; the buttons are expected to sort it.
    name(QStringLiteral("Zoja, Ola, Łucja, Ala"));
    QVERIFY(start());
    ChildChooser *c = chooser();
    QVERIFY(c);
    // Nothing dealt before it is known whose the puzzle is.
    QVERIFY(FOperacje->CurrentPictureName().isEmpty());
    QStringList captions;
    QPushButton *target = nullptr;
    // Collects every caption and finds the button to click.
    for (QPushButton *b : c->buttons()) {
        captions << b->text();
        if (b->text() == button)
            target = b;
    }
    // In alphabetical order, Polish letters in their places, "Gość" last.
    QCOMPARE(captions, (QStringList{QStringLiteral("Ala"), QStringLiteral("Łucja"), QStringLiteral("Ola"),
                                    QStringLiteral("Zoja"), QStringLiteral("Gość")}));
    // In the game's letters, large enough for a child's finger.
    QCOMPARE(target->font().family(), FParametry->LetterFace().family());
    // At least 48 high and 120 wide.
    QVERIFY(target->height() >= 48 && target->width() >= 120);
    QTest::mouseClick(target, Qt::LeftButton);
    // QTRY_VERIFY, because the chooser closes through the event loop.
    QTRY_VERIFY(!chooser());
    QCOMPARE(FOperacje->Child(), child);
    QVERIFY(!FOperacje->CurrentPictureName().isEmpty());
    QVERIFY(FOperacje->ChildMenu()->menuAction()->isVisible());
    // The menu's title is the child's name, or "Gość" for the guest.
    QCOMPARE(FOperacje->ChildMenu()->title(), child.isEmpty() ? QStringLiteral("Gość") : child);
}

void TestChildren::chosenByKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("child");
    // Three in a row (one row fits them): Ala Ela Ola, Gość below.
    QTest::newRow("Enter on the first") << QList<int>{Qt::Key_Return} << QStringLiteral("Ala");
    QTest::newRow("right, Space") << QList<int>{Qt::Key_Right, Qt::Key_Space} << QStringLiteral("Ela");
    QTest::newRow("Tab, Tab, Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Enter} << QStringLiteral("Ola");
    QTest::newRow("left stops at the first") << QList<int>{Qt::Key_Left, Qt::Key_Return} << QStringLiteral("Ala");
    QTest::newRow("down to the guest") << QList<int>{Qt::Key_Down, Qt::Key_Return} << QString();
    // Up from "Gość" lands on Ola, not back on Ala where Down started.
    QTest::newRow("down and back up") << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Return} << QStringLiteral("Ola");
}

void TestChildren::chosenByKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, child);
    // Three short names make one row of three, with "Gość" on the row below.
    name(QStringLiteral("Ola, Ala, Ela"));
    QVERIFY(start());
    ChildChooser *c = chooser();
    QVERIFY(c);
    QCOMPARE(c->columns(), 3);
    // Keys go to whichever widget has focus, so the chooser must be the active window first.
    QTRY_VERIFY(c->isActiveWindow());
    for (int key : keys) {
        // Each key goes to the widget focused at that moment, so focus moves between buttons as it
        // would for a user.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key(key));
    }
    QTRY_VERIFY(!chooser());
    QCOMPARE(FOperacje->Child(), child);
    QVERIFY(!FOperacje->CurrentPictureName().isEmpty());
}

void TestChildren::closedMeansGuest()
{
    name(QStringLiteral("Ala, Ola"));
    QVERIFY(start());
    QVERIFY(chooser());
    // Closing without a choice plays as a guest.
    chooser()->close();
    QTRY_VERIFY(!chooser());
    // Played as a guest, and said so in the menu.
    QVERIFY(FOperacje->Child().isEmpty());
    QVERIFY(!FOperacje->CurrentPictureName().isEmpty());
    QCOMPARE(FOperacje->ChildMenu()->title(), QStringLiteral("Gość"));
}

void TestChildren::fullScreenStaysFull()
{
    // pelny_ekran=true starts the game full screen.
    QVERIFY(WriteFile(m_config->userFile(), "[ustawienia]\npelny_ekran=true\ndzieci=\"Ala, Ola\"\n"));
    QVERIFY(start());
    QTRY_VERIFY(FOperacje->isFullScreen());
    QTRY_VERIFY(chooser() && chooser()->isActiveWindow());
    // Asked over the middle of the game's screen.
    const QRect room = FOperacje->screen()->availableGeometry();
    // (Offscreen, a frame is guessed: a title bar's worth, a pixel a side.)
    QVERIFY(qAbs(chooser()->frameGeometry().center().x() - room.center().x()) <= 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!chooser());
    QCOMPARE(FOperacje->Child(), QStringLiteral("Ala"));
    QVERIFY(!FOperacje->CurrentPictureName().isEmpty());
    // The first puzzle, dealt after the question, leaves the window as it is.
    QTest::qWait(100);
    QVERIFY(FOperacje->isFullScreen());
}

void TestChildren::namedOnTheCommandLine_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("child");     // who plays without the question
    QTest::addColumn<bool>("asked");        // "Kto gra?" shown
    QTest::addColumn<QString>("message");   // a word of what is said; empty: nothing
    QTest::newRow("known") << QStringLiteral("Ala, Łucja") << QStringList{QStringLiteral("--dziecko"), QStringLiteral("Łucja")}
                           << QStringLiteral("Łucja") << false << QString();
    // The --dziecko=name form works too, letter case aside, and takes the spelling from the list.
    QTest::newRow("letter case aside") << QStringLiteral("Ala, Łucja") << QStringList{QStringLiteral("--dziecko=ŁUCJA")}
                                       << QStringLiteral("Łucja") << false << QString();
    // An unknown name is reported once, and the chooser asks instead.
    QTest::newRow("unknown") << QStringLiteral("Ala, Łucja") << QStringList{QStringLiteral("--dziecko"), QStringLiteral("Łucj")}
                             << QString() << true << QStringLiteral("nie ma imienia „Łucj”");
    // An option straight after --dziecko counts as no name.
    QTest::newRow("no name after it") << QStringLiteral("Ala") << QStringList{QStringLiteral("--dziecko"), QStringLiteral("--pelny-ekran")}
                                      << QString() << true << QStringLiteral("brakuje imienia");
    // With no list at all, the game says so but does not ask, and plays as a guest.
    QTest::newRow("no children named") << QString() << QStringList{QStringLiteral("--dziecko"), QStringLiteral("Ala")}
                                       << QString() << false << QStringLiteral("nie ma listy dzieci");
}

void TestChildren::namedOnTheCommandLine()
{
    QFETCH(QString, names);
    QFETCH(QStringList, arguments);
    QFETCH(QString, child);
    QFETCH(bool, asked);
    QFETCH(QString, message);
    // Empty names writes neither settings file.
    if (!names.isEmpty())
        name(names);
    QVERIFY(start(arguments));
    QCOMPARE(chooser() != nullptr, asked);
    QCOMPARE(FOperacje->Child(), child);
    // A picture is dealt exactly when no question is asked.
    QCOMPARE(FOperacje->CurrentPictureName().isEmpty(), asked);
    if (message.isEmpty()) {
        QVERIFY(m_recorder->messages.isEmpty());
    } else {
        QCOMPARE(m_recorder->messages.size(), 1);
        QVERIFY2(m_recorder->messages.first().text.contains(message), qPrintable(m_recorder->messages.first().text));
    }
}

void TestChildren::changedFromTheMenu()
{
    name(QStringLiteral("Ala, Ola"));
    QVERIFY(start({QStringLiteral("--dziecko"), QStringLiteral("Ala")}));
    QList<PuzzleRecord> ended;
    // A local receiver, so the connection ends with the test.
    QObject listening;
    connect(FOperacje, &TFOperacje::puzzleEnded, &listening, [&](const PuzzleRecord &p) { ended << p; });
    const QString first = FOperacje->CurrentPictureName();
    QVERIFY(!first.isEmpty());
    QCOMPARE(FOperacje->ChildMenu()->title(), QStringLiteral("Ala"));
    // "Zmień dziecko…" stands in the child's menu, right of the form's items.
    QMenuBar *bar = FOperacje->menuBar();
    // The child's menu is the last entry in the menu bar.
    QCOMPARE(bar->actions().last(), FOperacje->ChildMenu()->menuAction());
    QAction *change = FOperacje->ChildMenu()->findChild<QAction *>(QStringLiteral("ZmienDziecko"));
    QVERIFY(change);
    QCOMPARE(change->text(), QStringLiteral("Zmień dziecko…"));
    change->trigger();
    QTRY_VERIFY(chooser() && chooser()->isActiveWindow());
    ChildChooser *c = chooser();
    // The one playing has the keys: Enter keeps her.
    auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
    QVERIFY(focused);
    QCOMPARE(focused->text(), QStringLiteral("Ala"));
    // Opening the chooser ends no puzzle by itself.
    QVERIFY(ended.isEmpty());
    // Button 1 is Ola: the order is Ala, Ola, then "Gość".
    QTest::mouseClick(c->buttons().at(1), Qt::LeftButton);
    QTRY_VERIFY(!chooser());
    QCOMPARE(FOperacje->Child(), QStringLiteral("Ola"));
    QCOMPARE(FOperacje->ChildMenu()->title(), QStringLiteral("Ola"));
    // Ala's puzzle ended as left; Ola has one of her own.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().child, QStringLiteral("Ala"));
    QCOMPARE(ended.first().outcome, PuzzleRecord::Outcome::Left);
    QCOMPARE(ended.first().word + QStringLiteral(".jpg"), first);
    QVERIFY(FOperacje->Model().PuzzleInPlay());
    // Closed without a choice: Ola plays on.
    change->trigger();
    QVERIFY(chooser());
    chooser()->close();
    QTRY_VERIFY(!chooser());
    QCOMPARE(FOperacje->Child(), QStringLiteral("Ola"));
    QCOMPARE(ended.size(), 1);
}

void TestChildren::classFitsTheScreen()
{
    QStringList names;
    const QStringList first{QStringLiteral("Aleksandra"), QStringLiteral("Małgorzata"), QStringLiteral("Bartłomiej"),
                            QStringLiteral("Zofia"), QStringLiteral("Jan")};
    // 28 names. Five first names take turns, each followed by a letter: i / 5 runs 0 to 5, so the
    // letters go A. to F.
    for (int i = 0; i < 28; ++i)
        names << first.at(i % first.size()) + QStringLiteral(" %1.").arg(QChar(char16_t(u'A' + i / first.size())));
    name(ChildrenText(names));
    QVERIFY(start());
    ChildChooser *c = chooser();
    QVERIFY(c);
    QVERIFY(QTest::qWaitForWindowExposed(c));
    const QRect room = c->screen()->availableGeometry();
    // The whole frame must fit in the available area. The message gives its size and place when it
    // does not.
    QVERIFY2(room.contains(c->frameGeometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                                               .arg(c->frameGeometry().width())
                                                               .arg(c->frameGeometry().height())
                                                               .arg(c->frameGeometry().x())
                                                               .arg(c->frameGeometry().y())
                                                               .arg(room.width())
                                                               .arg(room.height())));
    // Every button whole on the screen, each large enough for a finger.
    QCOMPARE(c->buttons().size(), 29);
    for (QPushButton *b : c->buttons()) {
        // Each button must lie on screen and be fully visible: its visible region is the whole
        // button, so nothing clips it.
        const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
        QVERIFY2(room.contains(at) && b->visibleRegion().boundingRect() == b->rect(), qPrintable(b->text()));
        QVERIFY(b->height() >= 48);
        // The caption is narrower than its button.
        QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) < b->width(), qPrintable(b->text()));
    }
}

// --- The workshop's "Dzieci" ----------------------------------------------

void TestChildren::workshopAddsAndRemoves()
{
    // No names are set and no school list exists, so the list is empty and the school note hidden.
    ChildrenDialog dialog;
    QVERIFY(dialog.list()->count() == 0);
    QVERIFY(dialog.schoolNote()->isHidden());
    // Typed names are trimmed before they are stored.
    for (const QString &typed : {QStringLiteral("  Łucja "), QStringLiteral("Jaś")}) {
        dialog.nameEdit()->setText(typed);
        dialog.findChild<QPushButton *>(QStringLiteral("dodaj"))->click();
    }
    QCOMPARE(userKey(QStringLiteral("dzieci")), QStringLiteral("Łucja, Jaś"));
    QCOMPARE(ReadChildrenSetting().names, (QStringList{QStringLiteral("Łucja"), QStringLiteral("Jaś")}));
    // A bad name is said, in the parent's words, and nothing is written.
    const QByteArray before = ReadFile(m_config->userFile());
    // Four names are refused: a repeat in capitals, a comma, an empty name and 30 letters. Each
    // gives exactly one message ending in a full stop, and the file stays byte for byte as before.
    for (const QString &typed : {QStringLiteral("ŁUCJA"), QStringLiteral("Ala, Ola"), QString(), QString(30, u'x')}) {
        m_recorder->messages.clear();
        dialog.nameEdit()->setText(typed);
        dialog.findChild<QPushButton *>(QStringLiteral("dodaj"))->click();
        QCOMPARE(m_recorder->messages.size(), 1);
        QVERIFY2(m_recorder->messages.first().text.endsWith(u'.'), qPrintable(m_recorder->messages.first().text));
        QCOMPARE(ReadFile(m_config->userFile()), before);
    }
    // Removed after a question; "Nie" keeps her.
    dialog.list()->setCurrentRow(0);
    // A false answer stands for "Nie".
    m_recorder->answer = false;
    dialog.findChild<QPushButton *>(QStringLiteral("usun"))->click();
    QCOMPARE(m_recorder->questions.size(), 1);
    QVERIFY(m_recorder->questions.first().contains(QStringLiteral("„Łucja”")));
    QCOMPARE(ReadFile(m_config->userFile()), before);
    m_recorder->answer = true;
    dialog.findChild<QPushButton *>(QStringLiteral("usun"))->click();
    QCOMPARE(ReadChildrenSetting().names, QStringList{QStringLiteral("Jaś")});
    QCOMPARE(dialog.list()->count(), 1);
    // The last one removed: no key left behind.
    dialog.list()->setCurrentRow(0);
    // Removing the last name removes the key as well.
    dialog.findChild<QPushButton *>(QStringLiteral("usun"))->click();
    QVERIFY(!ReadFile(m_config->userFile()).contains("dzieci"));
}

void TestChildren::workshopRenameKeepsTheRecord()
{
    name(QStringLiteral("Ala, Ola"));
    ChildrenDialog dialog;
    // Selecting a row fills the edit with that name.
    dialog.list()->setCurrentRow(1);
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Ola"));
    // Another child's name is refused, letter case aside.
    dialog.nameEdit()->setText(QStringLiteral("ALA"));
    dialog.findChild<QPushButton *>(QStringLiteral("zmien"))->click();
    QCOMPARE(m_recorder->messages.size(), 1);
    QCOMPARE(ReadChildrenSetting().names, (QStringList{QStringLiteral("Ala"), QStringLiteral("Ola")}));
    // A refused rename writes no progress file.
    QVERIFY(!QFile::exists(progressFile()));
    dialog.nameEdit()->setText(QStringLiteral("Aleksandra"));
    dialog.findChild<QPushButton *>(QStringLiteral("zmien"))->click();
    QCOMPARE(ReadChildrenSetting().names, (QStringList{QStringLiteral("Ala"), QStringLiteral("Aleksandra")}));
    QCOMPARE(m_recorder->messages.size(), 1);
    // A rename that can be recorded asks nothing.
    QVERIFY(m_recorder->questions.isEmpty());
    // The machine's record holds the rename, for every reader of the folder.
    QVERIFY2(QFile::exists(progressFile()), qPrintable(progressFile()));
    {
        QSqlDatabase db = OpenProgressDatabase(progressFile(), true, QStringLiteral("tst_children"));
        QSqlQuery q(db);
        // Exactly one row: Ola renamed to Aleksandra.
        QVERIFY(q.exec(QStringLiteral("SELECT stare, nowe FROM zmiany_imion")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Ola"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Aleksandra"));
        QVERIFY(!q.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_children"));
}

void TestChildren::workshopRenameNotRecorded_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("the new name kept") << true;
    QTest::newRow("the old name back") << false;
}

void TestChildren::workshopRenameNotRecorded()
{
    QFETCH(bool, keep);
    // The records folder cannot be made: a file stands where it should be.
    QVERIFY(WriteFile(m_data.filePath(QStringLiteral("plik")), "x"));
    QVERIFY(WriteFile(m_config->userFile(), SettingsText({{QStringLiteral("dzieci"), QStringLiteral("Ala, Ola")},
                                                          {QStringLiteral("postepy"), m_data.filePath(QStringLiteral("plik/postepy"))}})));
    ChildrenDialog dialog;
    dialog.list()->setCurrentRow(0);
    dialog.nameEdit()->setText(QStringLiteral("Alicja"));
    // The answer to the question decides whether the new name stays.
    m_recorder->answer = keep;
    dialog.findChild<QPushButton *>(QStringLiteral("zmien"))->click();
    // The rename cannot be recorded, so the dialog asks once and names the old name.
    QCOMPARE(m_recorder->questions.size(), 1);
    QVERIFY2(m_recorder->questions.first().contains(QStringLiteral("„Ala”")), qPrintable(m_recorder->questions.first()));
    // "Yes" keeps Alicja, "No" brings Ala back, and the list shows the same name as the file.
    QCOMPARE(ReadChildrenSetting().names.first(), keep ? QStringLiteral("Alicja") : QStringLiteral("Ala"));
    QCOMPARE(dialog.list()->item(0)->text(), ReadChildrenSetting().names.first());
    // The records folder kept as it was.
    QCOMPARE(userKey(QStringLiteral("postepy")), m_data.filePath(QStringLiteral("plik/postepy")));
}

void TestChildren::workshopSchoolListBecomesOwn()
{
    name(QString(), QStringLiteral("Ala, Ola, Zoja"));
    ChildrenDialog dialog;
    QCOMPARE(dialog.list()->count(), 3);
    // The note tells the parent that the school's list will become their own.
    QVERIFY(!dialog.schoolNote()->isHidden());
    QVERIFY2(dialog.schoolNote()->text().contains(QStringLiteral("stanie się Twoją własną")),
             qPrintable(dialog.schoolNote()->text()));
    dialog.list()->setCurrentRow(2);
    m_recorder->answer = true;
    // Removing Zoja writes the other two to the user's file as the user's own list.
    dialog.findChild<QPushButton *>(QStringLiteral("usun"))->click();
    QCOMPARE(userKey(QStringLiteral("dzieci")), QStringLiteral("Ala, Ola"));
    QVERIFY(ReadChildrenSetting().own);
    // The school's file is never written.
    QCOMPARE(ReadFile(m_config->schoolFile()), QByteArray("[ustawienia]\ndzieci=Ala, Ola, Zoja\n"));
    // Back to the school's list: the user's file holds nothing of it.
    dialog.nameEdit()->setText(QStringLiteral("Zoja"));
    // Adding Zoja back makes the list match the school's, so the user's key is removed.
    dialog.findChild<QPushButton *>(QStringLiteral("dodaj"))->click();
    QVERIFY2(!ReadFile(m_config->userFile()).contains("dzieci"), ReadFile(m_config->userFile()).constData());
    QVERIFY(!ReadChildrenSetting().own);
    // All removed: the user's empty list stands over the school's.
    for (int i = 0; i < 3; ++i) {
        dialog.list()->setCurrentRow(0);
        dialog.findChild<QPushButton *>(QStringLiteral("usun"))->click();
    }
    QVERIFY(ReadChildrenSetting().names.isEmpty());
    QVERIFY(ReadFile(m_config->userFile()).contains("dzieci"));
}

void TestChildren::workshopOpensTheDialog()
{
    WorkshopWindow window;
    auto *button = window.findChild<QPushButton *>(QStringLiteral("dzieci"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Dzieci"));
    QString opened;
    // The zero timer runs inside the modal dialog's event loop. It records the dialog's title and
    // rejects it, so click() returns.
    QTimer::singleShot(0, this, [&] {
        if (auto *d = qobject_cast<ChildrenDialog *>(QApplication::activeModalWidget())) {
            opened = d->windowTitle();
            d->reject();
        }
    });
    button->click();
    QCOMPARE(opened, QStringLiteral("Dzieci"));
}

QTEST_MAIN(TestChildren)
#include "tst_children.moc"
