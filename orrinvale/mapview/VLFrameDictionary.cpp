/*
 * Loads the four-colour entries of a palette and recolours them in place for the shadow, night,
 * fog and 15-bit looks. The entries come from a file or from a copy of another dictionary, and
 * each later step rewrites the array colour by colour. Flags that travel with the copies keep a
 * tint, a darkening or a 15-bit conversion from being applied twice. The recorded shadow colour
 * tells the blends which colour to spare and the colour law which colour to replace.
 */
#include "orrinvale/mapview/VLFrameDictionary.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "orrinvale/mapview/VLFrameColorRules.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPixelFormat.h"

VLFrameDictionary::VLFrameDictionary() : muwShadowColor(vlcolor::kMarker) {}

VLFrameDictionary::VLFrameDictionary(const VLFrameDictionary& other) : VLFrameDictionary() { Copy(other); }

VLFrameDictionary& VLFrameDictionary::operator=(const VLFrameDictionary& other) {
    Copy(other);
    return *this;
}

// The copy brings the flags of `day` along, so a dictionary already tinted stays as it is. Night
// goes through the tinting blend too, which sets mbTinted and leaves mbNightApplied alone.
VLFrameDictionary::VLFrameDictionary(const VLFrameDictionary& day, VLSpriteVariant variant) : VLFrameDictionary(day) {
    if (variant == VLSpriteVariantNight)
        ApplyFogEffect(50, CreateScreenColor(0, 30, 60));
    else if (variant == VLSpriteVariantFog)
        ApplyFogEffect(60, 0xFFFF);
}

void VLFrameDictionary::Copy(const VLFrameDictionary& other) {
    if (&other == this) return;
    muwNumberOfEntries = other.muwNumberOfEntries;
    mvectorEntries = other.mvectorEntries;
    mulCRC = other.mulCRC;
    muwShadowColor = other.muwShadowColor;
    mbNightApplied = other.mbNightApplied;
    mbLawApplied = other.mbLawApplied;
    mbFifteen = other.mbFifteen;
    mbTinted = other.mbTinted;
}

bool VLFrameDictionary::InitializeEntriesFromFile(uint16_t count, KXFile& file) {
    std::vector<uint16_t> colors(uint32_t{count} * 4);
    std::vector<uint8_t> bytes;
    bytes.reserve(colors.size() * 2);
    for (uint16_t& color : colors) {
        if (file.Serialize(&color, 2) != KXFile::NoError) {
            muwNumberOfEntries = 0;
            mvectorEntries.clear();
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(color >> 8));
        bytes.push_back(static_cast<uint8_t>(color & 0xFF));
    }
    // Taken before the green replacement and never updated by later recolouring, so equal records
    // in the file keep equal sums whatever is done to their colours.
    mulCRC = static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
    std::replace(colors.begin(), colors.end(), vlcolor::kPureGreen, vlcolor::kKey565);
    mvectorEntries = std::move(colors);
    muwNumberOfEntries = count;
    return true;
}

template <class Rule>
void VLFrameDictionary::ApplyToEntries(Rule rule) {
    for (uint16_t& color : mvectorEntries) color = rule(color);
}

void VLFrameDictionary::Blend(uint16_t strength, uint16_t tint) {
    // The 5-5-5 arithmetic needs both a 15-bit screen and converted entries. The spared key
    // follows the same choice, since the key has another value in each format.
    if (GetScreenPixelMode() == 16 || !mbFifteen)
        ApplyToEntries(vlcolor::Spare(vlcolor::Blend565(strength, tint), vlcolor::kKey565, muwShadowColor));
    else
        ApplyToEntries(vlcolor::Spare(vlcolor::Blend555(strength, tint), vlcolor::kKey555, muwShadowColor));
}

void VLFrameDictionary::ApplyFogEffect(uint16_t strength, uint16_t tint) {
    if (mbTinted) return;
    Blend(strength, tint);
    mbTinted = true;
}

void VLFrameDictionary::ApplyNightEffect(uint16_t strength) {
    if (mbNightApplied) return;
    Blend(strength, 0);
    mbNightApplied = true;
}

void VLFrameDictionary::ApplyOstrelLaw(uint16_t shadow) {
    if (muwShadowColor != shadow) {
        const auto next = static_cast<uint16_t>(shadow + 1);
        // The order matters: real colours equal to the new shadow move aside first, or they would
        // merge with it. From marker 0x001F to shadow 0x1234, the entries 0x1234, 0x001F become
        // 0x1235, 0x001F and then 0x1235, 0x1234.
        std::replace(mvectorEntries.begin(), mvectorEntries.end(), shadow, next);
        std::replace(mvectorEntries.begin(), mvectorEntries.end(), muwShadowColor, shadow);
        muwShadowColor = shadow;
    }
    mbLawApplied = true;
}

void VLFrameDictionary::ConvertToFifteen() {
    if (mbFifteen) return;
    ApplyToEntries(vlcolor::ToFifteen);
    mbFifteen = true;
}

void VLFrameDictionary::Dump(KXFile& file) const {
    const uint32_t count = std::min<uint32_t>(muwNumberOfEntries, static_cast<uint32_t>(mvectorEntries.size()));
    for (uint32_t first = 0; first < count; first += 16) {
        // Sixteen groups of five characters make 80, plus the newline and the terminator of the
        // last snprintf, which the newline then overwrites.
        char line[16 * 5 + 2];
        int length = 0;
        for (uint32_t i = first; i < std::min(count, first + 16); ++i)
            length += std::snprintf(line + length, sizeof line - length, "%04x ", mvectorEntries[i]);
        line[length++] = '\n';
        file.Serialize(line, length);
    }
}

uint16_t VLFrameDictionary::GetScreenPixelMode() {
    return KXDrawManager::mpDrawManager != nullptr && KXDrawManager::mpDrawManager->GetPixelMode() == 15 ? 15 : 16;
}

uint16_t VLFrameDictionary::CreateScreenColor(uint8_t red, uint8_t green, uint8_t blue) {
    if (KXDrawManager::mpDrawManager != nullptr) return KXDrawManager::mpDrawManager->CreateColor(red, green, blue);
    return KXPixel565::Pack(red, green, blue);
}
