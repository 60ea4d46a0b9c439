// The player's key binding: one key code for each of the 28 bindable game commands (zoom,
// scroll, the portraits, selection, the modifiers, the actions, quick actions, quick save and
// load), plus a 29th entry carried along with them, and the preset the codes came from. Each
// player profile keeps one; the key and mouse translator copies the codes into its own table.
//
// In memory the codes are SDL 1.2 key symbols. The two factory presets, "keyset1.cfg" and
// "keyset2.cfg" in "Data/Configuration/", store PC keyboard scan codes (ConvertKeys).
//
// The stream form, in a profile and in a preset file alike: the class tag "VLKeyConfig", the
// preset number (u16) and the 29 codes (u16), index 0 first, little-endian.
#pragma once

#include <cstdint>

class KXFile;

class VLKeyConfig {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLKeyConfig";

    static constexpr uint16_t PresetCount = 2;
    // The bindable commands; the array holds one more entry.
    static constexpr uint16_t RealKeyCount = 28;
    static constexpr uint16_t StoredKeyCount = 29;

    // Codes 0 and preset 2, then the first preset (SetToPreset(0, false)).
    VLKeyConfig();
    // Codes 0 and preset `preset` + 2, then that preset.
    explicit VLKeyConfig(uint16_t preset);
    // The 29 codes given and that preset number; no file is read.
    VLKeyConfig(const uint16_t* codes, uint16_t presetNumber);

    // 28.
    uint16_t GetKeyCount() const { return RealKeyCount; }
    // The 29 codes.
    uint16_t* GetKeys() { return mauwKeys; }
    const uint16_t* GetKeys() const { return mauwKeys; }
    // The code at an index from 0 to 28; the index is the caller's contract.
    uint16_t operator[](uint16_t index) const { return mauwKeys[index]; }
    uint16_t& operator[](uint16_t index) { return mauwKeys[index]; }
    // The first index from 0 to 27 holding the code; 0xFFFF when none does (entry 28 is no
    // command).
    uint16_t GetKeyIndex(uint16_t code) const;

    // Transfers the stream form. A failed transfer reports "Serialize failed reason is %s" and
    // answers false; the fields read before it keep their new values.
    bool Serialize(KXFile& file);
    // Loads preset 0 or 1 from its file ("keyset1.cfg", "keyset2.cfg"), its scan codes
    // converted to key symbols; with `write`, replaces the file whole by the codes as scan codes
    // instead (converted back in a copy: the codes held stay symbols). Either way the preset
    // number becomes `preset` + 2. A file that cannot be opened (any other preset names none)
    // reports "Unable to locate file '%s'", one that cannot be written "Unable to write file
    // '%s'" (the file left as it was), one that cannot be read whole is reported as a failed
    // transfer, and one damaged (a tag not its own) as damaged data, a warning; the configuration
    // then stays as it was.
    void SetToPreset(uint16_t preset, bool write);
    // The file of a preset, "Data/Configuration/keyset1.cfg" or ".../keyset2.cfg"; empty for any
    // other number.
    static const char* GetPresetPath(uint16_t preset);

    uint16_t muwPreset = 2;

private:
    uint16_t mauwKeys[StoredKeyCount] = {};
};
