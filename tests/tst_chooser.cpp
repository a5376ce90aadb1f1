// The folder and photo choosers: never a wait on a file that does not end,
// never a device or a file of /proc or /sys, and no trace of such a place
// left for the next chooser.

#include "filechooser.h"
#include "testsupport.h"

#include <QAbstractProxyModel>
#include <QBuffer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Ends the program when the window thread has not come back in time.
class Watchdog
{
public:
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; })) {
                  fprintf(stderr, "FAIL: the window thread waited on a file that never ends\n");
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace

class TestChooser : public QObject
{
    Q_OBJECT
private slots:
    void kindNeverReadFromContents();
    void entriesShown_data();
    void entriesShown();
    void startsSomewhereSensible();
    void procNeverHoldsTheWindow();
};

void TestChooser::kindNeverReadFromContents()
{
    // A PNG without a suffix: only its contents say what it is.
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("zdjecie"));
    QVERIFY(image.save(path, "PNG"));
    const QFileInfo info(path);
    // Qt's own provider reads the file to name it; ours goes by the name alone.
    QVERIFY(QAbstractFileIconProvider().type(info).contains(QStringLiteral("PNG")));
    PlainIconProvider plain;
    QCOMPARE(plain.type(info), QStringLiteral("Plik"));
    QCOMPARE(plain.type(QFileInfo(dir.path())), QStringLiteral("Folder"));
    QCOMPARE(plain.type(QFileInfo(dir.filePath(QStringLiteral("a.jpg")))), QStringLiteral("Plik JPG"));
    QVERIFY(!plain.icon(info).isNull());
}

void TestChooser::entriesShown_data()
{
    QTest::addColumn<QString>("path");  // "@" stands for the test's own folder
    QTest::addColumn<bool>("shown");
    QTest::newRow("a folder") << QStringLiteral("@") << true;
    QTest::newRow("a photo") << QStringLiteral("@/kot.jpg") << true;
    QTest::newRow("the root") << QStringLiteral("/") << true;
    QTest::newRow("a pipe") << QStringLiteral("@/rura") << false;
    QTest::newRow("/proc") << QStringLiteral("/proc") << false;
    QTest::newRow("a file of /proc") << QStringLiteral("/proc/self/status") << false;
    QTest::newRow("/proc by another spelling") << QStringLiteral("/proc/../proc/self") << false;
    QTest::newRow("/sys") << QStringLiteral("/sys/kernel") << false;
    QTest::newRow("a character device") << QStringLiteral("/dev/null") << false;
    QTest::newRow("a link to a device") << QStringLiteral("@/null") << false;
}

void TestChooser::entriesShown()
{
    QFETCH(QString, path);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("kot.jpg")), "jpg"));
#ifdef Q_OS_UNIX
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("rura"))).constData(), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("null"))));
#endif
    path.replace(u'@', dir.path());
    QCOMPARE(ChooserShows(QFileInfo(path)), shown);
}

void TestChooser::startsSomewhereSensible()
{
    QTemporaryDir dir;
    const QString home = QStringLiteral("/home/dom");
    QCOMPARE(ChooserStart(dir.path(), home), dir.path());
    QCOMPARE(ChooserStart(dir.filePath(QStringLiteral("nie-ma")), home), home);
    QCOMPARE(ChooserStart(QString(), home), home);
    QCOMPARE(ChooserStart(QStringLiteral("/proc"), home), home);
    QCOMPARE(ChooserStart(QStringLiteral("/sys/class"), home), home);
}

void TestChooser::procNeverHoldsTheWindow()
{
    ConfigFolders config;
    // Should the window thread wait on a file that never ends, the test
    // fails here rather than waiting with it.
    Watchdog watchdog(60);
    {
        QFileDialog chooser(nullptr, QStringLiteral("Wybierz"), QDir::homePath());
        chooser.setFileMode(QFileDialog::Directory);
        MakeChooserSafe(&chooser, QDir::homePath());
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // As a parent types it, the completer reading along.
        auto *edit = chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("/proc/"));
        chooser.setDirectory(QStringLiteral("/proc"));
        const auto *files = chooser.findChild<QFileSystemModel *>();
        QVERIFY(files);
        // The model lists /proc (in its own time) and the chooser shows none of it.
        QTRY_VERIFY_WITH_TIMEOUT(files->rowCount(files->index(QStringLiteral("/proc"))) > 10, 20000);
        QTest::qWait(1000);
        const auto *proxy = chooser.proxyModel();
        QVERIFY(proxy);
        QCOMPARE(proxy->sourceModel(), files);
        const QModelIndex proc = files->index(QStringLiteral("/proc"));
        QVERIFY(!proxy->mapFromSource(proc).isValid());
        QVERIFY(!proxy->mapFromSource(files->index(0, 0, proc)).isValid());
        QVERIFY(proxy->mapFromSource(files->index(QStringLiteral("/"))).isValid());
        chooser.reject();
    }
    // Qt's memory of the last folder and the history holds nothing of /proc.
    const QByteArray remembered = ReadFile(config.home() + QStringLiteral("/QtProject.conf"));
    QVERIFY(remembered.contains("lastVisited"));
    QVERIFY2(!remembered.contains("/proc"), remembered.constData());
}

QTEST_MAIN(TestChooser)
#include "tst_chooser.moc"
