// The soldier's conversations: an officer calls a plain soldier, instructs him, sends him to search
// and waits for his report; a soldier who saw something runs to an officer and reports; a civilian
// reports to a soldier; an officer gathers a group, instructs it and spreads it; the missing comrade
// found is sent to the officer, who lectures him. Each side is a SEEKING substate moved on by the
// expected events; the two sides talk in turns: a remark said as talk n comes back to the speaker
// as EVENT-MYTALK-n when it ends, and he hands the turn over with CALL-YOURTALK-n. Every call to
// the partner is a think of the partner at once, inside this one: a partner may change this brain
// too, so lists are walked as copies. A remark that cannot be said ends at once, its end coming
// back inside the think that said it: a speaker takes the substate that awaits the end first.
#include <cmath>
#include <initializer_list>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {


// The remarks of the conversations.
constexpr VLremark kThereSire = VLremark(17);
constexpr VLremark kAtYourOrders = VLremark(18);
constexpr VLremark kNothingThere = VLremark(19);
constexpr VLremark kSireI = VLremark(20);
constexpr VLremark kOfficerWantsYou = VLremark(24);
constexpr VLremark kWhatIsIt = VLremark(62);
constexpr VLremark kWhere = VLremark(63);
constexpr VLremark kDismissed = VLremark(64);
constexpr VLremark kSoldierCall = VLremark(65);
constexpr VLremark kGoLookThere = VLremark(66);
constexpr VLremark kExamineSurroundings = VLremark(68);
constexpr VLremark kFindTheShirker = VLremark(69);
constexpr VLremark kLeavingYourPost = VLremark(70);
constexpr VLremark kThreeDays = VLremark(71);
constexpr VLremark kOnMyWay = VLremark(77);
// The talk flags: the officer's "where?" and the soldier's report cut a remark under way short.
constexpr uint16_t kTalk1Interrupting = 0x0102;
// The timers.
constexpr uint32_t kStep = 20;
constexpr uint32_t kWaitForSearch = 30;
constexpr uint32_t kListen = 100;
// The runner repeats his look at the officer after this time for as long as he runs, so a moving
// officer is noticed on the way and not only on arrival.
constexpr uint32_t kRunCheck = 50;
constexpr uint32_t kReportWait = 150;
constexpr uint32_t kShortWait = 30;
constexpr uint32_t kGroupInstruct = 10;
constexpr uint32_t kWendleStep = 10;
// The approach distances: a called soldier, a group member, a soldier running to an officer.
constexpr uint16_t kNearOfficer = 40;
constexpr uint16_t kNearGroup = 70;
// Kept as a float because its square is compared with GroundSquared, 70 * 70 = 4900; it is cast to
// a whole number where GoNear takes it as the stopping distance.
constexpr float kNearRunning = 70.0f;
// The officer counts an unseen soldier's turns and raises the alert himself past this many.
constexpr uint16_t kUnseenTurns = 100;
constexpr uint16_t kOwnSearchRadius = 300;
constexpr uint16_t kReportSearchRadius = 300;
constexpr uint16_t kTaskPriorityInstructed = 5;
// The seek flags of an instructed soldier's search: report back to the officer, the centre with a
// direction first.
constexpr uint16_t kInstructedSearch = 0x12;
constexpr uint16_t kCentreWithDirection = 0x02;
// 10 is 0x0A, so it holds the 0x02 bit of kCentreWithDirection plus one more bit.
constexpr uint16_t kCivilianSearch = 10;
// The group's instruction: report back, search the centre with a direction first (the first
// member, or all when they are spread over a route), a missing comrade. The instruction carries
// the word in its two values, low half and high half; the member searches with both halves
// together (0x10 report back, 0x02 the centre first, 0x40 a missing comrade).
constexpr uint32_t kInstructReport = 0x10;
// The 0x02 bit moved into the high half: 0x20000 >> 16 gives 0x02.
constexpr uint32_t kInstructCentreFirst = 0x20000;
// The 0x40 bit moved into the high half: 0x400000 >> 16 gives 0x40.
constexpr uint32_t kInstructMissingComrade = 0x400000;
constexpr float kInstructFar = 100.0f;
// The comrade's waypoints: pass through (two or more left), run.
constexpr uint16_t kWendleWalkOn = 0x401;
constexpr uint16_t kWendleLast = 1;
// Remark 19 is not said for a while by any soldier once a group is instructed.
constexpr uint16_t kForbidNothingThere = 30;
constexpr uint16_t kForbidNothingThereMode = 8;
constexpr VLreportType kMissingComrade = VLreportType(3);

// Tells whether a partner is still at one of the listed steps of the talk. A null brain is at none
// of them, so a lost contact fails the check just like one who left the conversation.
bool In(const VLArtificialIntelligence* brain, std::initializer_list<uint32_t> substates) {
    if (brain == nullptr) return false;
    for (uint32_t substate : substates) {
        if (brain->mSubstate == substate) return true;
    }
    return false;
}
// Both ends count as inside, and a null brain is never inside. The test leans on the numeric order
// of the substates, so renumbering them changes who passes.
bool Between(const VLArtificialIntelligence* brain, uint32_t first, uint32_t last) {
    return brain != nullptr && brain->mSubstate >= first && brain->mSubstate <= last;
}

// A call to another NPC, thought by him at once; his answer (non-zero: taken).
uint32_t Send(VLElementActorNPC* to, VLstimulusType type, VLElement* about) {
    // No partner gives the same 0 as a refusal, so callers may pass a null contact and need only
    // one failure branch.
    if (to == nullptr) return 0;
    VLStimulus call = MakeStimulus(type, about);
    return to->Think(call);
}

// The plain squared distance on the ground between two places.
float GroundSquared(const VLposition& a, const VLposition& b) {
    // The y difference is divided by MapYScale before squaring. The result stays squared, so
    // callers compare it with a squared limit, such as 4900 for a distance of 70.
    const float dx = a.mfX - b.mfX;
    const float dy = (a.mfY - b.mfY) / MapYScale;
    return dx * dx + dy * dy;
}

