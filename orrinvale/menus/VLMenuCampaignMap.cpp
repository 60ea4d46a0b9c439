/*
 * Runs the clickable map between missions. Create adds the widgets made by the constructor, then
 * fills the map from the campaign's accessible missions and its phase byte; UpdateLocations
 * repeats that filling later. Both begin with InitLocationsAndAttackArrows, which hides and
 * disables what the Assign methods then switch on as needed. Missions must be assigned before
 * arrows, because the arrows look at the missions stored in maLocations. Events pass through
 * HandleEvent and RouteEvent to the On handlers. Two timer ids, kNoTimer when idle, carry the
 * announcement and the delayed debriefing over to a later event.
 */
#include "orrinvale/menus/VLMenuCampaignMap.h"

#include <cwchar>
#include <initializer_list>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuMissionDescription.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/render/levelresources/CResDescrManager.h"

namespace {

// The places of the map: button, blazon marker and flag (0: none), each with its top-left corner.
struct Place {
    // Index into maLocations, so it must stay below kLocationCount and be a number that HasPlace
    // accepts.
    uint32_t location;
    int32_t button;
    float buttonX, buttonY;
    int32_t marker;
    float markerX, markerY;
    int32_t flag;
    float flagX, flagY;
};
// In the row for location 4, button 128 stands at (70, 198), marker 239 at (102, 260) and flag 225
// at (109, 176). Locations 1 to 3 have flag 0, and Create adds flags only from location 4 upward,
// so giving a lower location a flag needs a change there too.
constexpr Place kPlaces[] = {
    {1, 130, 214, 145, 238, 220, 178, 0, 0, 0},     {2, 131, 240, 298, 238, 246, 331, 0, 0, 0},
    {3, 132, 349, 137, 238, 355, 170, 0, 0, 0},     {4, 128, 70, 198, 239, 102, 260, 225, 109, 176},
    {5, 129, 413, 339, 239, 443, 369, 225, 452, 316}, {6, 126, 427, 57, 239, 474, 106, 225, 486, 33},
    {7, 127, 307, 238, 239, 349, 299, 225, 319, 217}, {9, 125, 126, 48, 239, 171, 89, 225, 173, 33},
};

// The attack arrows by phase.
struct Arrow {
    int32_t resource;
    float x, y;
};
// The index is the phase, so the order of the rows matters: phase 3 shows picture 229 at (255,
// 26). A missing row would still compile and leave a zero-filled entry at the end.
constexpr Arrow kArrows[VLMenuCampaignMap::kArrowCount] = {
    {235, 0, 0},     {227, 144, 173}, {228, 493, 159}, {229, 255, 26}, {230, 141, 322},
    {231, 65, 106},  {232, 77, 24},   {233, 250, 123}, {234, 179, 115}, {236, 0, 0},
};

// The towns whose flags show, in the order the phases raise them.
constexpr uint32_t kFlagOrder[] = {5, 6, 4, 9, 7};

// Both corners are the same point, so the box gives a position and has no size of its own.
KXGeoBoundingBox2D At(float x, float y) { return KXGeoBoundingBox2D(x, y, x, y); }

}  // namespace

