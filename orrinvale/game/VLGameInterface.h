// The game object of one mission (VLGame) as the world and the menus use it: the overlay's widgets
// and portraits, the mission-state window, the blazons, its part of the save stream, and what the
// menus opened over the mission read of it (its window manager, its frame, its pending operation).
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/engine/VLMessage.h"

class KXFile;
class KXUI;
class VLMenuBuyBlazons;
class VLMenuCampaignMap;
class VLMenuMissionDescription;
class VLPCInterface;
class VLPortraitInterface;

class VLGameInterface {
public:
    virtual ~VLGameInterface() = default;

    // The start and quit widgets of the overlay: disabled for the time being (and restored),
    // or enabled and disabled for good.
    virtual void DisableWidgetStartMissionTemp(bool disable) = 0;
    virtual void DisableWidgetQuitMissionTemp(bool disable) = 0;
    virtual void EnableWidgetStartMission(bool enable) = 0;
    virtual void EnableWidgetQuitMission(bool enable) = 0;
    // Shows the mission state with a text and the simple message of its button.
    virtual void DisplayMissionState(const std::wstring& text, VLsubTypeSimpleMessage button, bool flag) = 0;
    virtual void UpdateBlazons(VLMenuCampaignMap* map, VLMenuMissionDescription* description, VLMenuBuyBlazons* shop,
                               bool flag) = 0;
    // The character shown in an overlay portrait (0 to 4), or null.
    virtual VLPCInterface* GetCharacterForPortraitIndex(uint16_t index) = 0;
    virtual void ResetPortraits() = 0;
    // A character's portrait joins the portrait bar's shown list, or goes to its hidden list.
    virtual void AddPortrait(VLPortraitInterface* portrait) = 0;
    virtual void RemovePortrait(VLPortraitInterface* portrait) = 0;
    virtual void UpdatePortraitsDelayed() = 0;
    virtual void StartRecordingMacroFromOutside() = 0;
    virtual void ApplyUserInterfaceShortcuts() = 0;
    virtual void GenerateDeadZoneForMouseInput() = 0;
    // The mission is the camp.
    virtual bool IsCamp() const = 0;
    // Men are converted into blazons (the camp's conversion mode).
    virtual bool IsMenToBlazonConversion() const = 0;
    // The game object's own part of the engine's save stream.
    virtual bool Serialize(KXFile& file) = 0;
    // Whether the mission can be restarted from its start: false once its "Restart" save could
    // not be written as it started.
    virtual bool IsRestartPossible() const = 0;
    // The mission's window manager, over which the menus of a mission lay their screens.
    virtual KXUI* GetUI() = 0;
    // Draws one frame of the mission; without `bCursor` the software cursor is left out, without
    // `bFlip` the frame stays on the screen surface unpresented.
    virtual void Refresh(bool bCursor, bool bFlip) = 0;
    // The type of the pending game operation: 0 none, 5 restart, 6 leave keeping a "Continue"
    // save, 7 load a save game, 8 save (1 to 4 are the mission's own ends).
    virtual uint32_t GetPendingOperationType() const = 0;
    // Switches the camp's men-to-blazon conversion on or off (the overlay's start and quit
    // buttons, their tooltip and the information bars follow).
    virtual void SetMenToBlazonConversionMode(bool bOn) = 0;
    // The camp's bars at the top rebuilt (blazons, the chosen mission's requirements), and the
    // overlay's mission-team panel refreshed.
    virtual void UpdateInformationBars() = 0;
    virtual void UpdateMissionTeam() = 0;
    // The line of text shown over the foot of the map for that many frames, in the place of the
    // one shown before: what the player is told ("Game saved", what a townsman tells, why a click
    // did nothing).
    virtual void DisplayMessage(const std::wstring& text, uint32_t frames) = 0;

    // The game object of the mission (null outside a mission).
    inline static VLGameInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
