// One frame of a human's order: the reactions to damage, falling and lying, falls from a hit or a
// push, being hurled, the fall off a ladder or a wall, the bow, the shield, nets, being carried,
// reviving, punching, posture 24, the outline highlight and self-damage. The sword fight's
// animations are in _SwordExecute; every other animation is the actor core's.
#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

#include <cmath>


namespace {

using Human = VLElementActorHuman;

// Marks a row whose animation changes the posture but leaves the action state as it was. It shares
// a byte with real action states, so 255 can't be used as one.
constexpr uint8_t kPostureOnly = 0xFF;
}  // namespace

// A reaction, fall or lying animation: on the first tick the body may look for a place to lie;
// at start (or at the effect or the end) it takes its states; the answer is the sprite's, endless,
// or endless while unconscious.
struct VLElementActorHuman::Reaction {
    // EffectOrEnd matches both the effect and the end, so a row that uses it may set its states
    // twice, with the same values unless the human dies in between.
    enum class When : uint8_t { Start, EffectOrEnd };
    // Sprite hands back what the sprite reports. The other two ignore it, so the end of the
    // animation alone never finishes such an order.
    enum class Answer : uint8_t { Sprite, Endless, WhileUnconscious };

    // The key FindReaction looks for; each animation has one row, since the first match wins.
    uint16_t muwAnimation;
    bool mbFindPlace;
    When meWhen;
    uint8_t mucPosture;
    // The posture of a dead human (0: the same).
    uint8_t mucDeadPosture;
    // The action state set together with the posture, or kPostureOnly to leave it alone.
    uint8_t mucActionState;
    Answer meAnswer;
    // At the end a soldier's brain hears EVENT-AFTER-COMBAT-INJURY.
    bool mbInjury;
};

namespace {

using Reaction = VLElementActorHuman::Reaction;
using When = Reaction::When;
using Answer = Reaction::Answer;

// Execute looks here before its own switches, so a case added there for an animation in this table
// would never be reached. A row read through: 41 looks for a place to lie on its first tick, and
// at its start sets posture 3, or 12 for a dead human, with action state 0. Animations 104 and 110
// are left out because they also have to face the opponent.
constexpr Reaction kReactions[] = {
    {40, false, When::Start, 1, 0, 0, Answer::Sprite, false},
    {41, true, When::Start, 3, 12, 0, Answer::Sprite, false},
    {42, false, When::Start, 10, 0, 0, Answer::Sprite, false},
    {43, true, When::Start, 12, 0, 0, Answer::Sprite, false},
    {44, true, When::Start, 3, 13, 0, Answer::Sprite, false},
    {46, true, When::Start, 3, 13, 0, Answer::Sprite, false},
    {45, false, When::Start, 13, 0, 0, Answer::Endless, false},
    {47, false, When::Start, 12, 0, 0, Answer::Endless, false},
    {48, false, When::Start, 3, 0, 0, Answer::WhileUnconscious, false},
    {49, false, When::Start, 1, 0, 0, Answer::Sprite, false},
    {102, false, When::Start, 1, 0, 7, Answer::Sprite, true},
    {105, true, When::Start, 3, 12, 7, Answer::Sprite, false},
    {106, false, When::Start, 12, 0, 7, Answer::Endless, false},
    {107, true, When::EffectOrEnd, 3, 13, 7, Answer::Sprite, false},
    {108, false, When::Start, 3, 0, 7, Answer::WhileUnconscious, false},
    {109, false, When::Start, 13, 0, 7, Answer::Endless, false},
    {111, false, When::Start, 1, 0, 4, Answer::Sprite, false},
    {112, true, When::Start, 3, 12, 4, Answer::Sprite, false},
    {113, false, When::Start, 12, 0, 4, Answer::Endless, false},
    {114, true, When::EffectOrEnd, 3, 13, 4, Answer::Sprite, false},
    {115, false, When::Start, 3, 0, 4, Answer::WhileUnconscious, false},
    {116, false, When::Start, 13, 0, 4, Answer::Endless, false},
    {117, false, When::Start, 1, 0, kPostureOnly, Answer::Sprite, false},
    {119, false, When::Start, 7, 0, 0, Answer::Sprite, false},
    {121, false, When::Start, 7, 0, 0, Answer::Sprite, false},
};

// Null means the animation is no plain reaction, and Execute goes on to its other cases.
const Reaction* FindReaction(uint32_t animation) {
    for (const Reaction& reaction : kReactions) {
        if (reaction.muwAnimation == animation) return &reaction;
    }
    return nullptr;
}

// The bow's animations: the posture-23 forms behave as the animation they replace.
uint32_t BowAnimation(uint32_t animation) {
    // The result serves only to choose the behaviour. The sprite still plays the order's own
    // animation, so 279 is treated as 92 but shown as 279.
    switch (animation) {
    case 272: return 85;
    case 273: return 86;
    case 270: case 274: return 87;
    case 275: return 88;
    case 276: return 89;
    case 277: return 90;
    case 278: return 91;
    case 279: return 92;
    case 280: return 93;
    case 281: return 94;
    default: return animation;
    }
}

// The fall animation and the action state at its end of the hit and push falls 307 to 318.
constexpr uint16_t kFallAnimations[4] = {44, 114, 107, 46};
// Runs parallel to kFallAnimations, one state for each fall. The values agree with the rows of 44,
// 114, 107 and 46 in kReactions, and both places should change together.
constexpr uint8_t kFallActionStates[4] = {0, 4, 7, 0};

}  // namespace