// Each kPlaces row fills the slot of its own location number, which leaves the widgets of slots 0
// and 8 uncreated. Create and InitLocationsAndAttackArrows skip those two through HasPlace.
VLMenuCampaignMap::VLMenuCampaignMap(VLMenuWindow* parent, VLMenuScreen* screen)
    : VLMenuWindow(parent, screen, kBackground, false), mShortDescription(screen), mpFont(screen->GetFont("Default")) {
    mShortDescription.Create();
    for (const Place& place : kPlaces)
        maLocations[place.location].mButton.Create(std::wstring(), At(place.buttonX, place.buttonY), 0, place.button);
    for (const Place& place : kPlaces) {
        Location& slot = maLocations[place.location];
        slot.mButton.SetAttachedWidget(&slot.mBlazonMarker);
    }
    for (const Place& place : kPlaces)
        maLocations[place.location].mBlazonMarker.Create(std::wstring(), At(place.markerX, place.markerY), 0,
                                                         place.marker);
    for (const Place& place : kPlaces)
        if (place.flag != 0)
            maLocations[place.location].mFlag.Create(std::wstring(), At(place.flagX, place.flagY), 0, place.flag);
    for (uint32_t phase = 0; phase < kArrowCount; ++phase)
        maArrows[phase].Create(std::wstring(), At(kArrows[phase].x, kArrows[phase].y), 0, kArrows[phase].resource);
    // The bottom line's text stands in the bar above the map picture's frame (the last 6 rows),
    // clear of the screen's bottom edge at 640 x 480.
    mLabel.Create(L"MoneyScoreWarCrimes", KXGeoBoundingBox2D(100, 456, 540, 480 - kMapFrame), 0, KXUIRenderer::kNoResource);
    mLabel.GetRenderer().SetFont(mpFont, mpFont, mpFont, mpFont);
    mLabel.GetRenderer().mbAlwaysRedraw = true;
}

// Members are destroyed before the VLMenuWindow base, so the widgets are handed to DeleteWidget
// here, while window and widgets both still exist.
VLMenuCampaignMap::~VLMenuCampaignMap() {
    for (Location& slot : maLocations) {
        DeleteWidget(&slot.mButton);
        DeleteWidget(&slot.mFlag);
        DeleteWidget(&slot.mBlazonMarker);
    }
    for (KXWidgetPicture<KXUIRendererBitmap>& arrow : maArrows) DeleteWidget(&arrow);
    DeleteWidget(&mOK);
    DeleteWidget(&mLabel);
}

bool VLMenuCampaignMap::HasPlace(uint32_t location) { return location >= 1 && location <= 9 && location != 8; }

bool VLMenuCampaignMap::Create() {
    if (!VLMenuWindow::Create(L"Campaign Map", KXGeoBoundingBox2D(0, 0, 629, 480), 0)) return false;
    for (KXWidgetPicture<KXUIRendererBitmap>& arrow : maArrows) AddWidget(&arrow);
    for (uint32_t location = 0; location < kLocationCount; ++location) {
        if (!HasPlace(location)) continue;
        Location& slot = maLocations[location];
        AddWidget(&slot.mButton);
        AddWidget(&slot.mBlazonMarker);
        // The same split as in kPlaces: the constructor makes no flag picture for locations 1 to
        // 3.
        if (location >= 4) AddWidget(&slot.mFlag);
        ExcludeWidget(&slot.mBlazonMarker);
        slot.mBlazonMarker.mbEnabled = false;
    }
    InitLocationsAndAttackArrows();
    VLCampaign* campaign = VLCampaign::GetInstance();
    // Without a campaign the list is empty and the phase below is -1, so the map opens with no
    // place enabled, no arrow and no flag, but with the OK button.
    const std::vector<VLMission*> accessible =
        campaign != nullptr ? campaign->GetAccessibleMissions() : std::vector<VLMission*>();
    AssignMissionsToLocations(accessible);
    const int8_t phase = campaign != nullptr ? campaign->GetARES() : int8_t{-1};
    AssignARESToAttackArrows(phase);
    AssignARESToFlags(phase);
    if (accessible.empty()) {
        mOK.Create(L"OK", KXGeoBoundingBox2D(574, 5, 595, 26), 0, kOKResource);
        AddWidget(&mOK);
        // RouteEvent compares a widget with mOK only when this is set, since the button exists
        // only in this branch.
        mbOKButton = true;
        KXError(false, kSource, __LINE__, "Campaign map : warning no missions are accessible.");
    }
    AddWidget(&mLabel);
    UpdateWarCrime();
    DisplayPseudoMissionDebriefing();
    return true;
}

// Everything is cleared first, so a place whose mission is gone ends up disabled. Without a
// campaign the map stays cleared. Restore comes last, after all the changes.
void VLMenuCampaignMap::UpdateLocations() {
    InitLocationsAndAttackArrows();
    VLCampaign* campaign = VLCampaign::GetInstance();
    if (campaign != nullptr) {
        AssignMissionsToLocations(std::vector<VLMission*>(campaign->GetAccessibleMissions()));
        AssignARESToAttackArrows(campaign->GetARES());
        AssignARESToFlags(campaign->GetARES());
    }
    mpMenuScreen->Restore();
}

