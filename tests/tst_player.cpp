#include "flagtimer.h"
#include "testsupport.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "u_pudlo.h"
#include "ui_parametry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestPlayer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twoDelayedPlaysGiveOneTick();
    void immediatePlayCancelsDelayed();
    void copyInPrivateFolder();
    void privateFolderRefusals_data();
    void privateFolderRefusals();
    void folderOpenForReading();
    void plantedLinkIsReplaced();
    void sameCopyNameNewContents();
    void failuresBeep_data();
    void failuresBeep();
    void firstWordSpokenAfterShow_data();
    void firstWordSpokenAfterShow();
    void wordSpokenAfterItsDelay();

private:
    QString write(const QString &name, const QByteArray &contents);

    RecordingPlatform *m_recorder = nullptr;
    QTemporaryDir *m_dir = nullptr;
    QByteArray m_runtime;  // the environment's XDG_RUNTIME_DIR, given back after each test
    FlagTimer *m_timer = nullptr;
    TMediaPlayerSki *m_player = nullptr;
};

void TestPlayer::init()
{
    m_recorder = new RecordingPlatform;
    m_dir = new QTemporaryDir;
    // The copy goes into the user's private folder under the runtime folder;
    // a TEMP of the user's own, holding a file of that name, is never used.
    QDir(m_dir->path()).mkdir(QStringLiteral("temp"));
    write(QStringLiteral("temp/kopia_ansii.wav"), "the user's own");
    qputenv("TEMP", QFile::encodeName(m_dir->filePath(QStringLiteral("temp"))));
    m_runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString run = m_dir->filePath(QStringLiteral("run"));
    QDir().mkdir(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    m_timer = new FlagTimer;
    m_timer->setInterval(750);
    m_player = new TMediaPlayerSki(m_timer);
    connect(m_timer, &QTimer::timeout, m_timer, [this] { m_player->PlayNow(); });
}

void TestPlayer::cleanup()
{
    delete m_player;
    delete m_timer;
    delete m_dir;
    delete m_recorder;
    qunsetenv("TEMP");
    if (m_runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_runtime);
}

QString TestPlayer::write(const QString &name, const QByteArray &contents)
{
    const QString path = m_dir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(contents);
    return path;
}

void TestPlayer::twoDelayedPlaysGiveOneTick()
{
    m_player->FileName = write(QStringLiteral("pierwszy.wav"), "first");
    m_player->Delayed = true;
    m_player->Play();
    QVERIFY(m_timer->isActive());
    QTest::qWait(300);
    // A count begun between the two requests: the player's, begun at the
    // first, runs out before it; one restarted by the second would not.
    TimerRace race(m_timer);
    QTest::qWait(100);
    m_player->FileName = write(QStringLiteral("drugi.wav"), "second");
    m_player->Play();
    QVERIFY(m_recorder->sounds.isEmpty());

    QCOMPARE(race.order(), (QStringList{QStringLiteral("timer"), QStringLiteral("reference")}));
    QCOMPARE(m_recorder->sounds.size(), 1);
    QCOMPARE(m_recorder->soundData[0], QByteArray("second"));
    // No count left running: nothing is left to play a second time.
    QVERIFY(!m_timer->isActive());
}

void TestPlayer::immediatePlayCancelsDelayed()
{
    m_player->FileName = write(QStringLiteral("opozniony.wav"), "delayed");
    m_player->Delayed = true;
    m_player->Play();
    m_player->FileName = write(QStringLiteral("teraz.wav"), "now");
    m_player->Delayed = false;
    m_player->Play();
    QCOMPARE(m_recorder->soundData, QByteArrayList{"now"});
    // The delayed count is given up: nothing is left to play the first file.
    QVERIFY(!m_timer->isActive());
    QCOMPARE(m_recorder->beeps, 0);
}

void TestPlayer::copyInPrivateFolder()
{
    m_player->FileName = write(QStringLiteral("długopis.wav"), "pen");
    m_player->PlayNow();
    const QString expected = QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("run/wyrazogram/kopia_ansii.wav")));
    QCOMPARE(m_player->CopyPath, expected);
    QCOMPARE(m_recorder->sounds, QStringList{expected});
    QCOMPARE(m_recorder->soundData, QByteArrayList{"pen"});
    // Only the copy is left beside it: no half-written files.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("run/wyrazogram"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kopia_ansii.wav")});
    // The file of that name in the folder named by TEMP is the user's, untouched.
    QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("temp/kopia_ansii.wav"))), QByteArray("the user's own"));
}

