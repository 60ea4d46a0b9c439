// Life, coma and damage of the playable character. Life points and the coma flag live in the
// campaign status, so that they outlast the mission.
#include <algorithm>
#include <cmath>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLMissionStatInterface.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/geometry/KXGeoVector2D.h"

namespace {

// Decides what harm does to a playable character and how it fights. The setters wrap the human's
// versions: they call the base class and then bring portrait, speech, selection or campaign into
// line with the result. A fatal wound either becomes a coma, paid for with an amulet, or goes on
// to the human's handling. The coma flag steers the concussion, so it is changed before the
// concussion is set. Damage goes through a check for carried bodies and shoulder pairs first; the
// rest answers strikes, sends the character to a door, judges whether opponents block its way and
// places the shield.
constexpr int16_t kComaLife = 5;
constexpr int16_t kWokenLife = 50;
constexpr uint16_t kComaConcussion = 300;
constexpr int32_t kScorePerLevel = 100;
constexpr uint32_t kDeath = 20;
constexpr uint16_t kQuickActionSlots = 3;
// The room a fighter needs between the opponents in front of him, and the band ahead in which
// they stand in his way.
constexpr float kPassingRoom = 70.0f;
constexpr float kAheadFrom = 5.0f;
constexpr float kAheadTo = 30.0f;
constexpr VLaction kBigShield = VLaction(7);

// Without a campaign the count is 0, so a positive count also proves that mpInstance is set.
// GetWounded relies on this when it takes an amulet away.
int32_t Amulets() {
    return VLCampaignInterface::mpInstance != nullptr ? VLCampaignInterface::mpInstance->GetValue(kAmulets) : 0;
}

// The character's own sequence manager launches the element (the world's when it has none).
void Launch(VLElementActorPC& pc, VLSequenceElement* element) {
    VLSequenceManager* manager = pc.mpSequenceManager != nullptr ? pc.mpSequenceManager : VLSequenceManager::mpInstance;
    if (manager != nullptr) {
        manager->LaunchSequenceElement("", 0, element);
    } else {
        // The element is given away in either case, to a manager or to deletion, so callers must
        // not use it after Launch.
        delete element;
    }
}

// Coma and death both end here: the macros in slots 0 to 2 are deleted and the portrait burns.
void AbortQuickActionsAndBurn(VLElementActorPC& pc) {
    for (uint32_t slot = 0; slot < kQuickActionSlots; ++slot) pcorders::SendPC(MSG_DELETE_MACRO, &pc, slot);
    if (pc.mpPortrait != nullptr) pc.mpPortrait->Burn();
}

// A carrier drops the body at once before the human's reactions; the shoulder pair falls apart
// instead of them (true).
bool TranslateCarryingDamage(VLElementActorPC& pc, VLSequenceElementDamage* damage) {
    switch (pc.mpSprite->mulPosture) {
    case 11:
        pc.DropCorpse(12, true);
        return false;
    case 14: case 15: case 16:
        pc.TranslateShoulderDamage(damage);
        return true;
    default:
        return false;
    }
}

}  // namespace

int16_t VLElementActorPC::GetLifePoints() const { return mpPCStatus->mwLifePoints; }

void VLElementActorPC::StoreLifePoints(int16_t life) { mpPCStatus->mwLifePoints = life; }

bool VLElementActorPC::IsInComa() const { return mpPCStatus->mbInComa; }

// The level is read back after the human's setter instead of being taken from life, so portrait
// and speech follow what was stored. The loss must exceed 20 for speech 8: a fall from 100 to 80
// does not trigger it, one to 79 does.
void VLElementActorPC::SetLifePoints(int16_t life, VLElement* by, bool show) {
    const int16_t before = GetLifePoints();
    VLElementActorHuman::SetLifePoints(life, by, show);
    const int16_t now = GetLifePoints();
    if (mpPortrait != nullptr) {
        mpPortrait->SetLifeLevel(static_cast<uint16_t>(now), MaxLife);
    }
    if (now == 0 && !IsInComa()) {
        HeroSpeaking(10, 0, 255);
    } else if (now < before - 20) {
        HeroSpeaking(8, 0, 255);
    }
}

