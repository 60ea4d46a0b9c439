// The animated sprite: picture boxes, decoding into a target surface, masks over the frame, the
// edge map and the outlines, blit boxes and picking.
#include <algorithm>
#include <cmath>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXListUnique.h"
#include "zozorev/render/KXDisBox2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

// The key colour of decoded frames in a pixel mode; 0 for a mode that has none.
uint16_t KeyOf(uint16_t pixelMode) { return pixelMode == 16 ? 0x07C0 : pixelMode == 15 ? 0x03E0 : 0; }

// The level's shadow colour, or `otherwise` while no mission runs.
uint16_t ShadowOr(const VLFrameHolder* holder, uint16_t otherwise) {
    // Callers pass their key colour as the fallback, so without an engine the shadow test matches
    // only pixels that are transparent anyway.
    const VLSpriteBankEngine* engine = holder != nullptr ? holder->GetEngine() : nullptr;
    return engine != nullptr ? engine->GetShadowColor() : otherwise;
}

// A row of a mask expands to at most this many bytes: a row entry holds at most 255 bytes, and a
// repeated run of two of them gives 127.
constexpr uint32_t kMaskRowCapacity = 127 * 127;

// Calls cover(x, y, lastColumn) for every pixel of the frame (width x height) that the mask covers,
// the mask's top-left corner at (left, top) in the frame; lastColumn tells the last column of the
// covered area of the row. A row that does not decode ends the walk.
template <typename Cover>
void ForEachCoveredPixel(const VLMask& mask, int32_t left, int32_t top, int32_t width, int32_t height, Cover cover) {
    // The buffer is static and refilled for each row, so a cover callback must not start another
    // walk with the same callback type.
    static uint8_t row[kMaskRowCapacity];
    if (left >= width || top >= height) return;
    uint32_t offset = 0;
    for (int32_t y = top; y < height; ++y) {
        uint32_t count = 0;
        // Rows above the frame are decoded too, because the offset is carried from one row to the
        // next; only after that may a row with negative y be passed over.
        if (!mask.DecodeRow(offset, row, kMaskRowCapacity, count)) return;
        if (y < 0) continue;
        // The 64-bit sum keeps a mask far to the right or a long row from overflowing before it is
        // cut to the frame's width.
        const int32_t end = std::min<int64_t>(width, int64_t{left} + 8 * int64_t{count});
        for (int32_t x = std::max(left, 0); x < end; ++x) {
            const int32_t bit = x - left;
            // The highest bit of a byte is its leftmost pixel: bit 10 of a row is tested in byte 1
            // with 0x80 >> 2 = 0x20. With left at -10, column 0 of the frame starts at that bit.
            if ((row[bit >> 3] & (0x80 >> (bit & 7))) != 0) cover(x, y, x == end - 1);
        }
    }
}

}  // namespace

void VLSprite::ComputeDisplayOrder(VLElement* reference, bool behind) {
    if (reference != nullptr) {
        // Takes the reference's depth as it is now, so that depth must be up to date before this
        // call, and the reference must have a sprite. A reference at depth 240 gives about 239.999
        // behind it and 240.001 in front.
        mfDisplayDepth = reference->mpSprite->GetDisplayDepth() + (behind ? -0.001f : 0.001f);
    } else {
        mfDisplayDepth = mvPosition3D.y;
    }
}

// Boxes ------------------------------------------------------------------------------------------

void VLSprite::UpdateBoundingBox() {
    // The box follows the current frame and mpointSprite, so it goes stale when either changes.
    // CreateTargetSprite does not refresh it, yet ApplyMasks searches the grid with it.
    const KXGeoPoint2D p0 = mpointSprite + GetCurrentOffset();
    mBoundingBox = KXGeoBoundingBox2D(p0, p0 + KXGeoVector2D(GetCurrentSpriteWidth(), GetCurrentSpriteHeight()));
}

KXGeoBoundingBox2D VLSprite::GetBoundingBox(uint16_t row, uint16_t frame) const {
    // This box is relative to the sprite's own position; unlike mBoundingBox it leaves out
    // mpointSprite.
    const KXGeoVector2D offset = GetOffset(row, frame);
    return KXGeoBoundingBox2D(0.0f, 0.0f, GetSpriteWidth(row, frame), GetSpriteHeight(row, frame)) + offset;
}

