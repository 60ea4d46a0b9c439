#include "zozorev/core/KXError.h"

#include <bzlib.h>

namespace {

std::string ReleaseLogPath() { return GetAppPath() + "/Data/Configuration/release.log"; }

}  // namespace

KXLogFile::KXLogFile() : mstrPath(ReleaseLogPath()) {}

KXLogFile::~KXLogFile() { CloseStream(); }

void KXLogFile::Flush() {
    CloseStream();
    OpenStream(mbStarted ? "ab" : "wb");
}

void KXLogFile::Reopen() {
    CloseStream();
    mstrPath = ReleaseLogPath();
    OpenStream("wb");
}

void KXLogFile::LogLine(const char* text) {
    if (text == nullptr) return;
    Write(text, static_cast<uint32_t>(std::char_traits<char>::length(text)));
    Write("\r\n", 2);
}

void KXLogFile::Write(const void* data, uint32_t length) {
    if (!mbStarted) OpenStream("wb");
    if (mpCompressed == nullptr || length == 0) return;
    int error = BZ_OK;
    BZ2_bzWrite(&error, mpCompressed, const_cast<void*>(data), static_cast<int>(length));
}

// Each open starts one complete bzip2 stream (block size 9) at the end of the file.
void KXLogFile::OpenStream(const char* mode) {
    mbStarted = true;
    mpFile = std::fopen(mstrPath.c_str(), mode);
    if (mpFile == nullptr) return;
    int error = BZ_OK;
    mpCompressed = BZ2_bzWriteOpen(&error, mpFile, 9, 0, 0);
    if (error != BZ_OK) {
        mpCompressed = nullptr;
        std::fclose(mpFile);
        mpFile = nullptr;
    }
}

void KXLogFile::CloseStream() {
    if (mpCompressed != nullptr) {
        int error = BZ_OK;
        BZ2_bzWriteClose(&error, mpCompressed, 0, nullptr, nullptr);
        if (error != BZ_OK) {
            // After a failed write (a full disk) the library keeps its handle and its buffers of
            // several megabytes; abandoning the stream frees them, once the file's error is cleared.
            std::clearerr(mpFile);
            BZ2_bzWriteClose(&error, mpCompressed, 1, nullptr, nullptr);
        }
        mpCompressed = nullptr;
    }
    if (mpFile != nullptr) {
        std::fclose(mpFile);
        mpFile = nullptr;
    }
}
