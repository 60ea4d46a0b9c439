// The soldier brain's shields: a shield bearer threatened by enemy archers, or whose own archers
// need cover, raises his shield where he stands or joins a line of shield bearers (the phalanx)
// at one of its ends; an archer takes cover behind a free bearer. The leftmost man of a line
// reviews it: he breaks it when the enemy comes too near or round its side, turns it towards the
// enemy, or advances it.
//
// These operations reach into other soldiers' brains (their links, neighbours, them lists and
// instructions) and make them think; they walk copies of the lines, never the live links.
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {

// Raising the shield at once against an arrow.
constexpr VLcommand kShieldAtOnce = VLcommand(176);
// The shield raised.
constexpr VLanimation kShieldUp = VLanimation(171);
constexpr VLremark kACouvert = VLremark(52);
constexpr VLremark kEnLigne = VLremark(53);
// Too near for a shield (100) and far enough for an archer to be a threat (150), squared.
constexpr float kTooNearSquared = 10000.0f;
constexpr float kArcherFarSquared = 22500.0f;
// Archers and bearers are counted within 500 (squared), bearers found within 500 (max-norm).
constexpr float kNearbySquared = 250000.0f;
// Also the starting minimum of the search, so a bearer at exactly 500 is not found.
constexpr uint16_t kBearerReach = 500;
// The spacing of the men in a line, the place of an archer behind his bearer, a line's advance.
constexpr float kLineSpacing = 25.0f;
// How far the line's middle moves towards the enemy in one advance.
constexpr float kAdvance = 70.0f;

// The men of a line from that one rightwards, each once.
void LineFrom(VLElementActorSoldier* first, KXList<VLElementActorSoldier*>& line) {
    // The list runs from left to right and starts with the given man, so it is the whole line only
    // when he is the leftmost. The Find test ends the walk if the links form a ring.
    line.Destroy();
    for (VLElementActorSoldier* man = first; man != nullptr && line.Find(man, true) < 0;
         man = vlsoldier::AsSoldierActor(man->mpRightCombatNeighbour)) {
        line.InsertLast(man);
    }
}

// The end of the line from that man, following the left or the right neighbours.
VLElementActorSoldier* LineEnd(VLElementActorSoldier* man, bool left) {
    // The men seen are remembered so that a ring of links ends the walk too. The man passed in
    // must not be null, and he is his own end when he has no neighbour on that side.
    KXList<VLElementActorSoldier*> seen;
    while (seen.Find(man, true) < 0) {
        seen.InsertLast(man);
        VLElementActorSoldier* next = vlsoldier::AsSoldierActor(left ? man->mpLeftCombatNeighbour : man->mpRightCombatNeighbour);
        if (next == nullptr) break;
        man = next;
    }
    return man;
}

KXGeoPoint2D PointOf(const VLposition& place) { return KXGeoPoint2D(place.mfX, place.mfY); }

}  // namespace

// The shield -------------------------------------------------------------------------------------------

bool VLArtificialMalignity::HasUsableShield() const { return Soldier().CarriesUsableShield(); }

