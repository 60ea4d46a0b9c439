/*
 * Offers the player the actions a script target allows and carries them out. One lookup over
 * kFilterTable matches the bits of mulActionFilter with the character's abilities and yields the
 * command, the cursor or the marker. A click builds a walk, a turn and an interaction from that
 * command, and launches or records them. Instruct takes the sequence elements addressed to the
 * target and passes them to the script or plays an animation. Its script calls are made under a
 * ScriptThis, so the script side knows which object is current.
 */
#include "orrinvale/elements/VLElementTarget.h"

#include <cmath>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementApproach.h"
#include "orrinvale/elements/VLElementPlacement.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr VLaction kContextLever = VLaction(9);
constexpr VLaction kContextMoney = VLaction(23);
constexpr VLcommand kTurnTo = VLcommand(26);
constexpr VLfield kTurnPoint = VLfield(8);
constexpr VLfield kAnimationField = VLfield(21);
constexpr uint32_t kSeekFlag = 4;
// The line a character says when it is given the order.
constexpr uint16_t kLineOrderGiven = 12;
// First stream version that carries the list of linked effects.
constexpr uint32_t kLinkedSinceVersion = 31;

// Which of a character's facts a row of the table asks for.
enum class Needs { Nothing, Money, Lever, VIP };
// What the table is asked.
enum class Asked { Command, Cursor, Marker };

// One way to use a target: the bit that offers it, what the character must have, and the answer to
// each question. A VIP can get another cursor or marker, but the command has no VIP variant.
struct FilterRow {
    uint32_t mulBit;
    Needs meNeeds;
    // Only the marker reads the row (0), or every question but the marker's (1), or all (2).
    uint8_t mucReaders;
    uint16_t muwCommand;
    uint16_t muwCursor;
    uint16_t muwCursorVIP;
    uint16_t muwMarker;
    uint16_t muwMarkerVIP;
};

// Marker-only rows hold 0 as command and cursor, which are never read there. They let the lever
// stand twice in the table: early and tied to the character's ability for command and cursor,
// later and without a condition for the marker.
constexpr uint8_t kMarkerOnly = 0;
constexpr uint8_t kNotMarker = 1;
constexpr uint8_t kAll = 2;

// In the order the questions test the bits; the first match answers.
constexpr FilterRow kFilterTable[] = {
    {VLElementTarget::kMoney, Needs::Money, kAll, 85, 112, 112, 51, 51},
    {VLElementTarget::kLever, Needs::Lever, kNotMarker, 110, 274, 182, 0, 0},
    {VLElementTarget::kTake, Needs::Nothing, kAll, 112, 197, 197, 48, 48},
    {VLElementTarget::kHandle, Needs::Nothing, kAll, 111, 198, 198, 47, 47},
    {VLElementTarget::kSearch, Needs::Nothing, kAll, 116, 91, 91, 39, 39},
    {VLElementTarget::kVIP, Needs::VIP, kAll, 113, 103, 103, 36, 36},
    {VLElementTarget::kBow, Needs::Nothing, kMarkerOnly, 0, 0, 0, 14, 14},
    {VLElementTarget::kLever, Needs::Nothing, kMarkerOnly, 0, 0, 0, 54, 31},
    {VLElementTarget::kStone, Needs::Nothing, kMarkerOnly, 0, 0, 0, 10, 10},
    {VLElementTarget::kApple, Needs::Nothing, kMarkerOnly, 0, 0, 0, 37, 37},
    {VLElementTarget::kHeal, Needs::Nothing, kMarkerOnly, 0, 0, 0, 45, 45},
};
// The marker's answer when no row matches; command and cursor answer 0 then.
constexpr uint16_t kNoMarker = 3;

bool IsVIP(VLPCInterface* pc) {
    // No character, or an element that is not human, counts as no VIP.
    const VLHumanInterface* human = pc != nullptr ? AsHuman(pc->GetElement()) : nullptr;
    return human != nullptr && human->IsVIP();
}

// A null character meets only Needs::Nothing.
bool Meets(Needs needs, VLPCInterface* pc) {
    switch (needs) {
        case Needs::Money:
            return pc != nullptr && pc->HasContextualAction(kContextMoney);
        case Needs::Lever:
            return pc != nullptr && pc->HasContextualAction(kContextLever);
        case Needs::VIP:
            return IsVIP(pc);
        case Needs::Nothing:
            break;
    }
    return true;
}