// A soldier's report worth pointing at for an officer who knows that much already.
bool WorthPointing(int32_t soldier, int32_t officer) {
    // A report of type 2 is worth pointing at for an officer at 0 or 1, but no longer at 2; type 5
    // is worth it up to 4. Types 1 and 3 need an officer who knows nothing yet, and a type outside
    // 1 to 5 never qualifies.
    switch (soldier) {
    case 1: case 3: return officer == 0;
    case 2: case 4: return officer <= 1;
    case 5: return officer <= 4;
    default: return false;
    }
}

// The remark with which a soldier who ran to an officer begins his report; none at other levels.
VLremark ReportRemark(int32_t level) {
    switch (level) {
    case 0: case 1: return VLremark(15);
    case 2: case 4: return VLremark(13);
    case 3: return VLremark(16);
    case 5: return VLremark(14);
    default: return REMARK_NONE;
    }
}

// A group member searching: on his seek points, identifying, or at a body.
bool IsSearching(const VLArtificialIntelligence* member) {
    // The two ranges are separate: a member in a substate from 82 to 108 does not count as
    // searching, nor does a null member.
    return Between(member, 73, 81) || Between(member, 109, 114);
}

}  // namespace

// Runs one step of a conversation. It returns true for a substate it owns even when the event is
// ignored there, and false only for substates without a case here. The answer stays 0 unless a
// group member accepts an instruction, which sets it to 1.
bool VLArtificialMalignity::ThinkConversationStep(VLStimulus& stimulus, uint32_t& answer) {
    VLElementActorSoldier& soldier = Soldier();
    const VLstimulusType event = stimulus.meType;
    // Read once for the whole step. A partner's think may change mpContact while a case is still
    // running, but this local keeps the partner the step began with.
    VLElementActorNPC* contact = mpContact;
    const VLposition own = Position(&soldier, true);
    answer = 0;
    switch (mSubstate) {
    // The officer calls one soldier --------------------------------------------------------------------
    case SUBSTATE_SEEKING_OFFICER_CALL_SOLDIER:
        if (event != EVENT_DONE) return true;
        // The soldier is asked before the officer commits himself. An answer of 0, which also
        // covers a missing contact, ends the matter before any shout or sign.
        if (Send(contact, CALL_HEY, &soldier) == 0) {
            ReturnToDuty(0);
            return true;
        }
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_SOLDIER);
        SetTransientEmoticon(EMOTICON_PANIC, 20);
        Say(kSoldierCall, 0);
        LaunchTimer(kStep);
        return true;
    case SUBSTATE_SEEKING_OFFICER_WAIT_FOR_SOLDIER:
        if (event == EVENT_TIMER) {
            // A poll rather than a single deadline: while the soldier is still in one of these
            // substates the officer turns to him again and waits another 20. Once the soldier
            // drops out, the next timer sends the officer back to duty.
            if (In(contact, {91, 92})) {
                FaceElement(contact);
                LaunchTimer(kStep);
            } else {
                ReturnToDuty(0);
            }
        } else if (event == CALL_COORDINATE) {
            // CALL_COORDINATE is sent by the soldier when he arrives. The officer must be in the
            // instructing substate before that call returns, because the soldier starts speaking
            // right after it.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_INSTRUCT_SOLDIER);
            PointTo(mReportPosition);
            LaunchTimer(kStep);
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_INSTRUCT_SOLDIER:
        // The turns run like this: the soldier's first remark ends and he sends CALL-YOURTALK-1;
        // the officer says where to look and, when that ends, sends CALL-YOURTALK-1 back; the
        // soldier answers as talk 2 and then sends CALL-YOURTALK-2, on which the officer starts
        // waiting for the report.
        switch (event) {
        case EVENT_MYTALK_1: Send(contact, CALL_YOURTALK_1, &soldier); break;
        case CALL_YOURTALK_1: Say(kGoLookThere, RemarkMyTalk1); break;
        case CALL_YOURTALK_2:
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER);
            muwInstructionCount = 0;
            LaunchTimer(kWaitForSearch);
            break;
        case EVENT_TIMER:
            // The timer only guards against a soldier who leaves in the middle of the talk; the
            // talk itself moves on by the remarks.
            if (In(contact, {93})) {
                LaunchTimer(kStep);
            } else {
                ReturnToDuty(0);
            }
            break;
        default: break;
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER:
        switch (event) {
        case CALL_REPORT:
            // A true result means nothing more is done here. On false the officer turns to the one
            // who reports and listens, with a timer that ends the listening if the talk does not.
            if (!GetReportFromSoldier(stimulus, false)) {
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_GET_REPORT_FROM_SOLDIER);
                FaceElement(stimulus.mInfo.mpElement);
                LaunchTimer(kListen);
            }
            break;
        case CALL_YOURTALK_1: Say(kWhatIsIt, 0); break;
        case EVENT_TIMER:
            // The officer's view of the soldier decides. A living soldier in sight whose body flag
            // is unset resets the count if he is still seeking, and ends the wait if he is not. In
            // all other cases, including no contact, the turn counts as unseen.
            if (contact != nullptr && soldier.IsDetecting180Degrees(static_cast<VLElementActorHuman*>(contact)) &&
                !contact->IsDead() && !contact->mbBodyDetectable) {
                if (contact->mState == AISTATE_SEEKING) {
                    muwInstructionCount = 0;
                    LaunchTimer(kWaitForSearch);
                } else {
                    ReturnToDuty(0);
                }
                break;
            }
            // Out of sight: one more turn; he waits again, and past the count raises the alert.
            ++muwInstructionCount;
            // The count was raised just before, so unseen turns 1 to 100 restart the timer and
            // turn 101 raises the alert. One sighting of the seeking soldier sets it back to 0, so
            // only unseen turns in a row add up.
            if (muwInstructionCount <= kUnseenTurns) {
                LaunchTimer(kWaitForSearch);
            } else if (!AlertSoldiers(own, 0)) {
                SeekArea(own, kOwnSearchRadius, static_cast<uint16_t>(muwSeekFlags | SeekCentreWithDirection), vlsoldier::kNoDirection);
            }
            break;
        default: break;
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_GET_REPORT_FROM_SOLDIER:
        // The end of his own remark and the listening timer both close the scene, whichever comes
        // first, so he is not held here by a soldier who never hands over the turn.
        if (vlsoldier::IsEither(event, EVENT_MYTALK_1, EVENT_TIMER)) {
            ReturnToDuty(0);
        } else if (event == CALL_YOURTALK_1) {
            Say(kDismissed, RemarkMyTalk1);
        }
        return true;

    // The soldier called by an officer -------------------------------------------------------------------
    case SUBSTATE_SEEKING_SOLDIER_CALLED_BY_OFFICER:
        if (event == EVENT_TIMER) {
            // Without a contact no walk is started, but the substate is still taken; its first
            // timer then finds no officer in the expected substate and returns the soldier to
            // duty.
            if (contact != nullptr) GoNear(Position(contact, true), kNearOfficer, 0);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_GO_TO_OFFICER);
            LaunchTimer(kStep);
        }
        return true;
    case SUBSTATE_SEEKING_SOLDIER_GO_TO_OFFICER:
        if (event == EVENT_REACHPOINT) {
            if (In(contact, {86})) {
                // The order matters. The call moves the officer to instructing, then the soldier
                // takes his own listening substate, and only then does he speak. If the remark
                // ends at once, its end already finds both sides ready for the turns.
                Send(contact, CALL_COORDINATE, &soldier);
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_GET_INSTRUCTED_BY_OFFICER);
                LaunchTimer(kStep);
                Say(kAtYourOrders, RemarkMyTalk1);
            } else {
                ReturnToDuty(0);
            }
        } else if (event == EVENT_TIMER) {
            // The soldier looks while walking too, so he gives up soon after the officer stops
            // waiting instead of finishing the walk first.
            if (In(contact, {86})) {
                LaunchTimer(kStep);
            } else {
                ReturnToDuty(0);
            }
        }
        return true;
    case SUBSTATE_SEEKING_SOLDIER_GET_INSTRUCTED_BY_OFFICER: {
        // The body the officer is examining, if there is one, is what the soldier will be sent to
        // look at. A missing contact and an officer without a body both give null here.
        VLElementActorHuman* body = contact != nullptr ? contact->mpBodyBeingExamined : nullptr;
        switch (event) {
        case EVENT_MYTALK_1: Send(contact, CALL_YOURTALK_1, &soldier); break;
        case CALL_YOURTALK_1:
            if (body != nullptr && mlistBodiesAlreadySeen.Find(body, true) >= 0) {
                // He has seen that one already: he reports at once.
                Send(contact, CALL_YOURTALK_2, &soldier);
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_RETURN_TO_OFFICER);
                VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
                Think(reached);
            } else {
                Say(kOnMyWay, RemarkMyTalk2);
            }
            break;
        case EVENT_MYTALK_2:
            Send(contact, CALL_YOURTALK_2, &soldier);
            // Send accepts a null contact, but the lines below read from it. Without one the
            // soldier stays here, and the next timer takes him back to duty.
            if (contact == nullptr) break;
            // The body is added only when it is not yet among his detectables, so a repeated
            // instruction leaves no duplicate entry.
            if (body != nullptr && !soldier.FindDetectable(body, DETECTABLE_BODY)) soldier.AddDetectable(body, DETECTABLE_BODY);
            muwCurrentTaskPriority = kTaskPriorityInstructed;
            // The place to search is copied from the officer, who pointed at the same
            // mReportPosition. The officer's own position is noted now because the way back is
            // judged by it, even if he moves meanwhile.
            mReportPosition = contact->mReportPosition;
            mOfficerPosition = Position(contact, true);
            SeekArea(mReportPosition, 0, kInstructedSearch, vlsoldier::kNoDirection);
            break;
        case EVENT_TIMER:
            if (In(contact, {87})) {
                LaunchTimer(kStep);
            } else {
                ReturnToDuty(0);
            }
            break;
        default: break;
        }
        return true;
    }
    case SUBSTATE_SEEKING_SOLDIER_RETURN_TO_OFFICER:
        if (event == EVENT_REACHPOINT) {
            // He reports only to an officer who still waits for one. CALL_REPORT comes before his
            // remark, so the officer is already listening when the end of that remark hands him
            // CALL-YOURTALK-1.
            if (In(contact, {88, 105})) {
                Send(contact, CALL_REPORT, &soldier);
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_GIVE_REPORT_TO_OFFICER);
                LaunchTimer(kListen);
                Say(kNothingThere, RemarkMyTalk1);
            } else {
                // The officer has gone: nobody to report to any more.
                muwSeekFlags = static_cast<uint16_t>(muwSeekFlags & ~SeekReturnToOfficer);
                ReturnToDuty(0);
            }
        } else if (event == EVENT_TIMER) {
            // Without an engine the range is 0. No squared distance is below 0, so the test below
            // then holds and the soldier keeps walking.
            const uint32_t range = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->muwSightRange : 0;
            // He gives up early only when both are true: the officer is in none of these
            // substates, and the soldier is within sight range of the place where he left him.
            // From farther off he walks on regardless of the officer's substate.
            if (In(contact, {88, 105, 130}) ||
                GroundSquared(own, mOfficerPosition) >= static_cast<float>(range * range)) {
                LaunchTimer(kStep);
            } else {
                muwSeekFlags = static_cast<uint16_t>(muwSeekFlags & ~SeekReturnToOfficer);
                ReturnToDuty(0);
            }
        }
        return true;
    case SUBSTATE_SEEKING_SOLDIER_GIVE_REPORT_TO_OFFICER:
        if (event == EVENT_MYTALK_1) {
            // Hands the officer the turn for his dismissal, then replaces the longer listening
            // timer with a short one. That earlier timer covers a remark whose end never arrives.
            Send(contact, CALL_YOURTALK_1, &soldier);
            LaunchTimer(kStep);
        } else if (event == EVENT_TIMER) {
            // Clears all the seek flags, so the order to report back does not outlive the report.
            muwSeekFlags = 0;
            ReturnToDuty(0);
        }
        return true;

    // The soldier who ran to an officer with news --------------------------------------------------------
    case SUBSTATE_SEEKING_RUNNING_TO_OFFICER:
        if (contact == nullptr) {
            // With nobody to run to, the run ends at the next arrival or timer; other events are
            // swallowed until then.
            if (vlsoldier::IsEither(event, EVENT_REACHPOINT, EVENT_TIMER)) ReturnToDuty(0);
            return true;
        }
        if (event == EVENT_TIMER) {
            // mAlertPosition is where the run is heading. Once the officer is more than 70 away
            // from it, the forecast is asked again and the run restarted; while he stays nearer,
            // the run is left alone.
            if (GroundSquared(Position(contact, true), mAlertPosition) > kNearRunning * kNearRunning) {
                uint16_t heading = 0;
                // The forecast is handed mAlertPosition and the run goes to what it holds
                // afterwards. The heading is only there because the call asks for one; it is not
                // read.
                contact->ForecastDestinationForIA(mAlertPosition, heading);
                GoNear(mAlertPosition, static_cast<uint16_t>(kNearRunning), GoRun);
            }
            LaunchTimer(kRunCheck);
        } else if (event == EVENT_REACHPOINT) {
            // An officer is free to hear him on duty or while he waits for soldiers; another one
            // is looked for when he no longer is.
            if (contact->mState != AISTATE_DEFAULT && !In(contact, {88, 130, 105})) {
                // The runner turns to another officer with the same event position, and goes back
                // to duty if AlertOfficer finds none.
                if (!AlertOfficer(mEventPosition, 0)) ReturnToDuty(0);
            } else if (GroundSquared(Position(contact, true), own) <= kNearRunning * kNearRunning) {
                soldier.mlistDetectables[DETECTABLE_SOLDIER].Destroy();
                // The new substate must be set before the nested think, so that the arrival made
                // here is handled by the report's opening and not by this case again.
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_RUNNING_TO_OFFICER_SEEN);
                VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
                Think(reached);
            } else {
                // The officer is free but has moved on: the arrival was at an outdated place, so
                // the run is aimed anew.
                uint16_t heading = 0;
                contact->ForecastDestinationForIA(mAlertPosition, heading);
                GoNear(mAlertPosition, static_cast<uint16_t>(kNearRunning), GoRun);
            }
        }
        return true;
    case SUBSTATE_SEEKING_RUNNING_TO_OFFICER_SEEN: {
        // Worked out before the event is looked at, since arrival, timer and the end of talk 0 all
        // depend on whether the officer is still ready to hear him.
        const bool listens = In(contact, {123, 88, 130});
        if (event == EVENT_REACHPOINT) {
            if (!listens) {
                ReturnToDuty(0);
                return true;
            }
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_GIVE_ALERTING_REPORT_TO_OFFICER_START);
            const VLremark remark = ReportRemark(mReconnaissanceReport.mReportType);
            // Report types without a remark start the report in silence.
            if (remark != REMARK_NONE) Say(remark, kTalk1Interrupting);
            // The next substate accepts this timer as well as the end of the remark, so the report
            // goes on even when nothing was said.
            LaunchTimer(kReportWait);
        } else if (event == EVENT_TIMER) {
            if (listens) {
                LaunchTimer(kStep);
            } else {
                ReturnToDuty(0);
            }
        } else if (event == EVENT_MYTALK_0 && listens) {
            // The officer answers this turn with his question while he waits for an alerting
            // soldier.
            Send(contact, CALL_YOURTALK_0, &soldier);
        }
        return true;
    }
    case SUBSTATE_SEEKING_SOLDIER_GIVE_ALERTING_REPORT_TO_OFFICER_START:
        if (!vlsoldier::IsEither(event, EVENT_TIMER, EVENT_MYTALK_1)) return true;
        // The two report types are compared before CALL_REPORT is sent, so the officer's level is
        // the one he had before this report. A type 4 report to an officer at 1 leads to pointing;
        // to an officer at 2 it goes straight to the end.
        if (contact != nullptr && WorthPointing(mReconnaissanceReport.mReportType, contact->mReconnaissanceReport.mReportType)) {
            Send(contact, CALL_REPORT, &soldier);
            // The report comes first, because it decides which substate the officer is in when he
            // gets the turn. There he can ask where, and the end of that question returns the turn
            // to the soldier.
            Send(contact, CALL_YOURTALK_1, &soldier);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_GIVE_ALERTING_REPORT_TO_OFFICER_POINT);
            // The pointing substate takes this timer in place of the officer's CALL-YOURTALK-1, so
            // the soldier points even if the officer's question does not come back to him.
            LaunchTimer(kListen);
        } else {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_GIVE_ALERTING_REPORT_TO_OFFICER_END);
            Send(contact, CALL_REPORT, &soldier);
            LaunchTimer(kShortWait);
        }
        return true;
    case SUBSTATE_SEEKING_SOLDIER_GIVE_ALERTING_REPORT_TO_OFFICER_POINT:
        if (vlsoldier::IsEither(event, EVENT_TIMER, CALL_YOURTALK_1)) {
            Say(kThereSire, 0);
            PointTo(mEventPosition);
        } else if (event == EVENT_DONE) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_GIVE_ALERTING_REPORT_TO_OFFICER_END);
            FaceElement(contact);
            LaunchTimer(kShortWait);
        }
        return true;
    case SUBSTATE_SEEKING_SOLDIER_GIVE_ALERTING_REPORT_TO_OFFICER_END:
        if (event == EVENT_TIMER) {
            muwSeekFlags = 0;
            ReturnToDuty(0);
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_WAIT_FOR_ALERTING_SOLDIER:
        if (event == CALL_REPORT) {
            // On true the officer's next step is left as GetReportFromSoldier set it; only on
            // false does he fall back to listening to the reporter.
            if (!GetReportFromSoldier(stimulus, false)) {
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_GET_REPORT_FROM_SOLDIER);
                FaceElement(stimulus.mInfo.mpElement);
                LaunchTimer(kShortWait);
            }
        } else if (event == CALL_YOURTALK_0) {
            Say(kWhatIsIt, 0);
        } else if (event == EVENT_TIMER) {
            if (In(contact, {121, 122, 96})) {
                FaceElement(contact);
                LaunchTimer(kStep);
            } else {
                ReturnToDuty(0);
            }
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_GET_ALERTING_REPORT_FROM_SOLDIER:
        if (event == EVENT_MYTALK_1) {
            Send(contact, CALL_YOURTALK_1, &soldier);
        } else if (event == CALL_YOURTALK_1) {
            Say(kWhere, kTalk1Interrupting);
        } else if (event == EVENT_TIMER && !AlertSoldiers(mEventPosition, 0)) {
            ReturnToDuty(0);
        }
        return true;

    // A civilian's report ------------------------------------------------------------------------------------
    case SUBSTATE_SEEKING_WAIT_FOR_ALERTING_CIVILIAN:
        if (event == CALL_REPORT) {
            if (!GetReportFromCivilian(stimulus)) {
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_GET_REPORT_FROM_CIVILIAN);
                FaceAtHeight(stimulus.mInfo.mpElement);
                LaunchTimer(kShortWait);
            }
        } else if (event == EVENT_TIMER) {
            // While the civilian is in one of these substates, ends included, the soldier keeps
            // turning to him; if the civilian breaks off, the next timer frees the soldier.
            if (Between(contact, 143, 146)) {
                FaceElement(contact);
                LaunchTimer(kStep);
            } else {
                ReturnToDuty(0);
            }
        }
        return true;
    case SUBSTATE_SEEKING_GET_REPORT_FROM_CIVILIAN:
        if (event == EVENT_TIMER) ReturnToDuty(0);
        return true;
    case SUBSTATE_SEEKING_GET_ALERTING_REPORT_FROM_CIVILIAN:
        if (event == EVENT_TIMER) {
            // He first turns to the reported place and decides only after one more short wait, in
            // the substate set below.
            Face(KXGeoPoint2D(mEventPosition.mfX, mEventPosition.mfY), false);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_GET_ALERTING_REPORT_FROM_CIVILIAN_LOOK);
            LaunchTimer(kShortWait);
        }
        return true;
    case SUBSTATE_SEEKING_GET_ALERTING_REPORT_FROM_CIVILIAN_LOOK:
        if (event != EVENT_TIMER) return true;
        // Rank decides the answer to the same news. An officer searches himself if his question
        // says so, otherwise alerts soldiers. A plain soldier searches if his question says so,
        // otherwise tries an officer, and searches alone if that fails. Other ranks search at once
        // without a question.
        switch (soldier.GetRank()) {
        case vlsoldier::kOfficer:
            if (AnswerQuestion(VLquestion(11), false)) {
                // The officer's own search uses radius 0, while the soldiers' searches below
                // spread over 300 around the same place.
                SeekArea(mEventPosition, 0, kCivilianSearch, vlsoldier::kNoDirection);
            } else if (!AlertSoldiers(mEventPosition, 0)) {
                ReturnToDuty(0);
            }
            break;
        case vlsoldier::kPlain:
            if (AnswerQuestion(VLquestion(10), false)) {
                SeekArea(mEventPosition, kReportSearchRadius, kCivilianSearch, vlsoldier::kNoDirection);
            } else if (!AlertOfficer(mEventPosition, 0)) {
                SeekArea(mEventPosition, kReportSearchRadius, kCentreWithDirection, vlsoldier::kNoDirection);
            }
            break;
        default:
            SeekArea(mEventPosition, kReportSearchRadius, kCentreWithDirection, vlsoldier::kNoDirection);
            break;
        }
        return true;

    // The officer's group ------------------------------------------------------------------------------------
    case SUBSTATE_SEEKING_OFFICER_CALL_GROUP:
        // The group was to be called later: now, without asking for that again.
        if (event == EVENT_TIMER &&
            !AlertSoldiers(mEventPosition, static_cast<uint16_t>(muwSeekFlags & ~SeekCallGroupFirst))) {
            ReturnToDuty(0);
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP:
        // Both a timer and a member's arrival trigger the check, but CheckGroup is told which it
        // was, because only a timer has to be started again.
        if (vlsoldier::IsEither(event, EVENT_TIMER, CALL_COORDINATE)) CheckGroup(event == EVENT_TIMER);
        return true;
    case SUBSTATE_SEEKING_OFFICER_WAIT_INSIDE_HOUSE_TO_INSTRUCT_GROUP:
        if (event == EVENT_TIMER) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_LEAVING_HOUSE_TO_INSTRUCT_GROUP);
            // He comes out to mAlertPosition, turns there to the meeting direction on arrival, and
            // starts waiting for the group when that turn is done.
            VLposition out = mAlertPosition;
            GoTo(out, 0, 1.0f);
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_LEAVING_HOUSE_TO_INSTRUCT_GROUP:
        if (event == EVENT_REACHPOINT) {
            FaceTo(muwMeetingDirection, false);
        } else if (event == EVENT_DONE) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP);
            // A timer of 1 brings the first group check almost at once, which covers members who
            // arrived before he was outside.
            LaunchTimer(1);
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_INSTRUCT_GROUP:
        if (event == EVENT_TIMER) {
            // The substate changes before the remark and the gesture, since the instruction itself
            // is given on the EVENT_DONE that this new substate waits for.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_INSTRUCT_GROUP_POINTING);
            Say(mReconnaissanceReport.mReportType == kMissingComrade ? kFindTheShirker : kExamineSurroundings, 0);
            PointTo(mEventPosition);
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_INSTRUCT_GROUP_POINTING:
        if (event != EVENT_DONE) return true;
        // False means that no member took the instruction, so there is nobody to wait for.
        if (InstructGroup()) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_GROUP);
            LaunchTimer(kWaitForSearch);
        } else {
            ReturnToDuty(0);
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_GROUP:
        if (event == EVENT_TIMER) {
            bool searching = false;
            // One searching member is enough to keep the officer waiting, so the walk through the
            // list stops at the first.
            for (int32_t i = 0; i < mlistCalledSoldiers.GetSize() && !searching; ++i) {
                searching = IsSearching(mlistCalledSoldiers[i]);
            }
            if (searching) {
                LaunchTimer(kWaitForSearch);
            } else {
                ReturnToDuty(0);
            }
        } else if (event == CALL_REPORT && !GetReportFromSoldier(stimulus, true)) {
            FaceElement(stimulus.mInfo.mpElement);
        }
        return true;
    case SUBSTATE_SEEKING_GROUP_CALLED_BY_OFFICER:
        if (event != EVENT_TIMER) return true;
        // A member with an assigned place runs exactly there and will turn to the common meeting
        // direction; without one he runs to within 70 of the officer and will turn to him.
        if (mbPlaceAssigned) {
            VLposition place = mAlertPosition;
            GoTo(place, GoRun, 1.0f);
        } else if (contact != nullptr) {
            GoNear(Position(contact, true), kNearGroup, GoRun);
        }
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_GROUP_GO_TO_OFFICER);
        LaunchTimer(kStep);
        return true;
    case SUBSTATE_SEEKING_GROUP_GO_TO_OFFICER: {
        // Worked out once for both the arrival and the timer: the officer must still be gathering
        // the group, or the member goes back to duty.
        const bool gathers = Between(contact, 100, 102) || In(contact, {130});
        if (event == EVENT_REACHPOINT) {
            // Arriving is not enough. The member first turns, and reports himself ready only on
            // the EVENT_DONE that follows the turn.
            if (mbPlaceAssigned) {
                FaceTo(muwMeetingDirection, false);
            } else {
                FaceElement(contact);
            }
        } else if (event == EVENT_DONE) {
            if (gathers) {
                // The substate must change before the call. The officer checks his group inside
                // that call, and a member still marked as on his way would keep the instruction
                // from starting.
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_GROUP_GET_INSTRUCTED_BY_OFFICER);
                Send(contact, CALL_COORDINATE, &soldier);
            } else {
                ReturnToDuty(0);
            }
        } else if (event == EVENT_TIMER) {
            if (gathers) {
                LaunchTimer(kStep);
            } else {
                ReturnToDuty(0);
            }
        }
        return true;
    }
    case SUBSTATE_SEEKING_GROUP_GET_INSTRUCTED_BY_OFFICER:
        if (event == CALL_INSTRUCTION) {
            const VLstimulusInfo& instruction = stimulus.mInfo;
            mReportPosition = instruction.mPosition;
            // An instruction without an element leaves the officer's earlier noted position in
            // place.
            if (instruction.mpElement != nullptr) mOfficerPosition = Position(instruction.mpElement, true);
            ForbidRemark(kNothingThere, kForbidNothingThere, kForbidNothingThereMode);
            // The two halves are joined again: 0x0010 and 0x0042 give 0x52, which is report back,
            // centre first and missing comrade together.
            SeekArea(mReportPosition, 0, static_cast<uint16_t>(instruction.muwValue | instruction.muwSecondValue),
                     vlsoldier::kNoDirection);
            // This answer is what InstructGroup counts as the instruction being taken.
            answer = 1;
        }
        return true;

    // The missing comrade ------------------------------------------------------------------------------------
    case SUBSTATE_SEEKING_WENDLE:
        if (event != EVENT_REACHPOINT) return true;
        // The first entry is the place just reached. With three places, the first arrival leaves
        // two and he passes through the next with 0x401; the second leaves one and he goes to it
        // with 1; the third leaves none.
        if (mlistWendleSearchPositions.GetSize() > 0) mlistWendleSearchPositions.DeleteFirst();
        if (mlistWendleSearchPositions.GetSize() > 0) {
            VLposition next = *mlistWendleSearchPositions[0];
            // The size is read after the deletion, so it counts the place he is about to go to.
            GoTo(next, mlistWendleSearchPositions.GetSize() >= 2 ? kWendleWalkOn : kWendleLast, 1.0f);
        } else if (mpCheckpointWendle != nullptr) {
            // With a checkpoint he looks around at the end of the route, and MissedWendleAlert
            // follows when that look is done; without one the search simply ends.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WENDLE_WATCHING);
            LookSidewards(VLlookDirection(2));
        } else {
            ReturnToDuty(0);
        }
        return true;
    case SUBSTATE_SEEKING_WENDLE_WATCHING:
        if (event == EVENT_DONE) MissedWendleAlert();
        return true;
    case SUBSTATE_SEEKING_DETECTED_WENDLE:
        if (event != EVENT_TIMER) return true;
        // Noted in the report before either branch, so the find is remembered whether he resumes
        // his search or returns to duty.
        mReconnaissanceReport.mbMissingSoldierFound = true;
        if (soldier.GetRank() == vlsoldier::kOfficer && mlistWendleSearchPositions.GetSize() > 0) {
            // An officer with places left to search picks up the saved state and substate where he
            // was interrupted; the short timer gives that substate an event to go on with.
            SetState(VLaIState(mulSavedState), VLsubstate(mulSavedSubstate));
            LaunchTimer(kWendleStep);
        } else {
            ReturnToDuty(0);
        }
        return true;
    case SUBSTATE_SEEKING_SEND_WENDLE_TO_OFFICER: {
        // Null when nothing is of interest or when the element is not an NPC; both cases end in a
        // return to duty at the next turn of the talk.
        auto* comrade = dynamic_cast<VLElementActorNPC*>(mpElementOfInterest);
        if (event == EVENT_MYTALK_1) {
            if (comrade == nullptr) {
                ReturnToDuty(0);
            } else if (Send(comrade, CALL_GO_TO_OFFICER, contact) != 0) {
                Say(kOfficerWantsYou, RemarkMyTalk2);
                PointTo(mOfficerPosition);
            }
        } else if (event == EVENT_MYTALK_2) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_LOOKING_RESURRECTED_WENDLE);
            FaceElement(comrade);
            LaunchTimer(kListen);
        }
        return true;
    }
    case SUBSTATE_SEEKING_LOOKING_RESURRECTED_WENDLE:
        // He watches the comrade who came back (sent to the officer, or back among the seekers);
        // his timer over, he goes back to duty, as the found comrade's other watch does.
        if (event == EVENT_TIMER) ReturnToDuty(0);
        return true;
    case SUBSTATE_SEEKING_WENDLE_SENT_TO_OFFICER:
        if (event == EVENT_TIMER) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WENDLE_GO_TO_OFFICER);
            if (contact != nullptr) GoNear(Position(contact, true), kNearOfficer, 0);
            // Called here and again at the timers along the walk, so that it also takes in seekers
            // he comes near only later.
            UnalertAllNearWendleSeekers(&soldier);
            LaunchTimer(kWendleStep);
        }
        return true;
    case SUBSTATE_SEEKING_WENDLE_GO_TO_OFFICER:
        if (event == EVENT_REACHPOINT) {
            // He reached the end of the walk without having announced himself to the officer, so
            // there will be no lecture.
            ReturnToDuty(0);
        } else if (event == EVENT_TIMER) {
            // He announces himself only once he detects the officer. If the officer accepts, the
            // walk goes on in the next substate; if he refuses, the comrade returns to duty.
            if (contact != nullptr && soldier.IsDetecting(static_cast<VLElementActorHuman*>(contact))) {
                if (Send(contact, CALL_MR_OFFICER_I_AM_BACK, &soldier) != 0) {
                    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WENDLE_GO_TO_OFFICER_SEEN);
                    LaunchTimer(kWendleStep);
                } else {
                    ReturnToDuty(0);
                }
            } else {
                UnalertAllNearWendleSeekers(&soldier);
                LaunchTimer(kWendleStep);
            }
        }
        return true;
    case SUBSTATE_SEEKING_WENDLE_GO_TO_OFFICER_SEEN:
        if (event == EVENT_REACHPOINT) {
            // Ready for the lecture before the officer starts it: his first remark may end at once.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WENDLE_GET_LECTURE_BY_OFFICER);
            Send(contact, CALL_COORDINATE, &soldier);
        } else if (event == EVENT_TIMER) {
            // While he walks the last stretch the officer must still be waiting for him, otherwise
            // the lecture is dropped.
            if (In(contact, {137})) {
                UnalertAllNearWendleSeekers(&soldier);
                LaunchTimer(kStep);
            } else {
                ReturnToDuty(0);
            }
        }
        return true;
    case SUBSTATE_SEEKING_WENDLE_GET_LECTURE_BY_OFFICER:
        if (event == CALL_YOURTALK_1) {
            // A second substate separates hearing the charge from having answered it: a further
            // CALL-YOURTALK-1 does not make him answer twice, and CALL-YOURTALK-2 is heard only
            // after his answer has begun.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WENDLE_GET_LECTURE_BY_OFFICER_2);
            Say(kSireI, RemarkMyTalk1);
        }
        return true;
    case SUBSTATE_SEEKING_WENDLE_GET_LECTURE_BY_OFFICER_2:
        if (event == EVENT_MYTALK_1) {
            Send(contact, CALL_YOURTALK_1, &soldier);
        } else if (event == CALL_YOURTALK_2) {
            // The officer sends this after his dismissal has ended, and it lets the comrade go.
            ReturnToDuty(0);
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_WAIT_FOR_WENDLE:
        if (event == EVENT_TIMER) {
            if (Between(contact, 133, 135)) {
                FaceAtHeight(contact);
                SetEmoticon(EMOTICON_NONE);
                LaunchTimer(kStep);
            } else {
                ReturnToDuty(0);
            }
        } else if (event == CALL_COORDINATE && contact != nullptr && stimulus.mInfo.mpElement == contact) {
            FaceElement(contact);
            // The lecture substate is taken before the first remark, because the end of that
            // remark may come back inside Say and is handled only there.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_LECTURE_WENDLE);
            Say(kLeavingYourPost, RemarkMyTalk1);
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_LECTURE_WENDLE:
        // The officer's first remark ends and the comrade gets the turn; his answer returns it;
        // the officer gives the penalty as talk 2, then points at the comrade's place and
        // dismisses him as talk 3.
        switch (event) {
        case EVENT_MYTALK_1: Send(contact, CALL_YOURTALK_1, &soldier); break;
        case CALL_YOURTALK_1: Say(kThreeDays, RemarkMyTalk2); break;
        case EVENT_MYTALK_2:
            if (contact != nullptr) PointTo(WendlesPlace(*contact));
            // The end of talk 3 is handled only in the pointing substate, so this must come before
            // the dismissal is said.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_LECTURE_WENDLE_POINTING);
            Say(kDismissed, RemarkMyTalk3);
            LaunchTimer(kStep);
            break;
        default: break;
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_LECTURE_WENDLE_POINTING:
        if (event == EVENT_MYTALK_3) {
            // The comrade is released first, while the officer is still in the conversation, and
            // only then does the officer leave it.
            Send(contact, CALL_YOURTALK_2, &soldier);
            ReturnToDuty(0);
        }
        return true;
    default:
        return false;
    }
}

// The group's checks and instruction -------------------------------------------------------------------

void VLArtificialMalignity::CheckGroup(bool timer) {
    // Becomes true when at least one remaining member has not yet arrived and reported himself
    // ready.
    bool coming = false;
    // Members who left the chain (to fight, to flee...) leave the group.
    for (int32_t i = 0; i < mlistCalledSoldiers.GetSize();) {
        const VLElementActorNPC* member = mlistCalledSoldiers[i];
        // The range test needs the group members' substates, from called to being instructed, to
        // stay next to each other in the enumeration.
        if (member == nullptr || member->mSubstate < SUBSTATE_SEEKING_GROUP_CALLED_BY_OFFICER ||
            member->mSubstate > SUBSTATE_SEEKING_GROUP_GET_INSTRUCTED_BY_OFFICER) {
            mlistCalledSoldiers.Delete(i);
            // The index is not raised after a deletion, because the following member has moved
            // into this slot.
            continue;
        }
        coming = coming || member->mSubstate != SUBSTATE_SEEKING_GROUP_GET_INSTRUCTED_BY_OFFICER;
        ++i;
    }
    if (mlistCalledSoldiers.GetSize() == 0) {
        ReturnToDuty(0);
    } else if (!coming) {
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_INSTRUCT_GROUP);
        LaunchTimer(kGroupInstruct);
    } else if (timer) {
        // Someone still comes: look again later, so that one who drops out on the way is noticed.
        LaunchTimer(kStep);
    }
}

