// The installed game's working folder in the user's home: made from the
// pack as links, refreshed at every start, the parent's own files untouched.

#include "userfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

void write(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contents);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

class TestUserFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void madeAsLinks();
    void refreshKeepsParentsFiles();
    void folderNameTaken();

private:
    QTemporaryDir m_root;
    QString m_pack;
    QString m_work;
};

void TestUserFolder::init()
{
    QDir(m_root.path()).removeRecursively();
    QDir().mkpath(m_root.path());
    m_pack = m_root.filePath(QStringLiteral("pack"));
    m_work = m_root.filePath(QStringLiteral("dom/.local/share/wyrazogram"));
    write(m_pack + QStringLiteral("/Zasoby/ko-t.jpg"), "picture");
    write(m_pack + QStringLiteral("/Zasoby/kot.wav"), "word");
    write(m_pack + QStringLiteral("/Zasoby/zle.wav"), "wrong");
    write(m_pack + QStringLiteral("/Sylaby/ko.wav"), "ko");
    write(m_pack + QStringLiteral("/Sylabizacja/ko-t.wav"), "ko-t");
}

void TestUserFolder::madeAsLinks()
{
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    for (const char *file : {"Zasoby/ko-t.jpg", "Zasoby/kot.wav", "Zasoby/zle.wav", "Sylaby/ko.wav",
                             "Sylabizacja/ko-t.wav"}) {
        const QFileInfo placed(m_work + u'/' + QString::fromLatin1(file));
        QVERIFY2(placed.isSymLink(), file);
        QCOMPARE(read(placed.filePath()), read(m_pack + u'/' + QString::fromLatin1(file)));
    }
}

void TestUserFolder::refreshKeepsParentsFiles()
{
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    // The parent's own: a picture, a recording that replaces the pack's, a
    // link to a file elsewhere, and a dangling link of their own.
    write(m_work + QStringLiteral("/Zasoby/pies.jpg"), "their picture");
    QFile::remove(m_work + QStringLiteral("/Zasoby/kot.wav"));
    write(m_work + QStringLiteral("/Zasoby/kot.wav"), "their voice");
    write(m_root.filePath(QStringLiteral("elsewhere/pies.wav")), "elsewhere");
    QVERIFY(QFile::link(m_root.filePath(QStringLiteral("elsewhere/pies.wav")), m_work + QStringLiteral("/Zasoby/pies.wav")));
    QVERIFY(QFile::link(m_root.filePath(QStringLiteral("gone.wav")), m_work + QStringLiteral("/Sylaby/ta.wav")));
    // A newer pack: one file less, one more.
    QFile::remove(m_pack + QStringLiteral("/Zasoby/zle.wav"));
    write(m_pack + QStringLiteral("/Sylaby/t.wav"), "t");

    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    QCOMPARE(PrepareUserFolder(m_pack, m_work), QString());
    QCOMPARE(read(m_work + QStringLiteral("/Zasoby/pies.jpg")), QByteArray("their picture"));
    QCOMPARE(read(m_work + QStringLiteral("/Zasoby/kot.wav")), QByteArray("their voice"));
    QVERIFY(!QFileInfo(m_work + QStringLiteral("/Zasoby/kot.wav")).isSymLink());
    QCOMPARE(read(m_work + QStringLiteral("/Zasoby/pies.wav")), QByteArray("elsewhere"));
    QVERIFY(QFileInfo(m_work + QStringLiteral("/Sylaby/ta.wav")).isSymLink());
    QVERIFY(!QFileInfo(m_work + QStringLiteral("/Zasoby/zle.wav")).isSymLink());  // the stale link went
    QCOMPARE(read(m_work + QStringLiteral("/Sylaby/t.wav")), QByteArray("t"));
    QCOMPARE(read(m_pack + QStringLiteral("/Zasoby/kot.wav")), QByteArray("word"));  // the pack untouched
}

void TestUserFolder::folderNameTaken()
{
    write(m_work + QStringLiteral("/Sylaby"), "a file where a folder belongs");
    const QString error = PrepareUserFolder(m_pack, m_work);
    QVERIFY(error.startsWith(QStringLiteral("Nie mogę utworzyć folderu roboczego gry:\n")));
    QVERIFY(error.endsWith(QStringLiteral("Sylaby")));
}

QTEST_MAIN(TestUserFolder)
#include "tst_userfolder.moc"
