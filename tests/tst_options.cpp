// The settings window's options: defaults, the skip threshold, the check
// boxes acting on the board, the reward choice, the letters and the colour,
// where the window opens, and Qt's own texts in Polish.

#include "directoryedit.h"
#include "filelistbox.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <utility>

// Qt Test case for the settings window. Each private slot ending in _data supplies rows for the
// slot of the same name without that suffix. QTest calls cleanup after every row, so each row
// starts a fresh game through start().
class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every row, even when a QVERIFY in the row failed. Ending the game and restoring
    // the global here keeps one row's state from leaking into the next.
    void cleanup();

    void defaults_data();
    void defaults();
    void threshold_data();
    void threshold();
    void checkBoxesActOnBoard_data();
    void checkBoxesActOnBoard();
    void usedHintStaysHidden();
    void reward_data();
    void reward();
    void triumphHeardAfterSolvedWord();
    void opensBesideMainWindow();
    void letterSize_data();
    void letterSize();
    void splitViewRebuilt();
    void capitals_data();
    void capitals();
    void windowFitsTheScreen();
    void newControlsWhole_data();
    void newControlsWhole();
    void colourOnOk_data();
    void colourOnOk();
    void fiveDistinctFaces();
    void qtSpeaksPolish();

private:
    // Starts on one picture with the triumph sound at a path of the test's choice.
    [[nodiscard]] bool start(const QString &picture, bool triumphExists = true);
    // Drags every syllable tile, in word order, onto the frame line, 180 pixels apart from ll.x()
    // + 20. It then waits for Solved and returns false if the board does not report solved within
    // qWaitFor's default timeout.
    [[nodiscard]] bool solve();
    // Looks a check box up by object name in the settings window; the result is null when no child
    // has that name.
    QCheckBox *box(const QByteArray &name) const { return FParametry->findChild<QCheckBox *>(name); }
    // Same lookup on the board window, typed as QWidget so any kind of control can be checked for
    // visibility.
    QWidget *board(const QByteArray &name) const { return FOperacje->findChild<QWidget *>(name); }
    // Expected reward path when applause is chosen: oklaski.wav under the folder's zasoby, with
    // native separators, as reward() compares it against RewardSoundPath.
    QString applause() const { return QDir::toNativeSeparators(m_folder->zasoby() + QStringLiteral("/oklaski.wav")); }

    // Created in start() and deleted in cleanup(). The tests read its errors and soundData lists.
    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
    // Path of the triumph file inside the game folder; start() writes the file only when
    // triumphExists is true.
    QString m_triumph;
    // Captured when the object is built, so cleanup() can put the global back after start()
    // overrides it.
    QString m_systemSound = SystemTriumphSound;
};

bool TestOptions::start(const QString &picture, bool triumphExists)
{
    // A fresh recorder and folder each row; cleanup() deletes both, so start() is called at most
    // once per row.
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder({picture});
    // Every failed step returns false, and the caller's QVERIFY stops the row; cleanup() still
    // releases what was already made.
    if (!m_folder->addPicture(QStringLiteral("oklaski.wav"), "applause"))
        return false;
    m_triumph = m_folder->path() + QStringLiteral("/triumph.oga");
    if (triumphExists) {
        // The file holds the bytes "triumph", which is how later tests spot it in the recorder's
        // soundData once it is played.
        QFile f(m_triumph);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("triumph");
    }
    // Set before StartGame(), so the game's triumph reward points at this file, as defaults()
    // checks through RewardSoundPath.
    SystemTriumphSound = m_triumph;
    if (!StartGame())
        return false;
    // The board must be exposed before the settings window is shown, and both before any click or
    // geometry read.
    if (!QTest::qWaitForWindowExposed(FOperacje))
        return false;
    FParametry->show();
    if (!QTest::qWaitForWindowExposed(FParametry))
        return false;
    return true;
}

