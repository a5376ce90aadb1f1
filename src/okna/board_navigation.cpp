// From puzzle to puzzle: the next puzzle, the skip, the shuffle, and the end
// of the program when the main window closes.

#include "u_operacje.h"
#include "ui_operacje.h"

#include <QCloseEvent>

void TFOperacje::ResetBoard()
{
    Answer a;
    m_model.ResetBoard(a);
    Apply(a);
}

void TFOperacje::BDalejClick()
{
    board();
    Apply(m_model.BDalejClick());
}

void TFOperacje::BPominClick()
{
    // Hidden first, as after any use: a focused button hands the keys to the
    // board, so a second Enter does not skip the next word too.
    ui->BPomin->hide();
    board();
    Apply(m_model.BPominClick());
}

void TFOperacje::BMieszajClick()
{
    board();
    Apply(m_model.BMieszajClick());
}

void TFOperacje::closeEvent(QCloseEvent *event)
{
    // FormClose: the main window goes, and with it the program. The settings
    // window hides with it (its own close goes through "OK", which may refuse).
    emit closing();
    event->accept();
}
