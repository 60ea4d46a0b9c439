// The opponents of a human's sword fights: a symmetric relation that both sides keep, each human
// listing the humans it fights, the first being its principal opponent.
#include <cmath>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr VLstimulusType kEnterSwordfight = VLstimulusType(23);
constexpr VLstimulusType kQuitSwordfightStimulus = VLstimulusType(24);
constexpr VLcommand kEnterSwordfightCommand = VLcommand(50);
constexpr VLcommand kQuitSwordfightCommand = VLcommand(51);
// The largest height between two fighters standing in different sectors.
constexpr float kMaxHeightAcross = 40.0f;


// Buildings, and lifts of kind 2 or 3, hold no fight.
bool ForbidsFight(const VLSector* sector) {
    // An unknown sector does not forbid a fight.
    if (sector == nullptr) return false;
    if (sector->IsOfType(VLsectorTypeBuilding)) return true;
    if (!sector->IsOfType(VLsectorTypeLift)) return false;
    const auto* lift = dynamic_cast<const VLSectorLift*>(sector);
    return lift != nullptr && (lift->mulKind == 2 || lift->mulKind == 3);
}

// Being caught in a net counts here, whereas CheckOpponents looks only at death and
// unconsciousness.
bool IsOutOfAction(const VLElementActorHuman* human) {
    return human->IsDead() || human->mbUnconscious || human->muwNetCount != 0;
}

float MapDistance(const VLElementActorHuman* a, const VLElementActorHuman* b) {
    const KXGeoPoint2D& p = a->mpSprite->mpointMap;
    const KXGeoPoint2D& q = b->mpSprite->mpointMap;
    return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
}

// Gives the same jump line as seen from the other fighter's side; no line stays no line.
VLLineJump* Partner(const VLLineJump* line) { return line != nullptr ? line->mpOpposite : nullptr; }

}  // namespace

// Returns the position in the list or -1. Position 0 is the principal opponent, which is why
// callers tell 0 from larger values.
int32_t VLElementActorHuman::FindOpponent(const VLElementActorHuman* human) const {
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
        if (mlistOpponents[i].mpOpponent == human) return i;
    }
    return -1;
}

VLElementActorHuman* VLElementActorHuman::GetPrincipalOpponent() const {
    return mlistOpponents.GetSize() > 0 ? mlistOpponents[0].mpOpponent : nullptr;
}

bool VLElementActorHuman::HasAsOpponent(const VLElementActorHuman* human) const { return FindOpponent(human) >= 0; }

// Changes this side of the relation only; the caller must add the other side. A newcomer goes to
// the front and becomes principal. A known opponent is swapped to the front with the new line, so
// adding C to A, B, C gives C, B, A, and the result is false.
bool VLElementActorHuman::AddOpponent(VLElementActorHuman* human, VLLineJump* line) {
    const int32_t index = FindOpponent(human);
    if (index > 0) {
        const VLSwordfightOpponent principal = mlistOpponents[0];
        mlistOpponents[0] = mlistOpponents[index];
        mlistOpponents[index] = principal;
        mlistOpponents[0].mpJumpLine = line;
    }
    if (index >= 0) return false;
    mlistOpponents.InsertFirst(VLSwordfightOpponent{human, line});
    ComputeRelativeFightingAbility();
    // EnterSwordFight adds the other side first, so when two free humans meet, the one entering
    // finds its opponent's list filled and takes the initiative.
    if (human->mlistOpponents.GetSize() > 0) TakeSmalltalkInitiative();
    return true;
}

// Removes one side of the relation only, so callers pair it with the same call on the other human.
// The last opponent's departure ends the fight.
bool VLElementActorHuman::DeleteOpponent(VLElementActorHuman* human) {
    const int32_t index = FindOpponent(human);
    if (index < 0) return false;
    mlistOpponents.Delete(index);
    ComputeRelativeFightingAbility();
    if (mlistOpponents.GetSize() == 0) {
        QuitSwordFight();
    } else if (GetPrincipalOpponent()->mlistOpponents.GetSize() > 0) {
        TakeSmalltalkInitiative();
    }
    return true;
}

