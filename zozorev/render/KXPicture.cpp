/*
 * Keeps a picture in one owned byte buffer and converts, resizes, crops and filters it, or copies
 * it to and from the draw manager's surfaces. Resizing, cropping, filtering and conversions that
 * change the pixel size build their result in a second buffer and swap it in at the end, so a
 * failed allocation leaves the old picture intact. Allocate instead drops the old pixels first.
 * Size, dimensions and pitch describe the buffer and must change together with it, which is the
 * work of Adopt; the pixel format is set separately by the callers. The stream functions here just
 * report failure, and the functions that work by file name go through them.
 */
#include "zozorev/render/KXPicture.h"

#include <SDL_endian.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPixelFormat.h"

namespace {

// Running out of memory gives null instead of an exception, so callers must test the pointer. The
// bytes are not initialised.
std::unique_ptr<uint8_t[]> NewBuffer(size_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
}

// Packed 24-bit pixels in and out of a 16-bit format.
template <class Format>
void From24(const uint8_t* rgb, uint16_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i, rgb += 3) out[i] = Format::Pack(rgb[0], rgb[1], rgb[2]);
}

// Writes three bytes per pixel in the order red, green, blue, the order From24 reads.
template <class Format>
void To24(const uint16_t* in, uint8_t* rgb, size_t count) {
    for (size_t i = 0; i < count; ++i, rgb += 3) {
        rgb[0] = Format::Red8(in[i]);
        rgb[1] = Format::Green8(in[i]);
        rgb[2] = Format::Blue8(in[i]);
    }
}

// Works in place, which is possible because both formats take two bytes per pixel. The count is in
// pixels, not bytes.
template <class From, class To>
void Convert16(uint16_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) pixels[i] = To::template Convert<From>(pixels[i]);
}

// The average of a block of pixels, each field summed on its own.
template <class Format>
uint16_t BlockAverage(const uint16_t* block, size_t stride, int width, int height) {
    // Summing the fields apart keeps one colour from carrying into the next. The divisions round
    // down, and the block must hold at least one pixel.
    uint32_t red = 0, green = 0, blue = 0;
    for (int y = 0; y < height; ++y, block += stride) {
        for (int x = 0; x < width; ++x) {
            red += Format::Red(block[x]);
            green += Format::Green(block[x]);
            blue += Format::Blue(block[x]);
        }
    }
    const uint32_t count = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    return Format::Compose(red / count, green / count, blue / count);
}

// Each destination pixel averages a block whose sides are the whole part of the step, at least 1.
// Going from 10 pixels to 4 gives a step of 2.5 and blocks of 2 starting at 0, 2, 5 and 7, so
// columns 4 and 9 count for nothing. When the picture grows the block is a single pixel, which is
// repeated.
template <class Format>
void ResizeNice(const uint16_t* source, int oldWidth, int oldHeight, uint16_t* destination, int newWidth, int newHeight,
                float stepX, float stepY) {
    const int blockWidth = std::max(1, KXFloatToInt<int>(stepX));
    const int blockHeight = std::max(1, KXFloatToInt<int>(stepY));
    float sy = 0.0f;
    for (int y = 0; y < newHeight; ++y, sy += stepY) {
        // The accumulated step may round one pixel too far at the last block: keep it inside.
        const int top = std::min(KXFloatToInt<int>(sy), oldHeight - blockHeight);
        float sx = 0.0f;
        for (int x = 0; x < newWidth; ++x, sx += stepX) {
            const int left = std::min(KXFloatToInt<int>(sx), oldWidth - blockWidth);
            *destination++ = BlockAverage<Format>(source + static_cast<size_t>(top) * oldWidth + left, oldWidth,
                                                  blockWidth, blockHeight);
        }
    }
}

// Source pixels go forward to the destination pixel their accumulated position falls on; when
// the picture grows, the pixels that no source pixel reaches stay black.
void ResizeFast(const uint16_t* source, int oldWidth, int oldHeight, uint16_t* destination, int newWidth, int newHeight,
                float stepX, float stepY) {
    std::fill(destination, destination + static_cast<size_t>(newWidth) * newHeight, uint16_t{0});
    // The step here is new size over old, the inverse of the one ResizeNice takes. Halving 4
    // columns gives positions 0, 0.5, 1 and 1.5, thus columns 0, 0, 1 and 1; the later source
    // pixel overwrites the earlier.
    float fy = 0.0f;
    for (int y = 0; y < oldHeight; ++y, fy += stepY, source += oldWidth) {
        const int row = KXFloatToInt<int>(fy);
        // Rounding in the accumulated position could carry it to the new height, one row past the
        // buffer.
        if (row >= newHeight) break;
        uint16_t* out = destination + static_cast<size_t>(row) * newWidth;
        float fx = 0.0f;
        for (int x = 0; x < oldWidth; ++x, fx += stepX) {
            const int column = KXFloatToInt<int>(fx);
            if (column >= newWidth) break;
            out[column] = source[x];
        }
    }
}

