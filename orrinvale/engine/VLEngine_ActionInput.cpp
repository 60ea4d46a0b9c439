// Action input: the chosen action's click on the map turned into the first selected character's
// orders (launched at once, or recorded into a quick action with a map marker), the target
// finder the operations share, actions dropped on a portrait, and the selection queries that the
// click handling and the tick ask.
#include <cmath>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"

namespace {

const char* const kActionInputSource = "VLEngine_ActionInput";

// The wall-climbing action as the selected characters are asked for it in CanClimbWalls.
// PerformActionOperation has no case for 21, so it answers false for this number.
constexpr VLaction kActionClimb = VLaction(21);

// Both the ale's walk and the seek built by MakeSeek use this command. What happens on arrival is
// decided by the sequence hung on the movement element, not by the command.
constexpr VLcommand kCommandSeek = VLcommand(21);
constexpr VLcommand kCommandRaiseBow = VLcommand(29);
constexpr VLtitbitKind kMarkerAction = VLtitbitKind(3);
// The shield's standing marker has a kind of its own, so that ManageInputActionShield can remove a
// character's old one without naming the quick-action markers of kMarkerAction.
constexpr VLtitbitKind kMarkerShield = VLtitbitKind(10);
constexpr VLanimation kAleReach = VLanimation(241);
constexpr VLposture kCrouched = VLposture(10);
constexpr VLposture kBowForbidden = VLposture(23);
// The distance given to the shield's seek, which follows the protected character's element and not
// a fixed point.
constexpr float kShieldApproach = 50.0f;
// These three fields carry the shield order's data on one generic element: the aim point, the
// layer under the mouse and the protected element, which may be null.
constexpr VLfield kFieldShieldAim = VLfield(26);
constexpr VLfield kFieldShieldLayer = VLfield(27);
constexpr VLfield kFieldShieldProtectee = VLfield(28);

// Gives 0 for a sector that is no lift, and also when the cast fails, so callers can compare the
// result with a lift kind without testing the sector type first. The sector itself must not be
// null.
uint32_t LiftKindOf(const VLSector* sector) {
    const auto* lift = sector->IsOfType(VLsectorTypeLift) ? dynamic_cast<const VLSectorLift*>(sector) : nullptr;
    return lift != nullptr ? lift->mulKind : 0;
}

// A non-player human whom the bow may not be aimed at: a VIP or a civilian.
bool IsSparedByTheBow(VLElement* target) {
    // The low four bits must equal 4 for any human covered here; other targets are never spared.
    // The test at the end adds the next bit. A code of 4 or 36 gives 4 under the mask 31 and is
    // spared outright, while 20 passes this first test but gives 20 under 31, so it is spared only
    // as a VIP.
    if ((target->mulCode & 15) != 4) {
        return false;
    }
    const VLHumanInterface* human = AsHuman(target);
    return (human != nullptr && human->IsVIP()) || (target->mulCode & 31) == 4;
}

}  // namespace

// The operations' table -------------------------------------------------------------------------

// How the order is made: an interaction on the target (handed to the character's seek with
// Seek), a generic element holding the ground point in a field, a plain command of the
// character, the ale's walk, the shield's two steps.
enum class ActionOrder : uint8_t { Interaction, Seek, Generic, Plain, Ale, Shield };
// Where the quick action's marker goes: attached to the target, at the ground point (on the
// mouse layer or layer 0), attached to the character.
enum class ActionMarker : uint8_t { OnTarget, AtPoint, AtPointOnMouseLayer, OnCharacter };

// One row of fixed data per operation. The shared helpers take a row and read only the columns
// they need, so a value in a column that an operation's helper does not read has no effect.
struct VLActionOperation {
    ActionOrder meOrder;
    VLcommand meCommand;
    // The focus kind of the target (0: the operation needs no element).
    VLfocus meFocus;
    // A seek's reach: the length to the reference point of this animation's row.
    VLanimation meReachAnimation;
    // Passed on unchanged by SeekAction to the character's seek; the other order makers do not
    // read it.
    uint32_t mulMovementFlags;
    // Goes into the marker when an action is recorded. SeekAction hands it to
    // AddInteractionWithSeek instead, since the seeks do not go through RecordAction.
    uint16_t muwMarkerValue;
    // Only ThrowAtGround reads this, to choose between layer 0 and the mouse layer. The other
    // operations pass their attachment or layer directly, so changing the value in their rows does
    // not move a marker.
    ActionMarker meMarker;
    // A generic element's field holding the ground point.
    VLfield meField;
    // The chosen action is dropped after an order launched at once (the seeks: in every case).
    bool mbDeselects;
    // The end-of-recording message names the character.
    bool mbNamesCharacter;
};