void VLElementActorHuman::QuitSwordFight() {
    // The opponents let go of this human first; one left alone quits in turn.
    const KXList<VLSwordfightOpponent> opponents = mlistOpponents;
    // Emptied before the loop, which runs over the copy: an opponent left alone quits from inside
    // DeleteOpponent, and that must not disturb the list being walked.
    mlistOpponents.Destroy();
    for (int32_t i = 0; i < opponents.GetSize(); ++i) opponents[i].mpOpponent->DeleteOpponent(this);
    // The dead only leave the relation; they get no actions back and no stimulus.
    if (IsDead()) return;
    if (VLPCInterface* pc = AsPC(this)) pc->EnableAllActionsTemp();
    if (IsSoldier()) TellBrain(MakeStimulus(kQuitSwordfightStimulus));
}

bool VLElementActorHuman::CheckOpponents() const {
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
        const VLElementActorHuman* opponent = mlistOpponents[i].mpOpponent;
        if (opponent->IsDead() || opponent->mbUnconscious) return false;
    }
    return true;
}

// Without a sword the range is 0, which rules out entering a fight at any distance above 0.
float VLElementActorHuman::GetSwordRange(uint32_t distance) const {
    return mpSword != nullptr ? static_cast<float>(mpSword->GetRange(VLWeaponDistance(distance))) : 0.0f;
}

void VLElementActorHuman::PrepareToEnterSwordFight(VLElementActorHuman* human) {
    // Someone already fighting is neither stopped nor told again.
    if (mlistOpponents.GetSize() > 0) return;
    Stop(VLpriority(7));
    if (this->IsSoldier()) TellBrain(MakeStimulus(kEnterSwordfight, human));
}

bool VLElementActorHuman::CanEnterSwordfightWith(const VLElementActorHuman* human) const {
    if (IsOutOfAction(this) || human == nullptr || IsOutOfAction(human)) return false;
    if (ForbidsFight(mpSprite->mpSector) || ForbidsFight(human->mpSprite->mpSector)) return false;
    // A soldier who is a VIP fights only Orrin. The rule is tested from both sides, so the answer
    // does not depend on who is asked.
    if (this->IsSoldier() && IsVIP() && !human->IsOrrin()) return false;
    if (human->IsSoldier() && human->IsVIP() && !IsOrrin()) return false;
    return true;
}

// Links the two humans on both sides and makes room for the pair first. A refusal returns false
// before any opponent list is touched, though the shoot list is cleared either way. A known
// opponent skips the reach tests and is only moved to the front.
bool VLElementActorHuman::EnterSwordFight(VLElementActorHuman* human, bool onlyIfFree, VLLineJump* line) {
    ClearShootList();
    if (!CanEnterSwordfightWith(human)) return false;
    const bool known = HasAsOpponent(human);
    if (!known) {
        if (!IsWithinSwordReach(human)) return false;
        if (onlyIfFree) {
            if (mlistOpponents.GetSize() > 0) return false;
            const VLElementActorHuman* principal = human->GetPrincipalOpponent();
            // The other human may already have an opponent, but not one whose principal fights
            // several: joining a duel is allowed, joining someone ganging up with others on one
            // man is not.
            if (principal != nullptr && principal->mlistOpponents.GetSize() > 1) return false;
        }
        if (human->IsRider() && human->mulActionState == VLactionState(3)) return false;
    }
    mbKeepSwordfightDistance = false;
    if (human->mlistOpponents.GetSize() == 0) {
        // The other human is not fighting yet, so it is sent into the fight by an order of its
        // own, with the line seen from its side.
        LaunchSwordfightEntry(human, this, Partner(line));
    } else if (!known) {
        // The opponents of h that fight others too let go of h.
        for (int32_t i = human->mlistOpponents.GetSize() - 1; i >= 0; --i) {
            // Walking down keeps the lower positions valid after a deletion; this test covers
            // lists that the calls below shorten further.
            if (i >= human->mlistOpponents.GetSize()) continue;
            VLElementActorHuman* other = human->mlistOpponents[i].mpOpponent;
            if (other->mlistOpponents.GetSize() > 1) {
                other->DeleteOpponent(human);
                human->DeleteOpponent(other);
            }
        }
        if (mlistOpponents.GetSize() > 0 && human->mlistOpponents.GetSize() > 0) {
            // Both still have other opponents, and only one may bring them into the new pair. In
            // line formation this human keeps its own and the other lets go; otherwise it is the
            // reverse.
            VLElementActorHuman* side = IsInLineFormation() ? human : this;
            while (side->mlistOpponents.GetSize() > 0) {
                VLElementActorHuman* other = side->mlistOpponents[0].mpOpponent;
                other->DeleteOpponent(side);
                // Each pass must remove the entry at 0 from this side too, or the loop would not
                // end.
                side->DeleteOpponent(other);
            }
        }
    }
    // Done after the clearing above, which could otherwise remove the new link. Each side gets the
    // line that lies on its own side.
    human->AddOpponent(this, Partner(line));
    AddOpponent(human, line);
    if (VLPCInterface* pc = AsPC(this)) {
        if (VLMessengerInterface::mpInstance != nullptr) {
            VLMessengerInterface::mpInstance->ForwardMessage(VLMessagePC(MSG_SELECT_ACTION, pc, 0));
        }
        // The actions stay off until QuitSwordFight or EvaluateOpponents turns them back on.
        pc->DisableAllActionsTemp();
    }
    return true;
}

