// A player's sound options, kept in each player profile: the music, dialogue, effects and speech
// levels (0 to 9, each a volume of level / 9), how often the playable characters make remarks,
// and two device options. The sound options window edits a copy and writes it back into the
// active profile; the sound engine applies the active profile's options (VLSound::ApplySoundSettings).
#pragma once

#include <cstdint>

class KXFile;

class VLSoundConfig {
public:
    // Every level at 9, remarks at 5, both device options off.
    VLSoundConfig() = default;
    VLSoundConfig(const VLSoundConfig&) = default;
    VLSoundConfig& operator=(const VLSoundConfig&) = default;

    // The record's part of the profiles file, in an order of its own: the tag of "VLSoundConfig",
    // one byte each for the 3-D sound and the device option, then the dialogue, speech, effects,
    // music and remarks levels as u16. A failed transfer is reported ("Serialize failed reason is
    // %s") and ends the part with false, leaving the fields not yet read as they were.
    bool Serialize(KXFile& file);

    // Music volume.
    uint16_t muwMusicLevel = 9;
    // The dialogue streams' volume.
    uint16_t muwDialogueLevel = 9;
    // Effects, combat sounds, level sound sources, jingles and menu sounds.
    uint16_t muwEffectsLevel = 9;
    // Exclamations.
    uint16_t muwSpeechLevel = 9;
    // How often the playable characters make remarks: 0 never, higher lets more kinds through.
    uint16_t muwRemarksLevel = 5;
    // The player asks for 3-D sound.
    bool mb3DSound = false;
    // A second device choice: changing it reopens the audio device, and nothing else.
    bool mbDeviceOption = false;
};
