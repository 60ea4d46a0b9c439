// The soldier's body: the frame, the apple smell, wounds and death, the stance wanted, the drunk's
// turn and wandering walk, the shield, arrows, whether he can fight or help, the line's
// neighbours and the messages to his brain.
#include <cmath>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/campaign/VLMissionStatInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

// The card of this command clears mbChasedByWasp in SendCondolationCard; Translate turns the same
// number into the wasp runs.
constexpr uint32_t kWaspCommand = 137;
// The stances: taken, left, left with its own animation.
constexpr VLcommand kTakeStance = VLcommand(131);
constexpr VLcommand kLeaveStance = VLcommand(132);
constexpr VLcommand kLeaveStanceAnimated = VLcommand(133);
// Order 133 plays this animation, so SetAttentiveMode asks the sprite for it first and falls back
// on 132 when it is lacking.
constexpr uint32_t kLeaveStanceAnimation = 233;
// The score a hostile soldier's death brings.
constexpr VLCampaignValue kScore = VLCampaignValue(2);
constexpr int32_t kScoreOfAKill = 50;
// The shield stands this far in front; below this height it is raised, else it stands at 10.
constexpr float kShieldAhead = 20.0f;
constexpr uint16_t kLowShield = 40;
// The drunk's wandering: running and walking steps and factors.
constexpr uint32_t kDoorPassage = 19;
// Draws per leg and pass; when all of them hit an obstacle, the leg stays straight in that pass.
constexpr uint32_t kWanderTries = 3;

}  // namespace

// The frame -------------------------------------------------------------------------------------------

bool VLElementActorSoldier::Hourglass() {
    // The first test keeps the unsigned counter from wrapping below zero. The marker goes in the
    // very frame that takes the counter from 1 to 0.
    if (mulAppleSmell != 0 && --mulAppleSmell == 0) {
        if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) {
            titbits->RemoveTitbit(VLtitbitKind(kAppleTitbit), this);
        }
    }
    // The bow part is a range, so it relies on the order of the enumerators between BOW_SHOOTING
    // and BOW_AIMING.
    const bool aiming = mSubstate == SUBSTATE_ATTACKING_REACTIONTIME_TURNING || mSubstate == SUBSTATE_ATTACKING_REACTIONTIME ||
                        (mSubstate >= SUBSTATE_ATTACKING_BOW_SHOOTING && mSubstate <= SUBSTATE_ATTACKING_BOW_AIMING);
    if (aiming && mpPrimaryTarget != nullptr) {
        const KXGeoPoint2D& to = mpPrimaryTarget->mpSprite->mpointMap;
        const KXGeoVector2D towards(to.x - mpSprite->mpointMap.x, to.y - mpSprite->mpointMap.y);
        // While aiming he follows the target without a turning animation: the wanted direction is
        // set equal to the present one, which leaves no turn pending.
        mpSprite->musDirection = towards.GetSector0to15(MapYScale);
        mpSprite->musTargetDirection = mpSprite->musDirection;
    }
    if (!mbCombatTrainer) AttackingReactiontimeEnemyNearTest();
    return VLElementActorNPC::Hourglass();
}

// Another hit while he still smells only sets the counter back to 1500. The marker is added on the
// step from zero alone, so the counter must be tested before it is written. Without the titbits
// instance the smell still runs, unmarked.
void VLElementActorSoldier::SetAppleSmell(bool smell) {
    VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    if (!smell) {
        if (mulAppleSmell != 0 && titbits != nullptr) titbits->RemoveTitbit(VLtitbitKind(kAppleTitbit), this);
        mulAppleSmell = 0;
        return;
    }
    if (mulAppleSmell == 0 && titbits != nullptr) {
        KXGeoPoint3D stars;
        ComputeStarsPoint(stars);
        titbits->AddTitbit(stars, mpSprite->musLayer, VLtitbitKind(kAppleTitbit), this, 0, nullptr, false, 0xFFFFFFFF);
    }
    mulAppleSmell = kAppleSmellFrames;
}

// Wounds and death --------------------------------------------------------------------------------------

