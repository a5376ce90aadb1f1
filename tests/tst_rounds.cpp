// Which pictures are dealt: the word length in the settings, its count and
// its exhaustion, and the round that starts again after the last picture.

#include "filelistbox.h"
#include "puzzlechoice.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>

namespace {

const QString Exhausted = QStringLiteral("Wszystkie obrazki zostaly wyswietlone. Nastąpi zamknięcie programu.\r\n"
                                         "Jeżeli chcesz, żeby program działał w pętli nieskończonej, wyłącz\r\n"
                                         "opcję  'Nie powtarzaj obrazków'  w Ustawieniach.");

// Words of one to five syllables, two of three.
const QStringList Pictures{QStringLiteral("kot.jpg"), QStringLiteral("ko-za.jpg"), QStringLiteral("ba-na-ny.jpg"),
                           QStringLiteral("po-mi-dor.jpg"), QStringLiteral("he-li-kop-ter.jpg"),
                           QStringLiteral("hi-po-po-ta-mek.jpg")};

QSet<QString> SetOf(const QStringList &list) { return QSet<QString>(list.begin(), list.end()); }

} // namespace

class TestRounds : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void wordLength_data();
    void wordLength();
    void wordLengthExhausted();
    void emptyRangeRefused();
    void odNeverAboveDo();
    void newWordLengthNewPuzzle();
    void newRound_data();
    void newRound();
    void newRoundNeverRepeatsAtTheSeam();
    void endingStaysTheDefault();
    void folderChangesWhilePlaying_data();
    void folderChangesWhilePlaying();

private:
    [[nodiscard]] bool start(const QStringList &pictures = Pictures);
    void setRange(int from, int to)
    {
        FParametry->ui->ESylabyDo->setValue(to);
        FParametry->ui->ESylabyOd->setValue(from);
        FParametry->ui->ESylabyDo->setValue(to);
    }
    // The next puzzle, as the next-puzzle button asks for it.
    QString next()
    {
        FOperacje->BDalejClick();
        return FOperacje->CurrentPictureName();
    }

    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
};

bool TestRounds::start(const QStringList &pictures)
{
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder(pictures);
    return StartGame() && QTest::qWaitForWindowExposed(FOperacje);
}

void TestRounds::cleanup()
{
    EndGame();
    delete m_folder;
    m_folder = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
}

void TestRounds::wordLength_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("inPlay");
    QTest::newRow("one syllable") << 1 << 1 << QStringList{"kot.jpg"};
    QTest::newRow("two to three") << 2 << 3 << QStringList{"ko-za.jpg", "ba-na-ny.jpg", "po-mi-dor.jpg"};
    QTest::newRow("four and more") << 4 << 10 << QStringList{"he-li-kop-ter.jpg", "hi-po-po-ta-mek.jpg"};
    QTest::newRow("all") << 1 << 10 << Pictures;
}

void TestRounds::wordLength()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, inPlay);
    QVERIFY(start());
    auto *s = FParametry->ui;
    FParametry->ui->CBNoRepeat->setChecked(false);
    FParametry->show();
    setRange(from, to);
    // The count is of the pictures in play; the rest are listed, greyed.
    QCOMPARE(s->LCount->text(), QString::number(inPlay.size()));
    QCOMPARE(s->ListBox1->count(), Pictures.size());
    for (int i = 0; i < s->ListBox1->count(); ++i)
        QCOMPARE(s->ListBox1->item(i)->flags() != Qt::NoItemFlags, inPlay.contains(s->ListBox1->item(i)->text()));
    s->BOK->click();
    QVERIFY(!FParametry->isVisible());
    QStringList dealt{FOperacje->CurrentPictureName()};
    for (int i = 0; i < 30; ++i)
        dealt << next();
    QCOMPARE(SetOf(dealt), SetOf(inPlay));
    QVERIFY(m_recorder->errors.isEmpty() && m_recorder->messages.isEmpty());
}

void TestRounds::wordLengthExhausted()
{
    // The word length kept from the last run: two pictures in play.
    ConfigFolders config;
    QVERIFY(WriteFile(config.userFile(), "[ustawienia]\nsylaby_od=4\nsylaby_do=5\n"));
    QVERIFY(start());
    QCOMPARE(FOperacje->windowTitle(), QStringLiteral("Liczba obrazkow : 2"));
    const QString first = FOperacje->CurrentPictureName();
    const QString second = next();
    QCOMPARE(SetOf({first, second}), SetOf({"he-li-kop-ter.jpg", "hi-po-po-ta-mek.jpg"}));
    QVERIFY(m_recorder->messages.isEmpty());
    next();
    QCOMPARE(m_recorder->messages.size(), 1);
    QCOMPARE(m_recorder->messages[0].text, Exhausted);
    QCOMPARE(m_recorder->exits, QVector<int>{0});
}