// The order after the one being executed, or null when the element holds fewer than two. The hurl
// passes it to the sprite's motion along with the current order.
VLOrder* VLElementActorHuman::SecondOrder() const {
    return mpCurrentElement != nullptr && mpCurrentElement->mlistOrders.GetSize() > 1
               ? mpCurrentElement->mlistOrders[1]
               : nullptr;
}

// Sets only the direction to turn to, one of sixteen; the body moves towards it when Turn is
// called on this and later ticks.
void VLElementActorHuman::Face(const KXGeoVector3D& point, float tilt) {
    const KXGeoVector2D towards(point.x - mpSprite->mvPosition3D.x, point.y - mpSprite->mvPosition3D.y);
    mpSprite->musTargetDirection = towards.GetSector0to15(tilt);
}

// With no element, or one without a sprite, the earlier target direction stays.
void VLElementActorHuman::Face(const VLElement* element) {
    if (element != nullptr && element->mpSprite != nullptr) Face(element->mpSprite->mvPosition3D, MapYScale);
}

// Turns first, because the frame progression depends on whether the sprite is still turning: 11
// while it is, 0 once it faces its target direction. The result is the sprite's, where the callers
// here take 1 as the start, 0 as the effect and 3 as the end.
int32_t VLElementActorHuman::TurnAndPlay(VLOrder* order, VLanimation animation) {
    const bool turning = mpSprite->Turn();
    return mpSprite->PerformAction(order, animation, VLframeProgression(turning ? 11 : 0), false);
}

int32_t VLElementActorHuman::PlayOrder(VLOrder* order, VLanimation animation) {
    return mpSprite->PerformAction(order, animation, VLframeProgression(0), false);
}

// Lets a human whose sprite lacks an animation use another: RowOr(172, 77) gives 77 when there is
// no 172.
VLanimation VLElementActorHuman::RowOr(uint32_t animation, uint32_t fallback) const {
    return VLanimation(mpSprite->HasAnimation(VLanimation(animation)) ? animation : fallback);
}