// Drops the opponents that are out of reach of both swords. With ranges 50 and 70, a distance of
// 60 keeps the fight going, since one of the two can still strike.
void VLElementActorHuman::QuitSwordfightWithFarOpponents() {
    const float range = GetSwordRange(3);
    bool dropped = false;
    for (int32_t i = mlistOpponents.GetSize() - 1; i >= 0; --i) {
        // The cascades below may shorten the list.
        if (i >= mlistOpponents.GetSize()) continue;
        VLElementActorHuman* other = mlistOpponents[i].mpOpponent;
        const float distance = MapDistance(this, other);
        if (distance <= range || distance <= other->GetSwordRange(3)) continue;
        // Deleted directly instead of through DeleteOpponent, so that losing several opponents
        // leads to a single evaluation at the end and not to a quit in the middle of the loop.
        mlistOpponents.Delete(i);
        other->DeleteOpponent(this);
        other->EvaluateOpponents();
        dropped = true;
    }
    if (dropped) EvaluateOpponents();
}

// Settles what follows from the current list: several opponents mean a new choice of principal,
// one changes nothing, and none ends the fight with a quit command.
void VLElementActorHuman::EvaluateOpponents() {
    const int32_t count = mlistOpponents.GetSize();
    if (count > 1) {
        ChoosePrincipalOpponent();
        return;
    }
    if (count == 1) return;
    // The kind must be checked before the cast. A movement under way goes on with another
    // animation: 303 becomes 6, and the rest become 10.
    if (mpCurrentElement != nullptr && mpCurrentElement->mucKind == VLSequenceElement::KindMovement) {
        auto* movement = static_cast<VLSequenceElementMovement*>(mpCurrentElement);
        movement->meAnimation = movement->meAnimation == VLanimation(303) ? VLanimation(6) : VLanimation(10);
    }
    if (mpSequenceManager != nullptr) {
        mpSequenceManager->LaunchSequenceElement("", 0, new VLSequenceElement(1, kQuitSwordfightCommand, this));
    }
    if (VLPCInterface* pc = AsPC(this)) pc->EnableAllActionsTemp();
    if (this->IsSoldier()) TellBrain(MakeStimulus(kQuitSwordfightStimulus));
}

bool VLElementActorHuman::UpdateOpponentJumpLine(VLElementActorHuman* human, VLLineJump* line) {
    const int32_t index = FindOpponent(human);
    if (index < 0) return false;
    mlistOpponents[index].mpJumpLine = line;
    return true;
}

