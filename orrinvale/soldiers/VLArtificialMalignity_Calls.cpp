// The soldier's alerts and calls: he tells the comrades around him to look where he looks, a plain
// soldier runs to the nearest officer, an officer gathers the plain soldiers around him into a
// group or orders them into the fight, a dead body sets off the alert, the report and the search;
// and the standard answers to the calls that reach him. Every call is a think of the receiver, at
// once; the receiver's handling decides whether it takes it.
#include <cmath>
#include <cstdlib>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {


constexpr VLremark kGatherRound = VLremark(67);
constexpr VLcommand kTurn = VLcommand(26);
constexpr VLcommand kPoint = VLcommand(119);
constexpr VLcommand kBeckon = VLcommand(140);
// An officer calls plain soldiers this near (max-norm, and squared), at most this many.
constexpr float kCallReach = 500.0f;
// The square of kCallReach; change the two together, or the quick box test and the exact round
// test would no longer agree.
constexpr float kCallReachSquared = 250000.0f;
// Those who accept are counted, not those who are asked, so refusals do not use up the number.
constexpr int32_t kMostCalled = 20;
// A soldier this near his own patrol chief stays with him.
constexpr float kNearOwnChief = 700.0f;
// An officer this far (max-norm) is never run to.
constexpr uint32_t kOfficerReach = 1400;
// The cost of each layer between him and an officer inside a house: one 300 away and two layers up
// counts as 500.
constexpr float kHouseLayerCost = 100.0f;
// The group's places: the first ahead of the point, the rows, the columns; the steps out of a door.
constexpr float kPlaceAhead = 50.0f;
constexpr float kRowStep = 30.0f;
constexpr float kColumnStep = 50.0f;
constexpr float kDoorStep = 30.0f;
// Counting starts at the door itself, so the farthest point tried lies nine steps, or 270, away
// from it.
constexpr int32_t kDoorSteps = 10;
// The officer points at what he orders attacked after beckoning when it lies this far.
constexpr float kBeckonFirst = 150.0f;
constexpr uint16_t kCallPriority = 8;
// It replaces the ordinary call priority of 8, which AlertOfficer sets while the tower guard's
// call is being answered.
constexpr uint16_t kTowerCallPriority = 11;
constexpr uint16_t kGoNearMeeting = 70;
constexpr uint16_t kSmallBodySearch = 150;
constexpr uint16_t kBodySearch = 300;
constexpr uint32_t kSmallBodySearchFlag = 0x08000000;

// The substates of a plain soldier already taking news to an officer.
bool IsTakingNewsToOfficer(uint32_t substate) {
    // Raw substate numbers again, which have to follow any renumbering. AlertOfficer uses them to
    // see whether a comrade is already on his way with the news.
    return (substate >= 91 && substate <= 98) || substate == 106 || substate == 107 || substate == 108 ||
           substate == 121 || substate == 122;
}

}  // namespace

// Looking there -----------------------------------------------------------------------------------------

void VLArtificialMalignity::HeyFolksLookThere(VLposition position, uint16_t radius) {
    // One stimulus is prepared and then offered to the comrades of his own camp who are free and
    // within the radius. The distance is taken in three dimensions, so a comrade high above on a
    // wall can be too far even if he is near on the map.
    VLElementActorSoldier& soldier = Soldier();
    VLStimulus look = MakeStimulus(CALL_LOOKTHERE);
    look.mlInfoKind = VLStimulus::InfoHint;
    look.mInfo.mPosition = position;
    look.mInfo.muwValue = 0;
    look.mInfo.mpElement = &soldier;
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return;
    // The mask keeps the index at 0 or 1, so the lookup stays within two camps.
    const KXArray<VLSoldierInterface*>& camp = engine->marraySoldiersByCamp[Camp() & 1];
    const float reach = static_cast<float>(static_cast<int32_t>(radius) * static_cast<int32_t>(radius));
    const KXGeoVector3D& here = soldier.mpSprite->mvPosition3D;
    for (int32_t i = 0; i < camp.GetSize(); ++i) {
        VLElementActorSoldier* other = vlsoldier::SoldierOf(camp[i]);
        if (other == nullptr || other == &soldier) continue;
        if (!other->IsFreeToLookThere()) continue;
        const KXGeoVector3D gap = other->mpSprite->mvPosition3D - here;
        // The test is written as a negated "less than", so a comrade exactly at the radius is left
        // out. With a radius of 300 the squared gap has to stay below 90000.
        if (!(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z < reach)) continue;
        // Each comrade gets his own copy, because Think takes the stimulus by a reference; a
        // change made by one receiver must not reach the next.
        VLStimulus copy = look;
        other->Think(copy);
    }
}

