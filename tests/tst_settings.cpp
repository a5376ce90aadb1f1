// The picture folder in the settings window: the name check and its
// messages, the folder's acceptance on "OK", the check at the first show,
// and the faults found when a parent changes the folder.

#include "directoryedit.h"
#include "filelistbox.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

// NoPictures is compared whole against the recorder's errors, so any change to the game's wording
// for a folder with no JPG pictures must be made here as well.
const QString NoPictures = QStringLiteral("Brak obrazków typu JPG w wybranym katalogu.\r\n"
                                          "Wybierz inny katalog lub naciśnij klawisz 'Wartosści domyślne' !");

// Builds the expected refusal for one picture name by placing the file name between the fixed
// opening and closing text, so each data row can state its expected message from the name alone.
QString NameMessage(const QString &name)
{
    return QStringLiteral("Wykryto błędną nzwę obrazka : \r\n            ") + name
        + QStringLiteral("\r\nPopraw i uruchom aplikację ponownie lub wybierz inny katalog z obrazkami.");
}

} // namespace

// Each test starts a game, through start or its own setup, and relies on cleanup to end it, free
// the recorder and the folder, and remove the "inne" folder so that the next test finds nothing
// left over.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void nameCheck_data();
    void nameCheck();
    void badFolderAtStartEnds();
    void noPicturesFolder();
    void goodFolderDealsOnOk();
    void typedPathAppliesWhenFinished();
    void newFolderNewRecord();
    void puzzleStaysSolvable();
    void countBesideItsCaption();
    void typedPathCheckedBeforeLeaving_data();
    void typedPathCheckedBeforeLeaving();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();

private:
    // Creates the recording platform and the game folder before StartGame, so both exist when the
    // game starts; it is false when the game did not start or its main window never appeared, and
    // nodiscard makes every caller wrap it in QVERIFY.
    [[nodiscard]] bool start(const QStringList &pictures);
    // Makes a folder named "inne" inside the temporary directory holding the given pictures and
    // returns its path; an empty list gives a folder with no pictures at all.
    QString otherFolder(const QStringList &pictures);
    // Sets the folder on the settings window's directory edit the way a chosen folder arrives; the
    // tests read the name check's messages straight after this call.
    void choose(const QString &folder) { FParametry->ui->DEKatalog->setDirectory(folder); }

    // Owned by the test: created in start, or directly in badFolderAtStartEnds, and deleted in
    // cleanup; it collects the messages, errors and exit codes the game reports.
    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
    // Lives as long as the test object; only its "inne" subfolder is removed between tests.
    QTemporaryDir m_other;
};

bool TestSettings::start(const QStringList &pictures)
{
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder(pictures);
    return StartGame() && QTest::qWaitForWindowExposed(FOperacje);
}

QString TestSettings::otherFolder(const QStringList &pictures)
{
    return MakePictureFolder(m_other.filePath(QStringLiteral("inne")), pictures);
}

void TestSettings::cleanup()
{
    // EndGame runs before the folder and the recorder are deleted, so the game has finished with
    // both; removing "inne" afterwards lets otherFolder make it again.
    EndGame();
    delete m_folder;
    m_folder = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
    QDir(m_other.filePath(QStringLiteral("inne"))).removeRecursively();
}

void TestSettings::nameCheck_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");  // empty: all pass
    QTest::newRow("all good") << QStringList{"cho-in-ka.jpg", "miś.jpg"} << QString();
    QTest::newRow("leading hyphen") << QStringList{"-ab.jpg"} << NameMessage("-ab.jpg");
    QTest::newRow("hyphen before the extension") << QStringList{"ab-.jpg"} << NameMessage("ab-.jpg");
    QTest::newRow("the same in capitals") << QStringList{"ab-.JPG"} << NameMessage("ab-.JPG");
    QTest::newRow("double hyphen") << QStringList{"a--b.jpg"} << NameMessage("a--b.jpg");
    QTest::newRow("space") << QStringList{"a b.jpg"} << NameMessage("a b.jpg");
    // The name splits at its ten hyphens into 11 syllables, one above the stated maximum of 10, so
    // the report gives the count instead of the bad-name message.
    QTest::newRow("eleven syllables") << QStringList{"a-b-c-d-e-f-g-h-i-j-k.jpg"}
                                      << QStringLiteral("Wykryto zbyt dużą liczbę sylab (11) w wyrazie : \r\n"
                                                        "a-b-c-d-e-f-g-h-i-j-k.jpg\r\nMaksymalna liczba sylab to "
                                                        "10. Popraw i uruchom aplikację ponownie lub wybierz "
                                                        "inny katalog z obrazkami.");
    // Two of the three names are bad, yet exactly one message is expected, and it names the first
    // one, "a b.jpg".
    QTest::newRow("only the first bad name") << QStringList{"a b.jpg", "zz-.jpg", "kot.jpg"} << NameMessage("a b.jpg");
}