void TestRounds::emptyRangeRefused()
{
    QVERIFY(start());
    auto *s = FParametry->ui;
    FParametry->show();
    setRange(6, 9);
    QCOMPARE(s->LCount->text(), QStringLiteral("0"));
    s->BOK->click();
    QVERIFY(FParametry->isVisible());
    QCOMPARE(m_recorder->errors, QStringList{QStringLiteral("Żaden obrazek w wybranym katalogu nie ma od 6 do 9 sylab.\r\n"
                                                            "Zmień długość wyrazów lub wybierz inny katalog.")});
    setRange(5, 9);
    s->BOK->click();
    QVERIFY(!FParametry->isVisible());
    QCOMPARE(next(), QStringLiteral("hi-po-po-ta-mek.jpg"));
}

void TestRounds::odNeverAboveDo()
{
    QVERIFY(start());
    auto *s = FParametry->ui;
    // Whichever is typed first, the other makes room: "od" 6 then "do" 10
    // from 2..3 gives 6..10, not 2..10.
    s->ESylabyOd->setValue(2);
    s->ESylabyDo->setValue(3);
    s->ESylabyOd->setValue(6);
    QCOMPARE(s->ESylabyDo->value(), 6);
    s->ESylabyDo->setValue(10);
    QCOMPARE(s->ESylabyOd->value(), 6);
    s->ESylabyDo->setValue(4);
    QCOMPARE(s->ESylabyOd->value(), 4);
    for (QSpinBox *box : {s->ESylabyOd, s->ESylabyDo}) {
        box->setValue(0);
        QVERIFY(box->value() >= 1);
        box->setValue(11);
        QVERIFY(box->value() <= 10);
    }
}

void TestRounds::newWordLengthNewPuzzle()
{
    QVERIFY(start({QStringLiteral("kot.jpg"), QStringLiteral("ko-za.jpg")}));
    FParametry->ui->CBNoRepeat->setChecked(false);
    const QString before = FOperacje->CurrentPictureName();
    const int length = before == QStringLiteral("kot.jpg") ? 1 : 2;
    // The same word length as the word on the board keeps it there.
    FParametry->show();
    setRange(length, length);
    FParametry->ui->BOK->click();
    QCOMPARE(FOperacje->CurrentPictureName(), before);
    // A word length that leaves it out deals one that is in play.
    FParametry->show();
    setRange(3 - length, 3 - length);
    FParametry->ui->BOK->click();
    QVERIFY(FOperacje->CurrentPictureName() != before);
    QCOMPARE(FOperacje->SyllableCount, qint16(3 - length));
}

void TestRounds::newRound_data()
{
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<int>("from");  // the word length, up to 10
    QTest::addColumn<QStringList>("inPlay");
    QTest::newRow("one picture") << QStringList{"kot.jpg"} << 1 << QStringList{"kot.jpg"};
    QTest::newRow("three pictures") << QStringList{"kot.jpg", "ko-za.jpg", "ba-na-ny.jpg"} << 1
                                    << QStringList{"kot.jpg", "ko-za.jpg", "ba-na-ny.jpg"};
    QTest::newRow("three of six in play") << Pictures << 3
                                          << QStringList{"ba-na-ny.jpg", "po-mi-dor.jpg", "he-li-kop-ter.jpg",
                                                         "hi-po-po-ta-mek.jpg"};
}

void TestRounds::newRound()
{
    QFETCH(QStringList, pictures);
    QFETCH(int, from);
    QFETCH(QStringList, inPlay);
    QVERIFY(start(pictures));
    // The reward, told apart from every other sound by its bytes.
    const QByteArray applause = "oklaski: brawo!";
    QVERIFY(WriteFile(m_folder->zasoby() + QStringLiteral("/oklaski.wav"), applause));
    auto *s = FParametry->ui;
    FParametry->show();
    s->RBOdNowa->setChecked(true);
    s->RBOklaski->setChecked(true);
    setRange(from, 10);
    s->BOK->click();
    QVERIFY(!FParametry->isVisible());
    QStringList round{FOperacje->CurrentPictureName()};
    if (!inPlay.contains(round[0]))
        round = QStringList{next()};
    const auto rewards = [this, &applause] { return int(m_recorder->soundData.count(applause)); };
    for (int r = 0; r < 3; ++r) {
        while (round.size() < inPlay.size())
            round << next();
        // Each picture in play once, then the reward once more and the next round at once.
        QCOMPARE(SetOf(round), SetOf(inPlay));
        QCOMPARE(round.size(), inPlay.size());
        QCOMPARE(rewards(), r);
        round = QStringList{next()};
        QCOMPARE(rewards(), r + 1);
        QCOMPARE(m_recorder->soundData.last(), applause);
        // No box a child cannot read, and the board holds the new puzzle alone.
        QVERIFY(m_recorder->messages.isEmpty());
        QVERIFY(inPlay.contains(round[0]));
        QVERIFY(!FOperacje->Solved && !FOperacje->ui->BDalej->isEnabled());
        QCOMPARE(FOperacje->windowTitle(), QString());
        const QString word = QString(round[0]).remove(QStringLiteral(".jpg"));
        QCOMPARE(FOperacje->SyllableCount, qint16(word.count(u'-') + 1));
        for (int i = 1; i <= FOperacje->SyllableCount; ++i)
            QVERIFY(FOperacje->UchwytDoEtyk(Game().Syllables[i].LabelNo)->isVisible());
    }
    // "bez nagrody": the round goes round in silence.
    s->RBNoAward->setChecked(true);
    while (round.size() < inPlay.size())
        round << next();
    next();
    QCOMPARE(rewards(), 3);
    QVERIFY(m_recorder->messages.isEmpty() && m_recorder->exits.isEmpty());
}

