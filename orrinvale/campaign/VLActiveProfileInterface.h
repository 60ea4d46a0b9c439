// The active player profile as the world reads it.
#pragma once

#include <cstdint>

class VLGraphicConfig;
class VLKeyConfig;
class VLSoundConfig;

class VLActiveProfileInterface {
public:
    virtual ~VLActiveProfileInterface() = default;

    // 0 the most lenient, 1, 2.
    virtual uint16_t GetDifficulty() const = 0;
    // How often characters speak (the talk level of the options).
    virtual uint16_t GetTalkLevel() const = 0;
    // The resolution.
    virtual float GetScreenWidth() const = 0;
    virtual float GetScreenHeight() const = 0;
    virtual const VLGraphicConfig& GetGraphicConfig() const = 0;
    virtual const VLKeyConfig& GetKeyConfig() const = 0;
    // The sound options, which the sound engine applies.
    virtual const VLSoundConfig& GetSoundConfig() const = 0;
    // The player's standing, as the camp report shows it: score, per cent of enemy soldiers
    // spared over the last mission that had any, play time in seconds.
    virtual uint32_t GetScore() const = 0;
    virtual uint32_t GetSparedShare() const = 0;
    virtual uint32_t GetPlayTime() const = 0;

    // The active profile (VLPlayerProfileManager::GetActiveProfile), null before one is
    // installed.
    inline static VLActiveProfileInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