// Only idle or wondering soldiers, and searchers who merely stand watching, are asked to look.
// Those fighting, fleeing or on the move in a search are left at their task.
bool VLArtificialMalignity::IsFreeToLookThere() const {
    return mState == AISTATE_DEFAULT || mState == AISTATE_WONDERING ||
           (mState == AISTATE_SEEKING &&
            (mSubstate == SUBSTATE_SEEKING_JUST_WATCHING || mSubstate == SUBSTATE_SEEKING_JUST_WATCHING_SIDEWARDS));
}

void VLArtificialMalignity::CallLookThereStandardProcedure(VLElementActorNPC*, VLposition& position) {
    VLElementActorSoldier& soldier = Soldier();
    if (!soldier.IsBandManForest()) SetTransientEmoticon(vlsoldier::kWondering, 10);
    // The current movement ends before the new state, the look and the turn are set, so the turn
    // launched below is not stopped again.
    StopAll();
    SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING);
    // The place is stored first, and the look and the turn are then taken from the stored copy, so
    // later steps find the same place he is facing.
    mEventPosition = position;
    soldier.Focus(mEventPosition);
    Face(mEventPosition, -1, false);
    LaunchTimer(100);
}

void VLArtificialMalignity::CallTowerGuardAlertStandardProcedure(VLstimulusInfo& hint) {
    VLElementActorSoldier& soldier = Soldier();
    SetTransientEmoticon(vlsoldier::kWondering, 10);
    RaiseReport(VLreportType(5), hint.mPosition);
    // The knight goes into a seeking substate and the other ranks into a wondering one; what
    // follows below is the same for both.
    if (soldier.GetRank() == vlsoldier::kKnight) {
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_KNIGHT_WATCHING_TOWER_GUARD);
    } else {
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING_TOWER_GUARD);
    }
    mEventPosition = hint.mPosition;
    soldier.Focus(mEventPosition);
    // He keeps his focus on the reported place but turns his body to the one who gave the alarm,
    // at that one's height. Without a caller he does not turn at all.
    if (hint.mpElement != nullptr) {
        const VLposition guard = Position(hint.mpElement, true);
        // A caller without a sprite counts as standing at height 0. The height is cut to a whole
        // number because Face takes it as a 16-bit integer.
        const float height = hint.mpElement->mpSprite != nullptr ? hint.mpElement->mpSprite->mvPosition3D.z : 0.0f;
        Face(guard, KXFloatToInt<int16_t>(std::trunc(height)), false);
    }
    LaunchTimer(100);
}

void VLArtificialMalignity::CallTowerGuardCallsMeStandardProcedure(VLstimulusInfo& hint) {
    mEventPosition = hint.mPosition;
    RaiseReport(VLreportType(5), mEventPosition);
    switch (Soldier().GetRank()) {
    case vlsoldier::kPlain:
        AlertOfficer(mEventPosition, 0);
        // This has to come after AlertOfficer, which sets the lower priority of 8 itself. The
        // officer's branch keeps the priority that AlertSoldiers gives him, and the remaining
        // ranks only take the report.
        muwCurrentTaskPriority = kTowerCallPriority;
        break;
    case vlsoldier::kOfficer:
        AlertSoldiers(mEventPosition, 0);
        break;
    default:
        break;
    }
}

void VLArtificialMalignity::CallCombatAlertStandardProcedure(VLposition& position) {
    VLElementActorSoldier& soldier = Soldier();
    SetTransientEmoticon(vlsoldier::kWondering, 10);
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_COMBAT_ALERT_REACTIONTIME);
    mEventPosition = position;
    soldier.Focus(mEventPosition);
    Face(mEventPosition, -1, false);
    // The pause goes through React instead of a plain timer, and the decision to join falls only
    // after it, in the reaction substate.
    React(50);
}

void VLArtificialMalignity::RaiseReport(VLreportType type, const VLposition& position) {
    // A weaker report never replaces a stronger one: with type 5 held, a type 4 is dropped with
    // its position. An equal type passes, so a second report of type 5 brings the newer place.
    if (mReconnaissanceReport.mReportType > type) return;
    mReconnaissanceReport.mReportType = type;
    mReconnaissanceReport.mPosition = position;
}

