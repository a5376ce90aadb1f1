// The hints of the game board: the next syllable blinking, the word written
// in the title bar, the word and its syllables spoken.

#include "u_operacje.h"

#include "flagtimer.h"

void TFOperacje::BTipForNextLabelClick()
{
    board();
    Apply(m_model.BTipForNextLabelClick());
}

void TFOperacje::TBlinkSylabaTimer() { Apply(m_model.TBlinkSylabaTimer()); }

void TFOperacje::BPodpowiedzClick() { Apply(m_model.BPodpowiedzClick()); }

void TFOperacje::BGrajClick() { Apply(m_model.BGrajClick()); }

void TFOperacje::BSylabizujClick() { Apply(m_model.BSylabizujClick()); }