void VLElementActorSoldier::GetWounded(uint32_t damage, VLElement* by) {
    // A body takes no more damage here. As he is alive past this point, the death test after the
    // human's part can only be true for a death caused by this very wound, so the score is given
    // once.
    if (IsDead()) return;
    VLElementActorHuman::GetWounded(damage, by);
    if (IsDead() && GetCamp() == 1) {
        if (VLCampaignInterface* campaign = VLCampaignInterface::mpInstance) campaign->AddValue(kScore, kScoreOfAKill);
    }
}

// The statistics count the dead of camp 0, while the score in GetWounded is for camp 1.
void VLElementActorSoldier::Kill(VLElement* killer) {
    VLElementActorNPC::Kill(killer);
    if (GetCamp() == 0) {
        if (VLMissionStatInterface* statistics = VLMissionStatInterface::mpInstance) statistics->AddKilledSoldier();
    }
}

void VLElementActorSoldier::SendCondolationCard(VLSequenceElement* element) {
    if (element->meCommand == kWaspCommand) mbChasedByWasp = false;
    VLElementActorNPC::SendCondolationCard(element);
}

// The stance wanted -------------------------------------------------------------------------------------

void VLElementActorSoldier::LaunchOwnCommand(VLcommand command) {
    // Without a manager nothing is launched, yet SetAttentiveMode still records the wish.
    if (mpSequenceManager == nullptr) return;
    mpSequenceManager->LaunchSequenceElement("", 0, new VLSequenceElement(1, command, this));
}

// mbAttentiveMode is the stance wanted, mbAttentiveStance the one he is in; the second changes
// later, when the launched command is translated or played. Asking again for the same mode
// launches nothing. The waiting animations 3 and 140 launch the command again if the two still
// differ.
void VLElementActorSoldier::SetAttentiveMode(bool on, bool animated) {
    if (on != mbAttentiveMode) {
        if (on) {
            LaunchOwnCommand(kTakeStance);
        } else if (animated && mpSprite->HasAnimation(VLanimation(kLeaveStanceAnimation))) {
            LaunchOwnCommand(kLeaveStanceAnimated);
        } else {
            LaunchOwnCommand(kLeaveStance);
        }
    }
    mbAttentiveMode = on;
}

// The drunk ---------------------------------------------------------------------------------------------

void VLElementActorSoldier::TurnDrunken() {
    // The mask wraps the difference into 0 to 15: from sector 14 to 2 it is 4. As 13 means three
    // sectors the other way round, 3 to 13 covers every turn of at least three sectors in either
    // direction.
    const uint32_t turn = (static_cast<uint32_t>(mpSprite->musTargetDirection) - mpSprite->musDirection) & 15;
    mpSprite->TurnSlow(turn >= 3 && turn <= 13 ? 2 : 5);
}

