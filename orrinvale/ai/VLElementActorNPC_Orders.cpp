// The NPC's own orders: the commands and animations it carries out itself, its priorities and
// transitions, the condolence card that tells its brain how each element ended, halting without
// telling it, consciousness, the cry when hurt and the end of a remark, the coin for a beggar, the
// scroll it carries, its enemies.
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"

namespace {

using Element = VLSequenceElement;

// The plain movement that, like the idle wait, follows a real action without counting.
constexpr uint32_t kPlainMovement = 2;
// The immediate commands.
constexpr uint32_t kRevealBlip = 129;
constexpr uint32_t kSayRemark = 146;
constexpr VLfield kRemarkField = VLfield(15);
constexpr VLfield kRemarkFlagsField = VLfield(16);
// The animations the NPC executes itself.
constexpr uint32_t kTakeMoney = 122;
constexpr uint32_t kSitDown = 158;
constexpr uint32_t kSitting = 159;
constexpr uint32_t kStandUp = 160;
constexpr uint32_t kPointing = 206;
constexpr uint32_t kGestureAnimation = 267;
constexpr uint32_t kGestureFallback = 127;
constexpr uint32_t kStance24 = 268;
// The posture an NPC sits in at its post, and the standing one.
constexpr uint32_t kPostureSitting = 8;
constexpr uint32_t kPostureStanding = 1;
// A strangle's animation.
constexpr uint32_t kStrangling = 244;
// The substates of money, brawls and loot, in which the NPC keeps his cry to himself.
constexpr VLsubstate kFirstSilentSubstate = SUBSTATE_WONDERING_MONEY_REACTIONTIME;
// The silent range is inclusive at both ends and rests on the order of the VLsubstate values, so a
// substate placed between these two in the enum silences the cry as well.
constexpr VLsubstate kLastSilentSubstate = SUBSTATE_WONDERING_LOOTING;
// The scroll's map marker.
constexpr VLtitbitKind kScrollTitbit = VLtitbitKind(14);
constexpr uint32_t kNextTitbitId = 0xFFFFFFFF;
// A beggar is given a coin by one carrying this much; a coin is worth 10.
constexpr uint32_t kAlmsGiver = 200;
// The point a beggar must face: this far in front of the NPC, and the beggar no further from it.
constexpr float kBeggarSpot = 20.0f;
constexpr float kBeggarReach = 70.0f;
// The coin leaves the belt this far in front, on a throw of this apex and gravity.
constexpr float kCoinStart = 5.0f;
constexpr float kCoinApex = 1.0f;
constexpr float kCoinGravity = 0.1f;

// The kind tag is tested before the downcast, because the fields can only be read from a generic
// element. Any other kind gives null, which callers must test for. The element itself must not be
// null.
const VLSequenceElementGeneric* GenericOf(const Element* element) {
    return element->mucKind == Element::KindGeneric ? static_cast<const VLSequenceElementGeneric*>(element) : nullptr;
}

// The new order goes behind those the element already holds, so the sequence of calls is the
// sequence of the orders. MakePostureTransition and Translate both add theirs this way.
VLOrder* AppendOrder(Element* element, uint32_t animation) {
    auto* order = new VLOrder();
    order->meAnimation = VLanimation(animation);
    order->mbParam3 = false;
    element->InsertOrderAsLast(order);
    return order;
}

// What a condolence card tells the brain of an element by its command and its end state (0
// done, 5 failed, 6 stopped).
enum class Card { None, Movement, Action, StruckAction, Wasp, Idle };

// These are command numbers, not animation numbers, although some values occur in both sets, such
// as 122. A command that falls through to None ends without the brain hearing of it, so a new
// command the brain waits for needs an entry here.
Card CardOf(uint32_t command) {
    switch (command) {
    case 19: case 20: case 22: case 122:
        return Card::Movement;
    case 25: case 26: case 27: case 28: case 29: case 30: case 31: case 34: case 35: case 39: case 42: case 46:
    case 47: case 48: case 50: case 54: case 71: case 72: case 75: case 84: case 85: case 86: case 107: case 119:
    case 120: case 123: case 124: case 135: case 136: case 138: case 141:
        return Card::Action;
    case 55: case 56: case 57: case 58:
        return Card::StruckAction;
    case 137:
        return Card::Wasp;
    case 161:
        return Card::Idle;
    default:
        // Commands 59 to 69 are all actions: 59 and 69 give Action, while 70 gives None.
        return command >= 59 && command <= 69 ? Card::Action : Card::None;
    }
}

// An element that could not be carried out ends in the state of an absorbed one.
constexpr VLsequenceState kFailed = Element::StateMerged;

// The stimulus of the card, or false for none.
bool CardStimulus(Card card, VLsequenceState state, VLstimulusType& type) {
    const bool done = state == Element::StateFinished;
    const bool doneOrStopped = done || state == Element::StateStopped;
    switch (card) {
    case Card::Movement:
        // A movement that was stopped sends nothing and leaves the type as the caller set it. Only
        // arrival and failure are told.
        if (done) type = EVENT_REACHPOINT;
        if (state == kFailed) type = EVENT_COULDNT_REACHPOINT;
        return done || state == kFailed;
    case Card::Action:
        // An action is answered in every state: done and stopped both count as done, and anything
        // else is reported as impossible.
        type = doneOrStopped ? EVENT_DONE : EVENT_IMPOSSIBLE;
        return true;
    case Card::StruckAction:
        // Unlike a plain action, this one stays silent when it failed.
        type = EVENT_DONE;
        return doneOrStopped;
    case Card::Wasp:
        type = EVENT_WASP_AWAY;
        return doneOrStopped || state == kFailed;
    case Card::Idle:
        type = EVENT_DONE;
        return done;
    default:
        return false;
    }
}

}  // namespace

