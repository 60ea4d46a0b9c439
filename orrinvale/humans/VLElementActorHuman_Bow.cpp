// The bow of a human: its weapons, whether a shot can be taken and the aim, the shots that wait
// for the aiming pose, and the step that keeps an opponent in front.
#include <algorithm>
#include <cmath>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

// InitializeWeapons leaves mpBow null for this profile number, and the tests below then answer 2.
constexpr uint32_t kNoBow = 0xFFFFFFFF;
// The aiming animations of the normal and the long shot.
constexpr VLanimation kAimNormal = VLanimation(89);
constexpr VLanimation kAimLong = VLanimation(92);
constexpr VLaction kArrows = VLaction(1);
constexpr uint32_t kShootingPosture = 19;
// The action states of the normal and the long aim, and the commands that switch to them.
constexpr uint32_t kNormalAim = 4;
constexpr uint32_t kLongAim = 5;
constexpr VLcommand kTakeNormalAim = VLcommand(33);
constexpr VLcommand kTakeLongAim = VLcommand(34);
// The fighting steps that keep the opponent in front: towards him, away, and the two sideways.
constexpr VLanimation kStepTowards = VLanimation(55);
constexpr VLanimation kStepAway = VLanimation(56);
constexpr VLanimation kSidestepA = VLanimation(57);
constexpr VLanimation kSidestepB = VLanimation(58);
// The aim from the shooting position, the shield raised against an arrow, the warning of it, and
// the hard difficulty.
constexpr uint32_t kPositionAim = 6;
constexpr VLanimation kRaiseShield = VLanimation(171);
constexpr VLstimulusType kArrowLaunched = VLstimulusType(54);

}  // namespace

// Answers 0 when the shot can be taken, 1 when a playable character has no arrows left, and 2 when
// there is no bow or the point is out of reach. The type is written only on the way to 0, so after
// 1 or 2 the caller still holds the value he passed in.
uint32_t VLElementActorHuman::CanShootWithBowAt(const KXGeoPoint3D& point, VLBow::ShootType& type,
                                                bool extended) const {
    if (IsPlayableCharacter() && GetAmmoAmount(kArrows) == 0) return 1;
    // A human without a bow reaches nothing.
    if (mpBow == nullptr) return 2;
    KXGeoPoint3D hand;
    ComputeHandPoint(hand, -666.0f);
    const float drop = hand.z - point.z;
    float reach = static_cast<float>(mpBow->GetMaxRange());
    // A point below the hand is reached farther, by about 0.31 for each unit of drop: 100 lower
    // adds about 31. A higher point does not shorten the reach.
    if (drop > 0.0f) reach += drop * std::tan(0.3f);
    if (extended) reach *= 2.0f;
    // The y difference weighs 1.33 times, so 100 units in y use up 133 of the reach, while the
    // height is left out. Comparing squares avoids the root, and a point exactly at the reach is
    // already refused.
    const KXGeoVector2D flat(point.x - hand.x, (point.y - hand.y) * 1.33f);
    if (flat.SquareNorm(1.0f) >= reach * reach) return 2;
    const float dx = point.x - hand.x, dy = point.y - hand.y, dz = point.z - hand.z;
    type = mpBow->GetShootType(std::sqrt(dx * dx + dy * dy + dz * dz));
    // The order of the choices matters: the posture overrides the type found by distance, and a
    // blocked line below can still override the posture. The bow point depends on the type, so it
    // is computed after this line.
    if (mpSprite->mulPosture == kShootingPosture) type = VLBow::ShootPosture;
    KXGeoPoint3D bow;
    ComputeBowPoint(bow, type, -1);
    const KXGeoPoint3D above(point.x, point.y, point.z + 1.0f);
    // A blocked line does not refuse the shot, it turns it into a long one. With the extended
    // reach, or without a grid, the line is not tested and the type stays as it is.
    if (!extended && mpGrid != nullptr &&
        !mpGrid->IsReachable(bow, above, VLsightObstacleTypeSolid | VLsightObstacleTypeStopsSight)) {
        type = VLBow::ShootLong;
    }
    return 0;
}