void TestSettings::nameCheck()
{
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    // The game starts on a single good picture, so any message must come from the chosen folder;
    // messages are cleared after the folder is made and before the window shows.
    QVERIFY(start({QStringLiteral("kot.jpg")}));
    const QString folder = otherFolder(names);
    m_recorder->messages.clear();
    FParametry->show();
    choose(folder);
    if (message.isEmpty()) {
        QVERIFY(m_recorder->messages.isEmpty());
        QVERIFY(FParametry->FolderValid);
        return;
    }
    QCOMPARE(m_recorder->messages.size(), 1);
    QCOMPARE(m_recorder->messages[0].text, message);
    QCOMPARE(m_recorder->messages[0].caption, QStringLiteral("Wyrazogram"));
    QCOMPARE(m_recorder->messages[0].flags, 16);
    QVERIFY(!FParametry->FolderValid);
    // "OK" refuses, naming the same file.
    FParametry->BOKClick();
    QVERIFY(FParametry->isVisible());
    // The refusal on OK goes to errors, not messages, and its text includes BadPictureName, which
    // the earlier check filled in.
    QCOMPARE(m_recorder->errors.size(), 1);
    QVERIFY(m_recorder->errors[0].startsWith(QStringLiteral("Wykryto błędną nazwę obrazka w wybranym katalogu.\r\n        ")
                                             + FParametry->BadPictureName + QStringLiteral("\r\n")));
}

// Built by hand instead of through start because the game is expected to end inside StartGame, so
// its main window is never waited for; "zły--plik.jpg" has a double hyphen, and exit code 0 is
// recorded.
void TestSettings::badFolderAtStartEnds()
{
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder({QStringLiteral("ko-t.jpg"), QStringLiteral("zły--plik.jpg")});
    QVERIFY(StartGame());
    QVERIFY(!m_recorder->exits.isEmpty());
    QCOMPARE(m_recorder->exits.last(), 0);
    // The bad name said once, then the end.
    QCOMPARE(m_recorder->messages.size(), 2);
    QCOMPARE(m_recorder->messages.last().text, QStringLiteral("Program kończy pracę."));
    QCOMPARE(m_recorder->messages.last().flags, 16);
}

void TestSettings::noPicturesFolder()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FParametry->show();
    // The empty folder is reported three times in all: once on choosing it, once on OK and once on
    // Escape, while BDalej stays disabled and the window refuses to close.
    choose(otherFolder({}));
    QCOMPARE(m_recorder->errors, QStringList{NoPictures});
    QVERIFY(!FOperacje->ui->BDalej->isEnabled());
    FParametry->BOKClick();
    QVERIFY(FParametry->isVisible());
    QTest::keyClick(FParametry, Qt::Key_Escape);
    QVERIFY(FParametry->isVisible());
    QCOMPARE(m_recorder->errors, QStringList(3, NoPictures));
    // The default folder brings the game back.
    FParametry->ui->DEKatalog->setDirectory(QDir::toNativeSeparators(m_folder->zasoby()));
    FParametry->BOKClick();
    QVERIFY(!FParametry->isVisible());
}

// The new folder takes effect only on OK: choosing it leaves "ko-t.jpg" on the board, and OK deals
// "ry-ba.jpg", whose Syllables[1] tile reads "ry".
void TestSettings::goodFolderDealsOnOk()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FParametry->show();
    FParametry->BOKClick();  // no change: nothing is dealt
    QCOMPARE(FOperacje->CurrentPictureName(), QStringLiteral("ko-t.jpg"));
    QVERIFY(!FParametry->isVisible());
    FParametry->show();
    choose(otherFolder({QStringLiteral("ry-ba.jpg")}));
    QCOMPARE(FOperacje->CurrentPictureName(), QStringLiteral("ko-t.jpg"));  // not before "OK"
    FOperacje->ui->BPomin->show();  // as for a long word
    FParametry->BOKClick();
    QVERIFY(FOperacje->ui->BPomin->isHidden());  // the new word is short
    QVERIFY(!FParametry->isVisible());
    QCOMPARE(FOperacje->CurrentPictureName(), QStringLiteral("ry-ba.jpg"));
    QCOMPARE(FOperacje->UchwytDoEtyk(Game().Syllables[1].LabelNo)->text(), QStringLiteral("ry"));
}

