// From puzzle to puzzle: the board's reset, the next puzzle, the skip, the
// shuffle, and the end of the program when the main window closes.

#include "u_operacje.h"
#include "ui_operacje.h"

#include "flagtimer.h"
#include "tilelabel.h"
#include "u_parametry.h"
#include "ui_parametry.h"

#include <QCloseEvent>

void TFOperacje::ResetBoard()
{
    // Nothing of the old puzzle may act on the new one.
    StopBlink();
    TimerOrderOk->setEnabled(false);
    ClickMarker = false;
    LastClickedTile = nullptr;
    RestoreLetterSize();

    board().reset();
    m_selected = 0;
    ShowBoard();
    for (int i = 1; i <= 10; ++i)
        m_tiles[i]->setCursor(Qt::PointingHandCursor);
    setWindowTitle(QString());
    AttachTileHandlers();
    TileDragged = false;
}

void TFOperacje::BDalejClick()
{
    const auto &settings = *FParametry->ui;
    ResetBoard();
    ChoosePuzzle();
    FitFrameToSyllables(SyllableCount);
    Solved = false;
    SplitShown = false;
    ui->BDalej->setEnabled(false);
    if (!settings.CBNoGlos->isChecked()) {
        SpeakWordLater();
        ui->BGraj->setVisible(settings.CBPodpGlos->isChecked());
        ui->BSylabizuj->setVisible(settings.CBPodpGlos->isChecked());
    }
    ui->BTipForNextLabel->setVisible(settings.CBNextLabel->isChecked());
    if (settings.CBPomin->isChecked() && SyllableCount >= settings.EPoziom->text().toInt())
        ui->BPomin->show();
    m_board.splitButton.shown = false;
    ShowBoard();
}

void TFOperacje::BPominClick()
{
    ui->BPomin->hide();
    // Runs whether or not the next-puzzle button is enabled.
    BDalejClick();
}

void TFOperacje::BMieszajClick()
{
    const auto &settings = *FParametry->ui;
    Solved = false;
    SplitShown = false;
    ResetBoard();
    if (settings.CBNextLabel->isChecked())
        ui->BTipForNextLabel->show();
    ui->BGraj->setVisible(settings.CBPodpGlos->isChecked());
    ui->BSylabizuj->setVisible(settings.CBPodpGlos->isChecked());
    DealWord(CurrentPictureName());
    m_board.splitButton.shown = false;
    ShowBoard();
}

void TFOperacje::closeEvent(QCloseEvent *event)
{
    // FormClose: the main window goes, and with it the program.
    // Hidden, not closed: its own close goes through "OK", which may refuse.
    if (FParametry)
        FParametry->hide();
    event->accept();
}