uint16_t VLElementActorPC::GetConcussionHealingSpeed() const { return mpProfile->muwConcussionHealingSpeed; }

bool VLElementActorPC::IsAbleToFight() {
    const VLposture posture = mpSprite->mulPosture;
    return !IsDead() && !mbUnconscious && mbActive && posture != 21 && posture != 22;
}

// The coma and death --------------------------------------------------------------------------------

bool VLElementActorPC::IsSelectedByPlayer() {
    return VLEngine::mpEngine != nullptr && VLEngine::mpEngine->IsSelected(this);
}

// Settles whether a wound is fatal before the human's rule applies it. Damage equal to the
// remaining life counts as fatal, such as 30 against 30. In a coma a fatal wound is ignored, while
// a smaller one still reaches the human's version.
void VLElementActorPC::GetWounded(uint32_t damage, VLElement* by) {
    // Compared as signed 64-bit numbers, so that neither a very large damage turns negative nor a
    // negative life turns into a huge value.
    if (static_cast<int64_t>(damage) >= GetLifePoints()) {
        if (IsInComa()) return;
        if (IsVIP() && Amulets() > 0) {
            // The flag goes first, so that the setters below already find the character in its
            // coma.
            mpPCStatus->mbInComa = true;
            SetLifePoints(kComaLife, by, false);
            SetConcussionOfTheBrain(kComaConcussion, by, false);
            AbortQuickActionsAndBurn(*this);
            SetPosture(VLposture(3));
            VLCampaignInterface::mpInstance->AddValue(kAmulets, -1);
            return;
        }
    }
    VLElementActorHuman::GetWounded(damage, by);
}

void VLElementActorPC::ResetComa() {
    // Has to come before the concussion call. While the flag is set, SetConcussionOfTheBrain
    // replaces the 0 with 300 and the character would stay stunned.
    mpPCStatus->mbInComa = false;
    SetConcussionOfTheBrain(0, nullptr, true);
    HeroSpeaking(19, 0, 255);
    SetLifePoints(kWokenLife, nullptr, false);
    Wait();
}

void VLElementActorPC::SetConcussionOfTheBrain(uint16_t value, VLElement* by, bool forced) {
    // In a coma the value asked for is ignored and 300 is set, so healing the concussion alone
    // does not end the coma; ResetComa does, by clearing the flag.
    VLElementActorHuman::SetConcussionOfTheBrain(IsInComa() ? kComaConcussion : value, by, forced);
    if (mbUnconscious && IsSelectedByPlayer()) pcorders::SendPC(MSG_UNSELECT_CHARACTER, this);
}

// Reports the death to the interface, the campaign and the statistics first, and runs the human's
// version last.
void VLElementActorPC::Kill(VLElement* by) {
    VLCampaignInterface* const campaign = VLCampaignInterface::mpInstance;
    VLMissionStatInterface* const statistics = VLMissionStatInterface::mpInstance;
    const bool vip = IsVIP();
    // A VIP with amulets left is neither announced with message 20 nor taken out of the gang.
    if (!vip || Amulets() <= 0) {
        pcorders::SendPC(kDeath, this);
        if (campaign != nullptr) campaign->RemoveFromGang(mpDescription);
    }
    // A character who is no VIP has left the gang by this point, so the search for a peasant runs
    // on those who remain. The trumpet is enabled only when one is found.
    if (!vip && campaign != nullptr && campaign->GetRandomPeasantFromGang(mpProfile) != nullptr && mpPortrait != nullptr) {
        mpPortrait->EnableTrumpet();
    }
    // Every member of the band who dies is an outlaw lost, the hero and his named companions too.
    if (statistics != nullptr) statistics->AddLostCharacter();
    if (statistics != nullptr) statistics->RemoveNewPC(mpDescription);
    AbortQuickActionsAndBurn(*this);
    VLElementActorHuman::Kill(by);
}

