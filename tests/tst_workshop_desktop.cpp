// The workshop's main path as a parent takes it, by real X events on a
// desktop with a window manager: a word added from a phone's photo, its
// recordings made through the virtual microphone, saved; then the game,
// started on the same folder, shows the word and says it.
#include "testsupport.h"

#include "clip.h"
#include "jpegfixture.h"
#include "loudness.h"
#include "packcheck.h"
#include "wavfile.h"
#include "spliteditor.h"
#include "squarecropper.h"
#include "worddialog.h"
#include "wordmodel.h"
#include "workshopwindow.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

namespace {

// A real click, as the X server delivers one, in the middle of widget.
void click(QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                  QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(300);
}

void type(const QString &text)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    QTest::qWait(300);
}

void key(const QString &name)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
    QTest::qWait(300);
}

// The whole screen, kept for a person to look at.
void screenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("WYRAZOGRAM_SHOTS");
    if (!folder.isEmpty())
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     folder + u'/' + name + QStringLiteral(".png")});
}

// Milliseconds of sound louder than a whisper in 16-bit mono at rate.
int soundingMs(const QByteArray &raw, int rate)
{
    const auto *s = reinterpret_cast<const qint16 *>(raw.constData());
    const int n = int(raw.size() / 2);
    const int window = rate / 100;
    int first = -1, last = -1;
    for (int start = 0; start + window <= n; start += window) {
        int peak = 0;
        for (int i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(int(s[i])));
        if (peak > 2000) {
            if (first < 0)
                first = start;
            last = start + window;
        }
    }
    return first < 0 ? 0 : (last - first) * 1000 / rate;
}

} // namespace

class tst_workshop_desktop : public QObject
{
    Q_OBJECT
private slots:
    void addWordRecordItPlayIt();
};