KXGeoBoundingBox2D VLSprite::GetGlobalBoundingBox() const {
    KXGeoBoundingBox2D box;
    // Joins the boxes of all frames in all rows, relative to the sprite's position. Without a
    // script the box is returned as it was constructed.
    const KXArray<VLSpriteScript>* rows = Rows();
    const int32_t count = rows != nullptr ? rows->GetSize() : 0;
    for (int32_t r = 0; r < count; ++r) {
        const auto row = static_cast<uint16_t>(r);
        for (uint16_t f = 0; f < GetNumberOfFrameForSprite(row); ++f) {
            const KXGeoBoundingBox2D frame = GetBoundingBox(row, f);
            box.Expand(frame.GetTopLeft());
            box.Expand(frame.GetBottomRight());
        }
    }
    return box;
}

bool VLSprite::IsOnScreen(const KXGeoBoundingBox2D& view, float) {
    // The position is recomputed only when its validity bit is clear, but the box is rebuilt on
    // each call because it also depends on the frame. The order matters, as the box is built from
    // the position.
    if ((mulPositionValidity & ValidSprite) == 0) ComputePositionSprite();
    UpdateBoundingBox();
    return mBoundingBox.IsIntersecting(view);
}

bool VLSprite::BlitBoxes(const KXGeoBoundingBox2D& view, float zoom, const KXGeoPoint2D& p0,
                         const KXGeoVector2D& size, KXGeoBoundingBox2D& source,
                         KXGeoBoundingBox2D& destination) const {
    const KXGeoBoundingBox2D visible = KXGeoBoundingBox2D(p0, p0 + size).Clip(view);
    // Boxes that only touch the view can leave an area without width or height; rejecting it here
    // spares the callers an empty blit.
    if (!visible.IsSomewhere() || visible.GetTopLeft().x >= visible.GetBottomRight().x ||
        visible.GetTopLeft().y >= visible.GetBottomRight().y) {
        return false;
    }
    // The part of the picture cut off at the left and top by the view, which is where the source
    // box has to start.
    const KXGeoVector2D origin = visible.GetTopLeft() - p0;
    const KXGeoPoint2D& v = view.GetTopLeft();
    if (zoom == 0.5f) {
        // Every drawn pixel takes the picture's pixel at an even view position.
        int32_t x0 = KXFloatToInt<int32_t>(visible.GetTopLeft().x - v.x);
        int32_t y0 = KXFloatToInt<int32_t>(visible.GetTopLeft().y - v.y);
        int32_t x1 = KXFloatToInt<int32_t>(visible.GetBottomRight().x - v.x);
        int32_t y1 = KXFloatToInt<int32_t>(visible.GetBottomRight().y - v.y);
        int32_t sx = KXFloatToInt<int32_t>(std::floor(origin.x));
        int32_t sy = KXFloatToInt<int32_t>(std::floor(origin.y));
        // An odd start moves on by one in both view and picture, so the two stay in step. A
        // picture 10 wide at view position 1 starts at x0 = 2 and sx = 1 and ends at x1 = 11. Its
        // width is 5 + 1 - 1 = 5, so it fills columns 1 to 5 from view positions 2, 4, 6, 8 and
        // 10.
        if ((x0 & 1) != 0) ++x0, ++sx;
        if ((y0 & 1) != 0) ++y0, ++sy;
        if ((x1 & 1) == 0) --x1;
        if ((y1 & 1) == 0) --y1;
        // x1 >> 1 is the last column drawn; the blit's boxes end one past it.
        const int32_t width = (x1 >> 1) + 1 - (x0 >> 1), height = (y1 >> 1) + 1 - (y0 >> 1);
        // A strip one pixel wide at an odd view position has no even position to draw: x0 goes
        // from 1 to 2 and x1 from 2 to 1, which gives a width of 0.
        if (width <= 0 || height <= 0) return false;
        destination = KXGeoBoundingBox2D(x0 >> 1, y0 >> 1, (x0 >> 1) + width, (y0 >> 1) + height);
        source = KXGeoBoundingBox2D(sx, sy, sx + 2.0f * width, sy + 2.0f * height);
    } else {
        // The source keeps the picture's own size at any zoom handled here; only the destination
        // is enlarged. Zooms other than 0.5 and 2 are drawn one to one.
        const KXGeoVector2D visibleSize = visible.GetBottomRight() - visible.GetTopLeft();
        source = KXGeoBoundingBox2D(KXGeoPoint2D(origin.x, origin.y), KXGeoPoint2D(origin.x, origin.y) + visibleSize);
        destination = visible - KXGeoVector2D(v.x, v.y);
        if (zoom == 2.0f) destination *= 2.0f;
    }
    return true;
}