namespace {

// These are indices into kOperations, so their order must match the order of its rows. Swapping
// two names here, or two rows there, still compiles but gives each operation the other's command,
// focus and marker.
enum : uint32_t {
    kOpBow, kOpHit, kOpStrangle, kOpLever, kOpHeal, kOpApple, kOpStone, kOpPurse, kOpNet, kOpWasp,
    kOpAle, kOpHelpClimb, kOpBeggar, kOpListen, kOpEat, kOpWhistle, kOpShield, kOpCount
};

using Order = ActionOrder;
using Marker = ActionMarker;
// kOpCount fixes the size: a surplus row fails to compile, but a missing one leaves a zero-filled
// row at the end without any error. Add the enumerator and its row at the same position.
const VLActionOperation kOperations[kOpCount] = {
    // order, command, focus, reach, movement flags, marker value, marker, field, deselects, names
    {Order::Interaction, VLcommand(35), kFocusBow, VLanimation(0), 0, 14, Marker::OnTarget, VLfield(0), false, true},
    {Order::Seek, VLcommand(86), kFocusHit, VLanimation(123), 0x40040, 12, Marker::OnTarget, VLfield(0), false, false},
    {Order::Seek, VLcommand(115), kFocusStrangle, VLanimation(244), 0x40040, 25, Marker::OnTarget, VLfield(0), false,
     false},
    {Order::Seek, VLcommand(110), kFocusLever, VLanimation(184), 0, 31, Marker::OnTarget, VLfield(0), true, false},
    {Order::Seek, VLcommand(87), kFocusHeal, VLanimation(217), 0x80000, 45, Marker::OnTarget, VLfield(0), true, false},
    {Order::Interaction, VLcommand(88), kFocusApple, VLanimation(0), 0, 37, Marker::OnTarget, VLfield(0), false, true},
    {Order::Interaction, VLcommand(89), kFocusStone, VLanimation(0), 0, 10, Marker::OnTarget, VLfield(0), false, true},
    {Order::Generic, VLcommand(90), VLfocus(0), VLanimation(0), 0, 30, Marker::AtPoint, VLfield(30), true, true},
    {Order::Generic, VLcommand(92), VLfocus(0), VLanimation(0), 0, 26, Marker::AtPoint, VLfield(31), false, true},
    {Order::Generic, VLcommand(91), VLfocus(0), VLanimation(0), 0, 29, Marker::AtPointOnMouseLayer, VLfield(32), false,
     true},
    {Order::Ale, VLcommand(104), VLfocus(0), VLanimation(241), 0, 8, Marker::AtPointOnMouseLayer, VLfield(0), true,
     false},
    {Order::Plain, VLcommand(93), VLfocus(0), VLanimation(0), 0, 52, Marker::OnCharacter, VLfield(0), false, false},
    {Order::Plain, VLcommand(97), VLfocus(0), VLanimation(0), 0, 34, Marker::OnCharacter, VLfield(0), false, false},
    {Order::Plain, VLcommand(99), VLfocus(0), VLanimation(0), 0, 24, Marker::OnCharacter, VLfield(0), true, false},
    {Order::Plain, VLcommand(105), VLfocus(0), VLanimation(0), 0, 33, Marker::OnCharacter, VLfield(0), true, false},
    {Order::Plain, VLcommand(117), VLfocus(0), VLanimation(0), 0, 44, Marker::OnCharacter, VLfield(0), true, false},
    {Order::Shield, VLcommand(106), VLfocus(0), VLanimation(0), 0, 21, Marker::OnTarget, VLfield(0), true, false},
};

}  // namespace

// Common steps ----------------------------------------------------------------------------------

void VLEngine::LaunchAtOnce(VLSequenceElement* element) {
    // The flag records that the click has been used. It is set by the helpers that launch, record
    // or drop, so an operation that returns early because of a refusal leaves it as it was.
    mbActionAnswered = true;
    mSequenceManager.LaunchSequenceElement("", 0, element);
}

// Drops the action by posting a selection of action 0 with no character named. It also counts as
// an answer to the click, which matters for a seek that found no target but still deselects.
void VLEngine::DropChosenAction() {
    mbActionAnswered = true;
    PostPC(MSG_SELECT_ACTION, nullptr, 0);
}

// Shows the message only if a game instance exists; otherwise nothing happens.
void VLEngine::TellActionUnused() {
    if (VLGameInterface* game = VLGameInterface::mpInstance)
        game->DisplayMessage(Toolbox::GetMenuText(kActionUnusedText), kActionUnusedFrames);
}

