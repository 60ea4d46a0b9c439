// A picture in main memory: a pixel buffer with its format and size, independent of any surface.
// The file classes derive from it and add reading and writing.
//
// Invariants: the byte size is the length of the buffer (0 for an empty picture), and the pitch
// is the length of one row in bytes; 16-bit rows hold exactly the width in pixels, as native
// words.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zozorev/render/KXPictureInfo.h"

class KXDrawManager;
class KXFile;
class KXGeoPoint2D;
class KXGeoVector2D;

enum KXPicturePixel : uint32_t {
    KXPicturePixelMono = 0,       // one bit per pixel, most significant bit first
    KXPicturePixelIndexed = 1,    // 8 bits, a palette index
    KXPicturePixelRGB555 = 2,     // red bits 10-14, green 5-9, blue 0-4
    KXPicturePixelRGB565 = 3,     // red bits 11-15, green 5-10, blue 0-4
    KXPicturePixelRGB24 = 4,      // bytes red, green, blue
    KXPicturePixel32 = 5,         // four bytes, kept as read
    KXPicturePixelNone = 0xFFFF,  // a new, empty picture
};

// Accepted and ignored by SetPixelFormat.
enum KXPictureConversionHint : uint32_t { KXPictureConversionDefault = 0 };
enum KXPictureReSizeHint : uint32_t {
    KXPictureReSizeFast = 0,  // nearest pixel
    KXPictureReSizeNice = 1,  // block average
};
enum KXPictureExpandHint : uint32_t { KXPictureExpandDefault = 0 };

class KXPicture {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "zozorev/KXPicture";

    // Decoded pictures larger than this are refused by the readers.
    static constexpr uint32_t kMaxByteSize = 256u << 20;

    KXPicture();
    // An empty picture filled from the surface.
    KXPicture(KXDrawManager* drawManager, uint32_t handle);
    // Only 5-6-5 gets a buffer (not cleared); any other format leaves the picture empty.
    KXPicture(uint16_t width, uint16_t height, KXPicturePixel format);
    KXPicture(const KXPicture& other);
    // Copies format, size and pixels; the information record stays.
    KXPicture& operator=(const KXPicture& other);
    virtual ~KXPicture();

    virtual void Erase();
    // The base class leaves the record as it is and does not open the file.
    virtual const KXPictureInfo& GetInfoFromFile(const std::string& name);
    virtual bool LoadFromFile(const std::string& name);
    virtual bool LoadFromStream(KXFile& file);
    virtual bool LoadFromSurface(KXDrawManager* drawManager, uint32_t handle);
    virtual bool SaveToFile(const std::string& name);
    virtual bool SaveToStream(KXFile& file);
    // Converts the picture to the screen's 16-bit format (it stays converted) and copies it into
    // a surface of the same size.
    virtual bool SaveToSurface(KXDrawManager* drawManager, uint32_t handle);

    uint8_t* GetDataPointer() { return mpData.get(); }
    const uint8_t* GetDataPointer() const { return mpData.get(); }
    uint16_t* GetPixels16() { return reinterpret_cast<uint16_t*>(mpData.get()); }
    const uint16_t* GetPixels16() const { return reinterpret_cast<const uint16_t*>(mpData.get()); }
    uint32_t GetSize() const { return mulSize; }
    uint16_t GetWidth() const { return muWidth; }
    uint16_t GetHeight() const { return muHeight; }
    uint32_t GetPitch() const { return mulPitch; }
    KXPicturePixel GetPixelFormat() const { return mePixelFormat; }
    const KXPictureInfo& GetInfo() const { return mInfo; }
    bool IsValid() const { return mulSize > 0; }

    // Between 5-5-5, 5-6-5 and 24-bit RGB; false for any other pair, its own format included.
    bool SetPixelFormat(KXPicturePixel target, KXPictureConversionHint hint = KXPictureConversionDefault);
    // Resizes a 16-bit picture in place to the truncated size.
    bool OperatorSetSize(const KXGeoVector2D& newSize, KXPictureReSizeHint hint);
    // Keeps only the rectangle at origin of that size, which must lie inside the picture.
    bool OperatorCrop(const KXGeoPoint2D& origin, const KXGeoVector2D& size);
    std::unique_ptr<KXPicture> GetCroppedPicture(const KXGeoPoint2D& origin, const KXGeoVector2D& size) const;
    // Always false.
    bool OperatorExpand(const KXGeoVector2D& newSize, KXPictureExpandHint hint);
    // Median of the window around each pixel, by brightness; positions outside count as black.
    bool FilterMedian(uint16_t windowWidth, uint16_t windowHeight);
    void Clone(const KXPicture& other);

    static uint32_t BitsPerPixel(KXPicturePixel format);
    // Bytes in one row of that many pixels; 0 for a picture without a format.
    static uint32_t RowBytes(KXPicturePixel format, uint32_t width);

protected:
    // LoadFromStream or SaveToStream on the named file, opened for it and closed afterwards.
    bool LoadThroughFile(const std::string& name);
    bool SaveThroughFile(const std::string& name);
    // The bytes between the position of a file being read and its end.
    static uint32_t BytesLeft(const KXFile& file);
    // Turns the 16-bit pixels between native and little-endian order (nothing on a
    // little-endian host).
    void SwapPixelsLittleEndian();

    // Replaces the buffer with a new one, not cleared, for a picture of that format and size.
    // False when it cannot be allocated; the picture is then empty.
    bool Allocate(KXPicturePixel format, uint16_t width, uint16_t height);

    KXPicturePixel mePixelFormat = KXPicturePixelNone;
    KXPictureInfo mInfo;

private:
    void Adopt(std::unique_ptr<uint8_t[]> data, uint32_t size, uint16_t width, uint16_t height, uint32_t pitch);
    // The rows of the rectangle in a new buffer; null after a report.
    std::unique_ptr<uint8_t[]> CopyRectangle(const KXGeoPoint2D& origin, const KXGeoVector2D& size, uint16_t& width,
                                             uint16_t& height, uint32_t& rowBytes) const;

    std::unique_ptr<uint8_t[]> mpData;
    std::unique_ptr<uint8_t[]> mpPalette;  // an 8-bit picture's palette; no loader fills it
    uint32_t mulSize = 0;
    uint16_t muWidth = 0;
    uint16_t muHeight = 0;
    uint32_t mulPitch = 0;
};

// The brightness orders of the median filter: red, the upper bits of green, and blue, averaged.
bool CompareRGB16(uint16_t a, uint16_t b);
bool CompareRGB15(uint16_t a, uint16_t b);
