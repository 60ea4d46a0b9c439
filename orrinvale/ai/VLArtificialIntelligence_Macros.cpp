// Waypoint macros: choosing a waypoint's macro, running its commands, the look-ahead that tells
// whether the NPC stops at its next waypoint, the waypoint script, and the Wendle to check.
//
// A waypoint's command block: u16 direction count, then per direction {u8 direction flag, u16
// offset of its alternatives}; an alternatives table is u16 n, then n times {u8 weight, u16 offset
// of a command list}; a command list is u16 length, then the commands (an opcode byte, then u16
// operands). Every offset counts from the block's first byte. The brain keeps its place in the
// running list as an offset into the block of the waypoint it stands at, and never reads outside
// the block: bytes that would lead there are reported with the waypoint and the NPC walks on.

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/ai/VLWaypointOpcodes.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

namespace {

// A one-waypoint route waits this long before its macro starts again, when no command waited.
constexpr uint32_t kLoneWaypointWait = 100;
// The walking flags a civilian never keeps.
constexpr uint16_t kCivilianWalkMask = 0xD802;
// 'CheckFor' has no partner to synchronise with.
constexpr uint16_t kNoSync = 65535;
// Posts where the NPC stands (opcode 7).
constexpr uint16_t kPostHere = 0xFFFF;

// On failure the value is left as it was, so callers must look at the result before using it.
bool ReadByte(const std::vector<uint8_t>& bytes, uint32_t at, uint8_t& value) {
    if (at >= bytes.size()) return false;
    value = bytes[at];
    return true;
}

bool ReadWord(const std::vector<uint8_t>& bytes, uint32_t at, uint16_t& value) {
    // The first test keeps the subtraction from wrapping when the offset lies beyond the end. In a
    // block of 5 bytes a word at 3 is read, while one at 4 has a single byte left and is refused.
    if (at > bytes.size() || bytes.size() - at < 2) return false;
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    value = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    return true;
}

// What the block offers for the walking direction and the random number.
enum class Choice { None, Chosen, Bad };

// The alternatives table for the walking direction: the first entry, and the second only when
// there are exactly two. `badAt` is where a read left the block.
Choice FindTable(const std::vector<uint8_t>& bytes, const VLPath& path, uint16_t& table, uint32_t& badAt) {
    uint16_t directions = 0;
    if (!ReadWord(bytes, 0, directions)) {
        badAt = 0;
        return Choice::Bad;
    }
    for (uint32_t entry = 0; entry < 2; ++entry) {
        // A count of 0 offers nothing; with 1, or with 3 and more, only the first entry is tried.
        if (entry >= directions || (entry == 1 && directions != 2)) break;
        // An entry is a flag byte and a word, 3 bytes, after the 2 bytes of the count: the entries
        // start at 2 and 5.
        const uint32_t at = 2 + 3 * entry;
        uint8_t flag = 0;
        if (!ReadByte(bytes, at, flag) || !ReadWord(bytes, at + 1, table)) {
            badAt = at;
            return Choice::Bad;
        }
        // The table offset has been written by now even if the direction doesn't fit, so it means
        // something only when the answer is Chosen.
        if (path.HasRightDirection(flag)) return Choice::Chosen;
    }
    return Choice::None;
}

// The alternative the number picks: while an alternative's weight is below the number, the weight
// is taken off and the next one looked at. The chosen command list's first command and length.
Choice ChooseAlternative(const std::vector<uint8_t>& bytes, uint16_t table, uint8_t number, uint32_t& first,
                         uint16_t& length, uint32_t& badAt) {
    uint16_t alternatives = 0;
    if (!ReadWord(bytes, table, alternatives)) {
        badAt = table;
        return Choice::Bad;
    }
    // With weights 30 and 70, the number 30 takes the first alternative. The number 31 leaves 1
    // after the first, and since 70 isn't below 1 the second is taken. If the weights add up to
    // less than the number, the loop runs out and the answer is None.
    uint32_t left = number;
    for (uint32_t i = 0; i < alternatives; ++i) {
        const uint32_t at = table + 2u + 3u * i;
        uint8_t weight = 0;
        uint16_t list = 0;
        if (!ReadByte(bytes, at, weight) || !ReadWord(bytes, at + 1, list)) {
            badAt = at;
            return Choice::Bad;
        }
        if (weight < left) {
            left -= weight;
            continue;
        }
        // Once the length word has been read, list + 2 can't exceed the block size, so the
        // subtraction doesn't wrap. In a block of 20 bytes a list at 10 may hold up to 8 bytes of
        // commands; a length of 9 is bad. WillStopAtNextWaypoint relies on this check.
        if (!ReadWord(bytes, list, length) || bytes.size() - (list + 2u) < length) {
            badAt = list;
            return Choice::Bad;
        }
        first = list + 2u;
        return Choice::Chosen;
    }
    return Choice::None;
}

}  // namespace

