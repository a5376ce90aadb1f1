// A long game, as a class plays it in a day: 2,000 puzzles, each solved by
// dragging its tiles, with the hints, a change of settings every ten
// puzzles and the full screen on and off every twenty-five; the resident
// memory after every 200 puzzles, and its growth after the first 200.
//
// With --dzwiek every sound goes through the real output (run it under
// tests/with-pulse.sh, or on a desktop).
//
// With --bez-trim the freed memory is not handed back first, so RSS is what
// the allocator keeps, as a system monitor shows it.
//
//   bench_soak [puzzles=2000] [--dzwiek] [--bez-trim]

#include "application.h"
#include "benchsupport.h"
#include "flagtimer.h"
#include "platform.h"
#include "quietplatform.h"
#include "soundengine.h"
#include "testsupport.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_operacje.h"
#include "ui_parametry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <malloc.h>

namespace {

// No boxes and no sound, and nothing kept of either: the game's own memory is what is measured.
class Quiet : public QuietPlatform, public SoundEngine
{
public:
    Quiet()
    {
        setPlatform(this);
        setSoundEngine(this);
    }
    ~Quiet() override
    {
        setPlatform(nullptr);
        setSoundEngine(nullptr);
    }
    // The copy is made as for a real sound, then let go.
    void play(std::function<QString()> prepare) override { prepare(); }
    void beep() override {}
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Every tile into the frame in the word's order, as a child drags them.
void solve()
{
    const int n = FOperacje->SyllableCount;
    const QRect frame = FOperacje->ui->lg->geometry();
    const int top = FOperacje->ui->ltrim->y();
    for (int i = 1; i <= n; ++i) {
        TileLabel *tile = FOperacje->UchwytDoEtyk(Game().Syllables[i].LabelNo);
        DragTile(tile, QPoint(frame.left() + 8 + (i - 1) * (frame.width() - 16) / n, top));
    }
    // The 700 ms before the whole word, without waiting for them.
    if (FOperacje->TimerOrderOk->isActive())
        FOperacje->TimerOrderOkTimer();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int puzzles = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 2000;
    Quiet quiet;
    ModuleSoundEngine sound;
    if (args.contains(QStringLiteral("--dzwiek")))
        setSoundEngine(&sound);
    const bool trim = !args.contains(QStringLiteral("--bez-trim"));
    GameFolder folder;
    const QDir pack(QStringLiteral(WYRAZOGRAM_DATA_DIR));
    for (const QString &sub : {QStringLiteral("Zasoby"), QStringLiteral("Sylaby"), QStringLiteral("Sylabizacja")}) {
        QDir().mkpath(folder.path() + u'/' + sub);
        for (const QString &f : QDir(pack.filePath(sub)).entryList(QDir::Files))
            QFile::copy(pack.filePath(sub + u'/' + f), folder.path() + u'/' + sub + u'/' + f);
    }
    SetUpProgram();
    if (!CreateForms())
        return 1;
    auto *s = FParametry->ui;
    s->CBNoRepeat->setChecked(false);
    FOperacje->show();
    settle();
    QRadioButton *const colours[] = {s->RBBlack, s->RBBlue, s->RBMaroon, s->RBGreen, s->RBRed};
    QRadioButton *const sizes[] = {s->RBSmall, s->RBMedium, s->RBBig};
    QRadioButton *const faces[] = {s->RBDefault, s->RBArial, s->RBArialBlack, s->RBCenturyGothic, s->RBVerdana};
    long after200 = 0;
    std::printf("puzzles  RSS (MB)\n");
    for (int i = 1; i <= puzzles; ++i) {
        FOperacje->BDalejClick();
        settle();
        // The hints a child asks for.
        if (FOperacje->ui->BPodpowiedz->isVisible())
            FOperacje->BPodpowiedzClick();
        if (FOperacje->ui->BTipForNextLabel->isVisible()) {
            FOperacje->BTipForNextLabelClick();
            for (int tick = 0; tick < 4; ++tick)
                FOperacje->TBlinkSylabaTimer();
        }
        if (FOperacje->ui->BGraj->isVisible())
            FOperacje->BGrajClick();
        if (i % 3 == 0)
            FOperacje->BMieszajClick();
        solve();
        if (FOperacje->Solved && FOperacje->ui->BSplitter->isVisible())
            FOperacje->BSplitterClick();
        settle();
        if (i % 10 == 0) {
            colours[i / 10 % 5]->setChecked(true);
            sizes[i / 10 % 3]->setChecked(true);
            faces[i / 10 % 5]->setChecked(true);
            s->CBWielkie->setChecked(i / 10 % 2);
            FParametry->ApplyHoverColor(FOperacje->HoverColor);
        }
        if (i % 25 == 0) {
            FOperacje->ToggleFullScreen();
            settle();
        }
        if (i % 200 == 0) {
            // Freed memory handed back, so that what stays is what is held.
            if (trim)
                malloc_trim(0);
            const long rss = procStatusKb("VmRSS");
            if (i == 200)
                after200 = rss;
            std::printf("%7d  %7.1f\n", i, rss / 1024.0);
            std::fflush(stdout);
        }
    }
    if (trim)
        malloc_trim(0);
    const long end = procStatusKb("VmRSS");
    std::printf("growth after the first 200 puzzles: %.2f MB\n", (end - after200) / 1024.0);
    DestroyForms();
    setSoundEngine(nullptr);
    sound.close();
    return 0;
}