// The pipeline ------------------------------------------------------------------------------------

VLpriority VLElementActorNPC::DeterminePriority(VLSequenceElement* element) {
    // A priority already set on the element wins over the table. The table's result is only
    // returned, not written back, so an undecided element is looked up again on each call.
    if (element->mePriority != Element::PriorityUndecided) return element->mePriority;
    switch (element->meCommand) {
    case 72: case 119: case 120: case 121: case 122: case 124: case 125: case 134: case 135: case 136: case 143:
    case 144:
        return VLpriority(8);
    case 123:
        return VLpriority(3);
    case 131: case 132: case 133:
        return VLpriority(1);
    default:
        return VLElementActorHuman::DeterminePriority(element);
    }
}

// The NPC's own commands take effect at once and share the SetState at the end, which marks the
// element finished. Commands passed to the human class return before it, so their end state is
// left to that class.
void VLElementActorNPC::ExecuteImmediately(VLSequenceElement* element) {
    switch (element->meCommand) {
    case VLcommands::kLockBrain:
        ScriptLockAI(false);
        break;
    case VLcommands::kUnlockBrain:
        ScriptUnlockAI();
        break;
    case kRevealBlip:
        if (mbBlip) RevealBlip();
        break;
    case kSayRemark:
        // An element of another kind carries no remark fields. Nothing is said then, but the
        // element still finishes, so its sequence is not held up.
        if (const VLSequenceElementGeneric* generic = GenericOf(element)) {
            SayRemark(VLremark(generic->GetPropertyAsInteger(kRemarkField)),
                      static_cast<uint16_t>(generic->GetPropertyAsInteger(kRemarkFlagsField)));
        }
        break;
    default:
        VLElementActorHuman::ExecuteImmediately(element);
        return;
    }
    element->SetState(Element::StateFinished, Element::LaterLevels);
}

void VLElementActorNPC::Translate(VLSequenceElement* element, VLcommand command) {
    // A command passed in overrides the element's own; zero means the element's command is used.
    switch (command != 0 ? static_cast<uint32_t>(command) : static_cast<uint32_t>(element->meCommand)) {
    case VLcommands::kPoint: AppendOrder(element, kPointing); return;
    case VLcommands::kPostStance: AppendOrder(element, kSitDown); return;
    case VLcommands::kGesture: AppendOrder(element, kGestureAnimation); return;
    case VLcommands::kPostStance24: AppendOrder(element, kStance24); return;
    default: VLElementActorHuman::Translate(element, command); return;
    }
}