// Drops the running macro and sends the NPC on along its path. Callers must return straight after
// it, since the path and the macro fields may no longer be those they were working with.
void VLArtificialIntelligence::ReportBadMacroBytes(const VLWaypoint& waypoint, uint32_t offset) {
    KXError(false, kSource, __LINE__, "VERBOTEN : Waypoint (%d,%d) commands read past their %d bytes (at %d) !",
            static_cast<int>(waypoint.msX), static_cast<int>(waypoint.msY),
            static_cast<int>(waypoint.mpucCommands.size()), static_cast<int>(offset));
    // The macro is cleared before the NPC proceeds, so that nothing started by that step is wiped
    // afterwards.
    mbInMacro = false;
    mswMacroBytesLeft = 0;
    mpBrainOwner->KillTimer(true);
    ProceedOnPath();
}

// True means the waypoint has been dealt with, which includes bad bytes, because the report has
// already sent the NPC on. False means no alternative applies and the caller has to move the NPC
// itself.
bool VLArtificialIntelligence::StartMacro(VLWaypoint& waypoint) {
    const std::vector<uint8_t>& bytes = waypoint.mpucCommands;
    uint16_t table = 0;
    uint32_t first = 0;
    uint16_t length = 0;
    uint32_t badAt = 0;
    Choice choice = FindTable(bytes, mPath, table, badAt);
    // The number is asked for only when a table fits the direction; otherwise a forecast made by
    // WillStopAtNextWaypoint stays unused.
    if (choice == Choice::Chosen) choice = ChooseAlternative(bytes, table, CalculateMacroRand(), first, length, badAt);
    if (choice == Choice::Bad) {
        ReportBadMacroBytes(waypoint, badAt);
        return true;
    }
    if (choice == Choice::None) return false;
    muwMacroCommand = static_cast<uint16_t>(first);
    mswMacroBytesLeft = static_cast<int16_t>(length);
    SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
    // Stays set until a command that waits clears it; EndMacro reads it on a one-waypoint route.
    mbMacroStarted = true;
    ExecuteNextMacroCommand(false);
    return true;
}

// Leaves the waypoint after the last command. With doNotAdvance the path already stands at the
// target, as after a jump, and must not be stepped again.
void VLArtificialIntelligence::EndMacro(bool doNotAdvance) {
    VLElementActorNPC& owner = *mpBrainOwner;
    // A result other than 0 ends the macro here, with neither a step on the path nor a new
    // movement.
    if (DefaultBoredStandardProcedure() != 0) {
        BreakMacro();
        return;
    }
    if (vlai::RouteLength(mPath) == 1) {
        // The flag is still set, so no command cleared it by waiting. The pause keeps such a list
        // from starting over at once, and clearing the flag lets the next call go through to the
        // restart below.
        if (mbMacroStarted) {
            mbMacroStarted = false;
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
            owner.LaunchTimer(kLoneWaypointWait, true);
            return;
        }
        // Flag and timer are put away before Think, because reaching the point again may start the
        // macro anew and its own flag and timer must survive.
        mbInMacro = false;
        owner.KillTimer(true);
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
        VLStimulus again = MakeStimulus(EVENT_REACHPOINT);
        Think(again);
        return;
    }
    if (!doNotAdvance) ++mPath;
    SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
    if (VLWaypoint* waypoint = vlai::CurrentWaypoint(mPath)) {
        uint16_t flags = static_cast<uint16_t>(muwPathWalkingFlags | GoPassThrough);
        // This must come after the step on the path, since the look-ahead examines the path's
        // current waypoint, which is now the one being walked to. An NPC that will stop there must
        // not pass through.
        if (WillStopAtNextWaypoint()) flags = static_cast<uint16_t>(flags & ~GoPassThrough);
        GoTo(waypoint, flags);
    }
    mbInMacro = false;
    owner.KillTimer(true);
}