// Compares the skill's level before and after the human's version. The score is added once per
// call, however far the level moved: from 2 to 4 gives 100, not 200.
void VLElementActorPC::AddExperience(VLHumanStatus::VLSkillName skill, uint32_t amount) {
    const uint32_t before = mpStatus != nullptr ? mpStatus->GetLevel(skill) : 0;
    VLElementActorHuman::AddExperience(skill, amount);
    if (mpStatus != nullptr && mpStatus->GetLevel(skill) != before && VLCampaignInterface::mpInstance != nullptr) {
        VLCampaignInterface::mpInstance->AddValue(kScore, kScorePerLevel);
    }
}

// The sword fight ------------------------------------------------------------------------------------

bool VLElementActorPC::EnterSwordFight(VLElementActorHuman* human, bool onlyIfFree, VLLineJump* line) {
    // The shield's cover ends first, and stays ended even if the human's version then refuses the
    // fight.
    SetShieldProtected(nullptr);
    return VLElementActorHuman::EnterSwordFight(human, onlyIfFree, line);
}

// Lets a fighting character answer a strike by itself as long as the player has not selected it.
void VLElementActorPC::WarnForStrike(VLElementActorHuman*) {
    if (mlistOpponents.GetSize() == 0 || IsSelectedByPlayer()) return;
    const uint32_t current = mpCurrentElement != nullptr ? uint32_t{mpCurrentElement->meCommand} : 0;
    // A strike already under way, commands 59 to 67, is not interrupted by another answer.
    if (current >= 59 && current <= 67) return;
    const VLcommand answer = ProposeGoodSwordStrike(true);
    // Answer 52 concerns the character alone, while 59 to 67 need the principal opponent as
    // partner. Any other proposal launches nothing.
    if (answer == 52) {
        Launch(*this, new VLSequenceElement(1, answer, this));
    } else if (answer >= 59 && answer <= 67) {
        Launch(*this, new VLSequenceElementInteraction(1, answer, this, GetPrincipalOpponent()));
    }
}

// Builds one sequence in numbered stages: wait, walk, turn, and possibly engage. The turn takes
// the number level holds once the move is built, and the engagement the one after it.
void VLElementActorPC::SendBeforeDoorToFight(VLposition where, uint16_t facing, uint16_t wait,
                                             VLElementActorHuman* opponent) {
    auto* sequence = new VLSequence();
    auto* waiting = new VLSequenceElementGeneric(1, VLcommand(160), this);
    waiting->SetProperty(VLfield(2), wait);
    waiting->AppendToSequence(sequence);
    uint16_t level = 2;
    const VLSpriteInterface& me = *mpSprite;
    // Without a way the move builder has the character say so; nothing is sent.
    if (!sequence->AppendMoveToSequence(level, this, VLanimation(10), me.mpointMap, me.mpSector, me.musLayer,
                                        KXGeoPoint2D(where.mfX, where.mfY), where.mpSector, where.muwLayer, nullptr,
                                        0.0f, 0, 1.0f)) {
        delete sequence;
        return;
    }
    auto* turn = new VLSequenceElementGeneric(level, VLcommand(26), this);
    turn->SetProperty(VLfield(0), facing);
    turn->AppendToSequence(sequence);
    // Only a character for whom IsOrrin holds engages a VIP. Another one still walks there and
    // turns, but starts no fight.
    if (opponent != nullptr && (IsOrrin() || !opponent->IsVIP())) {
        auto* engage = new VLSequenceElementGeneric(static_cast<uint16_t>(level + 1), VLcommand(50), this);
        engage->SetProperty(VLfield(33), static_cast<VLElement*>(opponent));
        engage->SetProperty(VLfield(24), static_cast<VLLine*>(nullptr));
        engage->SetProperty(VLfield(34), false);
        engage->AppendToSequence(sequence);
    }
    VLSequenceManager* manager = mpSequenceManager != nullptr ? mpSequenceManager : VLSequenceManager::mpInstance;
    if (manager != nullptr) {
        manager->LaunchSequence("", 0, sequence);
    } else {
        // The sequence belongs to this method until a manager takes it, so it is deleted when
        // there is no manager, just as when there is no way.
        delete sequence;
    }
}

