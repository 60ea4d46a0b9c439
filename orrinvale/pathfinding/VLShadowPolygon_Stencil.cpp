// The view field's stencil: for every cone, the cells under the slices' box are cleared and the
// foreground masks of every layer the cone reaches are unpacked into it with their layer's number,
// so that a run of a slice is written only where no mask of its layer or above covers the map.
#include <algorithm>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/pathfinding/VLPathfindingCommon.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXListUnique.h"

// Cells are set to -1, below every layer number from 0 up, so an uncovered cell lets each slice
// through. Columns are widened to multiples of four and the right and bottom edges are exclusive:
// 5 to 10 clears cells 4 to 11. The early return also keeps a zero width out of the division.
void VLShadowPolygon::ClearStencilBuffer(const KXGeoBoundingBox2D& box) {
    if (!mpStencil || mulStencilWidth == 0) return;
    // Coordinates are cut to 16 bits, so they have to be non-negative; ApplyMasks passes boxes
    // clipped to the view and taken relative to its corner.
    const auto low16 = [](float value) { return static_cast<int32_t>(static_cast<uint16_t>(vlpathfinding::Truncate(value))); };
    const int32_t width = static_cast<int32_t>(mulStencilWidth);
    const int32_t height = static_cast<int32_t>(mulStencilSize / mulStencilWidth);
    const int32_t x0 = low16(box.GetTopLeft().x) & ~3;
    const int32_t x1 = std::min((low16(box.GetBottomRight().x) + 3) & ~3, width);
    const int32_t y1 = std::min(low16(box.GetBottomRight().y), height);
    if (x0 >= x1) return;
    for (int32_t y = low16(box.GetTopLeft().y); y < y1; ++y) {
        std::fill_n(mpStencil.get() + static_cast<size_t>(y) * mulStencilWidth + x0, x1 - x0, int8_t(-1));
    }
}

// Needs mboxUnion and the sorted slice list from GetProjectionAreas. Layers are unpacked in
// ascending order and simply overwrite each other, so a cell ends up with the highest layer whose
// mask covers it.
void VLShadowPolygon::ApplyMasks() {
    if (!mboxUnion.IsSomewhere() || !mboxUnion.IsIntersecting(mboxView)) return;
    const KXGeoPoint2D& unionMin = mboxUnion.GetTopLeft();
    const KXGeoPoint2D& unionMax = mboxUnion.GetBottomRight();
    // Widened to whole pixels with an exclusive right and bottom edge: 10.4 to 20.6 becomes 10 to
    // 21. The added 1 can step over the view's edge, hence the clip that follows.
    const KXGeoBoundingBox2D snapped(static_cast<float>(vlpathfinding::Truncate(unionMin.x)), static_cast<float>(vlpathfinding::Truncate(unionMin.y)),
                                     static_cast<float>(vlpathfinding::Truncate(unionMax.x) + 1),
                                     static_cast<float>(vlpathfinding::Truncate(unionMax.y) + 1));
    const KXGeoBoundingBox2D work = snapped.Clip(mboxView);
    if (!work.IsSomewhere()) return;
    const KXGeoVector2D corner(mboxView.GetTopLeft().x, mboxView.GetTopLeft().y);

    // The stencil is addressed from the view's corner. Below zoom 1 one cell stands for two raster
    // columns and two raster rows, so the coordinates are halved.
    KXGeoBoundingBox2D cleared = work - corner;
    if (mfZoom < 1.0f) {
        const auto half = [](float value) { return static_cast<float>(vlpathfinding::Truncate(value) >> 1); };
        cleared = KXGeoBoundingBox2D(half(cleared.GetTopLeft().x), half(cleared.GetTopLeft().y),
                                     half(cleared.GetBottomRight().x), half(cleared.GetBottomRight().y));
    }
    // The clearing comes before the grid check, so that without a grid no cells of an earlier cone
    // remain to hold back the runs.
    ClearStencilBuffer(cleared);
    if (mpGrid == nullptr) return;

    KXListUnique<VLMask*> masks;
    for (int32_t i = 0; i < mlistProjectionAreas.GetSize(); ++i) {
        const uint16_t layer = vlpathfinding::LayerOf(mlistProjectionAreas[i]);
        // A second slice of the same layer needs the same masks over the same box, and equal
        // layers are neighbours in the sorted list.
        if (i > 0 && layer == vlpathfinding::LayerOf(mlistProjectionAreas[i - 1])) continue;
        masks.Delete(0, masks.GetSize() - 1);
        mpGrid->GetMasksAppliedToBox(masks, layer, work);
        for (int32_t m = 0; m < masks.GetSize(); ++m) {
            const VLMask* mask = masks[m];
            const KXGeoBoundingBox2D clipped = mask->mbox.Clip(work);
            if (!clipped.IsSomewhere()) continue;
            // Tells how many pixels and rows of the mask lie left of and above the clipped part: a
            // mask starting at 100 and clipped at 130 skips 30.
            const int32_t xOffset = vlpathfinding::Truncate(clipped.GetTopLeft().x) - vlpathfinding::Truncate(mask->mbox.GetTopLeft().x);
            const int32_t yOffset = vlpathfinding::Truncate(clipped.GetTopLeft().y) - vlpathfinding::Truncate(mask->mbox.GetTopLeft().y);
            const KXGeoBoundingBox2D relative = clipped - corner;
            if (mfZoom >= 1.0f) {
                ApplyMaskToStencilBuffer(mask, relative, static_cast<uint16_t>(xOffset), static_cast<uint16_t>(yOffset),
                                         static_cast<uint8_t>(layer));
            } else {
                ApplyMaskToStencilBufferHalf(mask, relative, static_cast<uint16_t>(xOffset),
                                             static_cast<uint16_t>(yOffset), static_cast<uint8_t>(layer));
            }
        }
    }
}

