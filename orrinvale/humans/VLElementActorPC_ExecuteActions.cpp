// The playable character's orders that act on the world (picking up, searching, drinking, alms,
// dropping ammunition, throwing, care, doors, levers and script targets, prisoners, begging,
// listening, whistling, the shield), and what begging and listening ask of the world.
#include <algorithm>
#include <cmath>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElementAle.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

using pcorders::GenericOf;
using pcorders::SendPC;
using pcorders::TargetOf;

// An amount gained, shown at a point.
constexpr VLtitbitKind kAmountGained = VLtitbitKind(4);
// The shield's mark on the character covered.
constexpr VLtitbitKind kShieldMark = VLtitbitKind(10);
// Object types that ExecutePickUp treats specially; a type not tested for there goes through
// TakeObject instead.
constexpr VLobjectType kPurseObject = VLobjectType(7);
constexpr VLobjectType kCoin = VLobjectType(8);
constexpr VLobjectType kScroll = VLobjectType(12);
constexpr VLobjectType kAmulet = VLobjectType(14);
constexpr VLobjectType kMoneyBonus = VLobjectType(23);
// The relic types form one unbroken range, tested with both ends included, so 26 to 32 count as
// relics. A type numbered inside the range would be collected as a relic too.
constexpr VLobjectType kFirstRelic = VLobjectType(26);
constexpr VLobjectType kLastRelic = VLobjectType(32);
constexpr uint16_t kCoinValue = 10;
constexpr int32_t kRelicScore = 1000;
constexpr int32_t kAlms = 50;
// A drop adds to the last bonus only while the bonus stays below this.
constexpr uint32_t kBonusLimit = 6;
constexpr int16_t kHealing = 75;
constexpr int16_t kMeal = 40;
constexpr int16_t kFeast = 80;
// Whistling uses this length as well as listening. The count lives in mlCountdown, which DrawRing
// reads: the ring shows while it stands between 4 and 1.
constexpr uint32_t kListeningTicks = 25;
constexpr VLnoiseType kWhistle = VLnoiseType(10);
constexpr VLdetectableType kAle = VLdetectableType(2);
constexpr VLstimulusType kGotHit = VLstimulusType(14);
// A soldier record flag: the soldier cannot be knocked out by strangling.
constexpr uint32_t kDiesWhenStrangled = 0x04000000;
// The bit of an NPC's brain flags that strangling clears when the victim is knocked out instead of
// killed.
constexpr uint8_t kBrainAwake = 0x4;
// The PC messages selecting and unselecting an action, and the actions named by them.
constexpr uint32_t kBegAction = 18;
constexpr uint32_t kListenAction = 15;
VLCampaignInterface* Campaign() { return VLCampaignInterface::mpInstance; }

// Without a campaign the amount is dropped silently, so callers need not test for one first.
void AddToCampaign(VLCampaignValue value, int32_t amount) {
    if (Campaign() != nullptr) Campaign()->AddValue(value, amount);
}

// The amount gained shown at a 3-D point of a layer.
void ShowAmount(const KXGeoVector3D& at, uint16_t layer, uint32_t amount) {
    if (VLTitbitsInterface::mpInstance != nullptr) {
        VLTitbitsInterface::mpInstance->AddTitbit(at, layer, kAmountGained, nullptr, static_cast<uint16_t>(amount),
                                                 nullptr, false, 0xFFFFFFFF);
    }
}

// Takes an element off the map through the engine. With no engine running the element is merely
// made inactive, so code that tests mbActive still sees it as gone.
void RemoveFromWorld(VLElement* element) {
    if (VLEngine::mpEngine != nullptr) {
        VLEngine::mpEngine->RemoveElement(element, false, true);
    } else {
        element->mbActive = false;
    }
}

// The world's sequence manager launches what the character sends to other elements.
void LaunchForOther(VLSequenceElement* element) {
    // The element passes out of the caller's hands here: the manager receives it, or it is deleted
    // at once when there is no manager. Callers pass a freshly allocated element and must not
    // touch it afterwards.
    if (VLSequenceManager::mpInstance != nullptr) {
        VLSequenceManager::mpInstance->LaunchSequenceElement("", 0, element);
    } else {
        delete element;
    }
}

// The low four bits of the code tell the kind of element, so 0x29 gives 9 and counts as a script
// target whatever its higher bits hold. A null element is answered with false, which lets callers
// pass a failed lookup straight in.
bool IsScriptTarget(const VLElement* element) { return element != nullptr && (element->mulCode & 15) == 9; }

// A script target hears of the character's act as an interaction (it is the actor, the character
// the target).
void TellScriptTarget(VLElement* target, VLElementActorPC* pc, uint32_t command) {
    LaunchForOther(new VLSequenceElementInteraction(1, VLcommand(command), target, pc));
}

// The action ends: unselected on the portrait when the character is selected, else forgotten.
void EndAction(VLElementActorPC* pc, uint32_t action) {
    // The two ways exclude each other: for a selected character the change goes out as a message,
    // and the current action is not written directly here.
    if (pc->IsSelectedByPlayer()) {
        SendPC(MSG_UNSELECT_ACTION, pc, action);
    } else {
        pc->SetCurrentAction(VLaction(0));
    }
}

// The facing to turn to towards a map vector.
void TurnTowards(VLSpriteInterface& sprite, const KXGeoVector2D& v, float tilt) {
    // This sets the wanted facing, one of sixteen sectors from 0 to 15. The sprite comes round to
    // it through the Turn, TurnFast or TurnAndPlay calls of the frames that follow.
    sprite.musTargetDirection = v.GetSector0to15(tilt);
}