// Shared end of most recordings: wraps the order in a new sequence, places the map marker, stores
// both in the character's quick action and then asks for the recording to stop. It needs a
// messenger, because the slot is read from it without a null test. The element must not already
// belong to a sequence.
void VLEngine::RecordAction(const VLActionOperation& row, VLPCInterface* pc, VLSequenceElement* element,
                            const KXGeoPoint3D& point, uint16_t layer, VLElement* attached, bool run) {
    mbActionAnswered = true;
    auto* sequence = new VLSequence();
    element->AppendToSequence(sequence);
    // Without a titbits instance the marker keeps this value, and the quick action is still
    // stored, just with no marker placed on the map.
    uint32_t marker = kNewMarker;
    if (VLTitbitsInterface::mpInstance != nullptr) {
        marker = VLTitbitsInterface::mpInstance->AddTitbit(point, layer, kMarkerAction, attached, row.muwMarkerValue,
                                                           pc, run, kNewMarker);
    }
    // The slot is read from the messenger and the sequence stored before the stop message is
    // posted, so the recording's slot is fetched while the recording is still on.
    pc->SetQuickActionSequence(sequence, nullptr, mpMessenger->GetRecordedSlot(), marker);
    PostPC(MSG_STOP_RECORDING_MACRO, row.mbNamesCharacter ? pc : nullptr);
}

// Cuts the fraction off rather than rounding: an exact reach of 37.9 becomes 37. The seeks on a
// target use this whole number, while the ale's walk uses the exact length.
uint32_t VLEngine::GetReach(VLPCInterface* pc, VLanimation animation) {
    return static_cast<uint32_t>(GetReachExact(pc, animation));
}

// Measures how far from its map position the character's reference point lies in the given
// animation, facing its current direction. The result therefore changes with the sprite's
// direction and must be taken when the order is made.
float VLEngine::GetReachExact(VLPCInterface* pc, VLanimation animation) {
    const VLSpriteInterface& sprite = SpriteOf(pc);
    const uint16_t* rows = sprite.GetCurrentConversion();
    // An animation without a row in the current conversion has the entry 0xFFFF. Testing it first
    // keeps that value from being used as a row number; the reach is then 0.
    if (rows == nullptr || rows[animation] == 0xFFFF) {
        return 0.0f;
    }
    // The table gives an animation's first row and the direction is added to it: with an entry of
    // 40 and direction 3, the point of row 43 is read. It is an offset from the sprite's position,
    // so that position is added before comparing with the map point.
    const KXGeoPoint2D reference =
        sprite.mpointSprite + sprite.GetPoint(static_cast<uint16_t>(rows[animation] + sprite.musDirection));
    const KXGeoVector2D way = reference - sprite.mpointMap;
    // The vector times itself is the scalar product: a way of (30, 40) gives 900 + 1600 = 2500,
    // and so a reach of 50.
    return std::sqrt(way * way);
}

// Builds a movement towards an element and hangs the follow-up order in the movement's own
// post-seek sequence. The caller launches or records only the returned movement; the follow-up
// must not be launched separately.
VLSequenceElementMovement* VLEngine::MakeSeek(VLElement* actor, VLanimation animation, VLElement* target,
                                              float distance, VLSequenceElement* then) {
    auto* seek = new VLSequenceElementMovement(1, kCommandSeek, actor, animation, target, distance, 0);
    seek->mpPostSeekSequence = new VLSequence();
    then->AppendToSequence(seek->mpPostSeekSequence);
    return seek;
}

// Turns a map click into a point in space. The obstacle kind chooses the surface: throws and the
// shield's aim ask for the floor, the ale's marker for the walkable top.
KXGeoPoint3D VLEngine::GroundUnder(const KXGeoPoint2D& point, uint32_t obstacleKind) {
    KXGeoPoint3D ground;
    mFastFindGrid.Convert2DTo3D(ground, point, obstacleKind);
    return ground;
}

// Common end of hit, strangle, lever and heal. It takes no recording flag and builds no quick
// action itself; the interaction goes to the character, together with the marker value. The run
// flag comes from the double click.
void VLEngine::SeekAction(const VLActionOperation& row, VLPCInterface* pc, VLElement* target, bool run) {
    if (target != nullptr) {
        mbActionAnswered = true;
        auto* interaction = new VLSequenceElementInteraction(1, row.meCommand, pc->GetElement(), target);
        pc->AddInteractionWithSeek(interaction, run, GetReach(pc, row.meReachAnimation), row.muwMarkerValue, false,
                                   false, row.mulMovementFlags);
    }
    // This stands outside the target test on purpose of the table's rule: a lever or heal click
    // that finds nothing still drops the action, while hit and strangle stay chosen either way.
    if (row.mbDeselects) {
        DropChosenAction();
    }
}