void VLMenuCampaignMap::InitLocationsAndAttackArrows() {
    for (uint32_t location = 0; location < kLocationCount; ++location) {
        Location& slot = maLocations[location];
        // Cleared before the HasPlace test, because slots 0 and 8 can hold a mission too. A stale
        // one in slot 0 would still be read for the arrows of phases 0 and 9.
        slot.mpMission = nullptr;
        if (!HasPlace(location)) continue;
        slot.mButton.SetEnable(false);
        ExcludeWidget(&slot.mFlag);
        ExcludeWidget(&slot.mBlazonMarker);
        slot.mBlazonMarker.mbEnabled = false;
    }
    for (KXWidgetPicture<KXUIRendererBitmap>& arrow : maArrows) ExcludeWidget(&arrow);
}

// Null entries are skipped, and places the list does not name are left as they are.
void VLMenuCampaignMap::AssignMissionsToLocations(const std::vector<VLMission*>& missions) {
    for (VLMission* mission : missions) {
        if (mission == nullptr) continue;
        const uint32_t location = mission->GetLocation();
        if (location >= kLocationCount) {
            KXError(false, kSource, __LINE__, "Campaign map : the mission %u lies at location %u, off the map.",
                    mission->GetMissionId(), location);
            continue;
        }
        Location& slot = maLocations[location];
        // Stored before the HasPlace test because AssignARESToAttackArrows reads slot 0 for phases
        // 0 and 9; with the test first, those arrows could not show.
        slot.mpMission = mission;
        // The camp and location 0 are recorded but have no place to show.
        if (!HasPlace(location)) continue;
        slot.mButton.SetEnable(true);
        const bool bLastTurn = uint32_t{mission->muwAge} + 1 == uint32_t{mission->GetAgeLimit()};
        // Called with false as well, so blinking left from an earlier mission stops. With an age
        // limit of 3, the button blinks at age 2 but not at 0 or 1.
        slot.mButton.SetBlinking(bLastTurn, kBlinkPeriod);
        const bool bProduces = mission->ProduceBlazons();
        if (bProduces)
            IncludeWidget(&slot.mBlazonMarker);
        else
            ExcludeWidget(&slot.mBlazonMarker);
        slot.mBlazonMarker.mbEnabled = bProduces;
    }
}

// Hides every arrow except the phase's own, which is included only if the place attacked holds an
// attack or pseudo mission. Phase 5, for example, asks for the mission at location 4. If the test
// fails, the arrow is not touched and stays hidden only because InitLocationsAndAttackArrows ran
// before; the same holds for all arrows at phase -1.
void VLMenuCampaignMap::AssignARESToAttackArrows(int8_t phase) {
    if (phase == -1) return;
    for (uint32_t index = 0; index < kArrowCount; ++index) {
        if (static_cast<int32_t>(index) != phase) {
            ExcludeWidget(&maArrows[index]);
            continue;
        }
        const VLMission* attacked = maLocations[ConvertARESStateToLocation(index)].mpMission;
        if (attacked != nullptr &&
            (attacked->GetType() == VLMission::TypeAttack || attacked->GetType() == VLMission::TypePseudo))
            IncludeWidget(&maArrows[index]);
    }
}

void VLMenuCampaignMap::AssignARESToFlags(int8_t phase) {
    // The phase byte read unsigned: none (-1) is 255, past every phase.
    const uint32_t unsignedPhase = static_cast<uint8_t>(phase);
    // Number of leading kFlagOrder entries to show, one more at each odd phase: phases 1 and 2
    // give 1 (town 5), phase 3 gives 2 (towns 5 and 6), phase 9 gives all 5. Phase 0 and values
    // past 9, including 255, give none.
    const uint32_t shown = unsignedPhase >= 1 && unsignedPhase <= 9 ? (unsignedPhase + 1) / 2 : 0;
    for (uint32_t i = 0; i < sizeof(kFlagOrder) / sizeof(kFlagOrder[0]); ++i) {
        KXWidgetPicture<KXUIRendererBitmap>& flag = maLocations[kFlagOrder[i]].mFlag;
        if (i < shown)
            IncludeWidget(&flag);
        else
            ExcludeWidget(&flag);
    }
}