void TestOptions::cleanup()
{
    EndGame();
    SystemTriumphSound = m_systemSound;
    delete m_folder;
    // Reset to null so a second cleanup() or a later start() never touches freed objects; deleting
    // null does nothing.
    m_folder = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
}

bool TestOptions::solve()
{
    // Every tile goes to the y of ltrim, the line tiles in the frame sit on, as letterSize()
    // checks.
    const int line = FOperacje->ui->ltrim->y();
    // Syllables are indexed from 1. With two syllables, the first lands at ll.x() + 20 and the
    // second at ll.x() + 200.
    for (int i = 1; i <= FOperacje->SyllableCount; ++i)
        DragTile(FOperacje->UchwytDoEtyk(Game().Syllables[i].LabelNo), QPoint(FOperacje->ui->ll->x() + 20 + 180 * (i - 1), line));
    return QTest::qWaitFor([&] { return FOperacje->Solved; });
}

void TestOptions::defaults_data()
{
    QTest::addColumn<bool>("changeFirst");
    QTest::newRow("at start") << false;
    QTest::newRow("after every setting changed") << true;
}

void TestOptions::defaults()
{
    QFETCH(bool, changeFirst);
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    auto *s = FParametry->ui;
    auto *b = FOperacje->ui;
    const QString zasoby = s->DEKatalog->directory();
    // In the second row every setting is flipped first, so BDomyslne has something to undo; the
    // checks after the if must hold for both rows.
    if (changeFirst) {
        // Holds one picture, ry-ba.jpg; the folder is deleted when this block ends, after
        // BDomyslne has already switched away from it.
        QTemporaryDir other;
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(other.filePath(QStringLiteral("ry-ba.jpg")), "JPG");
        s->DEKatalog->setDirectory(QDir::toNativeSeparators(other.path()));
        // Toggling rather than setting leaves each box opposite to its start, whatever that was.
        for (QCheckBox *c : FParametry->findChildren<QCheckBox *>())
            c->setChecked(!c->isChecked());
        for (QRadioButton *r : {s->RBBlue, s->RBNoAward, s->RBArial, s->RBBig})
            r->setChecked(true);
        s->BPlus->click();
        // One press of BPlus from the default of 4.
        QCOMPARE(s->EPoziom->text(), QStringLiteral("5"));
        // Flipping CBNoObraz hid Image1 and flipping CBPodpPismo hid BPodpowiedz, so the flips
        // reached the board before the defaults are restored.
        QVERIFY(b->Image1->isHidden());
        QVERIFY(b->BPodpowiedz->isHidden());
        s->BDomyslne->click();
    }
    // The defaults bring back the folder the game started in, so the list shows only the starting
    // picture.
    QCOMPARE(s->DEKatalog->directory(), zasoby);
    QCOMPARE(s->FileListBox1->items(), QStringList{QStringLiteral("ko-t.jpg")});
    QCOMPARE(s->EPoziom->text(), QStringLiteral("4"));
    for (const char *on : {"CBPodpGlos", "CBPodpPismo", "CBPomin", "CBGrid", "CBBeep", "CBNoRepeat"})
        QVERIFY2(box(on)->isChecked(), on);
    QVERIFY(!s->CBNoGlos->isChecked() && !s->CBNoObraz->isChecked());
    // The two it leaves alone keep what they had.
    QCOMPARE(s->CBNextLabel->isChecked(), !changeFirst);
    QCOMPARE(s->CBPodpZgas->isChecked(), !changeFirst);
    // Default of each radio group: colour, reward, letter size and face.
    for (QRadioButton *r : {s->RBRed, s->RBOkrzyk, s->RBMedium, s->RBDefault})
        QVERIFY2(r->isChecked(), qPrintable(r->objectName()));
    // The default reward is RBOkrzyk, so the path is the triumph file start() made.
    QCOMPARE(Game().settings.RewardSoundPath, m_triumph);
    QCOMPARE(Game().recordings->wrong(), QDir::toNativeSeparators(m_folder->zasoby() + QStringLiteral("/zle.wav")));
    // The board follows at once.
    QVERIFY(!b->Image1->isHidden());
    QVERIFY(!b->BPodpowiedz->isHidden() && !b->BGraj->isHidden() && !b->BSylabizuj->isHidden());
    // BTipForNextLabel follows CBNextLabel, which the defaults leave alone, so it stays hidden
    // only in the row that flipped the box.
    QCOMPARE(b->BTipForNextLabel->isHidden(), changeFirst);
    // Medium letters add 20 to the base frame height, matching the medium row of letterSize_data.
    QCOMPARE(b->ll->height(), Game().board.baseFrameHeight + 20);
    // 38 points is the medium letter size, as in letterSize_data.
    QCOMPARE(FOperacje->UchwytDoEtyk(1)->font().pointSize(), 38);
}