// Apple and stone: the order is an interaction with the element under the click. At once, the
// flight shown must be valid; a recording skips that test. The chosen action stays selected after
// a launch.
void VLEngine::ThrowAtElement(const VLActionOperation& row, const KXGeoPoint2D& point, bool recording) {
    VLPCInterface* pc = GetFirstSelectedPC();
    if (pc == nullptr || (!mbValidTrajectory && !recording)) {
        return;
    }
    // The remembered element is not used, so each throw looks afresh at what is under the point.
    // Null may also mean that a drag is still over the element it acted on last.
    VLElement* target = IsFocusableClickAndDrag(row.meFocus, point, false, recording);
    if (target == nullptr) {
        return;
    }
    auto* interaction = new VLSequenceElementInteraction(1, row.meCommand, pc->GetElement(), target);
    if (recording) {
        RecordAction(row, pc, interaction, KXGeoPoint3D(), 0, target, false);
    } else {
        LaunchAtOnce(interaction);
    }
}

// Purse, net and wasp: the target is a place, so the ground point travels in a field of a generic
// element.
void VLEngine::ThrowAtGround(const VLActionOperation& row, const KXGeoPoint2D& point, bool recording,
                             bool needsPreview) {
    VLPCInterface* pc = GetFirstSelectedPC();
    // With needsPreview the trajectory must be valid in every case; without it, only for a launch
    // at once. While recording with an invalid trajectory, the net is therefore accepted and the
    // purse refused.
    if (pc == nullptr || (!mbValidTrajectory && (needsPreview || !recording))) {
        return;
    }
    const KXGeoPoint3D ground = GroundUnder(point, VLsightObstacleTypeFloor);
    auto* generic = new VLSequenceElementGeneric(1, row.meCommand, pc->GetElement());
    generic->SetProperty(row.meField, ground);
    if (recording) {
        // The marker is attached to no element. Of the three throws, only the wasp's row asks for
        // the mouse layer; purse and net are marked on layer 0.
        RecordAction(row, pc, generic, ground, row.meMarker == ActionMarker::AtPointOnMouseLayer ? muwMouseLayer : 0,
                     nullptr, false);
        return;
    }
    LaunchAtOnce(generic);
    if (row.mbDeselects) {
        DropChosenAction();
    }
}

// Orders that need neither target nor place. The marker of a recorded one is attached to the
// acting character, which is why an empty point is enough.
void VLEngine::PlainAction(const VLActionOperation& row, bool recording, bool doubleClickDrops) {
    VLPCInterface* pc = GetFirstSelectedPC();
    if (pc == nullptr) {
        return;
    }
    // Recording is handled first and returns, so a double click while recording still records the
    // order, and neither mbDeselects nor doubleClickDrops applies.
    if (recording) {
        RecordAction(row, pc, new VLSequenceElement(1, row.meCommand, pc->GetElement()), KXGeoPoint3D(), 0,
                     pc->GetElement(), false);
        return;
    }
    // When a double click is to drop the action, no order is launched for it; only the selection
    // is cleared below.
    if (!doubleClickDrops) {
        LaunchAtOnce(new VLSequenceElement(1, row.meCommand, pc->GetElement()));
    }
    if (row.mbDeselects || doubleClickDrops) {
        DropChosenAction();
    }
}

// For actions that put the character into a lasting posture. If it is in neither of the two
// postures, the click gives the order through PlainAction. An action with a single posture passes
// it twice.
void VLEngine::PostureAction(const VLActionOperation& row, const KXGeoPoint2D& point, bool recording, bool doubleClick,
                             VLposture first, VLposture second) {
    VLPCInterface* pc = GetFirstSelectedPC();
    if (pc == nullptr) {
        return;
    }
    const VLposture posture = SpriteOf(pc).mulPosture;
    if (posture != first && posture != second) {
        PlainAction(row, recording, doubleClick);
        return;
    }
    // Already there: the click is a click without action.
    mbActionAnswered = true;
    if (!doubleClick) {
        LeftClickNoAction(point, recording);
    } else if (!recording) {
        // Outside a recording, a double click in the posture speeds up the character instead of
        // running the ordinary double-click handling.
        ActorOf(pc)->MakeFast();
    } else {
        LeftDoubleClickNoAction(point, recording);
    }
}