// Decides whether he should now shield himself or others from arrows. It returns true once he is
// running to a line or raising his shield, and false when he should go on as before. Before the
// target is set, each false return leaves his current target alone.
bool VLArtificialMalignity::RefreshArrowProtection(bool periodic) {
    VLElementActorSoldier& soldier = Soldier();
    const VLsubstate entry = mSubstate;
    const bool watching = (entry >= 152 && entry <= 159) || (entry >= 164 && entry <= 168) || entry == 191 || entry == 249;
    // While advancing with the shield he reacts only to a call that is not periodic.
    if (!watching && !(entry == SUBSTATE_ATTACKING_ADVANCING_WITH_SHIELD && !periodic)) return false;
    if (!HasUsableShield()) return false;
    VLElementActorHuman* candidate = GetNewPrimaryTarget(4);
    // An enemy nearer than 100 units rules the shield out.
    if (candidate == nullptr || SquareDistance(candidate) < kTooNearSquared) return false;
    VLElementActorHuman* archer = nullptr;
    const KXList<VLDetectable>& humans = soldier.mlistDetectables[DETECTABLE_HUMAN];
    // Takes the first detected enemy that qualifies, not the nearest.
    for (int32_t n = 0; n < humans.GetSize() && archer == nullptr; ++n) {
        if (!humans[n].mbDetected) continue;
        VLElementActorHuman* human = soldier.GetEnemy(static_cast<uint16_t>(n));
        if (human == nullptr || human->mulActionState < 4 || human->mulActionState > 6) continue;
        // Compared with 150 units squared, so an archer at 120 does not count as a threat here.
        if (SquareDistance(human) >= kArcherFarSquared) archer = human;
    }
    if (archer != nullptr) {
        mpPrimaryTarget = archer;
    } else {
        // Without a threatening archer of the enemy, he acts only if his own side has more
        // uncovered archers near by than free bearers.
        if (NumberOfNearbyArchersWhoNeedProtection() < 1) return false;
        mpPrimaryTarget = candidate;
    }
    soldier.Focus(mpPrimaryTarget);
    VLposition place;
    uint16_t facing = 0;
    VLElementActorSoldier* left = nullptr;
    VLElementActorSoldier* right = nullptr;
    // Joining a line is tried first; raising the shield on the spot is the fallback.
    if (FindPhalanxPlace(place, facing, left, right)) {
        Say(kEnLigne, 0);
        // Place and facing are stored before the state changes, since GetShieldBearerPosition
        // reports them for a man running to the phalanx. The next man to join can thus line up
        // beside a place not yet reached.
        mEventPosition = place;
        muwPlaceInPhalanx = facing;
        // He is linked at once, before he arrives, so walks along the line already include him.
        soldier.UpdateLeftCombatNeighbour(left);
        soldier.UpdateRightCombatNeighbour(right);
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RUNNING_TO_PHALANX);
        GoTo(place, GoRun, 1.0f);
        return true;
    }
    StopAll();
    auto* sequence = new VLSequence();
    auto* raise = new VLSequenceElementGeneric(1, VLcommands::kRaiseShield, &soldier);
    raise->SetProperty(VLfields::kDangerPoint, KXGeoPoint3D(mpPrimaryTarget->mpSprite->mvPosition3D));
    raise->AppendToSequence(sequence);
    LaunchAtOnce(sequence);
    // Emoticon and remark are kept for a man who meets an enemy archer afresh, not for one already
    // advancing with his shield or covering his own archers.
    if (entry == SUBSTATE_ATTACKING_ADVANCING_WITH_SHIELD || archer == nullptr) {
        SetEmoticon(EMOTICON_NONE);
    } else {
        SetTransientEmoticon(EMOTICON_PANIC, 30);
        Say(kACouvert, 0);
    }
    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_PROTECTING_WITH_SHIELD);
    LaunchTimer(10);
    return true;
}

// The quick reaction to a shot: it looks for no line and no other target, but raises the shield
// against this shooter straight away.
void VLArtificialMalignity::ProtectWithShieldFromArrow(VLElementActorHuman* shooter) {
    VLElementActorSoldier& soldier = Soldier();
    const VLOrder* order = soldier.mpCurrentOrder;
    const bool raised = order != nullptr && order->meAnimation == kShieldUp;
    // In substate 183 he reacts only if the raised shield is not yet being shown; in 184 and 188
    // he reacts in either case. Without a shooter nothing happens.
    if (shooter == nullptr || !(IsAnyOf(mSubstate, {184, 188}) || (mSubstate == 183 && !raised))) return;
    mpPrimaryTarget = shooter;
    StopAll();
    auto* sequence = new VLSequence();
    auto* raise = new VLSequenceElementGeneric(1, kShieldAtOnce, &soldier);
    raise->SetProperty(VLfields::kDangerPoint, KXGeoPoint3D(shooter->mpSprite->mvPosition3D));
    raise->AppendToSequence(sequence);
    LaunchAtOnce(sequence);
    // Posture and action state are set here directly rather than left to the sequence, and before
    // UpdateShield, so that the shield is updated with the new states.
    soldier.SetStates(VLposture(1), VLactionState(12));
    soldier.UpdateShield();
    soldier.Focus(shooter);
    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_PROTECTING_WITH_SHIELD);
    LaunchTimer(15);
}

