// Whatever a parent drops into the game's folders: the game deals, plays,
// beeps or stays silent, never crashes or hangs, and leaves every file as it
// was. Sounds go through the real output (a private PulseAudio null sink).

#include "audiooutput.h"
#include "flagtimer.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The real sound output, with the rest recorded; a sound that fails to
// start later on counts as the beep it causes.
class SoundingPlatform : public RecordingPlatform
{
public:
    SoundingPlatform()
    {
        QObject::connect(&output, &AudioOutput::playFailed, &output, [this] { ++beeps; });
    }
    void play(std::function<QString()> prepare) override
    {
        ++requests;
        output.play(std::move(prepare));
    }
    int requests = 0;
    AudioOutput output;
};

// Breaks the hang of a thread that opened a named pipe and waits for a
// writer: once the window thread has not come back for 20 s, it opens the
// pipe for writing, which lets the reader go on, and says so.
class PipeWatch
{
public:
    explicit PipeWatch(const QString &pipe)
        : m_thread([this, name = QFile::encodeName(pipe)] {
              if (m_back.tryAcquire(1, 20000))
                  return;
              m_broke = true;
              while (!m_back.tryAcquire(1, 50)) {
                  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0)
                      ::close(fd);
              }
          })
    {
    }
    ~PipeWatch()
    {
        back();
        m_thread.join();
    }
    // The window thread is back; true when the watch had to break a hang.
    bool back()
    {
        if (!m_isBack)
            m_back.release();
        m_isBack = true;
        return m_broke;
    }

private:
    QSemaphore m_back;
    std::atomic<bool> m_broke{false};
    bool m_isBack = false;
    std::thread m_thread;
};

QByteArray wav(int rate, int channels, qint64 frames, qint64 claimedFrames = -1)
{
    if (claimedFrames < 0)
        claimedFrames = frames;
    QByteArray out("RIFF");
    const auto u32 = [&](quint32 v) { out.append(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [&](quint16 v) { out.append(reinterpret_cast<const char *>(&v), 2); };
    u32(quint32(36 + claimedFrames * channels * 2));
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(rate));
    u32(quint32(rate * channels * 2));
    u16(quint16(channels * 2));
    u16(16);
    out.append("data");
    u32(quint32(claimedFrames * channels * 2));
    QByteArray data(int(frames * channels * 2), '\0');
    for (qint64 i = 0; i < frames * channels; ++i) {
        const qint16 v = qint16(8000 * ((i / 20) % 2 ? 1 : -1));
        std::memcpy(data.data() + 2 * i, &v, 2);
    }
    return out + data;
}

QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(WYRAZOGRAM_TEST_DATA "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts the named kind of file at path; false when it cannot.
[[nodiscard]] bool make(const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto put = [&](const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    if (kind == QLatin1String("good"))
        return put(wav(22050, 1, 11025));
    if (kind == QLatin1String("empty"))
        return put(QByteArray());
    if (kind == QLatin1String("random")) {
        QByteArray bytes(50000, Qt::Uninitialized);
        QRandomGenerator gen(7);
        for (char &c : bytes)
            c = char(gen.bounded(256));
        return put(bytes);
    }
    if (kind == QLatin1String("text"))
        return put("To nie jest dźwięk.\n");
    if (kind == QLatin1String("truncated"))
        return put(wav(22050, 2, 2000, 22050 * 60));
    if (kind == QLatin1String("header claims 115 million frames"))
        return put(fixture("lying-length.flac"));
    if (kind == QLatin1String("599 s, 8 channels, 192 kHz"))
        return put(fixture("long-8ch-192k.flac"));
    if (kind == QLatin1String("eleven minutes"))
        return put(wav(8000, 1, 8000 * 660));
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == QLatin1String("device"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("dangling link"))
        return QFile::link(path + QStringLiteral(".nowhere"), path);
    if (kind == QLatin1String("looping link"))
        return ::symlink(name.constData(), name.constData()) == 0;
    return false;
}

// Every entry under root, links and special files included, described
// without following links or opening anything but plain files.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        QByteArray what;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            what = "gone";
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            what = "link " + QByteArray(target, int(qMax<ssize_t>(n, 0)));
        } else if (S_ISREG(st.st_mode)) {
            QFile f(path);
            what = "file ";
            if (f.open(QIODevice::ReadOnly))
                what += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        } else {
            what = "other " + QByteArray::number(st.st_mode, 8);
        }
        out.insert(path.mid(root.size()), what);
    }
    return out;
}

qint64 residentMegabytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) / (1 << 20) : 0;
}

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recordings_data();
    void recordings();
    void pictures_data();
    void pictures();
    void lists_data();
    void lists();
};

