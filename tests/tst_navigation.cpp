// Hints and the way from puzzle to puzzle, played through real mouse events
// on the real window: the next-syllable blink, the written and spoken hints,
// next, skip and shuffle, and the faults found in play.

#include "flagtimer.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <cmath>

class TestNavigation : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void nextSyllableHint_data();
    void nextSyllableHint();
    void blinkRunsTwelveTicks();
    void blinkMovedRestoresFirstTile();
    void writtenHint();
    void spokenHints_data();
    void spokenHints();
    void wholeWordClickSpeaks();
    void nextPuzzle();
    void tileClickCancelsDelayedWord();
    void skipAndThreshold();
    void noVoiceLeavesButtons();
    void shuffleAfterCompletion();
    void resetPutsEveryTileHome();
    void exhaustionEndsProgram();

    void acceptedTilesCannotMove();
    void shuffleBeforeCompletion();
    void clickMarkerLastsOneRelease();
    void wobblyClick();
    void focusAfterActivation();
    void dealtTilesInsideBoard();
    void closingClosesSettings();
    void blinkEndsAtAcceptance();
    void pressOnBlinkingTileDrags_data();
    void pressOnBlinkingTileDrags();
    void vanishingButtonHandsFocusToBoard_data();
    void vanishingButtonHandsFocusToBoard();
    void keysPressTheFocusedButton();
    void pressAgainAfterHidingButton_data();
    void pressAgainAfterHidingButton();
    void skipByKeyLeavesTheKeysToTheBoard();
    void tabFollowsTheScreen_data();
    void tabFollowsTheScreen();
    void focusMarkStandsOut();
    void keyboardSolvesAndGoesOn();
    void keyboardTakesBack();
    void fullScreenKeys();
    void touchPlays();

private:
    [[nodiscard]] bool start(const QStringList &pictures, const QStringList &sylaby = {});
    TileLabel *tileOf(int syllable) const { return FOperacje->UchwytDoEtyk(Game().Syllables[syllable].LabelNo); }
    void drag(TileLabel *tile, QPoint target);
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
    int count(const QByteArray &sound) const { return int(m_recorder->soundData.count(sound)); }
    QPoint inFrame(int slot) const
    {
        return QPoint(FOperacje->ui->ll->x() + 20 + 180 * slot, FOperacje->ui->ltrim->y());
    }
    [[nodiscard]] bool solve();

    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
};

bool TestNavigation::start(const QStringList &pictures, const QStringList &sylaby)
{
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder(pictures);
    if (!m_folder->addPicture(QStringLiteral("oklaski.wav"), "oklaski"))
        return false;
    if (!m_folder->addPicture(QStringLiteral("zle.wav"), "zle"))
        return false;
    for (const QString &p : pictures) {
        const QString word = p.chopped(4).remove(u'-');
        if (!m_folder->addPicture(word + QStringLiteral(".wav"), word.toUtf8()))
            return false;
    }
    QDir(m_folder->path()).mkdir(QStringLiteral("Sylaby"));
    QDir(m_folder->path()).mkdir(QStringLiteral("Sylabizacja"));
    for (const QString &s : sylaby)
        if (!m_folder->addPicture(QStringLiteral("../Sylaby/") + s + QStringLiteral(".wav"), s.toUtf8()))
            return false;
    return StartGame() && QTest::qWaitForWindowExposed(FOperacje);
}

void TestNavigation::cleanup()
{
    EndGame();
    delete m_folder;
    m_folder = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
}

void TestNavigation::drag(TileLabel *tile, QPoint target) { DragTile(tile, target); }

bool TestNavigation::solve()
{
    for (int i = 1; i <= FOperacje->SyllableCount; ++i)
        drag(tileOf(i), inFrame(i - 1));
    if (!(FOperacje->Solved))
        return false;
    return QTest::qWaitFor([&] { return !FOperacje->TimerOrderOk->enabled(); });
}

void TestNavigation::nextSyllableHint_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QList<int>>("placed");     // syllables laid in the frame, left to right
    QTest::addColumn<int>("blinking");          // the syllable whose tile blinks, 0 for none
    QTest::addColumn<QStringList>("captions");  // every syllable's tile afterwards
    QTest::addColumn<bool>("blinkInFrame");     // the blinking tile lies in the frame
    QTest::newRow("nothing in the frame") << "cho-in-ka.jpg" << QList<int>{} << 1
                                          << QStringList{"cho-", "in", "ka"} << false;
    QTest::newRow("cho and in in place") << "cho-in-ka.jpg" << QList<int>{1, 2} << 3
                                         << QStringList{"cho", "in-", "ka"} << false;
    QTest::newRow("wrong order") << "cho-in-ka.jpg" << QList<int>{2, 1} << 1
                                 << QStringList{"cho-", "in", "ka"} << true;
    QTest::newRow("one syllable") << "miś.jpg" << QList<int>{} << 1 << QStringList{"miś"} << false;
    // With a repeated syllable, the tile in its right place never blinks:
    // its twin outside the frame does.
    QTest::newRow("repeated syllable, the second one in place")
        << "ba-ba.jpg" << QList<int>{2} << 2 << QStringList{"ba-", "ba"} << false;
    QTest::newRow("hi-po-po-tam, the second po in place")
        << "hi-po-po-tam.jpg" << QList<int>{1, 3} << 3 << QStringList{"hi", "po-", "po-", "tam"} << false;
}