// A beggar's coins lie within this of him on either axis.
constexpr float kBeggarReach = 100.0f;
// The distance a listener hears within, the map's y stretched back to the ground.
constexpr float kHearing = 750.0f;

}  // namespace

// Begging and listening --------------------------------------------------------------------------------

void VLElementActorPC::BidForMoney() {
    // Goes through the engine's elements in their order and stops at the first NPC able to give,
    // so at most one gift is made per call. Order 242 calls this every frame, which is how a
    // begging character goes on receiving money.
    if (VLEngine::mpEngine == nullptr) return;
    const KXArray<VLElement*>& elements = VLEngine::mpEngine->marrayElements;
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        VLNPCInterface* npc = AsNPC(elements[i]);
        if (npc != nullptr && npc->CanGiveMoneyToBeggar(this)) {
            npc->GiveMoneyToBeggar(this);
            return;
        }
    }
}

// Marks or unmarks the coins around the character. Order 246 sets the flag when begging has begun
// and order 247 clears it when begging ends, each time measuring from where the character then
// stands.
void VLElementActorPC::SetBeggarFlagsOfNearCoinsOnGround(bool beggar) {
    if (VLEngine::mpEngine == nullptr) return;
    const KXGeoPoint2D& here = mpSprite->mpointMap;
    const KXArray<VLElement*>& elements = VLEngine::mpEngine->marrayElements;
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        VLElement* element = elements[i];
        // The cheap kind test comes before the cast, so the cast is tried on objects alone and not
        // on every element of the map.
        if (!element->IsObject()) continue;
        auto* coin = dynamic_cast<VLElementObject*>(element);
        if (coin == nullptr || coin->mObjectType != kCoin) continue;
        const KXGeoPoint2D& at = coin->mpSprite->mpointMap;
        // The axes are tested apart, which makes the reach a square and not a circle: a coin 90
        // away on both x and y is flagged, although it lies about 127 away in a straight line.
        if (std::fabs(at.x - here.x) <= kBeggarReach && std::fabs(at.y - here.y) <= kBeggarReach) {
            coin->mbBeggarFlag = beggar;
        }
    }
}

// Whether an element is near enough to be heard. Squares are compared, so no root is needed: the
// sum must stay below 750 * 750 = 562500, and an element at exactly 750 is not heard. The element
// must have a sprite, which HearAround checks before it calls.
bool VLElementActorPC::ListenTo(const VLElement* element) const {
    const KXGeoVector3D& here = mpSprite->mvPosition3D;
    const KXGeoVector3D& there = element->mpSprite->mvPosition3D;
    const float dx = there.x - here.x;
    const float dy = (there.y - here.y) * GroundYScale;
    const float dz = there.z - here.z;
    return dx * dx + dy * dy + dz * dz < kHearing * kHearing;
}

// The rows -----------------------------------------------------------------------------------------------

bool VLElementActorPC::ExecuteAction(VLOrder* order, uint32_t& result) {
    switch (order->meAnimation) {
    case 126: case 248:
        result = ExecutePickUp(order);
        return true;
    case 122: case 282:
        result = ExecuteSearch(order);
        return true;
    case 321: case 322:
        result = ExecuteDrop(order);
        return true;
    case 241: case 323: case 125: case 217: case 238:
        result = ExecuteCare(order);
        return true;
    case 124: case 168: case 243: case 218: case 220:
        result = ExecuteThrow(order);
        return true;
    case 239: case 271: case 184: case 138: case 139: case 327:
        result = ExecuteOnWorld(order);
        return true;
    case 240: case 244:
        result = ExecuteOnPrisoner(order);
        return true;
    case 246: case 242: case 247: case 251: case 252: case 253: case 254:
        result = ExecuteBeggingAndListening(order);
        return true;
    case 170: case 171: case 173: case 305: case 319: case 303: case 304:
        result = ExecuteShieldAndSteps(order);
        return true;
    case 40: case 104: case 111: case 52: case 59: case 60: case 63: case 64: case 71: case 72: case 75: case 96:
    case 93: case 94:
        result = ExecuteSpeaking(order);
        return true;
    default:
        return false;
    }
}

// Tests the null element first because the validity check is given the element itself. The near
// flag is handed on unchanged.
bool VLElementActorPC::IsCurrentElementValid(bool near) {
    return mpCurrentElement != nullptr && CheckSequenceElementValidity(mpCurrentElement, near);
}