// Returns the uncovered archers of his camp near by minus the bearers free to cover them: three
// archers and two free bearers give 1, so one more shield is needed. The result is negative when
// bearers are in surplus.
int16_t VLArtificialMalignity::NumberOfNearbyArchersWhoNeedProtection() {
    VLElementActorSoldier& soldier = Soldier();
    int16_t balance = 0;
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return 0;
    const KXArray<VLSoldierInterface*>& soldiers = engine->marraySoldiersByCamp[Camp() & 1];
    for (int32_t i = 0; i < soldiers.GetSize(); ++i) {
        VLElementActorSoldier* other = vlsoldier::AsSoldierActor(soldiers[i]->GetElement());
        if (other == nullptr || SquareDistance(other) >= kNearbySquared) continue;
        // Soldiers whose state lies outside this range count neither as archers nor as bearers.
        if (other->mState < AISTATE_WONDERING || other->mState > AISTATE_ATTACKING) continue;
        if (other->mpBow != nullptr && other->mpShieldBearerBeforeMe == nullptr && !other->mbMissionFlag) {
            ++balance;
        } else if (other->HasUsableShield() && other->mpArcherBehindMe == nullptr && other != &soldier &&
                   IsAnyOf(other->mSubstate, {183, 184, 187, 188})) {
            --balance;
        }
    }
    return balance;
}

// Cover behind a bearer ---------------------------------------------------------------------------------

VLElementActorSoldier* VLArtificialMalignity::GetNearestFreeShieldBearer() {
    VLElementActorSoldier& soldier = Soldier();
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return nullptr;
    // A man with a shield looks for a line to join, so a bearer who already covers an archer will
    // do for him. A man without one wants cover, and that bearer is taken.
    const bool bearer = HasUsableShield();
    VLElementActorSoldier* nearest = nullptr;
    uint16_t best = kBearerReach;
    const KXArray<VLSoldierInterface*>& soldiers = engine->marraySoldiersByCamp[Camp() & 1];
    for (int32_t i = 0; i < soldiers.GetSize(); ++i) {
        VLElementActorSoldier* other = vlsoldier::AsSoldierActor(soldiers[i]->GetElement());
        if (other == nullptr || other == &soldier || !other->HasUsableShield()) continue;
        if (!IsAnyOf(other->mSubstate, {183, 187, 188}) || (other->mpArcherBehindMe != nullptr && !bearer)) continue;
        const auto d = static_cast<uint16_t>(KXFloatToInt<uint32_t>(MaxNormDistance(other)));
        // Strictly smaller, so of two bearers equally near the first in the camp's array is kept.
        if (d < best) {
            best = d;
            nearest = other;
        }
    }
    return nearest;
}

void VLArtificialMalignity::GetShieldBearerPosition(VLposition& position, uint16_t& facing) {
    VLElementActorSoldier& soldier = Soldier();
    // A man still running to the line answers with his destination and the facing he will have
    // there, so places beside or behind him are computed for where he will stand.
    if (mSubstate == SUBSTATE_ATTACKING_RUNNING_TO_PHALANX) {
        position = mEventPosition;
        facing = muwPlaceInPhalanx;
    } else {
        position = Position(&soldier, true);
        facing = soldier.mpSprite->musDirection;
    }
}

// The position is filled in even when the way proves blocked, so the caller must go by the result.
// Without a target or a bearer it is not written at all.
bool VLArtificialMalignity::ComputePositionBehindMyShieldBearer(VLposition& position) {
    if (mpPrimaryTarget == nullptr || mpShieldBearerBeforeMe == nullptr) return false;
    VLposition at;
    uint16_t facing = 0;
    mpShieldBearerBeforeMe->GetShieldBearerPosition(at, facing);
    KXGeoVector2D back;
    back.SetSector0to15(static_cast<uint8_t>(facing & 0xFF), MapYScale);
    // Steps back from the bearer against his facing, which puts the shield between the archer and
    // the danger.
    const KXGeoPoint2D behind = PointOf(at) - back * vlsoldier::kBehindBearer;
    position = PlaceOnLayer(behind, at.muwLayer);
    // The check starts from the bearer's place, not from the archer's: it tells whether the spot
    // is cut off from the bearer, not whether the archer can reach it.
    return CanWalkStraight(PointOf(at), behind, at.muwLayer);
}

