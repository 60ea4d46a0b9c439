// TGA pictures, uncompressed: 16-bit pixels as little-endian 5-5-5 words and 24-bit pixels as
// red, green, blue bytes, both stored bottom row first; 8-bit and 32-bit pixels as held in the
// picture, top row first.
#pragma once

#include <string>

#include "zozorev/render/KXPicture.h"

class KXPictureTarga : public KXPicture {
public:
    KXPictureTarga() = default;
    explicit KXPictureTarga(KXFile& file) { LoadFromStream(file); }
    explicit KXPictureTarga(const std::string& name) { LoadFromFile(name); }
    ~KXPictureTarga() override = default;

    const KXPictureInfo& GetInfoFromFile(const std::string& name) override;
    bool LoadFromFile(const std::string& name) override { return LoadThroughFile(name); }
    // Refuses colour maps, compressed pixels and depths other than 8, 16, 24 and 32.
    bool LoadFromStream(KXFile& file) override;
    bool SaveToFile(const std::string& name) override { return SaveThroughFile(name); }
    // A 5-6-5 picture is converted to 5-5-5 first (it stays so); one-bit pictures are refused.
    bool SaveToStream(KXFile& file) override;

private:
    // The rows in the file's order: bottom row first when bottomUp.
    bool TransferRows(KXFile& file, bool bBottomUp);
};
