// The sprite bank: decoding frames into viewports, the colour operations and the dictionary sets.
//
// The night and fog blend and the 15-bit conversion act on every pixel of the decoded frame, the
// key pixels around the spans included; they are applied as the pixels are written, one rule per
// span pixel and the same rule once for the key, so each frame is written in a single pass. Plain
// frames are worked out on the vector unit, a vector of pixels at a time, rule by rule; without
// one, day frames on 16-bit viewports pixel by pixel, every other look through a table of what
// each 16-bit pixel becomes.
#include <algorithm>

#include "orrinvale/mapview/VLFrameColorRules.h"
#include "orrinvale/mapview/VLFrameDecoders.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

// The viewport as a decoding target; rows lie pitch bytes apart, rounded down to even.
VLFrameTarget TargetOf(const KXDrawViewport& viewport) {
    if (viewport.mpPixels == nullptr) return VLFrameTarget{};
    return VLFrameTarget{viewport.mpPixels, viewport.mulPitch / 2, viewport.muWidth, viewport.muHeight};
}

// The key of the special renderings, as of every decoding: the viewport's, 0x07C0 on 16-bit
// viewports and 0x03E0 on others, so that what is transparent in one pixel mode is transparent in
// the other (the blit and the picking key on it).
uint16_t SpecialKey(const KXDrawViewport& viewport) { return vlcolor::KeyOf(viewport.muPixelMode); }

// Runs body(look) with the rule that gives a decoded pixel the variant's blend (sparing the key
// and the shadow colour) and then, on a 15-bit viewport, the 5-5-5 conversion (sparing the shadow
// colour).
template <class Body>
void WithLook(VLSpriteVariant variant, uint16_t shadow, uint16_t nightTint, bool bFifteen, Body body) {
    const auto converted = [&](auto blend) {
        if (bFifteen)
            body(vlcolor::Chain(blend, vlcolor::Fifteen{shadow}));
        else
            body(blend);
    };
    if (variant == VLSpriteVariantNight)
        converted(vlcolor::Spare(vlcolor::Blend565(50, nightTint), vlcolor::kKey565, shadow));
    else if (variant == VLSpriteVariantFog)
        converted(vlcolor::Spare(vlcolor::Blend565(60, 0xFFFF), vlcolor::kKey565, shadow));
    else
        converted(vlcolor::Unchanged{});
}

// A look table as a span rule.
struct Table {
    const uint16_t* mpPixels;
    uint16_t operator()(uint16_t c) const { return mpPixels[c]; }
};

// Decodes a plain frame on the vector unit; false, with nothing written, where it cannot.
template <class Rule>
bool VLDecodeOnVectorUnit(const uint16_t* data, const VLpackedSprite& frame, const VLFrameTarget& target, uint16_t key,
                          const Rule& rule) {
    constexpr int kIndex = VLColorRuleIndex<Rule, VLVectorColorRules>::value;
    static_assert(kIndex >= 0, "every look has a vector walk");
    return VLVectorDecodePlainRows(kIndex, &rule, data, frame.muwWidth, frame.muwHeight, target, key);
}

// Runs rule over each span pixel of packed plain rows of `size` bytes, stopping at their end.
template <class Rule>
void ForEachSpanPixel(uint16_t* packed, uint32_t size, Rule rule) {
    const uint32_t words = size / 2;
    for (uint32_t at = 0; at + 1 < words;) {
        const uint32_t first = packed[at], last = packed[at + 1];
        at += 2;
        if (last == 0xFFFF || first > last) continue;
        const uint32_t end = std::min(words, at + (last - first + 1));
        for (; at < end; ++at) packed[at] = rule(packed[at]);
    }
}

// Runs rule over a rectangle of pixels whose rows lie pitch bytes apart.
template <class Rule>
void ForEachPixel(uint16_t* pixels, uint16_t width, uint16_t height, uint32_t pitch, Rule rule) {
    for (uint32_t y = 0; y < height; ++y, pixels += pitch / 2)
        for (uint32_t x = 0; x < width; ++x) pixels[x] = rule(pixels[x]);
}

}  // namespace

const uint16_t* VLFrameHolder::DataToDecode(uint32_t id, const VLFrameTarget& target, uint16_t damagedColor) {
    const uint16_t* data = GetPackedData(id);
    if (data == nullptr) return nullptr;
    const VLpackedSprite& frame = marrPackedSprites[id];
    if (!frame.mbDamaged) return data;
    VLFillFrame(frame.muwWidth, frame.muwHeight, target, damagedColor);
    return nullptr;
}