// Returns the answer of the first row that this question reads, that the filter offers and that
// the character meets, so the row order is the priority. For a filter of kMoney and kTake, a
// character with the money action gets command 85; one without it fails the first row and gets 112
// from kTake.
uint16_t Look(uint32_t filter, VLPCInterface* pc, Asked asked) {
    const bool vip = IsVIP(pc);
    for (const FilterRow& row : kFilterTable) {
        // For a filter of kLever alone, a character able to use levers gets command 110 from the
        // second row, while the marker skips that row and finds 54 further down, or 31 for a VIP.
        const bool readable = asked == Asked::Marker ? row.mucReaders != kNotMarker : row.mucReaders != kMarkerOnly;
        if (!readable || (filter & row.mulBit) == 0 || !Meets(row.meNeeds, pc)) {
            continue;
        }
        switch (asked) {
            case Asked::Command:
                return row.muwCommand;
            case Asked::Cursor:
                return vip ? row.muwCursorVIP : row.muwCursor;
            case Asked::Marker:
                return vip ? row.muwMarkerVIP : row.muwMarker;
        }
    }
    return asked == Asked::Marker ? kNoMarker : 0;
}

// Handle 0 stands for no element or no script side.
VMHandle HandleOf(VLElement* element) {
    VLScriptInterface* side = VLScriptInterface::mpInstance;
    return side != nullptr && element != nullptr ? side->GetElementHandle(element) : 0;
}

// The script side's current object is `object` while it lives.
class ScriptThis {
public:
    explicit ScriptThis(VLElement* object) : mpSide(VLScriptInterface::mpInstance) {
        if (mpSide != nullptr) {
            // The previous object is read before it is replaced, so nested scopes hand back each
            // other's object in reverse order.
            mpPrevious = mpSide->GetScriptThis();
            mpSide->SetScriptThis(object);
        }
    }
    ~ScriptThis() {
        if (mpSide != nullptr) {
            mpSide->SetScriptThis(mpPrevious);
        }
    }
    // A copy would restore the previous object a second time, at the wrong moment.
    ScriptThis(const ScriptThis&) = delete;
    ScriptThis& operator=(const ScriptThis&) = delete;

private:
    VLScriptInterface* mpSide;
    void* mpPrevious = nullptr;
};

}  // namespace

VLElementTarget::VLElementTarget() : VLElementFX(kElementCode) {
    muwMasterCode = kMasterCode;
    mpSprite->musDirection = 0;
    mpSprite->musTargetDirection = 0;
    mpSprite->DropFrameForCurrentRow();
    mpSprite->SetCurrentRow(0);
    mpSprite->SetCurrentFrame(0);
    mbAlwaysShown = true;
    // Only a draw manager can make the colour; without one the entry is 0.
    mauwOutlineColors[0] = mpDrawManager != nullptr ? mpDrawManager->CreateColor(255, 0, 0) : 0;
}

// What a character can do by a plain click. The bits and conditions mirror the table rows read for
// a command, so a bit shared with the target's filter guarantees that GetCommand finds one. A
// change to either has to be made in both. A null character gets take, handle and search.
uint32_t VLElementTarget::GetActionFilterFor(VLPCInterface* pc) {
    uint32_t bits = kTake | kHandle | kSearch;
    if (pc != nullptr && pc->HasContextualAction(kContextMoney)) {
        bits |= kMoney;
    }
    if (pc != nullptr && pc->HasContextualAction(kContextLever)) {
        bits |= kLever;
    }
    if (IsVIP(pc)) {
        bits |= kVIP;
    }
    return bits;
}

// The single bit that an action mode asks for, whatever the character's abilities; 0 for any other
// focus makes IsFocusable refuse.
uint32_t VLElementTarget::GetActionFilterFor(VLfocus focus) {
    switch (focus) {
        case 4:
            return kBow;
        case 7:
            return kApple;
        case 8:
            return kStone;
        case 9:
            return kLever;
        case 10:
            return kHeal;
        default:
            return 0;
    }
}

uint16_t VLElementTarget::GetCommand(VLPCInterface* pc) const { return Look(mulActionFilter, pc, Asked::Command); }

uint16_t VLElementTarget::GetMouseCursor(VLPCInterface* pc) const { return Look(mulActionFilter, pc, Asked::Cursor); }

uint16_t VLElementTarget::GetQATitbit(VLPCInterface* pc) const { return Look(mulActionFilter, pc, Asked::Marker); }

KXGeoPoint3D VLElementTarget::GetCenter() const {
    KXGeoPoint3D center = mpSprite->mvPosition3D;
    const KXGeoBoundingBox2D& box = GetBoundingBox();
    // Raises the point by half the height of the box: a box from y 100 to 160 and a z of 20 give
    // 20 + 60 / 2 = 50.
    center.z += (box.GetBottomRight().y - box.GetTopLeft().y) / 2.0f;
    return center;
}