bool VLSprite::GenerateBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                               KXGeoBoundingBox2D& destination) {
    // The size is that of the frame last decoded by CreateTargetSprite, so the decoding has to
    // come before the blit box.
    return BlitBoxes(view, zoom, mpointSprite + GetCurrentOffset(), KXGeoVector2D(muwMaxWidth, muwMaxHeight), source,
                     destination);
}

bool VLSprite::GenerateBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                               KXGeoBoundingBox2D& destination, const KXGeoVector2D& shift) {
    // The outline drawn around the shifted frame lies two pixels outside each span.
    return BlitBoxes(view, zoom, mpointSprite - shift + GetCurrentOffset(),
                     KXGeoVector2D(muwMaxWidth + shift.x + 3.0f, muwMaxHeight + shift.y), source, destination);
}

// Decoding ---------------------------------------------------------------------------------------

bool VLSprite::CreateTargetSprite(const VLspriteRenderingInfo& info) {
    if (mpDrawManager == nullptr || mpFrameHolder == nullptr) return false;
    KXDrawViewport pixels;
    if (!mpDrawManager->GetSurfaceViewport(info.mulTargetSurface, pixels, 0)) return false;
    // The masked flag is itself the number added to the current frame, so its numeric value
    // matters and not just whether it is set.
    const uint16_t frame = static_cast<uint16_t>(muwFrame + (info.mulFlags & VLspriteRenderingInfo::NextFrame));
    const uint32_t bankID = GetBankIDFor(muwRow, frame);
    // Recorded only once the surface is available, so a failed call leaves the old size in place.
    // Blit boxes and mask clipping both work with these two values.
    muwMaxWidth = mpFrameHolder->GetSpriteWidth(bankID);
    muwMaxHeight = mpFrameHolder->GetSpriteHeight(bankID);
    // Wiping the shadow takes precedence when the silhouette flag is set as well.
    if ((info.mulFlags & VLspriteRenderingInfo::WipeShadow) != 0) {
        mpFrameHolder->UnCompressFrameWipeShadow(pixels, bankID, info.meVariant);
    } else if ((info.mulFlags & VLspriteRenderingInfo::Silhouette) != 0) {
        mpFrameHolder->UnCompressFrameIntoTheShadow(pixels, bankID, info.muwSilhouetteColor, info.meVariant);
    } else {
        mpFrameHolder->UnCompressFrame(pixels, bankID, info.meVariant);
    }
    mbTargetDrawn = true;
    // A fresh decode has removed the holes of earlier masks; ApplyMasks sets the flag again if
    // masks apply to this frame.
    mbMasked = false;
    // Must run before the masks, which overwrite covered pixels with the key colour: a map made
    // afterwards would trace the visible remains and not the whole frame. The map is kept while
    // the bank frame stays the same.
    if ((info.mulFlags & VLspriteRenderingInfo::EdgeMap) != 0 && bankID != mulEdgeMapBankID) {
        GenerateEdgeMap(pixels, KXGeoVector2D(muwMaxWidth, muwMaxHeight));
        mulEdgeMapBankID = bankID;
    }
    if (info.mulApplyMasks == 1) ApplyMasks(info, pixels);
    mpDrawManager->ReleaseSurfaceViewport(pixels);
    return true;
}

void VLSprite::ApplyMasks(const VLspriteRenderingInfo& info, KXDrawViewport& pixels) {
    if (mpFastFindGrid == nullptr) return;
    KXListUnique<VLMask*> masks;
    if (info.mlMaskSource == VLspriteRenderingInfo::MasksOfCharacter) {
        mpFastFindGrid->GetMasksAppliedToCharacter(masks, musLayer, mBoundingBox, mpointMap);
    } else if (info.mlMaskSource == VLspriteRenderingInfo::MasksOfProjectile ||
               info.mlMaskSource == VLspriteRenderingInfo::MasksOfProjectileUnder) {
        // The grid's extra top plane holds the masks of bodies in the air.
        mpFastFindGrid->GetMasksAppliedToProjectile(masks, mpFastFindGrid->GetLayerCount(), mBoundingBox, mvPosition3D,
                                                    info.mlMaskSource == VLspriteRenderingInfo::MasksOfProjectileUnder);
    }
    // A mask source that matches none of the cases above also ends here, with mbMasked still
    // false.
    if (masks.GetSize() == 0) return;
    // Set as soon as a mask is found, even if it turns out to cover no pixel. IsPixelOfSprite
    // reads it to decide whether the frame must be decoded again.
    mbMasked = true;
    const KXGeoPoint2D origin = mpointSprite + GetCurrentOffset();
    for (int32_t i = 0; i < masks.GetSize(); ++i) {
        if (info.mulMaskMode == VLspriteRenderingInfo::MaskOutlined) {
            DrawMaskOverSprite(*masks[i], pixels, origin, info.muwOutlineColor);
        } else {
            DrawMaskOverSpriteHidden(*masks[i], pixels, origin);
        }
    }
}