void TestOptions::threshold_data()
{
    QTest::addColumn<bool>("pomin");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<bool>("pominShown");
    // The word has two syllables; the threshold starts at 4.
    QTest::newRow("down to the word") << true << "--" << "2" << true;
    // Five minus presses from 4 stop at 1.
    QTest::newRow("not below 1") << true << "-----" << "1" << true;
    // Eight plus presses from 4 stop at 10. The two-syllable word is then below the threshold, so
    // BPomin stays hidden.
    QTest::newRow("not above 10") << true << "++++++++" << "10" << false;
    // 4, 3, 2, then back to 3. At 2 the button shows; at 3 it hides again.
    QTest::newRow("down and up past the word") << true << "--+" << "3" << false;
    // With skipping off, the number still changes but BPomin stays hidden.
    QTest::newRow("skipping off") << false << "--" << "2" << false;
}

void TestOptions::threshold()
{
    QFETCH(bool, pomin);
    QFETCH(QString, presses);
    QFETCH(QString, threshold);
    QFETCH(bool, pominShown);
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    auto *s = FParametry->ui;
    // At the starting threshold of 4 the two-syllable word is too short, so BPomin starts hidden.
    QVERIFY(FOperacje->ui->BPomin->isHidden());
    s->CBPomin->setChecked(pomin);
    for (QChar c : presses)
        QTest::mouseClick(c == u'+' ? s->BPlus : s->BMinus, Qt::LeftButton);
    QCOMPARE(s->EPoziom->text(), threshold);
    QCOMPARE(!FOperacje->ui->BPomin->isHidden(), pominShown);
    // The number changes only through BPlus and BMinus; its edit field stays disabled.
    QVERIFY(!s->EPoziom->isEnabled());
}

void TestOptions::checkBoxesActOnBoard_data()
{
    QTest::addColumn<QByteArray>("checkBox");
    QTest::addColumn<QByteArrayList>("controls");
    QTest::addColumn<bool>("shownWhenTicked");
    QTest::newRow("no picture") << QByteArray("CBNoObraz") << QByteArrayList{"Image1"} << false;
    QTest::newRow("next syllable") << QByteArray("CBNextLabel") << QByteArrayList{"BTipForNextLabel"} << true;
    QTest::newRow("spoken hints") << QByteArray("CBPodpGlos") << QByteArrayList{"BGraj", "BSylabizuj"} << true;
    QTest::newRow("written hint") << QByteArray("CBPodpPismo") << QByteArrayList{"BPodpowiedz"} << true;
    // Shown at once although the word is shorter than the threshold.
    QTest::newRow("skip") << QByteArray("CBPomin") << QByteArrayList{"BPomin"} << true;
}