// The officer's group ------------------------------------------------------------------------------------

bool VLArtificialMalignity::CanCallThisSoldier(VLElementActorNPC* other) {
    if (other == nullptr) return false;
    VLElementActorNPC* chief = other->mpPatrolChief;
    if (chief != nullptr && chief != &Soldier()) {
        const VLposition at = Position(other, true);
        const VLposition chiefAt = Position(chief, true);
        // The max-norm is used, so the chief counts as near when both axes stay below 700. Farther
        // away than that, his man may be called.
        if (KXGeoVector2D(chiefAt.mfX - at.mfX, chiefAt.mfY - at.mfY).MaxNorm(1.0f) < kNearOwnChief) return false;
    }
    return other->mpContact == nullptr || other->mpContact == &Soldier();
}

// Tries to lay out the group's places on one side of a point, in rows that start 50 ahead of it.
// The list is emptied first and filled on the way, so after a false result it can hold part of a
// group and must not be used. A count of 0 succeeds with an empty list.
bool VLArtificialMalignity::CanPutSoldiersInThisDirection(const KXGeoPoint2D& point, uint16_t direction, uint16_t count,
                                                          KXList<VLposition>& places) {
    VLElementActorSoldier& soldier = Soldier();
    uint16_t width = 3;
    // Widens the rows until the last one does not hold a single man: 4 men stand in one row of 4
    // instead of 3 and 1, and 13 need a width of 5. A count of 1 must stay out, as its remainder
    // is 1 for each of these widths and the loop would not end.
    if (count > 1) {
        while (count % width == 1) ++width;
    }
    KXGeoVector2D ahead;
    ahead.SetSector0to15(static_cast<uint8_t>(direction), MapYScale);
    KXGeoVector2D side;
    // Four of sixteen directions make a quarter turn, so the columns run across the rows'
    // direction. The mask wraps 14 + 4 round to 2.
    side.SetSector0to15(static_cast<uint8_t>((direction + 4) & 15), MapYScale);
    const VLSpriteInterface& sprite = *soldier.mpSprite;
    VLSector* sector = sprite.mpSector;
    const uint16_t layer = sprite.musLayer;
    const KXGeoPoint2D first = point + ahead * kPlaceAhead;
    places.Destroy();
    for (uint16_t i = 0; i < count; ++i) {
        const int32_t row = i / width;
        const int32_t column = i % width;
        // Fills a row from the middle outwards, on alternating sides: columns 0, 1, 2, 3 and 4 get
        // the offsets 0, 1, -1, 2 and -2.
        const int32_t offset = column % 2 == 1 ? (column + 1) / 2 : -column / 2;
        const KXGeoPoint2D place =
            first + side * (kColumnStep * static_cast<float>(offset)) + ahead * (kRowStep * static_cast<float>(row));
        // Each place has to be reachable from the point in a straight line, measured with the
        // officer's own move box and posture. One blocked place rejects the whole direction, and
        // the caller tries the next.
        if (soldier.mpGrid == nullptr ||
            !soldier.mpGrid->IsStraightMovementAutorized(point, place, layer, sprite.GetMoveBox(sprite.mulPosture))) {
            return false;
        }
        places.InsertLast(VLposition{place.x, place.y, sector, layer});
    }
    return true;
}

