// Sword strikes: the animations that play them, who can be struck, and the prediction of the
// humans a strike would touch now (to warn them and to choose strikes). A strike's kind fixes its
// geometry: a thrust at the principal opponent, a blade sweeping an arc, a push aside, a half or a
// full circle.
#include <algorithm>
#include <cmath>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

constexpr float kPi = 3.1415927f;
// Candidates stand within this on both axes.
constexpr float kNear = 150.0f;
constexpr float kFacingYFactor = 0.57357645f;
constexpr VLanimation kFightingStep = VLanimation(303);

// Strikes 0 to 8 of the animations 67 to 75.
constexpr uint32_t kStrikeOfAnimation[9] = {0, 1, 4, 3, 8, 7, 6, 5, 2};

enum StrikeKind : uint32_t { Straight = 0, Lateral = 1, Push = 2, TrueHalf = 3, TrueFull = 4, FalseHalf = 5, FalseFull = 6 };

KXGeoVector2D MapVector(const VLElementActorHuman* from, const VLElementActorHuman* to) {
    const KXGeoPoint2D& p = from->mpSprite->mpointMap;
    const KXGeoPoint2D& q = to->mpSprite->mpointMap;
    return KXGeoVector2D(q.x - p.x, q.y - p.y);
}

bool IsNear(const KXGeoVector2D& v) { return std::max(std::fabs(v.x), std::fabs(v.y)) <= kNear; }

float Length(const KXGeoVector2D& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

const VLSword& SwordOf(const VLElementActorHuman* human) {
    static const VLSword none;
    return human->mpSword != nullptr ? *human->mpSword : none;
}

// Every human of the engine's actors passing the test, inserted in front of the list.
template <typename Test>
void Collect(KXList<VLElementActorHuman*>& list, Test test) {
    if (VLEngine::mpEngine == nullptr) return;
    const KXArray<VLElementActor*>& actors = VLEngine::mpEngine->marrayActors;
    for (int32_t i = 0; i < actors.GetSize(); ++i) {
        VLElementActorHuman* human = AsHumanActor(actors[i]);
        if (human != nullptr && test(human)) list.InsertFirst(human);
    }
}

}  // namespace

VLswordStrike VLElementActorHuman::GetSwordStrikeFromAnimation(VLanimation animation) {
    if (animation < 67 || animation > 75) return VLswordStrike(11);
    return VLswordStrike(kStrikeOfAnimation[animation - 67]);
}

VLanimation VLElementActorHuman::GetAnimationFromSwordStrike(VLswordStrike strike) {
    for (uint32_t i = 0; i < 9; ++i) {
        if (kStrikeOfAnimation[i] == strike) return VLanimation(67 + i);
    }
    return VLanimation(0);
}

bool VLElementActorHuman::IsPossibleSwordStrikeVictim(VLElementActor* element) const {
    if (element == nullptr || (element->mulCode & 7) != 4 || !element->mbActive || element == this) return false;
    const VLElementActorHuman* human = AsHumanActor(element);
    if (human == nullptr || human->mbUnconscious || human->IsDead()) return false;
    if (human->mpSprite->mulPosture == VLposture(22) || human->muwNetCount != 0) return false;
    if ((human->mulCode & 31) == 20 && human->IsVIP() && (mulCode & 15) == 12 && !IsOrrin()) return false;
    if (VLEngine::mpEngine == nullptr) return true;
    KXGeoPoint3D own, theirs;
    ComputeBeltPoint(own);
    human->ComputeBeltPoint(theirs);
    return VLEngine::mpEngine->mFastFindGrid.IsReachable(own, theirs, VLsightObstacleTypeSolid);
}

void VLElementActorHuman::SetUpStrikeSweep(VLswordStrike strike, uint32_t kind) {
    const VLSword& sword = SwordOf(this);
    const bool back = sword.GetStrikeDirection(strike) == VLSword::ThrustRight;
    const float facing = KXGeoVector2D::SectorToAngle(static_cast<uint8_t>(mpSprite->musDirection & 15));
    const float initial = sword.GetStrikeInitialAngle(strike);
    mfStrikeSweep0 = back ? facing + initial : facing - initial;
    mfStrikeSweep1 = facing;
    if (kind == TrueHalf || kind == FalseHalf) {
        mfStrikeSweep2 = back ? mfStrikeSweep0 - kPi : mfStrikeSweep0 + kPi;
    } else if (kind == TrueFull || kind == FalseFull) {
        mfStrikeSweep2 = back ? facing - 2.0f * kPi : facing + 2.0f * kPi;
    } else {
        const float final = sword.GetStrikeFinalAngle(strike);
        mfStrikeSweep2 = back ? facing - final : facing + final;
    }
}

bool VLElementActorHuman::IsOnStrikeArc(const KXGeoVector2D& v, VLswordStrike strike) const {
    const uint8_t start = KXGeoVector2D::AngleToSector(mfStrikeSweep0);
    const uint8_t end = KXGeoVector2D::AngleToSector(mfStrikeSweep2);
    switch (SwordOf(this).GetStrikeDirection(strike)) {
        case VLSword::ThrustLeft: return v.IsBetween(start, end);
        case VLSword::ThrustRight: return v.IsBetween(end, start);
        default: return false;
    }
}