// Bends the finished path by inserting extra walking orders near the middle of its legs. More
// alcohol means more passes and wider detours.
void VLElementActorSoldier::PostProcessPath(VLSequenceElementMovement* movement) {
    VLElementActorHuman::PostProcessPath(movement);
    const uint32_t alcohol = mubBloodAlcohol;
    if (alcohol == 0 || movement->meCommand == kDoorPassage) return;
    const bool running = movement->meAnimation == VLanimations::kRun;
    // One pass for each begun step: with alcohol 70 a walker gets three passes (0, 30, 60), a
    // runner two (0, 60).
    const uint32_t step = running ? 60 : 30;
    float factor = 0.0f;
    if (running) {
        // Below 30 the factor stays at its value for 30 (30 * 0.003 = 0.09), so even a little ale
        // shows; the walking factor does the same with 0.3.
        factor = alcohol < 30 ? 0.09f : static_cast<float>(alcohol) * 0.003f;
    } else {
        factor = alcohol < 30 ? 0.29999998f : static_cast<float>(alcohol) * 0.01f;
    }
    const VLSpriteInterface& sprite = *mpSprite;
    const KXGeoBoundingBox2D moveBox = sprite.GetMoveBox(sprite.mulPosture);
    const KXGeoVector2D halfSize((moveBox.GetBottomRight().x - moveBox.GetTopLeft().x) / 2.0f,
                                 (moveBox.GetBottomRight().y - moveBox.GetTopLeft().y) / 2.0f);
    muwWanderingPasses = 0;
    // Detours are copies of walking or running orders, so a later pass can bend the legs an
    // earlier one made.
    for (uint32_t pass = 0; pass < alcohol; pass += step) {
        ++muwWanderingPasses;
        KXGeoPoint2D from = sprite.mpointMap;
        for (int32_t i = 0; i < movement->mlistOrders.GetSize(); ++i) {
            VLOrder* order = movement->mlistOrders[i];
            // Other orders are skipped without moving `from`, so the next leg is still measured
            // from the last walking target.
            if (order->meAnimation != VLanimations::kWalk && order->meAnimation != VLanimations::kRun) continue;
            const KXGeoPoint2D to = order->mptTarget;
            const KXGeoVector2D gap(to.x - from.x, to.y - from.y);
            const KXGeoPoint2D middle((from.x + to.x) / 2.0f, (from.y + to.y) / 2.0f);
            for (uint32_t attempt = 0; attempt < kWanderTries && mpGrid != nullptr; ++attempt) {
                KXGeoVector2D aside;
                aside.SetSector0to15(static_cast<uint8_t>(KXRandom::Draw() % 16), 1.0f);
                // The draw gives 0 to 15. For a gap norm of 100 and the factor 0.3 the longest
                // detour is 15 * 100 * 0.03 * 0.3 = 13.5; a draw of 0 puts the point on the middle
                // itself.
                const float length =
                    static_cast<float>(KXRandom::Draw() % 16) * gap.MaxNorm(1.0f) * 0.03f * factor;
                const KXGeoPoint2D point(middle.x + aside.x * length, middle.y + aside.y * length);
                // Both halves of the bent leg must be passable: from the start to the new point,
                // and from there to the old target.
                if (mpGrid->IsStraightMovementAutorized(from, point, sprite.musLayer, moveBox) &&
                    mpGrid->IsReachableThick(point, to, sprite.musLayer, halfSize)) {
                    // The copy keeps the leg's animation and other fields; only its target
                    // differs.
                    auto* detour = new VLOrder(*order);
                    detour->mptTarget = point;
                    movement->InsertOrder(detour, static_cast<uint16_t>(i));
                    // The detour now stands at i and the old leg behind it. Stepping over it keeps
                    // this pass from handling the same leg twice.
                    ++i;
                    break;
                }
            }
            // The next leg starts at the old target, which the detour leaves unchanged.
            from = to;
        }
    }
}

// Shield and arrows ----------------------------------------------------------------------------------------

void VLElementActorSoldier::UpdateShield() {
    const VLHtHWeaponProfile* weapon = mpSword != nullptr ? mpSword->mpProfile : nullptr;
    // Without a sword or its profile the obstacle stays as it was last set.
    if (weapon == nullptr) return;
    const KXGeoVector2D v = GetFacingVector();
    const uint16_t h = weapon->muwShieldHeight;
    const KXGeoVector3D& at = mpSprite->mvPosition3D;
    // A low shield is lifted more: height 30 gives 20, height 39 gives 11, and from 40 on it is
    // 10.
    const float above = h < kLowShield ? static_cast<float>(50 - h) : 10.0f;
    const KXGeoPoint3D base(at.x + kShieldAhead * v.x, at.y + kShieldAhead * v.y, at.z + above);
    mShieldObstacle.UpdateBox(base, v, KXGeoVector3D(weapon->muwShieldWidth, 5.0f, h));
}

bool VLElementActorSoldier::IsHurtableByArrow(const VLElementArrow* arrow) const {
    if (!VLElementActorHuman::IsHurtableByArrow(arrow)) return false;
    if (mpSword == nullptr) return true;
    const uint16_t protection =
        mpSword->GetProtection(this, reinterpret_cast<const VLElement*>(arrow), VLSword::ThrustLeft);
    // The draw is 0 to 100, so a protection of 60 lets 40 of 101 values through, and 100 or more
    // stops every arrow. Each call draws anew and may answer differently for the same arrow.
    return KXRandom::Draw() % 101 > protection;
}

