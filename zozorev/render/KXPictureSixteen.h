// The engine's own 16-bit picture format: a 12-byte header (width, height, compression,
// payload size) and the 5-6-5 pixels, little-endian, top row first, stored as they are or as one
// zlib or bzip2 stream.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/render/KXPicture.h"

class KXPictureSixteen : public KXPicture {
public:
    static constexpr uint32_t kCompressionNone = 0;
    static constexpr uint32_t kCompressionZlib = 1;
    static constexpr uint32_t kCompressionBzip2 = 2;

    KXPictureSixteen() = default;
    explicit KXPictureSixteen(KXFile& file) { LoadFromStream(file); }
    explicit KXPictureSixteen(const std::string& name) { LoadFromFile(name); }
    ~KXPictureSixteen() override = default;

    const KXPictureInfo& GetInfoFromFile(const std::string& name) override;
    bool LoadFromFile(const std::string& name) override { return LoadThroughFile(name); }
    // Needs exactly width x height x 2 decoded bytes; anything else leaves the picture empty.
    bool LoadFromStream(KXFile& file) override;
    bool SaveToFile(const std::string& name) override { return SaveThroughFile(name); }
    // Converts the picture to 5-6-5 first (it stays so). A payload the compressor cannot make is
    // stored uncompressed.
    bool SaveToStream(KXFile& file) override;

    void SetCompression(uint32_t compression) { mulCompression = compression; }
    uint32_t GetCompression() const { return mulCompression; }
    // The payload size of the last file read or written.
    uint32_t GetPayloadSize() const { return mulPayloadSize; }

private:
    uint32_t mulCompression = kCompressionBzip2;
    uint32_t mulPayloadSize = 0;
};