// Picks up the object of order 126 or 248. The first frame checks the order and sets the facing,
// StatusEffect is the frame on which the object is taken, and StatusDone later restores the
// posture that goes with the animation.
uint32_t VLElementActorPC::ExecutePickUp(VLOrder* order) {
    const uint32_t animation = order->meAnimation;
    auto* object = dynamic_cast<VLElementObject*>(order->mpElement);
    if (mbNewOrder) {
        if (!IsCurrentElementValid(true) || object == nullptr) return StatusImpossible;
        TurnTowards(*mpSprite, object->mpSprite->mpointMap - mpSprite->mpointMap, 1.0f);
    }
    const auto result = static_cast<uint32_t>(TurnAndPlay(order, VLanimation(animation)));
    if (result == StatusDone) {
        SetStates(VLposture(animation == 126 ? 1 : 10), VLactionState(0));
        return StatusDone;
    }
    // Frames without an effect leave here, so the reward below is given on the effect frame and
    // not on each frame of the animation.
    if (result != StatusEffect) return result;
    // Checked again because frames have passed since the order began, and in between the object
    // may have become invalid for this character. Nothing has been credited yet, so the order can
    // still fail without a trace.
    if (!IsCurrentElementValid(true) || object == nullptr) return StatusImpossible;
    object->mbPickedUp = true;
    // This is a reference into the object's own sprite and not a copy, which is why the branches
    // below show the amount before they take or remove the object.
    const KXGeoVector3D& at = object->mpSprite->mvPosition3D;
    const uint16_t layer = object->mpSprite->musLayer;
    const VLobjectType type = object->mObjectType;
    if (type == kPurseObject) {
        auto* purse = dynamic_cast<VLElementPurse*>(object);
        // A purse is worth ten for each unit of its quantity plus whatever HasBeenTaken returns: a
        // quantity of 3 gives 30 plus that number. The extra part is zero when the object is not
        // really a purse.
        const uint32_t amount = object->muwQuantity * 10u + (purse != nullptr ? purse->HasBeenTaken() : 0u);
        AddToCampaign(VLCampaignInterface::kMoney, static_cast<int32_t>(amount));
        ShowAmount(at, layer, amount);
        TakeObject(object, false);
    } else if (type == kCoin) {
        AddToCampaign(VLCampaignInterface::kMoney, kCoinValue);
        ShowAmount(at, layer, kCoinValue);
        RemoveFromWorld(object);
    } else if (type == kScroll) {
        if (auto* scroll = dynamic_cast<VLElementScroll*>(object)) scroll->IsTaken(this);
    } else if (type == kAmulet) {
        AddToCampaign(VLCampaignInterface::kAmulets, object->muwQuantity);
        RemoveFromWorld(object);
    } else if (type == kMoneyBonus) {
        const int32_t value = object->muwQuantity;
        AddToCampaign(VLCampaignInterface::kMoney, value);
        // The score gains a tenth of the money in whole numbers, multiplied before it is divided:
        // 57 gives 570 / 100 = 5, and a value below 10 gives nothing.
        AddToCampaign(VLCampaignInterface::kScore, value * 10 / 100);
        ShowAmount(at, layer, static_cast<uint32_t>(value));
        RemoveFromWorld(object);
        HeroSpeaking(20, 0, 255);
    } else if (type >= kFirstRelic && type <= kLastRelic) {
        if (Campaign() != nullptr) Campaign()->AddRelicToCollection(dynamic_cast<VLElementBonus*>(object));
        AddToCampaign(VLCampaignInterface::kScore, kRelicScore);
        RemoveFromWorld(object);
    } else {
        // Everything else goes to TakeObject with true, where the purse above passes false.
        TakeObject(object, true);
    }
    return StatusEffect;
}

// Searches the target of order 122 or 282. Unlike a pick-up, a search that is invalid at its start
// ends as done and not as impossible, so it does not count as a failure.
uint32_t VLElementActorPC::ExecuteSearch(VLOrder* order) {
    const uint32_t animation = order->meAnimation;
    VLElement* const target = order->mpElement;
    if (mbNewOrder && !IsCurrentElementValid(true)) return StatusDone;
    mpSprite->Turn();
    const auto result = static_cast<uint32_t>(PlayOrder(order, VLanimation(animation)));
    if (result != StatusEffect) return result;
    // The posture is restored before the target is checked again, so the character stands properly
    // even when the target has meanwhile become invalid and there is nothing to gain.
    SetStates(VLposture(animation == 122 ? 1 : 10), VLactionState(0));
    if (!IsCurrentElementValid(true) || target == nullptr) return result;
    if (VLNPCInterface* npc = target != nullptr && target->IsNPC() ? AsNPC(target) : nullptr) {
        const uint32_t money = npc->GetMoney();
        if (money != 0) {
            AddToCampaign(VLCampaignInterface::kMoney, static_cast<int32_t>(money));
            ShowAmount(target->mpSprite->mvPosition3D, target->mpSprite->musLayer, money);
            // Emptying the NPC after the money is credited means a second search of the same one
            // finds zero and gives no money, no shown amount and no remark.
            npc->SetMoney(0);
            HeroSpeaking(21, 0, 255);
        }
    } else if (IsScriptTarget(target)) {
        TellScriptTarget(target, this, 151);
    }
    return result;
}

