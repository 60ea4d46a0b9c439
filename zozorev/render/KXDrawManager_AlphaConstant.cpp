// Constant-alpha and keying blits: arithmetic on locked 16-bit pixels, 5-5-5 or 5-6-5 after the
// destination's pixel mode. One-to-one blits are clipped to both surfaces; stretched ones go
// through the stretch walk, which touches only the surfaces' own pixels and the source box.
#include <algorithm>

#include "zozorev/core/KXError.h"
#include "zozorev/render/KXBlendKernels.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXVectorBlend.h"
#include "zozorev/render/KXViewportWindows.h"

namespace {

constexpr uint32_t kKeyed = 0x1;
constexpr uint32_t kDrawNothing = 0x800;  // only when it is the whole flag word

// The pixel value that keyed blits leave out, whatever key the source's entry records.
uint16_t TransparentValue(uint16_t pixelMode) { return pixelMode == 15 ? 0x03E0 : 0x07C0; }

// Percent to a weight of 0 to 256; percentages above 100 count as 100.
unsigned Weight(uint16_t percent) { return std::min<unsigned>(percent, 100) * 256 / 100; }
// A keyed shade's alpha is its transparency: the weight of 100 - alpha.
unsigned ShadeWeight(uint16_t percent) { return (100 - std::min<unsigned>(percent, 100)) * 256 / 100; }

// The source and destination viewports of a blit, one viewport when both name the same surface.
class PairBlit {
public:
    explicit PairBlit(KXDrawManager& manager) : mManager(manager) {}

    // With bWithHandles the reports name the handles.
    bool Acquire(uint32_t source, uint32_t destination, bool bWithHandles) {
        source = source == 1 ? 0 : source;
        destination = destination == 1 ? 0 : destination;
        if (!mManager.GetSurfaceViewport(source, mSource, 0)) {
            if (bWithHandles)
                KXError(false, KXDrawManager::kSource, __LINE__, "Cannot get source surface viewport id = %d",
                        static_cast<int>(source));
            else
                KXError(false, KXDrawManager::kSource, __LINE__, "Cannot get source surface viewport");
            return false;
        }
        mbOwnDestination = destination != source;
        if (mbOwnDestination && !mManager.GetSurfaceViewport(destination, mDestination, 0)) {
            mManager.ReleaseSurfaceViewport(mSource);
            if (bWithHandles)
                KXError(false, KXDrawManager::kSource, __LINE__, "Cannot get destination surface viewport id = %d",
                        static_cast<int>(destination));
            else
                KXError(false, KXDrawManager::kSource, __LINE__, "Cannot get destination surface viewport");
            return false;
        }
        return true;
    }

    const KXDrawViewport& Source() const { return mSource; }
    const KXDrawViewport& Destination() const { return mbOwnDestination ? mDestination : mSource; }
    uint16_t PixelMode() const { return Destination().muPixelMode; }

    // Gives both back; false after reporting a release that failed.
    bool Release() {
        const bool bSource = mManager.ReleaseSurfaceViewport(mSource);
        if (!bSource) KXError(false, KXDrawManager::kSource, __LINE__, "Release of the source surface failed");
        const bool bDestination = !mbOwnDestination || mManager.ReleaseSurfaceViewport(mDestination);
        if (bSource && !bDestination) KXError(false, KXDrawManager::kSource, __LINE__, "Release of the destination surface failed");
        return bSource && bDestination;
    }
    // Gives both back, the destination first, when the destination box is empty.
    void ReleaseAfterEmptyBox() {
        if (mbOwnDestination && !mManager.ReleaseSurfaceViewport(mDestination))
            KXError(false, KXDrawManager::kSource, __LINE__, "Cannot release destination surface viewport");
        if (!mManager.ReleaseSurfaceViewport(mSource))
            KXError(false, KXDrawManager::kSource, __LINE__, "Cannot release source surface viewport");
    }
    void ReleaseQuietly() {
        mManager.ReleaseSurfaceViewport(mSource);
        if (mbOwnDestination) mManager.ReleaseSurfaceViewport(mDestination);
    }

private:
    KXDrawManager& mManager;
    KXDrawViewport mSource, mDestination;
    bool mbOwnDestination = false;
};

// A one-to-one blend of the rectangles' common size, clipped to both surfaces.
template <class Rule>
void BlendOneToOne(const PairBlit& pair, const KXBlitRect& from, const KXBlitRect& to, const Rule& rule) {
    const KXDrawViewport& source = pair.Source();
    const KXDrawViewport& destination = pair.Destination();
    KXCopyRect rect{from.x, from.y, to.x, to.y, std::min(from.width, to.width), std::min(from.height, to.height)};
    if (!KXClipCopy(rect, source.muWidth, source.muHeight, source.muWidth, source.muHeight, destination.muWidth,
                    destination.muHeight))
        return;
    const int64_t room = std::min(source.muWidth - rect.sx, destination.muWidth - rect.dx) - rect.width;
    KXVectorBlendBlock(KXConstBlockOf(source, rect.sx, rect.sy), KXConstBlockOf(source, rect.sx, rect.sy),
                       KXBlockOf(destination, rect.dx, rect.dy), static_cast<int32_t>(rect.width),
                       static_cast<int32_t>(rect.height), rule, room);
}

// A one-to-one blend unless the flags draw nothing, leaving key out when they ask for keying.
// makeRule(format, keyTest) gives the rule for the destination's pixel format and the key test.
template <class MakeRule>
void BlendOneToOneKeyed(const PairBlit& pair, const KXBlitRect& from, const KXBlitRect& to, uint32_t flags,
                        uint16_t key, const MakeRule& makeRule) {
    if (flags == kDrawNothing) return;
    KXWithPixelFormat(pair.PixelMode(), [&](auto format) {
        if (flags & kKeyed)
            BlendOneToOne(pair, from, to, makeRule(format, KXKeyColor{key}));
        else
            BlendOneToOne(pair, from, to, makeRule(format, KXKeyNone{}));
    });
}

// A stretched blend of the source box onto the destination box at the ratios given.
template <class Rule>
void BlendStretched(const PairBlit& pair, const KXBlitRect& from, const KXBlitRect& to, float rx, float ry,
                    const Rule& rule) {
    KXSurfaceWindow source = KXWindowOf(pair.Source(), from.x, from.y);
    source.columns = from.width;
    source.rows = from.height;
    KXVectorStretchWalk(source, source, KXWindowOf(pair.Destination(), to.x, to.y), static_cast<uint32_t>(to.width),
                  static_cast<uint32_t>(to.height), rx, ry, rule);
}

}  // namespace