// For the NPC's own commands only the action and posture masks are written, and finalAction keeps
// the caller's value. Bit 0 of the posture mask is the upright posture, the bit for which
// MakePostureTransition makes a seated NPC stand up.
void VLElementActorNPC::GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                                           uint32_t& finalAction) {
    switch (element->meCommand) {
    case VLcommands::kPoint:
        action = 0x81;
        posture = 0x1;
        return;
    case VLcommands::kPostStance:
    case VLcommands::kGesture:
        action = 0x1;
        posture = 0x1;
        return;
    case VLcommands::kPostStance24:
        // Upright, or in posture 24 already.
        action = 0x1;
        posture = 0x20001;
        return;
    default:
        VLElementActorHuman::GetTransitionFlags(element, action, posture, finalAction);
        return;
    }
}

// Only the way out of the seat is handled here; from any other posture the human class decides.
// When the flags lack the upright bit, no order is added and true is still returned, so the NPC
// stays seated.
bool VLElementActorNPC::MakePostureTransition(uint32_t flags, VLSequenceElement* element) {
    if (mpSprite->mulPosture != kPostureSitting) return VLElementActorHuman::MakePostureTransition(flags, element);
    if ((flags & 0x1) != 0) {
        AppendOrder(element, kStandUp);
        // This records on the element the posture that will hold once the stand-up order has
        // played. The sprite itself changes posture only when Execute sees that order done.
        element->mePosture = VLposture(kPostureStanding);
    }
    return true;
}

uint32_t VLElementActorNPC::Execute(VLOrder* order) {
    // The frozen test comes first, so a frozen NPC reports that he goes on even without an order,
    // and his current order is kept rather than ended.
    if (mbFrozen) return StatusGoesOn;
    if (order == nullptr) return StatusDone;
    // The standing posture is set only when the animation is done. Until then the sprite keeps its
    // former posture, and the status is passed through unchanged.
    const auto stand = [this](int32_t result) {
        if (result == static_cast<int32_t>(StatusDone)) SetStates(VLposture(kPostureStanding), VLactionState(0));
        return static_cast<uint32_t>(result);
    };
    switch (order->meAnimation) {
    case kSitting:
        // Sitting has no end of its own: whatever PlayOrder returns, the order goes on until
        // something else replaces it. The seated posture is set when the animation starts.
        if (PlayOrder(order, VLanimation(kSitting)) == static_cast<int32_t>(StatusStarted)) {
            SetStates(VLposture(kPostureSitting), VLactionState(0));
        }
        return StatusGoesOn;
    case kSitDown: {
        const int32_t result = PlayOrder(order, VLanimation(kSitDown));
        if (result == static_cast<int32_t>(StatusDone)) SetStates(VLposture(kPostureSitting), VLactionState(0));
        return static_cast<uint32_t>(result);
    }
    case kStandUp:
        return stand(PlayOrder(order, VLanimation(kStandUp)));
    case kTakeMoney: {
        // He turns to the target only as the order begins. The call names the human class so that
        // its version of Face runs even if a derived class overrides it.
        if (mbNewOrder) VLElementActorHuman::Face(order->mpElement);
        const int32_t result = TurnAndPlay(order, VLanimation(kTakeMoney));
        // The money changes hands at the animation's effect moment, not at its end, so an order
        // broken off earlier takes nothing. With 30 in his own purse and 50 in the other's, he
        // ends with 80 and the other with 0.
        if (result == static_cast<int32_t>(StatusEffect)) {
            SetStates(VLposture(kPostureStanding), VLactionState(0));
            VLElement* target = order->mpElement;
            VLNPCInterface* other = target != nullptr && target->IsNPC() ? AsNPC(target) : nullptr;
            if (other != nullptr && other->GetMoney() != 0) {
                mulMoney += other->GetMoney();
                other->SetMoney(0);
            }
        }
        return static_cast<uint32_t>(result);
    }
    case kPointing: {
        const VLSequenceElementGeneric* generic = mpCurrentElement != nullptr ? GenericOf(mpCurrentElement) : nullptr;
        if (mbNewOrder && generic != nullptr) {
            // The mask keeps the direction within the sixteen sectors: 17 becomes 1 and -1 becomes
            // 15. It is set only on a new order, so later frames do not reset the turn.
            mpSprite->musTargetDirection = static_cast<uint16_t>(generic->GetPropertyAsInteger(VLfields::kDirection) & 15);
        }
        return stand(TurnAndPlay(order, VLanimation(kPointing)));
    }
    case kGestureAnimation:
        return stand(PlayOrder(order, RowOr(kGestureAnimation, kGestureFallback)));
    default:
        return VLElementActorHuman::Execute(order);
    }
}

