// The operations of the AI that are declared but not built yet. Each answers through
// AI_PENDING("Name"): the call is counted, noted once in the logs, and answers nothing (0, false,
// null, a zero value). Every name must stand in the table kPending (checked when compiling), so
// that tests can tell a pending operation from one that no longer is: a test names the pending
// operations it expects to reach, and fails on any other one reached, and on one named that is no
// longer in the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/engine/VLPendingTable.h"

namespace VLAIPending {

inline constexpr const char* kPending[] = {
    // The soldier brain, as the shared brain calls it.
    "ForgetAllNearbyCoins",
    // The soldier brain's handlers and the families its frame and lifecycle call into.
    "SetGuardedPC",
    "IsAnyAngryOfficerNear", "CleanUpListOfSeenMoney", "BandManForestCassos",
    // The soldier's expected events of the distractions' family and of the bodies, nets and
    // beggars, and what the duty, looking and searching families call of later ones.
    "ThinkExpectedEventOfOtherFamilies",
    // Detection: the two that wait for the soldier brain (its IQ, its money-fight enemies).
    "AddBeggarForAllIntelligentSeekingSoldiers", "MyDearFriendsPleasePleaseDetectMe",
    // What the searching and the calls use of the bodies (distractions) and the reports.
    "ExamineOtherBodies",
    // What the unexpected and alerting events call of the distractions.
    "GetAngryAboutApple", "StolenMoneyStandardProcedure", "CreateListOfNearMoneyFightVictims",
    "AwakeNextMoneyFightVictimIfAny", "RunToExamineBody",
};
inline constexpr int32_t kCount = static_cast<int32_t>(sizeof(kPending) / sizeof(kPending[0]));

// The place of a name in the table; -1 when it is not there.
constexpr int32_t IndexOf(const char* name) { return VLPendingTable::IndexOf(kPending, name); }

using Nothing = VLPendingTable::Nothing;

// Counts a call of the operation at that place of the table and notes the first in the logs.
Nothing Reach(int32_t index);

template <int32_t Index>
Nothing Reach() {
    static_assert(Index >= 0, "an AI_PENDING operation must be listed in VLAIPending::kPending");
    return Reach(Index);
}

// For tests: the calls of an operation so far, the names reached (in table order), whether a name
// is pending, and the counts back to 0.
uint32_t Count(const std::string& name);
std::vector<std::string> Reached();
bool IsPending(const std::string& name);
void ResetCounts();

}  // namespace VLAIPending

#define AI_PENDING(name) VLAIPending::Reach<VLAIPending::IndexOf(name)>()
