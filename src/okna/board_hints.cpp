// The hints of the game board: the next syllable blinking, the word written
// in the title bar, the word and its syllables spoken.

#include "u_operacje.h"
#include "ui_operacje.h"

#include "flagtimer.h"
#include "packlayout.h"
#include "tilelabel.h"
#include "u_parametry.h"
#include "u_pudlo.h"
#include "ui_parametry.h"
#include "wordname.h"

#include <QFileInfo>

quint8 BlinkTile = 0;
qint16 BlinkCountdown = 0;

namespace {

constexpr int BlinkTicks = 12;
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);

} // namespace

QString TFOperacje::BaseName() const { return Composed(StripExtension(CurrentPictureName())); }

QString TFOperacje::Word() const { return WithoutHyphens(BaseName()); }

void TFOperacje::BTipForNextLabelClick()
{
    // The solved word is one tile: nothing of it may blink.
    if (Solved)
        return;
    const int i = board().nextHint();
    if (i == 0)
        return;
    ShowBoard();
    // A blink that moves to another tile leaves the old one shown and
    // black; its count goes on.
    if (BlinkTile != Syllables[i].LabelNo && TBlinkSylaba->enabled())
        RestoreBlinkTile();
    BlinkTile = Syllables[i].LabelNo;
    StartBlink();
}

void TFOperacje::StartBlink()
{
    if (!TBlinkSylaba->enabled())
        TBlinkSylabaStartTimer();
    TBlinkSylaba->setEnabled(true);
}

void TFOperacje::TBlinkSylabaStartTimer() { BlinkCountdown = BlinkTicks; }

void TFOperacje::TBlinkSylabaTimer()
{
    --BlinkCountdown;
    TileLabel *tile = UchwytDoEtyk(BlinkTile);
    if (!tile || BlinkCountdown <= 0) {
        StopBlink();
        return;
    }
    tile->setLettersShown(!tile->lettersShown());
    if (tile->lettersShown()) {
        const bool black = tile->palette().color(QPalette::WindowText) == Black;
        SetTextColor(tile, black ? Red : Black);
    }
}

void TFOperacje::StopBlink()
{
    // Only a running blink has a tile to give back: an old tile number must
    // not bring back a tile that has no place on the board.
    if (!TBlinkSylaba->enabled())
        return;
    TBlinkSylaba->setEnabled(false);
    RestoreBlinkTile();
}

void TFOperacje::RestoreBlinkTile()
{
    if (TileLabel *tile = UchwytDoEtyk(BlinkTile)) {
        SetTextColor(tile, Black);
        tile->setLettersShown(true);
    }
}

void TFOperacje::BPodpowiedzClick()
{
    const QString caption = windowTitle();
    if (caption.isEmpty() || caption.contains(QStringLiteral("Liczba obrazk")))
        setWindowTitle(QString(17, u' ') + Written(BaseName()));
    else
        setWindowTitle(QString());
}

void TFOperacje::BGrajClick()
{
    if (!FParametry->ui->CBNoGlos->isChecked())
        PlayIfExists(GameLayout().word(Word()));
    if (FParametry->ui->CBPodpZgas->isChecked())
        ui->BGraj->hide();
}

void TFOperacje::BSylabizujClick()
{
    const QString path = GameLayout().syllabified(BaseName());
    if (QFileInfo(path).isFile()) {
        PlayIfExists(path);
    } else if (SyllableCount == 1) {
        // Played unchecked: a missing recording ends in the player's beep.
        Player->FileName = GameLayout().syllabifiedStandIn(BaseName());
        Player->Delayed = false;
        Player->Play();
    }
    if (FParametry->ui->CBPodpZgas->isChecked())
        ui->BSylabizuj->hide();
}