bool VLElementTarget::ScriptRuns() const { return IsBound() && Toolbox::AreScriptsOn(); }

bool VLElementTarget::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const {
    const VLEngine* engine = VLEngine::mpEngine;
    if (!mbActive || pc == nullptr || (engine != nullptr && engine->mlistSelectedPCs.GetSize() > 1)) {
        return false;
    }
    // A click asks for everything the character can do, any other focus for the one bit of its
    // mode.
    const uint32_t asked = focus == kFocusClick ? GetActionFilterFor(pc) : GetActionFilterFor(focus);
    // The pixel test comes last and runs only when the bits already match.
    return asked != 0 && (asked & mulActionFilter) != 0 && mpSprite->IsPixelOfSprite(point, mulSpriteSurface, false);
}

VLChange* VLElementTarget::MouseFocus(VLPCInterface* pc) {
    // Shared by all targets: the pointer returned is good until the next call overwrites the
    // cursor, and must not be deleted.
    static VLChange change;
    const uint16_t cursor = GetMouseCursor(pc);
    if (cursor == 0) {
        return VLElementFX::MouseFocus(pc);
    }
    change.SetAsMouseChange(cursor, 0, nullptr);
    return &change;
}

// False means no character or no command for him. Every other path gives true, even when no
// sequence is launched.
bool VLElementTarget::MouseClicked(const KXGeoPoint2D&, uint16_t clickFlags, VLPCInterface* pc) {
    if (pc == nullptr) {
        return false;
    }
    VLElement* character = pc->GetElement();
    VLElementActor* actor = AsActor(character);
    // Read once, so the choice of animation and the branch below agree.
    const bool recording = VLElementApproach::IsRecording();
    VLanimation animation = VLanimation(0);
    if (!VLElementApproach::ChooseAnimation(*pc, clickFlags, recording, animation)) {
        return true;
    }
    const uint16_t command = GetCommand(pc);
    if (command == 0) {
        return false;
    }
    // While recording nobody moves: the sequences are stored and nothing is launched.
    if (recording) {
        RecordApproach(pc, animation, command);
        return true;
    }
    VLHumanInterface* human = AsHuman(character);
    const VLSpriteInterface& from = *character->mpSprite;
    const VLSpriteInterface& to = *mpSprite;
    auto* sequence = new VLSequence();
    uint16_t level = 1;
    // Without a way the move builder has the character say so (its line 14), once.
    if (actor == nullptr || !sequence->AppendMoveToSequence(level, actor, animation, from.mpointMap, from.mpSector,
                                                            from.musLayer, to.mpointMap, to.mpSector, to.musLayer, this,
                                                            0.0f, 0, 1.0f)) {
        // The sequence has not been launched yet, so it still belongs to this method. A character
        // that is no actor ends here too.
        delete sequence;
        return true;
    }
    // The turn takes the level held after the move was appended and the interaction the next one:
    // at level 3 they get 3 and 4.
    auto* turn = new VLSequenceElementGeneric(level, kTurnTo, character);
    turn->SetProperty(kTurnPoint, to.mpointMap);
    turn->AppendToSequence(sequence);
    (new VLSequenceElementInteraction(static_cast<uint16_t>(level + 1), VLcommand(command), character, this))
        ->AppendToSequence(sequence);
    mpSequenceManager->LaunchSequence("", 0, sequence);
    // An actor need not be human, so the spoken line is optional.
    if (human != nullptr) {
        human->HeroSpeaking(kLineOrderGiven, 0, 255);
    }
    return true;
}

// Builds two sequences instead of one: the approach holds only the seek, and the turn and
// interaction form a second sequence that hangs on it.
void VLElementTarget::RecordApproach(VLPCInterface* pc, VLanimation animation, uint16_t command) {
    VLElement* character = pc->GetElement();
    const VLSpriteInterface& to = *mpSprite;
    auto* approach = new VLSequence();
    auto* seek = new VLSequenceElementMovement(1, VLcommands::kSeek, character, animation, to.mpointMap, to.mpSector, to.musLayer,
                                               0.0f, kSeekFlag);
    seek->AppendToSequence(approach);
    // Levels start again at 1 because this is a sequence of its own.
    auto* act = new VLSequence();
    auto* turn = new VLSequenceElementGeneric(1, kTurnTo, character);
    turn->SetProperty(kTurnPoint, to.mpointMap);
    turn->AppendToSequence(act);
    (new VLSequenceElementInteraction(2, VLcommand(command), character, this))->AppendToSequence(act);
    // This link is the only reference to the second sequence; without it the character would
    // arrive and do nothing.
    seek->mpPostSeekSequence = act;
    // The marker is looked up now, with the filter as it stands while recording.
    VLElementApproach::StoreRecorded(*pc, approach, *this, GetQATitbit(pc), animation == VLanimations::kRun);
}