// Gathers plain soldiers around the officer and gives each a place to stand. True means that the
// call is under way and his substate is set; false leaves the caller to go on without a group, as
// DeadBodyAlert does with its own search.
bool VLArtificialMalignity::AlertSoldiers(VLposition position, uint16_t flags) {
    VLElementActorSoldier& officer = Soldier();
    mEventPosition = position;
    const VLposition own = Position(&officer, true);
    muwSeekFlags = flags;
    // With this flag he only shows the call and starts a timer; nobody has been asked yet. The
    // flags and the place are already stored, so the later step can find them.
    if ((flags & SeekCallGroupFirst) != 0) {
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_CALL_GROUP);
        SetEmoticon(EMOTICON_PANIC);
        LaunchTimer(30);
        return true;
    }
    officer.Unfocus();
    muwCurrentTaskPriority = kCallPriority;
    mlistCalledSoldiers.Destroy();
    mlistSecondSoldiers.Destroy();
    mlistNearbyFighters.Destroy();
    VLStimulus call = MakeStimulus(CALL_ALERT, &officer);

    const bool inHouse = vlsoldier::InHouse(officer.mpSprite->mpSector);
    KXGeoVector2D sum(0.0f, 0.0f);
    if (const VLEngine* engine = VLEngine::mpEngine) {
        const KXArray<VLSoldierInterface*>& camp = engine->marraySoldiersByCamp[Camp() & 1];
        // The loop ends with the camp or with the twentieth man who accepts, whichever comes
        // first.
        for (int32_t i = 0; i < camp.GetSize() && mlistCalledSoldiers.GetSize() < kMostCalled; ++i) {
            VLElementActorSoldier* other = vlsoldier::SoldierOf(camp[i]);
            if (other == nullptr || other == &officer || other->GetRank() != vlsoldier::kPlain || !other->IsAbleToHelp()) continue;
            // A soldier who answers yes to this question is taken only if the officer is his own
            // patrol chief.
            if (other->AnswerQuestion(VLquestion(1), false) && other->mpPatrolChief != &officer) continue;
            if (!CanCallThisSoldier(other)) continue;
            const VLposition at = Position(other, true);
            const KXGeoVector2D gap(at.mfX - own.mfX, at.mfY - own.mfY);
            // The cheap box test comes first and the round one after it: a gap of 400 on both axes
            // passes the first but fails the second, since 320000 is above 250000.
            if (!(gap.MaxNorm(1.0f) < kCallReach) || !(gap.x * gap.x + gap.y * gap.y < kCallReachSquared)) continue;
            // The caller is entered before the call goes out, so that the receiver's thinking can
            // already find it.
            other->mpCaller = &officer;
            other->mbCallerIsHimself = false;
            VLStimulus copy = call;
            // A result of 0 means that he refused; he then gets no place and does not count in the
            // group.
            if (other->Think(copy) == 0) continue;
            other->mfSquaredDistance = gap.x * gap.x + gap.y * gap.y;
            int32_t where = 0;
            // Keeps the list sorted with the farthest soldier first. With 90000 and 40000 in it, a
            // man at 62500 goes between them. The order matters later, since the places are given
            // out in list order.
            while (where < mlistCalledSoldiers.GetSize() &&
                   static_cast<VLElementActorHuman*>(mlistCalledSoldiers[where])->mfSquaredDistance >
                       other->mfSquaredDistance) {
                ++where;
            }
            mlistCalledSoldiers.Insert(other, where);
            other->ConsiderReport(&mReconnaissanceReport, 6);
            // Unit vectors are added, so each man weighs the same however far off he is. One
            // standing exactly on the officer has no direction and is left out before the division
            // by his length.
            if (!inHouse && gap.Norm(1.0f) > 0.0f) sum += gap.GetNormalized(1.0f);
        }
    }

    // Places for the group, facing the officer.
    const uint16_t count = static_cast<uint16_t>(mlistCalledSoldiers.GetSize());
    KXList<VLposition> places;
    bool placed = false;
    uint16_t facing = 0;
    if (!inHouse) {
        // The sum points to where most of the group comes from. That direction is tried first and
        // the others follow in one sense round the circle, until one has room for everyone.
        const uint16_t first = sum.GetSector0to15(MapYScale);
        for (uint16_t d = 0; d < 16 && !placed; ++d) {
            facing = static_cast<uint16_t>((first + d) & 15);
            placed = CanPutSoldiersInThisDirection(officer.mpSprite->mpointMap, facing, count, places);
        }
    } else {
        const VLGate* door = mpDestinationDoor;
        if (door == nullptr) return false;
        // The vector runs from the door's B side to its A side, and the group is placed along it,
        // on the A side.
        KXGeoVector2D out = door->mpointA - door->mpointB;
        const uint16_t first = out.GetSector0to15(MapYScale);
        const float length = out.Norm(MapYScale);
        // Scales the way out to steps of 30. If both door points coincide, the step is zero
        // instead of a division by zero.
        const KXGeoVector2D step = length > 0.0f ? out * (kDoorStep / length) : KXGeoVector2D(0.0f, 0.0f);
        for (int32_t n = 0; n < kDoorSteps && !placed; ++n) {
            const KXGeoPoint2D at = door->mpointA + step * static_cast<float>(n);
            // The door's own point needs no test, but each further one must be reachable from it
            // in a straight line. The points lie on one ray, so the first blocked one ends the
            // search.
            if (n > 0 && (officer.mpGrid == nullptr ||
                          !officer.mpGrid->IsStraightMovementAutorized(door->mpointA, at, officer.mpSprite->musLayer,
                                                                       officer.mpSprite->GetMoveBox(officer.mpSprite->mulPosture)))) {
                break;
            }
            for (uint16_t d = 0; d < 16 && !placed; ++d) {
                facing = static_cast<uint16_t>((first + d) & 15);
                placed = CanPutSoldiersInThisDirection(at, facing, count, places);
            }
            // The officer keeps the point that worked as his own meeting place, with the sector
            // and layer of the door's A side.
            if (placed) mAlertPosition = VLposition{at.x, at.y, door->mpSectorA, door->musLayerA};
        }
    }
    if (placed) {
        // Flipping the bit of value 8 gives the opposite of sixteen directions: 3 becomes 11, and
        // 11 becomes 3.
        const uint16_t towardsOfficer = static_cast<uint16_t>(facing ^ 8);
        // Outside, each man in turn takes the nearest place still free, the farthest man choosing
        // first. For a call from inside a house the index stays 0, so the places are simply handed
        // out in their order.
        for (int32_t i = 0; i < mlistCalledSoldiers.GetSize() && places.GetSize() > 0; ++i) {
            auto* called = dynamic_cast<VLElementActorSoldier*>(mlistCalledSoldiers[i]);
            if (called == nullptr) continue;
            int32_t nearest = 0;
            if (!inHouse) {
                const VLposition at = Position(called, true);
                float best = 0.0f;
                for (int32_t p = 0; p < places.GetSize(); ++p) {
                    const float dx = places[p].mfX - at.mfX;
                    // The vertical gap is divided by MapYScale, so that both axes are compared in
                    // the same measure.
                    const float dy = (places[p].mfY - at.mfY)  / MapYScale;
                    const float distance = dx * dx + dy * dy;
                    if (p == 0 || distance < best) {
                        best = distance;
                        nearest = p;
                    }
                }
            }
            called->mAlertPosition = places[nearest];
            called->muwMeetingDirection = towardsOfficer;
            called->mbPlaceAssigned = true;
            // A place given away leaves the list, so no two men are sent to the same one.
            places.Delete(nearest);
        }
    }

    // Nobody has accepted. The officer's substate has not been touched since the call began, so
    // the caller can choose another course.
    if (count == 0) return false;
    if (!inHouse) {
        StopAll();
        auto* sequence = new VLSequence();
        auto* turn = new VLSequenceElementGeneric(1, kTurn, &officer);
        // The elements have levels 1 and 2, so he turns to the side where the group will stand
        // before he beckons.
        turn->SetProperty(VLfields::kDirection, static_cast<uint32_t>(facing & 15));
        turn->AppendToSequence(sequence);
        (new VLSequenceElementGeneric(2, kBeckon, &officer))->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
        Say(kGatherRound, 0);
        SetTransientEmoticon(EMOTICON_PANIC, 20);
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP);
        LaunchTimer(20);
    } else if (placed) {
        // With places found outside, he waits inside first and remembers which way to face when he
        // meets the group. Without them he falls back to the ordinary waiting substate.
        muwMeetingDirection = facing;
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_INSIDE_HOUSE_TO_INSTRUCT_GROUP);
        LaunchTimer(50);
    } else {
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP);
        LaunchTimer(20);
    }
    return true;
}

