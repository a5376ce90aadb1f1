// The game's windows on a real X server under a window manager, at the
// screen size the X server has: the main window sized by the window manager
// (by hand, to below its minimum, maximised), the written hint in full
// screen, the settings window's title bar and what a minimised settings
// window does, and the about window on the screen.
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_oprogramie.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_oprogramie.h"
#include "ui_parametry.h"

#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString id(const QWidget *window) { return QString::number(window->winId()); }

// A real click, as the X server delivers one, at a point of widget.
void click(QWidget *widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                                    QStringLiteral("click"), QStringLiteral("1")});
}

// The window manager's own idea of a window: an X property, as xprop prints it.
QString xProperty(const QWidget *window, const char *name)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), id(window), QString::fromLatin1(name)});
}

bool viewable(const QWidget *window)
{
    return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id(window)}).contains(QStringLiteral("IsViewable"));
}

// The whole screen, kept for a person to look at.
void screenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("WYRAZOGRAM_SHOTS");
    if (!folder.isEmpty())
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     folder + u'/' + name + QStringLiteral(".png")});
}

// The first visible control of the board not wholly inside it; empty when none.
QString controlOutside()
{
    const QRect board = FOperacje->centralWidget()->rect();
    for (QWidget *w : FOperacje->centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !board.contains(w->geometry()))
            return w->objectName();
    return QString();
}

} // namespace

class TestWindowDesktop : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sizedByWindowManager();
    void maximised();
    void writtenHintInFullScreen();
    void minimisedSettingsComeBack();
    void aboutWindowFits();

private:
    RecordingPlatform *m_recorder = nullptr;
    GameFolder *m_folder = nullptr;
    double m_startScale = 0;
    QSize m_startSize;
};

void TestWindowDesktop::init()
{
    m_recorder = new RecordingPlatform;
    m_folder = new GameFolder({QStringLiteral("hu-laj-no-ga.jpg")});
    QVERIFY(StartGame());
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    // Framed by the window manager, the first puzzle dealt.
    QTRY_VERIFY_WITH_TIMEOUT(FOperacje->frameGeometry() != FOperacje->geometry(), 15000);
    QTest::qWait(300);
    m_startScale = FOperacje->Scale();
    m_startSize = FOperacje->size();
}

void TestWindowDesktop::cleanup()
{
    EndGame();
    delete m_folder;
    m_folder = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
}

void TestWindowDesktop::sizedByWindowManager()
{
    // The 600 x 400, asked of the window manager as a user's drag asks it.
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), id(FOperacje), QStringLiteral("600"), QStringLiteral("400")});
    QTRY_COMPARE_WITH_TIMEOUT(FOperacje->size(), QSize(600, 400), 10000);
    QTest::qWait(500);
    QCOMPARE(FOperacje->size(), QSize(600, 400));  // not sized back
    QVERIFY(FOperacje->Scale() < m_startScale);
    QCOMPARE(controlOutside(), QString());
    QVERIFY(std::abs(FOperacje->ui->lg->width() - qRound(FOperacje->board().lg.width() * FOperacje->Scale())) <= 1);
    screenshot(QStringLiteral("1-okno-600x400"));
    // A click on a button there is the button's.
    click(FOperacje->ui->BPodpowiedz, FOperacje->ui->BPodpowiedz->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(FOperacje->windowTitle(), QString(17, u' ') + QStringLiteral("hu-laj-no-ga"), 10000);

    // Below the minimum the window manager stops at it.
    const QSize least = FOperacje->minimumSize();
    QVERIFY(least.isValid() && least.width() > 200 && least.height() > 150);
    run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), id(FOperacje), QStringLiteral("200"), QStringLiteral("150")});
    QTRY_COMPARE_WITH_TIMEOUT(FOperacje->size(), least, 10000);
    QCOMPARE(controlOutside(), QString());
    screenshot(QStringLiteral("2-okno-najmniejsze"));
}