// Bearer and archer point at each other, and this changes both ends at once;
// UpdateShieldBearerBeforeMe does the same from the archer's side. Passing null only dissolves the
// present pair. The links are written directly, so the two methods do not call each other in a
// circle.
void VLArtificialMalignity::UpdateArcherBehindMe(VLElementActorSoldier* archer) {
    if (!HasUsableShield() || archer == mpArcherBehindMe) return;
    if (mpArcherBehindMe != nullptr) mpArcherBehindMe->mpShieldBearerBeforeMe = nullptr;
    mpArcherBehindMe = archer;
    if (archer == nullptr) return;
    // He leaves the bearer who covered him, so that the links stay in pairs.
    VLElementActorSoldier* before = archer->mpShieldBearerBeforeMe;
    // The test against himself matters: if the archer already pointed here, clearing that link
    // would wipe the one set just above.
    if (before != nullptr && before != &Soldier()) before->mpArcherBehindMe = nullptr;
    archer->mpShieldBearerBeforeMe = &Soldier();
}

// Only a man with a bow can have a bearer before him. The former bearer is released first, then
// the new pair is linked from both sides.
void VLArtificialMalignity::UpdateShieldBearerBeforeMe(VLElementActorSoldier* bearer) {
    if (Soldier().mpBow == nullptr || bearer == mpShieldBearerBeforeMe) return;
    if (mpShieldBearerBeforeMe != nullptr) mpShieldBearerBeforeMe->mpArcherBehindMe = nullptr;
    mpShieldBearerBeforeMe = bearer;
    if (bearer == nullptr) return;
    // The bearer leaves the archer he covered, so that the links stay in pairs.
    VLElementActorSoldier* behind = bearer->mpArcherBehindMe;
    // As in UpdateArcherBehindMe, the test spares the case where the bearer already named this
    // archer.
    if (behind != nullptr && behind != &Soldier()) behind->mpShieldBearerBeforeMe = nullptr;
    bearer->mpArcherBehindMe = &Soldier();
}

// The phalanx ---------------------------------------------------------------------------------------------

bool VLArtificialMalignity::FindPhalanxPlace(VLposition& place, uint16_t& facing, VLElementActorSoldier*& left,
                                             VLElementActorSoldier*& right) {
    // BreakPhalanx sets this flag, and while it is set he does not join a line.
    if (mbPhalanxFlag) return false;
    VLElementActorSoldier* bearer = GetNearestFreeShieldBearer();
    if (bearer == nullptr) return false;
    // A candidate 25 beside the end man, square to his facing.
    const auto beside = [this](VLElementActorSoldier* end, bool clockwise, VLposition& candidate, uint16_t& towards) {
        VLposition at;
        end->GetShieldBearerPosition(at, towards);
        // The offset is turned square to the facing on unscaled ground and only then flattened by
        // MapYScale; flattened first, it would not be at a right angle on the ground.
        KXGeoVector2D side;
        side.SetSector0to15(static_cast<uint8_t>(towards & 0xFF), 1.0f);
        side = side * kLineSpacing;
        side.Normal(clockwise, 1.0f);
        side.y *= MapYScale;
        const KXGeoPoint2D point = PointOf(at) + side;
        candidate = PlaceOnLayer(point, at.muwLayer);
        // A place counts only if it can be reached in a straight line from the end man, so that no
        // obstacle parts the two.
        return CanWalkStraight(PointOf(at), point, at.muwLayer);
    };
    // The bearer found may stand anywhere in his line, so both ends are looked up from him. For a
    // man standing alone, both are himself.
    VLElementActorSoldier* leftEnd = LineEnd(bearer, true);
    VLElementActorSoldier* rightEnd = LineEnd(bearer, false);
    VLposition leftPlace;
    VLposition rightPlace;
    uint16_t leftFacing = 0;
    uint16_t rightFacing = 0;
    const bool leftOpen = beside(leftEnd, false, leftPlace, leftFacing);
    const bool rightOpen = beside(rightEnd, true, rightPlace, rightFacing);
    if (!leftOpen && !rightOpen) return false;
    bool takeLeft = leftOpen && !rightOpen;
    // With both ends open he takes the one nearer to him; at equal distance it is the right one.
    if (leftOpen && rightOpen) {
        const VLposition own = Position(&Soldier(), true);
        takeLeft = (leftPlace - own).SquareNorm(1.0f) < (rightPlace - own).SquareNorm(1.0f);
    }
    // At the left end the old end man becomes his right neighbour and his own left stays empty; at
    // the right end it is the reverse. The caller makes the links, and the outputs are set only on
    // success.
    if (takeLeft) {
        place = leftPlace;
        facing = leftFacing;
        left = nullptr;
        right = leftEnd;
    } else {
        place = rightPlace;
        facing = rightFacing;
        left = rightEnd;
        right = nullptr;
    }
    return true;
}

