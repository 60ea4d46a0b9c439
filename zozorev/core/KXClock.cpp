#include "zozorev/core/KXClock.h"

#include <SDL.h>

KXClock::Source KXClock::mpSource = nullptr;

uint32_t KXClock::GetTicks() {
    return mpSource != nullptr ? mpSource() : SDL_GetTicks();
}

void KXClock::SetSource(Source source) {
    mpSource = source;
}

void KXClock::Reset() {
    mpSource = nullptr;
}
