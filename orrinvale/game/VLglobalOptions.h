// The global options record: the data folders, the program's version, the command-line switches,
// the quit request and the debug switches. One program-wide instance, gGlobalOptions, exists
// before the program's entry runs, every string empty and every number 0; start-up gives it its
// defaults (SetDefaults) and the command line changes a few of them. The world reads it through
// VLGlobalOptionsInterface once start-up installs it there.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/game/VLGlobalOptionsInterface.h"

class VLglobalOptions : public VLGlobalOptionsInterface {
public:
    // The start-up defaults, then the ten data folders.
    void SetDefaults();
    // Test seam: back to the record as it is before start-up (empty strings, zeros).
    void Reset() { *this = VLglobalOptions(); }

    bool IsNukeOn() const override { return mbNuke; }
    bool IsLossCheckOff() const override { return mbLossCheckOff; }
    bool IsFrameCacheStatisticsOn() const override { return mbFrameCacheStatistics; }
    bool IsWrathOn() const override { return mbThunderbolt; }
    void SetWrath(bool on) override { mbThunderbolt = on; }
    std::string GetLevelsPath() const override { return mstrLevelsPath; }
    std::string GetCharactersPath() const override { return mstrCharactersPath; }
    std::string GetAnimationsPath() const override { return mstrAnimationsPath; }
    std::string GetInterfacePath() const override { return mstrInterfacePath; }
    std::string GetTextPath() const override { return mstrTextPath; }
    std::string GetSoundsPath() const override { return mstrSoundsPath; }
    std::string GetMusicsPath() const override { return mstrMusicsPath; }
    std::string GetConfigurationPath() const override { return mstrConfigurationPath; }
    std::string GetSavegamePath() const override { return mstrSavegamePath; }
    std::string GetCinematicsPath() const override { return mstrCinematicsPath; }
    bool IsSoundOn() const override { return mbSound; }
    bool IsSampleCheckOn() const override { return mbCheckSoundData; }
    int32_t GetMajorVersion() const override { return muwMajorVersion; }
    int32_t GetMinorVersion() const override { return muwMinorVersion; }
    std::string GetVersionSuffix() const override { return mstrVersionSuffix; }
    bool IsInvulnerabilityOn() const override { return mbInvulnerability; }
    bool IsGoldenEyeOn() const override { return mbGoldenEye; }
    bool IsAttributeDisplayOn() const override { return mbAttributeDisplay; }
    std::string GetForcedMission() const override { return mstrMission; }

    // The version shown in the version texts and answered to the version queries.
    uint16_t muwMajorVersion = 0;
    uint16_t muwMinorVersion = 0;
    uint16_t muwBuildNumber = 0;
    // 0 none, 1 major, 2 minor, 3 build: start-up ends at once with that number.
    uint16_t muwVersionQuery = 0;
    std::string mstrVersionSuffix;
    // A forced level, mission and gang: nothing sets them, they stay empty.
    std::string mstrLevel;
    std::string mstrMission;
    std::string mstrCharacters;
    // The data folders.
    std::string mstrSavegamePath;
    std::string mstrLevelsPath;
    std::string mstrSoundsPath;
    std::string mstrMusicsPath;
    std::string mstrCharactersPath;
    std::string mstrAnimationsPath;
    std::string mstrConfigurationPath;
    std::string mstrInterfacePath;
    std::string mstrTextPath;
    std::string mstrCinematicsPath;
    // The player chose Exit: both loops end.
    bool mbQuitRequest = false;
    // The game object's loading messages go to the draw manager's text console.
    bool mbTextConsole = false;
    bool mbFullScreen = false;
    // Sound on: nothing changes it after start-up.
    bool mbSound = false;
    // Every sample is loaded once as the caches register it ("-CHECKSOUNDDATA").
    bool mbCheckSoundData = false;
    // The debug strike of the console's "DIES IRAE".
    bool mbThunderbolt = false;
    // Mission scripts are bound and run ("-NOSCRIPT" clears it).
    bool mbScripts = false;
    // Set by their switches; nothing reads them.
    bool mbGenerateSkipData = false;
    bool mbSetReg = false;
    bool mbSimulate = false;
    // The mission loop makes a gamepad handler.
    bool mbGamepad = false;
    uint16_t muwSoundDevice = 0;

    // Debug switches that no option or command sets: off for the whole run.
    bool mbNuke = false;
    bool mbLossCheckOff = false;
    bool mbFrameCacheStatistics = false;
    bool mbInvulnerability = false;
    // Copied into the brains at level start: playable characters unseen by NPCs, the AI log shown.
    bool mbGoldenEye = false;
    bool mbAttributeDisplay = false;
};

// The program's options.
extern VLglobalOptions gGlobalOptions;
