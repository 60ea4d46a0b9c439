#include "zozorev/core/KXError.h"

#include <bzlib.h>
#include <fcntl.h>
#include <unistd.h>

#include "zozorev/core/KXDescriptor.h"
#include "zozorev/core/KXOwnFolders.h"

namespace {

// The release log of the application folder, its folders reached as the door reaches them (the
// user's alone, through his own link at most, its way judged) and the log a plain file, no link
// followed (emptied unless `bAppend`): its descriptor, or -1.
int OpenReleaseLog(bool bAppend) {
    const KXDescriptor data(KXOwnFolders::ReachSubfolder(GetAppFolder(), "Data", true).miDescriptor);
    if (data.Get() < 0) return -1;
    const KXDescriptor configuration(KXOwnFolders::ReachSubfolder(data.Get(), "Configuration", true).miDescriptor);
    if (configuration.Get() < 0) return -1;
    int error = 0;
    const int descriptor =
        KXOwnFolders::OpenRegular(configuration.Get(), "release.log", O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, error);
    if (descriptor >= 0 && !bAppend && ftruncate(descriptor, 0) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

}  // namespace

KXLogFile::KXLogFile() = default;

KXLogFile::~KXLogFile() { CloseStream(); }

void KXLogFile::Flush() {
    CloseStream();
    OpenStream(mbStarted);
}

void KXLogFile::Reopen() {
    CloseStream();
    OpenStream(false);
}

void KXLogFile::LogLine(const char* text) {
    if (text == nullptr) return;
    Write(text, static_cast<uint32_t>(std::char_traits<char>::length(text)));
    Write("\r\n", 2);
}

void KXLogFile::Write(const void* data, uint32_t length) {
    if (!mbStarted) OpenStream(false);
    if (mpCompressed == nullptr || length == 0) return;
    int error = BZ_OK;
    BZ2_bzWrite(&error, mpCompressed, const_cast<void*>(data), static_cast<int>(length));
}

// Each open starts one complete bzip2 stream (block size 9) at the end of the file.
void KXLogFile::OpenStream(bool bAppend) {
    mbStarted = true;
    const int descriptor = OpenReleaseLog(bAppend);
    if (descriptor < 0) return;
    mpFile = fdopen(descriptor, bAppend ? "ab" : "wb");
    if (mpFile == nullptr) {
        close(descriptor);
        return;
    }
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
