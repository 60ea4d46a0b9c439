#include "zozorev/core/KXError.h"

#include <cstring>

KXStackSaverExtra::KXStackSaverExtra() : mText{}, mValue{} {}

int32_t KXStackSaver::Save(const char*) { return 1; }

int32_t KXStackSaver::SaveEx(FILE*, uint32_t, uint32_t, uint32_t, uint32_t, void*, char*, uint32_t*) { return 1; }

int32_t KXStackSaver::Restore(const char*) { return 1; }

int32_t KXStackSaver::RestoreEx(FILE*, uint32_t, uint32_t, uint32_t, uint32_t, void*, char*, uint32_t*) { return 1; }

void KXStackSaver::StackExpander() {
    volatile char probe[524320];
    probe[0] = 0;
    static_cast<void>(probe[0]);
}

void KXStackSaver::SetExtraValue(int32_t index, int32_t value) {
    if (mpExtra == nullptr || index < 0 || index >= KXStackSaverExtra::SlotCount) return;
    mpExtra->mValue[index] = value;
}

void KXStackSaver::SetExtraString(int32_t index, const char* text) {
    if (mpExtra == nullptr || index < 0 || index >= KXStackSaverExtra::SlotCount) return;
    // Copies at most 115 characters and zero-fills the rest of them; the last 5 stay zero.
    std::strncpy(mpExtra->mText[index], text != nullptr ? text : "", KXStackSaverExtra::TextCopied);
}
