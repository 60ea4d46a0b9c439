/*
 * Answers the system's live mouse and key state from SDL until another source is installed; Get
 * chooses anew at each call, so a source given to Set counts from the next Get on.
 */
#include "zozorev/input/KXInputSource.h"

#include <SDL.h>

namespace {

static_assert(KXInputSource::kKeyCount == SDLK_LAST, "one key-state byte per SDL key symbol");

class KXInputSourceSDL final : public KXInputSource {
public:
    uint8_t GetMouseState(int32_t& x, int32_t& y) override {
        int px = 0, py = 0;
        const uint8_t buttons = SDL_GetMouseState(&px, &py);
        x = px;
        y = py;
        return buttons;
    }
    uint8_t GetRelativeMouseState(int32_t& dx, int32_t& dy) override {
        int px = 0, py = 0;
        const uint8_t buttons = SDL_GetRelativeMouseState(&px, &py);
        dx = px;
        dy = py;
        return buttons;
    }
    // The array is SDL's own and changes as events are pumped, so the pointer is not to be freed.
    const uint8_t* GetKeyState() override { return SDL_GetKeyState(nullptr); }
};

KXInputSourceSDL gSDLSource;

}  // namespace

KXInputSource* KXInputSource::mpInstalled = nullptr;

KXInputSource& KXInputSource::Get() {
    return mpInstalled != nullptr ? *mpInstalled : gSDLSource;
}

void KXInputSource::Set(KXInputSource* source) {
    mpInstalled = source;
}
