#include "orrinvale/campaign/VLCampaign.h"

#include <strings.h>

#include <utility>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLLoadingScreen.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

namespace {

// The skills a slot can require (its flag bits) and the actions that give them: in the record's
// action slots, among its contextual actions, or both.
struct Skill {
    uint32_t mulBit;
    VLaction maeActions[2];
    bool mbSlots;
    bool mbContextual;
};
constexpr Skill kSkills[] = {
    {1u << 31, {VLaction(21), VLaction(21)}, false, true},  // climb
    {1u << 30, {VLaction(22), VLaction(22)}, false, true},  // jump
    {1u << 29, {VLaction(28), VLaction(28)}, true, true},   // lockpick
    {1u << 28, {VLaction(1), VLaction(1)}, true, false},    // bow
    {1u << 27, {VLaction(25), VLaction(26)}, false, true},  // carry
    {1u << 26, {VLaction(27), VLaction(27)}, false, true},  // tie
    {1u << 25, {VLaction(2), VLaction(3)}, true, false},    // fight
    {1u << 24, {VLaction(9), VLaction(9)}, true, true},     // lever
    {1u << 23, {VLaction(13), VLaction(14)}, true, false},  // eat
    {1u << 22, {VLaction(23), VLaction(23)}, false, true},  // search
};

// The companions a named slot (kinds 1 to 6) takes, by their records' names.
constexpr const char* kNamedCompanions[7][2] = {
    {nullptr, nullptr},
    {"Frere Amyas", nullptr},
    {"Lady Elowenne", nullptr},
    {"Grand Piers", nullptr},
    {"Orrin des champs", "Orrin des villes"},
    {"Pelham", nullptr},
    {"Hal Redmayne", nullptr},
};

// Outside the camp at most this many of the members left over take the remaining slots.
constexpr size_t kMostOthersAway = 5;
// The share of the loading screen's progress that placing the whole team takes.
constexpr float kPlacementProgress = 10.0f;
// Shuffles of the camp's slots.
constexpr int kCampShuffles = 100;

bool HasAny(const VLaction (&actions)[2], const VLaction* list, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (list[i] == actions[0] || list[i] == actions[1]) {
            return true;
        }
    }
    return false;
}

bool IsCompanionOfKind(const VLPCDescription* member, uint32_t kind) {
    if (member->mpProfile == nullptr) {
        return false;
    }
    for (const char* name : kNamedCompanions[kind]) {
        if (name != nullptr && strcasecmp(member->mpProfile->mstrName.c_str(), name) == 0) {
            return true;
        }
    }
    return false;
}

size_t CountFree(const std::vector<uint8_t>& taken) {
    size_t free = 0;
    for (uint8_t mark : taken) {
        free += mark == 0 ? 1 : 0;
    }
    return free;
}

}  // namespace

uint32_t VLCampaign::GetSkills(const VLCharacterProfile& profile) {
    uint32_t skills = 0;
    for (const Skill& skill : kSkills) {
        if ((skill.mbSlots && HasAny(skill.maeActions, profile.maeActions, 3)) ||
            (skill.mbContextual && HasAny(skill.maeActions, profile.maeContextualActions, 4))) {
            skills |= skill.mulBit;
        }
    }
    return skills;
}

void VLCampaign::AddPlayableCharactersForThisLevel(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) {
    for (VLPCDescription* member : mvecGang) {
        member->mbInLevel = false;
    }
    CreatePlayableCharacterSet(elements, slots);
}

void VLCampaign::CreatePlayableCharacterSet(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) {
    std::vector<uint8_t> taken(slots.size(), 0);
    PlaceNamedCharacters(elements, slots, taken);
    if (IsCurrentMissionCamp()) {
        ReturnToCampPlaces(elements, slots, taken);
    }
    PlaceOthers(elements, slots, taken);
    // At the camp the player chooses the next team.
    if (IsCurrentMissionCamp()) {
        ResetMissionTeam();
    }
}

void VLCampaign::PlaceNamedCharacters(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots,
                                      std::vector<uint8_t>& taken) {
    for (size_t s = 0; s < slots.size(); ++s) {
        const uint32_t kind = slots[s].mulRequiredCharacter;
        if (kind < 1 || kind > 6) {
            continue;
        }
        size_t member = 0;
        while (member < mvecMissionTeam.size() && !IsCompanionOfKind(mvecMissionTeam[member], kind)) {
            ++member;
        }
        // A companion stands in one place: a second slot of his is left to the others.
        if (member == mvecMissionTeam.size() || mvecMissionTeam[member]->mbInLevel) {
            KXError(false, kSource, __LINE__,
                    "WARNUNG ! Beam-me with required PC could not be filled (required PC is not in mission team) "
                    "Check required PCs in mission profile.");
            continue;
        }
        CreateCharacterAtThisPosition(elements, slots[s], static_cast<uint16_t>(member));
        taken[s] = 1;
    }
}