// The condolence card ---------------------------------------------------------------------------------

bool VLElementActorNPC::IsLastRealAction(VLSequenceElement* element) {
    // The given element's own command is not tested, only those after it, but a postponed element
    // on any step visited means more is to come. An action followed by a plain movement and an
    // idle wait is still the last real one; one followed by a second action is not.
    for (const Element* step = element;;) {
        if (step->mpPostponed != nullptr) return false;
        step = step->mpNext;
        if (step == nullptr) return true;
        if (step->meCommand != kPlainMovement && step->meCommand != VLcommands::kIdle) return false;
    }
}

void VLElementActorNPC::SendCondolationCard(VLSequenceElement* element) {
    VLElementActorHuman::SendCondolationCard(element);
    // The human class has done its part by now, whatever follows. The brain hears only of the end
    // of a whole chain, and nothing at all while Halt is stopping the NPC.
    if (mbHalt || !IsLastRealAction(element)) return;
    VLstimulusType type = EVENT_DONE;
    if (!CardStimulus(CardOf(element->meCommand), element->meState, type)) return;
    if (type == EVENT_COULDNT_REACHPOINT && !mbWasVeryBusy && IsVeryVeryBusy()) {
        // Failed in the middle of a passage: the brain waits until the NPC is through.
        NonScriptLockAI(LockBusy);
        // The flag keeps a second failure from taking the busy lock again while it is still set.
        // The card itself is sent in either case.
        mbWasVeryBusy = true;
    }
    VLStimulus card = MakeStimulus(type);
    Think(card);
}

void VLElementActorNPC::Halt() {
    // The flag must surround the Stop call: cards sent while elements are being stopped reach
    // SendCondolationCard, which then leaves the brain out. Left set, it would silence every later
    // card too.
    mbHalt = true;
    Stop(VLpriority(7));
    mbHalt = false;
}

// Consciousness, the cry, the end of a remark ---------------------------------------------------------

void VLElementActorNPC::SetConcussionOfTheBrain(uint16_t value, VLElement* by, bool forced) {
    // Both old values are read before the human class changes them, since the brain is told of the
    // change and not of the state. Going from 12 to 0 while he sleeps unconscious wakes him; going
    // from 12 to 5 tells him nothing.
    const uint16_t before = muwConcussion;
    const bool wasUnconscious = mbUnconscious;
    VLElementActorHuman::SetConcussionOfTheBrain(value, by, forced);
    if (before != 0 && muwConcussion == 0 && mSubstate == SUBSTATE_SLEEPING_UNCONSCIOUS) {
        VLStimulus fit = MakeStimulus(EVENT_FITAGAIN);
        Think(fit);
    } else if (!wasUnconscious && mbUnconscious) {
        // Knocked out: a stun that leaves him on his feet leaves his mind awake, and him in his
        // fight.
        ClearAllSuspects();
        VLStimulus knockOut = MakeStimulus(EVENT_LOSE_CONSCIOUSNESS);
        Think(knockOut);
        mbKnockedOutByPC = by != nullptr && by->IsPlayableCharacter();
    }
}

void VLElementActorNPC::SayOuch() {
    if (mSubstate >= kFirstSilentSubstate && mSubstate <= kLastSilentSubstate) return;
    // A concussed NPC makes neither cry nor noise, and a remark under way is cut off. It is
    // cleared directly, not through FinishRemark, so the brain gets no notice that it finished.
    if (IsConcussed()) {
        if (mCurrentRemark != REMARK_NONE) {
            if (VLSoundInterface* sound = VLSoundInterface::mpInstance) sound->StopExclamation(this);
            mCurrentRemark = REMARK_NONE;
        }
        return;
    }
    const bool civilian = this->IsCivilian();
    const bool dead = IsDead();
    VLremark cry = dead ? REMARK_AHHHH : REMARK_OUILLE;
    if (civilian ? IsCivilianVIP() : IsVIP()) {
        cry = dead ? REMARK_NOIR_TOUT_EST_SI_NOIR : REMARK_ARGH;
    } else if (civilian) {
        cry = dead ? REMARK_HENNNFFF : REMARK_PITIE;
    }
    Say(cry, RemarkInterrupts);
    // The cry is also reported as a noise at his position and height, apart from the sound played,
    // so the AI can react to it.
    if (VLAIInterface* ai = VLAIInterface::mpInstance) {
        VLposition here;
        mpSprite->GetPosition(here);
        ai->Noise(NOISE_OUCH, here, mpSprite->mvPosition3D.z, this);
    }
}

