// The operations of the game object that are declared but not built yet (its message handlers,
// the campaign map's loop, the overlay input, the camp's information bars and blazons, the
// lost-campaign screen, the debug console). Each answers through GAME_PENDING("Name"): the call
// is counted, noted once in the logs, and answers nothing (0, false, null). Every name must stand in the table kPending
// (checked when compiling), so that tests can tell a pending operation from one that no longer is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/engine/VLPendingTable.h"

namespace VLGamePending {

inline constexpr const char* kPending[] = {
    // The camp's start and its selected team.
    "Process_MSG_CAMP_START", "UpdateSelectedTeam",
    // Campaign map, mission state, information bars, blazons.
    "DisplayCampaignMap", "UpdateStartQuitWidgetTooltip",
    "UpdateBlazons", "SetMenToBlazonConversionMode",
    // The state after a load.
    "SimulatePersistentWidget", "ResynchronizeAfterLoad",
    // The campaign-lost screen.
    "DisplayLostHarrowgate",
    // The overlay's mission-team panel.
    "UpdateMissionTeam",
    // The debug console.
    "GiveConsoleEngine", "HideConsole", "DeleteConsole",
    "Process_MSG_DISPLAY_CONSOLE", "Process_MSG_HIDE_CONSOLE",
};
inline constexpr int32_t kCount = static_cast<int32_t>(sizeof(kPending) / sizeof(kPending[0]));

// The place of a name in the table; -1 when it is not there.
constexpr int32_t IndexOf(const char* name) { return VLPendingTable::IndexOf(kPending, name); }

using Nothing = VLPendingTable::Nothing;

// Counts a call of the operation at that place of the table and notes the first in the logs.
Nothing Reach(int32_t index);

template <int32_t Index>
Nothing Reach() {
    static_assert(Index >= 0, "a GAME_PENDING operation must be listed in VLGamePending::kPending");
    return Reach(Index);
}

// For tests: the calls of an operation so far, the names reached (in table order), whether a name
// is pending, and the counts back to 0.
uint32_t Count(const std::string& name);
std::vector<std::string> Reached();
bool IsPending(const std::string& name);
void ResetCounts();

}  // namespace VLGamePending

#define GAME_PENDING(name) VLGamePending::Reach<VLGamePending::IndexOf(name)>()
