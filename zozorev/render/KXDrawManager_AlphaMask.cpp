// Alpha blits through a mask channel. The flags resolve into one exact combination, which the
// dispatch table maps to a kernel (KXMaskAlphaRule over a pixel format and the combination), to a
// refusal, or to nothing. Both rectangles are clipped to their surfaces before a pixel is
// touched; the stretched walk clips itself and reads only the source box.
#include <algorithm>
#include <iterator>

#include "zozorev/core/KXError.h"
#include "zozorev/render/KXBlendKernels.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXVectorBlend.h"
#include "zozorev/render/KXViewportWindows.h"

namespace {

constexpr uint32_t kTransparent = 0x1;
constexpr uint32_t kIgnored = 0x8 | 0x10;
constexpr uint32_t kRed = 0x100, kGreen = 0x200, kBlue = 0x400, kNoDefault = 0x4000;
constexpr uint32_t kStretching = 0x8000;
constexpr uint32_t kFormat15 = 0x10000, kFormat16 = 0x20000;

// The three viewports of a blit, the mask and the destination sharing the source's when they
// name the same surface, and the rectangles and stretch factors read from the boxes.
struct MaskBlit {
    KXDrawViewport source, mask, destination;
    bool bOwnMask = false, bOwnDestination = false;
    const KXDrawViewport* pMask = nullptr;
    const KXDrawViewport* pDestination = nullptr;
    int64_t sx = 0, sy = 0, dx = 0, dy = 0;
    int64_t width = 0, height = 0;              // the destination box
    int64_t sourceWidth = 0, sourceHeight = 0;  // the source box
    float xFactor = 1.0f, yFactor = 1.0f;
    uint16_t key = 0;
};

using MaskKernel = void (*)(const MaskBlit&);

template <class Format, uint32_t Flags>
void RunMaskKernel(const MaskBlit& blit) {
    const KXMaskAlphaRule<Format, Flags> rule{blit.key};
    const KXDrawViewport& mask = *blit.pMask;
    const KXDrawViewport& destination = *blit.pDestination;
    if constexpr ((Flags & kStretching) != 0) {
        KXSurfaceWindow from = KXWindowOf(blit.source, blit.sx, blit.sy), alpha = KXWindowOf(mask, blit.sx, blit.sy);
        from.columns = alpha.columns = blit.sourceWidth;
        from.rows = alpha.rows = blit.sourceHeight;
        KXVectorStretchWalk(from, alpha, KXWindowOf(destination, blit.dx, blit.dy), static_cast<uint32_t>(blit.width),
                      static_cast<uint32_t>(blit.height), blit.xFactor, blit.yFactor, rule);
    } else {
        KXCopyRect rect{blit.sx, blit.sy, blit.dx, blit.dy, blit.width, blit.height};
        if (!KXClipCopy(rect, blit.source.muWidth, blit.source.muHeight, mask.muWidth, mask.muHeight,
                        destination.muWidth, destination.muHeight))
            return;
        const int64_t room =
            std::min({blit.source.muWidth - rect.sx, mask.muWidth - rect.sx, destination.muWidth - rect.dx}) -
            rect.width;
        KXVectorBlendBlock(KXConstBlockOf(blit.source, rect.sx, rect.sy), KXConstBlockOf(mask, rect.sx, rect.sy),
                           KXBlockOf(destination, rect.dx, rect.dy), static_cast<int32_t>(rect.width),
                           static_cast<int32_t>(rect.height), rule, room);
    }
}

// One format's column of the table: a kernel, or the text of a fatal refusal.
struct MaskCase {
    MaskKernel kernel;
    const char* refusal;
};

struct MaskEntry {
    uint32_t value;
    MaskCase format15, format16;
};

template <class Format, uint32_t Flags>
constexpr MaskCase Kernel() {
    return {RunMaskKernel<Format, Flags>, nullptr};
}

template <uint32_t Flags>
constexpr MaskEntry Both() {
    return {Flags, Kernel<KXPixel555, Flags>(), Kernel<KXPixel565, Flags>()};
}

constexpr MaskCase Refused(const char* text) { return {nullptr, text}; }

// The combinations the blitter knows, without the format bits.
constexpr MaskEntry kMaskKernels[] = {
    {0x100, Refused("Calling BlitRedAlpha15"), Kernel<KXPixel565, 0x100>()},
    Both<0x101>(),
    {0x200, Refused("BlitGreenAlpha15"), Kernel<KXPixel565, 0x200>()},
    Both<0x201>(),
    {0x400, Refused("BlitBlueAlpha15"), Refused("BlitBlueAlpha16")},
    Both<0x401>(),
    {0x1101, Refused("BlitRedAlphaInvTransparent15"), Refused("BlitRedAlphaInvTransparent16")},
    {0x1201, Refused("BlitGreenAlphaInvTransparent15"), Refused("BlitGreenAlphaInvTransparent16")},
    Both<0x1401>(),
    Both<0x2401>(),
    Both<0x8100>(),
    Both<0x8101>(),
    {0x8200, Refused("BlitGreenAlphaStretching15"), Kernel<KXPixel565, 0x8200>()},
    Both<0x8201>(),
    {0x8400, Refused("BlitBlueAlphaStretching15"), Refused("BlitBlueAlphaStretching16")},
    Both<0x8401>(),
    {0x9101, Refused("BlitRedAlphaInvTransparentStretching15"), Refused("BlitRedAlphaInvTransparentStretching16")},
    {0x9201, Refused("BlitGreenAlphaInvTransparentStretching15"), Refused("BlitGreenAlphaInvTransparentStretching16")},
    Both<0x9401>(),
    Both<0xA401>(),
};

// The table's case for the flags (format bit included), or null for a combination it does not know.
const MaskCase* FindMaskCase(uint32_t flags) {
    const uint32_t format = flags & (kFormat15 | kFormat16);
    if (format != kFormat15 && format != kFormat16) return nullptr;
    const uint32_t value = flags & ~format;
    const auto found = std::find_if(std::begin(kMaskKernels), std::end(kMaskKernels),
                                    [value](const MaskEntry& entry) { return entry.value == value; });
    if (found == std::end(kMaskKernels)) return nullptr;
    return format == kFormat15 ? &found->format15 : &found->format16;
}

// The clipped blit knows only the plain and keyed single channels, each a fatal refusal; the
// table is indexed by channel, then keyed, then format.
constexpr const char* kClippedRefusals[3][2][2] = {
    {{"BlitClippedRedAlpha15", "BlitClippedRedAlpha16"},
     {"BlitClippedRedAlphaTransparent15", "BlitClippedRedAlphaTransparent16"}},
    {{"BlitClippedGreenAlpha15", "BlitClippedGreenAlpha16"},
     {"BlitClippedGreenAlphaTransparent15", "BlitClippedGreenAlphaTransparent16"}},
    {{"BlitClippedBlueAlpha15", "BlitClippedBlueAlpha16"},
     {"BlitClippedBlueAlphaTransparent15", "BlitClippedBlueAlphaTransparent16"}},
};

// The refusal of the clipped blit for the flags (format bit included), or null.
const char* FindClippedRefusal(uint32_t flags) {
    const uint32_t format = flags & (kFormat15 | kFormat16);
    const uint32_t channel = flags & ~(format | kStretching | kTransparent);
    if (format != kFormat15 && format != kFormat16) return nullptr;
    const int row = channel == kRed ? 0 : channel == kGreen ? 1 : channel == kBlue ? 2 : -1;
    if (row < 0) return nullptr;
    return kClippedRefusals[row][(flags & kTransparent) ? 1 : 0][format == kFormat15 ? 0 : 1];
}

// Takes the viewports and reads the boxes (the steps both alpha blits share). False, with every
// viewport taken given back, when a viewport cannot be had or the destination box is empty.
bool PrepareMaskBlit(KXDrawManager& manager, uint32_t source, const KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                     const KXGeoBoundingBox2D* destinationBox, uint32_t mask, uint32_t flags, MaskBlit& blit) {
    source = source == 1 ? 0 : source;
    destination = destination == 1 ? 0 : destination;
    mask = mask == 1 ? 0 : mask;
    if (!manager.GetSurfaceViewport(source, blit.source, 0)) {
        KXError(false, KXDrawManager::kSource, __LINE__, "Cannot get source surface viewport");
        return false;
    }
    blit.bOwnMask = mask != source;
    if (blit.bOwnMask && !manager.GetSurfaceViewport(mask, blit.mask, 0)) {
        manager.ReleaseSurfaceViewport(blit.source);
        KXError(false, KXDrawManager::kSource, __LINE__, "Cannot get alpha surface viewport");
        return false;
    }
    blit.bOwnDestination = destination != source;
    if (blit.bOwnDestination && !manager.GetSurfaceViewport(destination, blit.destination, 0)) {
        manager.ReleaseSurfaceViewport(blit.source);
        if (blit.bOwnMask) manager.ReleaseSurfaceViewport(blit.mask);
        KXError(false, KXDrawManager::kSource, __LINE__, "Cannot get destination surface viewport");
        return false;
    }
    blit.pMask = blit.bOwnMask ? &blit.mask : &blit.source;
    blit.pDestination = blit.bOwnDestination ? &blit.destination : &blit.source;

    const KXBlitRect to(destinationBox, *blit.pDestination);
    if (to.IsEmpty()) {
        if (blit.bOwnDestination && !manager.ReleaseSurfaceViewport(blit.destination))
            KXError(false, KXDrawManager::kSource, __LINE__, "Cannot release destination surface viewport");
        if (blit.bOwnMask && !manager.ReleaseSurfaceViewport(blit.mask))
            KXError(false, KXDrawManager::kSource, __LINE__, "Cannot release alpha surface viewport");
        if (!manager.ReleaseSurfaceViewport(blit.source))
            KXError(false, KXDrawManager::kSource, __LINE__, "Cannot release source surface viewport");
        return false;
    }
    blit.dx = to.x;
    blit.dy = to.y;
    blit.width = to.width;
    blit.height = to.height;
    if (flags & kTransparent) blit.key = blit.source.muColorKey;

    const KXBlitRect from(sourceBox, blit.source);
    blit.sx = from.x;
    blit.sy = from.y;
    blit.sourceWidth = from.width;
    blit.sourceHeight = from.height;
    if (!from.SameSize(to)) {
        blit.xFactor = static_cast<float>(to.width) / from.boxWidth;
        blit.yFactor = static_cast<float>(to.height) / from.boxHeight;
    }
    // Every horizontal shrink is a halving in both directions.
    if (blit.xFactor < 1.0f) blit.xFactor = blit.yFactor = 0.5f;
    return true;
}

void ReleaseMaskBlit(KXDrawManager& manager, MaskBlit& blit) {
    manager.ReleaseSurfaceViewport(blit.source);
    if (blit.bOwnDestination) manager.ReleaseSurfaceViewport(blit.destination);
    if (blit.bOwnMask) manager.ReleaseSurfaceViewport(blit.mask);
}

// The caller's flags with the global word and the blue default, and 0x8000 when the sizes differ.
uint32_t ResolveFlags(uint32_t flags, uint32_t global, const MaskBlit& blit) {
    flags |= global;
    if (!(flags & (kRed | kGreen | kBlue | kNoDefault))) flags |= kBlue;
    if (blit.sourceWidth != blit.width || blit.sourceHeight != blit.height) flags |= kStretching;
    return flags & ~kIgnored;
}

}  // namespace

