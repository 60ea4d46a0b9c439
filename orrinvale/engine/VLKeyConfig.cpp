/*
 * Fills a key configuration from one of two preset files or writes it back to one, and finds which
 * command a key code belongs to. One Serialize serves both directions, the file deciding which.
 * SetToPreset runs it on a copy, so a transfer that stops halfway never leaves the held codes
 * partly changed.
 */
#include "orrinvale/engine/VLKeyConfig.h"

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/game/ConvertKeys.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"

VLKeyConfig::VLKeyConfig() { SetToPreset(0, false); }

// The number is set before the load, so it stays even when the preset cannot be read: preset 1
// gives 3, with all codes still 0 if its file is missing.
VLKeyConfig::VLKeyConfig(uint16_t preset) : muwPreset(static_cast<uint16_t>(preset + 2)) {
    SetToPreset(preset, false);
}

// `codes` must point to at least 29 readable entries. The number is stored as given, without the 2
// that the presets add.
VLKeyConfig::VLKeyConfig(const uint16_t* codes, uint16_t presetNumber) : muwPreset(presetNumber) {
    for (uint16_t i = 0; i < StoredKeyCount; ++i) mauwKeys[i] = codes[i];
}

uint16_t VLKeyConfig::GetKeyIndex(uint16_t code) const {
    for (uint16_t i = 0; i < RealKeyCount; ++i) {
        if (mauwKeys[i] == code) return i;
    }
    return 0xFFFF;
}

bool VLKeyConfig::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLKeyConfig") || !fields.Value(muwPreset)) return false;
    for (uint16_t& key : mauwKeys) {
        if (!fields.Value(key)) return false;
    }
    return true;
}

const char* VLKeyConfig::GetPresetPath(uint16_t preset) {
    switch (preset) {
    case 0:
        return "Data/Configuration/keyset1.cfg";
    case 1:
        return "Data/Configuration/keyset2.cfg";
    default:
        return "";
    }
}

void VLKeyConfig::SetToPreset(uint16_t preset, bool write) {
    const char* path = GetPresetPath(preset);
    // Tested before anything is copied or converted, so a preset of 2 or more leaves both the
    // codes and the preset number untouched.
    if (*path == '\0') {
        KXError(false, kSource, __LINE__, "Unable to locate file '%s'", path);
        return;
    }
    VLKeyConfig transferred(*this);
    if (write) {
        // The key set is replaced whole or not at all.
        ConvertKeysToScanCodes(transferred.mauwKeys, StoredKeyCount);
        if (!KXFileReplacement::Replace(path, [&](KXFile& file) { return transferred.Serialize(file); })) {
            KXError(false, kSource, __LINE__, "Unable to write file '%s'", path);
            return;
        }
    } else {
        KXFile file;
        if (file.Open(path, KXFile::ModeRead) != KXFile::NoError) {
            KXError(false, kSource, __LINE__, "Unable to locate file '%s'", path);
            return;
        }
        // Nothing vouches for a key set (it has no checksum): a tag its reader refuses is damage
        // of the file, and the configuration stays as it was.
        if (!KXRefusedReports::Run([&] { return transferred.Serialize(file); }, KXRefusedReports::kDamaged)) return;
        ConvertKeys(transferred.mauwKeys, StoredKeyCount);
        *this = transferred;
    }
    // Reached only after success. On a load it also overrides the preset number that came from the
    // file.
    muwPreset = static_cast<uint16_t>(preset + 2);
}