// Fighting and helping -------------------------------------------------------------------------------------

bool VLElementActorSoldier::IsAbleToFight() {
    if (IsDead() || IsConcussed() || mpSprite->mulPosture == 18 || mpCarrier != nullptr || !mbActive) return false;
    switch (mState) {
    case AISTATE_DEFAULT: case AISTATE_WONDERING: case AISTATE_SEEKING:
        return true;
    case AISTATE_ATTACKING:
        // While attacking he can fight except in the substates from GOT_HIT to HITTING, both
        // included; this relies on their order in the enumeration.
        return mSubstate < SUBSTATE_ATTACKING_GOT_HIT || mSubstate > SUBSTATE_ATTACKING_HITTING;
    default:
        return false;
    }
}

// Unlike IsAbleToFight, this asks neither for posture, carrier nor activity, and an attacking
// soldier cannot help.
bool VLElementActorSoldier::IsAbleToHelp() {
    if (IsDead() || IsConcussed()) return false;
    switch (mState) {
    case AISTATE_DEFAULT: case AISTATE_WONDERING:
        return true;
    case AISTATE_SEEKING:
        // The seeking substates that leave him free to help are given by number, so this list must
        // follow any renumbering of the enumeration.
        switch (static_cast<uint32_t>(mSubstate)) {
        case 71: case 95: case 96: case 97: case 98: case 109: case 121: case 122:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

// The line ---------------------------------------------------------------------------------------------------

void VLElementActorSoldier::UpdateLeftCombatNeighbour(VLElementActorHuman* human) {
    // The old neighbour lets go first. If `human` already stood here, his right link would
    // otherwise still name this soldier, and releasing it below would clear the left link just
    // set.
    if (mpLeftCombatNeighbour != nullptr) mpLeftCombatNeighbour->SetRightCombatNeighbour(nullptr);
    mpLeftCombatNeighbour = human;
    if (human != nullptr) {
        // The new neighbour leaves his former right one before he is tied to this soldier. With A
        // beside B, X taking A as his left frees B's left link, then joins A and X. The null
        // argument ends the chain of calls.
        human->UpdateRightCombatNeighbour(nullptr);
        human->SetRightCombatNeighbour(this);
    }
}

// The mirror of UpdateLeftCombatNeighbour, with the same order of release and link; null only
// unties him.
void VLElementActorSoldier::UpdateRightCombatNeighbour(VLElementActorHuman* human) {
    if (mpRightCombatNeighbour != nullptr) mpRightCombatNeighbour->SetLeftCombatNeighbour(nullptr);
    mpRightCombatNeighbour = human;
    if (human != nullptr) {
        human->UpdateLeftCombatNeighbour(nullptr);
        human->SetLeftCombatNeighbour(this);
    }
}

// Messages to the brain ------------------------------------------------------------------------------------------

void VLElementActorSoldier::TellBrain(VLStimulus stimulus) { Think(stimulus); }

void VLElementActorSoldier::WarnForStrike(VLElementActorHuman* opponent) {
    TellBrain(MakeStimulus(EVENT_SWORDSTRIKE, opponent));
}

void VLElementActorSoldier::SendBeforeDoorToFight(VLposition position, uint16_t first, uint16_t second,
                                                  VLElementActorHuman* opponent) {
    VLStimulus stimulus = MakeStimulus(EVENT_DOOR_COMBAT);
    // The kind tells the reader which fields of mInfo hold values, so it must match the four
    // filled below.
    stimulus.mlInfoKind = VLStimulus::InfoValuesPositionElement;
    stimulus.mInfo.mPosition = position;
    stimulus.mInfo.muwValue = first;
    stimulus.mInfo.muwSecondValue = second;
    stimulus.mInfo.mpElement = opponent;
    TellBrain(stimulus);
}
