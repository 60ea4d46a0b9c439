#include "tools/chunk/ChunkWriter.h"

#include <cstring>

ChunkWriter::ChunkWriter(KXFile& file) : mFile(file) {
    if (!file.IsOpen() || file.IsLoading())
        Fail("the file is not open for writing");
}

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
    mvectorSizeField.push_back(mFile.Tell());
    return Put<uint32_t>(0) && Put(version);
}

bool ChunkWriter::End() {
    if (!IsFine())
        return false;
    if (mvectorSizeField.empty())
        return Fail("chunk end without an open chunk");
    const uint32_t sizeField = mvectorSizeField.back();
    mvectorSizeField.pop_back();
    const uint32_t end = mFile.Tell();
    uint32_t size = end - sizeField - 4;
    return Check(mFile.Skip(static_cast<int32_t>(sizeField), KXFile::FromStart)) &&
           Check(mFile.Serialize(&size, 4)) && Check(mFile.Skip(static_cast<int32_t>(end), KXFile::FromStart));
}

bool ChunkWriter::PutBytes(const void* data, uint32_t length) {
    return IsFine() && Check(mFile.Serialize(data, static_cast<int32_t>(length)));
}

bool ChunkWriter::Fail(const std::string& error) {
    if (IsFine())
        mError = error;
    return false;
}

bool ChunkWriter::Finish() {
    if (IsFine() && !mvectorSizeField.empty())
        Fail(std::to_string(mvectorSizeField.size()) + " chunk(s) left open");
    return IsFine();
}

bool ChunkWriter::Check(int32_t result) {
    return result == KXFile::NoError || Fail(mFile.TranslateLastError());
}
