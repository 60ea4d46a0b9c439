/*
 * Keeps the text of the last fatal report and writes it, with numbered extra slots, to a
 * descriptor. NoteReport replaces the report and the SetExtra methods fill the slots, so both come
 * before Save. Without an extra object the setters do nothing and Save writes the report alone.
 */
#include "zozorev/core/KXError.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

KXStackSaverExtra::KXStackSaverExtra() : mText{}, mValue{} {}

int32_t KXStackSaver::Save(int descriptor) {
    if (descriptor < 0) return 0;
    // From here the descriptor is this call's to close: a failed fdopen leaves it open, hence the
    // close below; otherwise fclose closes it.
    FILE* out = fdopen(descriptor, "w");
    if (out == nullptr) {
        close(descriptor);
        return 0;
    }
    std::fputs(mstrReport.c_str(), out);
    if (mpExtra != nullptr) {
        for (int32_t index = 0; index < KXStackSaverExtra::SlotCount; ++index) {
            const char* text = mpExtra->mText[index];
            if (text[0] == '\0' && mpExtra->mValue[index] == 0) continue;
            std::fprintf(out, "Extra %li: %li \"%s\"\n", static_cast<long>(index),
                         static_cast<long>(mpExtra->mValue[index]), text);
        }
    }
    // Read before fclose ends the stream. fclose can still fail while flushing, so both results
    // count.
    const bool written = std::ferror(out) == 0;
    return std::fclose(out) == 0 && written ? 1 : 0;
}

void KXStackSaver::NoteReport(const char* source, int32_t line, const char* message) {
    char heading[512];
    // A heading longer than 511 characters is cut; the message is appended whole.
    std::snprintf(heading, sizeof heading, "Fatal Exception in File %s, Line %li:\n", source != nullptr ? source : "",
                  static_cast<long>(line));
    mstrReport = heading;
    mstrReport += message != nullptr ? message : "";
    mstrReport += '\n';
}

int32_t KXStackSaver::SaveEx(FILE*, uint32_t, uint32_t, uint32_t, uint32_t, void*, char*, uint32_t*) { return 1; }

int32_t KXStackSaver::Restore(const char*) { return 1; }

int32_t KXStackSaver::RestoreEx(FILE*, uint32_t, uint32_t, uint32_t, uint32_t, void*, char*, uint32_t*) { return 1; }

void KXStackSaver::StackExpander() {
    // volatile keeps the accesses, so this large frame is really touched at its lowest address.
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