void TestOptions::checkBoxesActOnBoard()
{
    QFETCH(QByteArray, checkBox);
    QFETCH(QByteArrayList, controls);
    QFETCH(bool, shownWhenTicked);
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    QCheckBox *c = box(checkBox);
    // Two clicks move the box away from its default and back, so each control is checked in both
    // states.
    for (int round = 0; round < 2; ++round) {
        // Clicked 6 pixels from the left edge at half height, the spot used for every check and
        // radio button here.
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
        for (const QByteArray &control : controls)
            QCOMPARE(!board(control)->isHidden(), c->isChecked() == shownWhenTicked);
    }
}

void TestOptions::usedHintStaysHidden()
{
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    // Using the spoken hint hides BGraj.
    FOperacje->BGrajClick();
    QVERIFY(FOperacje->ui->BGraj->isHidden());
    // Unticking CBPodpZgas afterwards leaves the already used hint hidden.
    FParametry->ui->CBPodpZgas->setChecked(false);
    QVERIFY(FOperacje->ui->BGraj->isHidden());
}

void TestOptions::reward_data()
{
    QTest::addColumn<bool>("triumphExists");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("checked");
    QTest::addColumn<bool>("error");
    QTest::newRow("mouse: triumph") << true << false << QByteArray("RBOklaski") << QByteArray("RBOkrzyk")
                                    << QByteArray("RBOkrzyk") << false;
    QTest::newRow("mouse: applause") << true << false << QByteArray("RBOkrzyk") << QByteArray("RBOklaski")
                                     << QByteArray("RBOklaski") << false;
    // With no triumph file, clicking RBOkrzyk ends on RBOklaski and records one error.
    QTest::newRow("mouse: triumph missing") << false << false << QByteArray("RBOklaski") << QByteArray("RBOkrzyk")
                                            << QByteArray("RBOklaski") << true;
    // Same fallback when the starting choice is RBNoAward.
    QTest::newRow("mouse: triumph missing, from none") << false << false << QByteArray("RBNoAward")
                                                       << QByteArray("RBOkrzyk") << QByteArray("RBOklaski") << true;
    QTest::newRow("keys: applause") << true << true << QByteArray("RBOkrzyk") << QByteArray("RBOklaski")
                                    << QByteArray("RBOklaski") << false;
    QTest::newRow("keys: triumph") << true << true << QByteArray("RBOklaski") << QByteArray("RBOkrzyk")
                                   << QByteArray("RBOkrzyk") << false;
    QTest::newRow("keys: triumph missing") << false << true << QByteArray("RBOklaski") << QByteArray("RBOkrzyk")
                                           << QByteArray("RBOklaski") << true;
}

void TestOptions::reward()
{
    QFETCH(bool, triumphExists);
    QFETCH(bool, byKeyboard);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, checked);
    QFETCH(bool, error);
    QVERIFY(start(QStringLiteral("ko-t.jpg"), triumphExists));
    auto *fromButton = FParametry->findChild<QRadioButton *>(from);
    auto *toButton = FParametry->findChild<QRadioButton *>(to);
    // Clicking the starting button first fixes the state, whatever the default was.
    QTest::mouseClick(fromButton, Qt::LeftButton, {}, QPoint(6, fromButton->height() / 2));
    QVERIFY(fromButton->isChecked());
    if (byKeyboard) {
        fromButton->setFocus();
        // Up or Down is chosen from the two buttons' y positions.
        const bool down = toButton->y() > fromButton->y();
        QTest::keyClick(fromButton, down ? Qt::Key_Down : Qt::Key_Up);
    } else {
        QTest::mouseClick(toButton, Qt::LeftButton, {}, QPoint(6, toButton->height() / 2));
    }
    QVERIFY(FParametry->findChild<QRadioButton *>(checked)->isChecked());
    // The stored path follows the button that ends up checked: m_triumph for RBOkrzyk, otherwise
    // applause(). Every row ends on one of these two buttons.
    QCOMPARE(Game().settings.RewardSoundPath, checked == "RBOkrzyk" ? m_triumph : applause());
    // Exactly one message in the rows with the triumph file missing, none in the others.
    QCOMPARE(m_recorder->errors,
             error ? QStringList{QStringLiteral("Nie mogę znaleźć odpowiednigo pliku na tym komputerze!")} : QStringList());
    // Choosing plays nothing.
    QVERIFY(!m_recorder->soundData.contains("triumph") && !m_recorder->soundData.contains("applause"));
}