// The target finder ------------------------------------------------------------------------------

VLElement* VLEngine::IsFocusableClickAndDrag(VLfocus focus, const KXGeoPoint2D& point, bool useRemembered,
                                             bool recording) {
    // A double click passes useRemembered, so it acts on the element its first click found, even
    // if that has moved away from the point. This path skips the drag test below. With nothing
    // remembered, the search runs as for a single click.
    if (useRemembered && mpClickFocusElement != nullptr) {
        return mpClickFocusElement;
    }
    VLElement* found = nullptr;
    IsFocusableGeneric(point, focus, &found);
    // Stored before the drag test, so the element is remembered even when null is returned for a
    // repeat. A search that finds nothing clears the memory.
    mpClickFocusElement = found;
    if (found == nullptr) {
        // Passing over empty ground also ends the drag's hold on an element: a drag that goes from
        // one element to nothing and back acts on it a second time.
        mpLastActedElement = nullptr;
        return nullptr;
    }
    if (mpMessenger != nullptr && mpMessenger->IsGestureArmed()) {
        // A drag acts on an element once, and again only after another one.
        if (found == mpLastActedElement) {
            return nullptr;
        }
        mpLastActedElement = found;
        IgnoreMouseEvent(true, recording, false);
    }
    return found;
}

// The operations -------------------------------------------------------------------------------------

void VLEngine::ManageInputPreActionBow(bool skip) {
    VLPCInterface* pc = GetFirstSelectedPC();
    if (skip || pc == nullptr) {
        return;
    }
    VLElementActor* actor = ActorOf(pc);
    // In action states 4 to 6 the bow is not raised again, so repeated calls do not interrupt the
    // character.
    if (actor->mulActionState >= 4 && actor->mulActionState <= 6) {
        return;
    }
    // Stopping comes before the launch, so that it ends what the character was doing and not the
    // new order.
    actor->Stop(VLpriority(7));
    LaunchAtOnce(new VLSequenceElement(1, kCommandRaiseBow, pc->GetElement()));
    if (VLHumanInterface* human = AsHuman(pc->GetElement())) {
        human->HeroSpeaking(kLineOrderGiven, 0, 255);
    }
}

void VLEngine::ManageInputActionBow(const KXGeoPoint2D& point, bool recording) {
    const VLActionOperation& row = kOperations[kOpBow];
    VLPCInterface* pc = GetFirstSelectedPC();
    auto* archer = pc != nullptr ? dynamic_cast<VLElementActorHuman*>(pc->GetElement()) : nullptr;
    if (archer == nullptr) {
        return;
    }
    const VLSector* standing = archer->mpSprite->mpSector;
    // Inside a building, or on any lift but stairs, no shot is launched. Recording is exempt,
    // since this concerns only where the archer stands now.
    if (!recording && standing != nullptr &&
        (standing->IsOfType(VLsectorTypeBuilding) ||
         (standing->IsOfType(VLsectorTypeLift) && LiftKindOf(standing) != VLliftKindStairs))) {
        return;
    }
    VLElement* target = nullptr;
    // Uses the generic search directly, so the bow neither reads nor changes the remembered
    // element and the drag's last target.
    if (!IsFocusableGeneric(point, row.meFocus, &target)) {
        return;
    }
    if (recording) {
        // A target still shown as a blip may be recorded: what it is shows later.
        if (!target->mbBlip && IsSparedByTheBow(target)) {
            return;
        }
        RecordAction(row, pc, new VLSequenceElementInteraction(1, row.meCommand, archer, target), KXGeoPoint3D(), 0,
                     target, false);
        return;
    }
    if (IsSparedByTheBow(target)) {
        return;
    }
    // This refusal is spoken, unlike the earlier ones, which leave the click without any response.
    if (archer->mpSprite->mulPosture == kBowForbidden) {
        archer->HeroSpeaking(kLineCannot, 0, 255);
        return;
    }
    VLBow::ShootType type = VLBow::ShootNormal;
    // Zero is the answer that allows the shot; any other value leaves the order unlaunched.
    if (archer->CanShootWithBowAt(target, type) == 0) {
        LaunchAtOnce(new VLSequenceElementInteraction(1, row.meCommand, archer, target));
    }
}

void VLEngine::ManageInputActionHit(const KXGeoPoint2D& point, bool recording, bool doubleClick) {
    const VLActionOperation& row = kOperations[kOpHit];
    if (VLPCInterface* pc = GetFirstSelectedPC()) {
        SeekAction(row, pc, IsFocusableClickAndDrag(row.meFocus, point, doubleClick, recording), doubleClick);
    }
}