// Orders the plain soldiers who are fit to fight, within reach and able to see the officer, to
// attack at the given place. If none accepts it returns false before any gesture, but the place
// and the priority have already been set.
bool VLArtificialMalignity::CommandSoldiersToAttack(VLposition position) {
    VLElementActorSoldier& officer = Soldier();
    mEventPosition = position;
    muwCurrentTaskPriority = kCallPriority;
    VLStimulus order = MakeStimulus(CALL_COMBAT_ALERT);
    order.mlInfoKind = VLStimulus::InfoPosition;
    order.mInfo.mPosition = mEventPosition;
    const VLposition own = Position(&officer, true);
    int32_t accepted = 0;
    KXGeoVector2D sum(0.0f, 0.0f);
    if (const VLEngine* engine = VLEngine::mpEngine) {
        for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
            auto* other = dynamic_cast<VLElementActorSoldier*>(engine->marrayNPCs[i]->GetElement());
            if (other == nullptr || other == &officer || other->GetRank() != vlsoldier::kPlain || !other->IsAbleToFight()) continue;
            // The test runs from the soldier to the officer: he must be able to perceive the one
            // giving the order, in whatever direction he is looking.
            if (!other->IsDetecting360Degrees(&officer)) continue;
            const VLposition at = Position(other, true);
            const KXGeoVector2D gap(at.mfX - own.mfX, at.mfY - own.mfY);
            if (!(gap.MaxNorm(1.0f) < kCallReach) || !(gap.x * gap.x + gap.y * gap.y < kCallReachSquared)) continue;
            VLStimulus copy = order;
            if (other->Think(copy) == 0) continue;
            ++accepted;
            if (gap.Norm(1.0f) > 0.0f) sum += gap.GetNormalized(1.0f);
        }
    }
    if (accepted == 0) return false;
    const KXGeoVector2D towards(mEventPosition.mfX - officer.mpSprite->mpointMap.x,
                                mEventPosition.mfY - officer.mpSprite->mpointMap.y);
    // This is the direction towards the enemy place, while the sum collected above points towards
    // the men. The gestures below need both.
    const uint16_t target = towards.GetSector0to15(MapYScale);
    StopAll();
    auto* sequence = new VLSequence();
    uint16_t level = 1;
    // For a place farther than 150 on either axis he turns to his men and beckons before he
    // points, which gives the levels 1, 2 and 3. For a nearer one the pointing alone is launched,
    // at level 1.
    if (towards.MaxNorm(1.0f) > kBeckonFirst) {
        auto* turn = new VLSequenceElementGeneric(level++, kTurn, &officer);
        turn->SetProperty(VLfields::kDirection, static_cast<uint32_t>(sum.GetSector0to15(MapYScale)));
        turn->AppendToSequence(sequence);
        (new VLSequenceElementGeneric(level, kBeckon, &officer))->AppendToSequence(sequence);
        ++level;
    }
    auto* point = new VLSequenceElementGeneric(level, kPoint, &officer);
    point->SetProperty(VLfields::kDirection, static_cast<uint32_t>(target));
    point->AppendToSequence(sequence);
    LaunchAtOnce(sequence);
    SetTransientEmoticon(EMOTICON_PANIC, 20);
    // From here ThinkBattleStep takes over: the end of the gestures marks the alarm as given, and
    // after a short wait he looks for enemies himself.
    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_OFFICER_GIVING_ORDERS);
    LaunchTimer(20);
    return true;
}

