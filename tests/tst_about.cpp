// The about window: its text with the picture count, where it opens, the
// logo opening the guide; and the menu's spacer.

#include "directoryedit.h"
#include "filelistbox.h"
#include "testsupport.h"
#include "u_operacje.h"
#include "u_oprogramie.h"
#include "ui_operacje.h"
#include "ui_oprogramie.h"
#include "u_parametry.h"
#include "ui_parametry.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QUrl>

class TestAbout : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { EndGame(); }
    void text_data();
    void text();
    void opensBesideMainWindow();
    void fitsTheScreen();
    void logoOpensGuide();
    void menuSpacer();
};

void TestAbout::text_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QString>("countLine");
    QTest::newRow("7 pictures") << 7
                                << QStringLiteral("zawiera 7 par obrazek-dźwięk. Wszystkie 7 elementy graficzne i "
                                                  "dźwiękowe zostały utworzone");
    QTest::newRow("1 picture") << 1
                               << QStringLiteral("zawiera 1 par obrazek-dźwięk. Wszystkie 1 elementy graficzne i "
                                                 "dźwiękowe zostały utworzone");
}

void TestAbout::text()
{
    QFETCH(int, pictures);
    QFETCH(QString, countLine);
    RecordingPlatform recorder;
    QStringList names;
    for (int i = 0; i < pictures; ++i)
        names << QStringLiteral("ko-t%1.jpg").arg(i);
    GameFolder folder(names);
    QVERIFY(CreateGame());
    QVERIFY(!FOprogramie);  // not made before it is needed
    // A folder chosen before the window is first opened does not change its count.
    const QString other = folder.path() + QStringLiteral("/inne");
    QDir().mkpath(other);
    QImage(8, 8, QImage::Format_RGB32).save(other + QStringLiteral("/ry-ba.jpg"));
    QImage(8, 8, QImage::Format_RGB32).save(other + QStringLiteral("/ko-za.jpg"));
    FParametry->ui->DEKatalog->setDirectory(other);
    FParametry->BOKClick();
    QCOMPARE(FParametry->ui->FileListBox1->count(), 2);
    const QStringList lines = AboutWindow()->ui->Memo1->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 21);
    QCOMPARE(lines[11], countLine);
    QCOMPARE(lines[15], QStringLiteral("Użytkownik, zmieniając zawartość bazy danych, powinien przestrzegać praw "
                                       "autorskich do zdjęć i nagrań"));
    const QStringList fixed = {
        QStringLiteral("WyrazogramPlus - versja 1.0 (pełna)"), {}, {},
        QStringLiteral("Program stworzony przez Autora jako pomoc naukowa dla jego dziecka."), {},
        QStringLiteral("Udostępniając program Autor wyraża nadzieję, iż będzie on również przydatny w nauczaniu "
                       "innych dzieci,"),
        QStringLiteral("jednak nie jest w stanie udzielić co do tego absolutnie żadnej gwarancji."), {},
        QStringLiteral("Używając programu godzisz się na powyższy warunek."), {}};
    QCOMPARE(lines.mid(0, 10), fixed);
    QVERIFY(lines[10].endsWith(u';') && lines[12].endsWith(QStringLiteral(" ich")));
    QCOMPARE(lines.mid(13), (QStringList{
        QStringLiteral("autorów."), {}, lines[15],
        QStringLiteral("dźwiękowych umieszczanych przez siebie w bazie programu."),
        QStringLiteral("Powyższe dotyczy również rozpowszechniania bazy danych programu utworzonej bądź pozyskanej"),
        QStringLiteral("przez Użytkownika."), {},
        QStringLiteral("Autor nie ponosi odpowiedzialności za naruszenie przez Użytkownika praw osób trzecich.")}));
    QCOMPARE(FOprogramie->ui->Memo1->height(), 384);
    // Every line is seen whole, without scrolling sideways.
    const QFontMetrics metrics(FOprogramie->ui->Memo1->font());
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) < FOprogramie->ui->Memo1->width() - 20, qPrintable(line));
}