void VLElementActorNPC::SoundIsFinished(uint16_t soundNumber) {
    // The exclamation's number in the voice's group: soldiers' remarks are their own, the VIPs'
    // and the civilians' count from the first of their kind.
    const bool civilian = this->IsCivilian();
    uint16_t exclamation = static_cast<uint16_t>(mCurrentRemark);
    if (civilian ? IsCivilianVIP() : IsVIP()) {
        exclamation = static_cast<uint16_t>(exclamation - REMARK_QU_ON_L_ECHARPE);
    } else if (civilian) {
        exclamation = static_cast<uint16_t>(exclamation - REMARK_OH_LE_PAUVRE);
    }
    // Only the end of the current remark counts. If another remark has replaced the one whose
    // sound ended, the numbers differ and the newer one goes on.
    if (exclamation == soundNumber) FinishRemark();
}

void VLElementActorNPC::FinishRemark() {
    // The flags are copied and the remark cleared before the brain is informed, so a new remark
    // begun in answer is not wiped by this one's end.
    const uint16_t flags = muwCurrentRemarkFlags;
    mCurrentRemark = REMARK_NONE;
    muwCurrentRemarkFlags = 0;
    RegisterLogLine(LOG_SPEECH_FINISHED, 0);
    InformAIOnFinishedRemark(flags);
}

// The NPC keeps no mark of being strangled. The answer comes from the player characters' current
// orders: one of them must be playing the strangling animation with this NPC as its target.
bool VLElementActorNPC::IsStrangled() const {
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return false;
    for (int32_t i = 0; i < engine->marrayPCs.GetSize(); ++i) {
        const VLElementActor* pc = AsActor(engine->marrayPCs[i]->GetElement());
        const VLOrder* order = pc != nullptr ? pc->mpCurrentOrder : nullptr;
        if (order != nullptr && order->meAnimation == kStrangling && order->mpElement == this) return true;
    }
    return false;
}

// Alms, the scroll, enemies ---------------------------------------------------------------------------

bool VLElementActorNPC::CanGiveMoneyToBeggar(VLElementActorHuman* beggar) {
    const VLSpriteInterface& sprite = *mpSprite;
    // He gives once only, in his default state, and never as a soldier. A purse of exactly 200 is
    // enough; 199 is not.
    if (mbHasGivenMoney || mState != AISTATE_DEFAULT || IsSoldier() || mulMoney < kAlmsGiver) {
        return false;
    }
    const KXGeoVector3D& now = sprite.mvPosition3D;
    const KXGeoVector3D& before = sprite.mvPreviousPosition3D;
    // Only an NPC on the move gives: an unchanged position since the previous one rules it out.
    if (now.x == before.x && now.y == before.y && now.z == before.z) return false;
    if (beggar->IsPlayableCharacter() && mbSeenAnimation) return false;
    const VLSpriteInterface& theirs = *beggar->mpSprite;
    if (theirs.mpSector != sprite.mpSector) return false;
    // The beggar stands in the NPC's way and faces the spot just in front of it.
    KXGeoVector2D ahead;
    ahead.SetSector0to15(static_cast<uint8_t>(sprite.musDirection), MapYScale);
    const KXGeoPoint2D spot = sprite.mpointMap + ahead * kBeggarSpot;
    const KXGeoVector2D toSpot = spot - theirs.mpointMap;
    if (toSpot.MaxNorm(1.0f) > kBeggarReach) return false;
    // The mask wraps the difference round the circle of sixteen, so one sector to either side is
    // accepted. Sector 0 against direction 15 gives 1, and sector 15 against direction 0 gives 15;
    // both pass, while a difference of 2 fails.
    const uint32_t turn = (toSpot.GetSector0to15(MapYScale) - theirs.musDirection) & 15;
    return turn <= 1 || turn == 15;
}

