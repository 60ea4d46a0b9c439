// The map of the region the player sees at the outlaws' camp between missions: eight places that
// can carry a mission (three crossroads and five towns), each enabled while the campaign offers a
// mission there, blinking in the mission's last turn on offer and marked when the mission produces
// blazons; the towns' flags and one attack arrow showing how far the campaign has come (its phase);
// and a line at the bottom with the money, the score and the war crimes, or an announcement for
// three seconds. Pointing at a place shows the mission's short description, which follows the
// pointer; clicking opens the mission's briefing. A pseudo mission that ended since the map was
// last shown has its debriefing shown half a second after the map opens (or after a briefing).
//
// The game object runs it modally at the camp over the tinted frame (background picture 123,
// 629 x 480); the OK button (124) is made only when no mission is offered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/menus/VLMenuShortMissionDescription.h"
#include "orrinvale/menus/VLMenuWindow.h"
#include "orrinvale/menus/VLWidgetBlinkButton.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetButton.h"
#include "zozorev/ui/KXWidgetLabel.h"
#include "zozorev/ui/KXWidgetPicture.h"

class KXFont;
class VLMission;

class VLMenuCampaignMap : public VLMenuWindow {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLMenuCampaignMap.cpp";

    static constexpr int32_t kBackground = 123;
    static constexpr int32_t kOKResource = 124;
    // Location numbers 0 to 9, and campaign phases 0 to 9 with an arrow each.
    static constexpr uint32_t kLocationCount = 10;
    static constexpr uint32_t kArrowCount = 10;
    // Menu texts of the bottom line.
    static constexpr uint32_t kScoreText = 64;
    static constexpr uint32_t kWarCrimesText = 243;
    static constexpr uint32_t kMoneyText = 244;
    static constexpr uint32_t kPseudoWonText = 260;
    static constexpr uint32_t kPseudoLostText = 259;
    // Timers, milliseconds.
    static constexpr uint32_t kBlinkPeriod = 1000;
    static constexpr uint32_t kAnnouncementTime = 3000;
    static constexpr uint32_t kDebriefingDelay = 500;
    static constexpr uint32_t kNoTimer = 0xFFFFFFFF;
    // The map picture's frame, its bottom line (the money and the score), and the height of a
    // place's name written under its button: what the short description keeps clear of.
    static constexpr float kMapFrame = 6;
    static constexpr float kMapBottomLine = 28;
    static constexpr float kPlaceName = 18;
    // The game input translator's keys while the map is shown.
    static constexpr uint32_t kGameKeys = 7;

    struct Location {
        VLWidgetBlinkButton<KXUIRendererBitmap> mButton;
        KXWidgetPicture<KXUIRendererBitmap> mFlag;
        KXWidgetPicture<KXUIRendererBitmap> mBlazonMarker;
        VLMission* mpMission = nullptr;
    };

    // The window over picture 123; every widget made, none added yet; the short description made.
    VLMenuCampaignMap(VLMenuWindow* parent, VLMenuScreen* screen);
    ~VLMenuCampaignMap() override;

    // The window filled from the campaign; false when the window cannot be made.
    bool Create();
    using VLMenuWindow::Create;
    // The campaign read again (after the game object booked a pseudo mission won).
    void UpdateLocations();
    // The text in the bottom line for three seconds; one the line cannot hold whole is told on the
    // notice panel instead (VLMenuYesNo::Tell), the line kept as it was.
    void SetAnnouncement(const std::wstring& text);
    // Money, score and war crimes in the bottom line.
    void UpdateWarCrime();
    // The last pseudo mission's debriefing: the first call waits half a second, the timer's shows it.
    void DisplayPseudoMissionDebriefing();
    void InitLocationsAndAttackArrows();
    // A later mission of a location replaces an earlier one; a location above 9 is refused with a
    // warning.
    void AssignMissionsToLocations(const std::vector<VLMission*>& missions);
    void AssignARESToAttackArrows(int8_t phase);
    void AssignARESToFlags(int8_t phase);
    // The place attacked in a phase; 0 for none.
    static uint32_t ConvertARESStateToLocation(uint32_t phase);
    // The slot whose button is the widget; null for none.
    Location* FindLocation(const KXWidget* widget);
    // Whether a location has a place on the map (not 0, not 8, not past 9).
    static bool HasPlace(uint32_t location);

    uint32_t HandleEvent(KXUIEvent* event) override;
    uint32_t RouteEvent(KXUIEvent* event);
    void HandlePreRefresh() override;
    uint32_t OnOK(KXUIMsg msg, KXWidget* widget, void* parameter);
    uint32_t OnLocationClick(KXUIMsg msg, KXWidget* widget, void* parameter);
    uint32_t OnLocationSetFocus(KXUIMsg msg, KXWidget* widget, void* parameter);
    uint32_t OnLocationKillFocus(KXUIMsg msg, KXWidget* widget, void* parameter);
    uint32_t OnAnnouncementTimer(KXUIMsg msg, KXWidget* widget, void* parameter);
    uint32_t OnDebriefingTimer(KXUIMsg msg, KXWidget* widget, void* parameter);

    Location& GetLocation(uint32_t location) { return maLocations[location]; }
    KXWidgetPicture<KXUIRendererBitmap>& GetArrow(uint32_t phase) { return maArrows[phase]; }
    KXWidgetButton<KXUIRendererShadow>& GetOKButton() { return mOK; }
    KXWidgetLabel<KXUIRendererText>& GetLabel() { return mLabel; }
    VLMenuShortMissionDescription& GetShortDescription() { return mShortDescription; }
    uint32_t GetAnnouncementTimer() const { return mulAnnouncementTimer; }
    uint32_t GetDebriefingTimer() const { return mulDebriefingTimer; }
    bool HasOKButton() const { return mbOKButton; }

private:
    KXWidgetButton<KXUIRendererShadow> mOK;
    Location maLocations[kLocationCount];
    KXWidgetPicture<KXUIRendererBitmap> maArrows[kArrowCount];
    VLMenuShortMissionDescription mShortDescription;
    KXFont* mpFont;
    KXWidgetLabel<KXUIRendererText> mLabel;
    uint32_t mulAnnouncementTimer = kNoTimer;
    uint32_t mulDebriefingTimer = kNoTimer;
    bool mbOKButton = false;
};