// The order of the tests matters. A frozen human goes on even with no order, so nothing ends while
// he is frozen; then the sword fight has first claim on the order, then the reaction table, the
// falls 307 to 318, the bow and the single cases. What none of them takes goes to the base class.
uint32_t VLElementActorHuman::Execute(VLOrder* order) {
    if (mbFrozen) return VLElementActor::StatusGoesOn;
    if (order == nullptr) return VLElementActor::StatusDone;
    uint32_t swordResult = 0;
    if (ExecuteSword(order, swordResult)) return swordResult;

    const uint32_t animation = order->meAnimation;
    if (const Reaction* reaction = FindReaction(animation)) return ExecuteReaction(order, *reaction);
    if (animation >= 307 && animation <= 318) {
        // Three groups of four share the same four falls: 307 to 310 and 311 to 314 are hits that
        // differ in the last argument, 315 to 318 are pushes. For 312, (312 - 307) % 4 is 1, so it
        // plays 114 as a hit with true and ends in action state 4.
        const uint32_t i = (animation - 307) % 4;
        const VLanimation fall = VLanimation(kFallAnimations[i]);
        const int32_t result = animation >= 315 ? ExecuteFallingPushed(order, fall)
                                                : ExecuteFallingHit(order, fall, animation >= 311);
        // Only the end of the fall sets the action state; the posture is left to the two fall
        // methods.
        if (result == 3) SetActionState(VLactionState(kFallActionStates[i]));
        return static_cast<uint32_t>(result);
    }
    switch (BowAnimation(animation)) {
    case 85: case 86: case 87: case 88: case 89: case 90: case 91: case 92: case 93: case 94: case 219:
        return ExecuteBow(order);
    default:
        break;
    }
    switch (animation) {
    case 104: case 110: return ExecuteSwordReaction(order);
    case 127: return ExecuteHurl(order);
    case 300: return ExecuteLadderFall(order);
    case 170: case 171: case 172: case 173: return ExecuteShield(order);
    case 324: case 133: return ExecuteUnderNet(order);
    case 169: return ExecuteTakeBackNet(order);
    case 123: return ExecutePunch(order);
    case 189: {
        const int32_t result = PlayOrder(order, VLanimation(189));
        VLElementActorHuman* target = AsHumanActor(order->mpElement);
        // The target is tested at the effect and not at the start, so one who died while the
        // animation ran is left as he is.
        if (result == 0 && target != nullptr && !target->IsDead()) {
            target->SetPosture(VLposture(3));
            target->SetConcussionOfTheBrain(0, nullptr, false);
            target->Wait();
            if (AsPC(target) != nullptr) target->HeroSpeaking(23, 0, 255);
        }
        return static_cast<uint32_t>(result);
    }
    case 268: case 269: {
        const int32_t result = PlayOrder(order, VLanimation(animation));
        // Runs at the effect and again at the end, so the posture is set even if only one of them
        // is reported.
        if (result == 0 || result == 3) SetStates(VLposture(animation == 268 ? 24 : 1), VLactionState(0));
        return static_cast<uint32_t>(result);
    }
    case 306:
        // Finishes in the same tick without playing an animation; the order only carries the
        // parameters.
        StartHulk(VLElement::OutlineColorName(0), 2, order->mbParam3, order->mfValue);
        return VLElementActor::StatusDone;
    case 325:
        // The damage is launched as a sequence element of its own. The cast drops the fraction, so
        // a value of 12.7 gives 12. With no sequence manager the order still counts as done.
        if (mpSequenceManager != nullptr) {
            mpSequenceManager->LaunchSequenceElement(
                "", 0, new VLSequenceElementDamage(1, VLcommand(38), this, static_cast<uint16_t>(order->mfValue), 0));
        }
        return VLElementActor::StatusDone;
    default:
        return VLElementActor::Execute(order);
    }
}

