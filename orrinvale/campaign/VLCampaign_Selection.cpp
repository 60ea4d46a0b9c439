/*
 * Chooses the next mission of the campaign and keeps the lists that choice depends on.
 * DetermineNextMission takes a mission already selected; otherwise it gathers the accessible ones,
 * narrows them through a cascade of steps, and returns either the single mission left or the camp.
 * The steps share the missions by pointer, so an age or result changed in one step is seen by the
 * later steps and tries. SelectNextMission ages the offers that were passed over, and the age step
 * later uses those ages to drop or force a mission.
 */
#include "orrinvale/campaign/VLCampaign.h"

#include <algorithm>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

namespace {

// Tries of the narrowing cascade before a mission is forced.
constexpr int kSelectionTries = 10;
// At most this many last missions are kept.
constexpr int32_t kLastMissions = 3;
// An age limit above this makes offered missions age only once.
constexpr uint16_t kLastingAgeLimit = 999;

bool Contains(const std::vector<VLMission*>& list, const VLMission* mission) {
    return std::find(list.begin(), list.end(), mission) != list.end();
}

// Age 0 for every mission of the list but `kept`.
void ClearAgesBut(const std::vector<VLMission*>& list, const VLMission* kept) {
    for (VLMission* mission : list) {
        if (mission != kept) {
            mission->muwAge = 0;
        }
    }
}

bool IsObligatory(const VLMission* mission) { return mission->mpProfile != nullptr && mission->mpProfile->mbObligatory; }

// A new mission (age 0) fails its access chance: a draw of 0 to 100 above it.
bool FailsAccessChance(const VLMission* mission) {
    const uint16_t chance = mission->mpProfile != nullptr ? mission->mpProfile->muwAccessChance : 0;
    // Only age 0 draws; a mission that has already aged passes without one. With a chance of 30,
    // draws 0 to 30 pass and 31 to 100 fail; with 100 none fails. A mission without a profile has
    // chance 0 and passes only on a draw of 0.
    return mission->muwAge == 0 && KXRandom::Draw() % 101 > chance;
}

}  // namespace

// --- The next mission -----------------------------------------------------------------------------

VLMission* VLCampaign::DetermineNextMission() {
    // A mission chosen by the player or forced skips the accessibility test and the cascade. The
    // selection is used up here, so the next call determines the missions again unless something
    // new is selected.
    if (mpSelectedMission != nullptr) {
        mpPreviousMission = mpCurrentMission;
        mpCurrentMission = mpSelectedMission;
        mpSelectedMission = nullptr;
    } else {
        DetermineAccessibleMissions();
        for (size_t i = 0; i < mvecAccessibleMissions.size(); ++i) {
            VLMission::WinEmptyPseudoMission(mvecAccessibleMissions[i]);
        }
        AddAllToMissionTeam();
        mpPreviousMission = mpCurrentMission;
        // A single offered mission is played at once, unless it is chosen on the campaign map.
        const bool single = mvecAccessibleMissions.size() == 1 && mvecAccessibleMissions[0]->mpProfile != nullptr &&
                            !mvecAccessibleMissions[0]->mpProfile->mbCampaignMapChoice;
        mpCurrentMission = single ? mvecAccessibleMissions[0] : Camp();
    }
    // The camp stays out of the history, so returning to it does not push out one of the last
    // missions that SelectMissionsByRepetition looks for. The null test covers a campaign with no
    // missions, where Camp() gives null.
    if (mpCurrentMission != nullptr && mpCurrentMission != Camp()) {
        RemoveAccessibleMission(mpCurrentMission);
        mlistLastMissions.InsertLast(mpCurrentMission);
        if (mlistLastMissions.GetSize() > kLastMissions) {
            mlistLastMissions.DeleteFirst();
        }
    }
    return mpCurrentMission;
}

// The first mission of the deque is the camp, which is why the search for accessible missions
// starts at index 1.
VLMission* VLCampaign::Camp() { return mdequeMissions.empty() ? nullptr : &mdequeMissions.front(); }

void VLCampaign::DetermineAccessibleMissions() {
    for (size_t i = 1; i < mdequeMissions.size(); ++i) {
        VLMission* mission = &mdequeMissions[i];
        // The list carries over from earlier calls: missions still offered keep their age and are
        // not added twice.
        if (mission->IsAccessible() && !Contains(mvecAccessibleMissions, mission)) {
            mvecAccessibleMissions.push_back(mission);
            // A finished mission offered again is unfinished again.
            mission->mulState = VLMission::NotFinished;
        }
    }
    // The order matters: the first pass fills mvecPendingMissions in its blazon step, and the
    // second narrows that list.
    SelectMissions(false);
    SelectMissions(true);
}

