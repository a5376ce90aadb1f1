/*
 * Off stops the timer; on starts it only when it is idle.
 */
#include "flagtimer.h"

void FlagTimer::setEnabled(bool on)
{
    if (!on)
        stop();
    else if (!isActive())
        start();
}
