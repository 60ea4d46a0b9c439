// Sword strikes: the animations that play them, who can be struck, and the prediction of the
// humans a strike would touch now (to warn them and to choose strikes). A strike's kind fixes its
// geometry: a thrust at the principal opponent, a blade sweeping an arc, a push aside, a half or a
// full circle.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/geometry/KXGeoPolygon2D.h"

namespace {

// Candidates stand within this on both axes.
constexpr float kNear = 150.0f;
// The walked fighting step. The circle prediction allows extra distance for it alone, not for the
// run step 304.
constexpr VLanimation kFightingStepAnimation = VLanimation(303);
// Results of the sprite's play: 0 comes at the frame where a strike takes effect, 2 on the ticks
// where the blade may sweep on.
constexpr int32_t kEffectFrame = 0;
constexpr int32_t kPlaying = 2;
constexpr VLcommand kSwordHit = VLcommand(39);
// A push aside passes over those this much higher or lower.
constexpr int32_t kMaxPushHeight = 40;

// The lance charge: its animation, its blow, and the run it ends in.
constexpr VLanimation kCharge = VLanimation(156);
constexpr VLmotionMethod kChargeMotion = VLmotionMethod(2);
// Lies past the strikes 0 to 8 of the table below, so GetAnimationFromSwordStrike finds no
// animation for it and gives 0.
constexpr VLswordStrike kLanceStrike = VLswordStrike(9);
// The charge zone lies within this of the rider on both axes (180 ahead, 80 aside).
constexpr float kChargeReach = 260.0f;

// Strikes 0 to 8 of the animations 67 to 75.
constexpr uint32_t kStrikeOfAnimation[9] = {0, 1, 4, 3, 8, 7, 6, 5, 2};

// The values must match what GetStrikeKind returns, as ExecuteStrike switches on the bare numbers.
// In a true circle the sprite turns with the blade; in a false one its animation alone plays and
// only the sweep angle moves.
enum StrikeKind : uint32_t { Straight = 0, Lateral = 1, Push = 2, TrueHalf = 3, TrueFull = 4, FalseHalf = 5, FalseFull = 6 };

// Runs from the first human to the second in flat map coordinates, so height plays no part in
// tests built on it.
KXGeoVector2D MapVector(const VLElementActorHuman* from, const VLElementActorHuman* to) {
    const KXGeoPoint2D& p = from->mpSprite->mpointMap;
    const KXGeoPoint2D& q = to->mpSprite->mpointMap;
    return KXGeoVector2D(q.x - p.x, q.y - p.y);
}

// A square, not a circle: a human at (150, 150) passes although he stands about 212 away.
bool IsNear(const KXGeoVector2D& v) { return std::max(std::fabs(v.x), std::fabs(v.y)) <= kNear; }

// The facing, normalised, and a quarter turn of it.
void PushAxes(const VLElementActorHuman* human, KXGeoVector2D& along, KXGeoVector2D& across) {
    along.SetSector0to15(static_cast<uint8_t>(human->mpSprite->musDirection & 15), MapYScale);
    // The y scale leaves the facing with a length that depends on its direction. Normalised, the
    // products with it are plain map distances; a facing of (1, 0) gives (0, 1) across. A zero
    // vector is left as it is to avoid the division.
    const float length = along.Norm(1.0f);
    if (length > 0.0f) along = KXGeoVector2D(along.x / length, along.y / length);
    across = KXGeoVector2D(-along.y, along.x);
}

int32_t Play(VLElementActorHuman* human, VLOrder* order, VLanimation animation) {
    return human->mpSprite->PerformAction(order, animation, VLframeProgression(0), false);
}

// Every human of the engine's actors within reach of the striker on both axes that passes the
// test, inserted in front of the list. The cheap box comes before the type and the test.
template <typename Test>
void Collect(KXList<VLElementActorHuman*>& list, const VLElementActorHuman* striker, float reach, Test test) {
    // Without an engine the list stays as it was. Entries already in it are kept in any case, so
    // callers that want a fresh list empty it first.
    if (VLEngine::mpEngine == nullptr) return;
    const KXGeoPoint2D& centre = striker->mpSprite->mpointMap;
    const KXArray<VLElementActor*>& actors = VLEngine::mpEngine->marrayActors;
    for (int32_t i = 0; i < actors.GetSize(); ++i) {
        // Actors without a sprite are dropped here, so the tests may use the human's sprite
        // unchecked. An infinite reach lets every finite position through.
        const VLSpriteInterface* sprite = actors[i]->mpSprite;
        if (sprite == nullptr || std::fabs(sprite->mpointMap.x - centre.x) > reach ||
            std::fabs(sprite->mpointMap.y - centre.y) > reach) {
            continue;
        }
        VLElementActorHuman* human = AsHumanActor(actors[i]);
        // The striker is among the actors and is not left out here; each test has to turn him down
        // itself.
        if (human != nullptr && test(human)) list.InsertFirst(human);
    }
}

}  // namespace

