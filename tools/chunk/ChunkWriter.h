// Writes chunked files, the trees of tagged, sized and versioned chunks that the game's loaders
// walk with Toolbox::ChunkStart ... Toolbox::ChunkEnd.
//
// A chunk is its tag (one to four characters, padded with zero bytes), the 32-bit size of what
// follows the size field, its 32-bit version and its content, which may hold nested chunks.
// Begin writes the header with the size left blank; End fills the size in.
//
// Content goes through Put, which uses the file's own typed serializers, so a writer makes the
// same calls as the reader it feeds. The first failure sticks: later calls write nothing and
// answer false, and Finish answers whether the whole file was written.
#pragma once

#include "zozorev/core/KXFile.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class ChunkWriter {
public:
    static constexpr uint32_t TagLength = 4;

    // `file` is open for writing, at the position of the first chunk.
    explicit ChunkWriter(KXFile& file);
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    // Opens a chunk inside the innermost open one.
    bool Begin(const std::string& tag, uint32_t version);
    // Closes the innermost open chunk and writes its size.
    bool End();

    // One value through the file's serializer of its type: little-endian, a boolean as one byte.
    template <typename T>
    bool Put(T value) {
        static_assert(std::is_arithmetic_v<T>, "Put takes single values; use PutBytes for raw bytes");
        // Booleans are counted as four bytes each by the serializer, and written as one.
        constexpr int32_t byteCount = std::is_same_v<T, bool> ? 4 : sizeof(T);
        return IsFine() && Check(mFile.Serialize(&value, byteCount));
    }
    bool PutBytes(const void* data, uint32_t length);

    // Records a failure of the caller's own (a serializer called on File() that answered false).
    bool Fail(const std::string& error);

    // Whether every chunk was closed and nothing failed.
    bool Finish();
    bool IsFine() const { return mError.empty(); }
    // The first failure; empty when none.
    const std::string& GetError() const { return mError; }
    uint32_t GetDepth() const { return static_cast<uint32_t>(mvectorSizeField.size()); }
    KXFile& File() { return mFile; }

private:
    bool Check(int32_t result);

    KXFile& mFile;
    std::vector<uint32_t> mvectorSizeField;  // where the size of each open chunk goes
    std::string mError;
};