void TestWindowDesktop::maximised()
{
    FOperacje->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(FOperacje->isMaximized(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(FOperacje->width() > m_startSize.width() || FOperacje->height() > m_startSize.height(), 10000);
    QTest::qWait(300);
    QVERIFY(FOperacje->Scale() >= m_startScale);
    // The window's inside: the frame Qt reports lags behind the desktop's.
    QTRY_VERIFY_WITH_TIMEOUT(FOperacje->screen()->availableGeometry().contains(FOperacje->geometry()), 10000);
    QCOMPARE(controlOutside(), QString());
    // The board fills the window one way and stands in the middle the other.
    const double scale = FOperacje->Scale();
    const int width = qRound(m_startSize.width() / m_startScale * scale);
    const int height = qRound((m_startSize.height() - FOperacje->menuBar()->height()) / m_startScale * scale);
    const int left = FOperacje->ToDevice(QPoint(0, 0)).x();
    QVERIFY2(std::abs(left - (FOperacje->width() - left - width)) <= 2, qPrintable(QString::number(left)));
    QVERIFY(std::abs(width - FOperacje->width()) <= 2 || std::abs(height - FOperacje->centralWidget()->height()) <= 2);
    screenshot(QStringLiteral("3-zmaksymalizowane"));
    FOperacje->showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(FOperacje->size(), m_startSize, 10000);
    QCOMPARE(FOperacje->Scale(), m_startScale);
}

void TestWindowDesktop::writtenHintInFullScreen()
{
    auto *strip = FOperacje->findChild<QLabel *>(QStringLiteral("LTytul"));
    QVERIFY(strip);
    FOperacje->ToggleFullScreen();
    QTRY_VERIFY_WITH_TIMEOUT(FOperacje->isFullScreen(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(FOperacje->frameGeometry(), FOperacje->screen()->geometry(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible(), 10000);
    QCOMPARE(strip->text(), QStringLiteral("Liczba obrazkow : 1"));
    QVERIFY(QRect(QPoint(0, 0), FOperacje->size()).contains(QRect(strip->mapTo(FOperacje, QPoint(0, 0)), strip->size())));
    QTest::qWait(300);
    screenshot(QStringLiteral("4-pelny-ekran-liczba"));
    click(FOperacje->ui->BPodpowiedz, FOperacje->ui->BPodpowiedz->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(strip->text(), QStringLiteral("hu-laj-no-ga"), 10000);
    QTest::qWait(300);
    screenshot(QStringLiteral("5-pelny-ekran-wyraz"));
    FOperacje->ToggleFullScreen();
    QTRY_VERIFY_WITH_TIMEOUT(!FOperacje->isFullScreen(), 10000);
    QVERIFY(!strip->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(FOperacje->size(), m_startSize, 10000);
    QCOMPARE(FOperacje->Scale(), m_startScale);
}

void TestWindowDesktop::minimisedSettingsComeBack()
{
    QString actions, motif;
    bool minimised = false, back = false, mapped = false;
    QTimer::singleShot(0, FParametry, [&] {
        if (QTest::qWaitForWindowExposed(FParametry) && QTest::qWaitFor([] { return FParametry->frameGeometry() != FParametry->geometry(); })) {
            QTest::qWait(300);
            actions = xProperty(FParametry, "_NET_WM_ALLOWED_ACTIONS");
            motif = xProperty(FParametry, "_MOTIF_WM_HINTS");
            screenshot(QStringLiteral("6-ustawienia"));
            // Minimised anyway, as the window manager still allows.
            run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), id(FParametry)});
            minimised = QTest::qWaitFor([] { return FParametry->isMinimized(); }, 5000);
            QTest::qWait(300);
            screenshot(QStringLiteral("7-ustawienia-zminimalizowane"));
            // A click on the game brings it back.
            click(FOperacje, FOperacje->centralWidget()->geometry().center());
            back = QTest::qWaitFor([] { return !FParametry->isMinimized(); }, 5000);
            mapped = QTest::qWaitFor([] { return viewable(FParametry); }, 5000);
            QTest::qWait(300);
            screenshot(QStringLiteral("8-ustawienia-z-powrotem"));
        }
        FParametry->BOKClick();
    });
    FOperacje->ParametryClick();
    QVERIFY(!FParametry->isVisible());
    // The dialog asks for no minimise and no maximise; this window manager
    // grants the second (a window of a fixed size) and keeps the first.
    QVERIFY2(!actions.isEmpty() && !actions.contains(QStringLiteral("MAXIMIZE")) && !actions.contains(QStringLiteral("RESIZE")),
             qPrintable(actions));
    const QStringList hints = motif.section(u'=', 1).split(u',');
    QVERIFY2(hints.size() >= 3, qPrintable(motif));
    const uint flags = hints[0].trimmed().toUInt(nullptr, 16), functions = hints[1].trimmed().toUInt(nullptr, 16),
               decorations = hints[2].trimmed().toUInt(nullptr, 16);
    // Functions: minimise 8, maximise 16; decorations: minimise 32, maximise 64.
    QVERIFY2((flags & 1) && !(functions & (1 | 8 | 16)), qPrintable(motif));
    QVERIFY2(!(flags & 2) || !(decorations & (1 | 32 | 64)), qPrintable(motif));
    QVERIFY(minimised);
    QVERIFY(back);
    QVERIFY(mapped);
}

void TestWindowDesktop::aboutWindowFits()
{
    QRect frame, area, button;
    QTimer::singleShot(0, AboutWindow(), [&] {
        if (QTest::qWaitForWindowExposed(FOprogramie) && QTest::qWaitFor([] { return FOprogramie->frameGeometry() != FOprogramie->geometry(); })) {
            QTest::qWait(300);
            frame = FOprogramie->frameGeometry();
            area = FOprogramie->screen()->availableGeometry();
            button = QRect(FOprogramie->ui->Button1->mapTo(FOprogramie, QPoint(0, 0)), FOprogramie->ui->Button1->size());
            screenshot(QStringLiteral("9-o-programie"));
        }
        FOprogramie->Button1Click();
    });
    FOperacje->OProgramieClick();
    QVERIFY(!frame.isNull());
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    QVERIFY(FOprogramie->rect().contains(button));
}

QTEST_MAIN(TestWindowDesktop)
#include "tst_window_desktop.moc"