void TestNavigation::nextSyllableHint()
{
    QFETCH(QString, picture);
    QFETCH(QList<int>, placed);
    QFETCH(int, blinking);
    QFETCH(QStringList, captions);
    QFETCH(bool, blinkInFrame);
    QVERIFY(start({picture}));
    for (int slot = 0; slot < placed.size(); ++slot)
        drag(tileOf(placed[slot]), inFrame(slot));
    QElapsedTimer sinceClick;
    sinceClick.start();
    click(FOperacje->ui->BTipForNextLabel);
    QCOMPARE(FOperacje->TBlinkSylaba->enabled(), blinking > 0);
    if (blinking > 0) {
        QCOMPARE(int(Game().BlinkTile), int(Game().Syllables[blinking].LabelNo));
        QCOMPARE(FOperacje->TileInFrame(FOperacje->UchwytDoEtyk(Game().BlinkTile)), blinkInFrame);
    }
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(tileOf(i + 1)->text(), captions[i]);
    // Hyphens never make a word wrong: laying it out still solves it.
    QTRY_VERIFY_WITH_TIMEOUT(!FOperacje->TBlinkSylaba->enabled(), 3000);
    // A blink lasts its 12 ticks of 150 ms, 1.8 s; Qt may fire each tick up
    // to 5% early, plus 1 ms.
    if (blinking > 0)
        QVERIFY2(sinceClick.elapsed() >= 12 * (150 - 150 / 20 - 1), qPrintable(QString::number(sinceClick.elapsed())));
    for (int i = 1; i <= FOperacje->SyllableCount; ++i)
        drag(tileOf(i), inFrame(i - 1));
    QVERIFY(FOperacje->Solved);
    QCOMPARE(count("zle"), 0);
}

void TestNavigation::blinkRunsTwelveTicks()
{
    QVERIFY(start({QStringLiteral("cho-in-ka.jpg")}));
    FOperacje->TBlinkSylaba->setInterval(1000000);  // ticks given by hand
    click(FOperacje->ui->BTipForNextLabel);
    TileLabel *tile = tileOf(1);
    QString seen;
    for (int tick = 1; tick <= 12; ++tick) {
        if (tick == 5)
            click(FOperacje->ui->BTipForNextLabel);  // pressed again: the count goes on
        FOperacje->TBlinkSylabaTimer();
        const QColor c = tile->palette().color(QPalette::WindowText);
        seen += !tile->lettersShown() ? u'.' : c == QColor(255, 0, 0) ? u'R' : c == QColor(0, 0, 0) ? u'B' : u'?';
    }
    // Hidden on odd ticks, shown in alternating colours on even ones, ends shown in black.
    QCOMPARE(seen, QStringLiteral(".R.B.R.B.R.B"));
    QVERIFY(!FOperacje->TBlinkSylaba->enabled());
}

void TestNavigation::blinkMovedRestoresFirstTile()
{
    QVERIFY(start({QStringLiteral("cho-in-ka.jpg")}));
    FOperacje->TBlinkSylaba->setInterval(1000000);  // ticks given by hand
    click(FOperacje->ui->BTipForNextLabel);
    FOperacje->TBlinkSylabaTimer();  // "cho" hidden
    QVERIFY(!tileOf(1)->lettersShown());
    PlaceTile(tileOf(1), inFrame(0));
    click(FOperacje->ui->BTipForNextLabel);  // now "in" is the one missing
    QCOMPARE(int(Game().BlinkTile), int(Game().Syllables[2].LabelNo));
    QVERIFY(tileOf(1)->lettersShown() && !tileOf(1)->isHidden());
    QCOMPARE(tileOf(1)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QCOMPARE(Game().BlinkCountdown, qint16(11));  // not restarted
    for (int tick = 2; tick <= 12; ++tick)
        FOperacje->TBlinkSylabaTimer();
    QVERIFY(!FOperacje->TBlinkSylaba->enabled());
    QVERIFY(tileOf(1)->lettersShown() && tileOf(2)->lettersShown());
}

void TestNavigation::writtenHint()
{
    QVERIFY(start({QStringLiteral("cho-in-ka.jpg")}));
    QCOMPARE(FOperacje->windowTitle(), QStringLiteral("Liczba obrazkow : 1"));
    const QString word = QString(17, u' ') + QStringLiteral("cho-in-ka");
    QStringList titles;
    for (int i = 0; i < 3; ++i) {
        click(FOperacje->ui->BPodpowiedz);
        titles << FOperacje->windowTitle();
    }
    QCOMPARE(titles, (QStringList{word, QString(), word}));
    click(FOperacje->ui->BMieszaj);
    QCOMPARE(FOperacje->windowTitle(), QString());
}

void TestNavigation::spokenHints_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("noVoice");    // CBNoGlos
    QTest::addColumn<bool>("hideAfter");  // CBPodpZgas
    QTest::addColumn<bool>("syllabified");  // its recording exists
    QTest::addColumn<QByteArray>("heard");  // empty: nothing
    QTest::addColumn<int>("beeps");
    QTest::newRow("word") << "cho-in-ka.jpg" << "BGraj" << false << true << false << QByteArray("choinka") << 0;
    QTest::newRow("word, button kept") << "cho-in-ka.jpg" << "BGraj" << false << false << false
                                       << QByteArray("choinka") << 0;
    QTest::newRow("word silenced, button still hides") << "cho-in-ka.jpg" << "BGraj" << true << true << false
                                                       << QByteArray() << 0;
    QTest::newRow("syllabified") << "cho-in-ka.jpg" << "BSylabizuj" << false << true << true
                                 << QByteArray("sylabizacja") << 0;
    QTest::newRow("syllabified despite no voice") << "cho-in-ka.jpg" << "BSylabizuj" << true << true << true
                                                  << QByteArray("sylabizacja") << 0;
    QTest::newRow("syllabified missing") << "cho-in-ka.jpg" << "BSylabizuj" << false << true << false
                                         << QByteArray() << 0;
    QTest::newRow("one syllable: the word instead") << "miś.jpg" << "BSylabizuj" << false << true << false
                                                    << QByteArray("miś") << 0;
    // Played unchecked, so a missing recording ends in the player's beep.
    QTest::newRow("one syllable, no recording at all") << "kot.jpg" << "BSylabizuj" << false << true << false
                                                       << QByteArray() << 1;
}