// A mask row is a chain of runs. The low seven bits of a header count groups of eight pixels; with
// the high bit set one pattern byte serves all groups, otherwise one byte per group follows. So
// 0x83 0xFF is 24 set pixels, and 0x02 0xF0 0x01 is 16 pixels of which the first four and the last
// are set. put receives only set pixels, numbered from xOffset; a row that ends early leaves the
// rest untouched.
template <class Put>
void VLShadowPolygon::ForEachMaskPixel(const VLMask* mask, uint32_t row, uint32_t length, uint32_t xOffset,
                                       uint32_t width, Put put) {
    // Whole runs before the one holding the x offset are skipped by their headers.
    const uint32_t end = row + length;
    uint32_t at = row;
    uint32_t skipped = 0;
    while (at < end) {
        const uint8_t header = (*mask)[at];
        const uint32_t pixels = 8u * (header & 0x7Fu);
        // With xOffset 30 and runs of 24 and 16 pixels, the first is skipped and the second
        // entered at its pixel 6. A run that ends exactly at the offset is skipped too.
        if (skipped + pixels > xOffset) break;
        skipped += pixels;
        at += (header & 0x80) != 0 ? 2 : 1 + (header & 0x7Fu);
    }
    uint32_t inRun = xOffset - skipped;  // the first pixel used of the current run
    uint32_t done = 0;
    while (done < width && at < end) {
        const uint8_t header = (*mask)[at];
        const uint32_t groups = header & 0x7Fu;
        // Limited both by what the run still holds and by what the caller still wants. The inner
        // minimum keeps the unsigned subtraction from wrapping around.
        const uint32_t pixels = std::min(8u * groups - std::min(inRun, 8u * groups), width - done);
        if ((header & 0x80) != 0) {
            const uint8_t pattern = (*mask)[at + 1];
            // Full and empty patterns are the cheap cases: the one needs no bit test and the other
            // writes nothing.
            if (pattern == 0xFF) {
                for (uint32_t k = 0; k < pixels; ++k) put(done + k);
            } else if (pattern != 0x00) {
                for (uint32_t k = 0; k < pixels; ++k) {
                    if ((pattern & (0x80u >> ((inRun + k) & 7))) != 0) put(done + k);
                }
            }
            at += 2;
        } else {
            for (uint32_t k = 0; k < pixels; ++k) {
                // The highest bit is the leftmost pixel: pixel 10 of a run is bit 0x20 of its
                // second byte.
                const uint32_t pixel = inRun + k;
                if (((*mask)[at + 1 + pixel / 8] & (0x80u >> (pixel & 7))) != 0) put(done + k);
            }
            at += 1 + groups;
        }
        done += pixels;
        // Only the first run used is entered in its middle.
        inRun = 0;
    }
}