// Changes between the normal and the long aim when the point asks for the other one. The action
// state and the playing animation must agree, state 5 with animation 92 or state 4 with 89, so
// while they differ no further change is launched. A posture shot changes nothing.
void VLElementActorHuman::AimWithBowAt(const KXGeoPoint3D& point) {
    const uint32_t state = mulActionState;
    VLBow::ShootType type = VLBow::ShootNormal;
    if (CanShootWithBowAt(point, type, false) != 0 || mpCurrentOrder == nullptr || mpSequenceManager == nullptr) {
        return;
    }
    const VLanimation playing = mpCurrentOrder->meAnimation;
    if (type == VLBow::ShootNormal && state == kLongAim && playing == kAimLong) {
        mpSequenceManager->LaunchSequenceElement("", 0, new VLSequenceElement(1, kTakeNormalAim, this));
    } else if (type == VLBow::ShootLong && state == kNormalAim && playing == kAimNormal) {
        mpSequenceManager->LaunchSequenceElement("", 0, new VLSequenceElement(1, kTakeLongAim, this));
    }
}

// The human owns both weapons. The old ones are deleted first, so this can be called again, but a
// pointer kept to an old weapon must not be used afterwards.
void VLElementActorHuman::InitializeWeapons(uint32_t swordProfile, uint32_t bowProfile) {
    delete mpSword;
    mpSword = new VLSword(swordProfile);
    delete mpBow;
    mpBow = bowProfile != kNoBow ? new VLBow(bowProfile) : nullptr;
}

// An element already waiting is not added twice. New ones go to the end, so ProcessShootList takes
// them in the order they came.
void VLElementActorHuman::AddSequenceToShootList(VLSequenceElementInteraction* element) {
    if (mlistShootList.Find(element, true) < 0) mlistShootList.InsertLast(element);
}

// Starts at most one waiting shot per call, the oldest, and only while an aiming animation plays.
// If Instruct refuses it, the shot stays first and is tried again on the next call.
void VLElementActorHuman::ProcessShootList() {
    if (mlistShootList.GetSize() == 0) return;
    const VLanimation playing = mpSprite->GetCurrentAnimation();
    if (playing != kAimNormal && playing != kAimLong) return;
    VLSequenceElementInteraction* const first = mlistShootList[0];
    if (!Instruct(first)) return;
    // Taking the shot may have changed the list.
    const int32_t index = mlistShootList.Find(first, true);
    // Deleting entry 0 without looking could remove a different shot, or reach into an empty list
    // if ClearShootList ran meanwhile.
    if (index >= 0) mlistShootList.Delete(index);
}

// Tells whether a shot was waiting, which has to be read before the list is emptied.
bool VLElementActorHuman::ClearShootList() {
    const bool held = mlistShootList.GetSize() > 0;
    mlistShootList.Destroy();
    return held;
}

// Chooses the point to aim at and leaves the test to the other overload. The target must not be
// null. Something that is not a human is tested at its sprite position, in the forest with doubled
// reach and no sight test.
uint32_t VLElementActorHuman::CanShootWithBowAt(const VLElement* target, VLBow::ShootType& type) const {
    const auto* human = dynamic_cast<const VLElementActorHuman*>(target);
    if (human == nullptr || !target->IsHuman()) {
        const KXGeoVector3D& at = target->mpSprite->mvPosition3D;
        const bool forest = VLEngine::mpEngine != nullptr && VLEngine::mpEngine->mbBandManForest;
        return CanShootWithBowAt(KXGeoPoint3D(at.x, at.y, at.z), type, forest);
    }
    KXGeoPoint3D belt;
    human->ComputeBeltPoint(belt);
    const uint32_t atBelt = CanShootWithBowAt(belt, type, false);
    if (human->mpSprite->mulPosture != kShootingPosture) return atBelt;
    // A shooter standing in his shooting position shows only his head above the cover.
    KXGeoPoint3D eyes;
    human->ComputeEyesPoint(eyes, VLposture(0));
    // The belt cannot be hit, so the eyes alone decide the answer and the type.
    if (atBelt != 0) return CanShootWithBowAt(eyes, type, false);
    // The belt would need a long shot. If the eyes can be hit with a normal one, that is taken
    // instead; the separate variable keeps the belt's type when the eyes do not allow it.
    if (type == VLBow::ShootLong) {
        VLBow::ShootType atEyes = type;
        if (CanShootWithBowAt(eyes, atEyes, false) == 0 && atEyes == VLBow::ShootNormal) type = VLBow::ShootNormal;
    }
    return 0;
}