// Typing a path letter by letter neither reports anything nor moves the file list; the list
// follows only when Return is pressed or the field loses focus.
void TestSettings::typedPathAppliesWhenFinished()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FParametry->show();
    QVERIFY(QTest::qWaitForWindowExposed(FParametry));
    const QString target = otherFolder({QStringLiteral("ry-ba.jpg")});
    QLineEdit *edit = FParametry->ui->DEKatalog->edit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, target);
    QVERIFY(m_recorder->errors.isEmpty());  // no message at every letter
    QCOMPARE(FParametry->ui->FileListBox1->directory(), QDir::toNativeSeparators(m_folder->zasoby()));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(FParametry->ui->FileListBox1->directory(), target);
    // Enter did nothing else: no button pressed.
    QCOMPARE(FParametry->ui->EPoziom->text(), QStringLiteral("4"));
    QVERIFY(FParametry->isVisible());

    // A path from the home folder, written the usual way.
    choose(QDir::toNativeSeparators(m_folder->zasoby()));
    const QByteArray home = qgetenv("HOME");
    // HOME points at the temporary directory only while the field is finished, so "~/inne" expands
    // to the same target; it is restored right after the focus change that does the expansion.
    qputenv("HOME", QFile::encodeName(m_other.path()));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("~/inne"));
    FParametry->ui->LLitera->setFocus();  // leaving the field finishes it too
    qputenv("HOME", home);
    QCOMPARE(FParametry->ui->FileListBox1->directory(), target);
    QCOMPARE(edit->text(), target);
    QVERIFY(m_recorder->errors.isEmpty());
    QCOMPARE(FParametry->PictureCount(), 1);
}

// After all five pictures of the first folder have been shown, a new folder of three starts the
// count again: exit 0 is recorded only when BDalej moves past the third picture of the new folder.
void TestSettings::newFolderNewRecord()
{
    QStringList five;
    for (const char *n : {"a-a.jpg", "b-b.jpg", "c-c.jpg", "d-d.jpg", "e-e.jpg"})
        five << QString::fromLatin1(n);
    QVERIFY(start(five));
    for (int i = 0; i < 4; ++i)
        FOperacje->BDalejClick();  // all five shown
    FParametry->show();
    choose(otherFolder({QStringLiteral("x-x.jpg"), QStringLiteral("y-y.jpg"), QStringLiteral("z-z.jpg")}));
    FParametry->BOKClick();  // the first of three
    FOperacje->BDalejClick();
    FOperacje->BDalejClick();
    QVERIFY(m_recorder->exits.isEmpty());
    FOperacje->BDalejClick();  // only now is everything shown
    QCOMPARE(m_recorder->exits, QVector<int>{0});
}

// The folder is chosen but never confirmed, and the window is hidden; dragging tiles 1 and 2 on
// the old board must still solve it.
void TestSettings::puzzleStaysSolvable()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FParametry->show();
    choose(otherFolder({QStringLiteral("ry-ba.jpg")}));
    FParametry->hide();  // the parent looks back at the board before "OK"
    auto tile = [](int i) { return FOperacje->UchwytDoEtyk(Game().Syllables[i].LabelNo); };
    DragTile(tile(1), QPoint(60, 580));
    DragTile(tile(2), QPoint(300, 580));
    QVERIFY(FOperacje->Solved);
}

// Layout check: the caption is at least as wide as its text needs, the count starts right of the
// caption's right edge, and it ends inside the window; a failure prints both x positions.
void TestSettings::countBesideItsCaption()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    auto *ui = FParametry->ui;
    QCOMPARE(ui->Label1->text(), QStringLiteral("Liczba obrazków typu jpg w aktualnym katalogu :"));
    QVERIFY(ui->Label1->width() >= ui->Label1->sizeHint().width());
    QVERIFY2(ui->LCount->x() > ui->Label1->x() + ui->Label1->width(),
             qPrintable(QStringLiteral("%1 %2").arg(ui->LCount->x()).arg(ui->Label1->x() + ui->Label1->width())));
    QVERIFY(ui->LCount->x() + ui->LCount->width() <= FParametry->width());
}