VLswordStrike VLElementActorHuman::GetSwordStrikeFromAnimation(VLanimation animation) {
    // Any other animation gives 11, which lies outside the table. Inside it, 69 is index 2 and
    // gives strike 4.
    if (animation < 67 || animation > 75) return VLswordStrike(11);
    return VLswordStrike(kStrikeOfAnimation[animation - 67]);
}

VLanimation VLElementActorHuman::GetAnimationFromSwordStrike(VLswordStrike strike) {
    // Searches the same table backwards, so the two directions cannot drift apart: strike 2 stands
    // at index 8 and gives 75. A strike not in the table gives 0.
    for (uint32_t i = 0; i < 9; ++i) {
        if (kStrikeOfAnimation[i] == strike) return VLanimation(67 + i);
    }
    return VLanimation(0);
}

// Rules out the striker himself, the inactive, the unconscious, the dead and the netted, then asks
// whether the blow can get through. The reach test through the grid stands last, after the plain
// field tests have thinned the candidates.
bool VLElementActorHuman::IsPossibleSwordStrikeVictim(VLElementActor* element) const {
    if (element == nullptr || !element->IsHuman() || !element->mbActive || element == this) return false;
    const VLElementActorHuman* human = AsHumanActor(element);
    if (human == nullptr || human->mbUnconscious || human->IsDead()) return false;
    if (human->mpSprite->mulPosture == VLposture(22) || human->muwNetCount != 0) return false;
    // A playable character other than Orrin cannot strike a soldier who is a VIP; Orrin and
    // strikers who are not playable can.
    if (human->IsSoldier() && human->IsVIP() && IsPlayableCharacter() && !IsOrrin()) return false;
    // Without an engine there is no grid to ask, so whoever passed the tests above counts as
    // reachable.
    if (VLEngine::mpEngine == nullptr) return true;
    KXGeoPoint3D own, theirs;
    ComputeBeltPoint(own);
    human->ComputeBeltPoint(theirs);
    // Reach is measured from belt to belt, and solid obstacles alone are asked about.
    return VLEngine::mpEngine->mFastFindGrid.IsReachable(own, theirs, VLsightObstacleTypeSolid);
}

// Sets the three sweep angles: 0 where the arc starts, 1 where the blade is, 2 where the arc ends.
// With a facing of 0, an initial angle of 0.5 and a final one of 1, a left thrust gets -0.5, 0 and
// 1. A right thrust mirrors this and runs towards smaller angles.
void VLElementActorHuman::SetUpStrikeSweep(VLswordStrike strike, uint32_t kind) {
    const VLSword& sword = GetSwordOrNone();
    const bool back = sword.GetStrikeDirection(strike) == VLSword::ThrustRight;
    const float facing = KXGeoVector2D::SectorToAngle(static_cast<uint8_t>(mpSprite->musDirection & 15));
    const float initial = sword.GetStrikeInitialAngle(strike);
    mfStrikeSweep0 = back ? facing + initial : facing - initial;
    // The blade starts at the facing, not at the start of the arc, so whoever stands between the
    // two counts as swept from the first check.
    mfStrikeSweep1 = facing;
    if (kind == TrueHalf || kind == FalseHalf) {
        // A half circle is measured from the start of the arc, a full one from the facing. With
        // facing 0 and initial angle 0.5, a left half circle ends at about 2.64 and a full one at
        // about 6.28.
        mfStrikeSweep2 = back ? mfStrikeSweep0 - vlhumans::kPi : mfStrikeSweep0 + vlhumans::kPi;
    } else if (kind == TrueFull || kind == FalseFull) {
        mfStrikeSweep2 = back ? facing - 2.0f * vlhumans::kPi : facing + 2.0f * vlhumans::kPi;
    } else {
        const float final = sword.GetStrikeFinalAngle(strike);
        mfStrikeSweep2 = back ? facing - final : facing + final;
    }
}