// Measures the gap between opponents on either side of the direction of travel and reports one too
// narrow to pass. A single opponent cannot close a gap, hence the early return.
bool VLElementActorPC::EnemiesAreBlockingMyMovement() const {
    if (mlistOpponents.GetSize() < 2) return false;
    const VLSpriteInterface& me = *mpSprite;
    KXGeoVector2D step(me.mpointMap - me.mpointAuxiliaryB);
    // y is scaled by kGroundY here and for the opponents' offsets below; both must use the same
    // scale, or the distances ahead and across would not fit the direction.
    step.y *= kGroundY;
    // Standing still, nobody is in the way.
    if (step.x == 0.0f && step.y == 0.0f) return false;
    step.Normalize(1.0f);
    const KXGeoVector2D side = step.GetNormal(true, 1.0f);
    float left = kPassingRoom;
    float right = kPassingRoom;
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
        KXGeoVector2D d(mlistOpponents[i].mpOpponent->mpSprite->mpointMap - me.mpointMap);
        d.y *= kGroundY;
        const float ahead = d * step;
        if (ahead < kAheadFrom || ahead > kAheadTo) continue;
        const float across = d * side;
        if (across >= 0.0f) {
            left = std::min(left, across);
        } else {
            right = std::min(right, -across);
        }
    }
    // Both sides start at 70, so opponents on one side alone do not block, not even one straight
    // ahead: 0 + 70 is not below 70. With one at 30 on one side and one at 25 on the other the gap
    // is 55 and the way is blocked; 30 and 45 leave 75, which is enough.
    return left + right < kPassingRoom;
}

// Damage while carrying or on shoulders ------------------------------------------------------------------

void VLElementActorPC::TranslateDamage(VLSequenceElementDamage* damage) {
    // True means that the damage element has already received its orders, so the human's version
    // is skipped, or the element would be translated twice. The four translators below keep the
    // same rule.
    if (!TranslateCarryingDamage(*this, damage)) VLElementActorHuman::TranslateDamage(damage);
}

void VLElementActorPC::TranslateArrowDamage(VLSequenceElementDamage* damage) {
    if (!TranslateCarryingDamage(*this, damage)) VLElementActorHuman::TranslateArrowDamage(damage);
}

void VLElementActorPC::TranslateHitDamage(VLSequenceElementDamage* damage) {
    if (!TranslateCarryingDamage(*this, damage)) VLElementActorHuman::TranslateHitDamage(damage);
}

void VLElementActorPC::TranslatePushDamage(VLSequenceElementDamage* damage, uint32_t flags) {
    if (!TranslateCarryingDamage(*this, damage)) VLElementActorHuman::TranslatePushDamage(damage, flags);
}

void VLElementActorPC::TranslateSwordDamage(VLSequenceElementDamage* damage, uint32_t flags) {
    if (!TranslateCarryingDamage(*this, damage)) VLElementActorHuman::TranslateSwordDamage(damage, flags);
}