// Six rows: each of the three ways of leaving, combined with an empty folder and with a folder
// holding one refused name.
void TestSettings::typedPathCheckedBeforeLeaving_data()
{
    QTest::addColumn<QString>("leaving");  // how the parent leaves the window
    QTest::addColumn<QString>("folder");   // what the typed folder holds
    for (const char *way : {"OK", "Escape", "window closed"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, empty folder").arg(QLatin1String(way))))
            << QString::fromLatin1(way) << "empty";
        QTest::newRow(qPrintable(QStringLiteral("%1, refused name").arg(QLatin1String(way))))
            << QString::fromLatin1(way) << "zz-.jpg";
    }
}

// The path is typed without Return, so the check has to run when leaving is attempted; the window
// stays, the edit keeps the typed path, and the board keeps the old, unsolved puzzle.
void TestSettings::typedPathCheckedBeforeLeaving()
{
    QFETCH(QString, leaving);
    QFETCH(QString, folder);
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FParametry->show();
    QVERIFY(QTest::qWaitForWindowExposed(FParametry));
    // "empty" marks a folder with no pictures; any other value is used as the name of its single
    // picture.
    const QString target = otherFolder(folder == QLatin1String("empty") ? QStringList() : QStringList{folder});
    QLineEdit *edit = FParametry->ui->DEKatalog->edit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, target);  // no Enter, the focus still in the field
    if (leaving == QLatin1String("OK"))
        QTest::mouseClick(FParametry->ui->BOK, Qt::LeftButton);
    else if (leaving == QLatin1String("Escape"))
        QTest::keyClick(edit, Qt::Key_Escape);
    else
        FParametry->close();
    // Checked before the window could go, and refused: it stays open.
    QVERIFY(FParametry->isVisible());
    QCOMPARE(FParametry->ui->DEKatalog->directory(), target);
    QVERIFY(!m_recorder->errors.isEmpty());
    // Only the first error is compared for OK with an empty folder, because that path reports more
    // than once.
    if (folder == QLatin1String("empty") && leaving == QLatin1String("OK"))
        QCOMPARE(m_recorder->errors.first(), NoPictures);  // on leaving the field, then on the press
    else if (folder == QLatin1String("empty"))
        QCOMPARE(m_recorder->errors, QStringList{NoPictures});  // said once, not twice
    else
        QCOMPARE(m_recorder->messages.first().text, NameMessage(folder));
    // The puzzle on the board is the old one, and cannot be skipped past.
    QCOMPARE(FOperacje->CurrentPictureName(), QStringLiteral("ko-t.jpg"));
    QVERIFY(!FOperacje->Solved);
    // The default folder lets the parent out, and the game goes on.
    QTest::mouseClick(FParametry->ui->BDomyslne, Qt::LeftButton);
    QTest::mouseClick(FParametry->ui->BOK, Qt::LeftButton);
    QVERIFY(!FParametry->isVisible());
    QCOMPARE(FOperacje->CurrentPictureName(), QStringLiteral("ko-t.jpg"));
    QVERIFY(m_recorder->exits.isEmpty());
}

// Every row starts from level 5: BPlus gives 6, BMinus gives 4, BDomyslne resets it to 4, and BOK
// keeps 5 and closes the window.
void TestSettings::enterPressesFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("poziom");  // the skip threshold afterwards
    QTest::addColumn<bool>("open");       // the window still open
    QTest::newRow("+") << "BPlus" << "6" << true;
    QTest::newRow("-") << "BMinus" << "4" << true;
    QTest::newRow("Wartosci domyslne") << "BDomyslne" << "4" << true;
    QTest::newRow("OK") << "BOK" << "5" << false;
}

void TestSettings::enterPressesFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(QString, poziom);
    QFETCH(bool, open);
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FParametry->show();
    QVERIFY(QTest::qWaitForWindowExposed(FParametry));
    FParametry->ui->EPoziom->setText(QStringLiteral("5"));
    auto *pressed = FParametry->findChild<QPushButton *>(button);
    QVERIFY(pressed);
    // Pressed with the mouse, the pointer then dragged off: the focus stays.
    QTest::mousePress(pressed, Qt::LeftButton);
    // Releasing at (-30,-30), outside the button, cancels the click, so the level stays 5; the
    // button keeps the focus, and the Return that follows is the only thing that can press it.
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(-30, -30));
    QCOMPARE(QApplication::focusWidget(), pressed);
    QCOMPARE(FParametry->ui->EPoziom->text(), QStringLiteral("5"));
    QTest::keyClick(pressed, Qt::Key_Return);
    QCOMPARE(FParametry->ui->EPoziom->text(), poziom);
    QCOMPARE(FParametry->isVisible(), open);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