// A key for ordering pixels, not a true luminance: red, green and blue add at most 31, 15 and 31,
// so 0xFFFF gives 77 / 3 = 25.
unsigned Brightness16(uint16_t v) { return ((v >> 11) + ((v >> 7) & 0x0F) + (v & 0x1F)) / 3; }
// Here the fields add at most 15, 30 and 31, and the top bit is ignored: 0x7FFF gives 76 / 3 = 25.
unsigned Brightness15(uint16_t v) { return (((v >> 11) & 0x0F) + ((v >> 5) & 0x1E) + (v & 0x1F)) / 3; }

// Replaces each pixel by the middle one of its window, ordered by brightness. Source and
// destination must be separate buffers, since later windows still read the unfiltered neighbours.
template <unsigned (*Brightness)(uint16_t)>
void Median(const uint16_t* source, uint16_t* destination, int width, int height, int windowWidth, int windowHeight,
            std::vector<uint16_t>& window) {
    const int halfWidth = (windowWidth - 1) / 2;
    const int halfHeight = (windowHeight - 1) / 2;
    const auto darker = [](uint16_t a, uint16_t b) { return Brightness(a) < Brightness(b); };
    // For a 3 by 3 window this is entry 4 of 0 to 8. The iterator stays valid because the window
    // is never resized in the loops.
    const auto middle = window.begin() + static_cast<ptrdiff_t>(window.size() / 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // An even window covers one pixel less than its size on each axis; the entries it
            // does not fill stay black.
            size_t n = 0;
            // Positions outside the picture count as black. In a corner a 3 by 3 window has 5 such
            // entries out of 9, so the result there has brightness 0.
            for (int wy = y - halfHeight; wy <= y + halfHeight; ++wy) {
                const bool rowInside = wy >= 0 && wy < height;
                for (int wx = x - halfWidth; wx <= x + halfWidth; ++wx)
                    window[n++] = rowInside && wx >= 0 && wx < width ? source[static_cast<size_t>(wy) * width + wx] : 0;
            }
            std::fill(window.begin() + static_cast<ptrdiff_t>(n), window.end(), uint16_t{0});
            // Puts just the middle entry in its sorted place, which is cheaper than a full sort.
            // It shuffles the window, so the window is filled afresh for every pixel.
            std::nth_element(window.begin(), middle, window.end(), darker);
            *destination++ = *middle;
        }
    }
}

}  // namespace

bool CompareRGB16(uint16_t a, uint16_t b) { return Brightness16(a) < Brightness16(b); }
bool CompareRGB15(uint16_t a, uint16_t b) { return Brightness15(a) < Brightness15(b); }

KXPicture::KXPicture() = default;

// The result of the load is dropped; after a failure the picture has no buffer.
KXPicture::KXPicture(KXDrawManager* drawManager, uint32_t handle) { LoadFromSurface(drawManager, handle); }

// Pixels are allocated for RGB565 alone, and they start out uninitialised. With another format
// just the format is recorded and the width and height go unused.
KXPicture::KXPicture(uint16_t width, uint16_t height, KXPicturePixel format) : mePixelFormat(format) {
    if (format == KXPicturePixelRGB565) Allocate(format, width, height);
}

KXPicture::KXPicture(const KXPicture& other) { Clone(other); }

KXPicture& KXPicture::operator=(const KXPicture& other) {
    if (this != &other) {
        // Clone copies the info too, but an assigned picture keeps its own, so it is saved and put
        // back. The copy constructor does take over the other's info.
        const KXPictureInfo info = mInfo;
        Clone(other);
        mInfo = info;
    }
    return *this;
}

// The qualified name binds the call to this class's own Erase.
KXPicture::~KXPicture() { KXPicture::Erase(); }

// Width, height, pitch and format stay as they were, so they do not prove that pixels exist; the
// byte size does.
void KXPicture::Erase() {
    mpData.reset();
    mulSize = 0;
}