// Breaks up a shoulder pair: the one hit gets a fall and a roll, the partner an element of its
// own. Posture 16 is the one on top, who finds the partner through the carrier; otherwise the
// partner is the carried body.
void VLElementActorPC::TranslateShoulderDamage(VLSequenceElementDamage* damage) {
    auto* fall = new VLOrder();
    fall->mbParam3 = false;
    if (mpSprite->mulPosture == 16) {
        fall->meAnimation = VLanimation(301);
        damage->mePriority = VLpriority(0);
        auto* below = dynamic_cast<VLElementActorPC*>(GetCarrier());
        // GetCarrier is asked before this line, since the link is gone afterwards. The companion's
        // end is cut below.
        mpCarrier = nullptr;
        if (below != nullptr) {
            fall->mv3D = below->mpSprite->mvPosition3D;
            below->mpCarriedBody = nullptr;
            Launch(*this, new VLSequenceElement(1, VLcommand(45), below));
        }
    } else {
        fall->meAnimation = VLanimation(44);
        if (mpCarriedBody != nullptr) {
            auto* rollOff = new VLSequenceElement(1, VLcommand(45), mpCarriedBody);
            mpCarriedBody->TranslateRoll(rollOff);
            Launch(*this, rollOff);
        }
    }
    // The fall has to be in the element before TranslateRoll works on it, or it would end up
    // behind the roll.
    damage->InsertOrderAsLast(fall);
    TranslateRoll(damage);
}

// The shield ------------------------------------------------------------------------------------------

void VLElementActorPC::UpdateShield() {
    const KXGeoVector2D v = GetFacingVector();
    const bool big = HasAction(kBigShield);
    const KXGeoVector3D& at = mpSprite->mvPosition3D;
    // The box stands 10 in front of the character. The big shield starts lower and is taller, so
    // both reach the same top: 10 + 50 and 20 + 40 are 60 above the character's position.
    const KXGeoPoint3D base(at.x + 10.0f * v.x, at.y + 10.0f * v.y, at.z + (big ? 10.0f : 20.0f));
    mShieldObstacle.UpdateBox(base, v, big ? KXGeoVector3D(40.0f, 5.0f, 50.0f) : KXGeoVector3D(30.0f, 5.0f, 40.0f));
}

// Turns the character towards its danger point, or else away from the companion it covers, and
// returns the animation that suits a walk to point with that facing. A danger point of all zeros
// counts as none.
VLanimation VLElementActorPC::FaceDangerPoint(const KXGeoPoint2D& point) {
    VLSpriteInterface& me = *mpSprite;
    const KXGeoPoint2D here(me.mvPosition3D.x, me.mvPosition3D.y);
    // Without a danger point or a covered companion the character keeps its facing.
    KXGeoVector2D ahead = GetFacingVector();
    const bool danger = mvDangerPoint.x != 0.0f || mvDangerPoint.y != 0.0f || mvDangerPoint.z != 0.0f;
    if (danger) {
        ahead = KXGeoVector2D(mvDangerPoint.x - here.x, mvDangerPoint.y - here.y);
    } else if (mpShieldProtected != nullptr) {
        const KXGeoVector3D& covered = mpShieldProtected->mpSprite->mvPosition3D;
        // Runs from the companion to the character, so the character turns its back on the one it
        // covers.
        ahead = KXGeoVector2D(here.x - covered.x, here.y - covered.y);
    }
    if (danger || mpShieldProtected != nullptr) me.musTargetDirection = ahead.GetSector0to15(MapYScale);
    me.Turn();
    float angle = ahead.Angle(KXGeoVector2D(point - here), 1.0f);
    // Brings the angle into 0 to 2 pi before the quarters are compared: -90 degrees becomes 270
    // and gives 177. What none of the three tests catches lies within 45 degrees of straight ahead
    // and gives 174.
    if (angle < 0.0f) angle += 2.0f * kPi;
    if (angle >= kPi / 4.0f && angle < 3.0f * kPi / 4.0f) return VLanimation(176);
    if (angle >= 3.0f * kPi / 4.0f && angle < 5.0f * kPi / 4.0f) return VLanimation(175);
    if (angle >= 5.0f * kPi / 4.0f && angle < 7.0f * kPi / 4.0f) return VLanimation(177);
    return VLanimation(174);
}