const std::vector<VLFrameDictionary>& VLFrameHolder::SetToDecode(VLSpriteVariant variant) const {
    const std::vector<VLFrameDictionary>& day = marrDictionaries[VLSpriteVariantDay];
    if (variant != VLSpriteVariantNight && variant != VLSpriteVariantFog) return day;
    const std::vector<VLFrameDictionary>& set = marrDictionaries[variant];
    return set.size() >= day.size() ? set : day;
}

uint32_t VLFrameHolder::UnCompressFrame(KXDrawViewport& viewport, uint32_t id, VLSpriteVariant variant) {
    if (!IsFrame(id)) return 0;
    const VLFrameTarget target = TargetOf(viewport);
    const VLpackedSprite& frame = marrPackedSprites[id];
    if (frame.muwDictionary != kNoDictionary) {
        const uint16_t* data = DataToDecode(id, target, vlcolor::KeyOf(viewport.muPixelMode));
        if (data != nullptr)
            VLDecodeVectorRows(data, frame.muwWidth, frame.muwHeight, target,
                               SetToDecode(variant)[frame.muwDictionary].GetEntries());
        return 0;
    }
    const uint16_t shadow = ShadowColor();
    const bool bFifteen = viewport.muPixelMode != 16;
    uint16_t key = vlcolor::kKey565;
    WithLook(variant, shadow, NightTint(), bFifteen, [&key](auto look) { key = look(vlcolor::kKey565); });
    const uint16_t* data = DataToDecode(id, target, key);
    if (data == nullptr) return 0;
    if (variant == VLSpriteVariantDay && !bFifteen) {
        if (frame.mbPageable)
            VLDecodePlain(data, frame.muwWidth, frame.muwHeight, target, key, vlcolor::Law{shadow});
        else
            VLDecodePlain(data, frame.muwWidth, frame.muwHeight, target, key, vlcolor::Unchanged{});
        return 0;
    }
    bool bDecoded = false;
    WithLook(variant, shadow, NightTint(), bFifteen, [&](auto look) {
        bDecoded = frame.mbPageable
                       ? VLDecodeOnVectorUnit(data, frame, target, key, vlcolor::Chain(vlcolor::Law{shadow}, look))
                       : VLDecodeOnVectorUnit(data, frame, target, key, look);
    });
    if (!bDecoded)
        VLDecodePlainRows(data, frame.muwWidth, frame.muwHeight, target, key,
                          Table{LookTable(frame.mbPageable, variant, bFifteen, shadow)});
    return 0;
}

const uint16_t* VLFrameHolder::LookTable(bool bLaw, VLSpriteVariant variant, bool bFifteen, uint16_t shadow) {
    const uint16_t tint = NightTint();
    for (const LookTableEntry& table : mvectorLookTables)
        if (table.mbLaw == bLaw && table.meVariant == variant && table.mbFifteen == bFifteen &&
            table.muwShadow == shadow && table.muwTint == tint)
            return table.mvectorPixels.data();
    // Made once per look and level: the oldest table makes room.
    if (mvectorLookTables.size() == kMaxLookTables) mvectorLookTables.erase(mvectorLookTables.begin());
    LookTableEntry entry{bLaw, variant, bFifteen, shadow, tint, std::vector<uint16_t>(0x10000)};
    WithLook(variant, shadow, tint, bFifteen, [&](auto look) {
        const auto lawful = vlcolor::Chain(vlcolor::Law{shadow}, look);
        for (uint32_t c = 0; c < 0x10000; ++c) {
            const auto pixel = static_cast<uint16_t>(c);
            entry.mvectorPixels[c] = bLaw ? lawful(pixel) : look(pixel);
        }
    });
    mvectorLookTables.push_back(std::move(entry));
    return mvectorLookTables.back().mvectorPixels.data();
}

uint32_t VLFrameHolder::UnCompressFrameWipeShadow(KXDrawViewport& viewport, uint32_t id, VLSpriteVariant) {
    if (!IsFrame(id) || marrPackedSprites[id].muwDictionary != kNoDictionary) return 0;
    const VLFrameTarget target = TargetOf(viewport);
    const uint16_t key = SpecialKey(viewport);
    const uint16_t* data = DataToDecode(id, target, key);
    if (data == nullptr) return 0;
    const VLpackedSprite& frame = marrPackedSprites[id];
    // On a 15-bit viewport the frame's colours are converted, its own key pixels with them.
    if (viewport.muPixelMode == 16)
        VLDecodePlain(data, frame.muwWidth, frame.muwHeight, target, key, vlcolor::WipeShadow{vlcolor::kMarker});
    else
        VLDecodePlain(data, frame.muwWidth, frame.muwHeight, target, key,
                      vlcolor::Chain(vlcolor::WipeShadow{vlcolor::kMarker}, vlcolor::Fifteen{0}));
    return 0;
}