// The regular review of the line. True means that something was set in motion: the line broken,
// turned or advanced, or the battle looked at anew. False means that he holds his place.
bool VLArtificialMalignity::ReconsiderPhalanx() {
    VLElementActorSoldier& soldier = Soldier();
    SetEmoticon(EMOTICON_NONE);
    VLElementActorHuman* candidate = GetNewPrimaryTarget(0);
    // This comes before the test for the leftmost man, so a man anywhere in the line can break it
    // when an enemy is within 100 units.
    if (candidate != nullptr && SquareDistance(candidate) < kTooNearSquared) {
        BreakPhalanx(true, true);
        return true;
    }
    // From here on only the leftmost man decides, so the line gets its orders from one head and
    // LineFrom yields all of it.
    if (mpLeftCombatNeighbour != nullptr) return false;
    KXList<VLElementActorHuman*> all;
    // Gives the men one common list of enemies and one target; the tests below rely on that fresh
    // data.
    PhalanxReinitializeThemList(all, soldier.mpSprite->mpointMap);
    if (mlistThem.GetSize() == 0 || mpPrimaryTarget == nullptr) {
        GetBattleOverview(0);
        return true;
    }
    soldier.UpdateShield();
    KXList<VLElementActorSoldier*> line;
    LineFrom(&soldier, line);
    for (int32_t i = 0; i < line.GetSize(); ++i) {
        line[i]->mpPrimaryTarget = mpPrimaryTarget;
        // The line moves only once its men are all in the phalanx substate; one still running to
        // his place holds the review up.
        if (line[i]->mSubstate != SUBSTATE_ATTACKING_PHALANX) return false;
    }
    const int32_t n = line.GetSize();
    if (n < 2) return false;
    const VLposition middle = Position(line[n / 2], true);
    const KXGeoPoint2D m = PointOf(middle);
    const KXGeoPoint2D leftmost = soldier.mpSprite->mpointMap;
    const KXGeoPoint2D rightmost = line[n - 1]->mpSprite->mpointMap;
    const KXGeoVector2D towards = mpPrimaryTarget->mpSprite->mpointMap - m;
    const uint8_t e = towards.GetSector0to15(MapYScale);
    // The vector from the right end to the left end, turned by a quarter, is the line's front. A
    // line facing 0 has its left end in sector 12, and (12 + 4) & 15 gives 0.
    const uint8_t f = static_cast<uint8_t>(((leftmost - rightmost).GetSector0to15(MapYScale) + 4) & 15);
    const uint8_t bearing = static_cast<uint8_t>((e - f) & 15);
    // Bearings 15, 0 and 1 mean the target is ahead, so the line need not turn: it breaks, holds
    // or advances.
    if (bearing == 15 || bearing <= 1) {
        if (PhalanxIsEncercledByEnemies(middle, e)) {
            BreakPhalanx(true, true);
            return true;
        }
        // A line that covers archers stays with them; otherwise it advances on about one review in
        // three.
        if (PhalanxIsProtectingArchers() || KXRandom::Draw() % 3 != 0) return false;
        const KXGeoVector2D forward = towards.GetNormalized(MapYScale) * kAdvance;
        const KXGeoVector2D side = forward.GetNormal(true, MapYScale).GetNormalized(MapYScale) * kLineSpacing;
        const KXGeoPoint2D newMiddle = m + forward;
        // Spreads the men about the middle man, index n / 2: with four men the left end lies two
        // spacings to the left and the right end one to the right.
        const KXGeoPoint2D newLeft = newMiddle - side * static_cast<float>(n / 2);
        const KXGeoPoint2D newRight = newMiddle + side * static_cast<float>(n - n / 2 - 1);
        const uint16_t layer = middle.muwLayer;
        // The new line must be free from end to end, and at least one of the left end, right end
        // and middle needs a straight way to its new place.
        const bool possible = CanWalkStraight(newLeft, newRight, layer) &&
                              (CanWalkStraight(leftmost, newLeft, layer) || CanWalkStraight(rightmost, newRight, layer) ||
                               CanWalkStraight(m, newMiddle, layer));
        if (!possible) return false;
        InstructLine(line, newLeft, side, e);
        return true;
    }
    // The target is off to the side, so the line turns to face it. A quarter turn on from the new
    // facing points along the line to the right.
    KXGeoVector2D side;
    side.SetSector0to15(static_cast<uint8_t>((e + 4) & 15), MapYScale);
    side = side * kLineSpacing;
    // Bearings 2 to 8 put the target to the right and the right end is tried first as pivot; for 9
    // to 14 it is the left end.
    const bool fromRight = bearing >= 2 && bearing <= 8;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t anchor = fromRight ? n - 1 - k : k;
        const VLposition at = Position(line[anchor], true);
        // Places the left end so that the anchor man keeps his spot: with anchor 3 it lies three
        // spacings, 75 units, to his left. The first pivot whose whole line is free is used.
        const KXGeoPoint2D newLeft = PointOf(at) - side * static_cast<float>(anchor);
        const KXGeoPoint2D newRight = newLeft + side * static_cast<float>(n - 1);
        if (CanWalkStraight(newLeft, newRight, at.muwLayer)) {
            InstructLine(line, newLeft, side, e);
            return true;
        }
    }
    // No man can serve as pivot, so the line is given up rather than left with its side to the
    // enemy.
    BreakPhalanx(true, true);
    return true;
}