void TestNavigation::spokenHints()
{
    QFETCH(QString, picture);
    QFETCH(QString, button);
    QFETCH(bool, noVoice);
    QFETCH(bool, hideAfter);
    QFETCH(bool, syllabified);
    QFETCH(QByteArray, heard);
    QFETCH(int, beeps);
    QVERIFY(start({picture}));
    if (syllabified)
        QVERIFY(m_folder->addPicture(QStringLiteral("../Sylabizacja/") + picture.chopped(4) + QStringLiteral(".wav"),
                                     "sylabizacja"));
    FParametry->ui->CBNoGlos->setChecked(noVoice);
    FParametry->ui->CBPodpZgas->setChecked(hideAfter);
    QTRY_VERIFY(!FOperacje->TimerOpozniacz->enabled());  // the first word has been spoken
    m_recorder->soundData.clear();
    if (picture == QLatin1String("kot.jpg"))
        QVERIFY(QFile::remove(m_folder->zasoby() + QStringLiteral("/kot.wav")));
    auto *b = FOperacje->findChild<QPushButton *>(button);
    b->show();
    click(b);
    QCOMPARE(m_recorder->soundData, heard.isEmpty() ? QByteArrayList() : QByteArrayList{heard});
    QCOMPARE(m_recorder->beeps, beeps);
    QCOMPARE(b->isHidden(), hideAfter);
}

void TestNavigation::wholeWordClickSpeaks()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FParametry->ui->CBPodpZgas->setChecked(true);
    QVERIFY(solve());
    FOperacje->ui->BGraj->hide();
    m_recorder->soundData.clear();
    click(FOperacje->ui->Label1);
    QCOMPARE(m_recorder->soundData, QByteArrayList{"kot"});
    QVERIFY(FOperacje->ui->BGraj->isHidden());
}

void TestNavigation::nextPuzzle()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg"), QStringLiteral("ry-ba.jpg")}));
    FParametry->ui->CBNoRepeat->setChecked(false);
    auto *ui = FOperacje->ui;
    QVERIFY(!ui->BDalej->isEnabled());
    QVERIFY(solve());
    QVERIFY(ui->BDalej->isEnabled());
    m_recorder->soundData.clear();
    click(ui->BDalej);
    QVERIFY(!ui->BDalej->isEnabled());
    QVERIFY(!FOperacje->Solved && !FOperacje->SplitShown);
    QVERIFY(ui->BSplitter->isHidden());
    QCOMPARE(FOperacje->windowTitle(), QString());
    QVERIFY(!ui->BTipForNextLabel->isHidden());
    // The new word is dealt and spoken 750 ms later.
    QCOMPARE(FOperacje->SyllableCount, qint16(2));
    for (int i = 1; i <= 2; ++i)
        QCOMPARE(tileOf(i)->pos(), QPoint(Game().TileStartLeft[Game().Syllables[i].LabelNo], Game().TileStartTop[Game().Syllables[i].LabelNo]));
    QVERIFY(FOperacje->TimerOpozniacz->enabled());
    QTRY_COMPARE(m_recorder->soundData.size(), 1);
    const QString word = FOperacje->CurrentPictureName().chopped(4).remove(u'-');
    QCOMPARE(m_recorder->soundData.first(), word.toUtf8());
}

void TestNavigation::tileClickCancelsDelayedWord()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}, {QStringLiteral("ko"), QStringLiteral("t")}));
    FParametry->ui->CBNoRepeat->setChecked(false);
    QVERIFY(solve());
    click(FOperacje->ui->BDalej);
    m_recorder->soundData.clear();
    click(tileOf(1));
    QCOMPARE(m_recorder->soundData, QByteArrayList{"ko"});
    // The new word's count is given up: nothing is left to speak it.
    QVERIFY(!FOperacje->TimerOpozniacz->enabled());
}

void TestNavigation::skipAndThreshold()
{
    QVERIFY(start({QStringLiteral("a-b-c-d.jpg"), QStringLiteral("e-f-g-h.jpg")}));
    FParametry->ui->CBNoRepeat->setChecked(false);
    auto *pomin = FOperacje->ui->BPomin;
    QVERIFY(!pomin->isHidden());
    click(pomin);
    // Skipped, and shown again at once for the next four-syllable word.
    QVERIFY(!pomin->isHidden());
    QCOMPARE(FOperacje->SyllableCount, qint16(4));
    QCOMPARE(count("zle") + count("oklaski"), 0);
    // Skipping works while the next-puzzle button is disabled.
    QVERIFY(!FOperacje->ui->BDalej->isEnabled());
}

void TestNavigation::noVoiceLeavesButtons()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FParametry->ui->CBNoRepeat->setChecked(false);
    FParametry->ui->CBNoGlos->setChecked(true);
    Game().controls.speak = false;
    Game().controls.syllabify = true;
    QTRY_VERIFY(!FOperacje->TimerOpozniacz->enabled());  // the first word has been spoken
    m_recorder->soundData.clear();
    FOperacje->BDalejClick();
    QCOMPARE(FOperacje->SyllableCount, qint16(2));  // dealt
    // No count began for the word: nothing is left to speak it.
    QVERIFY(!FOperacje->TimerOpozniacz->enabled());
    QVERIFY(m_recorder->soundData.isEmpty());
    QVERIFY(FOperacje->ui->BGraj->isHidden());
    QVERIFY(!FOperacje->ui->BSylabizuj->isHidden());
}