// Refreshes the jump lines after a change of sector and writes each result on both sides, so the
// two humans agree.
void VLElementActorHuman::UpdateOpponentsJumpLines() {
    VLSector* const own = mpSprite->mpSector;
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
        VLElementActorHuman* other = mlistOpponents[i].mpOpponent;
        VLLineJump* const line = mlistOpponents[i].mpJumpLine;
        VLSector* const theirs = other->mpSprite->mpSector;
        // In the same sector nothing separates the fighters, so a leftover line is removed.
        if (theirs == own) {
            if (line != nullptr) {
                mlistOpponents[i].mpJumpLine = nullptr;
                other->UpdateOpponentJumpLine(this, nullptr);
            }
            continue;
        }
        // A line that still leads from this sector to the opponent's is kept, which saves the
        // search.
        if (line != nullptr && line->mpOwner == own && line->mpOpposite != nullptr &&
            line->mpOpposite->mpOwner == theirs) {
            continue;
        }
        VLLineJump* const mine = IsTableSwordfightNeeded(other);
        VLLineJump* const across = other->IsTableSwordfightNeeded(this);
        // Both humans look for a line on their own. The results count only if they are the two
        // halves of one pair; otherwise both sides are left without a line.
        const bool paired = mine != nullptr && across != nullptr && across->mpOpposite == mine;
        mlistOpponents[i].mpJumpLine = paired ? mine : nullptr;
        other->UpdateOpponentJumpLine(this, paired ? across : nullptr);
    }
}

void VLElementActorHuman::InvalidateOpponentJumpLines() {
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
        if (mlistOpponents[i].mpJumpLine == nullptr) continue;
        mlistOpponents[i].mpJumpLine = nullptr;
        mlistOpponents[i].mpOpponent->UpdateOpponentJumpLine(this, nullptr);
    }
}

// Draws at random among the opponents in front and, if there are none, takes the nearest. An
// earlier principal has no priority.
void VLElementActorHuman::ChoosePrincipalOpponent() {
    const int32_t count = mlistOpponents.GetSize();
    if (count == 0) return;
    const KXGeoPoint2D& own = mpSprite->mpointMap;
    KXList<int32_t> inFront;
    for (int32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D& other = mlistOpponents[i].mpOpponent->mpSprite->mpointMap;
        const uint8_t direction = KXGeoVector2D(other.x - own.x, other.y - own.y).GetSector0to15(MapYScale);
        // The mask makes the difference circular: facing 1 with an opponent in sector 15 gives 2,
        // which is in front. The test accepts the facing sector and two on either side, five of
        // the sixteen.
        const uint32_t offset = (static_cast<uint32_t>(mpSprite->musDirection) - direction) & 15u;
        if (offset <= 2 || offset >= 14) inFront.InsertLast(i);
    }
    int32_t chosen = 0;
    if (inFront.GetSize() > 0) {
        chosen = inFront[KXRandom::Draw() % inFront.GetSize()];
    } else {
        float nearest = MapDistance(this, mlistOpponents[0].mpOpponent);
        for (int32_t i = 1; i < count; ++i) {
            const float distance = MapDistance(this, mlistOpponents[i].mpOpponent);
            if (distance < nearest) {
                nearest = distance;
                chosen = i;
            }
        }
    }
    // The principal stays the same, so there is no swap and no new initiative.
    if (chosen == 0) return;
    const VLSwordfightOpponent principal = mlistOpponents[0];
    mlistOpponents[0] = mlistOpponents[chosen];
    mlistOpponents[chosen] = principal;
    TakeSmalltalkInitiative();
}

// A listed opponent is moved to the front, and the initiative is taken even if it was there
// already. For a stranger only the entry order is launched; the lists do not change here.
void VLElementActorHuman::SetAsNewPrincipalOpponent(VLElementActorHuman* human) {
    const int32_t index = FindOpponent(human);
    if (index >= 0) {
        const VLSwordfightOpponent principal = mlistOpponents[0];
        mlistOpponents[0] = mlistOpponents[index];
        mlistOpponents[index] = principal;
        TakeSmalltalkInitiative();
    } else if (CanEnterSwordfightWith(human)) {
        LaunchSwordfightEntry(this, human, nullptr);
    }
}