// Drops ammunition as a bonus on the ground. The first frame decides whether to add to the
// previous bonus; the effect frame takes the ammunition from the character and either enlarges
// that bonus or makes a new one. The decision is kept in mbAddToLastDroppedBonus between the two.
uint32_t VLElementActorPC::ExecuteDrop(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const VLSequenceElementGeneric* generic = GenericOf(order->mpSequenceElement);
    const VLaction action = generic != nullptr ? VLaction(generic->GetPropertyAsInteger(VLfield(11))) : VLaction(0);
    if (mbNewOrder) {
        if (!IsCurrentElementValid(true)) return StatusImpossible;
        // Cleared for each new order, since a decision left from the previous drop would otherwise
        // add this ammunition to a bonus it does not match.
        mbAddToLastDroppedBonus = false;
        VLElementBonus* const last = mpLastDroppedBonus;
        // The last bonus counts while it is on the map (elements are never deleted in a mission).
        if (sprite.mpointMap == mptLastDrop && sprite.musDirection == mucLastDropDirection && last != nullptr &&
            last->mbActive) {
            const uint32_t amount = static_cast<uint32_t>(generic != nullptr ? generic->GetPropertyAsInteger(VLfield(25)) : 0);
            // The old bonus must hold the same kind of ammunition and stay below six: 3 with 2
            // more makes 5 and is merged, 4 with 2 more makes 6 and is not. The amount tested is
            // the one asked for, before it is limited to what the character holds.
            if (last->mAction == action && last->muwQuantity + amount < kBonusLimit) {
                mbAddToLastDroppedBonus = true;
            } else {
                // Nothing can be merged here, so the character turns one sector on from the last
                // drop. The mask closes the circle: sector 15 is followed by 0.
                sprite.musTargetDirection = static_cast<uint16_t>((mucLastDropDirection + 1) & 15);
            }
        }
    }
    // Dropping borrows the two pick-up animations: order 321 plays 126 and order 322 plays 248.
    const auto result =
        static_cast<uint32_t>(TurnAndPlay(order, VLanimation(order->meAnimation == 321 ? 126 : 248)));
    if (result != StatusEffect) return result;
    uint16_t amount = generic != nullptr ? static_cast<uint16_t>(generic->GetPropertyAsInteger(VLfield(25))) : 0;
    const uint16_t held = GetAmmoAmount(action);
    // The character cannot drop more than it holds. Asked for 5 with 3 held, it drops 3 and is
    // left with none; asked for 2 with 3 held, it drops 2 and keeps 1. The lowered amount is the
    // one that reaches the bonus.
    if (amount < held) {
        SetAmmoAmount(action, static_cast<uint16_t>(held - amount));
    } else {
        amount = held;
        SetAmmoAmount(action, 0);
    }
    // The flag is set only after mpLastDroppedBonus was found to be non-null, so the pointer can
    // be used here without another test.
    if (mbAddToLastDroppedBonus) {
        mpLastDroppedBonus->SetQuantity(static_cast<uint16_t>(mpLastDroppedBonus->muwQuantity + amount));
    } else {
        auto* bonus = new VLElementBonus(action, false, amount);
        bonus->CopyPositionMapEtc(this, false);
        bonus->mpSprite->ComputeDisplayOrder(this, false);
        KXGeoPoint2D place = sprite.mpointMap;
        // The box starts as a single point at the character's feet. If the level finds a permitted
        // position, the box's centre becomes the place; with no level or no such position the
        // bonus lies exactly where the character stands.
        KXGeoBoundingBox2D box(place.x, place.y, place.x, place.y);
        VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
        if (level != nullptr && level->FindAutorizedPosition(box, place, sprite.musLayer)) place = box.GetCenter();
        // The map point is written first and marked as the one valid form, and the other forms of
        // the position are then computed from it. Computing before the mark is set would work from
        // the position copied from the character.
        bonus->mpSprite->mpointMap = place;
        bonus->mpSprite->mulPositionValidity = VLPositionInterface::ValidMap;
        bonus->mpSprite->ComputePositionAll();
        if (VLEngine::mpEngine != nullptr) VLEngine::mpEngine->AddElement(bonus, false, true);
        mpLastDroppedBonus = bonus;
    }
    // Recorded after a merge as well as after a new bonus, so the next drop compares itself with
    // this one. The direction is kept within 0 to 15, the range ExecuteDrop compares and steps
    // through.
    mptLastDrop = sprite.mpointMap;
    mucLastDropDirection = static_cast<uint8_t>(sprite.musDirection & 15);
    return result;
}

// Covers the orders that spend something on the character or on another: ale, alms, healing and
// eating. In each case the cost and the benefit fall on the effect frame, while the frames around
// it just play the animation.
uint32_t VLElementActorPC::ExecuteCare(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    switch (animation) {
    case 241: case 323: {
        // Drinking ale leaves the tankard where the character stands, for every NPC to notice.
        if (mbNewOrder && !IsCurrentElementValid(true)) return StatusDone;
        sprite.Turn();
        // Order 323 plays animation 248, the one also used for picking up, while 241 plays its
        // own.
        const auto result = static_cast<uint32_t>(PlayOrder(order, VLanimation(animation == 241 ? 241 : 248)));
        if (result == StatusEffect) {
            auto* ale = new VLElementAle();
            ale->Create();
            ale->SetQuantity(1);
            ale->CopyPositionMapEtc(this, false);
            if (VLEngine::mpEngine != nullptr) VLEngine::mpEngine->AddElement(ale, false, true);
            if (VLAIInterface::mpInstance != nullptr) VLAIInterface::mpInstance->AddDetectableForAllNPC(ale, kAle);
            DecreaseAmmoAmount(VLaction(12), 1, true);
        }
        return result;
    }
    case 125: {
        VLElement* const target = order->mpElement;
        if (mbNewOrder) {
            if (!IsCurrentElementValid(true) || target == nullptr) return StatusImpossible;
            // Half a circle is eight of the sixteen sectors, so the character takes the direction
            // opposite to the target's: a target facing 3 gives 11, and one facing 12 gives 20,
            // which the mask brings round to 4.
            sprite.musTargetDirection = static_cast<uint16_t>((target->mpSprite->musDirection + 8) & 15);
            HeroSpeaking(16, 0, 255);
        }
        const auto result = static_cast<uint32_t>(TurnAndPlay(order, VLanimation(125)));
        if (result != StatusEffect) return result;
        if (!IsCurrentElementValid(true) || target == nullptr) return StatusImpossible;
        VLNPCInterface* const npc = target != nullptr && target->IsNPC() ? AsNPC(target) : nullptr;
        // The money leaves the campaign only when the target is a script target or a beggar. With
        // another target the order still runs to its effect, but nothing is paid.
        if (IsScriptTarget(target)) {
            TellScriptTarget(target, this, 155);
            AddToCampaign(VLCampaignInterface::kMoney, -kAlms);
        } else if (npc != nullptr && npc->IsBeggar()) {
            LaunchForOther(new VLSequenceElement(1, VLcommand(118), target));
            AddToCampaign(VLCampaignInterface::kMoney, -kAlms);
        }
        return StatusEffect;
    }
    case 217: {
        VLElement* const target = TargetOf(mpCurrentElement);
        // The character may care for itself. It then has nobody to turn to and plays 238, the
        // eating animation, in place of 217.
        const bool self = target == this;
        if (mbNewOrder) {
            if (!IsCurrentElementValid(true)) return StatusDone;
            if (!self) Face(target);
        }
        sprite.Turn();
        const auto result = static_cast<uint32_t>(PlayOrder(order, VLanimation(self ? 238 : 217)));
        if (result != StatusEffect) return result;
        if (!IsCurrentElementValid(true)) return StatusDone;
        SetStates(VLposture(1), VLactionState(0));
        // A playable patient, the character itself included, is healed and has its concussion set
        // back to zero. The remark is spoken by the patient and not by the one giving care.
        if (auto* patient = dynamic_cast<VLElementActorPC*>(target)) {
            patient->Heal(kHealing);
            patient->SetConcussionOfTheBrain(0, nullptr, false);
            patient->HeroSpeaking(22, 0, 255);
        } else if (IsScriptTarget(target)) {
            TellScriptTarget(target, this, 154);
        }
        // This stands outside the branches above, so one unit is used whichever kind of target was
        // treated.
        DecreaseAmmoAmount(VLaction(16), 1, true);
        return result;
    }
    default: {
        // 238: eating; a guzzler eats more.
        if (mbNewOrder && !IsCurrentElementValid(false)) return StatusDone;
        sprite.Turn();
        const auto result = static_cast<uint32_t>(PlayOrder(order, VLanimation(238)));
        if (result == StatusEffect && IsCurrentElementValid(false)) {
            const bool guzzler = HasAction(VLaction(14));
            const uint16_t food = GetAmmoAmount(VLaction(13));
            SetAmmoAmount(VLaction(guzzler ? 14 : 13), static_cast<uint16_t>(food - 1));
            // A guzzler gains 80 and the others 40, and the sum is cut at MaxLife, so eating when
            // almost healthy cannot lift the life points beyond it.
            const int32_t life = std::min<int32_t>(GetLifePoints() + (guzzler ? kFeast : kMeal), MaxLife);
            SetLifePoints(static_cast<int16_t>(life), nullptr, true);
        }
        if (result == StatusDone) SetStates(VLposture(1), VLactionState(0));
        return result;
    }
    }
}