void TestNavigation::shuffleAfterCompletion()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    QVERIFY(solve());
    auto *ui = FOperacje->ui;
    click(ui->BMieszaj);
    QVERIFY(!FOperacje->Solved);
    QVERIFY(ui->BDalej->isEnabled());
    QCOMPARE(tileOf(1)->text(), QStringLiteral("ko"));
    QCOMPARE(tileOf(2)->text(), QStringLiteral("t"));
    QVERIFY(!tileOf(1)->isHidden() && !tileOf(2)->isHidden());
    // A tile dropped without completing the word disables it again.
    drag(tileOf(1), QPoint(400, 100));
    QVERIFY(!ui->BDalej->isEnabled());
}

void TestNavigation::resetPutsEveryTileHome()
{
    QVERIFY(start({QStringLiteral("a-b-c-d-e-f-g-h-i-j.jpg")}));
    drag(tileOf(1), QPoint(3000, 3000));  // as far off the board as it goes
    FOperacje->setWindowTitle(QStringLiteral("x"));
    FOperacje->ResetBoard();
    for (int i = 1; i <= 10; ++i) {
        TileLabel *t = FOperacje->UchwytDoEtyk(i);
        QVERIFY(t->isHidden());
        QCOMPARE(t->text(), QString());
        QCOMPARE(t->pos(), QPoint(Game().TileStartLeft[i], Game().TileStartTop[i]));
        QVERIFY(FOperacje->UchwytDoKreski(i)->isHidden());
    }
    QCOMPARE(FOperacje->windowTitle(), QString());
}

void TestNavigation::exhaustionEndsProgram()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg"), QStringLiteral("ry-ba.jpg")}));
    QVERIFY(solve());
    click(FOperacje->ui->BDalej);
    QVERIFY(m_recorder->exits.isEmpty());
    QVERIFY(solve());
    click(FOperacje->ui->BDalej);
    QCOMPARE(m_recorder->exits, QVector<int>{0});
    QCOMPARE(m_recorder->messages.size(), 1);
    QVERIFY(m_recorder->messages[0].text.startsWith(QStringLiteral("Wszystkie obrazki zostaly wyswietlone.")));
}

void TestNavigation::closingClosesSettings()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FParametry->show();
    QVERIFY(FOperacje->close());
    QVERIFY(FParametry->isHidden());
    QVERIFY(FOperacje->isHidden());
}

void TestNavigation::acceptedTilesCannotMove()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    drag(tileOf(1), inFrame(0));
    drag(tileOf(2), inFrame(1));
    QVERIFY(FOperacje->TimerOrderOk->enabled());
    // Within the 700 ms before the word is put together.
    const QPoint was = tileOf(1)->pos();
    drag(tileOf(1), QPoint(900, 100));
    QCOMPARE(tileOf(1)->pos(), was);
    QTRY_COMPARE(FOperacje->ui->Label1->text(), QStringLiteral("kot"));
    QVERIFY(FOperacje->TileInFrame(FOperacje->ui->Label1));
    QCOMPARE(count("zle"), 0);
}

void TestNavigation::shuffleBeforeCompletion()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    drag(tileOf(1), inFrame(0));
    drag(tileOf(2), inFrame(1));
    click(FOperacje->ui->BMieszaj);  // within the 700 ms
    // The count to the completion is given up: nothing is left to put the word together.
    QVERIFY(!FOperacje->TimerOrderOk->enabled());
    QVERIFY(!FOperacje->Solved);
    QCOMPARE(tileOf(1)->text(), QStringLiteral("ko"));
    QCOMPARE(tileOf(2)->text(), QStringLiteral("t"));
    QVERIFY(!tileOf(1)->isHidden() && !tileOf(2)->isHidden());
    // The tiles are playable again.
    drag(tileOf(1), QPoint(400, 100));
    QCOMPARE(tileOf(1)->pos(), QPoint(400, 100));
}

void TestNavigation::clickMarkerLastsOneRelease()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}, {QStringLiteral("ko"), QStringLiteral("t")}));
    drag(tileOf(2), inFrame(0));
    click(tileOf(2));  // "t" in the frame speaks its syllable
    QCOMPARE(m_recorder->soundData.last(), QByteArray("t"));
    drag(tileOf(2), QPoint(400, 100));  // out again
    drag(tileOf(1), inFrame(1));
    drag(tileOf(2), inFrame(0));  // t before ko: wrong
    QVERIFY(!FOperacje->Solved);
    QCOMPARE(count("zle"), 1);
    QVERIFY(!Game().ClickMarker);
}

void TestNavigation::wobblyClick()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}, {QStringLiteral("ko"), QStringLiteral("t")}));
    TileLabel *tile = tileOf(1);
    const QPoint home = tile->pos();
    const int small = QApplication::startDragDistance() - 2;
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(tile, QPoint(5 + small / 2, 5 + small / 2));
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(5 + small / 2, 5 + small / 2));
    QCOMPARE(tile->pos(), home);
    QCOMPARE(m_recorder->soundData, QByteArrayList{"ko"});
    // Past the distance, the tile follows the pointer exactly.
    const int far = QApplication::startDragDistance() + 3;
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(tile, QPoint(5 + far, 5));
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(tile->pos(), home + QPoint(far, 0));
    QCOMPARE(m_recorder->soundData.size(), 1);
}

void TestNavigation::focusAfterActivation()
{
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QVERIFY(!qobject_cast<QPushButton *>(QApplication::focusWidget()));
    drag(tileOf(1), QPoint(400, 100));
    TileLabel *moved = tileOf(1);
    QTest::keyClick(FOperacje, Qt::Key_Space);
    QTest::keyClick(FOperacje, Qt::Key_Return);
    // Not dealt again: the tile lies where the child put it, or the
    // keyboard's Enter put it in the frame.
    QCOMPARE(tileOf(1), moved);
    QVERIFY(moved->pos() == QPoint(400, 100) || (FOperacje->TileInFrame(moved) && moved->y() == FOperacje->ui->ltrim->y()));
}