const KXPictureInfo& KXPicture::GetInfoFromFile(const std::string&) { return mInfo; }
bool KXPicture::LoadFromFile(const std::string&) { return false; }
bool KXPicture::LoadFromStream(KXFile&) { return false; }
bool KXPicture::SaveToFile(const std::string&) { return false; }
bool KXPicture::SaveToStream(KXFile&) { return false; }

bool KXPicture::LoadThroughFile(const std::string& name) {
    KXFile file;
    // Open reports success as 0.
    if (file.Open(name, KXFile::ModeRead) != 0) return false;
    return LoadFromStream(file);
}

bool KXPicture::SaveThroughFile(const std::string& name) {
    // Written into memory, then replacing the file whole.
    return KXFileReplacement::Replace(name, [this](KXFile& file) { return SaveToStream(file); });
}

// A position at or past the end gives 0; the plain subtraction would wrap to a huge count.
uint32_t KXPicture::BytesLeft(const KXFile& file) {
    return file.GetPosition() < file.GetSize() ? file.GetSize() - file.GetPosition() : 0;
}

void KXPicture::SwapPixelsLittleEndian() {
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    // Swapping twice restores the pixels, so the same call serves both directions between native
    // and little-endian order.
    uint16_t* pixels = GetPixels16();
    for (uint32_t i = 0; i < mulSize / 2; ++i) pixels[i] = SDL_Swap16(pixels[i]);
#endif
}

// Both 15-bit and 16-bit pixels occupy 16 bits. An unknown format gives 0, which callers must not
// divide by.
uint32_t KXPicture::BitsPerPixel(KXPicturePixel format) {
    switch (format) {
    case KXPicturePixelMono: return 1;
    case KXPicturePixelIndexed: return 8;
    case KXPicturePixelRGB555:
    case KXPicturePixelRGB565: return 16;
    case KXPicturePixelRGB24: return 24;
    case KXPicturePixel32: return 32;
    default: return 0;
    }
}

// Rounds up to whole bytes with no further row padding: 10 mono pixels take (10 + 7) / 8 = 2
// bytes.
uint32_t KXPicture::RowBytes(KXPicturePixel format, uint32_t width) { return (width * BitsPerPixel(format) + 7) / 8; }

// The old pixels are gone even when this fails, and the new ones are not initialised.
bool KXPicture::Allocate(KXPicturePixel format, uint16_t width, uint16_t height) {
    Erase();
    mePixelFormat = format;
    const uint32_t pitch = RowBytes(format, width);
    // Pitch times height can exceed 32 bits, so the product is formed in 64 and checked against
    // the limit before it is narrowed.
    const uint64_t size = static_cast<uint64_t>(pitch) * height;
    std::unique_ptr<uint8_t[]> data = size <= kMaxByteSize ? NewBuffer(size) : nullptr;
    if (!data) {
        // A failed call leaves an empty picture of zero size that already carries the requested
        // format.
        muWidth = muHeight = 0;
        mulPitch = 0;
        return false;
    }
    Adopt(std::move(data), static_cast<uint32_t>(size), width, height, pitch);
    return true;
}

// Takes ownership of the new buffer and frees the old one, so nothing may still be reading the old
// pixels. The format is not touched: a caller that changes it must set it as well.
void KXPicture::Adopt(std::unique_ptr<uint8_t[]> data, uint32_t size, uint16_t width, uint16_t height, uint32_t pitch) {
    mpData = std::move(data);
    mulSize = size;
    muWidth = width;
    muHeight = height;
    mulPitch = pitch;
}

void KXPicture::Clone(const KXPicture& other) {
    if (this == &other) return;
    std::unique_ptr<uint8_t[]> data;
    // An empty source skips the allocation and leaves this picture without a buffer, so null is a
    // failure only inside this branch.
    if (other.mulSize > 0) {
        data = NewBuffer(other.mulSize);
        if (!data) {
            KXError(false, kSource, __LINE__, "Unable to allocate a copy of the picture");
            // Nothing has been changed yet, so the picture keeps its former contents; the caller
            // learns of the failure only through the error report.
            return;
        }
        std::memcpy(data.get(), other.mpData.get(), other.mulSize);
    }
    mePixelFormat = other.mePixelFormat;
    mInfo = other.mInfo;
    Adopt(std::move(data), other.mulSize, other.muWidth, other.muHeight, other.mulPitch);
}