// Masks over the frame ---------------------------------------------------------------------------

void VLSprite::DrawMaskOverSpriteHidden(const VLMask& mask, KXDrawViewport& pixels, const KXGeoPoint2D& origin) {
    const uint16_t key = KeyOf(pixels.muPixelMode);
    // A pixel mode without a key colour cannot show a hole, so the frame is left as it is.
    if (key == 0) return;
    // The pitch is in bytes and a pixel takes two, so half the pitch steps one line down.
    const uint32_t stride = pixels.mulPitch / 2;
    // Subtracting the origin turns map positions into frame positions: a mask at 120 over a frame
    // at 100 starts in column 20. The smaller of frame and surface size keeps writes inside the
    // surface.
    ForEachCoveredPixel(mask, KXFloatToInt<int32_t>(mask.mbox.GetTopLeft().x - origin.x),
                        KXFloatToInt<int32_t>(mask.mbox.GetTopLeft().y - origin.y),
                        std::min(muwMaxWidth, pixels.muWidth), std::min(muwMaxHeight, pixels.muHeight),
                        [&](int32_t x, int32_t y, bool) { pixels.mpPixels[x + y * stride] = key; });
}

void VLSprite::DrawMaskOverSprite(const VLMask& mask, KXDrawViewport& pixels, const KXGeoPoint2D& origin,
                                  uint16_t colour) {
    const uint16_t key = KeyOf(pixels.muPixelMode);
    if (key == 0) return;
    const uint16_t shadow = ShadowOr(mpFrameHolder, key);
    const uint32_t stride = pixels.mulPitch / 2;
    // Shadow pixels are treated as transparent, so the line follows the body and not its shadow.
    const auto seen = [&](uint16_t pixel) { return pixel == shadow ? key : pixel; };
    ForEachCoveredPixel(mask, KXFloatToInt<int32_t>(mask.mbox.GetTopLeft().x - origin.x),
                        KXFloatToInt<int32_t>(mask.mbox.GetTopLeft().y - origin.y),
                        std::min(muwMaxWidth, pixels.muWidth), std::min(muwMaxHeight, pixels.muHeight),
                        [&](int32_t x, int32_t y, bool lastColumn) {
                            uint16_t* at = pixels.mpPixels + x + y * stride;
                            bool border = false;
                            // The walk goes left to right, so the right neighbour still holds its
                            // old pixel when it is compared; the last column has no neighbour
                            // within the area. Covered pixels key, A, A, key become colour, key,
                            // colour, key: the line falls on the pixel just left of each change.
                            if (!lastColumn) {
                                const uint16_t a = seen(at[0]), b = seen(at[1]);
                                border = a != b && (a == key || b == key);
                            }
                            *at = border ? colour : key;
                        });
}

// The edge map and the outlines --------------------------------------------------------------------