bool VLElementActorHuman::IsBetweenStrikeAngles(const KXGeoVector2D& v, VLswordStrike strike, float from,
                                                float to) const {
    // The angles are rounded to sectors, so the edge of an arc is only as fine as a sector.
    const uint8_t first = KXGeoVector2D::AngleToSector(from);
    const uint8_t last = KXGeoVector2D::AngleToSector(to);
    switch (GetSwordOrNone().GetStrikeDirection(strike)) {
        case VLSword::ThrustLeft: return v.IsBetween(first, last);
        // A right thrust runs the other way round, so its two ends are swapped for IsBetween. A
        // strike with neither direction has nobody on its arc.
        case VLSword::ThrustRight: return v.IsBetween(last, first);
        default: return false;
    }
}

// Tests the whole arc from start to end, whatever the blade has reached; used to choose who may be
// struck.
bool VLElementActorHuman::IsOnStrikeArc(const KXGeoVector2D& v, VLswordStrike strike) const {
    return IsBetweenStrikeAngles(v, strike, mfStrikeSweep0, mfStrikeSweep2);
}

// Tests only the part from the start of the arc to the blade, so it grows as mfStrikeSweep1 moves
// on.
bool VLElementActorHuman::IsSweptByStrike(const KXGeoVector2D& v, VLswordStrike strike) const {
    return IsBetweenStrikeAngles(v, strike, mfStrikeSweep0, mfStrikeSweep1);
}

void VLElementActorHuman::GetPossibleVictimsOfSwordStrike(KXList<VLElementActorHuman*>& list, VLswordStrike strike,
                                                          bool anticipate) {
    // The lateral and half-circle predictions write the sweep angles and set the blade back to the
    // facing, so they must not run while a strike is sweeping. Only the full circle uses
    // anticipate.
    switch (GetSwordOrNone().GetStrikeKind(strike)) {
        case Straight: GetPossibleVictimsOfStraightSwordStrike(list, strike); break;
        case Lateral: GetPossibleVictimsOfLateralSwordStrike(list, strike); break;
        case Push: GetPossibleVictimsOfPushSwordStrike(list, strike); break;
        case TrueHalf:
        case FalseHalf: GetPossibleVictimsOfHalfCircleSwordStrike(list, strike); break;
        case TrueFull:
        case FalseFull: GetPossibleVictimsOfCircleSwordStrike(list, strike, anticipate); break;
        default: break;
    }
}

void VLElementActorHuman::GetPossibleVictimsOfStraightSwordStrike(KXList<VLElementActorHuman*>& list,
                                                                  VLswordStrike strike) {
    // A thrust concerns the principal opponent alone; without one the list is left as it is. Both
    // distance limits are included.
    VLElementActorHuman* const principal = GetPrincipalOpponent();
    if (principal == nullptr) return;
    const VLSword& sword = GetSwordOrNone();
    const float distance = (MapVector(this, principal)).Norm(1.0f);
    if (distance >= sword.GetStrikeMinimalDistance(strike) && distance <= sword.GetStrikeMaximalDistance(strike)) {
        list.InsertFirst(principal);
    }
}