// Throws at a point (124, 168, 243) or at an element (218, 220). The first frame checks the order
// and faces the aim, and the missile leaves on the effect frame, so an order broken off earlier
// throws nothing.
uint32_t VLElementActorPC::ExecuteThrow(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    // Order 124 reads its point from the current sequence element, the others from the element
    // held by the order. The field differs too: 30 for 124, 31 for 168 and 32 for 243. Without a
    // generic element the point is a default one.
    const VLSequenceElementGeneric* generic = GenericOf(animation == 124 ? mpCurrentElement : order->mpSequenceElement);
    const VLfield field = VLfield(animation == 124 ? 30 : animation == 168 ? 31 : 32);
    const KXGeoPoint3D point = generic != nullptr ? generic->GetPropertyAs3DPoint(field) : KXGeoPoint3D();
    VLElement* const target = animation == 218 || animation == 220 ? TargetOf(mpCurrentElement) : nullptr;
    if (mbNewOrder) {
        const bool onOrder = animation == 168 || animation == 243;
        // The validity check must look at the element that carries the order: the order's own for
        // 168 and 243, the current one for 124, 218 and 220.
        VLSequenceElement* const checked = onOrder ? order->mpSequenceElement : mpCurrentElement;
        if (checked == nullptr || !CheckSequenceElementValidity(checked, false)) return StatusDone;
        if (target != nullptr) {
            Face(target);
        } else {
            Face(KXGeoVector3D(point.x, point.y, point.z), MapYScale);
        }
    }
    uint32_t result;
    if (animation == 243) {
        // The nest waits until the character faces the point.
        if (sprite.Turn()) return StatusGoesOn;
        result = static_cast<uint32_t>(PlayOrder(order, VLanimation(243)));
    } else {
        result = static_cast<uint32_t>(TurnAndPlay(order, VLanimation(animation)));
    }
    if (result != StatusEffect) return result;
    switch (animation) {
    case 124: ThrowPurseAt(point); break;
    case 168: ThrowNetAt(point); break;
    case 243: ThrowWaspNestAt(point); break;
    case 218: ThrowAppleAt(target); break;
    default: ThrowStoneAt(target); break;
    }
    return result;
}

uint32_t VLElementActorPC::ExecuteOnWorld(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    switch (animation) {
    case 239: case 271: {
        if (mbNewOrder && !IsCurrentElementValid(true)) return StatusDone;
        sprite.Turn();
        const auto result = static_cast<uint32_t>(PlayOrder(order, VLanimation(animation)));
        const VLSequenceElementGeneric* generic = GenericOf(mpCurrentElement);
        auto* door = generic != nullptr ? dynamic_cast<VLDoor*>(generic->GetPropertyAsDoor(VLfield(36))) : nullptr;
        // On the effect frame the door's rights are replaced as a whole by a default-constructed
        // value, so nothing of the earlier rights is kept.
        if (result == StatusEffect && door != nullptr) door->mRights = VLdoorRights();
        return result;
    }
    case 184: {
        VLElement* const target = TargetOf(mpCurrentElement);
        if (mbNewOrder && !IsCurrentElementValid(true)) return StatusDone;
        sprite.Turn();
        const auto result = static_cast<uint32_t>(PlayOrder(order, VLanimation(184)));
        if (result == StatusStarted) SetStates(VLposture(1), VLactionState(0));
        if (result == StatusEffect && target != nullptr) {
            if (auto* mobile = target->IsMobile() ? dynamic_cast<VLElementMobile*>(target) : nullptr) {
                // From here on the mobile is no longer clickable, so the player cannot choose it
                // by a click again.
                mobile->mbClickable = false;
            } else if (IsScriptTarget(target)) {
                TellScriptTarget(target, this, 150);
            }
        }
        return result;
    }
    default: {
        // 138, 139 and 327: a script target.
        VLElement* const target = order->mpElement;
        if (mbNewOrder && target != nullptr) {
            TurnTowards(sprite, target->mpSprite->GetCurrentPointMap() - sprite.mpointMap, 1.0f);
        }
        // Order 327 borrows animation 126, while 138 and 139 play their own. The script is told
        // 148 for 139 and 149 for the other two.
        const auto result =
            static_cast<uint32_t>(TurnAndPlay(order, VLanimation(animation == 327 ? 126 : animation)));
        if (result == StatusEffect && target != nullptr) TellScriptTarget(target, this, animation == 139 ? 148 : 149);
        return result;
    }
    }
}