void VLEngine::ManageInputActionStrangle(const KXGeoPoint2D& point, bool recording, bool doubleClick) {
    const VLActionOperation& row = kOperations[kOpStrangle];
    if (VLPCInterface* pc = GetFirstSelectedPC()) {
        SeekAction(row, pc, IsFocusableClickAndDrag(row.meFocus, point, doubleClick, recording), doubleClick);
    }
}

void VLEngine::ManageInputActionLever(const KXGeoPoint2D& point, bool recording, bool doubleClick) {
    const VLActionOperation& row = kOperations[kOpLever];
    if (VLPCInterface* pc = GetFirstSelectedPC()) {
        SeekAction(row, pc, IsFocusableClickAndDrag(row.meFocus, point, doubleClick, recording), doubleClick);
    }
}

void VLEngine::ManageInputActionHeal(const KXGeoPoint2D& point, bool recording, bool doubleClick,
                                     VLPCInterface* patient) {
    // A patient given from a portrait takes the place of the search, so the point is not used in
    // that case.
    const VLActionOperation& row = kOperations[kOpHeal];
    if (VLPCInterface* pc = GetFirstSelectedPC()) {
        VLElement* target = patient != nullptr ? patient->GetElement()
                                               : IsFocusableClickAndDrag(row.meFocus, point, doubleClick, recording);
        SeekAction(row, pc, target, doubleClick);
    }
}

void VLEngine::ManageInputActionApple(const KXGeoPoint2D& point, bool recording) {
    ThrowAtElement(kOperations[kOpApple], point, recording);
}

void VLEngine::ManageInputActionStone(const KXGeoPoint2D& point, bool recording) {
    ThrowAtElement(kOperations[kOpStone], point, recording);
}

void VLEngine::ManageInputActionPurse(const KXGeoPoint2D& point, bool recording) {
    // The purse needs its flight shown even while recording.
    ThrowAtGround(kOperations[kOpPurse], point, recording, true);
}

void VLEngine::ManageInputActionNet(const KXGeoPoint2D& point, bool recording) {
    ThrowAtGround(kOperations[kOpNet], point, recording, false);
}

void VLEngine::ManageInputActionWasp(const KXGeoPoint2D& point, bool recording) {
    ThrowAtGround(kOperations[kOpWasp], point, recording, false);
}

void VLEngine::ManageInputActionWhistle(const KXGeoPoint2D&, bool recording) {
    PlainAction(kOperations[kOpWhistle], recording, false);
}

void VLEngine::ManageInputActionListen(const KXGeoPoint2D&, bool recording, bool) {
    PlainAction(kOperations[kOpListen], recording, false);
}

void VLEngine::ManageInputActionEat(const KXGeoPoint2D&, bool recording, bool) {
    PlainAction(kOperations[kOpEat], recording, false);
}

void VLEngine::ManageInputActionHelpClimb(const KXGeoPoint2D& point, bool recording, bool doubleClick) {
    PostureAction(kOperations[kOpHelpClimb], point, recording, doubleClick, VLposture(14), VLposture(15));
}

void VLEngine::ManageInputActionBeggar(const KXGeoPoint2D& point, bool recording, bool doubleClick) {
    PostureAction(kOperations[kOpBeggar], point, recording, doubleClick, VLposture(20), VLposture(20));
}