void VLElementActorHuman::GetPossibleVictimsOfLateralSwordStrike(KXList<VLElementActorHuman*>& list,
                                                                 VLswordStrike strike) {
    const VLSword& sword = GetSwordOrNone();
    // The sweep has to be set before collecting, because IsOnStrikeArc reads it for each
    // candidate.
    SetUpStrikeSweep(strike, Lateral);
    const float low = sword.GetStrikeMinimalDistance(strike);
    const float high = sword.GetStrikeMaximalDistance(strike);
    // The prediction warns those out of sight too.
    Collect(list, this, kNear, [&](const VLElementActorHuman* human) {
        // The striker is turned down by hand, as this test does without
        // IsPossibleSwordStrikeVictim.
        if (!human->mbActive || human == this) return false;
        const KXGeoVector2D v = MapVector(this, human);
        const float distance = v.Norm(1.0f);
        return IsNear(v) && distance >= low && distance <= high && IsOnStrikeArc(v, strike);
    });
}

void VLElementActorHuman::GetPossibleVictimsOfPushSwordStrike(KXList<VLElementActorHuman*>& list, VLswordStrike strike) {
    const VLSword& sword = GetSwordOrNone();
    KXGeoVector2D along, across;
    PushAxes(this, along, across);
    const float low = sword.GetStrikeMinimalDistance(strike);
    const float high = sword.GetStrikeMaximalDistance(strike);
    // The repulsion is the full width of the pushed strip, half of it on each side of the facing.
    const float half = sword.GetStrikeRepulsion(strike) * 0.5f;
    Collect(list, this, kNear, [&](VLElementActorHuman* human) {
        const KXGeoVector2D v = MapVector(this, human);
        if (!IsNear(v)) return false;
        // Splits the way to the human into a part ahead and a part aside. With limits of 20 and 80
        // and a repulsion of 60, someone 50 ahead and 25 aside is in the strip, and someone 35
        // aside is out. Height is not looked at here, though the execution does so.
        const float a = v.x * along.x + v.y * along.y;
        const float c = v.x * across.x + v.y * across.y;
        return a >= low && a <= high && std::fabs(c) <= half && IsPossibleSwordStrikeVictim(human);
    });
}

void VLElementActorHuman::GetPossibleVictimsOfHalfCircleSwordStrike(KXList<VLElementActorHuman*>& list,
                                                                    VLswordStrike strike) {
    const VLSword& sword = GetSwordOrNone();
    // Serves false half circles too, since SetUpStrikeSweep gives both kinds the same angles.
    SetUpStrikeSweep(strike, TrueHalf);
    const float low = sword.GetStrikeMinimalDistance(strike);
    const float high = sword.GetStrikeMaximalDistance(strike);
    Collect(list, this, kNear, [&](VLElementActorHuman* human) {
        const KXGeoVector2D v = MapVector(this, human);
        const float distance = v.Norm(1.0f);
        return IsNear(v) && distance >= low && distance <= high && IsOnStrikeArc(v, strike) &&
               IsPossibleSwordStrikeVictim(human);
    });
}

// Looks at the outer distance alone: neither the arc nor the strike's minimal distance counts
// here, while ListStruck does apply the minimum when the strike takes effect.
void VLElementActorHuman::GetPossibleVictimsOfCircleSwordStrike(KXList<VLElementActorHuman*>& list,
                                                                VLswordStrike strike, bool anticipate) {
    const VLSword& sword = GetSwordOrNone();
    const float high = sword.GetStrikeMaximalDistance(strike);
    const float rotation = sword.GetStrikeRotationAngle(strike);
    Collect(list, this, kNear, [&](VLElementActorHuman* human) {
        const KXGeoVector2D v = MapVector(this, human);
        if (!IsNear(v)) return false;
        float lead = 0.0f;
        if (anticipate && human->mpCurrentOrder != nullptr && human->mpCurrentOrder->meAnimation == kFightingStepAnimation) {
            // Counts the sectors from the striker's facing to the human. The 16 added keeps the
            // remainder from going negative: sector 1 seen from facing 14 gives 3, not -13.
            const int32_t k = (v.GetSector0to15(1.0f) - static_cast<int32_t>(mpSprite->musDirection & 15) + 16) % 16;
            // A blade that cannot turn reaches no further than 10 ahead.
            lead = rotation > 0.0f ? std::trunc(k * 5.0f * vlhumans::kPi / (8.0f * rotation) + 10.0f) : 10.0f;
        }
        return v.Norm(1.0f) <= high + lead && IsPossibleSwordStrikeVictim(human);
    });
}