uint32_t VLFrameHolder::UnCompressFrameIntoTheShadow(KXDrawViewport& viewport, uint32_t id, uint16_t fill,
                                                     VLSpriteVariant variant) {
    if (!IsFrame(id) || marrPackedSprites[id].muwDictionary != kNoDictionary) return 0;
    const VLFrameTarget target = TargetOf(viewport);
    const uint16_t key = SpecialKey(viewport);
    const uint16_t shadow = ShadowColor();
    // The blend of the variant spares the key and the shadow colour: only the fill changes.
    uint16_t shownFill = fill;
    WithLook(variant, shadow, NightTint(), false, [&](auto look) { shownFill = look(fill); });
    const uint16_t* data = DataToDecode(id, target, key);
    if (data == nullptr) return 0;
    const VLpackedSprite& frame = marrPackedSprites[id];
    VLDecodePlain(data, frame.muwWidth, frame.muwHeight, target, key,
                  vlcolor::IntoTheShadow{shadow, vlcolor::kKey565, key, shownFill});
    return 0;
}

void VLFrameHolder::UncompressVectorFrame(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width,
                                          uint16_t height, uint16_t dictionary, VLSpriteVariant variant) const {
    const std::vector<VLFrameDictionary>& set = SetToDecode(variant);
    if (dictionary >= set.size()) return;
    VLDecodeVectorRows(src, width, height, VLFrameTarget{dst, width + skip / 2, width, height},
                       set[dictionary].GetEntries());
}

void VLFrameHolder::ApplyFogEffect(uint16_t* pixels, uint32_t count, uint16_t strength, uint16_t tint) const {
    std::transform(pixels, pixels + count, pixels,
                   vlcolor::Spare(vlcolor::Blend565(strength, tint), vlcolor::kKey565, ShadowColor()));
}

void VLFrameHolder::ApplyNightEffect(uint16_t* pixels, uint32_t count, uint16_t strength) const {
    if (PixelMode() == 16)
        std::transform(pixels, pixels + count, pixels,
                       vlcolor::Spare(vlcolor::Blend565(strength, 0), vlcolor::kKey565, vlcolor::kMarker));
    else
        std::transform(pixels, pixels + count, pixels,
                       vlcolor::Spare(vlcolor::Blend555(strength, 0), vlcolor::kKey555, vlcolor::kMarker));
}

void VLFrameHolder::ApplyOstrelLaw(uint16_t* packed, uint32_t size, uint16_t shadow) {
    ForEachSpanPixel(packed, size, [shadow](uint16_t c) {
        if (c == shadow) c = static_cast<uint16_t>(shadow + 1);
        return c == vlcolor::kMarker ? shadow : c;
    });
}

void VLFrameHolder::ConvertToFifteen(uint16_t* pixels, uint16_t width, uint16_t height, uint32_t pitch,
                                     uint16_t keep) {
    ForEachPixel(pixels, width, height, pitch, vlcolor::Fifteen{keep});
}

void VLFrameHolder::ConvertToSixteen(uint16_t* pixels, uint16_t width, uint16_t height, uint32_t pitch,
                                     uint16_t keep) {
    ForEachPixel(pixels, width, height, pitch,
                 [keep](uint16_t c) { return c == keep ? c : vlcolor::ToSixteen(c); });
}

void VLFrameHolder::ConvertToFifteen(uint16_t* packed, uint32_t size) {
    ForEachSpanPixel(packed, size, vlcolor::ToFifteen);
}

void VLFrameHolder::GenerateNightDictionarySet() {
    for (const VLFrameDictionary& day : marrDictionaries[VLSpriteVariantDay])
        marrDictionaries[VLSpriteVariantNight].emplace_back(day, VLSpriteVariantNight);
}

void VLFrameHolder::GenerateFogDictionarySet() {
    for (const VLFrameDictionary& day : marrDictionaries[VLSpriteVariantDay])
        marrDictionaries[VLSpriteVariantFog].emplace_back(day, VLSpriteVariantFog);
}

void VLFrameHolder::DropDictionary(VLSpriteVariant variant) {
    if (variant == VLSpriteVariantNight || variant == VLSpriteVariantFog) marrDictionaries[variant].clear();
}

void VLFrameHolder::ApplyOstrelLaw() {
    const uint16_t shadow = ShadowColor();
    for (const VLSpriteVariant variant : {VLSpriteVariantDay, VLSpriteVariantFog, VLSpriteVariantNight})
        for (VLFrameDictionary& dictionary : marrDictionaries[variant]) dictionary.ApplyOstrelLaw(shadow);
}

const VLFrameDictionary* VLFrameHolder::GetDictionaryForSprite(uint32_t id) const {
    if (!IsFrame(id) || marrPackedSprites[id].muwDictionary == kNoDictionary) return nullptr;
    return &marrDictionaries[VLSpriteVariantDay][marrPackedSprites[id].muwDictionary];
}