// Sends the members their search orders one by one and returns true if at least one accepted. With
// a route each gets a waypoint of it; otherwise all get the event position.
bool VLArtificialMalignity::InstructGroup() {
    VLElementActorSoldier& officer = Soldier();
    const VLposition own = Position(&officer, true);
    uint32_t flags = kInstructReport;
    // The centre is searched first only when the event lies more than 100 from the officer.
    if (KXGeoVector2D(mEventPosition.mfX - own.mfX, mEventPosition.mfY - own.mfY).MaxNorm(1.0f) > kInstructFar) {
        flags |= kInstructCentreFirst;
    }
    const bool missing = mReconnaissanceReport.mReportType == kMissingComrade;
    if (missing) flags |= kInstructMissingComrade;
    // A missing comrade on a route: the members are spread over its waypoints.
    const VLPath::Waypoints* route = nullptr;
    if (missing && mReconnaissanceReport.mpMissingSoldier != nullptr && mReconnaissanceReport.mpMissingSoldier->mbOnRoute) {
        route = mReconnaissanceReport.mpMissingSoldier->mPath.GetWaypoints();
        // An empty route is treated as no route, which also keeps the remainder by the number of
        // waypoints below from dividing by zero.
        if (route != nullptr && route->GetSize() == 0) route = nullptr;
    }
    // The members' thinks may change the group: the instruction goes to the members as they are now.
    const KXList<VLElementActorNPC*> members = mlistCalledSoldiers;
    const int32_t count = members.GetSize();
    // On a route each member has a place of his own, so all keep the centre-first order whatever
    // the distance was.
    if (route != nullptr && count > 0) flags |= kInstructCentreFirst;
    const int32_t waypoints = route != nullptr ? route->GetSize() : 0;
    // With one member the spread has no step.
    const int32_t step = count > 1 ? (waypoints - 1) / (count - 1) : 0;
    bool taken = false;
    for (int32_t i = 0; i < count; ++i) {
        VLStimulus instruction = MakeStimulus(CALL_INSTRUCTION);
        instruction.mlInfoKind = VLStimulus::InfoValuesPositionElement;
        instruction.mInfo.mpElement = &officer;
        // A copy for each member, so that taking a bit away for one does not change the orders of
        // the next.
        uint32_t memberFlags = flags;
        if (route != nullptr) {
            const VLWaypoint* waypoint = (*route)[(i * step) % waypoints];
            instruction.mInfo.mPosition =
                VLposition{static_cast<float>(waypoint->msX), static_cast<float>(waypoint->msY), waypoint->mpSector,
                           waypoint->musLayer};
        } else {
            instruction.mInfo.mPosition = mEventPosition;
            // All share one place here, so only the first member keeps the centre-first order, if
            // the distance set it at all.
            if (i > 0) memberFlags &= ~kInstructCentreFirst;
        }
        // The word is split to fit the two 16-bit values: 0x420010 becomes 0x0010 in the first and
        // 0x0042 in the second.
        instruction.mInfo.muwValue = static_cast<uint16_t>(memberFlags & 0xFFFF);
        instruction.mInfo.muwSecondValue = static_cast<uint16_t>(memberFlags >> 16);
        // The think stands before the || on purpose: the other way round, members after the first
        // taker would be skipped and never instructed.
        taken = members[i]->Think(instruction) != 0 || taken;
    }
    return taken;
}