uint32_t VLElementActorHuman::ExecuteReaction(VLOrder* order, const Reaction& reaction) {
    // Must come before the animation is played and only once per order, or the body would look for
    // a new place on every tick.
    if (mbNewOrder && reaction.mbFindPlace) FindPlaceToDie();
    const int32_t result = PlayOrder(order, VLanimation(reaction.muwAnimation));
    const bool now = reaction.meWhen == When::Start ? result == 1 : (result == 0 || result == 3);
    if (now) {
        // Zero in the dead column means the same posture as for the living, so posture 0 can't be
        // given to the dead alone. For animation 107 a living human gets 3 and a dead one 13.
        const uint8_t posture =
            IsDead() && reaction.mucDeadPosture != 0 ? reaction.mucDeadPosture : reaction.mucPosture;
        // The marker has to be caught before the cast, or 255 would be set as an action state.
        if (reaction.mucActionState == kPostureOnly) {
            SetPosture(VLposture(posture));
        } else {
            SetStates(VLposture(posture), VLactionState(reaction.mucActionState));
        }
    }
    if (reaction.mbInjury && result == 3 && AsSoldier(this) != nullptr) TellBrain(MakeStimulus(VLstimulusType(57)));
    // The states above are set before the answer is chosen, so a human who is no longer
    // unconscious on the first tick still gets his posture before the order is reported done.
    switch (reaction.meAnswer) {
    case Answer::Endless: return VLElementActor::StatusGoesOn;
    case Answer::WhileUnconscious: return mbUnconscious ? VLElementActor::StatusGoesOn : VLElementActor::StatusDone;
    default: return static_cast<uint32_t>(result);
    }
}

uint32_t VLElementActorHuman::ExecuteSwordReaction(VLOrder* order) {
    const uint32_t animation = order->meAnimation;
    VLElementActorHuman* const principal = GetPrincipalOpponent();
    // 104 faces the principal opponent on its first tick and turns every tick; 110 faces him
    // every tick.
    if (principal != nullptr && (animation == 110 || mbNewOrder)) Face(principal);
    // Without an opponent 104 plays in place, while 110 still turns towards the last target
    // direction.
    const int32_t result = principal != nullptr || animation == 110 ? TurnAndPlay(order, VLanimation(animation))
                                                                     : PlayOrder(order, VLanimation(animation));
    if (result == 1) SetStates(VLposture(1), VLactionState(7));
    // The same stimulus that the table's mbInjury sends for animation 102; only a soldier receives
    // it, and only at the end.
    if (animation == 104 && result == 3 && AsSoldier(this) != nullptr) TellBrain(MakeStimulus(VLstimulusType(57)));
    return static_cast<uint32_t>(result);
}

uint32_t VLElementActorHuman::ExecuteHurl(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    if (mbNewOrder) {
        if (mpCurrentElement != nullptr) mpCurrentElement->mePriority = VLpriority(0);
        // Both directions are set at once, so the body snaps to the line of flight and the Turn
        // below has nothing left to do.
        sprite.musDirection = KXGeoVector2D(order->mptTarget - sprite.mpointMap).GetSector0to15(1.0f);
        sprite.musTargetDirection = sprite.musDirection;
    }
    sprite.Turn();
    const int32_t result = sprite.PerformMotion(order, SecondOrder(), VLanimation(127), VLmotionMethod(1), 1.0f,
                                                VLframeProgression(0), false);
    // The body lies only when the motion ends; whether he is dead is asked then, so a death during
    // the flight counts.
    if (result == 3) SetPosture(VLposture(IsDead() ? 12 : 3));
    return static_cast<uint32_t>(result);
}

