// The mission briefing the campaign map opens when the player clicks a place: the mission's
// picture, title and long description from its level description, and the mission's choices:
// start it, or, for a mission that requires blazons, gain blazons by converting money (the buying
// window), peasants (the camp's men-to-blazon conversion) or the mission itself, or go back. It
// records the choice, writes the campaign's mission to play next where the choice starts
// something, and closes; the map reads the choice (GetUserChoice): 0 a mission was chosen, 1 the
// mission is to be converted into blazons, 2 cancelled.
//
// Layout, relative to the 496 x 463 parchment (147): the picture with its right edge at x 450 and
// its top at y 40; the title centred in (50, 50) to 10 pixels left of the picture, down to y 125,
// in "MissionTitle"; the description justified in "PopupScroll" in (50, 125)-(450, 385), its first
// lines leaving the picture's corner free, or, with blazons, from 5 pixels below the picture,
// with the blazon row in (50, 125) to 20 pixels left of the picture, down to y 463; the buttons in
// a row centred at y 384, 8 apart: [start, cancel] without blazons, [convert peasants (158),
// convert money (157), convert mission (159), start (160), cancel (146)] with blazons, no start
// for a pseudo mission. Return and keypad Enter start, Escape cancels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLUIRendererPopupScrollText.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "zozorev/render/levelresources/CResDescrManager.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"
#include "zozorev/ui/KXWidgetPicture.h"

class VLBlazonSet;
class VLMission;

class VLMenuMissionDescription : public VLMenuWindowFocus {
public:
    static constexpr int32_t kBackground = 147;
    static constexpr int32_t kDefaultPicture = 164;
    static constexpr int32_t kStartResource = 145;
    static constexpr int32_t kBlazonStartResource = 160;
    static constexpr int32_t kCancelResource = 146;
    static constexpr int32_t kConvertMoneyResource = 157;
    static constexpr int32_t kConvertPeasantsResource = 158;
    static constexpr int32_t kConvertMissionResource = 159;
    static constexpr uint32_t kStartTooltip = 323;
    static constexpr uint32_t kConvertPeasantsTooltip = 325;
    static constexpr uint32_t kConvertMoneyTooltip = 326;
    static constexpr uint32_t kConvertMissionTooltip = 327;
    static constexpr uint32_t kCancelTooltip = 333;
    // The user's choices.
    static constexpr uint32_t kChoiceMission = 0;
    static constexpr uint32_t kChoiceConvertMission = 1;
    static constexpr uint32_t kChoiceNone = 2;
    // The mission's texts.
    static constexpr uint32_t kTitle = 0;
    static constexpr uint32_t kShortDescription = 1;
    static constexpr uint32_t kLongDescription = 2;

    // The focus window over the parchment painted into the map's background, a row of buttons; the
    // blazon row of the mission, not yet laid out.
    VLMenuMissionDescription(VLMenuWindow* parent, VLMenuScreen* screen, VLMission* mission);
    // The row, then the widgets, leave the window.
    ~VLMenuMissionDescription() override;

    bool Create();
    using VLMenuWindowFocus::Create;
    uint32_t GetUserChoice() const { return mulUserChoice; }
    // The enabled flags of the convert-mission, convert-money and convert-peasants buttons.
    void SetConversionButtonsEnabled(bool bMission, bool bMoney, bool bPeasants);

    // The level description record of the mission (none without engine or description).
    static CResDescrManager::SResDescLevel* GetMissionLevel(const VLMission* mission);
    // The mission's picture resource; 164 without a record.
    static int32_t GetMissionPicture(const VLMission* mission);
    // Text `kind` of the mission: 0 title, 1 short description, 2 long description.
    static std::wstring GetMissionText(const VLMission* mission, uint32_t kind);

    uint32_t HandleEvent(KXUIEvent* event) override;
    uint32_t OnCancel(KXUIMsg msg, KXWidget* widget, void* parameter);
    uint32_t OnConvertMission(KXUIMsg msg, KXWidget* widget, void* parameter);
    uint32_t OnConvertMoney(KXUIMsg msg, KXWidget* widget, void* parameter);
    uint32_t OnConvertPeasants(KXUIMsg msg, KXWidget* widget, void* parameter);
    uint32_t OnStartMission(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLWidgetMenuButton& GetConvertMoneyButton() { return mConvertMoney; }
    VLWidgetMenuButton& GetConvertPeasantsButton() { return mConvertPeasants; }
    VLWidgetMenuButton& GetConvertMissionButton() { return mConvertMission; }
    VLWidgetMenuButton& GetStartButton() { return mStart; }
    VLWidgetMenuButton& GetCancelButton() { return mCancel; }
    KXWidgetPicture<KXUIRendererBitmap>& GetPicture() { return mPicture; }
    KXWidgetLabel<KXUIRendererText>& GetTitleLabel() { return mTitle; }
    KXWidgetLabel<VLUIRendererPopupScrollText>& GetDescriptionLabel() { return mDescription; }
    VLBlazonSet* GetBlazonSet() const { return mpBlazonSet.get(); }
    VLMission* GetMission() const { return mpMission; }

private:
    VLWidgetMenuButton mConvertMoney;
    VLWidgetMenuButton mConvertPeasants;
    VLWidgetMenuButton mConvertMission;
    VLWidgetMenuButton mStart;
    VLWidgetMenuButton mCancel;
    KXWidgetPicture<KXUIRendererBitmap> mPicture;
    KXWidgetLabel<KXUIRendererText> mTitle;
    KXWidgetLabel<VLUIRendererPopupScrollText> mDescription;
    VLMission* mpMission;
    std::unique_ptr<VLBlazonSet> mpBlazonSet;
    uint32_t mulUserChoice = kChoiceNone;
};