void TestHostile::initTestCase()
{
    // A copy that never ends (of a device, say) kills the test at 256 MB
    // instead of filling the disk.
    struct rlimit limit = {256 << 20, 256 << 20};
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

void TestHostile::recordings_data()
{
    // word, syllable, syllabified (of "ko-gut"), or the word of "kot", which
    // the syllabify button plays without looking when it has no
    // syllabified recording
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("outcome");  // played, beep, silent
    const QList<QPair<QString, QString>> kinds = {
        {QStringLiteral("good"), QStringLiteral("played")},
        {QStringLiteral("empty"), QStringLiteral("beep")},
        {QStringLiteral("random"), QStringLiteral("beep")},
        {QStringLiteral("text"), QStringLiteral("beep")},
        {QStringLiteral("truncated"), QStringLiteral("played")},
        {QStringLiteral("header claims 115 million frames"), QStringLiteral("played")},
        {QStringLiteral("599 s, 8 channels, 192 kHz"), QStringLiteral("played")},
        {QStringLiteral("eleven minutes"), QStringLiteral("played")},
        {QStringLiteral("fifo"), QStringLiteral("silent")},
        {QStringLiteral("folder"), QStringLiteral("silent")},
        {QStringLiteral("device"), QStringLiteral("silent")},
        {QStringLiteral("dangling link"), QStringLiteral("silent")},
        {QStringLiteral("looping link"), QStringLiteral("silent")},
    };
    for (const QString &where : {QStringLiteral("word"), QStringLiteral("syllable"), QStringLiteral("syllabified"),
                                 QStringLiteral("one syllable")}) {
        for (const auto &k : kinds) {
            // What is looked for is played only when it is a file; the
            // unchecked play meets the rest, and must beep at it.
            const QString outcome = where == QLatin1String("one syllable") && k.second == QLatin1String("silent")
                ? QStringLiteral("beep")
                : k.second;
            QTest::newRow(qPrintable(where + QStringLiteral(": ") + k.first)) << where << k.first << outcome;
        }
    }
}

void TestHostile::recordings()
{
    QFETCH(QString, where);
    QFETCH(QString, kind);
    QFETCH(QString, outcome);
    SoundingPlatform sounding;
    const bool oneSyllable = where == QLatin1String("one syllable");
    GameFolder folder({oneSyllable ? QStringLiteral("kot.jpg") : QStringLiteral("ko-gut.jpg")});
    const QDir root(folder.path());
    QVERIFY(root.mkdir(QStringLiteral("Sylaby")));
    QVERIFY(root.mkdir(QStringLiteral("Sylabizacja")));
    const QString target = where == QLatin1String("word")          ? root.filePath(QStringLiteral("Zasoby/kogut.wav"))
                           : where == QLatin1String("syllable")    ? root.filePath(QStringLiteral("Sylaby/ko.wav"))
                           : where == QLatin1String("syllabified") ? root.filePath(QStringLiteral("Sylabizacja/ko-gut.wav"))
                                                                   : root.filePath(QStringLiteral("Zasoby/kot.wav"));
    QVERIFY2(make(kind, target), qPrintable(kind));
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    const qint64 memoryBefore = residentMegabytes();

    QVERIFY(CreateGame());
    const bool pressed = where == QLatin1String("syllabified") || oneSyllable;
    // Only the button's own sound, not the word spoken at the deal.
    FParametry->ui->CBNoGlos->setChecked(pressed);
    FOperacje->show();
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    if (where == QLatin1String("word")) {
        // The word is asked for 750 ms after the deal, if at all: once its
        // count is over, or never begun, no other request can come.
        QTRY_VERIFY(!FOperacje->TimerOpozniacz->isActive());
    } else if (where == QLatin1String("syllable")) {
        TileLabel *ko = FOperacje->UchwytDoEtyk(Game().Syllables[1].LabelNo);
        QCOMPARE(ko->text(), QStringLiteral("ko"));
        QTest::mouseClick(ko, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    } else {
        QPushButton *syllabify = FOperacje->ui->BSylabizuj;
        QVERIFY(syllabify->isVisible() && syllabify->isEnabled());
        PipeWatch watch(target);
        QTest::mouseClick(syllabify, Qt::LeftButton);
        QVERIFY2(!watch.back(), "the window waited for a writer to the pipe");
    }

    if (outcome == QLatin1String("played")) {
        QTRY_VERIFY_WITH_TIMEOUT(sounding.output.voiceFed(), 5000);
        // The device is fed only once the sound is settled as started, so
        // no failure of it can be reported after this.
        QCOMPARE(sounding.beeps, 0);
        // Streamed: however long the sound, it takes little memory.
        QVERIFY2(residentMegabytes() - memoryBefore < 100,
                 qPrintable(QStringLiteral("%1 MB more").arg(residentMegabytes() - memoryBefore)));
    } else if (outcome == QLatin1String("beep")) {
        QTRY_COMPARE_WITH_TIMEOUT(sounding.beeps, 1, 5000);
        QVERIFY(!sounding.output.voiceFed());
    } else {
        // Nothing asked of the output, so nothing of it can come later.
        QCOMPARE(sounding.requests, 0);
        QCOMPARE(sounding.beeps, 0);
    }
    QCOMPARE(sounding.requests, outcome == QLatin1String("silent") ? 0 : 1);
    QVERIFY(sounding.messages.isEmpty());
    QVERIFY(sounding.exits.isEmpty());
    EndGame();
    QCOMPARE(snapshot(folder.path()), before);
}

void TestHostile::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("tiles");  // what the tiles read; empty: nothing dealt
    // Spaces break the naming rules: refused at start, the name shown as text.
    QTest::newRow("markup: image with spaces") << QStringLiteral("<img src=pic.png width=3000 height=3000>-ko.jpg")
                                               << QStringLiteral("jpg") << QStringList();
    QTest::newRow("markup: heading") << QStringLiteral("<h1>ko-gut.jpg") << QStringLiteral("jpg")
                                     << QStringList{QStringLiteral("<h1>ko"), QStringLiteral("gut")};
    QTest::newRow("entity") << QStringLiteral("&amp;-ko.jpg") << QStringLiteral("jpg")
                            << QStringList{QStringLiteral("&amp;"), QStringLiteral("ko")};
    QTest::newRow("empty file") << QStringLiteral("ko-gut.jpg") << QStringLiteral("empty")
                                << QStringList{QStringLiteral("ko"), QStringLiteral("gut")};
    QTest::newRow("random bytes") << QStringLiteral("ko-gut.jpg") << QStringLiteral("random")
                                  << QStringList{QStringLiteral("ko"), QStringLiteral("gut")};
    QTest::newRow("fifo") << QStringLiteral("ko-gut.jpg") << QStringLiteral("fifo") << QStringList();
    QTest::newRow("folder") << QStringLiteral("ko-gut.jpg") << QStringLiteral("folder") << QStringList();
    QTest::newRow("dangling link") << QStringLiteral("ko-gut.jpg") << QStringLiteral("dangling link")
                                   << QStringList();
    QTest::newRow("looping link") << QStringLiteral("ko-gut.jpg") << QStringLiteral("looping link")
                                  << QStringList();
}

void TestHostile::pictures()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QStringList, tiles);
    SoundingPlatform sounding;
    GameFolder folder;
    const QString path = folder.zasoby() + u'/' + name;
    if (kind == QLatin1String("jpg"))
        QVERIFY(folder.addPicture(name));
    else
        QVERIFY2(make(kind, path), qPrintable(kind));
    // A picture that markup could draw over the board, if it were read as markup.
    QImage big(64, 64, QImage::Format_RGB32);
    big.fill(Qt::red);
    QVERIFY(big.save(QDir(folder.path()).filePath(QStringLiteral("pic.png"))));
    const QMap<QString, QByteArray> before = snapshot(folder.path());

    QVERIFY(StartGame());
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    QTest::qWait(100);
    if (tiles.isEmpty()) {
        // No picture to play: the game says so and ends, or shows an empty board.
        QVERIFY(FOperacje->SyllableCount == 0 || !sounding.exits.isEmpty());
        for (const auto &m : sounding.messages)
            if (m.text.contains(u'<'))
                QVERIFY(m.text.contains(name));
    } else {
        QCOMPARE(int(FOperacje->SyllableCount), int(tiles.size()));
        for (int i = 0; i < tiles.size(); ++i) {
            TileLabel *tile = FOperacje->UchwytDoEtyk(Game().Syllables[i + 1].LabelNo);
            QCOMPARE(tile->text(), tiles[i]);
            QCOMPARE(tile->textFormat(), Qt::PlainText);
            // Drawn as letters: as wide as its text, not as a 3000 px image.
            QVERIFY2(tile->width() < 1500, qPrintable(QString::number(tile->width())));
        }
    }
    EndGame();
    QCOMPARE(snapshot(folder.path()), before);
}

void TestHostile::lists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    for (const char *name : {"ukryte.txt", "pakiet-gry.txt"})
        for (const char *kind : {"fifo", "device", "folder"})
            QTest::addRow("%s: %s", name, kind) << QString::fromLatin1(name) << QString::fromLatin1(kind);
}

// The game's own lists beside its folders (hidden words, the bundled pack's
// files), as a pipe or a device: never waited on, never read without end.
void TestHostile::lists()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    SoundingPlatform sounding;
    GameFolder folder({QStringLiteral("ko-gut.jpg")});
    // The other list a plain one, so that both are read.
    const QString other = name == u"ukryte.txt" ? QStringLiteral("pakiet-gry.txt") : QStringLiteral("ukryte.txt");
    QVERIFY(WriteFile(QDir(folder.path()).filePath(other), other == u"ukryte.txt" ? "ko-gut\n" : "Zasoby/ko-gut.jpg\n"));
    QVERIFY2(make(kind, QDir(folder.path()).filePath(name)), qPrintable(kind));
    QVERIFY(StartGame());
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    // Neither list can be read whole: the picture is not taken for a hidden one of the pack's.
    QCOMPARE(FOperacje->CurrentPictureName(), QStringLiteral("ko-gut.jpg"));
    EndGame();
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
