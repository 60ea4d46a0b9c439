/*
 * Holds the state of a running campaign and answers the world's questions about it. The design
 * tables are loaded first; Reset then clears the progress and builds the missions and the gang
 * from them. The missions live in one container and the characters in another, and the other
 * members point into these, which fixes the order in which things are cleared and rebuilt. The
 * campaign registers itself as the shared instance while it is constructed. Most queries accept a
 * null mission, description or profile and answer with a neutral value.
 */
#include "orrinvale/campaign/VLCampaign.h"

#include <cstdio>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "zozorev/core/KXError.h"

namespace {

// The configuration folder of the options in use.
std::string ConfigurationFolder() {
    // A campaign can be built before the options exist; it then uses the default folder.
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    return options != nullptr ? options->GetConfigurationPath() : std::string("Data/Configuration");
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

VLCampaign::VLCampaign() : mProfiles(ConfigurationFolder()) {
    // The tables are already loaded by the initializer list, which Reset depends on: it reads both
    // the mission and the character records.
    VLCampaignInterface::mpInstance = this;
    Reset();
}

// Registers the instance but does not call Reset, so no missions or gang are created here.
VLCampaign::VLCampaign(EmptyTables) { VLCampaignInterface::mpInstance = this; }

// Current and retired characters are deleted from separate lists, so a description must never be
// in both.
VLCampaign::~VLCampaign() {
    for (VLPCDescription* description : mvecCharacters) {
        delete description;
    }
    for (VLPCDescription* description : mvecRetiredCharacters) {
        delete description;
    }
    // Another campaign may have registered itself since; its registration must survive this one's
    // end.
    if (VLCampaignInterface::mpInstance == this) {
        VLCampaignInterface::mpInstance = nullptr;
    }
}

// Null when no instance is registered or when the registered one is not a VLCampaign.
VLCampaign* VLCampaign::GetInstance() { return dynamic_cast<VLCampaign*>(VLCampaignInterface::mpInstance); }

void VLCampaign::Reset() {
    mcARES = -1;
    mulLastPseudoMissionStatus = 0;
    mulLastPseudoMissionId = 0;
    // These point at elements of the mission deque, which CreateMissions empties, so they are
    // dropped first.
    mpPreviousMission = nullptr;
    mpCurrentMission = nullptr;
    mpSelectedMission = nullptr;
    mpBlazonMission = nullptr;
    for (int32_t& value : malValues) {
        value = 0;
    }
    // Must follow the loop, which has just zeroed the money along with the other values.
    malValues[kMoney] = kStartingMoney;
    // The lists that point into the missions and the characters go before them.
    mvecAccessibleMissions.clear();
    mvecPendingMissions.clear();
    mlistLastMissions.Destroy();
    mvecMissionTeam.clear();
    mvecReservists.clear();
    mvecCollectedRelics.clear();
    mvecRegisteredNames.clear();
    mbReservistReturned = false;
    CreateMissions();
    CreateGang();
    AddToMissionTeam(nullptr);
    CreateProductionSectors();
}

// Rebuilds one mission per profile, in table order. Appending to a deque does not move its
// elements, so pointers to missions stay good until the next clear.
void VLCampaign::CreateMissions() {
    mdequeMissions.clear();
    const KXArray<VLMissionProfile*>& profiles = mProfiles.marrayMissions;
    std::fprintf(stderr, "Create %d missions...", profiles.GetSize());
    for (int32_t i = 0; i < profiles.GetSize(); ++i) {
        mdequeMissions.emplace_back(profiles[i]);
    }
    std::fprintf(stderr, "Ok.\n");
}

void VLCampaign::CreateGang() {
    // The character list owns every description, the gang's and those no longer in it alike.
    for (VLPCDescription* description : mvecCharacters) {
        delete description;
    }
    mvecGang.clear();
    mvecCharacters.clear();
    const KXArray<VLCharacterProfile*>& profiles = mProfiles.marrayCharacters;
    // The old gang is already gone at this point, so a table that is too short leaves the campaign
    // with no characters.
    if (profiles.GetSize() < 2) {
        KXError(false, kSource, __LINE__, "The characters table has no hero in its second record");
        return;
    }
    const VLCharacterProfile* hero = profiles[1];
    std::fprintf(stderr, "Create Gang: ...");
    AddToGang(new VLPCDescription(hero, true));
    std::fprintf(stderr, "Ok.\n");
}

// --- The world's questions ------------------------------------------------------------------------

const VLCharacterProfile* VLCampaign::GetProfile(const VLPCDescription* description) const {
    return description != nullptr ? description->mpProfile : nullptr;
}

std::string VLCampaign::GetProfileKey(const VLCharacterProfile* profile) const {
    return profile != nullptr ? profile->mstrKey : std::string();
}

// A description is saved as its index in the character list, since a pointer means nothing in a
// later session. The characters must therefore be in place, in the same order, before a pointer is
// read. On failure the caller's pointer is left as it was.
bool VLCampaign::SerializePCDescriptionPointer(KXFile& file, VLPCDescription*& description) {
    VLSaveFields fields(file, kSource);
    int32_t index = file.IsLoading() ? -1 : GetDescriptionIndex(description);
    if (!fields.Value(index)) {
        return false;
    }
    if (!file.IsLoading()) {
        return true;
    }
    // -1 is the saved form of no description, not an error.
    if (index == -1) {
        description = nullptr;
        return true;
    }
    VLPCDescription* found = GetDescriptionAt(index);
    if (found == nullptr) {
        KXError(false, kSource, __LINE__, "The saved character description %d is not in the campaign (%d characters)",
                index, static_cast<int32_t>(mvecCharacters.size()));
        return false;
    }
    description = found;
    return true;
}

// On unless the options force a particular mission; without options it counts as on.
bool VLCampaign::IsBlazonBookkeepingOn() const {
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    return options == nullptr || options->GetForcedMission().empty();
}

uint32_t VLCampaign::GetCurrentMissionType() const {
    return mpCurrentMission != nullptr ? mpCurrentMission->GetType() : VLMissionProfile::TypeNone;
}

uint32_t VLCampaign::GetCurrentMissionLocation() const {
    return mpCurrentMission != nullptr ? mpCurrentMission->GetLocation() : VLMissionProfile::LocationNone;
}

uint16_t VLCampaign::GetCurrentMissionNewPeasantsMin() const {
    return mpCurrentMission != nullptr ? mpCurrentMission->GetNewPeasantsMin() : 0;
}

uint16_t VLCampaign::GetCurrentMissionNewPeasantsMax() const {
    return mpCurrentMission != nullptr ? mpCurrentMission->GetNewPeasantsMax() : 0;
}

bool VLCampaign::IsCurrentMissionFirst() const {
    // Compares addresses, not ids; the emptiness test comes first because front() on an empty
    // deque is undefined.
    return mpCurrentMission != nullptr && !mdequeMissions.empty() && mpCurrentMission == &mdequeMissions.front();
}

bool VLCampaign::IsCurrentMissionCamp() const {
    return mpCurrentMission != nullptr && mpCurrentMission->GetLocation() == kCampLocation;
}

std::string VLCampaign::GetMissionIdentifier(const VLMission* mission) const {
    // Two characters, the first in the low byte.
    std::string identifier;
    // An id of 0x3241 gives "A2": the low byte 0x41 is 'A', the next, 0x32, is '2'. Zero bytes are
    // skipped, so a null mission gives an empty string, and bits above the sixteenth are ignored.
    const uint32_t id = mission != nullptr ? mission->GetMissionId() : 0;
    for (uint32_t shift = 0; shift < 16; shift += 8) {
        const char character = static_cast<char>((id >> shift) & 0xFF);
        if (character != '\0') {
            identifier += character;
        }
    }
    return identifier;
}

uint32_t VLCampaign::GetMissionProfileId(const VLMission* mission) const {
    // 0 stands for no mission, so callers cannot tell it from a mission whose id is 0.
    return mission != nullptr ? mission->GetMissionId() : 0;
}

std::string VLCampaign::GetProtoLevelName(const VLMission* mission) const {
    return mission != nullptr && mission->mpProfile != nullptr ? mission->mpProfile->mstrLevelName : std::string();
}

std::string VLCampaign::GetMissionFileName(const VLMission* mission) const {
    return mission != nullptr && mission->mpProfile != nullptr ? mission->mpProfile->mstrMissionName : std::string();
}

// Takes an id rather than a mission; an id that finds none gives an empty name.
std::string VLCampaign::GetMissionShownName(uint32_t missionId) const {
    const VLMission* mission = GetMission(missionId);
    return mission != nullptr && mission->mpProfile != nullptr ? mission->mpProfile->mstrThirdName : std::string();
}