void TestNavigation::dealtTilesInsideBoard()
{
    QVERIFY(start({QStringLiteral("WWWWWW-WWWWWW-WWWWWW-WWWWWW-WWWWWW-WWWWWW-WWWWWW-WWWWWW-WWWWWW-WWWWWW.jpg")}));
    const int right = FOperacje->centralWidget()->width();
    for (int round = 0; round < 5; ++round) {
        for (int i = 1; i <= FOperacje->SyllableCount; ++i)
            QVERIFY2(tileOf(i)->geometry().right() < right, qPrintable(tileOf(i)->objectName()));
        QVERIFY(FOperacje->ui->lp->x() < right);
        click(FOperacje->ui->BMieszaj);
    }
}

void TestNavigation::blinkEndsAtAcceptance()
{
    // ko-gut: "gut" left, "ko" right, the hint blinks "ko", and "gut" goes
    // right of "ko" while it blinks.
    QVERIFY(start({QStringLiteral("ko-gut.jpg")}));
    drag(tileOf(2), inFrame(0));
    drag(tileOf(1), inFrame(1));
    click(FOperacje->ui->BTipForNextLabel);
    QVERIFY(FOperacje->TBlinkSylaba->enabled());
    TileLabel *blinking = tileOf(1);
    FOperacje->TBlinkSylabaTimer();  // hidden just now
    QVERIFY(!blinking->lettersShown());
    drag(tileOf(2), inFrame(2));
    QVERIFY(FOperacje->Solved);
    QVERIFY(!FOperacje->TBlinkSylaba->enabled());
    QVERIFY(blinking->lettersShown());
    QTRY_VERIFY(!FOperacje->TimerOrderOk->enabled());
    // The word alone, and no blink running that could hide it.
    QVERIFY(!FOperacje->TBlinkSylaba->enabled());
    QVERIFY(!FOperacje->ui->Label1->isHidden() && FOperacje->ui->Label1->lettersShown());
    QCOMPARE(FOperacje->ui->Label1->text(), QStringLiteral("kogut"));
    for (int i = 2; i <= 10; ++i)
        QVERIFY2(FOperacje->UchwytDoEtyk(i)->isHidden(), qPrintable(FOperacje->UchwytDoEtyk(i)->objectName()));
    // Nor does the hint, shown again from the settings, blink the solved word.
    FOperacje->ui->BTipForNextLabel->show();
    click(FOperacje->ui->BTipForNextLabel);
    QVERIFY(!FOperacje->TBlinkSylaba->enabled());
}

void TestNavigation::pressOnBlinkingTileDrags_data()
{
    QTest::addColumn<int>("ticks");  // blink ticks before the press
    QTest::newRow("pressed while its letters are away") << 1;
    QTest::newRow("pressed while it shows, red") << 2;
}

void TestNavigation::pressOnBlinkingTileDrags()
{
    QFETCH(int, ticks);
    QVERIFY(start({QStringLiteral("cho-in-ka.jpg")}));
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    click(FOperacje->ui->BTipForNextLabel);
    TileLabel *tile = tileOf(1);
    for (int i = 0; i < ticks; ++i)
        FOperacje->TBlinkSylabaTimer();
    const QPoint from = tile->pos();
    // Pressed through the window, where the child's hand is.
    QWindow *window = FOperacje->windowHandle();
    const QPoint at = tile->mapTo(FOperacje, QPoint(8, 12));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QVERIFY(!FOperacje->TBlinkSylaba->enabled());
    QVERIFY(tile->lettersShown() && !tile->isHidden());
    QCOMPARE(tile->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // The blink's count is given up, so the tile stays; it follows the hand.
    QTest::mouseMove(tile, QPoint(8 + 120, 12 + 40));
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(8, 12));
    QCOMPARE(tile->pos(), from + QPoint(120, 40));
}

void TestNavigation::vanishingButtonHandsFocusToBoard_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("p o m i n hides itself") << "BPomin";
    QTest::newRow("Powiedz wyraz hides after use") << "BGraj";
    QTest::newRow("next puzzle goes grey") << "BDalej";
}

void TestNavigation::vanishingButtonHandsFocusToBoard()
{
    QFETCH(QString, button);
    // The long word first, so that the skip button shows, then the short one.
    QVERIFY(start({QStringLiteral("a-b-c-d.jpg"), QStringLiteral("e-f.jpg")}));
    FParametry->ui->CBNoRepeat->setChecked(false);  // never the same picture twice in a row
    if (FOperacje->CurrentPictureName() == QLatin1String("e-f.jpg"))
        FOperacje->BDalejClick();
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    if (button == QLatin1String("BDalej"))
        QVERIFY(solve());
    auto *pressed = FOperacje->findChild<QPushButton *>(button);
    QVERIFY(pressed && pressed->isVisible() && pressed->isEnabled());
    click(pressed);
    QVERIFY(pressed->isHidden() || !pressed->isEnabled());
    QCOMPARE(QApplication::focusWidget(), FOperacje->centralWidget());
    // Space and Enter press no button: no blink, no written word, no new
    // deal; they play on the board (a tile chosen, then put in the frame).
    const QString title = FOperacje->windowTitle();
    const QString picture = FOperacje->CurrentPictureName();
    const TileLabel *first = tileOf(1);
    const QPoint at = first->pos();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!FOperacje->TBlinkSylaba->enabled());
    QCOMPARE(FOperacje->windowTitle(), title);
    QCOMPARE(FOperacje->CurrentPictureName(), picture);
    QCOMPARE(tileOf(1), first);
    QVERIFY(first->pos() == at || (FOperacje->TileInFrame(first) && first->y() == FOperacje->ui->ltrim->y()));
}