void VLEngine::ManageInputActionAle(const KXGeoPoint2D& point, bool recording, bool doubleClick) {
    const VLActionOperation& row = kOperations[kOpAle];
    VLPCInterface* pc = GetFirstSelectedPC();
    VLSector* sector = mpMouseSector;
    if (pc == nullptr || sector == nullptr) {
        return;
    }
    // A jump zone stands for the area it leads to.
    if (!sector->IsOfType(VLsectorTypeWalkable | VLsectorTypeMotion)) {
        // If the sector is no jump zone, the cast fails or the zone has no target, sector ends up
        // null and the order is given up with an error report.
        auto* zone = sector->IsOfType(VLsectorTypeJump) ? dynamic_cast<VLSectorJump*>(sector) : nullptr;
        sector = zone != nullptr ? zone->mpTarget : nullptr;
        if (sector == nullptr) {
            KXError(false, kActionInputSource, __LINE__, "pSector = NULL in ManageInputActionAle!");
            return;
        }
    }
    // Checked after the jump zone has been replaced, so the area it leads to must pass too. Doors,
    // ladders and walls are refused; stairs are not among the refused kinds.
    const uint32_t liftKind = LiftKindOf(sector);
    if (sector->IsOfType(VLsectorTypeDoor) || liftKind == VLliftKindLadder || liftKind == VLliftKindWall) {
        return;
    }
    VLanimation walk = SpriteOf(pc).mulPosture == kCrouched ? kCrouchedWalk : kWalk;
    if (doubleClick) {
        // A double click runs whatever the posture was. MakeFast acts on the character right away,
        // so it is left out while recording.
        walk = kRun;
        if (!recording) {
            ActorOf(pc)->MakeFast();
        }
    }
    const KXGeoBoundingBox2D& moveBox = SpriteOf(pc).GetMoveBox(SpriteOf(pc).mulPosture);
    // The character's move box is laid around the click: corners (-10, -5) and (10, 5) at point
    // (100, 200) give a box from (90, 195) to (110, 205).
    KXGeoBoundingBox2D box(point + KXGeoVector2D(moveBox.GetTopLeft().x, moveBox.GetTopLeft().y),
                           point + KXGeoVector2D(moveBox.GetBottomRight().x, moveBox.GetBottomRight().y));
    if (!mFastFindGrid.FindAutorizedPosition(box, muwMouseLayer)) {
        return;
    }
    // The walk goes to the centre of the box, read after the search for an allowed position, and
    // not to the raw click point. The ale command itself waits in the post-seek sequence.
    auto* walkThere = new VLSequenceElementMovement(1, kCommandSeek, pc->GetElement(), walk, box.GetCenter(), sector,
                                                    muwMouseLayer, GetReachExact(pc, kAleReach), 0);
    walkThere->mpPostSeekSequence = new VLSequence();
    (new VLSequenceElement(1, row.meCommand, pc->GetElement()))->AppendToSequence(walkThere->mpPostSeekSequence);
    if (recording) {
        RecordAction(row, pc, walkThere, GroundUnder(point, VLsightObstacleTypeWalkableTop), muwMouseLayer, nullptr,
                     walk == kRun);
        return;
    }
    auto* sequence = new VLSequence();
    walkThere->AppendToSequence(sequence);
    mbActionAnswered = true;
    mSequenceManager.LaunchSequence("", 0, sequence);
    DropChosenAction();
}

void VLEngine::ManageInputActionShield(const KXGeoPoint2D& point, bool recording, bool, VLPCInterface* protectee) {
    const VLActionOperation& row = kOperations[kOpShield];
    VLPCInterface* pc = GetFirstSelectedPC();
    if (pc == nullptr) {
        return;
    }
    // First the character to protect, then the direction to hold the shield in.
    if (mbShieldChoosingProtectee) {
        if (protectee == nullptr) {
            IsPCFocusable(point, kFocusCover, &protectee);
        }
        if (protectee != nullptr) {
            mbActionAnswered = true;
            mpShieldProtectee = protectee;
            mbShieldChoosingProtectee = false;
        }
        return;
    }
    mbActionAnswered = true;
    mShieldAimPoint = GroundUnder(point, VLsightObstacleTypeFloor);
    // Set back before the order is built, so the next click chooses a character again.
    mbShieldChoosingProtectee = true;
    VLElement* guarded = mpShieldProtectee != nullptr ? mpShieldProtectee->GetElement() : nullptr;
    auto* hold = new VLSequenceElementGeneric(1, row.meCommand, pc->GetElement());
    hold->SetProperty(kFieldShieldAim, mShieldAimPoint);
    hold->SetProperty(kFieldShieldLayer, muwMouseLayer);
    hold->SetProperty(kFieldShieldProtectee, guarded);
    // With a protected character, the shield order follows a run to within 50 of them; without
    // one, it is used directly where the character stands.
    VLSequenceElement* order = guarded != nullptr ? MakeSeek(pc->GetElement(), kRun, guarded, kShieldApproach, hold)
                                                  : static_cast<VLSequenceElement*>(hold);
    // This does the work of RecordAction by hand, because the stop message here depends on there
    // being a protected character.
    if (recording) {
        auto* sequence = new VLSequence();
        order->AppendToSequence(sequence);
        uint32_t marker = kNewMarker;
        if (VLTitbitsInterface::mpInstance != nullptr) {
            marker = VLTitbitsInterface::mpInstance->AddTitbit(mShieldAimPoint, muwMouseLayer, kMarkerAction, guarded,
                                                               row.muwMarkerValue, pc, false, kNewMarker);
        }
        pc->SetQuickActionSequence(sequence, nullptr, mpMessenger->GetRecordedSlot(), marker);
        if (guarded != nullptr) {
            PostPC(MSG_STOP_RECORDING_MACRO, nullptr);
        }
        return;
    }
    LaunchAtOnce(order);
    if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) {
        // The character's earlier shield marker is removed before the new one is added, so a new
        // aim replaces it. Doing it the other way round could remove the new marker.
        titbits->RemoveTitbit(kMarkerShield, pc->GetElement());
        titbits->AddTitbit(mShieldAimPoint, muwMouseLayer, kMarkerShield, pc->GetElement(), 0, pc, false, kNewMarker);
    }
    if (guarded != nullptr) {
        PostPC(MSG_SELECT_ACTION, pc, 0);
    }
}

