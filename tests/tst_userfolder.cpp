// The installed game's working folder in the user's home: made from the
// pack as links, refreshed at every start, the parent's own files untouched.

#include "testsupport.h"
#include "userfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestUserFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void madeAsLinks();
    void refreshKeepsParentsFiles();
    void folderNameTaken();
    void hiddenWordStaysHidden_data();
    void hiddenWordStaysHidden();
    void hiddenListLinkReplaced();
    void workingFolderFromEnvironment_data();
    void workingFolderFromEnvironment();

private:
    // One temporary directory for the whole fixture. init empties and recreates it before each
    // test, so nothing one test writes reaches the next.
    QTemporaryDir m_root;
    QString m_pack;
    QString m_work;
};

void TestUserFolder::init()
{
    // removeRecursively also deletes the root itself, so mkpath has to recreate it before anything
    // is written.
    QDir(m_root.path()).removeRecursively();
    QDir().mkpath(m_root.path());
    m_pack = m_root.filePath(QStringLiteral("pack"));
    // This mirrors the home-relative layout checked in workingFolderFromEnvironment. Its parents
    // do not exist either, so the first PrepareUserFolder call must create the whole chain.
    m_work = m_root.filePath(QStringLiteral("dom/.local/share/wyrazogram"));
    // Each file holds a distinct short string, so reading through a link shows which pack file it
    // reaches.
    QVERIFY(WriteFile(m_pack + QStringLiteral("/Zasoby/ko-t.jpg"), "picture"));
    QVERIFY(WriteFile(m_pack + QStringLiteral("/Zasoby/kot.wav"), "word"));
    QVERIFY(WriteFile(m_pack + QStringLiteral("/Zasoby/zle.wav"), "wrong"));
    QVERIFY(WriteFile(m_pack + QStringLiteral("/Sylaby/ko.wav"), "ko"));
    QVERIFY(WriteFile(m_pack + QStringLiteral("/Sylabizacja/ko-t.wav"), "ko-t"));
}

void TestUserFolder::madeAsLinks()
{
    // An empty string means success. The error test shows that a failure returns its message
    // instead.
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    for (const char *file : {"Zasoby/ko-t.jpg", "Zasoby/kot.wav", "Zasoby/zle.wav", "Sylaby/ko.wav",
                             "Sylabizacja/ko-t.wav"}) {
        const QFileInfo placed(m_work + u'/' + QString::fromLatin1(file));
        QVERIFY2(placed.isSymLink(), file);
        // Reading through the link gives the pack file's bytes, so each link points at its own
        // counterpart.
        QCOMPARE(ReadFile(placed.filePath()), ReadFile(m_pack + u'/' + QString::fromLatin1(file)));
    }
}

void TestUserFolder::refreshKeepsParentsFiles()
{
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    // The parent's own: a picture, a recording that replaces the pack's, a
    // link to a file elsewhere, and a dangling link of their own.
    QVERIFY(WriteFile(m_work + QStringLiteral("/Zasoby/pies.jpg"), "their picture"));
    // Removing the link first makes the new kot.wav a file of the parent's own rather than the
    // pack's file reached through it. The last check confirms the pack's copy still reads "word".
    QFile::remove(m_work + QStringLiteral("/Zasoby/kot.wav"));
    QVERIFY(WriteFile(m_work + QStringLiteral("/Zasoby/kot.wav"), "their voice"));
    QVERIFY(WriteFile(m_root.filePath(QStringLiteral("elsewhere/pies.wav")), "elsewhere"));
    QVERIFY(QFile::link(m_root.filePath(QStringLiteral("elsewhere/pies.wav")), m_work + QStringLiteral("/Zasoby/pies.wav")));
    // gone.wav is never created, so ta.wav is a dangling link that is not in the pack, and the
    // refresh must leave it alone.
    QVERIFY(QFile::link(m_root.filePath(QStringLiteral("gone.wav")), m_work + QStringLiteral("/Sylaby/ta.wav")));
    // A newer pack: one file less, one more.
    QFile::remove(m_pack + QStringLiteral("/Zasoby/zle.wav"));
    QVERIFY(WriteFile(m_pack + QStringLiteral("/Sylaby/t.wav"), "t"));

    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    // A second refresh over an already refreshed folder must also succeed and change nothing.
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    QCOMPARE(ReadFile(m_work + QStringLiteral("/Zasoby/pies.jpg")), QByteArray("their picture"));
    QCOMPARE(ReadFile(m_work + QStringLiteral("/Zasoby/kot.wav")), QByteArray("their voice"));
    QVERIFY(!QFileInfo(m_work + QStringLiteral("/Zasoby/kot.wav")).isSymLink());
    QCOMPARE(ReadFile(m_work + QStringLiteral("/Zasoby/pies.wav")), QByteArray("elsewhere"));
    QVERIFY(QFileInfo(m_work + QStringLiteral("/Sylaby/ta.wav")).isSymLink());
    // zle.wav left the pack, so its link must be gone. This only rules out a link, not a regular
    // file.
    QVERIFY(!QFileInfo(m_work + QStringLiteral("/Zasoby/zle.wav")).isSymLink());  // the stale link went
    QCOMPARE(ReadFile(m_work + QStringLiteral("/Sylaby/t.wav")), QByteArray("t"));
    QCOMPARE(ReadFile(m_pack + QStringLiteral("/Zasoby/kot.wav")), QByteArray("word"));  // the pack untouched
}

void TestUserFolder::folderNameTaken()
{
    // A regular file sits at the name where the pack needs the Sylaby folder, so the folder cannot
    // be made.
    QVERIFY(WriteFile(m_work + QStringLiteral("/Sylaby"), "a file where a folder belongs"));
    const QString error = PrepareUserFolder(m_pack, m_work);
    QVERIFY(error.startsWith(QStringLiteral("Nie mogę utworzyć folderu roboczego gry:\n")));
    QVERIFY(error.endsWith(QStringLiteral("Sylaby")));
}