// Ties up a victim (240) or strangles it (244). The first works on a victim that stays where it
// is; the second turns, moves and animates the victim along with the character.
uint32_t VLElementActorPC::ExecuteOnPrisoner(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    VLElementActorHuman* const victim = AsHumanActor(order->mpElement);
    if (order->meAnimation == 240) {
        // Tying up.
        if (order->mpSequenceElement == nullptr || victim == nullptr ||
            !CheckSequenceElementValidity(order->mpSequenceElement, mbNewOrder)) {
            return StatusImpossible;
        }
        if (mbNewOrder) Face(victim);
        sprite.Turn();
        const auto result = static_cast<uint32_t>(PlayOrder(order, VLanimation(240)));
        if (result == StatusEffect) {
            // Posture 18 is the tied-up posture that CanExecuteCommands tests for, so a playable
            // character in it refuses commands. Wait comes after the change, so the victim begins
            // waiting in its new posture.
            victim->SetPosture(VLposture(18));
            if (victim != nullptr && victim->IsSoldier()) AsNPC(victim)->Say(VLremark(32), 0);
            victim->Wait();
        }
        return result;
    }
    // 244: strangling from behind. Nothing here frees the victim's brain again.
    if (victim == nullptr) return StatusImpossible;
    VLSpriteInterface& theirs = *victim->mpSprite;
    if (mbNewOrder) {
        if (!IsCurrentElementValid(true)) return StatusImpossible;
        if (VLNPCInterface* brain = AsNPC(victim)) brain->NonScriptLockAI(4);
        // Both get the same facing, the direction from the character to the victim. The victim
        // therefore looks away from the character, who ends up behind its back.
        const uint16_t facing = KXGeoVector2D(theirs.mpointMap - sprite.mpointMap).GetSector0to15(MapYScale);
        sprite.musTargetDirection = facing;
        theirs.musTargetDirection = facing;
    }
    // The two turns are made in separate statements so that both sprites move on each frame.
    // Written inside one condition, the second call would be skipped as long as the first sprite
    // was still turning.
    const bool turning = sprite.TurnFast();
    const bool victimTurning = theirs.TurnFast();
    if (turning || victimTurning) return StatusGoesOn;
    const auto result = static_cast<uint32_t>(PlayOrder(order, VLanimation(244)));
    if (result == StatusEffect) {
        // The victim is drawn to the character's place only where there is room for it: without,
        // it stays unharmed where it stands.
        const KXGeoPoint2D& here = sprite.mpointMap;
        // The victim's move box is relative to its position, so it is shifted to the character's
        // place before the level is asked. The centre of the box after that call is where the
        // victim is set down.
        KXGeoBoundingBox2D box = theirs.GetMoveBox(theirs.mulPosture) + KXGeoVector2D(here.x, here.y);
        VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
        if (level == nullptr || !level->FindAutorizedPosition(box, sprite.musLayer)) return StatusImpossible;
        // The copy comes first because it brings over the character's position, which SnapTo then
        // replaces with the place found for the victim.
        victim->CopyPositionMapEtc(this, false);
        victim->SnapTo(box.GetCenter(), true);
        theirs.ComputeDisplayOrder(nullptr, false);
        // The victim is frozen before the strangled animation is forced on it, so its own order
        // does not play over the animation.
        victim->FreezeExecution();
        theirs.ForceAnimation(VLanimation(164), sprite.musDirection);
        if (VLNPCInterface* npc = victim != nullptr && victim->IsNPC() ? AsNPC(victim) : nullptr) {
            npc->Say(VLremark(victim->IsCivilian() ? 85 : 31), 2);
        }
    }
    // The frozen victim does not advance its own animation, so this order steps the victim's
    // sprite along on its behalf.
    if (result == StatusEffect || order->mbStarted) theirs.PerformVirginIncrement(VLframeProgression(0));
    if (result == StatusDone) {
        victim->FindPlaceToDie();
        const VLSoldierInterface* soldier = victim != nullptr && victim->IsSoldier() ? AsSoldier(victim) : nullptr;
        VLNPCInterface* const brain = soldier != nullptr ? AsNPC(victim) : nullptr;
        // A soldier without the flag is knocked out: the awake bit is cleared first, so 0x07
        // becomes 0x03, and the brain then thinks about the hit in that state. Civilians and
        // flagged soldiers get damage equal to the life points they have left.
        if (brain != nullptr && (soldier->GetSoldierFlags() & kDiesWhenStrangled) == 0) {
            brain->SetBrainFlags(static_cast<uint8_t>(brain->GetBrainFlags() & ~kBrainAwake));
            VLStimulus stimulus = MakeStimulus(kGotHit, this);
            brain->Think(stimulus);
        } else {
            LaunchForOther(new VLSequenceElementDamage(1, VLcommand(38), victim,
                                                       static_cast<uint16_t>(victim->GetLifePoints()), 0));
        }
    }
    return result;
}