// Towns come in the same order as in kFlagOrder, so a change to one table must be matched in the
// other. Phases 0 and 9 fall to the default.
uint32_t VLMenuCampaignMap::ConvertARESStateToLocation(uint32_t phase) {
    switch (phase) {
        case 1: return 5;
        case 2:
        case 3: return 6;
        case 4:
        case 5: return 4;
        case 6:
        case 7: return 9;
        case 8: return 7;
        default: return 0;
    }
}

// Compares addresses only, so a null widget or one of another kind finds no slot.
VLMenuCampaignMap::Location* VLMenuCampaignMap::FindLocation(const KXWidget* widget) {
    for (uint32_t location = 0; location < kLocationCount; ++location)
        if (HasPlace(location) && widget == &maLocations[location].mButton) return &maLocations[location];
    return nullptr;
}

void VLMenuCampaignMap::UpdateWarCrime() {
    const VLCampaign* campaign = VLCampaign::GetInstance();
    // Without a campaign every figure reads 0, and the test on the sum below then gives 0 percent
    // instead of dividing by zero.
    const auto value = [campaign](VLCampaignValue which) { return campaign != nullptr ? campaign->GetValue(which) : 0; };
    const auto spared = static_cast<uint32_t>(value(VLCampaign::kSoldiersSpared));
    const auto killed = static_cast<uint32_t>(value(VLCampaign::kSoldiersKilled));
    const uint32_t warCrimes = spared + killed != 0 ? spared * 100 / (spared + killed) : 0;
    const std::wstring money = VLEngine::FormatMenuNumber(Toolbox::GetMenuText(kMoneyText), value(VLCampaign::kMoney));
    const std::wstring score = Toolbox::GetMenuText(kScoreText);
    const std::wstring crimes = Toolbox::GetMenuText(kWarCrimesText);
    wchar_t line[1024];
    // In standard swprintf %ls takes a wide string, while %s would expect a narrow one; the casts
    // to int match %d.
    std::swprintf(line, 1024, L"%ls -  %ls : %d  -  %ls : %d%%", money.c_str(), score.c_str(),
                  static_cast<int>(value(VLCampaign::kScore)), crimes.c_str(), static_cast<int>(warCrimes));
    mLabel.SetText(line);
}

void VLMenuCampaignMap::SetAnnouncement(const std::wstring& text) {
    // Words the bottom line cannot hold whole (a refused save with why and what mends it) are told
    // on the notice panel, where they stand whole; the line keeps what it said.
    const std::wstring before = mLabel.GetRenderer().GetText();
    // The text is tried in the label's own renderer, so the width and font are the real ones.
    mLabel.GetRenderer().SetText(text);
    // The height is discarded; the call is made for its layout, from which GetUnrenderedText tells
    // what did not fit.
    mLabel.GetRenderer().GetNeededHeight();
    const bool whole = mLabel.GetRenderer().GetUnrenderedText().empty();
    mLabel.GetRenderer().SetText(before);
    if (!whole) {
        VLMenuYesNo::Tell(mpMenuScreen, text);
        return;
    }
    mLabel.SetText(text);
    // A second announcement drops the first one's timer, so it gets its own full three seconds.
    if (mulAnnouncementTimer != kNoTimer) mpMenuScreen->DeleteTimer(mulAnnouncementTimer);
    mulAnnouncementTimer = mpMenuScreen->CreateTimer(kAnnouncementTime);
}