void TestOptions::triumphHeardAfterSolvedWord()
{
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    // BOKClick closes the settings window before the word is played.
    FParametry->BOKClick();
    QVERIFY(solve());
    // QTRY because the sound is only awaited after Solved turns true.
    QTRY_VERIFY(m_recorder->soundData.contains("triumph"));
    QVERIFY(!m_recorder->soundData.contains("applause"));
}

void TestOptions::opensBesideMainWindow()
{
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    FParametry->BOKClick();
    FOperacje->move(130, 70);
    QPoint opened;
    // ParametryClick is expected to block while the modal window is open. A zero-delay timer
    // therefore reads the position inside that call's event loop, then closes the window so the
    // call returns.
    QTimer::singleShot(0, FParametry, [&] {
        opened = FParametry->pos();
        QVERIFY(FParametry->isModal());
        FParametry->BOKClick();
    });
    FOperacje->ParametryClick();
    // With the board moved to (130, 70), the settings window must open at (138, 90).
    QCOMPARE(opened, FOperacje->pos() + QPoint(8, 20));
    QVERIFY(!FParametry->isVisible());
}

void TestOptions::letterSize_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("lineBelowTop");
    QTest::addColumn<int>("extraHeight");
    // lineBelowTop is the distance from lg down to ltrim. extraHeight is what the size adds to the
    // 107 base frame height.
    QTest::newRow("small") << QByteArray("RBSmall") << 30 << 18 << 0;
    QTest::newRow("medium") << QByteArray("RBMedium") << 38 << 21 << 20;
    QTest::newRow("big") << QByteArray("RBBig") << 44 << 24 << 40;
}

void TestOptions::letterSize()
{
    QFETCH(QByteArray, size);
    QFETCH(int, points);
    QFETCH(int, lineBelowTop);
    QFETCH(int, extraHeight);
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    auto *b = FOperacje->ui;
    QCOMPARE(Game().board.baseFrameHeight, 107);
    TileLabel *inFrame = FOperacje->UchwytDoEtyk(Game().Syllables[1].LabelNo);
    TileLabel *outside = FOperacje->UchwytDoEtyk(Game().Syllables[2].LabelNo);
    // One tile goes on the frame line and one stays outside, to show that a size change moves only
    // the one on the line.
    DragTile(inFrame, QPoint(b->ll->x() + 200, b->ltrim->y()));
    const int outsideTop = outside->y();
    // From another size, so the choice is a change.
    FParametry->findChild<QRadioButton *>(size == "RBBig" ? "RBSmall" : "RBBig")->setChecked(true);
    QRadioButton *button = FParametry->findChild<QRadioButton *>(size);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    // Small 18, medium 21 and big 24 pixels, from the rows.
    QCOMPARE(b->ltrim->y() - b->lg->y(), lineBelowTop);
    QCOMPARE(b->ll->height(), 107 + extraHeight);
    // lp keeps the same height as ll.
    QCOMPARE(b->lp->height(), b->ll->height());
    // ld starts right under ll, whatever ll's new height is.
    QCOMPARE(b->ld->y(), b->ll->y() + b->ll->height());
    QCOMPARE(inFrame->y(), b->ltrim->y());
    QCOMPARE(outside->y(), outsideTop);
    QCOMPARE(inFrame->font().pointSize(), points);
    // The object from UchwytDoKreski(3) takes the same point size as the tiles.
    QCOMPARE(FOperacje->UchwytDoKreski(3)->font().pointSize(), points);
    // The preview label in the settings window follows the size too.
    QCOMPARE(FParametry->ui->LLitera->font().pointSize(), points);
}