void TestPlayer::privateFolderRefusals_data()
{
    QTest::addColumn<QString>("planted");  // what stands at the folder's name beforehand
    QTest::addColumn<bool>("accepted");
    QTest::newRow("nothing yet") << QString() << true;
    QTest::newRow("own folder from an earlier run") << QStringLiteral("own") << true;
    QTest::newRow("link to another folder") << QStringLiteral("link") << false;
    QTest::newRow("folder open to others") << QStringLiteral("open") << false;
    QTest::newRow("a file") << QStringLiteral("file") << false;
}

void TestPlayer::privateFolderRefusals()
{
    QFETCH(QString, planted);
    QFETCH(bool, accepted);
    const QString base = m_dir->filePath(QStringLiteral("run"));
    const QString own = base + QStringLiteral("/wyrazogram");
    const QString elsewhere = m_dir->filePath(QStringLiteral("temp"));
    if (planted == QLatin1String("own") || planted == QLatin1String("open")) {
        QVERIFY(QDir().mkdir(own));
        QFile::setPermissions(own, planted == QLatin1String("own")
                                       ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                       : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    } else if (planted == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, own));
    } else if (planted == QLatin1String("file")) {
        write(QStringLiteral("run/wyrazogram"), "x");
    }

    m_player->FileName = write(QStringLiteral("żaba.wav"), "frog");
    for (int run = 0; run < 2; ++run)
        m_player->PlayNow();

    if (!accepted) {
        QCOMPARE(m_recorder->beeps, 2);
        QVERIFY(m_recorder->sounds.isEmpty());
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList{QStringLiteral("kopia_ansii.wav")});
        QCOMPARE(ReadFile(elsewhere + QStringLiteral("/kopia_ansii.wav")), QByteArray("the user's own"));
        return;
    }
    // Every run shares the one folder of the user's own.
    QCOMPARE(m_player->CopyPath, QDir::toNativeSeparators(own + QStringLiteral("/kopia_ansii.wav")));
    QCOMPARE(m_recorder->sounds, QStringList(2, m_player->CopyPath));
    const QFileInfo folder(own);
    QVERIFY(folder.isDir() && !folder.isSymLink());
    QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                     | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    QCOMPARE(m_recorder->soundData, (QByteArrayList{"frog", "frog"}));
    QCOMPARE(m_recorder->beeps, 0);
}

// The one private-folder rule: the user's own folder that others may only
// read (as the settings' folder may be) serves, and is left as it was.
void TestPlayer::folderOpenForReading()
{
    const QString own = m_dir->filePath(QStringLiteral("run/wyrazogram"));
    QVERIFY(QDir().mkdir(own));
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(own, readable));
    m_player->FileName = write(QStringLiteral("sowa.wav"), "owl");
    m_player->PlayNow();
    QCOMPARE(m_recorder->beeps, 0);
    QCOMPARE(m_recorder->sounds, QStringList{QDir::toNativeSeparators(own + QStringLiteral("/kopia_ansii.wav"))});
    QCOMPARE(m_recorder->soundData, QByteArrayList{"owl"});
    QCOMPARE(QFileInfo(own).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), readable);
}

void TestPlayer::plantedLinkIsReplaced()
{
    const QString victim = write(QStringLiteral("cudzy.txt"), "keep me");
    const QString own = m_dir->filePath(QStringLiteral("run/wyrazogram"));
    QVERIFY(QDir().mkdir(own));
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString copy = own + QStringLiteral("/kopia_ansii.wav");
    QVERIFY(QFile::link(victim, copy));
    m_player->FileName = write(QStringLiteral("kot.wav"), "cat");
    m_player->PlayNow();

    QFile v(victim);
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("keep me"));
    QVERIFY(!QFileInfo(copy).isSymLink());
    QCOMPARE(m_recorder->soundData, QByteArrayList{"cat"});
}

void TestPlayer::sameCopyNameNewContents()
{
    m_player->FileName = write(QStringLiteral("a.wav"), "one");
    m_player->PlayNow();
    m_player->FileName = write(QStringLiteral("b.wav"), "two");
    m_player->PlayNow();
    QCOMPARE(m_recorder->sounds.size(), 2);
    QCOMPARE(m_recorder->sounds[0], m_recorder->sounds[1]);
    QCOMPARE(m_recorder->soundData, (QByteArrayList{"one", "two"}));
}