void VLElementActorNPC::GiveMoneyToBeggar(VLElementActorHuman* beggar) {
    const VLSpriteInterface& sprite = *mpSprite;
    KXGeoVector2D ahead;
    ahead.SetSector0to15(static_cast<uint8_t>(sprite.musDirection), MapYScale);
    KXGeoPoint3D start;
    ComputeBeltPoint(start);
    start.x += kCoinStart * ahead.x;
    start.y += kCoinStart * ahead.y;
    // Halfway to the beggar when the way is free, else at the NPC's feet.
    const KXGeoPoint2D& to = beggar->mpSprite->mpointMap;
    // Subtracting the height from y drops the belt point to the ground position on the map, so it
    // can be averaged with the beggar's map point.
    const KXGeoPoint2D under(start.x, start.y - start.z);
    VLposition landing;
    sprite.GetPosition(landing);
    // Without a grid the way counts as blocked, and the coin then lands at his feet.
    const bool free = mpGrid != nullptr && mpGrid->IsStraightMovementAutorized(sprite.mpointMap, to, sprite.musLayer,
                                                                               sprite.GetMoveBox(sprite.mulPosture));
    landing.mfX = free ? (under.x + to.x) / 2.0f : under.x;
    landing.mfY = free ? (under.y + to.y) / 2.0f : under.y;
    const KXGeoPoint3D target = PositionToPoint3D(landing, true);

    auto* coin = new VLElementCoin(nullptr);
    coin->Create(true);
    coin->SetQuantity(1);
    const KXGeoVector3D velocity =
        VLElementProjectile::ComputeInitialThrowVelocity(KXGeoVector3D(start, target), kCoinApex, kCoinGravity, 0, nullptr);
    coin->ComputeTrajectory(start, velocity);
    // Only x and y of the landing position were replaced, so the coin lands in the NPC's own
    // sector and layer.
    coin->mpSprite->mpLandingSector = landing.mpSector;
    coin->mpSprite->musLandingLayer = landing.muwLayer;
    coin->Hourglass();
    sprite.GetPosition(coin->mposThrow);
    if (VLEngine::mpEngine != nullptr) VLEngine::mpEngine->AddElement(coin, false, true);
    coin->mbBeggarFlag = true;
    // A purse holding less than one coin is left as it is, which keeps the subtraction from going
    // below zero. The flag set next makes CanGiveMoneyToBeggar refuse from then on.
    if (mulMoney >= vlai::kCoinValue) mulMoney -= vlai::kCoinValue;
    mbHasGivenMoney = true;
}

void VLElementActorNPC::AttachScroll(VLElementScroll* scroll) {
    // Attaching the same scroll again changes nothing. Otherwise the old marker goes before the
    // new one is added, so two never stand over one NPC, and null takes the scroll away along with
    // its marker.
    if (scroll == mpAttachedScroll) return;
    VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    if (titbits != nullptr) titbits->RemoveTitbit(kScrollTitbit, this);
    mpAttachedScroll = scroll;
    if (scroll != nullptr && titbits != nullptr) {
        titbits->AddTitbit(KXGeoPoint3D(), 0, kScrollTitbit, this, 0, nullptr, false, kNextTitbitId);
    }
}

VLElementActorHuman* VLElementActorNPC::GetEnemy(uint16_t n) {
    const KXList<VLDetectable>& humans = mlistDetectables[DETECTABLE_HUMAN];
    // An index past the end of the list gives null, so callers can count n up from 0 until nothing
    // comes back.
    return n < humans.GetSize() ? AsHumanActor(humans[n].mpElement) : nullptr;
}

bool VLElementActorNPC::IsBandManForest() const {
    const VLEngine* engine = VLEngine::mpEngine;
    // Without an engine the answer is false, and a rider does not count even when camp and engine
    // flag both fit.
    return GetCamp() == 0 && engine != nullptr && engine->mbBandManForest && !IsRider();
}