// False also means that the format already matches, so a caller that accepts this case must
// compare the formats first, as SaveToSurface does.
bool KXPicture::SetPixelFormat(KXPicturePixel target, KXPictureConversionHint) {
    const KXPicturePixel from = mePixelFormat;
    if (from == target) return false;
    // Counted from the buffer, so that an erased picture, which keeps its size, converts nothing.
    const uint32_t fromBits = BitsPerPixel(from);
    // Below 8 bits the divisor fromBits / 8 would be 0. The conversions run through the pixels in
    // one go without looking at the pitch, so rows must be packed without gaps.
    const size_t pixelCount =
        fromBits < 8 ? 0 : std::min<size_t>(static_cast<size_t>(muWidth) * muHeight, mulSize / (fromBits / 8));

    // The two 16-bit formats convert in place: size and pitch stay valid and no allocation can
    // fail.
    if (from == KXPicturePixelRGB555 && target == KXPicturePixelRGB565) {
        Convert16<KXPixel555, KXPixel565>(GetPixels16(), pixelCount);
    } else if (from == KXPicturePixelRGB565 && target == KXPicturePixelRGB555) {
        Convert16<KXPixel565, KXPixel555>(GetPixels16(), pixelCount);
    } else if (from == KXPicturePixelRGB24 && (target == KXPicturePixelRGB555 || target == KXPicturePixelRGB565)) {
        std::unique_ptr<uint8_t[]> data = NewBuffer(pixelCount * 2);
        if (!data) {
            KXError(false, kSource, __LINE__,
                    "Unable to allocate new picture when trying to convert from 24 to 16 bits");
            return false;
        }
        uint16_t* out = reinterpret_cast<uint16_t*>(data.get());
        if (target == KXPicturePixelRGB565)
            From24<KXPixel565>(mpData.get(), out, pixelCount);
        else
            From24<KXPixel555>(mpData.get(), out, pixelCount);
        // Must come after the conversion, since it frees the 24-bit pixels just read. The new rows
        // are packed at two bytes per pixel.
        Adopt(std::move(data), static_cast<uint32_t>(pixelCount * 2), muWidth, muHeight, muWidth * 2u);
    } else if ((from == KXPicturePixelRGB555 || from == KXPicturePixelRGB565) && target == KXPicturePixelRGB24) {
        std::unique_ptr<uint8_t[]> data = NewBuffer(pixelCount * 3);
        if (!data) {
            KXError(false, kSource, __LINE__,
                    from == KXPicturePixelRGB565
                        ? "Unable to allocate new picture when trying to convert from 16 to 24 bits"
                        : "Unable to allocate new picture when trying to convert from 15 to 24 bits");
            return false;
        }
        if (from == KXPicturePixelRGB565)
            To24<KXPixel565>(GetPixels16(), data.get(), pixelCount);
        else
            To24<KXPixel555>(GetPixels16(), data.get(), pixelCount);
        Adopt(std::move(data), static_cast<uint32_t>(pixelCount * 3), muWidth, muHeight, muWidth * 3u);
    } else {
        return false;
    }
    // Reached only after a successful conversion, so after a failure the format still describes
    // the buffer.
    mePixelFormat = target;
    return true;
}

// Handles the two 16-bit formats alone. Fractions of the new size are cut for the dimensions but
// kept in the steps: 9 pixels resized to 4.5 become 4, sampled at a step of 9 / 4.5 = 2.
bool KXPicture::OperatorSetSize(const KXGeoVector2D& newSize, KXPictureReSizeHint hint) {
    if (mePixelFormat != KXPicturePixelRGB555 && mePixelFormat != KXPicturePixelRGB565) return false;
    if (hint != KXPictureReSizeFast && hint != KXPictureReSizeNice) return false;
    const int newWidth = KXFloatToInt<int>(newSize.x);
    const int newHeight = KXFloatToInt<int>(newSize.y);
    // Rejects zero sizes before they are divided by, and sizes that the 16-bit width and height
    // cannot hold.
    if (newWidth <= 0 || newHeight <= 0 || newWidth > 0xFFFF || newHeight > 0xFFFF || !IsValid()) return false;

    const size_t newBytes = static_cast<size_t>(newWidth) * newHeight * 2;
    std::unique_ptr<uint8_t[]> data = newBytes <= kMaxByteSize ? NewBuffer(newBytes) : nullptr;
    if (!data) {
        KXError(false, kSource, __LINE__, "Unable to allocate a new picture to resize the old one");
        return false;
    }
    uint16_t* out = reinterpret_cast<uint16_t*>(data.get());
    if (hint == KXPictureReSizeFast) {
        // The fast way maps source to destination and the nice way destination to source, so their
        // ratios are inverse: from 100 to 50 pixels the steps are 0.5 and 2.
        ResizeFast(GetPixels16(), muWidth, muHeight, out, newWidth, newHeight, newSize.x / muWidth,
                   newSize.y / muHeight);
    } else {
        const float stepX = muWidth / newSize.x;
        const float stepY = muHeight / newSize.y;
        if (mePixelFormat == KXPicturePixelRGB565)
            ResizeNice<KXPixel565>(GetPixels16(), muWidth, muHeight, out, newWidth, newHeight, stepX, stepY);
        else
            ResizeNice<KXPixel555>(GetPixels16(), muWidth, muHeight, out, newWidth, newHeight, stepX, stepY);
    }
    Adopt(std::move(data), static_cast<uint32_t>(newBytes), static_cast<uint16_t>(newWidth),
          static_cast<uint16_t>(newHeight), static_cast<uint32_t>(newWidth) * 2);
    return true;
}