// The soldier's run to an officer --------------------------------------------------------------------

bool VLArtificialMalignity::AlertOfficer(VLposition position, uint16_t) {
    VLElementActorSoldier& soldier = Soldier();
    mEventPosition = position;
    soldier.Unfocus();
    VLElementActorNPC* officer = nullptr;
    // A soldier sent back to his officer needs no search if that officer still waits for him. If
    // the officer waits for a single man, the normal run below goes to him; if he waits for a
    // group, the soldier walks back and the method ends here.
    if ((muwSeekFlags & SeekReturnToOfficer) != 0 && mpContact != nullptr) {
        if (mpContact->mSubstate == SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER) {
            officer = mpContact;
        } else if (mpContact->mSubstate == SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_GROUP) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_RETURN_TO_OFFICER);
            SetEmoticon(EMOTICON_NONE);
            GoNear(Position(mpContact, true), vlsoldier::kGoNearOfficer, 0);
            LaunchTimer(20);
            // The order to return is used up, so a later alert looks for an officer in the
            // ordinary way.
            muwSeekFlags = static_cast<uint16_t>(muwSeekFlags & ~SeekReturnToOfficer);
            return true;
        }
    }
    if (officer == nullptr) {
        const VLposition own = Position(&soldier, true);
        uint32_t best = VLArtificialIntelligence::kNoCost;
        const VLEngine* engine = VLEngine::mpEngine;
        const KXArray<VLSoldierInterface*>* camp = engine != nullptr ? &engine->marraySoldiersByCamp[Camp() & 1] : nullptr;
        for (int32_t i = 0; camp != nullptr && i < camp->GetSize(); ++i) {
            VLElementActorSoldier* other = vlsoldier::SoldierOf((*camp)[i]);
            if (other == nullptr || other == &soldier) continue;
            const uint16_t rank = other->GetRank();
            // One messenger is enough: if he sees a comrade already taking the news, he gives up
            // his own run. The test sits inside the loop, so it applies even when an officer has
            // been found before.
            if (rank == vlsoldier::kPlain && IsTakingNewsToOfficer(other->mSubstate) && soldier.IsDetecting360Degrees(other)) {
                return false;
            }
            // Only an officer who can fight, is at his default duty and is not held by a script
            // can be run to.
            if (rank != vlsoldier::kOfficer || !other->IsAbleToFight() || other->mState != AISTATE_DEFAULT ||
                other->IsScriptLockedAI()) {
                continue;
            }
            const VLposition at = Position(other, true);
            float cost = std::trunc(KXGeoVector2D(at.mfX - own.mfX, at.mfY - own.mfY).MaxNorm(1.0f));
            if (vlsoldier::InHouse(other->mpSprite->mpSector)) {
                cost += kHouseLayerCost *
                        static_cast<float>(std::abs(static_cast<int32_t>(at.muwLayer) - static_cast<int32_t>(own.muwLayer)));
            }
            const uint32_t whole = KXFloatToInt<uint32_t>(cost);
            // The cheapest officer below 1400 wins; at equal cost the one found first stays.
            if (whole < kOfficerReach && whole < best) {
                best = whole;
                officer = other;
            }
        }
        if (officer == nullptr) {
            // Without an officer the flags are cleared, so nothing of this attempt carries over
            // into what he does next.
            muwSeekFlags = 0;
            return false;
        }
    }
    muwCurrentTaskPriority = kCallPriority;
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_RUNNING_TO_OFFICER);
    mpContact = officer;
    soldier.AddDetectable(officer, DETECTABLE_SOLDIER);
    uint16_t heading = 0;
    // He runs to where the officer is expected to be, not to where he stands now. The call needs
    // the heading as a second result, but it is not used afterwards.
    officer->ForecastDestinationForIA(mAlertPosition, heading);
    GoNear(mAlertPosition, kGoNearMeeting, GoRun);
    LaunchTimer(50);
    // GoNear can fail within the call. The flag is then used up and false returned, though the
    // substate already says that he is running, so the caller has to set a new one, as a search
    // does.
    if (mbPendingCouldntReach) {
        mbPendingCouldntReach = false;
        return false;
    }
    return true;
}

