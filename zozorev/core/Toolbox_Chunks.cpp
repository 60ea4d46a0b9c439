#include "zozorev/core/Toolbox.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

#include <cstring>
#include <deque>

namespace {

constexpr uint32_t TagLength = 4;
// The size counts the version field as well as the content.
constexpr uint32_t VersionLength = 4;

// One open chunk: its file, the position of its first content byte and its declared size.
struct ChunkInfo {
    uint32_t mulStart;
    uint32_t mulSize;
    const KXFile* mpFile;
};

// The chunks open, innermost last. Used by the main thread only. Two files may have chunks open
// at once (the mission loader reads the proto-level and the mission files in turns): each file's
// chunks are its own entries.
std::deque<ChunkInfo> gstackChunkSize;

// The innermost open chunk of the file; end() when it has none.
std::deque<ChunkInfo>::iterator Innermost(const KXFile& file) {
    for (auto it = gstackChunkSize.end(); it != gstackChunkSize.begin();) {
        --it;
        if (it->mpFile == &file) return it;
    }
    return gstackChunkSize.end();
}

struct ChunkHeader {
    std::string mTag;
    uint32_t mulSize = 0;
    uint32_t mulVersion = 0;
};

// The tag text: the bytes read, cut at the first zero byte.
std::string ReadTag(KXFile& file, bool& whole) {
    char tag[TagLength] = {};
    whole = file.Serialize(static_cast<const void*>(tag), TagLength) == KXFile::NoError;
    return std::string(tag, strnlen(tag, TagLength));
}

// Reads a header at the file's position. False when it is not whole; the size and the version
// then read 0.
bool ReadHeader(KXFile& file, ChunkHeader& header) {
    bool whole = false;
    header.mTag = ReadTag(file, whole);
    whole = whole && file.Serialize(&header.mulSize, 4) == KXFile::NoError &&
            file.Serialize(&header.mulVersion, 4) == KXFile::NoError;
    if (!whole)
        header.mulSize = header.mulVersion = 0;
    return whole;
}

uint32_t FileBytesLeft(const KXFile& file) {
    const uint32_t position = file.Tell();
    return file.GetSize() > position ? file.GetSize() - position : 0;
}

}  // namespace

void Toolbox::ChunkStart(KXFile& file, const std::string& tag, uint32_t version) {
    ChunkHeader header;
    const bool whole = ReadHeader(file, header);
    if (header.mTag != tag)
        KXError(true, "Toolbox", __LINE__, "Expected chunk %s, found %s", tag.c_str(), header.mTag.c_str());
    if (header.mulVersion != version)
        KXError(true, "Toolbox", __LINE__, "Chunk version %d does not match %d in chunk %s",
                static_cast<int32_t>(header.mulVersion), static_cast<int32_t>(version), header.mTag.c_str());
    // The content must lie within the file and within the enclosing chunk.
    const uint32_t left = ChunkBytesLeft(file);
    if (!whole || header.mulSize < VersionLength || header.mulSize - VersionLength > left)
        KXError(true, "Toolbox", __LINE__, "Invalid size %u in chunk %s (bytes left: %u)", header.mulSize,
                header.mTag.c_str(), left);
    gstackChunkSize.push_back({file.Tell(), header.mulSize, &file});
}

void Toolbox::ChunkEnd(KXFile& file) {
    const auto chunk = Innermost(file);
    if (chunk == gstackChunkSize.end()) {
        KXError(true, "Toolbox", __LINE__, "Chunk end without an open chunk");
        return;
    }
    const uint32_t read = file.Tell() - chunk->mulStart + VersionLength;
    if (read != chunk->mulSize)
        KXError(true, "Toolbox", __LINE__, "Read size %d does not match expected size %d",
                static_cast<int32_t>(read), static_cast<int32_t>(chunk->mulSize));
    gstackChunkSize.erase(chunk);
}

bool Toolbox::ChunkIsFine(KXFile& file, const std::string& tag, uint32_t version) {
    const uint32_t position = file.Tell();
    ChunkHeader header;
    const bool whole = ReadHeader(file, header);
    file.Skip(static_cast<int32_t>(position), KXFile::FromStart);
    return whole && header.mTag == tag && header.mulVersion == version;
}

std::string Toolbox::GetNextChunk(KXFile& file) {
    const uint32_t position = file.Tell();
    bool whole = false;
    std::string tag = ReadTag(file, whole);
    file.Skip(static_cast<int32_t>(position), KXFile::FromStart);
    return whole ? tag : std::string();
}

int32_t Toolbox::SkipChunk(KXFile& file) {
    const uint32_t position = file.Tell();
    uint32_t size = 0;
    int32_t result = file.Skip(TagLength, KXFile::FromCurrent);
    if (result == KXFile::NoError)
        result = file.Serialize(&size, 4);
    if (result == KXFile::NoError && size > FileBytesLeft(file))
        result = KXFile::ErrorSeek;
    if (result != KXFile::NoError) {
        file.Skip(static_cast<int32_t>(position), KXFile::FromStart);
        return result;
    }
    return file.Skip(static_cast<int32_t>(size), KXFile::FromCurrent);
}

uint32_t Toolbox::ChunkBytesLeft(const KXFile& file) {
    uint32_t left = FileBytesLeft(file);
    const auto open = Innermost(file);
    if (open != gstackChunkSize.end()) {
        const ChunkInfo& chunk = *open;
        const uint32_t end = chunk.mulStart + chunk.mulSize - VersionLength;
        const uint32_t position = file.Tell();
        const uint32_t chunkLeft = end > position ? end - position : 0;
        left = chunkLeft < left ? chunkLeft : left;
    }
    return left;
}

uint32_t Toolbox::ChunkDepth() {
    return static_cast<uint32_t>(gstackChunkSize.size());
}

void Toolbox::ResetChunks() {
    gstackChunkSize.clear();
}