uint32_t VLElementActorHuman::ExecuteLadderFall(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    if (mbNewOrder) {
        SetPosture(VLposture(9));
        if (mpCurrentElement != nullptr) mpCurrentElement->mePriority = VLpriority(0);
        const KXGeoVector3D v = order->mv3D - sprite.mvPosition3D;
        // The length of the straight line from the human to the landing point, from the dot
        // product of the vector with itself.
        const float d = std::sqrt(v * v);
        // A landing where the human is gives no step (and no division by zero). The step is the
        // sprite's velocity, saved with it.
        sprite.mvIncrement3D = d > 0.0f ? v * (10.0f / d) : KXGeoVector3D(0.0f, 0.0f, 0.0f);
        // One tick for each ten units, rounded down, to match the step of ten. For a distance of
        // 57 the countdown is 5: four ticks move 40 units, and the fifth puts him exactly on the
        // landing point, so the remainder never adds up to an error.
        mlCountdown = static_cast<int32_t>(static_cast<uint32_t>(d * 0.1f));
        sprite.mulIncrementValidity = 2;
    }
    sprite.Turn();
    const int32_t result = PlayOrder(order, VLanimation(44));
    if (mlCountdown != 0) {
        // The tick that reaches zero lands instead of moving and returns at once, whatever the
        // animation reports.
        if (--mlCountdown == 0) {
            sprite.mvIncrement3D = KXGeoVector3D(0.0f, 0.0f, 0.0f);
            // The foot of the lift: the layer and sector of its bottom way's motion area.
            auto* lift = dynamic_cast<VLSectorLift*>(sprite.mpSector);
            // Stays null when the human is not in a lift or the lift has no bottom door; he then
            // keeps his layer and sector.
            VLSector* area = lift != nullptr && lift->mpBottomDoor != nullptr ? lift->mpBottomDoor->mpSectorA : nullptr;
            if (area != nullptr) ChangeLayerAndSector(area->musLayer, area);
            // The landing point on the map, where height moves a point up: y 300 at height 40 lies
            // at 260.
            const KXGeoPoint2D under(order->mv3D.x, order->mv3D.y - order->mv3D.z);
            // Uses the area at the foot if there is one, otherwise the current sector, and only a
            // motion area can supply the obstacle and material.
            const auto* motion = dynamic_cast<const VLSectorMotionArea*>(area != nullptr ? area : sprite.mpSector);
            if (motion != nullptr) sprite.SetObstacleAndMaterial(motion->GetProjectionArea(under));
            sprite.mvPosition3D = order->mv3D;
            // The previous position is set too, so that the landing doesn't look like a movement
            // from the last point in the air.
            sprite.mvPreviousPosition3D = order->mv3D;
            // Names the 3D position as the one that counts, before ComputePositionAll works out
            // the others from it. Every direct write to a position in these methods needs this
            // pair of steps.
            sprite.mulPositionValidity = VLPositionInterface::Valid3D;
            sprite.ComputePositionAll();
            AddConcussionOfTheBrain(71, nullptr);
            SetStates(VLposture(IsDead() ? 13 : 3), VLactionState(0));
            return VLElementActor::StatusDone;
        }
        sprite.mvPosition3D = sprite.mvPosition3D + sprite.mvIncrement3D;
        sprite.mulPositionValidity = VLPositionInterface::Valid3D;
        sprite.ComputePositionAll();
    }
    if (result == 1) SetStates(VLposture(9), VLactionState(2));
    if (result == 3) UpdateScriptSectorsAfterFlight();
    return static_cast<uint32_t>(result);
}