void TestNavigation::keysPressTheFocusedButton()
{
    QVERIFY(start({QStringLiteral("cho-in-ka.jpg")}));
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    // Tab reaches every visible button.
    QSet<QWidget *> reached;
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    for (QPushButton *b : FOperacje->centralWidget()->findChildren<QPushButton *>())
        if (b->isVisible() && b->isEnabled())
            QVERIFY2(reached.contains(b), qPrintable(b->objectName()));
    // Enter, like Space, presses the button the child chose.
    FOperacje->ui->BPodpowiedz->setFocus(Qt::TabFocusReason);
    QTest::keyClick(FOperacje->ui->BPodpowiedz, Qt::Key_Return);
    QCOMPARE(FOperacje->windowTitle(), QString(17, u' ') + QStringLiteral("cho-in-ka"));
    QTest::keyClick(FOperacje->ui->BPodpowiedz, Qt::Key_Space);
    QCOMPARE(FOperacje->windowTitle(), QString());
}

void TestNavigation::keyboardSolvesAndGoesOn()
{
    // A child who cannot drag: arrows choose (and say) a tile, Enter puts it
    // in the frame where a drop would, and Enter then goes to the next word.
    QVERIFY(start({QStringLiteral("cho-in-ka.jpg"), QStringLiteral("ry-ba.jpg")}, {"cho", "in", "ka", "ry", "ba"}));
    FParametry->ui->CBNoRepeat->setChecked(false);
    while (FOperacje->CurrentPictureName() != u"cho-in-ka.jpg") {
        QVERIFY(solve());
        FOperacje->ui->BDalej->click();
    }
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    auto *ui = FOperacje->ui;
    QWidget *boardWidget = FOperacje->centralWidget();

    // A focused button keeps its keys: nothing is chosen.
    ui->BPodpowiedz->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui->BPodpowiedz, Qt::Key_Right);
    for (int i = 1; i <= 3; ++i)
        QVERIFY(!tileOf(i)->selected());

    boardWidget->setFocus(Qt::TabFocusReason);
    m_recorder->soundData.clear();
    int lastRight = ui->ll->x() + ui->ll->width();
    for (int syllable = 1; syllable <= 3; ++syllable) {
        // Right until this syllable's tile is chosen (after a placing the
        // next one is chosen already), each choice spoken.
        int presses = 0;
        for (; !tileOf(syllable)->selected(); ++presses) {
            QVERIFY(presses < 4);
            QTest::keyClick(boardWidget, Qt::Key_Right);
            int chosen = 0;
            for (int i = 1; i <= 3; ++i)
                chosen += tileOf(i)->selected() ? 1 : 0;
            QCOMPARE(chosen, 1);
        }
        if (presses)
            QCOMPARE(m_recorder->soundData.last(), Game().Syllables[syllable].Content.toUtf8());
        QTest::keyClick(boardWidget, syllable == 2 ? Qt::Key_Space : Qt::Key_Return);
        QVERIFY(FOperacje->TileInFrame(tileOf(syllable)));
        QCOMPARE(tileOf(syllable)->y(), ui->ltrim->y());
        QVERIFY(tileOf(syllable)->x() > lastRight);
        lastRight = tileOf(syllable)->x() + tileOf(syllable)->width();
    }
    QVERIFY(FOperacje->Solved);
    QCOMPARE(count("zle"), 0);
    QTRY_VERIFY(ui->BDalej->isEnabled());
    QTest::keyClick(boardWidget, Qt::Key_Return);
    QVERIFY(!FOperacje->Solved);
    QCOMPARE(FOperacje->CurrentPictureName(), QStringLiteral("ry-ba.jpg"));
}

void TestNavigation::keyboardTakesBack()
{
    QVERIFY(start({QStringLiteral("cho-in-ka.jpg")}, {"cho", "in", "ka"}));
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QWidget *boardWidget = FOperacje->centralWidget();
    // A mouse click on a button leaves the keys on the board: the next
    // Space places a tile, it does not press the button again.
    click(FOperacje->ui->BMieszaj);
    QCOMPARE(QApplication::focusWidget(), boardWidget);
    QList<QPoint> homes;
    for (int i = 1; i <= 3; ++i)
        homes << tileOf(i)->pos();
    // "in" first, then the rest as they lie: the wrong-order sound, as after a drop.
    while (!tileOf(2)->selected())
        QTest::keyClick(boardWidget, Qt::Key_Left);
    QTest::keyClick(boardWidget, Qt::Key_Return);
    QTest::keyClick(boardWidget, Qt::Key_Return);  // the next one is chosen already
    QTest::keyClick(boardWidget, Qt::Key_Return);
    QVERIFY(!FOperacje->Solved);
    QCOMPARE(count("zle"), 1);
    // Backspace: the last one in the frame goes home, then the one before.
    int rightmost = 1;
    for (int i = 2; i <= 3; ++i)
        if (tileOf(i)->x() > tileOf(rightmost)->x())
            rightmost = i;
    QTest::keyClick(boardWidget, Qt::Key_Backspace);
    QCOMPARE(tileOf(rightmost)->pos(), homes[rightmost - 1]);
    QVERIFY(!FOperacje->TileInFrame(tileOf(rightmost)));
    QTest::keyClick(boardWidget, Qt::Key_Backspace);
    QTest::keyClick(boardWidget, Qt::Key_Backspace);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(tileOf(i)->pos(), homes[i - 1]);
    QTest::keyClick(boardWidget, Qt::Key_Backspace);  // nothing left to take
    QVERIFY(!FOperacje->Solved);
}