void VLSprite::GenerateEdgeMap(const KXDrawViewport& pixels, const KXGeoVector2D& size) {
    // Sized for the target: spans of two pixels or more, gaps of two or more, and one entry in
    // passing for a span being dropped or merged.
    const size_t needed = 2 + size_t{pixels.muHeight} * (pixels.muWidth / 2u + 3u);
    // The vector only grows, so its size does not tell how much of it belongs to the current
    // frame. A target of 64 x 10 needs 2 + 10 * (32 + 3) = 352 entries.
    if (mvectorEdgeMap.size() < needed) mvectorEdgeMap.resize(needed);
    const int32_t width = std::min(KXFloatToInt<int32_t>(size.x), int32_t{pixels.muWidth});
    const int32_t height = std::min(KXFloatToInt<int32_t>(size.y), int32_t{pixels.muHeight});
    // Entry 0 holds the number of rows and entry 1 the number of entries used. Each row follows as
    // a count and that many edge columns. The vector must not be resized while this pointer and
    // the row's count pointer are in use.
    uint16_t* map = mvectorEdgeMap.data();
    const uint16_t key = pixels.muColorKey;
    const uint16_t shadow = ShadowOr(mpFrameHolder, key);
    // Starting at the width and at 0 lets the first edges found replace both values; a frame
    // without opaque pixels keeps them.
    muwEdgeMinX = static_cast<uint16_t>(std::max(width, 0));
    muwEdgeMaxX = 0;
    map[0] = static_cast<uint16_t>(std::max(height, 0));
    size_t used = 2;
    const uint16_t* line = pixels.mpPixels;
    for (int32_t y = 0; y < height; ++y, line += pixels.mulPitch / 2) {
        uint16_t* count = map + used++;
        *count = 0;
        bool inside = false;
        for (int32_t x = 0; x < width; ++x) {
            const bool opaque = line[x] != key && line[x] != shadow;
            if (opaque == inside) continue;
            inside = opaque;
            // The row's entries alternate left and right edges: an even count ends on a right one.
            const bool lastIsRight = *count != 0 && (*count & 1) == 0;
            const bool lastIsLeft = (*count & 1) != 0;
            if (opaque) {
                // Taking back the right edge reopens the span. With columns 3 to 5 and 7 opaque,
                // the edge 5 equals 7 - 2 and is removed, so the row ends up with the single span
                // 3 to 7.
                if (lastIsRight && map[used - 1] == x - 2) {
                    --used, --*count;  // a one-pixel gap: the spans merge
                } else {
                    map[used++] = static_cast<uint16_t>(x), ++*count;
                    muwEdgeMinX = std::min(muwEdgeMinX, static_cast<uint16_t>(x));
                }
            } else if (lastIsLeft && map[used - 1] == x - 1) {
                --used, --*count;  // a span of one pixel is dropped
            } else {
                map[used++] = static_cast<uint16_t>(x - 1), ++*count;
                muwEdgeMaxX = std::max(muwEdgeMaxX, static_cast<uint16_t>(x - 1));
            }
        }
        // A span that reaches the frame's side still needs a right edge, because DrawOutline tells
        // left from right by whether an entry's index is even or odd.
        if (inside) map[used++] = static_cast<uint16_t>(width), ++*count;
    }
    map[1] = static_cast<uint16_t>(used);
}

template <typename Draws>
void VLSprite::DrawOutline(uint32_t surface, uint16_t colour, uint16_t thickness, KXGeoVector2D& shift,
                           uint32_t flags, Draws draws) {
    // Without bit 0 of the flags or without a map, shift is left untouched.
    if ((flags & 1) == 0 || mvectorEdgeMap.size() < 2) return;
    int32_t shiftX = 0;
    // The outline needs thickness columns left of the leftmost edge. With an edge at 1 and a
    // thickness of 2 it would start at column -1; moved by 2 it takes columns 1 and 2. Only the
    // outline moves here, not the frame's pixels. The caller must set shift beforehand, as it is
    // written only in this case.
    if (thickness > muwEdgeMinX) {
        shiftX = thickness;
        shift = KXGeoVector2D(thickness, 0.0f);
    }
    KXDrawViewport pixels;
    // Only a thickness of 2 is drawn, but shift may already have been changed by then.
    if (thickness != 2 || mpDrawManager == nullptr || !mpDrawManager->GetSurfaceViewport(surface, pixels, 0)) return;
    const uint32_t stride = pixels.mulPitch / 2;
    const auto set = [&](int32_t x, int32_t y) {
        if (x >= 0 && x < pixels.muWidth) pixels.mpPixels[x + y * stride] = colour;
    };
    const uint16_t* map = mvectorEdgeMap.data();
    const size_t size = mvectorEdgeMap.size();
    size_t at = 2;
    for (int32_t y = 0; y < map[0] && y < pixels.muHeight && at < size; ++y) {
        const uint16_t count = map[at++];
        for (uint16_t k = 0; k < count && at + k < size; ++k) {
            const int32_t x = map[at + k];
            // The filter gets the edge's column in the frame, before the shift, and decides for
            // both outline pixels of that edge at once.
            if (!draws(y, x)) continue;
            // Even entries are left edges and grow to the left, odd ones to the right. Edges 10
            // and 20 without a shift colour columns 8 and 9, then 21 and 22.
            if ((k & 1) == 0) {
                set(x + shiftX - 1, y), set(x + shiftX - 2, y);
            } else {
                set(x + shiftX + 1, y), set(x + shiftX + 2, y);
            }
        }
        // Steps over the row's edges whether or not they were drawn, so the next read lands on the
        // following row's count.
        at += count;
    }
    mpDrawManager->ReleaseSurfaceViewport(pixels);
}