uint32_t VLElementActorHuman::ExecuteBow(VLOrder* order) {
    const VLanimation played = order->meAnimation;
    // The replaced number picks the branch and the states, while played goes to the sprite.
    const uint32_t animation = BowAnimation(played);
    VLPCInterface* const pc = AsPC(this);
    const bool quick = mpCurrentElement != nullptr && mpCurrentElement->mbQuickAction;
    VLElement* const target = vlhumans::TargetOrOrigin(mpCurrentElement);
    switch (animation) {
    case 85: case 86: case 88: {
        const int32_t result = PlayOrder(order, played);
        // Everything below happens once, at the start; other ticks only pass on the sprite's
        // result.
        if (result != 1) return static_cast<uint32_t>(result);
        if (animation == 86) SetPosture(VLposture(1));
        SetActionState(VLactionState(animation == 85 ? 4 : 0));
        if (pc != nullptr && animation == 85 && !quick) pcorders::SendPC(22, pc, 1);
        if (pc != nullptr && animation == 86) {
            // With no arrows left the action is disabled, even during a quick action. The message
            // 23 goes out only when ammunition remains and the action is not quick.
            if (GetAmmoAmount(VLaction(1)) == 0) {
                pc->DisableAction(pc->GetActionIndex(VLaction(1)));
            } else if (!quick) {
                pcorders::SendPC(23, pc, 1);
            }
        }
        return static_cast<uint32_t>(result);
    }
    case 89: case 92: case 219:
        // The sprite's answer is dropped, so these poses hold until something else replaces the
        // order.
        PlayOrder(order, played);
        return VLElementActor::StatusGoesOn;
    case 90: case 91: {
        const int32_t result = PlayOrder(order, played);
        if (result == 0 || result == 3) SetActionState(VLactionState(animation == 90 ? 5 : 4));
        return static_cast<uint32_t>(result);
    }
    case 93: case 94: {
        if (mbNewOrder) {
            // An element that is no longer valid ends the order before he turns or plays a frame.
            if (mpCurrentElement == nullptr || !CheckSequenceElementValidity(mpCurrentElement, true)) return VLElementActor::StatusImpossible;
            Face(target);
        }
        const int32_t result = TurnAndPlay(order, played);
        if (result == 0) {
            ShootWithBowAt(target);
            // Posture 23 is kept, since its own forms of the animations run through here as well;
            // from any other posture he ends in 1.
            SetStates(VLposture(mpSprite->mulPosture == 23 ? 23 : 1), VLactionState(4));
        }
        return static_cast<uint32_t>(result);
    }
    default:
        return static_cast<uint32_t>(PlayOrder(order, played));
    }
}

uint32_t VLElementActorHuman::ExecuteShield(VLOrder* order) {
    const uint32_t animation = order->meAnimation;
    switch (animation) {
    case 170: {
        // The kind is tested first because the static_cast checks nothing. With any other element
        // he keeps his present target direction.
        if (mbNewOrder && mpCurrentElement != nullptr && mpCurrentElement->mucKind == VLSequenceElement::KindGeneric) {
            const auto* generic = static_cast<const VLSequenceElementGeneric*>(mpCurrentElement);
            const KXGeoPoint3D danger = generic->GetPropertyAs3DPoint(VLfield(26));
            Face(KXGeoVector3D(danger.x, danger.y, danger.z), MapYScale);
        }
        const int32_t result = TurnAndPlay(order, VLanimation(170));
        if (result == 0) {
            SetStates(VLposture(1), VLactionState(12));
            UpdateShield();
        }
        return static_cast<uint32_t>(result);
    }
    case 171: {
        // Turns here and not through TurnAndPlay, because the shield must be updated on each tick
        // that he turns.
        const bool turning = mpSprite->Turn();
        if (turning) UpdateShield();
        const int32_t result = mpSprite->PerformAction(order, VLanimation(171),
                                                       VLframeProgression(turning ? 11 : 0), false);
        if (result == 1) SetStates(VLposture(1), VLactionState(12));
        return VLElementActor::StatusGoesOn;
    }
    case 172: {
        const int32_t result = PlayOrder(order, RowOr(172, 77));
        // Action state 13 lasts from the effect to the end of the animation, which returns him to
        // 12, the state of the raised shield in 170 and 171.
        if (result == 0) SetStates(VLposture(1), VLactionState(13));
        if (result == 3) SetStates(VLposture(1), VLactionState(12));
        return static_cast<uint32_t>(result);
    }
    // This is 173, as Execute sends only 170 to 173 here. It ends the shield's states by going
    // back to action state 0.
    default: {
        const int32_t result = PlayOrder(order, RowOr(173, 53));
        if (result == 0) SetStates(VLposture(1), VLactionState(0));
        return static_cast<uint32_t>(result);
    }
    }
}

