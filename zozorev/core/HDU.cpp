#include "zozorev/core/KXError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>

#include "zozorev/core/KXOwnFolders.h"

namespace {

constexpr const char* DebugLogName = "zozorev.log";

}  // namespace

HDU::HDU() = default;

void HDU::Reopen() {
    if (mpStream != nullptr) std::fclose(mpStream);
    mpStream = nullptr;
    mbOpened = false;
}

FILE* HDU::Stream() {
    // Opened at the first line, in the application folder: a run that writes no line (one refused
    // before it starts) leaves no log.
    if (!mbOpened) {
        mbOpened = true;
        int error = 0;
        const int descriptor =
            KXOwnFolders::OpenRegular(GetAppFolder(), DebugLogName, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, error);
        if (descriptor >= 0) {
            mpStream = fdopen(descriptor, "a");
            if (mpStream == nullptr) close(descriptor);
        }
    }
    return mpStream;
}

namespace {

// A formatted line ending LF, cut to the buffer; its length.
int FormatLine(char (&text)[2560], const char* format, va_list arguments) {
    int length = std::vsnprintf(text, sizeof text - 1, format, arguments);
    if (length < 0) length = 0;
    if (length > static_cast<int>(sizeof text) - 2) length = sizeof text - 2;  // cut, room for LF
    text[length++] = '\n';
    text[length] = '\0';
    return length;
}

void WriteDebugLog(FILE* stream, const char* text, int length) {
    if (stream == nullptr) return;
    std::fwrite(text, 1, static_cast<size_t>(length), stream);
    std::fflush(stream);
}

}  // namespace

void HDU::HercPrintf(const char* format, ...) {
    char text[2560];
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatLine(text, format, arguments);
    va_end(arguments);
    LogFile.Write(text, static_cast<uint32_t>(length));
    LogFile.Write("\r\n", 2);
    WriteDebugLog(Hdu.Stream(), text, length);
}

void HDU::DebugPrintf(const char* format, ...) {
    char text[2560];
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatLine(text, format, arguments);
    va_end(arguments);
    WriteDebugLog(Hdu.Stream(), text, length);
}