// Helpers -------------------------------------------------------------------------------------------------

void VLArtificialMalignity::FaceAtHeight(VLElement* element) {
    if (element == nullptr) return;
    // An element without a sprite is faced at height 0.
    const float height = element->mpSprite != nullptr ? element->mpSprite->mvPosition3D.z : 0.0f;
    // The fraction is cut towards zero before the conversion: 12.9 becomes 12 and -12.9 becomes
    // -12.
    Face(Position(element, true), KXFloatToInt<int16_t>(std::trunc(height)), false);
}

// Finds the place the comrade should be at: the waypoint of his route nearest to this soldier, not
// to the comrade, or his post when he has no route.
VLposition VLArtificialMalignity::WendlesPlace(VLElementActorNPC& comrade) {
    const VLPath::Waypoints* route = comrade.mbOnRoute ? comrade.mPath.GetWaypoints() : nullptr;
    // An empty route falls back to the post as well, so the lookup of the nearest waypoint at the
    // end has at least one entry.
    if (route == nullptr || route->GetSize() == 0) return comrade.mPost;
    const VLposition own = Position(&Soldier(), true);
    int32_t nearest = 0;
    float best = 0.0f;
    for (int32_t i = 0; i < route->GetSize(); ++i) {
        const VLWaypoint* waypoint = (*route)[i];
        const float distance =
            KXGeoVector2D(static_cast<float>(waypoint->msX) - own.mfX, static_cast<float>(waypoint->msY) - own.mfY).MaxNorm(1.0f);
        // The first waypoint sets the starting value. The strict comparison keeps the earlier of
        // two equal ones: distances 50, 30, 30 choose index 1.
        if (i == 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    const VLWaypoint* waypoint = (*route)[nearest];
    return VLposition{static_cast<float>(waypoint->msX), static_cast<float>(waypoint->msY), waypoint->mpSector,
                      waypoint->musLayer};
}