bool VLElementActorHuman::IsSweptByStrike(const KXGeoVector2D& v, VLswordStrike strike) const {
    const uint8_t start = KXGeoVector2D::AngleToSector(mfStrikeSweep0);
    const uint8_t current = KXGeoVector2D::AngleToSector(mfStrikeSweep1);
    switch (SwordOf(this).GetStrikeDirection(strike)) {
        case VLSword::ThrustLeft: return v.IsBetween(start, current);
        case VLSword::ThrustRight: return v.IsBetween(current, start);
        default: return false;
    }
}

void VLElementActorHuman::GetPossibleVictimsOfSwordStrike(KXList<VLElementActorHuman*>& list, VLswordStrike strike,
                                                          bool anticipate) {
    switch (SwordOf(this).GetStrikeKind(strike)) {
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
    VLElementActorHuman* const principal = GetPrincipalOpponent();
    if (principal == nullptr) return;
    const VLSword& sword = SwordOf(this);
    const float distance = Length(MapVector(this, principal));
    if (distance >= sword.GetStrikeMinimalDistance(strike) && distance <= sword.GetStrikeMaximalDistance(strike)) {
        list.InsertFirst(principal);
    }
}

void VLElementActorHuman::GetPossibleVictimsOfLateralSwordStrike(KXList<VLElementActorHuman*>& list,
                                                                 VLswordStrike strike) {
    const VLSword& sword = SwordOf(this);
    SetUpStrikeSweep(strike, Lateral);
    const float low = sword.GetStrikeMinimalDistance(strike);
    const float high = sword.GetStrikeMaximalDistance(strike);
    // The prediction warns those out of sight too.
    Collect(list, [&](const VLElementActorHuman* human) {
        if (!human->mbActive || human == this) return false;
        const KXGeoVector2D v = MapVector(this, human);
        const float distance = Length(v);
        return IsNear(v) && distance >= low && distance <= high && IsOnStrikeArc(v, strike);
    });
}

void VLElementActorHuman::GetPossibleVictimsOfPushSwordStrike(KXList<VLElementActorHuman*>& list, VLswordStrike strike) {
    const VLSword& sword = SwordOf(this);
    KXGeoVector2D along;
    along.SetSector0to15(static_cast<uint8_t>(mpSprite->musDirection & 15), kFacingYFactor);
    const float length = Length(along);
    if (length > 0.0f) along = KXGeoVector2D(along.x / length, along.y / length);
    // A quarter turn, normalised.
    const KXGeoVector2D across(-along.y, along.x);
    const float low = sword.GetStrikeMinimalDistance(strike);
    const float high = sword.GetStrikeMaximalDistance(strike);
    const float half = sword.GetStrikeRepulsion(strike) * 0.5f;
    Collect(list, [&](VLElementActorHuman* human) {
        const KXGeoVector2D v = MapVector(this, human);
        if (!IsNear(v)) return false;
        const float a = v.x * along.x + v.y * along.y;
        const float c = v.x * across.x + v.y * across.y;
        return a >= low && a <= high && std::fabs(c) <= half && IsPossibleSwordStrikeVictim(human);
    });
}

void VLElementActorHuman::GetPossibleVictimsOfHalfCircleSwordStrike(KXList<VLElementActorHuman*>& list,
                                                                    VLswordStrike strike) {
    const VLSword& sword = SwordOf(this);
    SetUpStrikeSweep(strike, TrueHalf);
    const float low = sword.GetStrikeMinimalDistance(strike);
    const float high = sword.GetStrikeMaximalDistance(strike);
    Collect(list, [&](VLElementActorHuman* human) {
        const KXGeoVector2D v = MapVector(this, human);
        const float distance = Length(v);
        return IsNear(v) && distance >= low && distance <= high && IsOnStrikeArc(v, strike) &&
               IsPossibleSwordStrikeVictim(human);
    });
}

void VLElementActorHuman::GetPossibleVictimsOfCircleSwordStrike(KXList<VLElementActorHuman*>& list,
                                                                VLswordStrike strike, bool anticipate) {
    const VLSword& sword = SwordOf(this);
    const float high = sword.GetStrikeMaximalDistance(strike);
    const float rotation = sword.GetStrikeRotationAngle(strike);
    Collect(list, [&](VLElementActorHuman* human) {
        const KXGeoVector2D v = MapVector(this, human);
        if (!IsNear(v)) return false;
        float lead = 0.0f;
        if (anticipate && human->mpCurrentOrder != nullptr && human->mpCurrentOrder->meAnimation == kFightingStep) {
            const int32_t k = (v.GetSector0to15(1.0f) - static_cast<int32_t>(mpSprite->musDirection & 15) + 16) % 16;
            // A blade that cannot turn reaches no further than 10 ahead.
            lead = rotation > 0.0f ? std::trunc(k * 5.0f * kPi / (8.0f * rotation) + 10.0f) : 10.0f;
        }
        return Length(v) <= high + lead && IsPossibleSwordStrikeVictim(human);
    });
}
