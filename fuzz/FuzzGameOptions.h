// The global options of the game-layer fuzz targets: the data folders relative to the working
// folder, every switch off.
#pragma once

#include <string>

#include "orrinvale/game/VLGlobalOptionsInterface.h"

namespace fuzzinput {

// Answers the game layer's option queries with constants. It declares no fields and its overrides
// read no outside state, so the answers cannot differ between inputs, and a finding replays under
// the same options.
struct GameOptions : VLGlobalOptionsInterface {
    bool IsNukeOn() const override { return false; }
    bool IsLossCheckOff() const override { return false; }
    bool IsFrameCacheStatisticsOn() const override { return false; }
    bool IsWrathOn() const override { return false; }
    // Drops the value: IsWrathOn still answers false after SetWrath(true). Storing it would let
    // one input's setting reach the next wherever an instance outlives an input.
    void SetWrath(bool) override {}
    // The folder names end without a slash, so a caller joining a file name must add the
    // separator, as in "Data/Levels" + "/" + name.
    std::string GetLevelsPath() const override { return "Data/Levels"; }
    std::string GetCharactersPath() const override { return "Data/Characters"; }
    std::string GetAnimationsPath() const override { return "Data/Animations"; }
    std::string GetInterfacePath() const override { return "Data/Interface"; }
    std::string GetTextPath() const override { return "Data/Text"; }
    std::string GetSoundsPath() const override { return "Data/Sounds"; }
    std::string GetMusicsPath() const override { return "Data/Musics"; }
    std::string GetConfigurationPath() const override { return "Data/Configuration"; }
    std::string GetSavegamePath() const override { return "Data/Savegame"; }
    std::string GetCinematicsPath() const override { return "Data/Cinematics"; }
    bool IsSoundOn() const override { return false; }
    bool IsSampleCheckOn() const override { return false; }
    // Constant like the switches, so code that branches on the version takes the same path for
    // every input.
    int32_t GetMajorVersion() const override { return 1; }
    int32_t GetMinorVersion() const override { return 0; }
    std::string GetVersionSuffix() const override { return std::string(); }
    bool IsInvulnerabilityOn() const override { return false; }
    bool IsGoldenEyeOn() const override { return false; }
    bool IsAttributeDisplayOn() const override { return false; }
    std::string GetForcedMission() const override { return std::string(); }
};

}  // namespace fuzzinput