// Works in two steps told apart by mulDebriefingTimer. With a status waiting and no timer, it
// turns mbInput off and starts the timer; the next call, whoever makes it, turns input on again
// and shows the text. With status 0 it does nothing.
void VLMenuCampaignMap::DisplayPseudoMissionDebriefing() {
    VLCampaign* campaign = VLCampaign::GetInstance();
    const uint32_t status = campaign != nullptr ? campaign->GetLastPseudoMissionStatus() : 0;
    if (status == 0) return;
    if (mulDebriefingTimer == kNoTimer) {
        mbInput = false;
        mulDebriefingTimer = mpMenuScreen->CreateTimer(kDebriefingDelay);
        return;
    }
    mbInput = true;
    mpMenuScreen->DeleteTimer(mulDebriefingTimer);
    mulDebriefingTimer = kNoTimer;
    const bool bWon = status == 1;
    const uint32_t id = campaign->GetLastPseudoMissionId();
    // Read from the text folder by its path: the working folder never changes.
    CResDescrManager descriptions;
    const std::string folder = VLGlobalOptionsInterface::mpInstance != nullptr
                                   ? VLGlobalOptionsInterface::mpInstance->GetTextPath()
                                   : std::string("Data/Text");
    // A failed load is only reported. If no record is found for the mission, the general won or
    // lost menu text is used below.
    if (!descriptions.Load(id, folder))
        KXError(false, kSource, __LINE__, "Warning: unable to load the resource description for the mission '%u'\n", id);
    std::wstring text;
    const CResDescrManager::SResDescLevel* level = descriptions.GetLevel(id);
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    const uint32_t resource =
        level == nullptr ? CResDescrManager::kNone : bWon ? level->mDebriefing.mulWonText : level->mDebriefing.mulLostText;
    // The order of the tests matters: each later one relies on the pointers checked before it, and
    // the string is fetched only if the resource exists.
    const bool bFound = level != nullptr && resources != nullptr &&
                        resources->HasTextResource(static_cast<int32_t>(resource)) &&
                        resources->GetStringForResource(static_cast<int32_t>(resource), 0, text);
    if (!bFound) text = Toolbox::GetMenuText(bWon ? kPseudoWonText : kPseudoLostText);
    VLMenuDebriefing::DisplaySingle(mpMenuScreen, text, bWon, false);
    mpMenuScreen->Restore();
    // Reset only after the text was shown; while the status stays nonzero, a further call would
    // start the delay again.
    campaign->ResetLastPseudoMissionStatus();
    if (campaign->GetARES() == 0) mpMenuScreen->EmergencyExit();
}

// A result of 0 ends the event here, and that includes events no handler took. Only events whose
// handler returned 1 go on to the base window.
uint32_t VLMenuCampaignMap::HandleEvent(KXUIEvent* event) {
    if (RouteEvent(event) == 0) return 0;
    return VLMenuWindow::HandleEvent(event);
}

uint32_t VLMenuCampaignMap::RouteEvent(KXUIEvent* event) {
    uint32_t result = 0;
    auto* widget = static_cast<KXWidget*>(event->mpWidget);
    const bool bOK = mbOKButton && widget == static_cast<KXWidget*>(&mOK);
    const bool bPlace = FindLocation(widget) != nullptr;
    if (event->mMsg == KXUIMsgSelect && bOK) result = OnOK(event->mMsg, widget, nullptr);
    if (event->mMsg == KXUIMsgSelect && bPlace) result = OnLocationClick(event->mMsg, widget, nullptr);
    if (event->mMsg == KXUIMsgFocus && bPlace) result = OnLocationSetFocus(event->mMsg, widget, nullptr);
    if (event->mMsg == KXUIMsgDefault && bPlace) result = OnLocationKillFocus(event->mMsg, widget, nullptr);
    // The id is checked against kNoTimer first, so an idle timer's value is never compared with an
    // event.
    if (mulAnnouncementTimer != kNoTimer && VLMenuScreen::IsTimerEvent(event, mulAnnouncementTimer))
        result = OnAnnouncementTimer(event->mMsg, widget, nullptr);
    if (mulDebriefingTimer != kNoTimer && VLMenuScreen::IsTimerEvent(event, mulDebriefingTimer))
        result = OnDebriefingTimer(event->mMsg, widget, nullptr);
    return result;
}

