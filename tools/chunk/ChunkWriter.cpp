/*
 * Keeps a stack of the positions of unfilled size fields: Begin pushes one after the tag, End pops
 * the latest and patches it, so chunks nest and close in reverse order.
 */
#include "tools/chunk/ChunkWriter.h"

#include <cstring>

bool ChunkWriter::Begin(const std::string& tag, uint32_t version) {
    if (!IsFine())
        return false;
    // The reader cuts a tag at its first zero byte.
    if (tag.empty() || tag.size() > TagLength || tag.find('\0') != std::string::npos) {
        std::string shown;
        for (char c : tag)
            shown += c != '\0' ? std::string(1, c) : "\\0";
        return Fail("invalid chunk tag '" + shown + "'");
    }
    char bytes[TagLength] = {};
    std::memcpy(bytes, tag.data(), tag.size());
    if (!PutBytes(bytes, TagLength))
        return false;
    // The version follows the size field and counts in the size: a chunk without content at
    // position 0 has its size field at 4, ends at 12 and gets 12 - 4 - 4 = 4.
    mvectorSizeField.push_back(PutPlaceholder());
    return Put(version);
}

bool ChunkWriter::End() {
    if (!IsFine())
        return false;
    if (mvectorSizeField.empty())
        return Fail("chunk end without an open chunk");
    const uint32_t sizeField = mvectorSizeField.back();
    mvectorSizeField.pop_back();
    // The size counts everything after the size field.
    return Patch(sizeField, File().Tell() - sizeField - 4);
}

bool ChunkWriter::Finish() {
    if (IsFine() && !mvectorSizeField.empty())
        Fail(std::to_string(mvectorSizeField.size()) + " chunk(s) left open");
    return IsFine();
}