void TestAbout::opensBesideMainWindow()
{
    RecordingPlatform recorder;
    GameFolder folder({QStringLiteral("ko-t.jpg")});
    QVERIFY(StartGame());
    for (const QPoint &at : {QPoint(40, 30), QPoint(200, 120)}) {
        FOperacje->move(at);
        QPoint opened;
        QTimer::singleShot(0, AboutWindow(), [&] {
            opened = FOprogramie->pos();
            QTest::mouseClick(FOprogramie->ui->Button1, Qt::LeftButton);
        });
        FOperacje->OProgramieClick();
        QCOMPARE(opened, FOperacje->pos() + QPoint(10, 10));
        QVERIFY(!FOprogramie->isVisible());
    }
}

void TestAbout::fitsTheScreen()
{
    // On the screen this runs on (a netbook's 1024 x 600 too): the window
    // inside the free area with room for a title bar, every control whole in
    // it, and every line of the text seen without scrolling.
    RecordingPlatform recorder;
    GameFolder folder({QStringLiteral("ko-t.jpg")});
    QVERIFY(StartGame());
    const QRect area = FOperacje->screen()->availableGeometry();
    QRect placed;
    QStringList cut;
    int scroll = -1;
    QTimer::singleShot(0, AboutWindow(), [&] {
        placed = FOprogramie->frameGeometry();
        if (placed == FOprogramie->geometry())  // no desktop frame here: a title bar's worth more
            placed.setBottom(placed.bottom() + FOprogramie->style()->pixelMetric(QStyle::PM_TitleBarHeight));
        const QRect inside = FOprogramie->rect();
        for (QWidget *child : FOprogramie->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isHidden() && !inside.contains(child->geometry()))
                cut << child->objectName();
        scroll = FOprogramie->ui->Memo1->verticalScrollBar()->maximum();
        QTest::mouseClick(FOprogramie->ui->Button1, Qt::LeftButton);
    });
    FOperacje->OProgramieClick();
    QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                                   .arg(placed.width()).arg(placed.height())));
    QCOMPARE(cut, QStringList());
    QCOMPARE(scroll, 0);
    QVERIFY(!FOprogramie->isVisible());
}

void TestAbout::logoOpensGuide()
{
    RecordingPlatform recorder;
    GameFolder folder({QStringLiteral("ko-t.jpg")});
    QVERIFY(CreateGame());
    AboutWindow()->show();
    auto *ui = FOprogramie->ui;
    QVERIFY(!ui->Image1->pixmap().isNull());
    QCOMPARE(ui->Image1->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(ui->LWebLink1->cursor().shape(), Qt::PointingHandCursor);
    // The logo and the caption under it, which looks like a link, both open the guide.
    QTest::mouseClick(ui->Image1, Qt::LeftButton);
    QTest::mouseClick(ui->LWebLink1, Qt::LeftButton);
    QCOMPARE(recorder.urls.size(), 2);
    QCOMPARE(recorder.urls[1], recorder.urls[0]);
    const QUrl url(recorder.urls[0]);
    QVERIFY(url.isLocalFile());
    QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), QStringLiteral("poradnik.html"));
    QVERIFY(QFileInfo(url.toLocalFile()).isFile());
    // A press that leaves the caption before its release opens nothing.
    QTest::mousePress(ui->LWebLink1, Qt::LeftButton);
    QTest::mouseRelease(ui->LWebLink1, Qt::LeftButton, {}, QPoint(-20, -20));
    QCOMPARE(recorder.urls.size(), 2);
    QVERIFY(FOprogramie->isVisible());
}

void TestAbout::menuSpacer()
{
    RecordingPlatform recorder;
    GameFolder folder({QStringLiteral("ko-t.jpg")});
    QVERIFY(CreateGame());
    FOperacje->show();
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    QMenuBar *bar = FOperacje->menuBar();
    const QRect settings = bar->actionGeometry(FOperacje->ui->Parametry);
    const QRect about = bar->actionGeometry(FOperacje->ui->OProgramie);
    // "o programie" stands apart from "Ustawienia", right of it by more
    // than either item's own width, so a hand aiming at one misses the other.
    const int gap = about.left() - settings.right();
    QVERIFY2(gap > std::max(settings.width(), about.width()),
             qPrintable(QStringLiteral("%1 px between the items").arg(gap)));
    // A click between them opens nothing.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint((settings.right() + about.left()) / 2, about.center().y()));
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(w == FOperacje || !w->isVisible(), qPrintable(w->objectName()));
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
