// One palette dictionary of the sprite bank: n entries of four colours each. A vector frame names
// an entry per four pixels, so the night, fog, colour-law and 15-bit work of vector frames is done
// once on their dictionaries instead of at every decoding.
//
// A dictionary remembers the colour that currently stands for shadow in it (the marker 0x001F
// when read), so the colour law can be applied again for the next level.
#pragma once

#include <cstdint>
#include <vector>

#include "orrinvale/mapview/VLSpriteVariant.h"

class KXFile;

class VLFrameDictionary {
public:
    // No entries, shadow colour 0x001F, every flag clear.
    VLFrameDictionary();
    VLFrameDictionary(const VLFrameDictionary& other);
    VLFrameDictionary& operator=(const VLFrameDictionary& other);
    // A copy in the look of a variant: night is tinted with strength 50 towards the screen's
    // colour (0, 30, 60), fog with strength 60 towards white; any other variant is a plain copy.
    VLFrameDictionary(const VLFrameDictionary& day, VLSpriteVariant variant);

    // Duplicates the entries and copies every other field.
    void Copy(const VLFrameDictionary& other);

    // Reads n entries (4n little-endian colours) from the file, takes the CRC-32 of the colours as
    // read (each high byte first), then turns every pure green 0x07E0 into the key colour 0x07C0.
    // False when the file cannot give them all; the dictionary is then empty.
    bool InitializeEntriesFromFile(uint16_t count, KXFile& file);

    // Blend towards a tint, once (a tinted dictionary is never tinted again): in 5-6-5 skipping
    // 0x07C0 and the shadow colour when the screen is in 16-bit mode or the entries are not 5-5-5,
    // otherwise in 5-5-5 skipping 0x03E0 and the shadow colour.
    void ApplyFogEffect(uint16_t strength, uint16_t tint);
    // The same darkening without a tint, once.
    void ApplyNightEffect(uint16_t strength);
    // Colours equal to `shadow` become shadow + 1, then those of the current shadow colour become
    // `shadow`, which is recorded. Nothing but the flag when the shadow colour is already that.
    void ApplyOstrelLaw(uint16_t shadow);
    // 5-6-5 to 5-5-5, once.
    void ConvertToFifteen();
    // Writes the first n colours as text, 16 a line, each "%04x ".
    void Dump(KXFile& file) const;

    uint16_t GetNumberOfEntries() const { return muwNumberOfEntries; }
    // The 4n colours, entry by entry.
    const uint16_t* GetEntries() const { return mvectorEntries.data(); }
    // The same for the console's colour patching (CHROMA), which changes them in place.
    uint16_t* GetPatchableEntries() { return mvectorEntries.data(); }
    uint32_t GetCRC() const { return mulCRC; }
    uint16_t GetShadowColor() const { return muwShadowColor; }
    bool IsNightApplied() const { return mbNightApplied; }
    bool IsLawApplied() const { return mbLawApplied; }
    bool IsFifteen() const { return mbFifteen; }
    bool IsTinted() const { return mbTinted; }

    // The screen's pixel mode from the draw manager's instance: 15 or 16 (16 while there is none).
    static uint16_t GetScreenPixelMode();
    // A colour of 8-bit components packed for the screen (in 5-6-5 while there is no screen).
    static uint16_t CreateScreenColor(uint8_t red, uint8_t green, uint8_t blue);

private:
    template <class Rule>
    void ApplyToEntries(Rule rule);
    // The blend of ApplyFogEffect and ApplyNightEffect on the entries.
    void Blend(uint16_t strength, uint16_t tint);

    uint16_t muwNumberOfEntries = 0;
    std::vector<uint16_t> mvectorEntries;
    uint32_t mulCRC = 0;
    uint16_t muwShadowColor;
    bool mbNightApplied = false;
    bool mbLawApplied = false;
    bool mbFifteen = false;
    bool mbTinted = false;
};
