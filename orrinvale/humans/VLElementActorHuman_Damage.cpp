// How a human reacts once a damage element has hurt him: the reaction orders of a blow, an arrow
// and a sword strike by his posture and action state, and the fall of a climber off his ladder or
// wall. A lying or dead body takes no reaction (a dead rider plays his death again).
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"

namespace {

using Element = VLSequenceElement;

// The posture groups of the reactions.
enum class DamageGroup { Upright, Crouched, Lying, Dead, Climbing, None };

// A posture not listed gives None, which the callers treat differently: a blow falls back to the
// plain row, an arrow appends no reaction animation, and a sword strike stops after the cry.
DamageGroup DamageGroupOf(uint32_t posture) {
    switch (posture) {
    case 1: case 6: case 8: case 11: case 14: case 15: case 19: case 21: case 23: case 24:
        return DamageGroup::Upright;
    case 10: case 20: case 22:
        return DamageGroup::Crouched;
    case 3: case 7: case 9: case 16: case 17: case 18:
        return DamageGroup::Lying;
    case 12: case 13:
        return DamageGroup::Dead;
    case 4: case 5:
        return DamageGroup::Climbing;
    default:
        return DamageGroup::None;
    }
}

// The action-state families of an upright human; a state above 17 is its own case.
enum class Family { Plain, Bow, Sword, Above17 };

// States 4 to 6 belong to the bow, 7 to 11 and 15 to the sword. What remains up to 17, such as 12
// or 16, is plain.
Family FamilyOf(uint32_t state) {
    if (state >= 4 && state <= 6) return Family::Bow;
    if ((state >= 7 && state <= 11) || state == 15) return Family::Sword;
    return state > 17 ? Family::Above17 : Family::Plain;
}

// The reaction animations of one row: dead, unconscious (or going down), hit, getting up.
struct Reactions {
    uint32_t mulDead;
    uint32_t mulDown;
    uint32_t mulHit;
    uint32_t mulGettingUp;
};

// Fills the columns an arrow has no animation for. TranslateArrowDamage reads only the dead and
// hit columns, so this 0 does not become an order.
constexpr uint32_t kNone = 0;
constexpr Reactions kBlowPlain{41, 44, 44, 49};
constexpr Reactions kBlowBow{112, 114, 114, 117};
constexpr Reactions kBlowSword{105, 107, 102, 110};
constexpr Reactions kBlowCrouched{43, 46, 46, 49};
constexpr Reactions kArrowPlain{41, kNone, 40, kNone};
constexpr Reactions kArrowBow{112, kNone, 111, kNone};
constexpr Reactions kArrowSword{105, kNone, 104, kNone};
constexpr Reactions kArrowCrouched{43, kNone, 42, kNone};

// A state above 17 also gets the plain row here; a caller who wants no reaction for it must test
// that first, as TranslateDamage does. The result refers to one of the arguments, so the rows have
// to outlive the call.
const Reactions& UprightRow(Family family, const Reactions& plain, const Reactions& bow, const Reactions& sword) {
    return family == Family::Bow ? bow : family == Family::Sword ? sword : plain;
}

constexpr VLcommand kNetCommand = VLcommand(44);
constexpr uint32_t kBackToStance = 78;
constexpr uint32_t kDizzy = 103;
constexpr uint32_t kLadderFall = 300;
constexpr VLstimulusType kGoodStrike = VLstimulusType(65);
constexpr VLstimulusType kLethalStrike = VLstimulusType(66);

void AppendReactionOrder(Element* element, uint32_t animation) {
    VLElementActorHuman::AppendReaction(element, VLanimation(animation), nullptr);
}

// A soldier striker's brain hears how his strike went.
void TellStriker(VLElement* striker, VLstimulusType event) {
    if (striker == nullptr || !striker->IsSoldier()) return;
    if (VLNPCInterface* brain = AsNPC(striker)) {
        VLStimulus stimulus = MakeStimulus(event);
        brain->Think(stimulus);
    }
}

// The reactions of a lying, dead or climbing body, common to the three damage translations; true
// when they settled the element.
bool TranslateBodyDamage(VLElementActorHuman& human, Element* element, DamageGroup group) {
    // A dead body that is not a rider is moved to posture 12 here. Then every lying body, living
    // or not, goes on through the dead branch, so a living one lying down also gets no reaction.
    if (group == DamageGroup::Lying) {
        if (human.IsDead() && !human.IsRider()) human.SetPosture(VLposture(12));
        group = DamageGroup::Dead;
    }
    if (group == DamageGroup::Dead) {
        if (!human.IsRider() || !human.IsDead()) {
            // No order is appended on this path, so the element is finished at once.
            element->SetState(Element::StateFinished, Element::LaterLevels);
        } else {
            AppendReactionOrder(element, vlhumans::kRiderDeath);
        }
        return true;
    }
    if (group == DamageGroup::Climbing) {
        human.TranslateLadderWallFall(element);
        return true;
    }
    return false;
}

}  // namespace

