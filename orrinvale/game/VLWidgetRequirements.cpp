/*
 * Builds a row of records from a mission's profile and keeps their marks in step with two separate
 * groups, the mission team and the current selection. Create fixes the record order as required
 * characters, then actions, then free places, and RefreshRequirements relies on it, because
 * required characters must claim their members before the free places take whoever is left.
 * SetPosition does the final layout of the row. ProcessInput turns focus on an action's picture
 * into a message on the bus, and the static helpers map names and actions to picture numbers.
 */
#include "orrinvale/game/VLWidgetRequirements.h"

#include <algorithm>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr int32_t kRequiredCharacters = 242;
constexpr int32_t kRequiredActions = 243;
constexpr int32_t kOptionalPlaces = 244;
constexpr int32_t kAnswers = 142;
constexpr int32_t kSelectedMark = 276;
constexpr uint32_t kCharacterTooltip = 301;
constexpr uint32_t kActionTooltip = 302;
constexpr uint32_t kPlaceTooltip = 303;
// SetPosition steps by this value but centres the row with a literal 50, so the two must change
// together.
constexpr float kSpacing = 50.0f;

// The pictures of the characters' names: required, and filling a place.
struct Face {
    const char* mName;
    uint32_t mulRequired, mulOptional;
};
// The two numbers index different picture sets, so the same number means different faces: 1 is
// Orrin among the required pictures but Grand Piers among the optional ones. A required picture of
// 0 is also what an unlisted name gets.
constexpr Face kFaces[] = {
    {"Orrin des champs", 1, 6}, {"Orrin des villes", 1, 6}, {"Pelham", 2, 8},        {"Hal Redmayne", 3, 7},
    {"Grand Piers", 4, 1},      {"Frere Amyas", 5, 9},      {"Lady Elowenne", 6, 2}, {"Paysan A", 0, 3},
    {"Paysan B", 0, 4},         {"Paysan C", 0, 5},
};

// The match is exact, case included; null tells the callers to fall back to picture 0.
const Face* FaceOf(const std::string& name) {
    for (const Face& face : kFaces)
        if (name == face.mName) return &face;
    return nullptr;
}

void MakePicture(KXWidgetRendered<KXUIRendererBitmap>& widget, const wchar_t* name, int32_t resource,
                 const KXGeoPoint2D& point) {
    widget.Create(name, KXGeoBoundingBox2D(point), 0, resource);
}

// The character can do the action, or its twin: either carrying action, eating and guzzling.
bool CanDo(const VLPCInterface* pc, VLaction action) {
    if (pc->HasAction(action) || pc->HasContextualAction(action)) return true;
    // The twin is looked up in one list only: 25 and 26 among the contextual actions, 13 and 14
    // among the ordinary ones.
    switch (static_cast<uint32_t>(action)) {
        case 25: return pc->HasContextualAction(VLaction(26));
        case 26: return pc->HasContextualAction(VLaction(25));
        case 13: return pc->HasAction(VLaction(14));
        case 14: return pc->HasAction(VLaction(13));
        default: return false;
    }
}

}  // namespace

// The widgets are members of the records, so the window has to let go of them before the vector
// destroys the records. A free place had only its picture added, hence the test.
VLWidgetRequirements::~VLWidgetRequirements() {
    for (const auto& record : mvecRequirements) {
        DeleteWidget(&record->mpicture);
        if (record->IsRequired()) {
            DeleteWidget(&record->manswer);
            DeleteWidget(&record->mselected);
        }
    }
}