void TestOptions::splitViewRebuilt()
{
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    QVERIFY(solve());
    // QTRY because BSplitter appears only some time after solving.
    QTRY_VERIFY(!FOperacje->ui->BSplitter->isHidden());
    FOperacje->BSplitterClick();
    QVERIFY(FOperacje->SplitShown);
    // Changing the letter size while the split view is up keeps it shown, rebuilt in the new size.
    FParametry->ui->RBBig->setChecked(true);
    QVERIFY(FOperacje->SplitShown);
    const TileLabel *first = FOperacje->UchwytDoEtyk(1);
    const TileLabel *second = FOperacje->UchwytDoEtyk(2);
    // The second tile holds the syllable t of ko-t.
    QCOMPARE(second->text(), QStringLiteral("t"));
    QCOMPARE(second->font().pointSize(), 44);
    // Spaced for the big letters: the dash and seven spaces.
    QCOMPARE(second->x() - first->x() - first->width(), 46 + 7 * 3);
}

void TestOptions::capitals_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("written");  // the syllables on the tiles
    QTest::addColumn<QByteArray>("size");
    QTest::newRow("one syllable, small") << "żółw.jpg" << QStringList{"ŻÓŁW"} << QByteArray("RBSmall");
    QTest::newRow("two syllables, big") << "źre-bię.jpg" << QStringList{"ŹRE", "BIĘ"} << QByteArray("RBBig");
    QTest::newRow("five syllables, medium") << "hi-po-po-ta-mek.jpg" << QStringList{"HI", "PO", "PO", "TA", "MEK"}
                                            << QByteArray("RBMedium");
}

void TestOptions::capitals()
{
    QFETCH(QString, picture);
    QFETCH(QStringList, written);
    QFETCH(QByteArray, size);
    QVERIFY(start(picture));
    const QString first = Game().Syllables[1].Content;
    // The recording is named from Content, read before capitals are switched on. Clicking the tile
    // later shows up in soundData as "syllable".
    QVERIFY(WriteFile(m_folder->path() + QStringLiteral("/Sylaby/") + first + QStringLiteral(".wav"), "syllable"));
    auto *b = FOperacje->ui;
    FParametry->findChild<QRadioButton *>(size)->setChecked(true);
    TileLabel *inFrame = FOperacje->UchwytDoEtyk(Game().Syllables[1].LabelNo);
    DragTile(inFrame, QPoint(b->ll->x() + 20, b->ltrim->y()));
    // Width in lower case, compared after capitals widen the letters.
    const int lowerWidth = inFrame->width();

    QTest::mouseClick(FParametry->ui->CBWielkie, Qt::LeftButton, {}, QPoint(6, FParametry->ui->CBWielkie->height() / 2));
    QVERIFY(FParametry->ui->CBWielkie->isChecked());
    // The preview label shows its sample text in capitals.
    QCOMPARE(FParametry->ui->LLitera->text(), QStringLiteral("WIE-ŻA"));
    for (int i = 1; i <= FOperacje->SyllableCount; ++i) {
        TileLabel *tile = FOperacje->UchwytDoEtyk(Game().Syllables[i].LabelNo);
        QCOMPARE(tile->text(), written[i - 1]);
        // Re-fitted as for a new letter size: the board knows the new size,
        // whole on the board, the tile in the frame still on the line.
        QCOMPARE(tile->size(), tile->sizeHint());
        QCOMPARE(Game().board.tiles[Game().Syllables[i].LabelNo].size, tile->size());
        QVERIFY(tile->x() + tile->width() <= FOperacje->centralWidget()->width());
    }
    QVERIFY(inFrame->width() > lowerWidth);
    QCOMPARE(inFrame->y(), b->ltrim->y());
    // The hint is written in capitals; the order and the recordings are the word's own.
    FOperacje->BPodpowiedzClick();
    // Seventeen spaces, then the capital syllables joined by dashes, for example HI-PO-PO-TA-MEK.
    QCOMPARE(FOperacje->windowTitle(), QString(17, u' ') + written.join(u'-'));
    QTest::mouseClick(inFrame, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(m_recorder->soundData.contains("syllable"));
    FParametry->BOKClick();
    QVERIFY(solve());
    // Once solved, the first tile holds the whole word in capitals, for example ŻÓŁW.
    QTRY_COMPARE(FOperacje->UchwytDoEtyk(1)->text(), written.join(QString()));
    // Only words of more than one syllable get a split view.
    if (written.size() > 1) {
        QTRY_VERIFY(!b->BSplitter->isHidden());
        FOperacje->BSplitterClick();
        for (int i = 1; i <= written.size(); ++i)
            QCOMPARE(FOperacje->UchwytDoEtyk(i)->text(), written[i - 1]);
        // Back to small letters, the split view is built again in them.
        FParametry->ui->CBWielkie->setChecked(false);
        // Unticking CBWielkie while the split view is up turns its first tile back to lower case.
        QCOMPARE(FOperacje->UchwytDoEtyk(1)->text(), written[0].toLower());
        QVERIFY(FOperacje->SplitShown);
    }
}

void TestOptions::windowFitsTheScreen()
{
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    FParametry->BOKClick();
    // The available geometry leaves out areas such as taskbars, so the window must fit in what can
    // actually be used.
    const QRect area = FOperacje->screen()->availableGeometry();
    QRect placed;
    // frameGeometry includes the window frame, read while the modal window is open, as in
    // opensBesideMainWindow().
    QTimer::singleShot(0, FParametry, [&] {
        placed = FParametry->frameGeometry();
        FParametry->BOKClick();
    });
    FOperacje->ParametryClick();
    QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                                   .arg(placed.width()).arg(placed.height())));
    // Every control whole inside it.
    const QRect inside(QPoint(0, 0), FParametry->size());
    // Only direct, visible children are checked against the window's own rectangle.
    for (QWidget *child : FParametry->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            QVERIFY2(inside.contains(child->geometry()), qPrintable(child->objectName()));
}

