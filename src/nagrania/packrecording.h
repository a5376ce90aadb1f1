#pragma once

#include "clip.h"

#include <QString>

// A sound made into one of the pack's recordings: the same steps for a
// parent's take in the workshop, for nagraj and for a file given to wyrownaj.

struct Levels
{
    double read;     // in LUFS, as it was (trimmed, with its margins)
    double written;  // as it is now
};

// What the quiet around a sound is.
enum class Quiet
{
    Digital,  // a file, silent below DigitalSilence: trimmed as TrimSilence trims
    Room,     // a live take, which hears its room: trimmed above the take's own noise
};

// clip, at any rate from MinRate to MaxRate, in the pack's form: converted
// to PackRate (as ReadForPack converts; a take from
// Recorder::packRateTake() is converted already, which saves most of the
// wait after stop), trimmed, given its margins and evened (EvenLoudness).
// False, with a reason in Polish (lower case, to follow "BŁĄD  " or a
// capital of the caller's), for a rate out of range or a sound quieter than
// QuietestLevel ("nagraj je jeszcze raz, bliżej mikrofonu"); clip is
// changed only on success, so a refused take can still be played back.
// The pack tool's reason gives the level in LUFS; a parent's says "za cicho".
enum class Reason { WithLevel, Plain };
bool FinishTake(Clip &clip, QString &error, Levels *levels = nullptr, Quiet quiet = Quiet::Room,
                Reason reason = Reason::WithLevel);