// Turns the human to his opponent and picks the step that fits the way to the point, seen from
// that facing. A soldier without a principal opponent uses his brain's current enemy; with no
// opponent at all he is not turned and gets the step towards.
VLanimation VLElementActorHuman::FaceOpponent(const KXGeoPoint2D& point, bool) {
    const VLElement* opponent = GetPrincipalOpponent();
    if (opponent == nullptr && IsSoldier()) {
        if (const VLNPCInterface* brain = AsNPC(this)) opponent = brain->GetCurrentEnemy();
    }
    if (opponent == nullptr) return kStepTowards;
    VLSpriteInterface& sprite = *mpSprite;
    const KXGeoVector3D& there = opponent->mpSprite->mvPosition3D;
    const KXGeoVector2D v(there.x - sprite.mvPosition3D.x, there.y - sprite.mvPosition3D.y);
    sprite.musTargetDirection = static_cast<uint16_t>(v.GetSector0to15(MapYScale) & 15);
    sprite.Turn();
    const KXGeoVector2D w(sprite.mpointMap, point);
    float angle = w.Angle(v, 1.0f);
    // Negative angles are moved up by a full turn so that the quarters can be compared in order. A
    // way straight at the opponent gives 0 and the step towards, straight away gives pi and the
    // step away, and minus half pi becomes 1.5 pi, the second sidestep.
    if (angle < 0.0f) angle += 2.0f * vlhumans::kPi;
    if (angle >= 0.25f * vlhumans::kPi && angle < 0.75f * vlhumans::kPi) return kSidestepA;
    if (angle >= 0.75f * vlhumans::kPi && angle < 1.25f * vlhumans::kPi) return kStepAway;
    if (angle >= 1.25f * vlhumans::kPi && angle < 1.75f * vlhumans::kPi) return kSidestepB;
    return kStepTowards;
}

// Fills the shot from the aim already taken, not from the type CanShootWithBowAt would choose. It
// fails outside the three aiming states and for a target that is neither a human nor a
// VLElementTarget, and the shot may be partly filled then.
bool VLElementActorHuman::PrepareBowShot(const VLElement* target, VLBowShot& shot) const {
    switch (mulActionState) {
    case kNormalAim: shot.meType = VLBow::ShootNormal, shot.mfGravity = 0.1f, shot.mbFlatFlight = true; break;
    case kLongAim: shot.meType = VLBow::ShootLong, shot.mfGravity = 0.9f, shot.mbFlatFlight = false; break;
    case kPositionAim: shot.meType = VLBow::ShootPosture, shot.mfGravity = 0.1f, shot.mbFlatFlight = true; break;
    default: return false;
    }
    ComputeBowPoint(shot.mBow, shot.meType, -1);
    const auto* human = dynamic_cast<const VLElementActorHuman*>(target);
    const auto* scripted = dynamic_cast<const VLElementTarget*>(target);
    if (human != nullptr && target->IsHuman()) {
        human->ComputeBeltPoint(shot.mAim);
        // A normal shot at a human in his shooting position goes to the eyes when the belt is out
        // of reach or would need a long shot. The test writes to its own variable, since the
        // shot's type is fixed by the aim.
        if (human->mpSprite->mulPosture == kShootingPosture && shot.meType == VLBow::ShootNormal) {
            VLBow::ShootType atBelt = VLBow::ShootNormal;
            if (CanShootWithBowAt(shot.mAim, atBelt, false) != 0 || atBelt == VLBow::ShootLong) {
                human->ComputeEyesPoint(shot.mAim, VLposture(0));
            }
        }
    } else if (scripted != nullptr) {
        shot.mAim = scripted->GetCenter();
    } else {
        return false;
    }
    shot.mvWay = KXGeoVector3D(shot.mAim.x - shot.mBow.x, shot.mAim.y - shot.mBow.y, shot.mAim.z - shot.mBow.z);
    shot.mfDistance = std::sqrt(shot.mvWay.x * shot.mvWay.x + shot.mvWay.y * shot.mvWay.y + shot.mvWay.z * shot.mvWay.z);
    if (shot.meType == VLBow::ShootLong) {
        // The long shot rises to a tenth of its distance, but at least 1: 500 gives 50, and 5
        // gives 1.
        shot.mfApex = std::max(shot.mfDistance / 10.0f, 1.0f);
        shot.mulFrames = 0;
    } else {
        shot.mfApex = 0.001f;
        // The added 1 keeps the flight at one frame or more: a distance of 100 gives 0.3, cut to
        // 0, so 1 frame; 500 gives 2.
        shot.mulFrames = static_cast<uint32_t>(shot.mfDistance * 0.003f) + 1;
    }
    return true;
}