void VLSprite::ApplyEdgeMapToCreateOutline(uint32_t surface, uint16_t colour, uint16_t thickness,
                                           KXGeoVector2D& shift, uint32_t flags) {
    DrawOutline(surface, colour, thickness, shift, flags, [](int32_t, int32_t) { return true; });
}

void VLSprite::ApplyEdgeMapToCreatePartialOutline(uint32_t surface, uint16_t colour, uint16_t thickness,
                                                  KXGeoVector2D& shift, uint32_t flags, uint16_t bands,
                                                  const bool* drawBand) {
    const int32_t rows = mvectorEdgeMap.empty() ? 0 : mvectorEdgeMap[0];
    // At least 1, so that more bands than rows does not lead to a division by zero in the filter.
    const int32_t bandHeight = bands != 0 ? std::max(rows / bands, 1) : 1;
    DrawOutline(surface, colour, thickness, shift, flags, [&](int32_t y, int32_t) {
        // Rows left over by the division go to the last band: 50 rows in 4 bands give a height of
        // 12, and row 49 gives 4, which is cut to 3. No bands or no array means nothing is drawn.
        return bands != 0 && drawBand != nullptr && drawBand[std::min(y / bandHeight, bands - 1)];
    });
}

void VLSprite::ApplyEdgeMapToCreatePartialOutlineDirectional(uint32_t surface, uint16_t colour, uint16_t thickness,
                                                             KXGeoVector2D& shift, uint32_t flags, uint16_t,
                                                             const KXDisBox2D& first, const KXDisBox2D& second,
                                                             bool useSecond) {
    const auto in = [](const KXDisBox2D& box, int32_t x, int32_t y) {
        // Left and top belong to the box, right and bottom do not, so two boxes that share a side
        // never both claim an edge.
        return box.left <= x && x < box.right && box.top <= y && y < box.bottom;
    };
    DrawOutline(surface, colour, thickness, shift, flags, [&](int32_t y, int32_t x) {
        return in(first, x, y) || (useSecond && in(second, x, y));
    });
}

// Picking ---------------------------------------------------------------------------------------------

bool VLSprite::IsPixelOfSprite(const KXGeoPoint2D& point, uint32_t surface, bool shadowCounts) {
    const KXGeoPoint2D p0 = mpointSprite + GetCurrentOffset();
    const float width = GetCurrentSpriteWidth(), height = GetCurrentSpriteHeight();
    // The last pixel's position still counts: a frame 40 wide at 100 accepts 100 to 139. Points
    // outside are turned away before the surface is requested.
    if (point.x < p0.x || point.y < p0.y || point.x > p0.x + width - 1.0f || point.y > p0.y + height - 1.0f) {
        return false;
    }
    KXDrawViewport pixels;
    if (mpDrawManager == nullptr || !mpDrawManager->GetSurfaceViewport(surface, pixels, 0)) return false;
    // Parts hidden by masks count as the sprite.
    if (mbMasked && mpFrameHolder != nullptr) {
        // Writes the whole frame over the masked one in the surface. mbMasked stays set, so later
        // picks decode again until CreateTargetSprite runs.
        mpFrameHolder->UnCompressFrame(pixels, GetBankIDFor(muwRow, muwFrame), VLSpriteVariantDay);
    }
    const int32_t x = KXFloatToInt<int32_t>(point.x - p0.x), y = KXFloatToInt<int32_t>(point.y - p0.y);
    // The surface can be smaller than the frame, so the position is checked against it before the
    // pixel is read.
    const bool inside = x < pixels.muWidth && y < pixels.muHeight;
    const uint16_t pixel = inside ? pixels.GetPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y)) : 0;
    // Released before the result is judged, so that both outcomes below give the surface back.
    mpDrawManager->ReleaseSurfaceViewport(pixels);
    if (!inside) return false;
    const uint16_t transparent = pixels.muPixelMode == 16 ? 0x07C0 : 0x03E0;
    // Transparent pixels never count, even when shadows do.
    return pixel != transparent && (shadowCounts || pixel != ShadowOr(mpFrameHolder, transparent));
}