bool VLWidgetRequirements::Create(VLMission* mission) {
    // Without a mission or its profile no window and no records are made, yet the call still
    // counts as a success.
    if (mission == nullptr || mission->mpProfile == nullptr) return true;
    const VLMissionProfile& profile = *mission->mpProfile;
    KXFrameWnd::Create(L"Requirements", KXGeoBoundingBox2D(0.0f, 0.0f, 0.0f, 0.0f), 0);
    const std::vector<VLaction> actions = PurifyActions(profile.mvecRequiredActions);
    const size_t required = profile.mvecRequiredCharacters.size();
    // A record with fewer places than required characters takes no place.
    const size_t places = std::max<size_t>(profile.muwBeamMeSlots, required);
    // One record per distinct action and one per place, required characters included. With 5
    // slots, 2 required characters and 3 actions there are 8 records: 2 characters, 3 actions and
    // 3 free places.
    mvecRequirements.resize(actions.size() + places);
    // Each record is a separate heap object, so the widget addresses handed to AddWidget, and
    // compared in ProcessInput, do not move when the vector's storage does.
    for (auto& record : mvecRequirements)
        if (record == nullptr) record = std::make_unique<Requirement>();
    // Without a draw manager the records are still filled in, and only the attachment to the
    // display is left out.
    const bool screen = KXDrawManager::mpDrawManager != nullptr;
    const auto add = [&](Requirement& record, bool required) {
        AddWidget(&record.mpicture);
        if (!required) return;
        AddWidget(&record.manswer);
        AddWidget(&record.mselected);
    };
    // The index runs on through the three loops, which is what lays the groups one after another
    // in the vector.
    size_t index = 0;
    for (size_t i = 0; i < required; ++i, ++index) {
        Requirement& record = *mvecRequirements[index];
        record.meAction = VLaction(0);
        record.mpCharacter = profile.mvecRequiredCharacters[i];
        const KXGeoPoint2D point(kSpacing * static_cast<float>(i), 5.0f);
        MakePicture(record.mpicture, L"Required character", kRequiredCharacters, point);
        MakePicture(record.manswer, L"Yes or No", kAnswers, point);
        record.mselected.Create(L"Selected", KXGeoBoundingBox2D(point), 0, kSelectedMark);
        record.mpicture.SelectPicture(record.mpCharacter != nullptr ? GetRequiredPC(record.mpCharacter->mstrName) : 0);
        // Requirements start as unmet and unselected; the marks mean something only after the
        // first refresh.
        record.manswer.SelectPicture(kNo);
        record.mselected.mbEnabled = false;
        vlgame::SetTooltip(record.mpicture, kCharacterTooltip);
        add(record, true);
    }
    for (size_t j = 0; j < actions.size(); ++j, ++index) {
        Requirement& record = *mvecRequirements[index];
        record.meAction = actions[j];
        record.mpCharacter = nullptr;
        // A provisional point: with 2 required characters the second action gets 40 * 3 + 5 = 125.
        // SetPosition replaces it with the even spacing.
        const KXGeoPoint2D point(40.0f * static_cast<float>(required + j) + 5.0f, 5.0f);
        MakePicture(record.mpicture, L"Required action", kRequiredActions, point);
        MakePicture(record.manswer, L"Yes or No", kAnswers, point);
        record.mselected.Create(L"Selected", KXGeoBoundingBox2D(point), 0, kSelectedMark);
        record.mpicture.SelectPicture(GetRequiredAction(record.meAction));
        record.manswer.SelectPicture(kNo);
        record.mselected.mbEnabled = false;
        vlgame::SetTooltip(record.mpicture, kActionTooltip);
        add(record, true);
    }
    for (; index < mvecRequirements.size(); ++index) {
        Requirement& record = *mvecRequirements[index];
        record.meAction = VLaction(0);
        record.mpCharacter = nullptr;
        // The index plays no part here, so the free places all share one point until SetPosition
        // spreads them out.
        const KXGeoPoint2D point(40.0f * static_cast<float>(required + actions.size()) + 5.0f, 5.0f);
        MakePicture(record.mpicture, L"Optional PC", kOptionalPlaces, point);
        record.mpicture.SelectPicture(0);
        vlgame::SetTooltip(record.mpicture, kPlaceTooltip);
        add(record, false);
    }
    if (screen) AttachToDisplay(0);
    return true;
}

void VLWidgetRequirements::SetPosition(const KXGeoBoundingBox2D& box) {
    KXFrameWnd::SetPosition(box);
    const int32_t count = static_cast<int32_t>(mvecRequirements.size());
    const float width = box.GetBottomRight().x - box.GetTopLeft().x;
    // The row counts as 50 pixels per record less the 10 after the last one. For 3 records in a
    // box 400 wide, the half row is (150 - 10) / 2 = 70, so the pictures start 130, 180 and 230
    // pixels from the box's left edge. The integer division loses nothing, since 50 * count - 10
    // is even.
    KXGeoPoint2D point(box.GetTopLeft().x + (width * 0.5f - static_cast<float>((50 * count - 10) / 2)),
                       box.GetTopLeft().y);
    for (const auto& record : mvecRequirements) {
        record->mpicture.SetPosition(point);
        record->manswer.SetPosition(point + KXGeoVector2D(25.0f, 30.0f));
        if (record->IsRequired()) record->mselected.SetPosition(point + KXGeoVector2D(-1.0f, 2.0f));
        point = point + KXGeoVector2D(kSpacing, 0.0f);
    }
}