// Hands out places from the left end, one spacing per index, so the list must run from left to
// right as LineFrom builds it.
void VLArtificialMalignity::InstructLine(KXList<VLElementActorSoldier*>& line, const KXGeoPoint2D& leftEnd,
                                         const KXGeoVector2D& side, uint16_t facing) {
    const uint16_t layer = Soldier().mpSprite->musLayer;
    for (int32_t i = 0; i < line.GetSize(); ++i) {
        VLElementActorSoldier* man = line[i];
        // Tested man by man within the loop, because Think already runs for those before him. A
        // man skipped here leaves his slot empty; the others do not close up.
        if (man->mSubstate != SUBSTATE_ATTACKING_PHALANX) continue;
        // Place, facing and the assigned flag are written before Think, so that they are there
        // when his brain handles the instruction.
        man->mAlertPosition = PlaceOnLayer(leftEnd + side * static_cast<float>(i), layer);
        man->muwMeetingDirection = facing;
        man->mbPlaceAssigned = true;
        VLStimulus instruction = MakeStimulus(CALL_INSTRUCTION);
        man->Think(instruction);
    }
}

// Merges what the men from this one rightwards know into one list and gives each a copy. The
// caller passes an empty list, since it is added to and not cleared, and should be the leftmost
// man if the whole line is to share it.
void VLArtificialMalignity::PhalanxReinitializeThemList(KXList<VLElementActorHuman*>& all, const KXGeoPoint2D& leftEnd) {
    KXList<VLElementActorSoldier*> line;
    LineFrom(&Soldier(), line);
    for (int32_t m = 0; m < line.GetSize(); ++m) {
        VLElementActorSoldier* man = line[m];
        // The index moves on only when an entry is kept: a deletion shifts the next one into its
        // place.
        for (int32_t i = 0; i < man->mlistThem.GetSize();) {
            VLElementActorHuman* adversary = man->mlistThem[i];
            if (!adversary->IsAbleToFight() || !man->IsDetecting360Degrees(adversary) || man->IsFriend(adversary)) {
                man->mlistThem.Delete(i);
                continue;
            }
            vlsoldier::InsertOnce(all, adversary);
            ++i;
        }
        // Enemies he perceives but did not yet have in his list are added too, under the narrower
        // 180 degree detection.
        const KXList<VLDetectable>& humans = man->mlistDetectables[DETECTABLE_HUMAN];
        for (int32_t n = 0; n < humans.GetSize(); ++n) {
            VLElementActorHuman* enemy = man->GetEnemy(static_cast<uint16_t>(n));
            if (enemy == nullptr || enemy->IsDead() || enemy->mbUnconscious) continue;
            if (man->IsDetecting180Degrees(enemy)) vlsoldier::InsertOnce(all, enemy);
        }
    }
    if (all.GetSize() > 0 && line.GetSize() > 0) {
        // The adversary nearest the line's centre leads the list.
        const KXGeoPoint2D& rightEnd = line[line.GetSize() - 1]->mpSprite->mpointMap;
        const KXGeoPoint2D centre((leftEnd.x + rightEnd.x) * 0.5f, (leftEnd.y + rightEnd.y) * 0.5f);
        uint16_t best = 65432;
        int32_t nearest = -1;
        for (int32_t i = 0; i < all.GetSize(); ++i) {
            const auto d =
                static_cast<uint16_t>(KXFloatToInt<uint32_t>((all[i]->mpSprite->mpointMap - centre).MaxNorm(MapYScale)));
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        // Index 0 already leads and -1 means none was near enough, so neither needs a swap. Only
        // two entries change places; the list is not sorted.
        if (nearest > 0) {
            VLElementActorHuman* first = all[0];
            all[0] = all[nearest];
            all[nearest] = first;
        }
    }
    for (int32_t m = 0; m < line.GetSize(); ++m) {
        VLElementActorSoldier* man = line[m];
        // The old lists can be emptied now because the merged one is separate. Its first entry
        // becomes the target, and an empty list clears it.
        man->mlistThem.Destroy();
        for (int32_t i = 0; i < all.GetSize(); ++i) man->mlistThem.InsertLast(all[i]);
        man->mpPrimaryTarget = all.GetSize() > 0 ? all[0] : nullptr;
    }
}

bool VLArtificialMalignity::PhalanxIsEncercledByEnemies(const VLposition& centre, uint16_t front) {
    for (int32_t i = 0; i < mlistThem.GetSize(); ++i) {
        const KXGeoVector2D towards = mlistThem[i]->mpSprite->mpointMap - centre;
        // The angle off the front, 0 to 15. From 4 to 12 the enemy is level with the line or
        // behind it: with front 14 and an enemy in sector 3, (3 - 14) & 15 = 5, which counts as
        // encircled.
        const uint16_t aside = static_cast<uint16_t>((towards.GetSector0to15(MapYScale) - front) & 15);
        if (aside >= 4 && aside <= 12) return true;
    }
    return false;
}

// Spreads outwards from the man who calls it: the left neighbour passes it on only to the left and
// the right one only to the right, so it does not come back. Each man then drops his links and
// decides for himself.
void VLArtificialMalignity::BreakPhalanx(bool toRight, bool toLeft) {
    VLElementActorSoldier& soldier = Soldier();
    if (toLeft) {
        if (VLElementActorSoldier* left = vlsoldier::AsSoldierActor(mpLeftCombatNeighbour)) {
            left->BreakPhalanx(false, true);
        } else {
            // Reached by the left end man while his links still stand; once they are cut, LineFrom
            // could no longer gather the others to share the enemies.
            KXList<VLElementActorHuman*> all;
            PhalanxReinitializeThemList(all, soldier.mpSprite->mpointMap);
        }
    }
    if (toRight) {
        if (VLElementActorSoldier* right = vlsoldier::AsSoldierActor(mpRightCombatNeighbour)) right->BreakPhalanx(true, false);
    }
    // Done after both neighbours have been called, since they are found through these links.
    soldier.UpdateRightCombatNeighbour(nullptr);
    soldier.UpdateLeftCombatNeighbour(nullptr);
    // Set before BattleDecisions, so that FindPhalanxPlace refuses him and he does not fall
    // straight back into a line.
    mbPhalanxFlag = true;
    BattleDecisions();
}

// Looks from this man rightwards, so the answer holds for the whole line only when the leftmost
// man asks, as ReconsiderPhalanx does.
bool VLArtificialMalignity::PhalanxIsProtectingArchers() {
    KXList<VLElementActorSoldier*> line;
    LineFrom(&Soldier(), line);
    for (int32_t i = 0; i < line.GetSize(); ++i) {
        if (line[i]->mpArcherBehindMe != nullptr) return true;
    }
    return false;
}