bool VLElementTarget::Instruct(VLSequenceElement* element) {
    // Covers the whole method, so the script code reached through Activate sees this target as the
    // current object.
    const ScriptThis current(this);
    const int32_t command = static_cast<int32_t>(element->GetCommand());
    // Asked first, so a script with a handler for 164, 165 or 166 replaces the built-in animation.
    if (IElementTargetScript::GetActivationHandler(command) != nullptr) {
        Activate(element, command);
    } else if (command >= 164 && command <= 166) {
        // A static_cast checks nothing at run time, so the kind is tested before it; an element of
        // another kind gives animation 0.
        const auto* generic =
            element->mucKind == VLSequenceElement::KindGeneric ? static_cast<VLSequenceElementGeneric*>(element) : nullptr;
        mAnimation = generic != nullptr ? generic->GetPropertyAsAnimation(kAnimationField) : VLanimation(0);
        static constexpr VLframeProgression kProgressions[] = {VLframeProgression(0), VLframeProgression(1),
                                                               VLframeProgression(8)};
        // The range test above keeps the index within 0 to 2: command 164 gives progression 0, 165
        // gives 1 and 166 gives 8. Hourglass then uses the stored value on each active frame.
        mFrameProgression = kProgressions[command - 164];
        mpSprite->ForceAnimation(mAnimation, mpSprite->musDirection);
        mpSprite->ResetSpriteFrame(false);
        // Set as the animation starts, without waiting for its end.
        element->SetState(VLsequenceState(0), 1);
    }
    return true;
}

// Relies on the ScriptThis that Instruct holds. The element's state is set even when the script
// does not run, so the element is answered either way.
void VLElementTarget::Activate(VLSequenceElement* element, int32_t command) {
    if (ScriptRuns()) {
        // The acting character: the interaction's other element, else the element's own actor.
        VLElement* acting = element->mucKind == VLSequenceElement::KindInteraction
                                ? static_cast<VLSequenceElementInteraction*>(element)->mpTarget
                                : element->GetActor();
        IElementTargetScript::Activate(command, HandleOf(acting));
    }
    element->SetState(VLsequenceState(0), 1);
}

int32_t VLElementTarget::Heard(VLPCInterface* pc) {
    // Tested before the bit is cleared: with the script not running the target keeps kListen and
    // can still be heard later.
    if ((mulActionFilter & kListen) == 0 || !ScriptRuns()) {
        return 0;
    }
    // Listening works once. Clearing the bit before the script call makes a call back into Heard
    // return 0.
    mulActionFilter &= ~kListen;
    const ScriptThis current(this);
    return ActivatedByListenable(HandleOf(pc != nullptr ? pc->GetElement() : nullptr));
}

bool VLElementTarget::Hourglass() {
    // An inactive target holds its frame.
    if (mbActive) {
        mpSprite->PerformVirginIncrement(mFrameProgression);
    }
    return true;
}