void TestPlayer::failuresBeep_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("source missing") << QStringLiteral("missing");
    QTest::newRow("source is a folder") << QStringLiteral("folder");
    QTest::newRow("no private folder to be had") << QStringLiteral("no folder");
    QTest::newRow("output refuses (not a WAV, no device)") << QStringLiteral("output");
}

void TestPlayer::failuresBeep()
{
    QFETCH(QString, failure);
    // A sound is already playing; a delayed request is pending.
    m_player->FileName = write(QStringLiteral("gra.wav"), "playing");
    m_player->PlayNow();
    m_player->Delayed = true;
    m_player->Play();
    QVERIFY(m_timer->isActive());

    m_player->FileName = write(QStringLiteral("nowy.wav"), "new");
    if (failure == QLatin1String("missing"))
        m_player->FileName = m_dir->filePath(QStringLiteral("nie-ma.wav"));
    else if (failure == QLatin1String("folder"))
        m_player->FileName = m_dir->filePath(QStringLiteral("temp"));
    else if (failure == QLatin1String("no folder"))
        QVERIFY(QDir(m_dir->filePath(QStringLiteral("run/wyrazogram"))).removeRecursively()
                && !write(QStringLiteral("run/wyrazogram"), "x").isEmpty());
    else
        m_recorder->soundWorks = false;
    m_player->Delayed = false;
    m_player->Play();

    QCOMPARE(m_recorder->beeps, 1);
    QCOMPARE(m_recorder->soundData, QByteArrayList{"playing"});
    QVERIFY(!m_timer->isActive());
}

void TestPlayer::firstWordSpokenAfterShow_data()
{
    QTest::addColumn<bool>("noGlos");
    QTest::addColumn<bool>("recording");
    QTest::newRow("spoken") << false << true;
    QTest::newRow("CBNoGlos checked") << true << true;
    QTest::newRow("no recording") << false << false;
}

void TestPlayer::firstWordSpokenAfterShow()
{
    QFETCH(bool, noGlos);
    QFETCH(bool, recording);
    delete m_player;  // the game has its own
    m_player = nullptr;
    GameFolder folder({QStringLiteral("cho-in-ka.jpg")});
    if (recording)
        QVERIFY(folder.addPicture(QStringLiteral("choinka.wav"), "choinka"));
    QVERIFY(CreateGame());
    FParametry->ui->CBNoGlos->setChecked(noGlos);
    FOperacje->show();

    const bool spoken = recording && !noGlos;
    QCOMPARE(FOperacje->TimerOpozniacz->isActive(), spoken);
    QVERIFY(m_recorder->sounds.isEmpty());
    if (spoken) {
        // The folder's own path holds a hyphen; only the word loses its hyphens.
        QVERIFY(Game().PictureFolder.contains(u'-'));
        QCOMPARE(FOperacje->Player->FileName, Game().PictureFolder + QStringLiteral("choinka.wav"));
        QTRY_COMPARE(m_recorder->sounds.size(), 1);
        QCOMPARE(m_recorder->soundData[0], QByteArray("choinka"));
    }
    // No count left running: nothing is left to speak the word.
    QVERIFY(!FOperacje->TimerOpozniacz->isActive());
    QCOMPARE(m_recorder->sounds.size(), spoken ? 1 : 0);
    QCOMPARE(m_recorder->beeps, 0);
    EndGame();
}

void TestPlayer::wordSpokenAfterItsDelay()
{
    delete m_player;  // the game has its own
    m_player = nullptr;
    GameFolder folder({QStringLiteral("cho-in-ka.jpg")});
    QVERIFY(folder.addPicture(QStringLiteral("choinka.wav"), "choinka"));
    QVERIFY(CreateGame());
    QElapsedTimer sinceDeal;
    qint64 asked = -1;
    m_recorder->onRequest = [&] { asked = sinceDeal.elapsed(); };
    sinceDeal.start();
    FOperacje->show();  // deals the first puzzle
    QTRY_VERIFY_WITH_TIMEOUT(asked >= 0, 3000);
    m_recorder->onRequest = nullptr;
    // Not before its 750 ms: the clock starts before the deal, so a slow
    // deal only lengthens what is measured. Qt's timers keep within 5% of
    // their interval and may fire that much early, plus 1 ms of rounding.
    QVERIFY2(asked >= 750 - 750 / 20 - 1, qPrintable(QString::number(asked)));
    QCOMPARE(m_recorder->soundData, QByteArrayList{"choinka"});
    EndGame();
}

QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