// Runs commands until one takes time or ends the macro. Cases that continue go on to the next
// command at once; cases that return leave offset and bytes left in the brain, so that a later
// call can resume there.
void VLArtificialIntelligence::ExecuteNextMacroCommand(bool doNotAdvance) {
    using namespace VLWaypointOpcodes;
    VLElementActorNPC& owner = *mpBrainOwner;
    muwMacroStepMark = 0;
    const bool soldier = owner.IsSoldier();
    const VLSoldierInterface* asSoldier = soldier ? AsSoldier(&owner) : nullptr;
    const bool officer = asSoldier != nullptr && asSoldier->GetRank() == vlai::kOfficerRank;
    // This only reports: the switch doesn't skip the command afterwards.
    const auto soldiersOnly = [soldier](const char* message) {
        if (!soldier) KXError(true, kSource, __LINE__, "%s", message);
    };
    const auto hostileOnly = [&owner](const char* message) {
        if (owner.GetCamp() == 0) KXError(true, kSource, __LINE__, "%s", message);
    };

    // The "go on" commands loop here rather than call again: a long list of them never deepens
    // the stack.
    for (;;) {
        // A brain that is in another state than the default one keeps it.
        if (mState == AISTATE_DEFAULT) SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
        if (mswMacroBytesLeft < 1) {
            EndMacro(doNotAdvance);
            return;
        }
        // Fetched anew on each pass, because the offset counts only within the block of the
        // waypoint the path stands at.
        VLWaypoint* waypoint = vlai::CurrentWaypoint(mPath);
        if (waypoint == nullptr) {
            mbInMacro = false;
            mswMacroBytesLeft = 0;
            owner.KillTimer(true);
            return;
        }
        const std::vector<uint8_t>& bytes = waypoint->mpucCommands;
        uint8_t opcode = 0;
        if (!ReadByte(bytes, muwMacroCommand, opcode)) {
            ReportBadMacroBytes(*waypoint, muwMacroCommand);
            return;
        }
        ++muwMacroCommand;
        --mswMacroBytesLeft;
        mbInMacro = true;
        // The operands, each lowering the bytes left by 2.
        uint16_t operands[3] = {0, 0, 0};
        // On false the bad bytes have been reported and the NPC is already on its way, so each
        // case returns at once.
        const auto read = [&](int count) {
            for (int i = 0; i < count; ++i) {
                if (!ReadWord(bytes, muwMacroCommand, operands[i])) {
                    ReportBadMacroBytes(*waypoint, muwMacroCommand);
                    return false;
                }
                muwMacroCommand = static_cast<uint16_t>(muwMacroCommand + 2);
                // The count can drop below zero when operands reach past the list but not past the
                // block: 1 byte left and one operand give -1. The test for less than 1 then ends
                // the macro.
                mswMacroBytesLeft = static_cast<int16_t>(mswMacroBytesLeft - 2);
            }
            return true;
        };

        switch (opcode) {
        case kReverse:
            mPath.Reverse();
            continue;
        case kSkipWaypoint:
            // One step here and normally a second one in EndMacro, which together pass over a
            // waypoint.
            ++mPath;
            mswMacroBytesLeft = 0;
            EndMacro(false);
            return;
        case kJumpToWaypoint: {
            if (!read(1)) return;
            if (operands[0] == mPath.GetCurrentWaypointIndex()) {
                KXError(true, kSource, __LINE__,
                        "It's a crusade of the Good against the Evil ! : NPC going from a waypoint to the same "
                        "waypoint !");
            }
            // A route of 4 waypoints accepts 0 to 3. The offset reported is that of the operand,
            // which the read has already moved past.
            if (operands[0] >= vlai::RouteLength(mPath)) {
                ReportBadMacroBytes(*waypoint, static_cast<uint32_t>(muwMacroCommand - 2));
                return;
            }
            mPath.SetCurrentWaypointIndex(operands[0]);
            mswMacroBytesLeft = 0;
            EndMacro(true);
            return;
        }
        case kTurn:
            if (!read(1)) return;
            // The started flag isn't cleared here, unlike in the looking commands, so a lone
            // waypoint whose macro only turns still gets the pause in EndMacro.
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO_WAITING_FOR_DONE);
            FaceTo(operands[0], false);
            return;
        case kWait:
            if (!read(1)) return;
            // Tells EndMacro that this macro has waited, so a one-waypoint route needs no extra
            // pause.
            mbMacroStarted = false;
            owner.LaunchTimer(operands[0], true);
            return;
        case kCheckFor:
            soldiersOnly("Waypoint command 'CheckFor' is illegal for civilists");
            hostileOnly("Waypoint command 'CheckFor' is illegal for friendly soldiers");
            if (!read(2)) return;
            mbMacroStarted = false;
            InitializeFriendCheck(operands[0], operands[1], kNoSync);
            return;
        case kCheckForSync:
            soldiersOnly("Waypoint command 'CheckForSync' is illegal for civilists");
            hostileOnly("Waypoint command 'CheckForSync' is illegal for friendly soldiers");
            if (!read(3)) return;
            mbMacroStarted = false;
            InitializeFriendCheck(operands[0], operands[1], operands[2]);
            return;
        case kHoldPost:
            AssignNewPatrolPath(kPostHere);
            return;
        case kTakeRoute:
            if (!read(1)) return;
            AssignNewPatrolPath(operands[0]);
            BreakMacro();
            ReturnToDuty(0);
            return;
        case kRun:
        case VLWaypointOpcodes::kWalk:
            // The flags outlast the macro: EndMacro hands them to GoTo, so the change shows when
            // the NPC leaves the waypoint.
            muwPathWalkingFlags = opcode == kRun ? static_cast<uint16_t>(muwPathWalkingFlags | GoRun)
                                                 : static_cast<uint16_t>(muwPathWalkingFlags & ~GoRun);
            if (owner.IsCivilian()) {
                // Taken off after the run bit has been handled, so no bit of the mask survives on
                // a civilian.
                muwPathWalkingFlags = static_cast<uint16_t>(muwPathWalkingFlags & ~kCivilianWalkMask);
            }
            continue;
        case kLookLeft:
        case kLookRight:
            soldiersOnly(opcode == kLookLeft
                             ? "Waypoint command 'LookLeft' is illegal for civilists, even if they are called Garrowby!"
                             : "Waypoint command 'LookRight' is illegal for civilists");
            mbMacroStarted = false;
            LookSidewards(VLlookDirection(opcode == kLookLeft ? 0 : 1));
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO_WAITING_FOR_DONE);
            return;
        case kBend:
            soldiersOnly("Waypoint command 'Bend' is illegal for civilists");
            if (!read(1)) return;
            mbMacroStarted = false;
            LookSidewards(VLlookDirection(4));
            owner.LaunchTimer(operands[0], true);
            return;
        case kPatrolStop:
            soldiersOnly("Waypoint command 'PatrolStop' is illegal for civilists");
            // Stopping the patrol takes no time for this NPC: its own macro goes on with the next
            // command.
            mbPatrolStopped = true;
            if (officer) Say(REMARK_HALTE_OFFICER, 0);
            continue;
        case kPatrolDirection:
            soldiersOnly("Waypoint command 'PatrolDirection' is illegal for civilists");
            if (!read(1)) return;
            InstructPatrolDirectionToPatrolMembers(operands[0]);
            continue;
        case kPatrolStart:
            soldiersOnly("Waypoint command 'PatrolStart' is illegal for civilists");
            mbPatrolStopped = false;
            if (officer) Say(REMARK_EN_AVANT_MARCHE, 0);
            InitializePatrol();
            continue;
        default:
            // The length of an unknown command can't be told, so the next one can't be found and
            // the rest of the list is dropped.
            mswMacroBytesLeft = 0;
            EndMacro(false);
            return;
        }
    }
}

