/*
 * Samples a draw-manager surface into a 5-5-5 frame buffer held by the object. Initialization
 * records surface and step and sizes the buffer, so it must succeed before a capture can. Both
 * capture calls go through Capture, which borrows a viewport, checks that the frame still fits,
 * picks a sampler by pixel mode and filter, and lets Walk run it over the surface. Each capture
 * overwrites the previous frame.
 */
#include "zozorev/render/KXVideo.h"

#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

// 5-6-5 to 5-5-5: green loses its lowest bit.
inline uint16_t To555(uint32_t pixel) {
    return static_cast<uint16_t>(((pixel >> 1) & 0x7FC0) | (pixel & 0x1F));
}

// The 5-6-5 average of four 5-6-5 pixels, their greens without the lowest bit, as 5-5-5.
inline uint16_t Average555(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // The sums stay undivided: shifting by 9 instead of 11 divides by four, and the mask drops the
    // fraction. Reds 10, 11, 11, 11 sum to 43 and give 10.
    const uint32_t red = (a >> 11 & 0x1F) + (b >> 11 & 0x1F) + (c >> 11 & 0x1F) + (d >> 11 & 0x1F);
    const uint32_t green = (a >> 5 & 0x3E) + (b >> 5 & 0x3E) + (c >> 5 & 0x3E) + (d >> 5 & 0x3E);
    const uint32_t blue = (a & 0x1F) + (b & 0x1F) + (c & 0x1F) + (d & 0x1F);
    return To555(((red << 9) & 0xF800) | ((green << 3) & 0x07C0) | ((blue >> 2) & 0x1F));
}

}  // namespace

KXVideo::KXVideo() = default;

KXVideo::~KXVideo() = default;

uint32_t KXVideo::SamplesFor(uint32_t width, uint32_t height, uint32_t factor) {
    if (width == 0 || height == 0 || factor == 0)
        return 0;
    // Rounds up, since a partial last step still samples a row. A 5 x 3 surface at factor 2 has 2
    // rows and needs 1 * 2 + 2 + 1 = 5 samples.
    const uint32_t rows = (height + factor - 1) / factor;
    return (rows - 1) * (width / factor) + (width - 1) / factor + 1;
}

bool KXVideo::InitializeVideoStream(const std::string&, KXVideoCompressionMode, uint32_t surface, uint16_t factor) {
    // Dropping the old buffer first means a failed start leaves none, so later captures return
    // false.
    EndVideoStream();
    mulSurface = surface;
    muFactor = factor > 0 ? factor : 1;
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    if (manager == nullptr)
        return false;
    const uint32_t samples = SamplesFor(manager->GetWidth(surface), manager->GetHeight(surface), muFactor);
    if (samples == 0)
        return false;
    mpFrame.reset(new uint16_t[samples]());
    mulFrameCapacity = samples;
    return true;
}

bool KXVideo::EndVideoStream() {
    mpFrame.reset();
    mulFrameCapacity = 0;
    return true;
}

bool KXVideo::CompressFrame() {
    return Capture(false);
}

bool KXVideo::FilterAndCompressFrame() {
    return Capture(true);
}

bool KXVideo::Capture(bool bFiltered) {
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    if (mpFrame == nullptr || manager == nullptr)
        return false;
    KXDrawViewport view;
    if (!manager->GetSurfaceViewport(mulSurface, view, 0))
        return false;
    // The surface may have changed size since the buffer was made. An empty view needs 0 samples
    // and would pass the first test, hence the other two.
    const bool fits = SamplesFor(view.muWidth, view.muHeight, muFactor) <= mulFrameCapacity && view.muWidth > 0 &&
                      view.muHeight > 0;
    if (fits) {
        if (view.muPixelMode != 16) {
            Walk(view, [](const uint16_t* row, const uint16_t*, uint32_t x, uint32_t) { return row[x]; });
        } else if (!bFiltered) {
            Walk(view, [](const uint16_t* row, const uint16_t*, uint32_t x, uint32_t) { return To555(row[x]); });
        } else {
            Walk(view, [](const uint16_t* row, const uint16_t* above, uint32_t x, uint32_t width) {
                const uint32_t right = x + 1 < width ? x + 1 : x;
                return Average555(row[x], row[right], above[x], above[right]);
            });
        }
    }
    // Reached whether or not the frame fitted, so a viewport once obtained is handed back.
    manager->ReleaseSurfaceViewport(view);
    return fits;
}

// Calls sample(row, rowAbove, x, width) for every sampled pixel, bottom row first; the top row
// stands in for the row above it.
template <typename Sampler>
void KXVideo::Walk(const KXDrawViewport& view, Sampler sample) {
    const uint32_t width = view.muWidth;
    const uint32_t height = view.muHeight;
    // The pitch is in bytes, the row pointers step in 16-bit pixels.
    const uint32_t pitch = view.mulPitch / 2;
    const uint32_t stride = width / muFactor;
    uint16_t* frame = mpFrame.get();
    for (uint32_t y = 0; y < height; y += muFactor, frame += stride) {
        const uint32_t rowIndex = height - 1 - y;
        const uint16_t* row = view.mpPixels + static_cast<size_t>(rowIndex) * pitch;
        const uint16_t* above = rowIndex > 0 ? row - pitch : row;
        for (uint32_t x = 0; x < width; x += muFactor)
            frame[x / muFactor] = sample(row, above, x, width);
    }
}