// Shared by both crop functions. The width and height are set only on success, so the caller must
// test the returned buffer before using them.
std::unique_ptr<uint8_t[]> KXPicture::CopyRectangle(const KXGeoPoint2D& origin, const KXGeoVector2D& size,
                                                    uint16_t& width, uint16_t& height, uint32_t& rowBytes) const {
    const uint32_t bits = BitsPerPixel(mePixelFormat);
    if (bits == 0) {
        KXError(false, kSource, __LINE__, "Unknown picture format");
        return nullptr;
    }
    // With 64-bit values the sums x + w and y + h have room beyond the range of the 16-bit
    // dimensions they are tested against.
    const int64_t x = KXFloatToInt<int64_t>(origin.x), y = KXFloatToInt<int64_t>(origin.y);
    const int64_t w = KXFloatToInt<int64_t>(size.x), h = KXFloatToInt<int64_t>(size.y);
    // A rectangle that reaches over an edge is refused, not clipped: in a picture 100 wide, x = 90
    // with w = 10 passes and w = 11 fails.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > muWidth || y + h > muHeight || !IsValid()) {
        KXError(false, kSource, __LINE__, "The crop rectangle lies outside the picture");
        return nullptr;
    }
    rowBytes = static_cast<uint32_t>(w * bits / 8);
    std::unique_ptr<uint8_t[]> data = NewBuffer(static_cast<size_t>(rowBytes) * h);
    if (!data) {
        KXError(false, kSource, __LINE__, "Unable to allocate a chunk of ram to resize the picture");
        return nullptr;
    }
    // With 24-bit pixels, x = 10 starts 30 bytes into the row and w = 4 copies 12 bytes. The
    // source advances by the full pitch, while the copy is packed.
    const uint8_t* from = mpData.get() + y * mulPitch + (x * bits + 7) / 8;
    for (int64_t row = 0; row < h; ++row, from += mulPitch) std::memcpy(data.get() + row * rowBytes, from, rowBytes);
    width = static_cast<uint16_t>(w);
    height = static_cast<uint16_t>(h);
    return data;
}

bool KXPicture::OperatorCrop(const KXGeoPoint2D& origin, const KXGeoVector2D& size) {
    // Indexed pictures are turned away here, before the copy; GetCroppedPicture has no such test.
    if (mePixelFormat == KXPicturePixelIndexed) {
        KXError(false, kSource, __LINE__, "Unknown picture format");
        return false;
    }
    uint16_t width = 0, height = 0;
    uint32_t rowBytes = 0;
    std::unique_ptr<uint8_t[]> data = CopyRectangle(origin, size, width, height, rowBytes);
    if (!data) return false;
    // The copy is complete by now, so the old buffer can be released. The format and the info stay
    // as they are.
    Adopt(std::move(data), rowBytes * height, width, height, rowBytes);
    return true;
}

// Leaves this picture alone and hands the caller a new one with the same format and info, or null
// when the rectangle is refused or memory runs out.
std::unique_ptr<KXPicture> KXPicture::GetCroppedPicture(const KXGeoPoint2D& origin, const KXGeoVector2D& size) const {
    uint16_t width = 0, height = 0;
    uint32_t rowBytes = 0;
    std::unique_ptr<uint8_t[]> data = CopyRectangle(origin, size, width, height, rowBytes);
    if (!data) return nullptr;
    auto picture = std::make_unique<KXPicture>();
    picture->mePixelFormat = mePixelFormat;
    picture->mInfo = mInfo;
    picture->Adopt(std::move(data), rowBytes * height, width, height, rowBytes);
    return picture;
}