// --- The narrowing cascade ------------------------------------------------------------------------

void VLCampaign::SelectMissions(bool pending) {
    std::vector<VLMission*>& list = pending ? mvecPendingMissions : mvecAccessibleMissions;
    // Each try starts again from the unchanged list, with the ages, results and held-back missions
    // the earlier tries left.
    for (int attempt = 0; attempt < kSelectionTries; ++attempt) {
        // Having nothing held back is normal, so it ends here without the failure report. An empty
        // accessible list does run through all the tries, and it stays empty.
        if (pending && list.empty()) {
            return;
        }
        std::vector<VLMission*> candidates = list;
        if (candidates.size() > 1) SelectMissionsByAge(candidates);
        if (candidates.size() > 1) SelectMissionsByObligation(candidates);
        // The blazon steps are left out for pending missions because SelectMissionsByBlazons
        // clears and refills mvecPendingMissions, the very list being narrowed.
        if (!pending) {
            if (candidates.size() > 1) SelectBlazonMissionsByChance(candidates);
            // Runs even for a single candidate or none, because it also sets mpBlazonMission,
            // which must not keep a hunt from an earlier selection.
            SelectMissionsByBlazons(candidates);
        }
        if (candidates.size() > 1) SelectMissionsByRepetition(candidates);
        if (candidates.size() > 1) SelectNonBlazonMissionsByChance(candidates);
        if (candidates.size() > 1) SelectMissionsByLocation(candidates);
        if (!candidates.empty()) {
            list = candidates;
            return;
        }
    }

    KXError(false, kSource, __LINE__, "VLCampaign: unable to determine accessible mission (see following report) !");
    LogReport();
    KXError(false, kSource, __LINE__, "VLCampaign: forcing mission !");
    // The forced pick ignores age, obligation, chance, repetition and location, but still keeps to
    // one blazon hunt. If the blazon step leaves nothing, the list becomes empty and
    // DetermineNextMission falls back to the camp.
    std::vector<VLMission*> candidates = list;
    if (!pending) {
        SelectMissionsByBlazons(candidates);
    }
    if (candidates.size() < 2) {
        list = candidates;
        return;
    }
    VLMission* picked = candidates[static_cast<size_t>(KXRandom::Draw()) % candidates.size()];
    if (!pending) {
        ClearAgesBut(list, picked);
    }
    list.assign(1, picked);
}

// With a limit of 4, a historical mission of age 3 becomes the only candidate and the ages of the
// others go back to 0. Another type stays at age 3 and is dropped at age 4. Its age is then 0, so
// if a try ends with no candidate, the next one no longer drops it for age.
void VLCampaign::SelectMissionsByAge(std::vector<VLMission*>& candidates) {
    for (size_t i = 0; i < candidates.size();) {
        VLMission* mission = candidates[i];
        const int32_t limit = mission->GetAgeLimit();
        // A historical mission about to age out is played now.
        if (mission->GetType() == VLMission::TypeHistorical && mission->muwAge == limit - 1) {
            ClearAgesBut(candidates, mission);
            candidates.assign(1, mission);
            return;
        }
        if (mission->muwAge == limit) {
            mission->muwAge = 0;
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
            // A blazon hunt left unfinished is lost.
            if (mission->mulState == VLMission::NotFinished && mission->RequireBlazons()) {
                SetMissionDone(false, mission);
            }
            // The erase has moved the next candidate to index i, so i must not advance.
            continue;
        }
        ++i;
    }
}

void VLCampaign::SelectMissionsByObligation(std::vector<VLMission*>& candidates) {
    // A stable sort: the blazon step's first candidate is the same in every run.
    std::stable_sort(candidates.begin(), candidates.end(), VLMission::CompareByObligation);
    // Obligatory missions are expected at the front after the sort, so the first two entries tell
    // none, one and several apart. One is kept alone; several are reported and the whole list
    // stays.
    if (candidates.size() < 2 || !IsObligatory(candidates[0])) {
        return;
    }
    if (IsObligatory(candidates[1])) {
        KXError(true, kSource, __LINE__,
                "VLCampaign: when building the accessible mission list, more than one obligatory missions have been "
                "encountered !\n");
        return;
    }
    ClearAgesBut(candidates, candidates[0]);
    candidates.assign(1, candidates[0]);
}

