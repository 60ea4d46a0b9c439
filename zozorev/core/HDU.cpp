#include "zozorev/core/KXError.h"

#include <cstdarg>

namespace {

constexpr const char* DebugLogName = "zozorev.log";

}  // namespace

HDU::HDU() { mpStream = std::fopen(DebugLogName, "a"); }

void HDU::Reopen() {
    if (mpStream != nullptr) std::fclose(mpStream);
    mpStream = std::fopen(DebugLogName, "a");
}

void HDU::HercPrintf(const char* format, ...) {
    char text[2560];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof text - 1, format, arguments);
    va_end(arguments);
    if (length < 0) length = 0;
    if (length > static_cast<int>(sizeof text) - 2) length = sizeof text - 2;  // cut, room for LF
    text[length++] = '\n';
    text[length] = '\0';

    LogFile.Write(text, static_cast<uint32_t>(length));
    LogFile.Write("\r\n", 2);
    if (Hdu.mpStream != nullptr) {
        std::fwrite(text, 1, static_cast<size_t>(length), Hdu.mpStream);
        std::fflush(Hdu.mpStream);
    }
}