void TestOptions::newControlsWhole_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QByteArray>("size");
    // Five faces by three sizes make 15 rows, named like "RBArial RBBig".
    for (const char *face : {"RBDefault", "RBArial", "RBArialBlack", "RBCenturyGothic", "RBVerdana"})
        for (const char *size : {"RBSmall", "RBMedium", "RBBig"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(face), QLatin1String(size))))
                << QByteArray(face) << QByteArray(size);
}

void TestOptions::newControlsWhole()
{
    QFETCH(QByteArray, face);
    QFETCH(QByteArray, size);
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    auto *s = FParametry->ui;
    FParametry->findChild<QRadioButton *>(face)->setChecked(true);
    FParametry->findChild<QRadioButton *>(size)->setChecked(true);
    s->CBWielkie->setChecked(true);
    // Each text as wide as it needs.
    for (QWidget *w : std::initializer_list<QWidget *>{s->CBPelnyEkran, s->CBWielkie, s->RBZakoncz, s->RBOdNowa,
                                                       s->LDlugoscOd, s->LDlugoscDo, s->LSylab, s->ESylabyOd,
                                                       s->ESylabyDo, s->WDlugosc, s->GroupBox6})
        QVERIFY2(w->width() >= w->sizeHint().width() && w->height() >= qMin(w->sizeHint().height(), 21),
                 qPrintable(w->objectName()));
    // Nothing new lies over anything else, the preview in capitals included.
    const QList<QWidget *> added{s->CBWielkie, s->WDlugosc, s->GroupBox6, s->LLitera};
    // Every new control is checked against every other visible direct child for overlap.
    for (QWidget *mine : added)
        for (QWidget *other : FParametry->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (other != mine && !other->isHidden())
                QVERIFY2(!mine->geometry().intersects(other->geometry()),
                         qPrintable(mine->objectName() + u' ' + other->objectName()));
    const QWidget *group = s->GroupBox1;
    // The geometry is in the parent's coordinates, compared with GroupBox1's own rectangle.
    QVERIFY(QRect(QPoint(), group->size()).contains(s->CBPelnyEkran->geometry()));
    QVERIFY(!s->CBPelnyEkran->geometry().intersects(s->CBNoObraz->geometry()));
}

void TestOptions::colourOnOk_data()
{
    QTest::addColumn<QByteArray>("colour");
    QTest::addColumn<bool>("defaultsFirst");
    QTest::addColumn<bool>("folderRefused");
    QTest::addColumn<QColor>("hover");
    QTest::newRow("black") << QByteArray("RBBlack") << false << false << QColor(0, 0, 0);
    QTest::newRow("maroon") << QByteArray("RBMaroon") << false << false << QColor(128, 0, 0);
    // The defaults reset the colour before OK, so the hover colour stays the starting red.
    QTest::newRow("green, defaults before OK") << QByteArray("RBGreen") << true << false << QColor(255, 0, 0);
    // A folder with no pictures: OK keeps the window open, but the blue is still applied.
    QTest::newRow("blue, OK refuses the folder") << QByteArray("RBBlue") << false << true << QColor(0, 0, 255);
}

void TestOptions::colourOnOk()
{
    QFETCH(QByteArray, colour);
    QFETCH(bool, defaultsFirst);
    QFETCH(bool, folderRefused);
    QFETCH(QColor, hover);
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    QRadioButton *button = FParametry->findChild<QRadioButton *>(colour);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QVERIFY(button->isChecked());
    // The starting red, unchanged until OK is pressed.
    QCOMPARE(FOperacje->HoverColor, QColor(255, 0, 0));  // not before "OK"
    if (defaultsFirst)
        FParametry->ui->BDomyslne->click();
    QTemporaryDir empty;
    if (folderRefused)
        FParametry->ui->DEKatalog->setDirectory(QDir::toNativeSeparators(empty.path()));
    FParametry->ui->BOK->click();
    QCOMPARE(FOperacje->HoverColor, hover);
    // The window stays open only when the folder was refused.
    QCOMPARE(FParametry->isVisible(), folderRefused);
}

void TestOptions::fiveDistinctFaces()
{
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    auto *s = FParametry->ui;
    // Every resolved family must be one of these installed families.
    const QStringList installed = QFontDatabase::families();
    QSet<QString> families;
    for (QRadioButton *face : {s->RBDefault, s->RBArial, s->RBArialBlack, s->RBCenturyGothic, s->RBVerdana}) {
        QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(6, face->height() / 2));
        // QFontInfo reports the font actually resolved, not the one requested, so a substitute
        // family would show here.
        const QFontInfo tile(FOperacje->UchwytDoEtyk(1)->font());
        QVERIFY2(installed.contains(tile.family()), qPrintable(tile.family()));
        QCOMPARE(QFontInfo(FOperacje->UchwytDoKreski(1)->font()).family(), tile.family());
        QCOMPARE(QFontInfo(s->LLitera->font()).family(), tile.family());
        // Only Arial Black may resolve to Black weight or heavier.
        QCOMPARE(tile.weight() >= QFont::Black, face == s->RBArialBlack);
        families.insert(tile.family());
    }
    // The five choices must resolve to five different families.
    QCOMPARE(families.size(), 5);
}

void TestOptions::qtSpeaksPolish()
{
    QVERIFY(start(QStringLiteral("ko-t.jpg")));
    // After start(), Qt's own button and file dialog texts come out in Polish, showing Qt's
    // translations are installed.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Anuluj"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Directory:"), QStringLiteral("Katalog:"));
}

// QTEST_MAIN builds the application and runs the private slots in order. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