// The order swings between two forms by rewriting its own animation: 324 holds 133 with
// progression 11, and 133 plays through once. Both answer that it goes on, so this method never
// finishes the order; something outside has to.
uint32_t VLElementActorHuman::ExecuteUnderNet(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    if (mbNewOrder) {
        // The dead, the unconscious and those already in posture 18 keep their posture.
        if (!IsDead() && !mbUnconscious && sprite.mulPosture != 18) SetPosture(VLposture(17));
        SetActionState(VLactionState(0));
    }
    if (order->meAnimation == 324) {
        sprite.PerformAction(order, VLanimation(133), VLframeProgression(11), false);
        // Each tick has about one chance in 31 of starting the movement, so several humans under
        // nets don't move in step.
        if (KXRandom::Draw() % 31 == 0) {
            order->meAnimation = VLanimation(133);
            // The order is the same object with another animation, so it needs a new ID to be told
            // from the form it had before.
            order->NewID();
            if (VLNPCInterface* npc = AsNPC(this)) {
                npc->Say(VLremark(AsSoldier(this) != nullptr ? 26 : 91), 0);
                VLposition here;
                sprite.GetPosition(here);
                if (VLAIInterface::mpInstance != nullptr) {
                    VLAIInterface::mpInstance->Noise(VLnoiseType(8), here, sprite.mvPosition3D.z, this);
                }
            }
        }
        return VLElementActor::StatusGoesOn;
    }
    VLSoldierInterface* const soldier = AsSoldier(this);
    if (mbNewOrder) {
        // One time in three he shifts a sector one way, one in three the other way, otherwise not
        // at all. Adding 15 is a step back that stays unsigned: direction 0 becomes 15, and 15
        // plus 1 becomes 0.
        switch (KXRandom::Draw() % 3) {
        case 0: sprite.musDirection = static_cast<uint16_t>((sprite.musDirection + 1) % 16); break;
        case 1: sprite.musDirection = static_cast<uint16_t>((sprite.musDirection + 15) % 16); break;
        default: break;
        }
        sprite.musTargetDirection = sprite.musDirection;
        if (soldier != nullptr && AsNPC(this) != nullptr) AsNPC(this)->SetEmoticon(VLemoticonType(7));
    }
    if (PlayOrder(order, VLanimation(133)) == 3) {
        // At the end he returns to the holding form, and a soldier loses the emoticon set when the
        // movement began.
        order->meAnimation = VLanimation(324);
        order->NewID();
        if (soldier != nullptr && AsNPC(this) != nullptr) AsNPC(this)->SetEmoticon(VLemoticonType(0));
    }
    return VLElementActor::StatusGoesOn;
}