// Stops the macro without moving the NPC; the caller decides what comes next. The place in the
// list is left as it is.
void VLArtificialIntelligence::BreakMacro() {
    mbInMacro = false;
    if (mpBrainOwner != nullptr) mpBrainOwner->KillTimer(true);
    SetCheckpointWendle(nullptr);
}

void VLArtificialIntelligence::ExecuteWaypointScript(VLWaypoint* waypoint) {
    if (waypoint == nullptr || !waypoint->IsScripted()) return;
    VLScriptInterface* script = VLScriptInterface::mpInstance;
    waypoint->ReachPoint(script != nullptr ? script->GetElementHandle(mpBrainOwner) : 0);
    // Reaching the point may have handed the NPC to the script. The go-on event is held back then,
    // so that it doesn't interfere with the script's control.
    if (mSubstate == SUBSTATE_DEFAULT_SCRIPT_DRIVEN) return;
    VLStimulus goOn = MakeStimulus(EVENT_AFTER_SCRIPT_GO_ON);
    Think(goOn);
}

// A forecast is used up by the first call, so the macro that runs takes the same alternative the
// look-ahead judged. With a fresh number the NPC might pass through a waypoint where its macro
// waits.
uint8_t VLArtificialIntelligence::CalculateMacroRand() {
    if (mbMacroRandForecast) {
        mbMacroRandForecast = false;
        return mubMacroRand;
    }
    // From 1 to 100. As the number is at least 1, an alternative of weight 0 is always passed
    // over.
    return static_cast<uint8_t>(1 + KXRandom::Draw() % 100);
}