void TestNavigation::fullScreenKeys()
{
    // F11 on and off, wherever the focus is; Escape never leaves.
    QVERIFY(start({QStringLiteral("ko-t.jpg")}));
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QVERIFY(!FOperacje->isFullScreen());
    FOperacje->ui->BPodpowiedz->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    QTRY_VERIFY(FOperacje->isFullScreen());
    QVERIFY(FParametry->ui->CBPelnyEkran->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    FOperacje->centralWidget()->setFocus();
    QTest::keyClick(FOperacje->centralWidget(), Qt::Key_Escape);
    QVERIFY(FOperacje->isFullScreen());
    // "OK" with the box untouched leaves the window as F11 left it.
    FParametry->show();
    FParametry->BOKClick();
    QVERIFY(FOperacje->isFullScreen());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    QTRY_VERIFY(!FOperacje->isFullScreen());
    QVERIFY(!FParametry->ui->CBPelnyEkran->isChecked());
}

void TestNavigation::touchPlays()
{
    // A finger, through the window as a touch screen sends it: a tap says a
    // syllable, a drag puts tiles in the frame, a tap presses a button; a
    // second finger on another tile moves nothing.
    QVERIFY(start({QStringLiteral("cho-in-ka.jpg"), QStringLiteral("ry-ba.jpg")}, {"cho", "in", "ka"}));
    FParametry->ui->CBNoRepeat->setChecked(false);
    while (FOperacje->CurrentPictureName() != u"cho-in-ka.jpg") {
        QVERIFY(solve());
        FOperacje->ui->BDalej->click();
    }
    QWindow *window = FOperacje->windowHandle();
    static QPointingDevice *screen = QTest::createTouchDevice();
    const auto at = [&](QWidget *w, QPoint p) { return w->mapTo(FOperacje, p); };
    m_recorder->soundData.clear();
    QTest::touchEvent(window, screen).press(0, at(tileOf(2), QPoint(10, 10)));
    QTest::touchEvent(window, screen).release(0, at(tileOf(2), QPoint(10, 10)));
    QTRY_VERIFY(m_recorder->soundData.contains("in"));

    for (int i = 1; i <= 3; ++i) {
        TileLabel *tile = tileOf(i);
        TileLabel *other = tileOf(i == 3 ? 1 : 3);
        const QPoint otherHome = other->pos();
        const QPoint from = at(tile, QPoint(10, 10));
        const QPoint to = inFrame(i - 1) + QPoint(10, 10) + (tile->parentWidget()->mapTo(FOperacje, QPoint(0, 0)));
        QTest::touchEvent(window, screen).press(0, from);
        QTest::touchEvent(window, screen).move(0, (from + to) / 2).press(1, at(other, QPoint(10, 10)));
        QTest::touchEvent(window, screen).move(0, to).move(1, at(other, QPoint(200, 200)));
        QTest::touchEvent(window, screen).release(0, to).release(1, at(other, QPoint(200, 200)));
        if (!FOperacje->Solved)
            QCOMPARE(other->pos(), otherHome);
        QVERIFY2(FOperacje->TileInFrame(tile), qPrintable(QString::number(i)));
    }
    QVERIFY(FOperacje->Solved);
    QTRY_VERIFY(FOperacje->ui->BDalej->isEnabled());
    const QPoint next = at(FOperacje->ui->BDalej, QPoint(10, 10));
    QTest::touchEvent(window, screen).press(0, next);
    QTest::touchEvent(window, screen).release(0, next);
    QTRY_COMPARE(FOperacje->CurrentPictureName(), QStringLiteral("ry-ba.jpg"));
}

void TestNavigation::pressAgainAfterHidingButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("arrowFirst");  // Right pressed before the key comes again
    QTest::newRow("Powiedz wyraz, Space three times") << "BGraj" << int(Qt::Key_Space) << false;
    QTest::newRow("Powiedz wyraz, Enter three times") << "BGraj" << int(Qt::Key_Return) << false;
    QTest::newRow("Przesylabizuj, Space three times") << "BSylabizuj" << int(Qt::Key_Space) << false;
    QTest::newRow("Powiedz wyraz, then Right and Space") << "BGraj" << int(Qt::Key_Space) << true;
}