bool KXPicture::OperatorExpand(const KXGeoVector2D&, KXPictureExpandHint) { return false; }

// Changes the pixels but not the dimensions. The work grows with the window's area, as each pixel
// gathers a whole window.
bool KXPicture::FilterMedian(uint16_t windowWidth, uint16_t windowHeight) {
    if (mePixelFormat != KXPicturePixelRGB555 && mePixelFormat != KXPicturePixelRGB565) return false;
    if (windowWidth == 0 || windowHeight == 0 || !IsValid()) return false;
    std::unique_ptr<uint8_t[]> data = NewBuffer(mulSize);
    std::vector<uint16_t> window;
    // The vector reports a lack of memory by throwing, NewBuffer by null; dropping the buffer here
    // lets one test cover both.
    try {
        window.resize(static_cast<size_t>(windowWidth) * windowHeight);
    } catch (const std::bad_alloc&) {
        data.reset();
    }
    if (!data) {
        KXError(false, kSource, __LINE__, "Unable to allocate a picture for the median filter");
        return false;
    }
    uint16_t* out = reinterpret_cast<uint16_t*>(data.get());
    if (mePixelFormat == KXPicturePixelRGB565)
        Median<Brightness16>(GetPixels16(), out, muWidth, muHeight, windowWidth, windowHeight, window);
    else
        Median<Brightness15>(GetPixels16(), out, muWidth, muHeight, windowWidth, windowHeight, window);
    // Format, size and pitch are unchanged, so swapping the buffer is enough.
    mpData = std::move(data);
    return true;
}

// The picture takes the surface's size and the screen's 16-bit format; pixel mode 16 means RGB565
// and any other value RGB555.
bool KXPicture::LoadFromSurface(KXDrawManager* drawManager, uint32_t handle) {
    KXDrawViewport viewport;
    if (!drawManager->GetSurfaceViewport(handle, viewport, 0)) return false;
    const KXPicturePixel format = drawManager->GetPixelMode() == 16 ? KXPicturePixelRGB565 : KXPicturePixelRGB555;
    // The result is kept instead of returned at once, because the viewport must be released on
    // failure too.
    const bool allocated = Allocate(format, viewport.muWidth, viewport.muHeight);
    if (allocated) {
        mpPalette.reset();
        const uint8_t* from = reinterpret_cast<const uint8_t*>(viewport.mpPixels);
        // Rows are copied one by one because the surface's pitch may differ from the packed pitch
        // of the picture.
        for (uint32_t y = 0; y < muHeight; ++y, from += viewport.mulPitch)
            std::memcpy(mpData.get() + y * mulPitch, from, mulPitch);
    } else {
        KXError(false, kSource, __LINE__, "Unable to allocate a picture for the surface");
    }
    drawManager->ReleaseSurfaceViewport(viewport);
    return allocated;
}

// Nothing is scaled: the picture must have exactly the surface's size.
bool KXPicture::SaveToSurface(KXDrawManager* drawManager, uint32_t handle) {
    if (muWidth != drawManager->GetWidth(handle) || muHeight != drawManager->GetHeight(handle)) return false;
    const KXPicturePixel screenFormat = drawManager->GetPixelMode() == 16 ? KXPicturePixelRGB565 : KXPicturePixelRGB555;
    // The conversion alters the picture itself, so a 24-bit picture is still 16-bit after saving.
    // Formats without a conversion, such as indexed, fail here.
    if (mePixelFormat != screenFormat && !SetPixelFormat(screenFormat)) return false;
    // Tested before the viewport is taken, so this exit has nothing to release.
    if (!IsValid()) return false;

    KXDrawViewport viewport;
    if (!drawManager->GetSurfaceViewport(handle, viewport, 0)) return false;
    uint8_t* to = reinterpret_cast<uint8_t*>(viewport.mpPixels);
    // Bounded by the viewport as well as the picture, so the copy stays within both even if the
    // locked view is smaller than the size compared above.
    const uint32_t rowBytes = std::min<uint32_t>(mulPitch, viewport.muWidth * 2u);
    const uint32_t rows = std::min<uint32_t>(muHeight, viewport.muHeight);
    for (uint32_t y = 0; y < rows; ++y, to += viewport.mulPitch) std::memcpy(to, mpData.get() + y * mulPitch, rowBytes);
    drawManager->ReleaseSurfaceViewport(viewport);
    return true;
}