void tst_workshop_desktop::addWordRecordItPlayIt()
{
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("gra"));
    for (const char *sub : {"Zasoby", "Sylaby", "Sylabizacja"})
        QVERIFY(QDir().mkpath(work + u'/' + QLatin1String(sub)));
    // A phone's photo, held sideways: its top is on the left, the camera says
    // so in EXIF (orientation 6: turn right to see it upright).
    QImage sideways(4032, 3024, QImage::Format_RGB32);
    sideways.fill(QColor(30, 60, 210));
    for (int y = 0; y < sideways.height(); ++y)
        for (int x = 0; x < sideways.width() / 2; ++x)
            sideways.setPixel(x, y, qRgb(220, 40, 30));
    const QString photoPath = dir.filePath(QStringLiteral("IMG_20261215_101500.jpg"));
    QVERIFY(WriteFile(photoPath, JpegBytes(sideways, 85, 6)));
    // What the parent says into the microphone: the word, the syllables, the word by syllables.
    QHash<QString, QString> voice;
    for (const QString &said : {QStringLiteral("burek"), QStringLiteral("bu"), QStringLiteral("rek"), QStringLiteral("bu. rek")}) {
        const QString wav = dir.filePath(QString(said).remove(u'.').replace(u' ', u'_') + QStringLiteral(".wav"));
        QCOMPARE(QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("pl"),
                                                                 QStringLiteral("-w"), wav, said}), 0);
        voice[said] = wav;
    }

    WorkshopWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.openFolder(work));
    QCOMPARE(window.model()->rowCount(), 0);
    // On a netbook's screen, the whole window and every button of it.
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY(screen.contains(window.frameGeometry()));
    for (QPushButton *button : window.findChildren<QPushButton *>())
        QVERIFY2(window.rect().contains(QRect(button->mapTo(&window, QPoint()), button->size())),
                 qPrintable(button->text()));
    QTest::qWait(300);
    screenshot(QStringLiteral("1-pracownia"));

    click(window.findChild<QPushButton *>(QStringLiteral("dodaj")));
    WordDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<WordDialog *>()) && dialog->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The photo, chosen in the file chooser by typing its path.
    click(dialog->findChild<QPushButton *>(QStringLiteral("zdjecie")));
    QFileDialog *chooser = nullptr;
    QTRY_VERIFY((chooser = dialog->findChild<QFileDialog *>()) && chooser->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    type(photoPath);
    key(QStringLiteral("Return"));
    // Upright: the square is the width of the standing photo, in its middle.
    QTRY_COMPARE(dialog->cropper()->square(), QRect(0, 504, 3024, 3024));

    click(dialog->wordEdit());
    type(QStringLiteral("burek"));
    QCOMPARE(dialog->splitEditor()->syllables(), QStringList({"bu", "rek"}));
    QCOMPARE(dialog->pictureName(), QStringLiteral("bu-rek.jpg"));
    QCOMPARE(dialog->rows().size(), 4);
    QVERIFY(dialog->splitEditor()->visibleRegion().boundingRect().width() >= dialog->splitEditor()->sizeHint().width());
    QVERIFY(screen.contains(dialog->frameGeometry()));
    screenshot(QStringLiteral("2-nowy-wyraz"));

    const QList<QPair<QString, QString>> takes{{QStringLiteral("wyraz"), QStringLiteral("burek")},
                                               {QStringLiteral("sylaba bu"), QStringLiteral("bu")},
                                               {QStringLiteral("sylaba rek"), QStringLiteral("rek")},
                                               {QStringLiteral("sylabizacja"), QStringLiteral("bu. rek")}};
    for (const auto &take : takes) {
        RecordRow *row = dialog->row(take.first);
        QVERIFY2(row, qPrintable(take.first));
        click(row->recordButton());
        QTRY_VERIFY(dialog->recordingRow() == row);
        // After the countdown, the parent speaks.
        QTRY_VERIFY(row->state().contains(QStringLiteral("Mów teraz")));
        QProcess::execute(QStringLiteral("paplay"), {QStringLiteral("--device=mic"), voice[take.second]});
        QTest::qWait(1500);
        if (take.first == u"sylabizacja")
            screenshot(QStringLiteral("3-nagrywanie"));
        click(row->stopButton());
        QTRY_VERIFY2(row->hasTake(), qPrintable(row->state()));
        // Trimmed and evened: what is left sounds, at the pack's loudness.
        const LoudnessReading level = MeasureLoudness(row->take().samples, row->take().rate);
        QVERIFY2(std::abs(level.lufs - PackLevel) < 1.0, qPrintable(QString::number(level.lufs)));
        QVERIFY(row->take().samples.size() < size_t(3 * row->take().rate));
    }
    screenshot(QStringLiteral("4-nagrane"));

    click(dialog->findChild<QPushButton *>(QStringLiteral("zapisz")));
    QTRY_VERIFY(!window.findChild<WordDialog *>());
    QTRY_COMPARE(window.currentPicture(), QStringLiteral("bu-rek.jpg"));
    QTRY_VERIFY(window.model()->checkDone());
    QCOMPARE(window.model()->problems(0), QStringList());
    QTest::qWait(500);
    screenshot(QStringLiteral("5-zapisane"));
    // The picture the child sees: upright (red on top), 800 x 800.
    const QImage saved(work + QStringLiteral("/Zasoby/bu-rek.jpg"));
    QCOMPARE(saved.size(), QSize(800, 800));
    QVERIFY(qRed(saved.pixel(400, 100)) > 180 && qBlue(saved.pixel(400, 100)) < 90);
    QVERIFY(qBlue(saved.pixel(400, 700)) > 180 && qRed(saved.pixel(400, 700)) < 90);

    // The game on the same folder deals the word and says it. A quiet pilot
    // tone keeps the sink running, so that its monitor hands over every sound whole.
    std::vector<float> hum;
    for (int i = 0; i < 22050 * 30; ++i)
        hum.push_back(0.003f * float(std::sin(i * 0.05)));
    const QString pilotPath = dir.filePath(QStringLiteral("pilot.wav"));
    QVERIFY(WriteFile(pilotPath, EncodeWav16(hum, 22050)));
    QProcess pilot;
    pilot.start(QStringLiteral("paplay"), {pilotPath});
    QVERIFY(pilot.waitForStarted());
    QProcess capture;
    capture.start(QStringLiteral("parecord"), {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                               QStringLiteral("--rate=22050"), QStringLiteral("--channels=1"),
                                               QStringLiteral("--device=nul.monitor"), QStringLiteral("--latency-msec=20")});
    QVERIFY(capture.waitForStarted());
    QProcess game;
    game.setWorkingDirectory(work);
    game.start(QStringLiteral(WYRAZOGRAM_PROGRAM), {});
    QVERIFY(game.waitForStarted());
    const auto gameWindow = [] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                 QStringLiteral("^Liczba obrazkow : 1$")});
        search.waitForFinished();
        return search.exitCode() == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(gameWindow(), 20000);
    QTest::qWait(4000);
    screenshot(QStringLiteral("6-gra"));
    game.terminate();
    QVERIFY(game.waitForFinished(10000));
    QTest::qWait(2000);
    capture.terminate();
    pilot.kill();
    pilot.waitForFinished();
    capture.waitForFinished();
    Clip word;
    QVERIFY(ReadMono(work + QStringLiteral("/Zasoby/burek.wav"), word));
    const int expected = int((SoundingSpan(word.samples).second - SoundingSpan(word.samples).first) * 1000 / word.rate);
    const int heard = soundingMs(capture.readAllStandardOutput(), 22050);
    QVERIFY2(heard > expected / 2 && heard < expected + 600,
             qPrintable(QStringLiteral("heard %1 ms of a %2 ms word").arg(heard).arg(expected)));
}

QTEST_MAIN(tst_workshop_desktop)
#include "tst_workshop_desktop.moc"
