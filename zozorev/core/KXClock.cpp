/*
 * Switches reading time and sleeping together between SDL and an installed source, through two
 * static pointers.
 */
#include "zozorev/core/KXClock.h"

#include <SDL.h>

KXClock::Source KXClock::mpSource = nullptr;
KXClock::Advance KXClock::mpAdvance = nullptr;

uint32_t KXClock::GetTicks() {
    return mpSource != nullptr ? mpSource() : SDL_GetTicks();
}

void KXClock::Sleep(uint32_t milliseconds) {
    if (mpSource == nullptr) {
        SDL_Delay(milliseconds);
    } else if (mpAdvance != nullptr) {
        mpAdvance(milliseconds);
    }
}

void KXClock::SetSource(Source source, Advance advance) {
    mpSource = source;
    // An advance without a source is dropped, since Sleep consults it only while a source is
    // installed.
    mpAdvance = source != nullptr ? advance : nullptr;
}

void KXClock::Reset() {
    mpSource = nullptr;
    mpAdvance = nullptr;
}
