// From puzzle to puzzle: the next puzzle, the skip, the shuffle, and the end
// of the program when the main window closes.

#include "u_operacje.h"
#include "ui_operacje.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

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
    // The word is taken apart again: its star goes with it.
    if (m_star)
        m_star->hide();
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
    m_model.SetChild(child);
    StartReadingPast();
    ShowChildMenu(m_childMenu->menuAction()->isVisible());
    if (playing) {
        board();
        Apply(m_model.NewPuzzle());
    }
}

namespace {

std::atomic<int> ReadsRunning{0};

} // namespace

int TFOperacje::PastReadsRunning() { return ReadsRunning.load(); }

void TFOperacje::StartReadingPast()
{
    m_past = {};
    m_pastWaited = false;
    m_pastChild = m_child;
    if (m_child.isEmpty() || !ReadPast)
        return;
    // A thread of its own, left to itself: a share that never answers must
    // not hold the game, nor its end.
    auto promise = std::make_shared<std::promise<QList<PastPuzzle>>>();
    m_past = promise->get_future().share();
    ++ReadsRunning;
    std::thread([promise, read = ReadPast, child = m_child] {
        QList<PastPuzzle> past;
        try {
            past = read(child);
        } catch (...) {
        }
        --ReadsRunning;
        promise->set_value(past);
    }).detach();
}

void TFOperacje::TakePast(bool mayWait)
{
    if (!m_past.valid())
        return;
    // Waited for once: a share that did not answer then is not waited on at
    // every puzzle after.
    const auto wait = std::chrono::milliseconds(mayWait && !m_pastWaited ? PastWaitMs : 0);
    m_pastWaited |= mayWait;
    if (m_past.wait_for(wait) != std::future_status::ready)
        return;
    m_model.SetChildPast(m_pastChild, m_past.get());
    m_past = {};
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
