// BMP pictures, uncompressed. One-bit pictures are stored as BMP has them: a two-entry palette
// (white, black) and bottom-up rows filled to a multiple of four bytes. 8-bit, 24-bit and 32-bit
// pictures are stored as one block in the picture's own row and byte order.
#pragma once

#include <string>

#include "zozorev/render/KXPicture.h"

class KXPictureBitmap : public KXPicture {
public:
    KXPictureBitmap() = default;
    explicit KXPictureBitmap(KXFile& file) { LoadFromStream(file); }
    explicit KXPictureBitmap(const std::string& name) { LoadFromFile(name); }
    ~KXPictureBitmap() override = default;

    const KXPictureInfo& GetInfoFromFile(const std::string& name) override;
    bool LoadFromFile(const std::string& name) override { return LoadThroughFile(name); }
    // Refuses other types, compressed pixels and depths other than 1, 8, 24 and 32.
    bool LoadFromStream(KXFile& file) override;
    bool SaveToFile(const std::string& name) override { return SaveThroughFile(name); }
    // Refuses 16-bit pictures and pictures without a format.
    bool SaveToStream(KXFile& file) override;
};