// A portrait supplies the character that a map click would have to find, so an empty point is
// passed. Only the shield (6, 7) and healing (16) accept one; other actions are ignored. Without a
// messenger nothing counts as being recorded.
void VLEngine::PerformPortraitAction(VLPCInterface* pc, VLaction action) {
    const bool recording = mpMessenger != nullptr && mpMessenger->IsRecordingQuickAction();
    if (action == 6 || action == 7) {
        ManageInputActionShield(KXGeoPoint2D(), recording, false, pc);
    } else if (action == 16) {
        ManageInputActionHeal(KXGeoPoint2D(), recording, false, pc);
    }
}

// Returns whether the number has an operation, not whether an order was given: a refused shot
// still gives true. The numbers are not the kOp indices; 2 and 3, 6 and 7, and 13 and 14 each
// share one operation.
bool VLEngine::PerformActionOperation(VLaction action, const KXGeoPoint2D& point, bool recording, bool doubleClick) {
    switch (static_cast<uint32_t>(action)) {
    case 1:
        ManageInputActionBow(point, recording);
        break;
    case 2:
    case 3:
        ManageInputActionHit(point, recording, doubleClick);
        break;
    case 4:
        ManageInputActionPurse(point, recording);
        break;
    case 5:
        ManageInputActionStone(point, recording);
        break;
    case 6:
    case 7:
        ManageInputActionShield(point, recording, doubleClick, nullptr);
        break;
    case 8:
        ManageInputActionStrangle(point, recording, doubleClick);
        break;
    case 9:
        ManageInputActionLever(point, recording, doubleClick);
        break;
    case 10:
        ManageInputActionHelpClimb(point, recording, doubleClick);
        break;
    case 11:
        ManageInputActionApple(point, recording);
        break;
    case 12:
        ManageInputActionAle(point, recording, doubleClick);
        break;
    case 13:
    case 14:
        ManageInputActionEat(point, recording, doubleClick);
        break;
    case 15:
        ManageInputActionListen(point, recording, doubleClick);
        break;
    case 16:
        ManageInputActionHeal(point, recording, doubleClick, nullptr);
        break;
    case 17:
        ManageInputActionNet(point, recording);
        break;
    case 18:
        ManageInputActionBeggar(point, recording, doubleClick);
        break;
    case 19:
        ManageInputActionWasp(point, recording);
        break;
    case 20:
        ManageInputActionWhistle(point, recording);
        break;
    default:
        return false;
    }
    return true;
}

// Selection queries ----------------------------------------------------------------------------------

bool VLEngine::IsSelectedPCSwordfighting() const {
    // One fighting character is enough; an empty selection gives false.
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        const VLHumanInterface* human = AsHuman(mlistSelectedPCs[i]->GetElement());
        if (human != nullptr && human->IsSwordfighting()) {
            return true;
        }
    }
    return false;
}

VLLineJump* VLEngine::IsJumpable(VLSectorJump* sector, const KXGeoPoint2D& point) const {
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        VLPCInterface* pc = mlistSelectedPCs[i];
        if (pc->HasContextualAction(kActionJump)) {
            // The first selected character able to jump decides alone. If no line is found for it,
            // later ones are not tried.
            return sector->GetNearestJumpableJumpLine(pc, pc->GetElement()->mpSprite->mpointMap, point, false);
        }
    }
    return nullptr;
}

// Given a character, asks only that one; given null, asks whether every selected character can
// climb. An empty selection then gives true, so a caller needing someone to climb must test for
// that itself.
bool VLEngine::CanClimbWalls(VLPCInterface* pc) const {
    if (pc != nullptr) {
        return pc->HasContextualAction(kActionClimb);
    }
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        if (!mlistSelectedPCs[i]->HasContextualAction(kActionClimb)) {
            return false;
        }
    }
    return true;
}