// The box must already be clipped to the view and the offsets must match it, as no cell index is
// checked here. The offsets are in mask pixels, the box in raster pixels from the view's corner.
void VLShadowPolygon::ApplyMaskToStencilBuffer(const VLMask* mask, const KXGeoBoundingBox2D& box, uint16_t xOffset,
                                               uint16_t yOffset, uint8_t level) {
    const int32_t width = vlpathfinding::Truncate(box.GetBottomRight().x - box.GetTopLeft().x);
    const int32_t height = vlpathfinding::Truncate(box.GetBottomRight().y - box.GetTopLeft().y);
    if (width <= 0 || height <= 0 || !mpStencil) return;
    uint32_t row = 0;
    // Each row starts with its own length and rows differ in size, so the way to a given row leads
    // through the lengths of all rows above it.
    for (uint32_t k = 0; k < yOffset; ++k) row += (*mask)[row] + 1u;
    int8_t* cursor = mpStencil.get() + static_cast<size_t>(vlpathfinding::Truncate(box.GetTopLeft().y)) * mulStencilWidth +
                     vlpathfinding::Truncate(box.GetTopLeft().x);
    // Cells are signed bytes, so the comparison in the writers orders layers correctly from 0 to
    // 127.
    const int8_t value = static_cast<int8_t>(level);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t length = (*mask)[row];
        ForEachMaskPixel(mask, row + 1, length, xOffset, static_cast<uint32_t>(width),
                         [&](uint32_t i) { cursor[i] = value; });
        cursor += mulStencilWidth;
        row += length + 1u;
    }
}

// Takes every second column and row of the mask, one cell for each. A box from column 5 with width
// 10 is moved to column 6 with width 9, one more mask pixel is skipped, and pixels 0, 2, 4, 6 and
// 8 fill cells 3 to 7.
void VLShadowPolygon::ApplyMaskToStencilBufferHalf(const VLMask* mask, const KXGeoBoundingBox2D& box,
                                                   uint16_t xOffset, uint16_t yOffset, uint8_t level) {
    int32_t minX = vlpathfinding::Truncate(box.GetTopLeft().x);
    int32_t minY = vlpathfinding::Truncate(box.GetTopLeft().y);
    int32_t width = vlpathfinding::Truncate(box.GetBottomRight().x) - minX;
    int32_t height = vlpathfinding::Truncate(box.GetBottomRight().y) - minY;
    uint32_t xSkip = xOffset;
    uint32_t ySkip = yOffset;
    // Screen pixels stand on even raster pixels.
    if ((minX & 1) != 0) {
        ++minX;
        ++xSkip;
        --width;
    }
    if ((minY & 1) != 0) {
        ++minY;
        ++ySkip;
        --height;
    }
    // Tested after the move to even pixels, since a box one pixel wide on an odd column has just
    // shrunk to nothing.
    if (width <= 0 || height <= 0 || !mpStencil) return;
    uint32_t row = 0;
    for (uint32_t k = 0; k < ySkip; ++k) row += (*mask)[row] + 1u;
    int8_t* cursor = mpStencil.get() + static_cast<size_t>(minY / 2) * mulStencilWidth + minX / 2;
    const int8_t value = static_cast<int8_t>(level);
    for (int32_t y = 0; y < height; y += 2) {
        const uint32_t length = (*mask)[row];
        ForEachMaskPixel(mask, row + 1, length, xSkip, static_cast<uint32_t>(width), [&](uint32_t i) {
            // minX is even by now, so an even i is an even raster column.
            if ((i & 1) == 0) cursor[i / 2] = value;
        });
        cursor += mulStencilWidth;
        row += length + 1u;
        row += (*mask)[row] + 1u;  // every second row of the mask
    }
}