// Executions ---------------------------------------------------------------------------------------

void VLElementActorHuman::StrikeWithSword(VLElementActorHuman* victim, VLswordStrike strike) {
    // Without a manager no hit is launched; callers get no word of it and go on as if it had been.
    if (VLSequenceManager::mpInstance == nullptr) return;
    VLSequenceManager::mpInstance->LaunchSequenceElement(
        "", 0, new VLSequenceElementDamage(1, kSwordHit, victim, this, mpSword, strike));
}

void VLElementActorHuman::EngageAfterHit(VLElementActorHuman* human) {
    // Civilians and members of the striker's own camp are hit without being drawn into a fight.
    if (human->IsCivilian() || human->GetCamp() == GetCamp()) return;
    // A VIP and anyone but Orrin do not engage each other, whichever of them struck.
    if (!IsOrrin() && human->IsVIP()) return;
    if (!human->IsOrrin() && IsVIP()) return;
    LaunchSwordfightEntry(human, this, nullptr);
}

namespace {

// The listed humans the blade has swept are hit, leave the list and engage.
void HitSwept(VLElementActorHuman* striker, VLswordStrike strike) {
    // Works on the striker's own list, so the sweep angles must be those of the strike that filled
    // it.
    KXList<VLElementActorHuman*>& listed = striker->mlistStruckHumans;
    for (int32_t i = 0; i < listed.GetSize();) {
        VLElementActorHuman* human = listed[i];
        if (!striker->IsSweptByStrike(MapVector(striker, human), strike)) {
            ++i;
            continue;
        }
        // Taken off the list before the hit, so one swing hits him once at most. The index stays,
        // because the next entry moves into this place.
        listed.Delete(i);
        striker->StrikeWithSword(human, strike);
        striker->EngageAfterHit(human);
    }
}

// Lists the possible victims within the strike's distances (on its arc when asked).
void ListStruck(VLElementActorHuman* striker, VLswordStrike strike, bool onArc) {
    const VLSword& sword = striker->GetSwordOrNone();
    const float low = sword.GetStrikeMinimalDistance(strike);
    const float high = sword.GetStrikeMaximalDistance(strike);
    // Names left by an earlier strike that did not reach its end would otherwise be hit by this
    // one.
    striker->mlistStruckHumans.Destroy();
    // The distance is taken between the 3-D positions, which the map box does not bound.
    Collect(striker->mlistStruckHumans, striker, std::numeric_limits<float>::infinity(), [&](VLElementActorHuman* human) {
        const float distance = striker->GetDistanceTo(human);
        return distance >= low && distance <= high &&
               (!onArc || striker->IsOnStrikeArc(MapVector(striker, human), strike)) &&
               striker->IsPossibleSwordStrikeVictim(human);
    });
}

}  // namespace

int32_t VLElementActorHuman::ExecuteStraightSwordStrike(VLOrder* order, VLanimation animation, VLswordStrike strike) {
    // The thrust goes to the human named by the order, whereas the prediction looked at the
    // principal opponent.
    VLElementActorHuman* const target = AsHumanActor(order->mpElement);
    if (order->mpElement != nullptr && order->mpElement->mpSprite != nullptr) {
        const KXGeoPoint2D& to = order->mpElement->mpSprite->mpointMap;
        const KXGeoPoint2D& own = mpSprite->mpointMap;
        // The wanted direction is set anew on each tick, so the striker keeps turning after a
        // target that moves.
        mpSprite->musTargetDirection = KXGeoVector2D(to.x - own.x, to.y - own.y).GetSector0to15(MapYScale);
        mpSprite->Turn();
    }
    const int32_t result = Play(this, order, animation);
    if (result == kEffectFrame && target != nullptr) {
        const VLSword& sword = GetSwordOrNone();
        const float distance = GetDistanceTo(target);
        // The distance is measured at the effect frame: a target who has stepped out of the
        // strike's limits by then takes no damage.
        if (distance >= sword.GetStrikeMinimalDistance(strike) && distance <= sword.GetStrikeMaximalDistance(strike)) {
            StrikeWithSword(target, strike);
        }
    }
    return result;
}