bool VLElementActorHuman::CheckAllOpponents() const {
    if (VLEngine::mpEngine == nullptr) return true;
    const auto& actors = VLEngine::mpEngine->marrayActors;
    for (int32_t i = 0; i < actors.GetSize(); ++i) {
        const VLElementActorHuman* human = AsHumanActor(actors[i]);
        if (human != nullptr && !human->CheckOpponents()) return false;
    }
    return true;
}

void VLElementActorHuman::ChangeLayerAndSector(uint16_t layer, VLSector* sector) {
    VLElementActor::ChangeLayerAndSector(layer, sector);
    if (VLPCInterface* pc = AsPC(this)) {
        // The carried body moves with its carrier, so its sprite gets the same layer and sector.
        if (VLElement* body = pc->GetCarriedBody(); body != nullptr && body->mpSprite != nullptr) {
            body->mpSprite->musLayer = layer;
            body->mpSprite->mpSector = sector;
        }
    }
    // The lines are compared by sector, so this must come after the base call has changed it.
    if (mpSprite != nullptr) UpdateOpponentsJumpLines();
}

bool VLElementActorHuman::IsWithinSwordReach(const VLElementActorHuman* human) const {
    const VLSpriteInterface& own = *mpSprite;
    const VLSpriteInterface& other = *human->mpSprite;
    KXGeoPoint3D ownEyes, otherEyes;
    // The eyes are computed for posture 1 whatever posture either human holds, so crouching does
    // not alter the result.
    ComputeEyesPoint(ownEyes, VLposture(1));
    human->ComputeEyesPoint(otherEyes, VLposture(1));
    // The height limit applies only across sectors; within one sector height counts solely through
    // the distance.
    if (std::fabs(own.mvPosition3D.z - other.mvPosition3D.z) > kMaxHeightAcross && own.mpSector != other.mpSector) {
        return false;
    }
    const float distance = GetDistanceTo(human);
    // Entering needs both swords to reach, while QuitSwordfightWithFarOpponents drops a fight only
    // when neither does. With ranges 50 and 70 a fight begins at 50 or less, but holds up to 70.
    if (distance > GetSwordRange(3) || distance > human->GetSwordRange(3)) return false;
    return VLEngine::mpEngine == nullptr ||
           VLEngine::mpEngine->mFastFindGrid.IsReachable(ownEyes, otherEyes, VLsightObstacleTypeStopsSight);
}

float VLElementActorHuman::GetDistanceTo(const VLElementActorHuman* human) const {
    const KXGeoVector3D& p = mpSprite->mvPosition3D;
    const KXGeoVector3D& q = human->mpSprite->mvPosition3D;
    return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
}

// Launches the entry command for actor through this human's sequence manager, so actor may be
// another human. Without a manager nothing is launched.
void VLElementActorHuman::LaunchSwordfightEntry(VLElementActorHuman* actor, VLElementActorHuman* opponent,
                                                VLLineJump* line) {
    if (mpSequenceManager == nullptr) return;
    auto* entry = new VLSequenceElementGeneric(1, kEnterSwordfightCommand, actor);
    entry->SetProperty(VLfield(33), static_cast<VLElement*>(opponent));
    if (line != nullptr) {
        entry->SetProperty(VLfield(24), static_cast<VLLine*>(line));
    } else {
        // The field is set even without a line, so it holds a definite zero.
        entry->SetProperty(VLfield(24), uint32_t{0});
    }
    entry->SetProperty(VLfield(34), false);
    mpSequenceManager->LaunchSequenceElement("", 0, entry);
}

// The reference is valid even without a sword: all unarmed humans share one default sword.
const VLSword& VLElementActorHuman::GetSwordOrNone() const {
    static const VLSword none;
    return mpSword != nullptr ? *mpSword : none;
}
