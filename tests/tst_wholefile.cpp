/*
 * Checks PrivateFolder against one path planted seven ways: a real folder under four permission
 * modes, a link to a private folder, a plain file, and nothing at all. Only a real folder that
 * neither the group nor others can write is accepted. Each row makes its own temporary directory,
 * sets the mode on a folder named real, then renames or links it to tested.
 */
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestWholeFile : public QObject
{
    Q_OBJECT
private slots:
    void privateFolder_data();
    void privateFolder();
};

void TestWholeFile::privateFolder_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the user's alone") << QStringLiteral("folder") << 0700 << true;
    QTest::newRow("others may read") << QStringLiteral("folder") << 0755 << true;
    QTest::newRow("the group may write") << QStringLiteral("folder") << 0775 << false;
    QTest::newRow("others may write") << QStringLiteral("folder") << 0707 << false;
    QTest::newRow("a link to the user's folder") << QStringLiteral("link") << 0700 << false;
    QTest::newRow("a file") << QStringLiteral("file") << 0700 << false;
    QTest::newRow("nothing") << QString() << 0700 << false;
}

void TestWholeFile::privateFolder()
{
    QFETCH(QString, planted);
    QFETCH(int, mode);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    QVERIFY(QDir().mkdir(real));
    // Qt's permission bits: the owner's at 0x0700, the group's at 0x0070, others' at 0x0007.
    const auto qtMode = [](int m) {
        // The owner's three bits go to both Qt's Owner and User groups. For example, 0755 becomes
        // 0x7000 | 0x0700 | 0x0050 | 0x0005 = 0x7755.
        return QFile::Permissions(((m >> 6) & 7) << 12 | ((m >> 6) & 7) << 8 | ((m >> 3) & 7) << 4 | (m & 7));
    };
    QVERIFY(QFile::setPermissions(real, qtMode(mode)));
    const QString path = dir.filePath(QStringLiteral("tested"));
    // Renaming moves the folder itself to tested. The link row keeps real and points tested at it,
    // and the nothing row leaves tested absent.
    if (planted == QLatin1String("folder"))
        QVERIFY(QDir().rename(real, path));
    else if (planted == QLatin1String("link"))
        QVERIFY(QFile::link(real, path));
    else if (planted == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(PrivateFolder(path), accepted);
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