// The effect frame lists who stands on the arc but hits nobody yet; the playing ticks after it
// move the blade and hit those it passes.
int32_t VLElementActorHuman::ExecuteLateralSwordStrike(VLOrder* order, VLanimation animation, VLswordStrike strike) {
    const int32_t result = Play(this, order, animation);
    if (result == kEffectFrame) {
        SetUpStrikeSweep(strike, Lateral);
        ListStruck(this, strike, true);
    } else if (result == kPlaying && mlistStruckHumans.GetSize() > 0) {
        const VLSword& sword = GetSwordOrNone();
        const float rotation = sword.GetStrikeRotationAngle(strike);
        // The blade moves before the hits are looked for, so this tick's turn counts at once. From
        // facing 0 with a rotation of 0.2, the third such tick tests up to 0.6. No stop at the end
        // angle is needed, as the list holds only humans on the arc.
        mfStrikeSweep1 += sword.GetStrikeDirection(strike) == VLSword::ThrustRight ? -rotation : rotation;
        HitSwept(this, strike);
    } else if (result == vlhumans::kFinished) {
        // Whoever the blade has not reached by now goes unhit.
        mlistStruckHumans.Destroy();
    }
    return result;
}

// Unlike a swing, a push hits everyone in its strip on the effect frame. The list then only
// remembers whom to engage when the animation has finished.
int32_t VLElementActorHuman::ExecutePushSwordStrike(VLOrder* order, VLanimation animation, VLswordStrike strike) {
    const int32_t result = Play(this, order, animation);
    if (result == kEffectFrame) {
        mlistStruckHumans.Destroy();
        const VLSword& sword = GetSwordOrNone();
        KXGeoVector2D along, across;
        PushAxes(this, along, across);
        const float low = sword.GetStrikeMinimalDistance(strike);
        const float high = sword.GetStrikeMaximalDistance(strike);
        const float half = sword.GetStrikeRepulsion(strike) * 0.5f;
        const float z = mpSprite->mvPosition3D.z;
        // The strip may point any way, so the box must hold its far corners. With 80 ahead and 30
        // aside a corner is about 85 away, inside the 110 used.
        Collect(mlistStruckHumans, this, high + half, [&](VLElementActorHuman* human) {
            const KXGeoVector2D v = MapVector(this, human);
            const float a = v.x * along.x + v.y * along.y;
            const float c = v.x * across.x + v.y * across.y;
            // The height is cut to a whole number before the comparison, so a difference of 40.9
            // still passes the limit of 40.
            const auto height = static_cast<int32_t>(std::fabs(human->mpSprite->mvPosition3D.z - z));
            if (a < low || a > high || std::fabs(c) > half || height > kMaxPushHeight) return false;
            if (!IsPossibleSwordStrikeVictim(human)) return false;
            // The hit is launched from inside the test, once every condition has passed; returning
            // true then keeps the human for EngageAfterHit.
            StrikeWithSword(human, strike);
            return true;
        });
    } else if (result == vlhumans::kFinished) {
        for (int32_t i = 0; i < mlistStruckHumans.GetSize(); ++i) EngageAfterHit(mlistStruckHumans[i]);
        mlistStruckHumans.Destroy();
    }
    return result;
}

// Does not move the blade itself: ExecuteCircleSwordStrike does so after this returns, so the hits
// of a tick use the angle reached on the tick before.
void VLElementActorHuman::ExecuteHalfCircleSwordStrikeEffect(int32_t result, VLswordStrike strike) {
    if (result == kEffectFrame) {
        SetUpStrikeSweep(strike, TrueHalf);
        ListStruck(this, strike, true);
    } else if (result == kPlaying && mlistStruckHumans.GetSize() > 0) {
        HitSwept(this, strike);
    } else if (result == vlhumans::kFinished) {
        mlistStruckHumans.Destroy();
    }
}