void VLMenuCampaignMap::HandlePreRefresh() {
    if (mpMenuScreen->IsWindowDisplayed(&mShortDescription)) mShortDescription.TrackMousePosition();
}

// Returns 1, so the base window still handles the click after Close.
uint32_t VLMenuCampaignMap::OnOK(KXUIMsg, KXWidget*, void*) {
    Close();
    return 1;
}

uint32_t VLMenuCampaignMap::OnLocationClick(KXUIMsg, KXWidget* widget, void*) {
    Location* slot = FindLocation(widget);
    if (slot == nullptr || slot->mpMission == nullptr) return 1;
    {
        VLMenuMissionDescription briefing(this, mpMenuScreen, slot->mpMission);
        mShortDescription.Close();
        // The translator's keys are saved and switched off while the briefing is open, then put
        // back as they were.
        const uint32_t keys = mpMenuScreen->GetGameInputTranslatorFlags();
        mpMenuScreen->EnableGameInputTranslator(0);
        briefing.Create();
        briefing.Show(true, true);
        mpMenuScreen->EnableGameInputTranslator(keys);
        const uint32_t choice = briefing.GetUserChoice();
        if (choice == VLMenuMissionDescription::kChoiceMission) {
            Close();
        } else if (choice == VLMenuMissionDescription::kChoiceConvertMission) {
            if (VLCampaign* campaign = VLCampaign::GetInstance()) {
                // The pending missions are placed before the swap, while GetPendingMissions still
                // returns them. The list is copied first.
                AssignMissionsToLocations(std::vector<VLMission*>(campaign->GetPendingMissions()));
                campaign->SwapPendingToAccessibleMissions();
            }
        }
        UpdateWarCrime();
        DisplayPseudoMissionDebriefing();
        briefing.Dispose();
        mpMenuScreen->Restore();
    }
    return 1;
}

uint32_t VLMenuCampaignMap::OnLocationSetFocus(KXUIMsg, KXWidget* widget, void*) {
    Location* slot = FindLocation(widget);
    if (slot == nullptr || slot->mpMission == nullptr) return 1;
    // The description stays on the parchment, inside the frame and above the bottom line, and
    // off the place and the name written under it.
    const KXGeoBoundingBox2D map = GetPosition();
    // For a map at (0, 0)-(629, 480) this gives (6, 6)-(623, 452), which ends 4 above the bottom
    // label's top at 456.
    const KXGeoBoundingBox2D inside(map.GetTopLeft() + KXGeoVector2D(kMapFrame, kMapFrame),
                                    map.GetBottomRight() - KXGeoVector2D(kMapFrame, kMapBottomLine));
    const KXGeoBoundingBox2D& place = slot->mButton.GetPosition();
    mShortDescription.SetPlace(inside, KXGeoBoundingBox2D(place.GetTopLeft(),
                                                          place.GetBottomRight() + KXGeoVector2D(0, kPlaceName)));
    mShortDescription.SetMission(slot->mpMission);
    mShortDescription.Show(false, false);
    return 1;
}

uint32_t VLMenuCampaignMap::OnLocationKillFocus(KXUIMsg, KXWidget*, void*) {
    if (mpMenuScreen->IsWindowDisplayed(&mShortDescription)) {
        // Copied before Close, so that afterwards just the area the description covered is
        // restored.
        KXGeoBoundingBox2D box = mShortDescription.GetPosition();
        mShortDescription.Close();
        mpMenuScreen->Restore(box);
    }
    return 1;
}

uint32_t VLMenuCampaignMap::OnAnnouncementTimer(KXUIMsg, KXWidget*, void*) {
    mpMenuScreen->DeleteTimer(mulAnnouncementTimer);
    mulAnnouncementTimer = kNoTimer;
    // Writes the money line back over the announcement.
    UpdateWarCrime();
    return 0;
}

uint32_t VLMenuCampaignMap::OnDebriefingTimer(KXUIMsg, KXWidget*, void*) {
    DisplayPseudoMissionDebriefing();
    return 0;
}