// Looks through the commands without running them. An empty route counts as a stop, a waypoint
// without data doesn't, and a scripted one does whatever the script holds.
bool VLArtificialIntelligence::WillStopAtNextWaypoint() {
    using namespace VLWaypointOpcodes;
    if (vlai::RouteLength(mPath) == 0) return true;
    const VLWaypoint* waypoint = vlai::CurrentWaypoint(mPath);
    if (waypoint == nullptr || waypoint->musDataLength == 0) return false;
    if (waypoint->mbIsScript) return true;
    const std::vector<uint8_t>& bytes = waypoint->mpucCommands;
    uint16_t table = 0;
    uint32_t at = 0;
    uint16_t length = 0;
    uint32_t badAt = 0;
    if (FindTable(bytes, mPath, table, badAt) != Choice::Chosen) return false;
    // Drawn once and kept until CalculateMacroRand takes it, so asking again before the macro
    // starts doesn't change the number.
    if (!mbMacroRandForecast) {
        mubMacroRand = static_cast<uint8_t>(1 + KXRandom::Draw() % 100);
        mbMacroRandForecast = true;
    }
    if (ChooseAlternative(bytes, table, mubMacroRand, at, length, badAt) != Choice::Chosen) return false;
    const uint32_t end = at + length;
    while (at < end) {
        // No bounds test is needed: ChooseAlternative has checked that the whole list lies in the
        // block, and the offset is below its end.
        switch (bytes[at]) {
        case kTurn: case kWait: case kCheckFor: case kCheckForSync: case kHoldPost: case kLookLeft: case kLookRight:
        case kBend:
            return true;
        case kRun: case VLWaypointOpcodes::kWalk: case kPatrolStop: case kPatrolStart:
            // These have no operands and take no time. With Run at 10 and PatrolDirection at 11,
            // which carries a word and so takes 3 bytes, the next command is read at 14.
            at += 1;
            break;
        case kPatrolDirection:
            at += 3;
            break;
        default:
            // Reversing, skipping, jumping and taking a route end up here too; what follows them
            // in the list isn't looked at.
            return false;
        }
    }
    return false;
}

void VLArtificialIntelligence::SetCheckpointWendle(VLElementActorNPC* npc) {
    // Emptied first, so the previous NPC doesn't stay detectable beside the new one.
    if (mpBrainOwner != nullptr) mpBrainOwner->mlistDetectables[DETECTABLE_WENDLE].Destroy();
    mpCheckpointWendle = npc;
    if (npc != nullptr) {
        if (mpBrainOwner != nullptr) mpBrainOwner->AddDetectable(npc, DETECTABLE_WENDLE);
    } else {
        // The counter goes back to 0 only when the check is dropped, as BreakMacro does; naming
        // another NPC leaves it as it stands.
        muwCheckCounter = 0;
    }
}