// A hit leaves the velocity untouched and a miss bends it, so the roll works through the velocity
// even when the caller ignores the answer. Rolls start at 1, so a chance of 0, as without a bow,
// cannot hit.
bool VLElementActorHuman::RollBowHit(KXGeoVector3D& velocity, float distance) const {
    const auto roll = static_cast<uint32_t>(KXRandom::Below(100) + 1);
    const uint32_t chance = mpBow != nullptr ? mpBow->GetHitChance(GetShootingAbility(), static_cast<uint32_t>(distance))
                                             : 0;
    if (roll <= chance) return true;
    const float dx = static_cast<float>(KXRandom::Draw() % 5 - 2);
    const float dy = static_cast<float>(KXRandom::Draw() % 5 - 2);
    const float dz = static_cast<float>(KXRandom::Draw() % 5 - 2);
    const uint32_t level = mpStatus != nullptr ? mpStatus->GetLevel(VLHumanStatus::Shooting) : 0;
    // Skill shrinks the deviation: level 50 halves it and level 100 removes it, so that even a
    // failed roll flies straight. Without a status the level is 0 and the deviation is full.
    const float scale = 1.0f - static_cast<float>(level) / 100.0f;
    velocity.x += dx * scale;
    velocity.y += dy * scale;
    velocity.z += dz * scale;
    return false;
}

// The sword's profile must name him a shield bearer, and his current conversion must hold a row
// for raising the shield; 0xFFFF there means he has none.
bool VLElementActorHuman::CarriesUsableShield() const {
    if (mpSword == nullptr || mpSword->mpProfile == nullptr || !mpSword->mpProfile->mbShieldBearer) return false;
    const uint16_t* rows = mpSprite->GetCurrentConversion();
    return rows != nullptr && rows[kRaiseShield] != 0xFFFF;
}

// Reaches only a soldier with a usable shield whose brain is detecting the shooter; otherwise the
// target learns nothing of the arrow.
void VLElementActorHuman::WarnOfArrow(VLElement* target) {
    const VLElementActorHuman* soldier = AsHumanActor(target);
    if (soldier == nullptr || !target->IsSoldier() || !soldier->CarriesUsableShield()) return;
    VLNPCInterface* brain = AsNPC(target);
    if (brain == nullptr || !brain->IsDetecting(this)) return;
    VLStimulus warning = MakeStimulus(kArrowLaunched, this);
    brain->Think(warning);
}

// Civilians and humans of the shooter's own camp are spared, except on the hard difficulty when
// the shooter is no NPC: then everyone can be hurt. A null shooter is judged like one who is no
// NPC.
bool VLElementActorHuman::IsHurtableByArrowOf(const VLElement* shooter) const {
    const bool civilian = IsCivilian();
    const VLHumanInterface* human = AsHuman(const_cast<VLElement*>(shooter));
    const bool otherCamp = human == nullptr || human->GetCamp() != GetCamp();
    if (shooter != nullptr && shooter->IsNPC()) return !civilian && otherCamp;
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if (profile != nullptr && profile->GetDifficulty() == vlhumans::kHard) return true;
    return !civilian && otherCamp;
}

void VLElementActorHuman::ShootWithBowAt(VLElement* target) {
    VLBowShot shot;
    VLEngine* engine = VLEngine::mpEngine;
    if (mpBow == nullptr || target == nullptr || engine == nullptr || !PrepareBowShot(target, shot)) return;
    auto* arrow = new VLElementArrow(this, mpBow);
    if (!arrow->Create(true)) {
        // Until AddElement the arrow belongs to this method, so a failed creation has to delete it
        // here. No ammunition has been spent yet.
        delete arrow;
        return;
    }
    arrow->SetQuantity(1);
    arrow->mbFlatShot = shot.mbFlatFlight;
    const bool human = target->IsHuman();
    const VLElementActor* lead = human ? AsActor(target) : nullptr;
    KXGeoVector3D velocity = VLElementProjectile::ComputeInitialThrowVelocity(
        shot.mvWay, shot.mfApex, shot.mfGravity, static_cast<uint16_t>(shot.mulFrames), lead);
    // The soldier is warned whether the roll hits or misses. Only shots at humans are rolled; the
    // others keep the computed velocity.
    if (human) {
        WarnOfArrow(target);
        RollBowHit(velocity, shot.mfDistance);
    } else if (engine->mbBandManForest && IsPlayableCharacter()) {
        arrow->mbIgnoreObstacles = true;
    }
    // The path is computed from the velocity as it stands now, so the miss must already have been
    // added to it.
    arrow->ComputeTrajectory(shot.mBow, velocity);
    arrow->Hourglass();
    mpSprite->GetPosition(arrow->mposThrow);
    engine->AddElement(arrow, false, true);
    DecreaseAmmoAmount(kArrows, 1, true);
}

bool VLElementActorHuman::IsHurtableByArrow(const VLElementArrow* arrow) const {
    return IsHurtableByArrowOf(arrow != nullptr ? arrow->mpThrower : nullptr);
}
