// The sprite bank: frames made at run time from resource pictures.
#include <algorithm>

#include "orrinvale/mapview/VLFrameColorRules.h"
#include "orrinvale/mapview/VLFrameDecoders.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLFramePacking.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXResourceManager.h"

// Trims the surface to the rectangle that holds its non-key pixels, packs that rectangle as plain
// rows and reports its place and size through the reference parameters. When no viewport can be
// had it returns null and leaves them as the caller set them, which AddRowFromResource relies on
// for width and height.
std::unique_ptr<uint16_t[]> VLFrameHolder::CreatePackedSpriteFromSurface(uint32_t surface, uint32_t& size,
                                                                         uint16_t& width, uint16_t& height,
                                                                         int32_t& offsetX, int32_t& offsetY) {
    KXDrawViewport viewport;
    if (mpDrawManager == nullptr || !mpDrawManager->GetSurfaceViewport(surface, viewport, 0)) return nullptr;
    const bool bFifteen = PixelMode() == 15;
    // The rectangle search and the packing both compare with the 16-bit key, so a 15-bit surface
    // is converted in place first, marker pixels excepted.
    if (bFifteen) ConvertToSixteen(viewport.mpPixels, viewport.muWidth, viewport.muHeight, viewport.mulPitch,
                                   vlcolor::kMarker);
    const uint32_t stride = viewport.mulPitch / 2;
    const VLPixelRectangle rectangle =
        VLFindOpaqueRectangle(viewport.mpPixels, stride, viewport.muWidth, viewport.muHeight, vlcolor::kKey565);
    std::vector<uint16_t> words;
    VLPackPlainRows(viewport.mpPixels, stride, rectangle, vlcolor::kKey565, words);
    offsetX = static_cast<int32_t>(rectangle.mulLeft);
    offsetY = static_cast<int32_t>(rectangle.mulTop);
    width = static_cast<uint16_t>(rectangle.mulWidth);
    height = static_cast<uint16_t>(rectangle.mulHeight);
    // Counted in bytes: 300 packed words give a size of 600.
    size = static_cast<uint32_t>(words.size() * 2);
    // The conversion above changed the viewport's pixels themselves, so they are turned back
    // before the viewport is released.
    if (bFifteen) ConvertToFifteen(viewport.mpPixels, viewport.muWidth, viewport.muHeight, viewport.mulPitch,
                                   vlcolor::kMarker);
    mpDrawManager->ReleaseSurfaceViewport(viewport);
    // The extra zeroed word is not counted in size. It keeps the array non-null even when nothing
    // was packed, so an empty result is not taken for a failure.
    std::unique_ptr<uint16_t[]> packed(new uint16_t[words.size() + 1]());
    std::copy(words.begin(), words.end(), packed.get());
    return packed;
}

// The first call for a collection appends its frames to the bank. Later calls pack the pictures
// again only to refresh sizes and offsets; the pixel data already held stays.
uint32_t VLFrameHolder::AddRowFromResource(KXResourceManager* resources, int32_t collection, uint16_t& count,
                                           KXArray<KXGeoVector2D>& offsets) {
    offsets.Destroy();
    const auto known = mmapCollections.find(collection);
    const uint32_t pictures = resources->GetNumberOfPictureOfCollection(collection);
    // With 12 frames made earlier, 15 pictures now still give 12, while 9 give 9 and leave the
    // last three frames untouched.
    const bool bNew = known == mmapCollections.end();
    // A known collection keeps its frames: only as many as it had when they were made.
    const Collection frames = bNew ? Collection{GetNumberOfFrames(), pictures}
                                   : Collection{known->second.mulFirst, std::min(pictures, known->second.mulCount)};
    // The sum is taken in 64 bits so that it cannot wrap.
    if (bNew) marrPackedSprites.resize(uint64_t{frames.mulFirst} + frames.mulCount);
    for (uint32_t i = 0; i < frames.mulCount; ++i) {
        uint32_t handle = 0;
        if (!resources->GetSurfaceForResource(collection, i, handle))
            KXError(true, kSource, __LINE__, "Unable to retrieve surface from resource");
        VLpackedSprite& frame = marrPackedSprites[frames.mulFirst + i];
        uint32_t size = 0;
        uint16_t width = frame.muwWidth, height = frame.muwHeight;
        int32_t offsetX = 0, offsetY = 0;
        std::unique_ptr<uint16_t[]> packed =
            CreatePackedSpriteFromSurface(handle, size, width, height, offsetX, offsetY);
        offsets.InsertLast(KXGeoVector2D(static_cast<float>(offsetX), static_cast<float>(offsetY)));
        frame.muwWidth = width;
        frame.muwHeight = height;
        frame.mulPackedSize = size;
        if (bNew) {
            frame.mbPageable = false;
            frame.muwDictionary = kNoDictionary;
            if (packed) {
                // UnCompressFrame applies the law while decoding only for pageable frames, so
                // these need it in their stored pixels, before the array is moved into the frame.
                ApplyOstrelLaw(packed.get(), size, ShadowColor());
                frame.mpData = std::move(packed);
                frame.mulDataWords = size / 2;
            }
        }
        // Kept data is checked against the refreshed size.
        frame.mbDamaged = false;
        CheckFrame(frames.mulFirst + i);
    }
    if (bNew) mmapCollections[collection] = frames;
    count = static_cast<uint16_t>(frames.mulCount);
    return frames.mulFirst;
}