void VLElementActorHuman::ExecuteFullCircleSwordStrikeEffect(int32_t result, VLswordStrike strike) {
    if (result == kEffectFrame) {
        // No arc is asked for, since the blade comes all the way round; the sweep set next serves
        // only to tell when each human is reached.
        ListStruck(this, strike, false);
        SetUpStrikeSweep(strike, TrueFull);
    } else if (result == kPlaying && mlistStruckHumans.GetSize() > 0) {
        HitSwept(this, strike);
    } else if (result == vlhumans::kFinished) {
        mlistStruckHumans.Destroy();
    }
}

bool VLElementActorHuman::IsStrikeSweepShort(VLswordStrike strike) const {
    const VLSword& sword = GetSwordOrNone();
    const VLWeaponThrustDirection direction = sword.GetStrikeDirection(strike);
    // A blade that cannot turn would hold its striker for ever.
    if (sword.GetStrikeRotationAngle(strike) <= 0.0f) return false;
    // Tells whether the blade has still to go. The angles are compared as plain numbers and are
    // not wrapped at a full turn, which is what lets a full circle end at the facing plus two pi.
    if (direction == VLSword::ThrustLeft) return mfStrikeSweep1 < mfStrikeSweep2;
    if (direction == VLSword::ThrustRight) return mfStrikeSweep1 > mfStrikeSweep2;
    return false;
}

bool VLElementActorHuman::AdvanceStrikeSweep(VLswordStrike strike) {
    if (!IsStrikeSweepShort(strike)) return false;
    const VLSword& sword = GetSwordOrNone();
    const float rotation = sword.GetStrikeRotationAngle(strike);
    const bool back = sword.GetStrikeDirection(strike) == VLSword::ThrustRight;
    const float next = back ? mfStrikeSweep1 - rotation : mfStrikeSweep1 + rotation;
    const bool stillShort = back ? next > mfStrikeSweep2 : next < mfStrikeSweep2;
    // The last turn is cut at the end angle. With the blade at 6.2, a rotation of 0.2 and an end
    // at 6.28, the sum of 6.4 becomes 6.28, and the next call returns false.
    mfStrikeSweep1 = stillShort ? next : mfStrikeSweep2;
    return true;
}

// Up to the strike's action the animation plays as usual. From then on the sprite shows the
// blade's sector, and the animation is held until the sweep is complete.
int32_t VLElementActorHuman::ExecuteTrueCircleSwordStrikeAction(VLOrder* order, VLanimation animation,
                                                                VLswordStrike strike) {
    if (!mpSprite->IsActionDone(order, animation)) return Play(this, order, animation);
    const uint8_t sector = KXGeoVector2D::AngleToSector(mfStrikeSweep1);
    mpSprite->musDirection = sector;
    mpSprite->musTargetDirection = sector;
    mpSprite->DropFrameForCurrentRow();
    const uint16_t* conversion = mpSprite->GetCurrentConversion();
    // A missing conversion table or an entry of 0xFFFF falls back to row 0. The sector is added to
    // the first row, one row for each direction: 40 and sector 5 give row 45.
    const uint16_t first = conversion != nullptr && conversion[animation] != 0xFFFF ? conversion[animation] : 0;
    mpSprite->SetCurrentRow(static_cast<uint16_t>(first + sector));
    // Returns without playing on, so the order cannot finish before the blade has come round.
    if (IsStrikeSweepShort(strike)) return kPlaying;
    return Play(this, order, animation);
}

int32_t VLElementActorHuman::ExecuteCircleSwordStrike(VLOrder* order, VLanimation animation, VLswordStrike strike) {
    const uint32_t kind = GetSwordOrNone().GetStrikeKind(strike);
    const bool trueCircle = kind == TrueHalf || kind == TrueFull;
    const int32_t result =
        trueCircle ? ExecuteTrueCircleSwordStrikeAction(order, animation, strike) : Play(this, order, animation);
    if (kind == TrueHalf || kind == FalseHalf) {
        ExecuteHalfCircleSwordStrikeEffect(result, strike);
    } else {
        ExecuteFullCircleSwordStrikeEffect(result, strike);
    }
    // The advance comes after the effect, because the effect frame sets the blade to the facing
    // and would undo a turn made before it.
    if (mpSprite->IsActionDone(order, animation)) AdvanceStrikeSweep(strike);
    return result;
}