// One pass over the records updates the pictures and gathers the result. An unmet requirement does
// not stop the pass, so the later marks are still brought up to date. Free places never affect the
// result.
bool VLWidgetRequirements::RefreshRequirements(const std::vector<VLPCDescription*>& team) {
    bool met = !team.empty();
    // A working copy of the pointers: members are struck off as they are matched, while the
    // caller's team stays untouched.
    std::vector<VLPCDescription*> left = team;
    for (const auto& record : mvecRequirements) {
        if (record->mpCharacter != nullptr) {
            if (VLCampaign::FindCharacter(record->mpCharacter, left)) {
                // Striking the member off keeps the same face from showing again in a free place.
                // With a team of A, B and C where B is required, two free places show A and C.
                RemoveCharacter(record->mpCharacter, left);
                record->manswer.SelectPicture(kYes);
            } else {
                record->manswer.SelectPicture(kNo);
                met = false;
            }
        } else if (record->meAction != 0) {
            // Actions search the whole team, not the remainder, so one member can meet a required
            // character and several actions at once, and nobody is used up.
            if (VLCampaign::FindAction(record->meAction, team)) {
                record->manswer.SelectPicture(kYes);
            } else {
                record->manswer.SelectPicture(kNo);
                met = false;
            }
        } else if (!left.empty()) {
            // Free places take the remaining members in team order; members beyond the last place
            // are simply not shown.
            const VLCharacterProfile* character = left.front()->mpProfile;
            record->mpicture.SelectPicture(character != nullptr ? GetOptionalPC(character->mstrName) : 0);
            left.erase(left.begin());
        } else {
            record->mpicture.SelectPicture(0);
        }
    }
    return met;
}

// Judges each requirement against the selection alone, stopping at the first character who meets
// it. An empty selection turns the marks off, and a free place matches nothing, so its mark stays
// off. Characters are compared by profile pointer, not by name.
bool VLWidgetRequirements::RefreshSelectedTeam(const KXList<VLPCInterface*>& selection) {
    for (const auto& record : mvecRequirements) {
        bool shown = false;
        for (int32_t i = 0; i < selection.GetSize() && !shown; ++i) {
            const VLPCInterface* pc = selection[i];
            if (record->mpCharacter != nullptr) {
                shown = pc->GetCharacterProfile() == record->mpCharacter;
            } else if (record->meAction != 0) {
                shown = CanDo(pc, record->meAction);
            }
        }
        record->mselected.mbEnabled = shown;
    }
    return true;
}

// The base window handles the input first, then its event chain is scanned for focus on an
// action's picture. The chain is returned as it came, so the caller still sees those events.
KXUIEvent* VLWidgetRequirements::ProcessInput(const KXUIInput& input) {
    KXUIEvent* chain = KXFrameWnd::ProcessInput(input);
    for (KXUIEvent* event = chain; event != nullptr; event = event->mpNext) {
        if (event->mMsg != KXUIMsgFocus) continue;
        for (const auto& record : mvecRequirements) {
            if (record->meAction == 0 || event->mpWidget != &record->mpicture) continue;
            if (VLMessengerInterface* bus = VLMessengerInterface::mpInstance)
                bus->ForwardMessage(VLMessageSimple(VLsubTypeSimpleMessage(kMarkPCWithAction), record->meAction));
        }
    }
    return chain;
}

uint32_t VLWidgetRequirements::GetRequiredPC(const std::string& name) {
    const Face* face = FaceOf(name);
    return face != nullptr ? face->mulRequired : 0;
}

uint32_t VLWidgetRequirements::GetOptionalPC(const std::string& name) {
    const Face* face = FaceOf(name);
    return face != nullptr ? face->mulOptional : 0;
}

// Twin actions share a picture, as in CanDo: 13 with 14, and 25 with 26. Actions 2 and 3 share one
// too, though CanDo does not let one stand for the other. Unlisted actions get picture 0.
uint32_t VLWidgetRequirements::GetRequiredAction(VLaction action) {
    switch (static_cast<uint32_t>(action)) {
        case 1: return 1;
        case 2:
        case 3: return 7;
        case 9: return 5;
        case 13:
        case 14: return 9;
        case 21: return 3;
        case 22: return 4;
        case 23: return 10;
        case 25:
        case 26: return 2;
        case 27: return 8;
        case 28: return 6;
        default: return 0;
    }
}

// Erases only the pointer from the list; the description itself is not destroyed. The order of the
// others is kept, which decides who fills the free places.
void VLWidgetRequirements::RemoveCharacter(const VLCharacterProfile* character, std::vector<VLPCDescription*>& list) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [character](const VLPCDescription* member) { return member->mpProfile == character; });
    if (found != list.end()) list.erase(found);
}

// Only equal values are merged: 3, 13, 3, 14 becomes 3, 13, 14. Twins therefore keep a record
// each, with the same picture.
std::vector<VLaction> VLWidgetRequirements::PurifyActions(const std::vector<VLaction>& actions) {
    std::vector<VLaction> once;
    for (VLaction action : actions)
        if (std::find(once.begin(), once.end(), action) == once.end()) once.push_back(action);
    return once;
}