// Expects the damage to be counted already, since it reads whether he is dead or unconscious now.
// The row follows from posture and state, the column from his condition: unconscious in state 5
// takes the bow row and plays 114.
void VLElementActorHuman::TranslateDamage(VLSequenceElementDamage* damage) {
    const DamageGroup group = DamageGroupOf(mpSprite->mulPosture);
    if (TranslateBodyDamage(*this, damage, group)) return;
    SayOuch();
    const Family family = FamilyOf(mulActionState);
    const Reactions* row = nullptr;
    if (group == DamageGroup::Upright) {
        // For a state above 17 the row stays null. No animation is appended, but a dead or
        // unconscious man still leaves the sword fight, and the roll below still follows.
        if (family != Family::Above17) row = &UprightRow(family, kBlowPlain, kBlowBow, kBlowSword);
    } else {
        row = group == DamageGroup::Crouched ? &kBlowCrouched : &kBlowPlain;
    }
    if (IsDead()) {
        QuitSwordFight();
        if (row != nullptr) AppendReactionOrder(damage, row->mulDead);
    } else if (mbUnconscious) {
        QuitSwordFight();
        if (row != nullptr) AppendReactionOrder(damage, row->mulDown);
    } else if (row != nullptr) {
        AppendReactionOrder(damage, row->mulHit);
    }
    // Damage that comes with command 44 is not followed by a roll.
    if (damage->meCommand != kNetCommand) TranslateRoll(damage);
}

// Knows only dead and hit: a crouched human plays 43 or 42. An unconscious one who still lives
// takes the hit animation, and the sword fight is not left here.
void VLElementActorHuman::TranslateArrowDamage(VLSequenceElementDamage* damage) {
    const DamageGroup group = DamageGroupOf(mpSprite->mulPosture);
    if (TranslateBodyDamage(*this, damage, group)) return;
    SayOuch();
    const Reactions* row = nullptr;
    if (group == DamageGroup::Upright) {
        row = &UprightRow(FamilyOf(mulActionState), kArrowPlain, kArrowBow, kArrowSword);
    } else if (group == DamageGroup::Crouched) {
        row = &kArrowCrouched;
    }
    if (row != nullptr) AppendReactionOrder(damage, IsDead() ? row->mulDead : row->mulHit);
    TranslateRoll(damage);
}

