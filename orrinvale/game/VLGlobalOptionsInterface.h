// The global options record (gGlobalOptions) as the world reads it: the debug switches, all off
// unless set, and the data folders. Whether mission scripts run is Toolbox::AreScriptsOn.
#pragma once

#include <cstdint>
#include <string>

class VLGlobalOptionsInterface {
public:
    virtual ~VLGlobalOptionsInterface() = default;

    // VLEngine::NukeAllNPCs acts only with it.
    virtual bool IsNukeOn() const = 0;
    // The world tick skips its loss conditions.
    virtual bool IsLossCheckOff() const = 0;
    // The frame-cache statistics ("cache.csv").
    virtual bool IsFrameCacheStatisticsOn() const = 0;
    // Toggled by VLEngine::OhLordChangeYourMind.
    virtual bool IsWrathOn() const = 0;
    virtual void SetWrath(bool on) = 0;
    // "Data/Levels".
    virtual std::string GetLevelsPath() const = 0;
    // "Data/Characters": the sprite scripts of characters and objects.
    virtual std::string GetCharactersPath() const = 0;
    // "Data/Animations": the sprite scripts of level animations, in a folder per ambiance.
    virtual std::string GetAnimationsPath() const = 0;
    // "Data/Interface".
    virtual std::string GetInterfacePath() const = 0;
    // "Data/Text": the level resource descriptions.
    virtual std::string GetTextPath() const = 0;
    // "Data/Sounds", "Data/Musics", "Data/Configuration" (design tables, key sets, logs),
    // "Data/Savegame" (profiles and save games) and "Data/Cinematics" (movies).
    virtual std::string GetSoundsPath() const = 0;
    virtual std::string GetMusicsPath() const = 0;
    virtual std::string GetConfigurationPath() const = 0;
    virtual std::string GetSavegamePath() const = 0;
    virtual std::string GetCinematicsPath() const = 0;
    // Sound is on: the audio device opens, the intro and outro play, the menus offer movies.
    virtual bool IsSoundOn() const = 0;
    // Every sample is loaded once as its cache registers it, to prove that it exists.
    virtual bool IsSampleCheckOn() const = 0;
    // The program's version: major, minor and the suffix ("v%d.%d %s" on the loading screen).
    virtual int32_t GetMajorVersion() const = 0;
    virtual int32_t GetMinorVersion() const = 0;
    virtual std::string GetVersionSuffix() const = 0;
    // Playable characters cannot die (the invulnerability switch).
    virtual bool IsInvulnerabilityOn() const = 0;
    // The debug switches the AI takes at level start: every playable character invisible to NPCs
    // (the golden eye), and the display of the view-cone NPC's AI log.
    virtual bool IsGoldenEyeOn() const = 0;
    virtual bool IsAttributeDisplayOn() const = 0;
    // The mission the command line forces (empty: none); the campaign keeps no blazon books
    // while one is forced.
    virtual std::string GetForcedMission() const = 0;

    // The options in use (null before they are installed).
    inline static VLGlobalOptionsInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