void TestRounds::newRoundNeverRepeatsAtTheSeam()
{
    // The picture that ends a round does not open the next one.
    RecordingPlatform recorder;
    const QVector<int> inPlay{2, 5, 7};
    for (int justShown : inPlay) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            QSet<int> used{2, 5, 7};
            const int k = DrawNewRound(inPlay, used, justShown);
            QVERIFY(inPlay.contains(k) && k != justShown);
            QCOMPARE(used, QSet<int>{k});
        }
    }
    QSet<int> used{4};
    QCOMPARE(DrawNewRound({4}, used, 4), 4);
    QCOMPARE(DrawNewRound({}, used, 4), -1);
    QVERIFY(used.isEmpty());
}

void TestRounds::endingStaysTheDefault()
{
    QVERIFY(start({QStringLiteral("kot.jpg")}));
    auto *s = FParametry->ui;
    QVERIFY(s->RBZakoncz->isChecked() && !s->RBOdNowa->isChecked());
    // The choice belongs to "Nie powtarzaj obrazków" and is offered only with it.
    QVERIFY(s->GroupBox6->isEnabled());
    s->CBNoRepeat->setChecked(false);
    QVERIFY(!s->GroupBox6->isEnabled());
    s->CBNoRepeat->setChecked(true);
    s->RBOdNowa->setChecked(true);
    s->BDomyslne->click();
    QVERIFY(s->RBZakoncz->isChecked());
    next();
    QCOMPARE(m_recorder->messages.size(), 1);
    QCOMPARE(m_recorder->messages[0].text, Exhausted);
    QCOMPARE(m_recorder->exits, QVector<int>{0});
}

void TestRounds::folderChangesWhilePlaying_data()
{
    QTest::addColumn<bool>("noRepeat");
    QTest::addColumn<QString>("change");
    for (const bool noRepeat : {false, true})
        for (const char *change : {"usunięty", "ukryty", "dodany"})
            QTest::addRow("%s, %s", noRepeat ? "bez powtórzeń" : "z powtórzeniami", change) << noRepeat << QString::fromUtf8(change);
}

// The workshop or a file manager changes the folder under a running game:
// a picture whose file is gone is never dealt; one added or hidden counts
// from the next round (with repeats allowed, from the next picture).
void TestRounds::folderChangesWhilePlaying()
{
    QFETCH(bool, noRepeat);
    QFETCH(QString, change);
    const QStringList pictures{"kot.jpg", "ko-za.jpg", "ba-na-ny.jpg", "po-mi-dor.jpg"};
    QVERIFY(start(pictures));
    // A copy of the bundled pack, whose hidden pictures stay on disk.
    QVERIFY(WriteFile(m_folder->path() + QStringLiteral("/pakiet-gry.txt"), "Zasoby/ko-za.jpg\n"));
    auto *s = FParametry->ui;
    FParametry->show();
    s->CBNoRepeat->setChecked(noRepeat);
    s->RBOdNowa->setChecked(true);
    s->BOK->click();
    QString first = FOperacje->CurrentPictureName();
    // The picture about to go is not the one on the board.
    if (change == u"usunięty" && first == u"ko-za.jpg")
        first = next();
    QStringList round{first};
    if (change == u"usunięty")
        QVERIFY(QFile::remove(m_folder->zasoby() + QStringLiteral("/ko-za.jpg")));
    else if (change == u"ukryty")
        QVERIFY(WriteFile(m_folder->path() + QStringLiteral("/ukryte.txt"), "ko-za\n"));
    else
        QVERIFY(m_folder->addPicture(QStringLiteral("ry-ba.jpg")));
    // The round the change fell into goes on as it was, less a picture gone;
    // the next one has the folder as it is now.
    const QStringList rest{"kot.jpg", "ba-na-ny.jpg", "po-mi-dor.jpg"};
    const QStringList current = change == u"usunięty" ? rest : pictures;
    const QStringList after = change == u"dodany" ? pictures + QStringList{"ry-ba.jpg"} : rest;
    QSet<QString> seen;
    for (int i = 0; i < 60; ++i) {
        const QString name = next();
        // Never a picture that cannot be shown.
        QVERIFY2(!FOperacje->ui->Image1->pixmap().isNull(), qPrintable(name));
        if (noRepeat && round.size() < current.size()) {
            QVERIFY2(current.contains(name) && !round.contains(name), qPrintable(name));
            round << name;
            continue;
        }
        QVERIFY2(after.contains(name), qPrintable(name));
        seen.insert(name);
    }
    QCOMPARE(seen, SetOf(after));
    QVERIFY(m_recorder->messages.isEmpty() && m_recorder->exits.isEmpty());
}

QTEST_MAIN(TestRounds)
#include "tst_rounds.moc"