uint32_t VLElementActorHuman::ExecuteTakeBackNet(VLOrder* order) {
    auto* net = dynamic_cast<VLElementNet*>(order->mpElement);
    // Checked on the first tick and again at the effect, because the net may have become
    // unavailable while he was reaching for it.
    if (mbNewOrder && (mpCurrentElement == nullptr || !CheckSequenceElementValidity(mpCurrentElement, true))) {
        return VLElementActor::StatusImpossible;
    }
    mpSprite->Turn();
    const int32_t result = PlayOrder(order, RowOr(169, 126));
    if (result == 1) SetStates(VLposture(1), VLactionState(0));
    if (result == 0) {
        if (mpCurrentElement == nullptr || !CheckSequenceElementValidity(mpCurrentElement, true) || net == nullptr) {
            return VLElementActor::StatusImpossible;
        }
        VLSpriteInterface& flying = *net->mpSprite;
        KXGeoVector2D way = mpSprite->mpointMap - flying.mpointMap;
        const float length = way.Norm(1.0f);
        // When the net is already at the human's feet the length is zero; the division is skipped
        // and it stays put.
        if (length > 0.0f) way = way * (1.0f / length);
        // A net nobody is under lies on the ground.
        const bool lying = net->mlistVictims.GetSize() == 0;
        const VLanimation netAnimation = VLanimation(lying ? 223 : 226);
        const uint16_t ticks = flying.GetTimeForAnim(netAnimation);
        // The distance is spread over the net's animation, with 1 in place of 0 ticks to avoid
        // dividing by zero. A lying net with 20 ticks moves 40 / 20 = 2 units a tick, 16 in the
        // eight ticks of the countdown.
        const float speed = (lying ? 40.0f : 7.0f) / (ticks != 0 ? ticks : 1);
        flying.ForceAnimation(netAnimation, 0);
        flying.mvIncrement3D = KXGeoVector3D(way.x * speed, way.y * speed, 0.0f);
        mlCountdown = 8;
    } else if (order->mbStarted && net != nullptr) {
        // After the effect the net flies eight ticks to the human, then leaves the world and
        // drifts on out of it until the animation ends.
        VLSpriteInterface& flying = *net->mpSprite;
        if (mlCountdown > 0) {
            --mlCountdown;
            flying.mpointMap = flying.mpointMap + KXGeoVector2D(flying.mvIncrement3D.x, flying.mvIncrement3D.y);
            // The net is moved by its map point, so that is the position named valid here, not the
            // 3D one as in the ladder fall.
            flying.mulPositionValidity = VLPositionInterface::ValidMap;
            flying.ComputePositionAll();
        } else {
            // Once: the end of the taking (SendCondolationCard) finds the net gone.
            if (net->mbActive && VLEngine::mpEngine != nullptr) {
                VLEngine::mpEngine->RemoveElement(net, false, true);
                net->UnapplyEffect();
                // Only a player character gets the net back as ammunition, and the test on
                // mbActive above keeps it to one.
                if (AsPC(this) != nullptr) IncreaseAmmoAmount(VLaction(17), 1);
            }
            // A large count sends the following ticks into the moving branch again, so the removal
            // isn't run a second time.
            mlCountdown = 65535;
        }
    }
    return static_cast<uint32_t>(result);
}

uint32_t VLElementActorHuman::ExecutePunch(VLOrder* order) {
    VLElement* const target = order->mpElement;
    if (mbNewOrder) {
        if (target != nullptr) {
            mpSprite->musTargetDirection =
                KXGeoVector2D(target->mpSprite->mpointMap - mpSprite->mpointMap).GetSector0to15(1.0f);
        }
        if (mpCurrentElement == nullptr || !CheckSequenceElementValidity(mpCurrentElement, true)) return VLElementActor::StatusImpossible;
    }
    const int32_t result = TurnAndPlay(order, VLanimation(123));
    // The blow lands at the effect, and only if the element is still valid then; otherwise the
    // animation plays on without harm.
    if (result == 0 && target != nullptr && mpCurrentElement != nullptr &&
        CheckSequenceElementValidity(mpCurrentElement, true) && mpSequenceManager != nullptr) {
        VLPCInterface* const pc = AsPC(this);
        // Others strike for 40, a player character for 80, or 150 with action 3. Difficulty 2
        // raises only the player character's blows by half, to 120 and 225.
        uint32_t concussion = 40;
        bool hard = false;
        if (pc != nullptr) {
            hard = pc->HasAction(VLaction(3));
            concussion = hard ? 150 : 80;
            const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
            if (profile != nullptr && profile->GetDifficulty() == 2) concussion = concussion * 3 / 2;
        }
        // The concussion reaches the target through a sequence element that names this human as
        // its origin, with action 3 for the hard blow and 2 for the plain one.
        mpSequenceManager->LaunchSequenceElement(
            "", 0,
            new VLSequenceElementDamage(1, VLcommand(42), target, this, static_cast<uint16_t>(concussion),
                                        VLaction(hard ? 3 : 2)));
    }
    return static_cast<uint32_t>(result);
}