// Plays the orders of begging (246 begins, 242 continues, 247 ends), of listening (251, 252, 253)
// and of whistling (254). The three steps of an activity are separate orders, so what the first
// sets up is undone by the last.
uint32_t VLElementActorPC::ExecuteBeggingAndListening(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    if (animation == 254) {
        // Whistling.
        if (mbNewOrder) mlCountdown = static_cast<int32_t>(kListeningTicks);
        const auto result = static_cast<uint32_t>(PlayOrder(order, VLanimation(254)));
        // Counting down serves the ring alone: DrawRing multiplies 5 minus the count by 80, so the
        // ring grows from 80 at a count of 4 to 320 at 1. The noise comes from the effect frame
        // and does not depend on the count.
        if (mlCountdown > 0) --mlCountdown;
        if (result == StatusEffect && VLAIInterface::mpInstance != nullptr) {
            VLposition here;
            sprite.GetPosition(here);
            VLAIInterface::mpInstance->Noise(kWhistle, here, sprite.mvPosition3D.z, this);
        }
        return result;
    }
    if (animation == 252) {
        if (mbNewOrder) mlCountdown = static_cast<int32_t>(kListeningTicks);
        // The count is lowered in the same frame that sets it, so it reads 24 after the first
        // frame and reaches 0 on the twenty-fifth. The world is then heard once, and the order
        // ends before its animation is played again.
        if (--mlCountdown <= 0) {
            mlCountdown = 0;
            HearAround();
            return StatusDone;
        }
    }
    sprite.Turn();
    const auto result = static_cast<uint32_t>(PlayOrder(order, VLanimation(animation)));
    switch (animation) {
    case 246:
        if (result == StatusEffect) {
            SetStates(VLposture(20), VLactionState(0));
            Wait();
            // Selecting the action by message keeps the portrait in step with the character;
            // EndAction takes it back in order 247.
            SendPC(MSG_SELECT_ACTION, this, kBegAction);
            SetBeggarFlagsOfNearCoinsOnGround(true);
            if (VLAIInterface::mpInstance != nullptr) VLAIInterface::mpInstance->AddBeggarForAllIntelligentSeekingSoldiers(this);
        }
        return result;
    case 242:
        if (result == StatusStarted) SetStates(VLposture(20), VLactionState(0));
        BidForMoney();
        // Begging has no end of its own. Whatever the animation returns, the order goes on until
        // something else replaces it.
        return StatusGoesOn;
    case 247:
        if (result == StatusEffect) {
            SetStates(VLposture(1), VLactionState(0));
            Wait();
            EndAction(this, kBegAction);
            SetBeggarFlagsOfNearCoinsOnGround(false);
        }
        return result;
    case 251:
        if (result == StatusEffect) {
            SetStates(VLposture(1), VLactionState(17));
            SendPC(MSG_SELECT_ACTION, this, kListenAction);
        }
        return result;
    case 252:
        if (result == StatusStarted) SetStates(VLposture(1), VLactionState(17));
        // The animation's own end is ignored here, because listening finishes through the
        // countdown above.
        return StatusGoesOn;
    default:
        // 253: the end of listening.
        if (result == StatusEffect) {
            SetStates(VLposture(1), VLactionState(0));
            Wait();
            EndAction(this, kListenAction);
        }
        return result;
    }
}

// What a completed spell of listening reveals: hidden NPCs and objects within hearing are
// uncovered, and script targets there are told that they were heard. It runs once per listening
// order, at the end of the countdown.
void VLElementActorPC::HearAround() {
    if (VLEngine::mpEngine == nullptr) return;
    const KXArray<VLElement*>& elements = VLEngine::mpEngine->marrayElements;
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        VLElement* element = elements[i];
        // The sprite must be tested before ListenTo, which reads the element's position through
        // it. The character itself is left out, since its distance of zero would count as heard.
        if (element == this || element->mpSprite == nullptr || !ListenTo(element)) continue;
        if (element->mbBlip && (element->IsNPC() || element->IsObject())) element->RevealBlip();
        if (IsScriptTarget(element)) {
            if (auto* target = dynamic_cast<VLElementTarget*>(element)) target->Heard(this);
        }
    }
}