namespace {

// The corners are joined in the order given, so they must run around the zone.
KXGeoPolygon2DList Zone(std::initializer_list<KXGeoPoint2D> corners) {
    KXGeoPolygon2DList zone;
    for (const KXGeoPoint2D& corner : corners) zone.AddLast(corner);
    return zone;
}

}  // namespace

// The new order fixes whom the charge can hit, from a long zone ahead of the rider. Each tick then
// moves him and strikes the listed humans inside the smaller lance zone; anyone who walks in later
// is not listed and is not hit.
int32_t VLElementActorHuman::ExecuteRiderCharge(VLOrder* order) {
    // The rider's axes: ahead (f) and a quarter turn (q), from where he stands as the tick starts.
    const uint8_t facing = static_cast<uint8_t>(mpSprite->musDirection & 15);
    KXGeoVector2D f, q;
    f.SetSector0to15(facing, MapYScale);
    // Four of the sixteen sectors make the quarter turn, and the mask wraps it: 14 becomes 2.
    q.SetSector0to15(static_cast<uint8_t>((facing + 4) & 15), MapYScale);
    // A copy taken before the motion, so both zones of this tick are laid from where he stood and
    // not from where PerformMotion takes him.
    const KXGeoPoint2D start = mpSprite->mpointMap;
    const uint16_t layer = mpSprite->musLayer;
    const auto at = [&](float ahead, float aside) {
        return KXGeoPoint2D(start.x + ahead * f.x + aside * q.x, start.y + ahead * f.y + aside * q.y);
    };
    if (mbNewOrder) {
        mlistStruckHumans.Destroy();
        // From 20 behind to 180 ahead, and from 20 on one side to 80 on the other, the side of q.
        const KXGeoPolygon2DList charged = Zone({at(-20, -20), at(180, -20), at(180, 80), at(-20, 80)});
        Collect(mlistStruckHumans, this, kChargeReach, [&](VLElementActorHuman* human) {
            return human->mpSprite->musLayer == layer && charged.IsInside(human->mpSprite->mpointMap) &&
                   IsPossibleSwordStrikeVictim(human);
        });
    }

    mpSprite->Turn();
    VLSequenceElement* const element = mpCurrentElement;
    // The order after this one, or null when the charge is the last in its element.
    VLOrder* const next = element != nullptr && element->mlistOrders.GetSize() > 1 ? element->mlistOrders[1] : nullptr;
    const float speed = element != nullptr ? element->GetSpeedFactor() : 1.0f;
    const int32_t result =
        mpSprite->PerformMotion(order, next, kCharge, kChargeMotion, speed, VLframeProgression(0), false);

    const uint16_t frame = mpSprite->GetCurrentFrame();
    // Frames count from 0, so in a row of 12 the last one is 11.
    const bool last = frame + 1 >= mpSprite->GetNumberOfFrameForSprite(mpSprite->GetCurrentRow());
    // The lance zone stretches back from the start point by 5 a frame, 20 at frame 4, and stops
    // growing at 50 from frame 10 on. Only the last frame adds 15 ahead.
    const float reach = std::min(5.0f * frame, 50.0f);
    const float front = last ? 15.0f : 0.0f;
    const KXGeoPolygon2DList lance = Zone({at(-reach, 0), at(front, 0), at(front, 60), at(-reach, 60)});
    for (int32_t i = 0; i < mlistStruckHumans.GetSize();) {
        VLElementActorHuman* const human = mlistStruckHumans[i];
        if (human->mpSprite->musLayer != layer || !lance.IsInside(human->mpSprite->mpointMap)) {
            ++i;
            continue;
        }
        // Removed before the blow, so he is hit once even if he stays in the zone on the next
        // ticks; the index stays for the entry that moves up.
        mlistStruckHumans.Delete(i);
        StrikeWithSword(human, kLanceStrike);
    }

    if (result == vlhumans::kStarted) SetStates(VLposture(1), VLactionState(3));
    // Humans the lance did not reach are not cleared here; the next new charge empties the list
    // before it collects.
    if (last) {
        // The charge is over: the rider rides on.
        order->meAnimation = VLanimations::kRun;
        order->NewID();
    }
    return result;
}