void VLCampaign::ReturnToCampPlaces(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots,
                                    std::vector<uint8_t>& taken) {
    for (size_t member = 0; member < mvecMissionTeam.size(); ++member) {
        VLPCDescription* description = mvecMissionTeam[member];
        const int16_t slot = description->mStatus.mwLastCampSlot;
        // A place the slot list does not have is forgotten; a character already placed stays where
        // he is.
        if (slot < 0 || static_cast<size_t>(slot) >= slots.size() || description->mbInLevel) {
            continue;
        }
        taken[static_cast<size_t>(slot)] = 1;
        VLElementActorPC* pc = CreateCharacterAtThisPosition(elements, slots[static_cast<size_t>(slot)],
                                                             static_cast<uint16_t>(member));
        if (VLEngine::mpEngine != nullptr) {
            VLEngine::mpEngine->RandomizePosition(pc);
        }
    }
    if (slots.empty()) {
        return;
    }
    const size_t count = slots.size();
    for (int shuffle = 0; shuffle < kCampShuffles; ++shuffle) {
        const size_t a = static_cast<size_t>(KXRandom::Draw()) % count;
        const size_t b = static_cast<size_t>(KXRandom::Draw()) % count;
        if (a != b) {
            std::swap(slots[a], slots[b]);
            std::swap(taken[a], taken[b]);
        }
    }
}

void VLCampaign::PlaceOthers(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots, std::vector<uint8_t>& taken) {
    // The members still at the camp, by their places in the team.
    std::vector<uint16_t> left;
    for (size_t member = 0; member < mvecMissionTeam.size(); ++member) {
        if (!mvecMissionTeam[member]->mbInLevel) {
            left.push_back(static_cast<uint16_t>(member));
        }
    }
    if (!IsCurrentMissionCamp() && left.size() > kMostOthersAway) {
        left.resize(kMostOthersAway);
    }
    const auto place = [&](size_t slot, size_t entry) {
        CreateCharacterAtThisPosition(elements, slots[slot], left[entry]);
        taken[slot] = 1;
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(entry));
        AdvanceLoadingScreen();
    };

    // A slot that only one member fits takes him (strict); when no slot is so plain, the first
    // fitting member takes the first slot he fits (relaxed), and strict walks follow again.
    bool relaxed = false;
    while (CountFree(taken) > 0 && !left.empty()) {
        bool placed = false;
        for (size_t slot = 0; slot < slots.size() && !left.empty(); ++slot) {
            if (taken[slot] != 0) {
                continue;
            }
            size_t fitting = 0;
            size_t first = 0;
            for (size_t entry = 0; entry < left.size(); ++entry) {
                if (IsCharacterValidForThisSlot(slots[slot], left[entry])) {
                    first = fitting == 0 ? entry : first;
                    ++fitting;
                }
            }
            if (fitting == 1 || (fitting > 1 && relaxed)) {
                place(slot, first);
                relaxed = false;
                placed = true;
            }
        }
        if (placed) {
            continue;
        }
        if (!relaxed) {
            relaxed = true;
            continue;
        }
        // Nobody fits anywhere: the free slots take the others as they come.
        for (size_t slot = 0; slot < slots.size() && !left.empty(); ++slot) {
            if (taken[slot] == 0) {
                place(slot, 0);
            }
        }
        break;
    }
}

void VLCampaign::AdvanceLoadingScreen() const {
    gLoadingScreen.mfProgress += kPlacementProgress / static_cast<float>(mvecMissionTeam.size());
    if (gLoadingScreen.IsOpen()) {
        gLoadingScreen.Refresh();
    }
}

bool VLCampaign::IsCharacterValidForThisSlot(const VLbeamMe& slot, uint16_t member) const {
    if (member >= mvecMissionTeam.size()) {
        return false;
    }
    const VLCharacterProfile* profile = mvecMissionTeam[member]->mpProfile;
    const uint32_t skills = profile != nullptr ? GetSkills(*profile) : 0;
    return (slot.mulFlags & ~skills) == 0;
}

VLElementActorPC* VLCampaign::CreateCharacterAtThisPosition(KXArray<VLElement*>& elements, VLbeamMe slot,
                                                            uint16_t member) {
    VLPCDescription* description = mvecMissionTeam[member];
    description->mbInLevel = true;
    description->mStatus.mwLastCampSlot = IsCurrentMissionCamp() ? static_cast<int16_t>(slot.muwSlot) : int16_t(-1);
    auto* pc = new VLElementActorPC(description);
    pc->InitializeFromTemplate(slot);
    elements.InsertLast(pc);
    return pc;
}

void VLCampaign::MarkOnMapWithoutSlot(VLPCDescription* description) {
    if (description != nullptr) {
        description->mbInLevel = true;
        description->mStatus.mwLastCampSlot = -1;
    }
}
