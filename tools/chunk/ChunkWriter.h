// Writes chunked files, the trees of tagged, sized and versioned chunks that the game's loaders
// walk with Toolbox::ChunkStart ... Toolbox::ChunkEnd.
//
// A chunk is its tag (one to four characters, padded with zero bytes), the 32-bit size of what
// follows the size field, its 32-bit version and its content, which may hold nested chunks.
// Begin writes the header with the size left blank; End fills the size in. Content goes through
// the DataWriter calls.
#pragma once

#include "tools/DataWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class ChunkWriter : public DataWriter {
public:
    static constexpr uint32_t TagLength = 4;

    // `file` is open for writing, at the position of the first chunk.
    explicit ChunkWriter(KXFile& file) : DataWriter(file) {}

    // Opens a chunk inside the innermost open one.
    bool Begin(const std::string& tag, uint32_t version);
    // Closes the innermost open chunk and writes its size.
    bool End();

    // Whether every chunk was closed and nothing failed.
    bool Finish() override;
    uint32_t GetDepth() const { return static_cast<uint32_t>(mvectorSizeField.size()); }

private:
    std::vector<uint32_t> mvectorSizeField;  // where the size of each open chunk goes
};