void TestNavigation::skipByKeyLeavesTheKeysToTheBoard()
{
    // Two long words: the skip button comes back at once for the next one.
    QVERIFY(start({QStringLiteral("a-b-c-d.jpg"), QStringLiteral("e-f-g-h.jpg"), QStringLiteral("i-j-k-l.jpg")}));
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    auto *pomin = FOperacje->ui->BPomin;
    FOperacje->centralWidget()->setFocus(Qt::OtherFocusReason);
    for (int tabs = 0; QApplication::focusWidget() != pomin; ++tabs) {
        QVERIFY(tabs < 12);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QString first = FOperacje->CurrentPictureName();
    QTest::keyClick(pomin, Qt::Key_Return);
    const QString second = FOperacje->CurrentPictureName();
    QVERIFY(second != first);
    QVERIFY(!pomin->isHidden());
    // A child pressing again is not skipping the next word too.
    QCOMPARE(QApplication::focusWidget(), FOperacje->centralWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(FOperacje->CurrentPictureName(), second);
}

void TestNavigation::pressAgainAfterHidingButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, arrowFirst);
    QVERIFY(start({QStringLiteral("cho-in-ka.jpg")}, {"cho", "in", "ka"}));
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QVERIFY(FParametry->ui->CBPodpZgas->isChecked());
    // The start greys the next-puzzle button unseen: the first key is the board's.
    QVERIFY(!FOperacje->KeyGuard->isActive());
    QWidget *boardWidget = FOperacje->centralWidget();
    auto *pressed = FOperacje->findChild<QPushButton *>(button);
    boardWidget->setFocus(Qt::OtherFocusReason);
    for (int tabs = 0; QApplication::focusWidget() != pressed; ++tabs) {
        QVERIFY(tabs < 12);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QList<QPoint> homes;
    for (int i = 1; i <= 3; ++i)
        homes << tileOf(i)->pos();
    m_recorder->soundData.clear();

    QElapsedTimer sincePress;
    sincePress.start();
    QTest::keyClick(pressed, Qt::Key(key));
    if (button == QLatin1String("BGraj"))
        QCOMPARE(m_recorder->soundData, QByteArrayList{"choinka"});
    QVERIFY(pressed->isHidden());
    QCOMPARE(QApplication::focusWidget(), boardWidget);
    QVERIFY(FOperacje->KeyGuard->isActive());

    const auto chosen = [&] {
        int n = 0;
        for (int i = 1; i <= 3; ++i)
            n += tileOf(i)->selected() ? 1 : 0;
        return n;
    };
    if (arrowFirst) {
        // The arrows choose as always, and what follows them is the board's.
        QTest::keyClick(boardWidget, Qt::Key_Right);
        QCOMPARE(chosen(), 1);
        QTest::keyClick(boardWidget, Qt::Key(key));
        int placed = 0;
        for (int i = 1; i <= 3; ++i)
            placed += FOperacje->TileInFrame(tileOf(i)) ? 1 : 0;
        QCOMPARE(placed, 1);
        return;
    }
    // Pressed again and again right after: the board takes none of it.
    QTest::keyClick(boardWidget, Qt::Key(key));
    QTest::keyClick(boardWidget, Qt::Key(key));
    QCOMPARE(chosen(), 0);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(tileOf(i)->pos(), homes[i - 1]);
    QVERIFY(FOperacje->KeyGuard->isActive());
    // Pressed on and on: after a second, and only then, the key plays on
    // the board as before. Qt's timers may fire up to 5% early, plus 1 ms.
    QVERIFY(QTest::qWaitFor(
        [&] {
            QTest::keyClick(boardWidget, Qt::Key(key));
            return chosen() == 1;
        },
        3000));
    const qint64 taken = sincePress.elapsed();
    QVERIFY2(taken >= 1000 - 1000 / 20 - 1, qPrintable(QString::number(taken)));
    QTest::keyClick(boardWidget, Qt::Key(key));
    int placed = 0;
    for (int i = 1; i <= 3; ++i)
        placed += FOperacje->TileInFrame(tileOf(i)) ? 1 : 0;
    QCOMPARE(placed, 1);
}

namespace {

// Whether b comes after a when the buttons are read as lines of text: a row
// lower down, or further right in the same row.
bool ReadAfter(const QWidget *a, const QWidget *b)
{
    const int dy = b->geometry().center().y() - a->geometry().center().y();
    const int sameRow = std::min(a->height(), b->height()) / 2;
    return dy > sameRow || (std::abs(dy) <= sameRow && b->x() > a->x());
}

} // namespace

void TestNavigation::tabFollowsTheScreen_data()
{
    QTest::addColumn<bool>("solved");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("a long word dealt")
        << false
        << QStringList{"BTipForNextLabel", "BGraj", "BSylabizuj", "BPodpowiedz", "BPomin", "BMieszaj"};
    QTest::newRow("the word solved")
        << true << QStringList{"BSplitter", "BDalej", "BGraj", "BSylabizuj", "BPodpowiedz", "BMieszaj"};
}

void TestNavigation::tabFollowsTheScreen()
{
    QFETCH(bool, solved);
    QFETCH(QStringList, order);
    QVERIFY(start({QStringLiteral("a-b-c-d.jpg")}));
    if (solved)
        QVERIFY(solve());
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QWidget *boardWidget = FOperacje->centralWidget();
    boardWidget->setFocus(Qt::OtherFocusReason);
    // From the board through every button and back to the board.
    QStringList walked;
    QList<QWidget *> reached;
    for (int i = 0; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached.last(), boardWidget);
    walked.removeLast();
    QCOMPARE(walked, order);
    for (int i = 1; i + 1 < reached.size(); ++i)
        QVERIFY2(ReadAfter(reached[i - 1], reached[i]), qPrintable(walked[i]));
    // Shift+Tab walks it backwards.
    QStringList back;
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(back, order);
}

void TestNavigation::focusMarkStandsOut()
{
    // After a completion the most buttons show, the split button among them.
    QVERIFY(start({QStringLiteral("a-b-c-d.jpg")}));
    QVERIFY(solve());
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QWidget *boardWidget = FOperacje->centralWidget();
    boardWidget->setFocus(Qt::OtherFocusReason);
    const QImage plain = boardWidget->grab().toImage();
    // The contrast of two colours, as for text: 1 (none) to 21.
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const auto contrast = [&](QRgb a, QRgb b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    int buttons = 0;
    for (QTest::keyClick(boardWidget, Qt::Key_Tab); QApplication::focusWidget() != boardWidget;
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab)) {
        QWidget *button = QApplication::focusWidget();
        QVERIFY(++buttons < 10);
        const QImage marked = boardWidget->grab().toImage();
        const QRect g = button->geometry();
        // From the middle of each side outwards: a band at least 3 px
        // across, of what the focus added, that stands out from the grey
        // it is drawn on.
        const QPoint middle = g.center();
        const QList<QPair<QPoint, QPoint>> sides{{QPoint(middle.x(), g.top()), QPoint(0, -1)},
                                                 {QPoint(middle.x(), g.bottom()), QPoint(0, 1)},
                                                 {QPoint(g.left(), middle.y()), QPoint(-1, 0)},
                                                 {QPoint(g.right(), middle.y()), QPoint(1, 0)}};
        for (const auto &[edge, out] : sides) {
            int run = 0, best = 0;
            for (int k = -4; k <= 12; ++k) {
                const QPoint p = edge + out * k;
                if (!plain.rect().contains(p))
                    break;
                const bool mark = marked.pixel(p) != plain.pixel(p) && contrast(marked.pixel(p), plain.pixel(p)) >= 3.0;
                run = mark ? run + 1 : 0;
                best = std::max(best, run);
            }
            QVERIFY2(best >= 3, qPrintable(QStringLiteral("%1: %2 px").arg(button->objectName()).arg(best)));
        }
    }
    QCOMPARE(buttons, 6);
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
