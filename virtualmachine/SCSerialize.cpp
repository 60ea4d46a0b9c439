/*
 * Reads and writes whole bytecode files, either through a file it opens itself or through one the
 * caller has open. Both routes check the file's direction and end in Transfer, which runs one
 * sequence of steps for both directions. Classes read are added behind those already in the list,
 * and Destroy empties it.
 */
#include "virtualmachine/SCSerialize.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "virtualmachine/SCStream.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace {

constexpr uint8_t kTag[8] = {'K', 'X', 'S', 'C', 'R', 'I', 'P', 'T'};

[[noreturn]] void ReportCorrupted() {
    KXError(true, SCSerialize::kSource, 433, "Trying to load a corrupted file script file\n");
    // Keeps the [[noreturn]] promise in the compiler's eyes as well.
    std::abort();  // KXError does not return from a fatal report
}

}  // namespace

// Works on a byte copy: 1.0f, stored as 00 00 80 3F, becomes 3F 80 00 00.
void SwapFloat(float* value) {
    uint8_t bytes[4];
    std::memcpy(bytes, value, 4);
    std::swap(bytes[0], bytes[3]);
    std::swap(bytes[1], bytes[2]);
    std::memcpy(value, bytes, 4);
}

SCSerialize::SCSerialize() = default;

SCSerialize::~SCSerialize() { CloseSCB(); }

bool SCSerialize::OpenSCB(const char* path, bool reading) {
    // Releases any file from an earlier call first, so its stream is not lost.
    CloseSCB();
    const std::string name = std::string(path) + ".scb";
    mpStream = KXFile::open_caseinsensitive(name.c_str(), reading ? "rb" : "w+b");
    // A file to write that no name matches yet is created under the name given.
    if (!mpStream && !reading) mpStream = std::fopen(name.c_str(), "w+b");
    if (!mpStream) {
        std::puts(reading ? "SCSerialize::OpenSCB: Could not open input file(.scb)"
                          : "SCSerialize::OpenSCB: Could not create output file(.scb)");
        return false;
    }
    mpFile = std::make_unique<KXFile>(mpStream, reading);
    return true;
}

bool SCSerialize::CloseSCB() {
    // The wrapper was built on this stream, so it goes before the stream is closed.
    mpFile.reset();
    if (!mpStream) return false;
    const bool closed = std::fclose(mpStream) == 0;
    mpStream = nullptr;
    return closed;
}

int32_t SCSerialize::ReadSCB() { return mpFile && mpFile->IsLoading() ? Serialize(false) : 0; }
int32_t SCSerialize::WriteSCB() { return mpFile && !mpFile->IsLoading() ? Serialize(true) : 0; }

int32_t SCSerialize::ReadSCB(KXFile* file) { return file && file->IsLoading() ? Transfer(*file) : 0; }
int32_t SCSerialize::WriteSCB(KXFile* file) { return file && !file->IsLoading() ? Transfer(*file) : 0; }

int32_t SCSerialize::Serialize(bool writing) {
    // Refuses a file opened for the other direction.
    if (!mpFile || mpFile->IsLoading() == writing) return 0;
    return Transfer(*mpFile);
}

// The answer counts items, not bytes: with no classes it is 8 for the tag, 1 for the version and 1
// for the count, 10 in all.
int32_t SCSerialize::Transfer(KXFile& file) {
    SCStream stream(file);
    uint8_t tag[8];
    // Writing sends this copy; reading overwrites it, which is why the constant itself is not
    // passed.
    std::memcpy(tag, kTag, sizeof tag);
    stream.Serialize(tag, 8);
    if (stream.IsReading() && (stream.Failed() || std::memcmp(tag, kTag, sizeof tag) != 0)) ReportCorrupted();

    float version = kVersion;
    stream.Serialize(version);
    if (stream.IsReading()) {
        if (stream.Failed()) ReportCorrupted();
        // An exact comparison works because 1.5 has an exact binary form.
        if (version != kVersion) {
            KXError(true, kSource, 439, "File version of .scb not good expecting %f got %f.\n",
                    static_cast<double>(kVersion), static_cast<double>(version));
            std::abort();
        }
    }

    int32_t count = static_cast<int32_t>(mlistClasses.size());
    stream.Serialize(count);
    if (!stream.IsReading()) {
        for (auto& c : mlistClasses) c->Serialize(stream);
        return stream.Failed() ? 0 : stream.GetCount();
    }
    // A count larger than the file can supply ends at the first failed read, not after `count`
    // rounds.
    for (int32_t i = 0; i < count && !stream.Failed(); ++i) {
        auto c = std::make_unique<ClassInformations>();
        c->Serialize(stream);
        // A partly read class is dropped before it can enter the list.
        if (stream.Failed()) break;
        std::fprintf(stderr, "Indexing class %s\n", c->mstrName.c_str());
        mlistClasses.push_back(std::move(c));
    }
    if (stream.Failed()) ReportCorrupted();
    return stream.GetCount();
}

bool SCSerialize::Destroy() {
    mlistClasses.clear();
    // Advances even when the list was already empty.
    ++mulGeneration;
    return true;
}