void TestUserFolder::hiddenWordStaysHidden_data()
{
    QTest::addColumn<QString>("entry");  // as a parent writes it in the list
    // Each entry must match ko-t.jpg: the exact name, the bare word with surrounding spaces and a
    // trailing "#" note, and capitals without an extension.
    QTest::newRow("picture name") << "ko-t.jpg";
    QTest::newRow("the word") << "  kot  # the dog's favourite";
    QTest::newRow("capitals, no extension") << "KO-T";
}

void TestUserFolder::hiddenWordStaysHidden()
{
    // Deleting a bundled picture does not last (the next start brings it
    // back); the hidden list does, and taking the word off it undoes it.
    QFETCH(QString, entry);
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    // The leading "# mine" line is a parent's note, checked later to survive SetHidden rewriting
    // the list.
    QVERIFY(WriteFile(HiddenListPath(m_work), "# mine\n" + entry.toUtf8() + "\n"));
    QVERIFY(IsHidden(ReadHiddenList(m_work), QStringLiteral("ko-t.jpg")));
    // ko-ty.jpg shares the prefix but must not match.
    QVERIFY(!IsHidden(ReadHiddenList(m_work), QStringLiteral("ko-ty.jpg")));
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    // After one refresh the hidden picture's link is gone, and the next refresh must leave nothing
    // at that name.
    QVERIFY(!QFileInfo(m_work + QStringLiteral("/Zasoby/ko-t.jpg")).isSymLink());
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    QVERIFY(!QFileInfo::exists(m_work + QStringLiteral("/Zasoby/ko-t.jpg")));
    // Its recordings stay, for when it comes back.
    QVERIFY(QFileInfo(m_work + QStringLiteral("/Zasoby/kot.wav")).isSymLink());

    QString error;
    // SetHidden returns false and fills error on failure. Passing false takes the entry off the
    // list.
    QVERIFY2(SetHidden(m_work, QStringLiteral("ko-t.jpg"), false, error), qPrintable(error));
    // Comment lines are not entries, so only "# mine" remains and the list reads empty.
    QCOMPARE(ReadHiddenList(m_work), QStringList());
    QVERIFY(ReadFile(HiddenListPath(m_work)).startsWith("# mine\n"));  // the parent's notes kept
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    // With the word off the list, the next refresh brings the link back.
    QVERIFY(QFileInfo(m_work + QStringLiteral("/Zasoby/ko-t.jpg")).isSymLink());
}

void TestUserFolder::workingFolderFromEnvironment_data()
{
    // "@" stands for the test's own home folder; an empty result: no folder.
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("expected");
    // The folder is wyrazogram under an absolute XDG_DATA_HOME, otherwise under HOME/.local/share.
    // A relative XDG_DATA_HOME counts as unset. A missing, relative or nonexistent HOME gives an
    // empty result unless XDG_DATA_HOME is absolute.
    QTest::newRow("the usual") << "@" << "" << "@/.local/share/wyrazogram";
    QTest::newRow("XDG_DATA_HOME absolute") << "@" << "@/dane" << "@/dane/wyrazogram";
    QTest::newRow("XDG_DATA_HOME relative is ignored") << "@" << "rel" << "@/.local/share/wyrazogram";
    QTest::newRow("no HOME") << "" << "" << "";
    QTest::newRow("relative HOME") << "dom" << "" << "";
    QTest::newRow("HOME that is not there") << "@/nie-ma" << "" << "";
    QTest::newRow("no HOME, XDG_DATA_HOME absolute") << "" << "@/dane" << "@/dane/wyrazogram";
}

void TestUserFolder::workingFolderFromEnvironment()
{
    QFETCH(QString, home);
    QFETCH(QString, dataHome);
    QFETCH(QString, expected);
    const QString root = m_root.path();
    // qgetenv returns a null array for an unset variable, which lets the restore below tell unset
    // from set-to-empty.
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
    const auto set = [&](const char *name, const QString &value) {
        // An empty column means the variable is removed, not set to an empty string.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(QString(value).replace(u'@', root)));
    };
    set("HOME", home);
    set("XDG_DATA_HOME", dataHome);
    const QString found = UserWorkingFolder();
    // The variables are restored before comparing, because a failing QCOMPARE returns at once and
    // would leave them changed for later tests.
    qputenv("HOME", oldHome);
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
    QCOMPARE(found, QString(expected).replace(u'@', root));
}

void TestUserFolder::hiddenListLinkReplaced()
{
    // A link at the list's name: the list is written in its place, and the
    // file it points to is never changed.
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    const QString elsewhere = m_root.filePath(QStringLiteral("cudzy.txt"));
    QVERIFY(WriteFile(elsewhere, "# someone else's\n"));
    // The link is made after the folder is prepared, so it occupies the list's name when SetHidden
    // runs.
    QVERIFY(QFile::link(elsewhere, HiddenListPath(m_work)));
    QString error;
    QVERIFY2(SetHidden(m_work, QStringLiteral("ko-t.jpg"), true, error), qPrintable(error));
    QCOMPARE(ReadFile(elsewhere), QByteArray("# someone else's\n"));
    // After SetHidden a regular file stands at the list's name instead of the link.
    QVERIFY(!QFileInfo(HiddenListPath(m_work)).isSymLink());
    QVERIFY(IsHidden(ReadHiddenList(m_work), QStringLiteral("ko-t.jpg")));
}

QTEST_MAIN(TestUserFolder)
#include "tst_userfolder.moc"