// Reports the body, then acts by rank: an officer tries to gather a group, a plain soldier tries
// to fetch an officer, and a knight searches himself. Where no help can be had, the officer and
// the plain soldier search around the body alone.
void VLArtificialMalignity::DeadBodyAlert(VLposition position, uint16_t number) {
    VLElementActorSoldier& soldier = Soldier();
    if (mReconnaissanceReport.mReportType < 5) RaiseReport(VLreportType(4), position);
    const bool small = mpProfile != nullptr && (mpProfile->mulFlags & kSmallBodySearchFlag) != 0;
    // The flag in the profile halves the search radius from 300 to 150; a soldier without a
    // profile uses the full one.
    const uint16_t radius = small ? kSmallBodySearch : kBodySearch;
    const uint16_t alone = SeekCentreFirst | SeekDeadBody;
    switch (soldier.GetRank()) {
    case vlsoldier::kOfficer:
        // The officer turns right round, from direction 2 to 10 for instance, before he calls. The
        // group is called to his own position; the body's place serves only for the search that
        // follows if nobody comes.
        FaceTo(static_cast<uint16_t>(soldier.mpSprite->musDirection ^ 8), false);
        if (!AlertSoldiers(Position(&soldier, true), SeekDeadBody)) SeekArea(position, radius, alone, vlsoldier::kNoDirection);
        break;
    case vlsoldier::kPlain:
        // A plain soldier who answers yes to this question and has no contact does not look for an
        // officer at all, but searches at once with the random count added.
        if (AnswerQuestion(VLquestion(10), false) && mpContact == nullptr) {
            SeekArea(position, radius, alone | SeekRandomCount, vlsoldier::kNoDirection);
        } else if (!AlertOfficer(position, number)) {
            SeekArea(position, radius, alone, vlsoldier::kNoDirection);
        }
        break;
    case vlsoldier::kKnight:
        // The knight searches around where he stands, not around the body's place as the others
        // do.
        SeekArea(Position(&soldier, true), radius, alone, vlsoldier::kNoDirection);
        break;
    default:
        break;
    }
}

// Does nothing here: the reaction steps call it before BattleDecisions, and for this class the
// call has no effect.
void VLArtificialMalignity::IAmInTrouble(VLElement*) {}