void VLElementTarget::InitializeFromMissionStream(KXFile& file) {
    // The reads below follow the record's layout, so their order cannot change, not even for
    // values used much later.
    VLRecordReader reader(file, kSource, "target");
    VLRecordPlace place;
    const int16_t x = reader.Read<int16_t>();
    const int16_t y = reader.Read<int16_t>();
    // Signed, because a negative height means that the record gives none; the placement by sector
    // and layer then stands.
    const int16_t z = reader.Read<int16_t>();
    place.mpoint = KXGeoPoint2D(x, y);
    const uint32_t facing = reader.Read<uint32_t>();
    // Keeps the facing within 0 to 15: 18 & 15 = 2.
    place.muwFacing = static_cast<uint16_t>(facing & 15);
    const VLanimation animation = VLanimation(reader.Read<uint32_t>());
    place.muwObstacle = reader.Read<uint16_t>();
    place.muwSector = reader.Read<uint16_t>();
    place.muwLayer = reader.Read<uint16_t>();
    const std::string scriptName = reader.ReadString();
    const std::string profileName = reader.ReadString();
    mulActionFilter = reader.Read<uint32_t>();
    const KXGeoPoint2D map = reader.ReadPoint();
    reader.Skip(5);
    const uint16_t count = reader.Read<uint16_t>();
    // Starts above any real coordinate so that the first point replaces it. Points with y 40, 25
    // and 60 leave 25; a mask without points leaves the start value.
    mfMaskTop = 1.0e15f;
    for (uint16_t i = 0; i < count; ++i) {
        const KXGeoPoint2D point = reader.ReadPoint();
        mpolyMask.AddLast(point);
        mfMaskTop = std::fmin(mfMaskTop, point.y);
    }
    // The sprite loader takes only bare leaf names of its folders.
    mpSprite->LoadFrameInfo(VLframeKind(2), scriptName, profileName, false);
    reader.Skip(1);
    mbShadowTint = reader.Read<bool>();
    Toolbox::InitializeScriptFromStream(file, this, kSource);

    if (mpDrawManager != nullptr) {
        // The sizes come from the frames loaded above, so the surfaces cannot be made earlier. A
        // sprite of 40 by 60 gets an outline surface of 46 by 66.
        const uint16_t width = mpSprite->GetMaxWidth();
        const uint16_t height = mpSprite->GetMaxHeight();
        mulSpriteSurface = mpDrawManager->CreateSurface(width, height, 0, false);
        mulOutlineSurface =
            mpDrawManager->CreateSurface(static_cast<uint16_t>(width + 6), static_cast<uint16_t>(height + 6), 0, false);
    }

    PlaceFromRecord(*this, reader, place, "Target");
    VLSpriteInterface& sprite = *mpSprite;
    if (z >= 0) {
        // The height is added to y as well as stored in z: y 200 and z 30 give (x, 230, 30).
        sprite.mvPosition3D = KXGeoVector3D(x, y + z, z);
        // The 3D point is marked valid before ComputePositionAll works on the position.
        sprite.mulPositionValidity = VLPositionInterface::Valid3D;
        sprite.ComputePositionAll();
        sprite.ComputeDisplayOrder(nullptr, false);
        // Previous and current position are made equal, so the placement does not look like a
        // movement.
        sprite.mvPreviousPosition3D = sprite.mvPosition3D;
    }
    // The record's own map point replaces the one the placement gave, so this has to come after
    // it. The move box and the auxiliary point follow the new point, and ValidAll then marks the
    // whole position as current.
    sprite.mpointMap = map;
    sprite.mboxMoveMap = sprite.GetMoveBox(sprite.mulPosture) + KXGeoVector2D(map.x, map.y);
    sprite.mpointAuxiliaryB = map;
    sprite.mulPositionValidity = VLPositionInterface::ValidAll;
    sprite.ForceAnimation(animation, static_cast<uint16_t>(facing & 0xFFFF));
    // Comes last, so the script's Initialize finds the sprite, filter, mask and position in place.
    if (ScriptRuns()) {
        const ScriptThis current(this);
        IElementTargetScript::Initialize();
    }
}

bool VLElementTarget::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLElementTarget") || !fields.Value(mAnimation) || !fields.Value(mFrameProgression)) {
        return false;
    }
    // The script's members are present only when the script runs, so saving and loading need the
    // same binding and script setting.
    if (ScriptRuns() && !SerializeMemberVariable(file)) {
        return false;
    }
    if (file.GetStreamVersion() >= kLinkedSinceVersion) {
        // Holds the list's size when saving; when loading, the value read replaces it.
        uint32_t count = static_cast<uint32_t>(marrayLinkedFX.GetSize());
        if (!fields.Value(count)) {
            return false;
        }
        if (fields.IsLoading()) {
            // Loading replaces the list; without this the linked effects would be added to those
            // already there.
            marrayLinkedFX.Destroy();
            // Appended as read: the count never sizes anything.
            for (uint32_t i = 0; i < count; ++i) {
                VLElementFX* linked = nullptr;
                if (!SerializeElementPointerForEngine(file, &linked)) {
                    return false;
                }
                marrayLinkedFX.InsertLast(linked);
            }
        } else {
            for (int32_t i = 0; i < marrayLinkedFX.GetSize(); ++i) {
                // A local copy is passed on, so saving cannot change the entry in the list.
                VLElementFX* linked = marrayLinkedFX[i];
                if (!SerializeElementPointerForEngine(file, &linked)) {
                    return false;
                }
            }
        }
    }
    return VLElementFX::Serialize(file);
}

VLElementTarget* VLElementTarget::MakeForMasterCode(uint16_t masterCode) {
    // Any other code gives null and constructs nothing.
    return masterCode == kMasterCode ? new VLElementTarget() : nullptr;
}