bool KXDrawManager::BlitAlphaConstant(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                                      KXGeoBoundingBox2D* destinationBox, uint16_t alpha, uint32_t flags) {
    const unsigned a = Weight(alpha);
    PairBlit pair(*this);
    if (!pair.Acquire(source, destination, true)) return false;
    const KXBlitRect to(destinationBox, pair.Destination()), from(sourceBox, pair.Source());
    if (sourceBox == nullptr && !from.SameSize(to)) {
        KXError(false, kSource, __LINE__, "Source surface has a different size from the destination one");
        pair.ReleaseQuietly();
        return false;
    }
    if (!from.SameSize(to)) {
        const uint16_t transparent = TransparentValue(pair.PixelMode());
        KXWithPixelFormat(pair.PixelMode(), [&](auto format) {
            using Format = decltype(format);
            const KXConstantAlphaRule<Format, KXRounding::Field, KXKeyColor> rule{KXKeyColor{transparent}, a};
            BlendStretched(pair, from, to, to.boxWidth / from.boxWidth, to.boxHeight / from.boxHeight, rule);
        });
        pair.ReleaseQuietly();
        return true;
    }
    BlendOneToOneKeyed(pair, from, to, flags, pair.Source().muColorKey, [a](auto format, auto keyTest) {
        return KXConstantAlphaRule<decltype(format), KXRounding::Plain, decltype(keyTest)>{keyTest, a};
    });
    return pair.Release();
}

bool KXDrawManager::BlitAlphaKeying(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                                    KXGeoBoundingBox2D* destinationBox, uint16_t keyColor, uint16_t alpha,
                                    uint32_t flags) {
    const unsigned a = ShadeWeight(alpha);
    PairBlit pair(*this);
    if (!pair.Acquire(source, destination, false)) return false;
    const KXBlitRect to(destinationBox, pair.Destination()), from(sourceBox, pair.Source());
    if (to.IsEmpty()) {
        pair.ReleaseAfterEmptyBox();
        return false;
    }
    const uint16_t transparent = TransparentValue(pair.PixelMode());
    if (!from.SameSize(to)) {
        float rx = static_cast<float>(to.width) / from.boxWidth, ry = static_cast<float>(to.height) / from.boxHeight;
        // Every horizontal shrink is a halving in both directions.
        if (rx < 1.0f) rx = ry = 0.5f;
        KXWithPixelFormat(pair.PixelMode(), [&](auto format) {
            BlendStretched(pair, from, to, rx, ry, KXKeyingStretchRule<decltype(format)>{keyColor, transparent, a});
        });
        pair.ReleaseQuietly();
        return true;
    }
    BlendOneToOneKeyed(pair, from, to, flags, transparent, [keyColor, a](auto format, auto keyTest) {
        return KXKeyingRule<decltype(format), decltype(keyTest)>(keyColor, a, keyTest);
    });
    if (!pair.Release()) return false;
    if (flags & kUpdateNow)
        UpdateScreen(static_cast<int32_t>(to.x), static_cast<int32_t>(to.y), static_cast<int32_t>(to.width),
                     static_cast<int32_t>(to.height));
    return true;
}

bool KXDrawManager::BlitColoredAlphaKeying(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                                           KXGeoBoundingBox2D* destinationBox, uint16_t keyColor, uint16_t alpha,
                                           uint16_t tint, uint32_t flags) {
    const unsigned a = ShadeWeight(alpha);
    PairBlit pair(*this);
    if (!pair.Acquire(source, destination, false)) return false;
    const KXBlitRect to(destinationBox, pair.Destination()), from(sourceBox, pair.Source());
    // Never stretched: of two different sizes only the common part is drawn.
    if (!from.SameSize(to))
        KXError(false, kSource, __LINE__, "Source surface has a different size from the destination one");
    if (flags != kDrawNothing) {
        const uint16_t transparent = TransparentValue(pair.PixelMode());
        KXWithPixelFormat(pair.PixelMode(), [&](auto format) {
            BlendOneToOne(pair, from, to, KXColoredKeyingRule<decltype(format)>(keyColor, transparent, a, tint));
        });
    }
    return pair.Release();
}