bool VLCampaign::HasBlazonMissionNoAccessChance(const VLMission* mission) {
    return mission->RequireBlazons() && FailsAccessChance(mission);
}

bool VLCampaign::HasNonBlazonMissionNoAccessChance(const VLMission* mission) {
    return !mission->RequireBlazons() && FailsAccessChance(mission);
}

// The test answers false for missions of the other kind, so these pass untouched. Dropped missions
// need no age reset, since only those of age 0 can fail.
void VLCampaign::SelectByChance(std::vector<VLMission*>& candidates, bool (*noChance)(const VLMission*)) {
    std::vector<VLMission*> kept;
    for (VLMission* mission : candidates) {
        if (!noChance(mission)) {
            kept.push_back(mission);
        }
    }
    // A step that would drop every candidate undoes itself.
    if (!kept.empty()) {
        candidates.swap(kept);
    }
}

void VLCampaign::SelectBlazonMissionsByChance(std::vector<VLMission*>& candidates) {
    SelectByChance(candidates, &HasBlazonMissionNoAccessChance);
}

void VLCampaign::SelectNonBlazonMissionsByChance(std::vector<VLMission*>& candidates) {
    SelectByChance(candidates, &HasNonBlazonMissionNoAccessChance);
}

// For example, hunts H1 and H2, a producer P and a plain mission N, in the order H1, P, H2, N,
// leave H1 and N. H1 becomes mpBlazonMission, P goes to the pending list and H2 is dropped with
// age 0. Without a hunt P would be dropped too, so a list of producers alone ends up empty and
// causes another try.
void VLCampaign::SelectMissionsByBlazons(std::vector<VLMission*>& candidates) {
    if (candidates.size() < 2) {
        mpBlazonMission = candidates.size() == 1 && candidates[0]->RequireBlazons() ? candidates[0] : nullptr;
        return;
    }
    ClearAccessibleMissions(mvecPendingMissions);
    const auto first = std::find_if(candidates.begin(), candidates.end(), VLMission::DoesRequireBlazons);
    mpBlazonMission = first != candidates.end() ? *first : nullptr;
    for (size_t i = 0; i < candidates.size();) {
        VLMission* mission = candidates[i];
        if (mission == mpBlazonMission) {
            ++i;
        } else if (mission->RequireBlazons()) {
            // One blazon hunt at a time.
            mission->muwAge = 0;
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (mission->ProduceBlazons()) {
            // Held back behind the blazon hunt, its age kept; dropped when there is no hunt.
            if (mpBlazonMission == nullptr) {
                mission->muwAge = 0;
            } else {
                mvecPendingMissions.push_back(mission);
            }
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void VLCampaign::SelectMissionsByRepetition(std::vector<VLMission*>& candidates) {
    // Goes from the newest mission to the oldest and stops at one candidate, so this step cannot
    // empty the list. With A, B, C played last in that order and A and C offered, C is dropped and
    // A stays.
    for (int32_t last = mlistLastMissions.GetSize() - 1; last >= 0 && candidates.size() >= 2; --last) {
        const auto found = std::find(candidates.begin(), candidates.end(), mlistLastMissions[last]);
        if (found != candidates.end()) {
            (*found)->muwAge = 0;
            candidates.erase(found);
        }
    }
}

// Keeps the lowest priority number at each location: priorities 1 and 3 at one place leave the
// mission with 1. This relies on the sort putting a location's missions side by side, lowest
// number first. Two equal best numbers are reported and end the step, leaving the remaining
// candidates as they are.
void VLCampaign::SelectMissionsByLocation(std::vector<VLMission*>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), VLMission::CompareByLocationAndPriority);
    // Missions at location 0 match this starting value, so the priority stays 0xFFFF for them and
    // all those with a smaller number are kept.
    uint32_t location = 0;
    uint16_t priority = 0xFFFF;
    for (size_t i = 0; i < candidates.size();) {
        VLMission* mission = candidates[i];
        const uint16_t own = mission->mpProfile->muwPriority;
        if (mission->GetLocation() != location) {
            location = mission->GetLocation();
            priority = own;
        } else if (own == priority) {
            KXError(true, kSource, __LINE__,
                    "VLCampaign: two candidate missions have the same location and the same priority. Ach !\n");
            return;
        } else if (own > priority) {
            mission->muwAge = 0;
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

// --- The player's choice and forced missions ------------------------------------------------------

void VLCampaign::SelectNextMission(const VLMission* chosen) {
    // Without a choice, a mission selected earlier remains the target. If there is none either,
    // every offered mission ages.
    const VLMission* target = chosen != nullptr ? chosen : mpSelectedMission;
    for (size_t i = 0; i < mvecAccessibleMissions.size();) {
        VLMission* mission = mvecAccessibleMissions[i];
        if (mission == target) {
            mpSelectedMission = mission;
            mission->muwAge = 0;
            mvecAccessibleMissions.erase(mvecAccessibleMissions.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Offered and not chosen: one selection older.
        if (mission->GetAgeLimit() > kLastingAgeLimit) {
            if (mission->muwAge == 0) {
                mission->muwAge = 1;
            }
        } else {
            ++mission->muwAge;
        }
        if (target != nullptr && target->muwAge > target->GetAgeLimit()) {
            SetARES(target->mpProfile->mcAresWhenAged);
        }
        ++i;
    }
}

// The team is filled here because DetermineNextMission does so only when no mission is selected.
void VLCampaign::ForceNextMission(VLMission* mission) {
    mpSelectedMission = mission;
    AddAllToMissionTeam();
}

void VLCampaign::ForceNextMission(const std::string& missionName, const std::string& levelName, bool add) {
    for (VLMission& mission : mdequeMissions) {
        if (mission.mpProfile != nullptr && mission.mpProfile->IsNamed(levelName, missionName)) {
            mpSelectedMission = &mission;
            AddAllToMissionTeam();
            return;
        }
    }
    // When the name is unknown and `add` is false, any earlier selection stays in place and only
    // the team is filled.
    if (add) {
        // The lists and selections hold pointers to missions, so the container must keep its
        // elements in place when it grows at the back.
        mdequeMissions.emplace_back(mProfiles.AddForcedMission(levelName, missionName, missionName));
        mpSelectedMission = &mdequeMissions.back();
    }
    AddAllToMissionTeam();
}

// A null mission means the current one; without a profile nothing changes. The campaign phase
// follows the profile's value for a win or a loss, where -1 leaves it as it is.
void VLCampaign::SetMissionDone(bool won, VLMission* mission) {
    VLMission* done = mission != nullptr ? mission : mpCurrentMission;
    if (done == nullptr || done->mpProfile == nullptr) {
        return;
    }
    if (won) {
        SetARES(done->mpProfile->mcAresOnWin);
        done->mulState = VLMission::Won;
    } else {
        SetARES(done->mpProfile->mcAresOnLoss);
        done->mulState = VLMission::Lost;
        // Losing the current blazon hunt also forfeits the blazons held; losing any other mission
        // leaves them.
        if (done == mpBlazonMission) {
            malValues[kBlazonsHeld] = 0;
        }
    }
    if (done == mpBlazonMission && done->GetType() == VLMission::TypePseudo) {
        mulLastPseudoMissionId = done->GetMissionId();
        mulLastPseudoMissionStatus = done->mulState;
    }
}

void VLCampaign::RemoveAccessibleMission(VLMission* mission) {
    const auto found = std::find(mvecAccessibleMissions.begin(), mvecAccessibleMissions.end(), mission);
    if (found != mvecAccessibleMissions.end()) {
        mission->muwAge = 0;
        mvecAccessibleMissions.erase(found);
    }
}

void VLCampaign::SwapPendingToAccessibleMissions() {
    mvecAccessibleMissions.insert(mvecAccessibleMissions.end(), mvecPendingMissions.begin(), mvecPendingMissions.end());
    // Clears after the copy, which also sets the moved missions' ages to 0 because both lists
    // point to the same objects. They therefore face the access chance again.
    ClearAccessibleMissions(mvecPendingMissions);
}

void VLCampaign::ClearAccessibleMissions(std::vector<VLMission*>& missions) {
    for (VLMission* mission : missions) {
        mission->muwAge = 0;
    }
    missions.clear();
}

VLMission* VLCampaign::GetMission(uint32_t id) {
    return const_cast<VLMission*>(static_cast<const VLCampaign*>(this)->GetMission(id));
}

const VLMission* VLCampaign::GetMission(uint32_t id) const {
    for (const VLMission& mission : mdequeMissions) {
        if (mission.mpProfile != nullptr && mission.mpProfile->mulMissionId == id) {
            return &mission;
        }
    }
    return nullptr;
}