// Raising (170), holding (171) and lowering (173) the shield, walking behind it (305), keeping to
// a shield bearer (319), and the fighting steps (303 and 304).
uint32_t VLElementActorPC::ExecuteShieldAndSteps(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    // A danger point at exactly zero on the three axes stands for having none.
    const bool danger = mvDangerPoint.x != 0.0f || mvDangerPoint.y != 0.0f || mvDangerPoint.z != 0.0f;
    switch (animation) {
    case 170: {
        if (mbNewOrder && mpShieldProtected == nullptr && danger) {
            TurnTowards(sprite, KXGeoVector2D(mvDangerPoint.x - sprite.mvPosition3D.x, mvDangerPoint.y - sprite.mvPosition3D.y),
                        MapYScale);
        }
        const uint32_t result = VLElementActorHuman::Execute(order);
        // Once the shield is up, the character goes to the companion it protects. With a danger
        // point the movement gets animation 6 and 0.0, without one animation 10 and 50.0.
        if (result == StatusDone && mpShieldProtected != nullptr && mpSequenceManager != nullptr) {
            // Then to the companion's side.
            mpSequenceManager->LaunchSequenceElement(
                "", 0,
                new VLSequenceElementMovement(1, VLcommand(21), this, VLanimation(danger ? 6 : 10), mpShieldProtected,
                                              danger ? 0.0f : 50.0f, 0));
        }
        return result;
    }
    case 171: {
        if (danger) {
            TurnTowards(sprite,
                        KXGeoVector2D(mvDangerPoint.x - sprite.mvPosition3D.x,
                                      mvDangerPoint.y - mvDangerPoint.z - sprite.mvPosition3D.y),
                        MapYScale);
        }
        const bool turning = sprite.Turn();
        if (turning) UpdateShield();
        const int32_t result = sprite.PerformAction(order, VLanimation(171), VLframeProgression(turning ? 11 : 0), false);
        if (result == static_cast<int32_t>(StatusStarted)) SetStates(VLposture(1), VLactionState(12));
        // Holding the shield lasts until another order takes over, so the result of the animation
        // serves just to set the state when it starts.
        return StatusGoesOn;
    }
    case 173: {
        const uint32_t result = VLElementActorHuman::Execute(order);
        if (result == StatusEffect) {
            // The companion is released and its mark removed on the effect frame, together with
            // the change of state, so the mark does not outlast the protection.
            SetShieldProtected(nullptr);
            if (VLTitbitsInterface::mpInstance != nullptr) VLTitbitsInterface::mpInstance->RemoveTitbit(kShieldMark, this);
            SetStates(VLposture(1), VLactionState(0));
        }
        return result;
    }
    case 305: {
        // FaceDangerPoint supplies the walking animation that goes with the facing, so it must run
        // before the move. UpdateShield follows the move and thus works from the new position. The
        // state is 14 on the way and 12, the holding state of 171, on arrival.
        const VLanimation walk = FaceDangerPoint(order->mptTarget);
        const uint32_t result = ExecuteMoving(order, walk);
        UpdateShield();
        SetStates(VLposture(1), VLactionState(result == StatusDone ? 12 : 14));
        return result;
    }
    case 319: {
        auto* bearer = dynamic_cast<VLElementActorPC*>(TargetOf(mpCurrentElement));
        if (bearer == nullptr) return StatusDone;
        // The link is kept by the bearer: the covered character registers itself there, and order
        // 173 of the bearer clears it again.
        if (mbNewOrder) bearer->SetShieldProtected(this);
        if (!IsCurrentElementValid(false)) return StatusDone;
        const KXGeoPoint2D at = bearer->mpSprite->GetCurrentPointMap();
        // The squares are compared, so 25 means a distance of 5: an offset of 3 and 4 is still
        // close enough and the character stays where it is.
        if (KXGeoVector2D(at - sprite.mpointMap).SquareNorm(1.0f) <= 25.0f) return StatusGoesOn;
        // The character follows only when the way from the bearer's map point to its current point
        // is clear. Otherwise it keeps waiting, and the test is made again on the next frame.
        if (mpGrid != nullptr && mpGrid->IsReachable(bearer->mpSprite->mpointMap, at, bearer->mpSprite->musLayer) &&
            mpSequenceManager != nullptr) {
            auto* seek = new VLSequenceElementMovement(1, VLcommand(21), this, VLanimation(16), bearer, 0.0f, 0x400);
            // The seek carries a sequence of its own to follow it: command 109, from this
            // character to the same bearer. It is filled before the seek is launched, because the
            // seek is handed over at that point.
            seek->mpPostSeekSequence = new VLSequence();
            (new VLSequenceElementInteraction(1, VLcommand(109), this, bearer))->AppendToSequence(seek->mpPostSeekSequence);
            mpSequenceManager->LaunchSequenceElement("", 0, seek);
        }
        return StatusGoesOn;
    }
    default: {
        // 303 and 304: a fighting step stops where the opponents block the way.
        const uint32_t result = VLElementActorHuman::Execute(order);
        // The step is played first and judged afterwards. An element of priority 0 is not stopped
        // by opponents, and neither is one whose sprite still stands at its auxiliary point.
        if (mpCurrentElement != nullptr && mpCurrentElement->mePriority != 0 &&
            sprite.mpointMap != sprite.mpointAuxiliaryB && EnemiesAreBlockingMyMovement()) {
            return StatusImpossible;
        }
        return result;
    }
    }
}

// The human plays these animations and the hero merely adds a remark. The result is returned
// unchanged, so speaking has no influence on how the order runs.
uint32_t VLElementActorPC::ExecuteSpeaking(VLOrder* order) {
    const uint32_t animation = order->meAnimation;
    const uint32_t result = VLElementActorHuman::Execute(order);
    const auto say = [this](uint16_t expression) { HeroSpeaking(expression, 0, 255); };
    switch (animation) {
    case 40: case 104: case 111:
        if (result == StatusEffect) say(1);
        break;
    case 52:
        // Command 112 plays the same animation without the remark; with no current element the
        // remark is made.
        if (result == StatusStarted && (mpCurrentElement == nullptr || mpCurrentElement->meCommand != 112)) say(0);
        break;
    case 59: case 60: case 63: case 64:
        // The draw comes after the status test, so a random number is used up only on the frame
        // that starts the animation, and the remark then follows for some of the draws.
        if (result == StatusStarted && KXRandom::Draw() > 0x3FFFFFFF) say(3);
        break;
    case 71: case 72: case 75:
        if (result == StatusStarted && KXRandom::Draw() > 0x3FFFFFFF) say(4);
        break;
    case 96:
        if (result == StatusStarted) say(1);
        break;
    default:
        // 93 and 94: a bow without arrows is put aside.
        if (result == StatusEffect && GetAmmoAmount(VLaction(1)) == 0) DisableAction(GetActionIndex(VLaction(1)));
        break;
    }
    return result;
}
