// From puzzle to puzzle: the next puzzle, the skip, the shuffle, and the end
// of the program when the main window closes.

#include "u_operacje.h"
#include "ui_operacje.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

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

void TFOperacje::SetChild(const QString &child)
{
    if (child == m_child)
        return;
    // The puzzle on the board was the other child's: it ends as left, and
    // the new child begins with a puzzle of its own.
    // A word already put together is the old child's too.
    const bool playing = !m_model.CurrentPictureName().isEmpty();
    Apply(m_model.LeavePuzzle());
    m_child = child;
    ShowChildMenu(m_childMenu->menuAction()->isVisible());
    if (playing) {
        board();
        Apply(m_model.NewPuzzle());
    }
}

void TFOperacje::NewPuzzle()
{
    ui->BPomin->hide();
    board();
    Apply(m_model.NewPuzzle());
}

void TFOperacje::LeavePuzzle() { Apply(m_model.LeavePuzzle()); }

void TFOperacje::closeEvent(QCloseEvent *event)
{
    // FormClose: the main window goes, and with it the program. The settings
    // window hides with it (its own close goes through "OK", which may refuse).
    LeavePuzzle();
    emit closing();
    event->accept();
}