bool KXDrawManager::BlitAlpha(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                              KXGeoBoundingBox2D* destinationBox, uint32_t mask, uint32_t flags) {
    MaskBlit blit;
    if (!PrepareMaskBlit(*this, source, sourceBox, destination, destinationBox, mask, flags | mulGlobalFlag, blit))
        return false;
    const MaskCase* found = FindMaskCase(ResolveFlags(flags, mulGlobalFlag, blit));
    if (found == nullptr)
        KXError(false, kSource, __LINE__, "Incompatible flag in the blit");
    else if (found->kernel == nullptr)
        KXError(true, kSource, __LINE__, "%s", found->refusal);
    else
        found->kernel(blit);
    ReleaseMaskBlit(*this, blit);
    if (flags & kUpdateNow)
        UpdateScreen(static_cast<int32_t>(blit.dx), static_cast<int32_t>(blit.dy), static_cast<int32_t>(blit.width),
                     static_cast<int32_t>(blit.height));
    return true;
}

bool KXDrawManager::BlitClippedAlpha(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                                     KXGeoBoundingBox2D* destinationBox, uint32_t mask, uint16_t, uint32_t flags) {
    MaskBlit blit;
    if (!PrepareMaskBlit(*this, source, sourceBox, destination, destinationBox, mask, flags | mulGlobalFlag, blit))
        return false;
    if (const char* refusal = FindClippedRefusal(ResolveFlags(flags, mulGlobalFlag, blit)))
        KXError(true, kSource, __LINE__, "%s", refusal);
    else
        KXError(false, kSource, __LINE__, "Incompatible flag in the blit");
    ReleaseMaskBlit(*this, blit);
    if (flags & kUpdateNow)
        UpdateScreen(static_cast<int32_t>(blit.dx), static_cast<int32_t>(blit.dy), static_cast<int32_t>(blit.width),
                     static_cast<int32_t>(blit.height));
    return true;
}
