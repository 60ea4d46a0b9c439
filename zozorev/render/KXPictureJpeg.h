// JPEG pictures through libjpeg, read into and written from 24-bit RGB. A picture embedded in a
// larger file leaves the stream right after its last byte.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/render/KXPicture.h"

class KXPictureJpeg : public KXPicture {
public:
    KXPictureJpeg() = default;
    ~KXPictureJpeg() override = default;

    // Reads nothing: the record is returned as it is.
    const KXPictureInfo& GetInfoFromFile(const std::string& name) override;
    bool LoadFromFile(const std::string& name) override { return LoadThroughFile(name); }
    // A file the library cannot decode, or cannot give as RGB, leaves the picture empty.
    bool LoadFromStream(KXFile& file) override;
    bool SaveToFile(const std::string& name) override { return SaveThroughFile(name); }
    // Converts the picture to 24-bit RGB first (it stays so).
    bool SaveToStream(KXFile& file) override;

    void SetQuality(uint32_t quality) { mulQuality = quality; }
    uint32_t GetQuality() const { return mulQuality; }

private:
    uint32_t mulQuality = 85;
};