void VLElementActorHuman::TranslateSwordDamage(VLSequenceElementDamage* damage, uint32_t flags) {
    const DamageGroup group = DamageGroupOf(mpSprite->mulPosture);
    if (TranslateBodyDamage(*this, damage, group)) return;
    // Only the parried flag on its own counts as a parry. It brings no cry and no roll, just the
    // return to the stance, and in states 10 and 11 not even that.
    if (flags == SwordParried) {
        if (mulActionState != 10 && mulActionState != 11) AppendReactionOrder(damage, kBackToStance);
        return;
    }
    SayOuch();
    if (group == DamageGroup::None) return;
    const Reactions& row = group == DamageGroup::Crouched
                               ? kBlowCrouched
                               : UprightRow(FamilyOf(mulActionState), kBlowPlain, kBlowBow, kBlowSword);
    VLElement* striker = damage->GetOrigin();
    if (!IsDead()) {
        if ((flags & SwordWounded) != 0) TellStriker(striker, kGoodStrike);
        // The order of the tests ranks the outcomes: unconscious before stunned, stunned before
        // merely wounded. A wounded man who keeps his senses gets the hit without a roll, and with
        // none of these nothing is appended.
        if (mbUnconscious) {
            QuitSwordFight();
            AppendReactionOrder(damage, row.mulDown);
            TranslateRoll(damage);
        } else if ((flags & SwordStunned) != 0) {
            AppendReactionOrder(damage, row.mulDown);
            TranslateRoll(damage);
        } else if ((flags & SwordWounded) != 0) {
            AppendReactionOrder(damage, row.mulHit);
        }
    } else {
        QuitSwordFight();
        TellStriker(striker, kLethalStrike);
        const VLSword* sword = damage->GetSword();
        // A strike that also stuns lets the killed man go down with the animation of the
        // unconscious, in the sword row 107 instead of 105. Riders keep the death animation.
        const bool stuns = sword != nullptr && sword->GetStrikeStunningEffect(damage->GetSwordStrike()) != 0;
        AppendReactionOrder(damage, !IsRider() && stuns ? row.mulDown : row.mulDead);
        TranslateRoll(damage);
    }
    // Stunned but conscious, he gets up again in the same element, so this has to be appended
    // after the going down above: in the sword row first 107, then 110. With opponents left and
    // enough concussion the dizzy animation follows.
    if (!IsDead() && !mbUnconscious && (flags & SwordStunned) != 0) {
        AppendReactionOrder(damage, row.mulGettingUp);
        if (mlistOpponents.GetSize() > 0 && muwConcussion > vlhumans::kDizzyConcussion) AppendReactionOrder(damage, kDizzy);
    }
}

void VLElementActorHuman::TranslateLadderWallFall(VLSequenceElement* element) {
    SayOuch();
    // What this element had postponed is stopped rather than left waiting behind the fall.
    if (element->mpPostponed != nullptr) element->mpPostponed->SetState(Element::StateStopped, Element::LaterLevels);

    // The foot of the lift: the point of its bottom way, lifted onto the raised floor under it.
    auto* lift = dynamic_cast<VLSectorLift*>(mpSprite->mpSector);
    // Without a lift or a bottom door he falls to his own map point at height 0.
    KXGeoPoint2D foot = mpSprite->mpointMap;
    const VLSectorMotionArea* area = nullptr;
    if (lift != nullptr && lift->mpBottomDoor != nullptr) {
        foot = lift->mpBottomDoor->mpointA;
        // The cast gives null for a sector of another kind; no floor is looked up then and the
        // landing height stays 0.
        area = dynamic_cast<const VLSectorMotionArea*>(lift->mpBottomDoor->mpSectorA);
    }
    KXGeoVector3D landing(foot.x, foot.y, 0.0f);
    const VLSightObstacle* floor = area != nullptr ? area->GetProjectionArea(foot) : nullptr;
    if (floor != nullptr) {
        const KXGeoPlane3D& plane = floor->mplaneTop;
        // The raised point is drawn at y + z, so the height solves z = A * x + B * (y + z) + C.
        // With A 0, B 0.5, C 10 and y 100 this gives 60 / 0.5 = 120, and 0.5 * 220 + 10 is 120
        // again. B must not be 1.
        const float z = (plane.GetA() * foot.x + plane.GetB() * foot.y + plane.GetC()) / (1.0f - plane.GetB());
        landing = KXGeoVector3D(foot.x, foot.y + z, z);
    }

    auto* fall = new VLOrder();
    fall->meAnimation = VLanimation(kLadderFall);
    fall->mv3D = landing;
    fall->mbParam3 = false;
    element->InsertOrderAsLast(fall);
    // The lift is given up in both directions as soon as the fall is ordered, not when he lands.
    if (lift != nullptr) {
        lift->SetOccupiedUpwards(this, false);
        lift->SetOccupiedDownwards(this, false);
    }
}

// Puts the order behind those already in the element, so reactions play in the order they are
// appended. The origin may be null when no other element takes part.
void VLElementActorHuman::AppendReaction(VLSequenceElement* element, VLanimation animation, VLElement* origin) {
    auto* order = new VLOrder();
    order->meAnimation = animation;
    order->mbParam3 = false;
    order->mpElement = origin;
    element->InsertOrderAsLast(order);
}
