// The natives that read and change single actors at once (not through a recorded sequence): where
// an actor stands and faces, whether it is inside a zone or a building, its posture and action
// state, whether it is active, frozen, invisible, dead, knocked out or tied, its persistent
// properties; damage and script messages, each launched at once in a sequence of its own; the
// teleport helpers of buildings and script zones.
//
// Script numbers differ from the game's where the tables below say so; every refusal is a
// non-fatal report after which the native answers its failure value and changes nothing.
#include <cmath>
#include <cstddef>

#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/script/VLScriptCommon.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/Toolbox.h"

namespace {

// A macro and not a function, so that __LINE__ gives the line of the refusing statement. Helpers
// that report on behalf of several natives, such as TestedHuman and Animation, call KXError
// themselves with a line handed in by the native.
#define SCRIPT_REPORT(...) KXError(false, VLScript::kSource, __LINE__, __VA_ARGS__)

constexpr VLcommand kDamage = VLcommand(38);
// The fields of a script message: its id and its two arguments.
constexpr VLfield kMessageId = VLfield(3);
constexpr VLfield kFirstArgument = VLfield(4);
constexpr VLfield kSecondArgument = VLfield(5);

// The animation a character without a current order reports.
constexpr int32_t kNoOrderAnimation = 283;
// The script posture number of a posture the scripts have no number for.
constexpr int32_t kOtherPosture = 666;
// Action states the scripts may read and set.
constexpr uint32_t kLastActionState = 17;
// The answer for a state above kLastActionState. SetActorActionState ignores numbers above 17, so
// a script that reads 666 and writes it back changes nothing.
constexpr int32_t kOtherActionState = 666;
// A sector that is a motion area has both bits.
constexpr VLsectorType kMotionAreaBits = VLsectorType(0x1 | 0x2);
// Tested by IsInsideBuilding when the script names no particular building.
constexpr VLsectorType kBuildingBit = VLsectorType(0x2000);
// The campaign's ransom money.
constexpr VLCampaignValue kRansomMoney = VLCampaignValue(1);

// StopActor stops with this priority, while the knock-out posture uses the separate value 5 below.
constexpr VLpriority kStopPriority = VLpriority(6);
constexpr VLpriority kKnockOutStopPriority = VLpriority(5);
// Sent by TellKnockedOut to the brain of an NPC, for tying as well as for knocking out.
constexpr VLstimulusType kLoseConsciousness = VLstimulusType(15);


// Passes null through, so a native can look up the handle and the sprite in one expression and
// refuse both failures with one test.
VLSpriteInterface* SpriteOf(VLElement* element) { return element != nullptr ? element->mpSprite : nullptr; }

// The engine's playable characters as the natives see them.
template <typename Visit>
bool AllPCs(Visit visit) {
    // The visitor answers true to go on and false to stop. The result is true when no visit
    // stopped the walk, which includes the case of no engine and of an empty party. Characters
    // beyond kMostPCs are not visited.
    if (VLScript::mpEngine == nullptr) return true;
    const KXArray<VLPCInterface*>& pcs = VLScript::mpEngine->marrayPCs;
    for (int32_t i = 0; i < pcs.GetSize() && i < vlscript::kMostPCs; ++i) {
        if (!visit(pcs[i])) return false;
    }
    return true;
}

// The zone a location handle names for the inside tests; null for none, silently, and for a
// location that is no zone, after the report.
VLSectorScript* InsideTestZone(VMHandle locationHandle) {
    // A handle that names no location object leaves here without a report; past this line, a null
    // zone means that the object exists but is of another kind.
    if (VLScript::GetScriptObject<VLObjectScript>(locationHandle) == nullptr) return nullptr;
    VLSectorScript* zone = vlscript::ZoneOf(locationHandle);
    if (zone == nullptr) {
        SCRIPT_REPORT("Script Error: trying to check if a character is inside a location which is not a sector.");
    }
    return zone;
}

// Whether an element stands in the zone: an inactive element or zone is inside nothing.
bool IsInZone(VLElement* element, VLSectorScript& zone) {
    // The two flags come first, so the geometric test is skipped for anything inactive.
    return element->mbActive && zone.mbActive && zone.IsReallyInside(element);
}

// Whether every playable character (`alive`: every one alive) stands in the zone of the location;
// true when there is none.
bool AllPCsInZone(VMHandle locationHandle, bool alive) {
    // Asked before the location is looked up, so an empty party answers true even for a bad
    // location, and without its report. Once there is a party, a location that is no zone answers
    // false.
    if (VLScript::mpEngine == nullptr || VLScript::mpEngine->marrayPCs.GetSize() == 0) return true;
    VLSectorScript* zone = InsideTestZone(locationHandle);
    if (zone == nullptr) return false;
    return AllPCs([&](VLPCInterface* pc) {
        VLElement* element = pc->GetElement();
        // A dead character counts as satisfied when `alive` is set. With four characters, three in
        // the zone and one dead outside it, the `alive` form answers true and the plain form
        // false. A living but inactive character fails both forms, because IsInZone refuses it.
        return (alive && element->IsDead()) || IsInZone(element, *zone);
    });
}

// Places the element's sprite at a point with its layer and sector: the map position, the move
// box there, the map form the valid one.
void PlaceSprite(VLSpriteInterface& sprite, const KXGeoPoint2D& point, uint16_t layer, VLSector* sector) {
    // Both the map point and the sector must be written before SettleOnMotionArea runs, since it
    // finds the floor from them.
    sprite.mpointMap = point;
    // GetMoveBox gives the box for the current posture relative to the sprite's own position, so
    // it is shifted by the point: a box from -8 to 8 in x, placed at x = 100, spans 92 to 108.
    sprite.mboxMoveMap = sprite.GetMoveBox(sprite.mulPosture) + KXGeoVector2D(point.x, point.y);
    // The other position forms still describe the old place after this; the callers go on to
    // ComputePositionAll, which derives them from the map form.
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    sprite.musLayer = layer;
    sprite.mpSector = sector;
}

// The floor at the point of a motion area, every position form and the display order; false when
// the sector is no motion area.
bool SettleOnMotionArea(VLSpriteInterface& sprite, VLElement* element) {
    // Reads the sector and map point that PlaceSprite has just stored, so it has to be called
    // after it.
    VLSector* sector = sprite.mpSector;
    if (sector == nullptr || !sector->IsOfType(kMotionAreaBits)) return false;
    const auto* area = dynamic_cast<const VLSectorMotionArea*>(sector);
    // A sector that has both bits but is no VLSectorMotionArea object gets a null obstacle, and
    // the sprite is still settled and reported as such.
    sprite.SetObstacle(area != nullptr ? area->GetProjectionArea(sprite.mpointMap) : nullptr);
    sprite.ComputePositionAll();
    sprite.ComputeDisplayOrder(element, false);
    return true;
}

void ForwardPCMessage(VLsubTypePCMessage subType, VLPCInterface* pc) {
    // Without a message bus the notice is dropped; the caller's change to the character stands
    // either way.
    if (VLMessengerInterface* bus = VLMessengerInterface::mpInstance) bus->ForwardMessage(VLMessagePC(subType, pc));
}

// A message to an actor (none: to the mission script) with its two arguments.
void Send(VMHandle receiver, int32_t message, int32_t first, int32_t second) {
    VLElement* actor = nullptr;
    if (receiver != 0) {
        // A handle that is given but names no actor must be refused here. If it were let through
        // as null, the message would go to the mission script instead of the intended receiver.
        actor = VLScript::GetScriptObject<VLElement>(receiver);
        if (!(actor != nullptr && actor->IsActor())) {
            SCRIPT_REPORT("Script Error : trying to send a message to non actor object.");
            return;
        }
    }
    // Checked before anything is allocated, so nothing is left behind when there is no manager to
    // take the sequence.
    VLSequenceManager* manager = VLSequenceManager::mpInstance;
    if (manager == nullptr) return;
    auto* element = new VLSequenceElementGeneric(1, VLcommands::kMessage, actor);
    // The properties are filled in before the launch, because the element belongs to a running
    // sequence from then on.
    element->SetProperty(kMessageId, message);
    element->SetProperty(kFirstArgument, first);
    element->SetProperty(kSecondArgument, second);
    // Nothing here deletes the element or its sequence: the element goes into the sequence and the
    // sequence goes to the manager with the launch.
    auto* sequence = new VLSequence();
    element->AppendToSequence(sequence);
    manager->LaunchSequence("", 0, sequence);
}

// Postures -------------------------------------------------------------------------------------------

// How a posture reads: a script number, or (when `split`) one number while the human is knocked
// out (posture 3) or alive (posture 7) and the other otherwise.
struct PostureRead {
    // The posture number as the sprite holds it, which is the key of the row.
    uint32_t mulPosture;
    int32_t mlScript;
    // Read for postures 3 and 7 alone; the other rows repeat their script number here.
    int32_t mlOtherwise;
};
// Sprite posture 5 reads as script posture 9, and posture 8 as 16, so the two numberings must not
// be mixed. Posture 18 has no row: a tied human reads as 666, and IsActorTied is the way to ask
// for it.
constexpr PostureRead kPostureReads[] = {
    {1, 0, 0}, {3, 17, 2}, {4, 4, 4}, {6, 5, 5}, {7, 6, 15}, {9, 8, 8}, {5, 9, 9}, {10, 10, 10}, {11, 11, 11}, {12, 15, 15}, {8, 16, 16},
};

int32_t ScriptPosture(const VLElementActorHuman& human) {
    // A human without a sprite takes posture 0, which has no row, and so reads as kOtherPosture.
    const uint32_t posture = human.mpSprite != nullptr ? static_cast<uint32_t>(human.mpSprite->mulPosture) : 0u;
    for (const PostureRead& read : kPostureReads) {
        if (read.mulPosture != posture) continue;
        // Posture 3 is shared by lying and by being knocked out; the flag decides between 2 for
        // the former and 17 for the latter.
        if (posture == 3) return human.mbUnconscious ? read.mlScript : read.mlOtherwise;
        // With life points left posture 7 reads as 6, with none left as 15, the same number that
        // posture 12 gives.
        if (posture == 7) return human.GetLifePoints() > 0 ? read.mlScript : read.mlOtherwise;
        return read.mlScript;
    }
    return kOtherPosture;
}

// What a script posture number does when set.
enum class PostureSet { Illegal, Refused, Stand, Lie, Tie, Crouch, Die, Sit, KnockOut, Mark };
// One script number and the way SetPosture handles it. A number without a row is Illegal, while
// one marked Refused is known to the scripts but can only be read.
struct PostureWrite {
    int32_t mlScript;
    PostureSet meSet;
};
// Both kinds of refusal leave the human as it was and differ in the report alone: 5 is answered
// with "you cannot set", 3 with "Illegal ID". A number got from GetActorPosture may therefore be
// refused when written back, as 5, 8 and 9 are.
constexpr PostureWrite kPostureWrites[] = {
    {0, PostureSet::Stand},    {2, PostureSet::Lie},       {4, PostureSet::Refused},  {5, PostureSet::Refused},
    {6, PostureSet::Refused},  {7, PostureSet::Tie},       {8, PostureSet::Refused},  {9, PostureSet::Refused},
    {10, PostureSet::Crouch},  {11, PostureSet::Refused},  {15, PostureSet::Die},     {16, PostureSet::Sit},
    {17, PostureSet::KnockOut}, {100, PostureSet::Mark},
};

PostureSet PostureSetOf(int32_t number) {
    for (const PostureWrite& write : kPostureWrites) {
        if (write.mlScript == number) return write.meSet;
    }
    return PostureSet::Illegal;
}

// An NPC knocked out or tied by the script: its brain loses consciousness and its friends are asked
// to notice it.
void TellKnockedOut(VLElementActorHuman& human) {
    // A human for whom both casts give null passes through untouched, so SetPosture calls this
    // without asking first whether it has an NPC.
    if (VLNPCInterface* npc = AsNPC(&human)) {
        VLStimulus stimulus = MakeStimulus(kLoseConsciousness);
        npc->Think(stimulus);
    }
    if (auto* npc = dynamic_cast<VLElementActorNPC*>(&human)) npc->MyDearFriendsPleasePleaseDetectMe();
}

void SetPosture(VLElementActorHuman& human, int32_t number) {
    // Taken before any change, since the Stand case depends on the posture the human is leaving.
    // Without a sprite it is 0, which leads to the plain way of standing up.
    const VLposture current = human.mpSprite != nullptr ? human.mpSprite->mulPosture : VLposture(0);
    switch (PostureSetOf(number)) {
        case PostureSet::Illegal:
            // The number is printed unsigned, so -1 shows up in the report as 4294967295.
            SCRIPT_REPORT("Script Error: Illegal ID %u for setting posture", static_cast<uint32_t>(number));
            return;
        case PostureSet::Refused:
            SCRIPT_REPORT("Script Error: Actually you cannot set posture %u", static_cast<uint32_t>(number));
            return;
        case PostureSet::Stand:
            // From posture 11 the human just stands up, and the concussion keeps its value; the
            // general path below sets it to 0.
            if (current == 11) {
                human.SetPosture(VLposture(1));
                human.Wait();
                return;
            }
            // The announcement is made while the NPC is still in posture 3, that is, before the
            // SetPosture below changes it. It covers a lying NPC as well as one knocked out,
            // because both have this posture.
            if (current == 3 && human.IsNPC()) {
                if (auto* npc = dynamic_cast<VLElementActorNPC*>(&human)) npc->InformEveryoneOnMyResurrection();
            }
            human.SetPosture(VLposture(1));
            human.Wait();
            human.SetConcussionOfTheBrain(0, nullptr, true);
            return;
        case PostureSet::Lie:
            // The same posture as KnockOut. The cases differ in the concussion, 0 here and
            // MaxConcussion there, and in KnockOut also stopping the human and telling the others.
            human.SetPosture(VLposture(3));
            human.Wait();
            human.SetConcussionOfTheBrain(0, nullptr, true);
            return;
        case PostureSet::Tie:
            // The NPC's brain and friends are told before the posture becomes 18; KnockOut tells
            // them after its posture and concussion are set.
            TellKnockedOut(human);
            // IsTied and AreAllEnemiesInsideHS recognise a tied human by this number, so it has to
            // change in all three places together.
            human.SetPosture(VLposture(18));
            human.Wait();
            return;
        case PostureSet::Crouch:
            // Posture and action state are set in one call here, as for Die and Mark; the
            // remaining cases hand over a posture alone.
            human.SetStates(VLposture(10), VLactionState(0));
            human.Wait();
            return;
        case PostureSet::Die:
            // The life points go first, then posture 12, which GetActorPosture reads back as 15,
            // the number the script wrote.
            human.SetLifePoints(0, nullptr, true);
            human.SetStates(VLposture(12), VLactionState(0));
            human.Wait();
            return;
        case PostureSet::Sit:
            human.SetPosture(VLposture(8));
            human.SetConcussionOfTheBrain(0, nullptr, true);
            human.Wait();
            return;
        case PostureSet::KnockOut:
            // The one case that stops the human before changing the posture, with its own priority
            // and not that of StopActor.
            human.Stop(kKnockOutStopPriority);
            human.SetPosture(VLposture(3));
            human.SetConcussionOfTheBrain(VLElementActorHuman::MaxConcussion, nullptr, true);
            TellKnockedOut(human);
            human.Wait();
            return;
        case PostureSet::Mark:
            // Posture 23 has no row in kPostureReads, so a marked human reads as 666 and not as
            // the 100 that was written.
            human.SetStates(VLposture(23), VLactionState(0));
            // The mark hangs on the human that is passed along, which is why the point can be a
            // default one. Without a titbits interface the posture is still set.
            if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) {
                titbits->AddTitbit(KXGeoPoint3D(), 0, VLtitbitCharacterMark, &human, 0, nullptr, false, 0xFFFFFFFF);
            }
            human.Wait();
            return;
    }
}

// Persistent properties ------------------------------------------------------------------------------

enum class Holder { Human, NPC, PC };
// How a property is kept: the bow's arrows, the purse, life, concussion, an action's ammunition, the
// character's name.
enum class Kept { Arrows, Money, Life, Concussion, Ammunition, Name };
// One row of the property table: who may have the property, how it is stored and, where it is
// ammunition, for which action.
struct Property {
    // Used for the text of reports; scripts name a property by its index in the table.
    const char* mpName;
    Holder meHolder;
    Kept meKept;
    // Meaningful for Arrows and Ammunition, which pass it on to the ammunition calls; the other
    // rows hold 0.
    uint32_t mulAction;
};
// The index of a row is the id the scripts pass, so rows must not be moved or inserted in the
// middle. Id 0 is the arrows, id 4 the purses, kept as ammunition of action 4, and id 12 the name.
constexpr Property kProperties[] = {
    {"arrows", Holder::Human, Kept::Arrows, 1},     {"money", Holder::NPC, Kept::Money, 0},
    {"life points", Holder::Human, Kept::Life, 0},  {"concussion", Holder::Human, Kept::Concussion, 0},
    {"purses", Holder::PC, Kept::Ammunition, 4},    {"stones", Holder::PC, Kept::Ammunition, 5},
    {"apples", Holder::PC, Kept::Ammunition, 11},   {"ales", Holder::PC, Kept::Ammunition, 12},
    {"legs", Holder::PC, Kept::Ammunition, 13},     {"plants", Holder::PC, Kept::Ammunition, 16},
    {"nets", Holder::PC, Kept::Ammunition, 17},     {"wasp nests", Holder::PC, Kept::Ammunition, 19},
    {"name", Holder::PC, Kept::Name, 0},
};
// One less than the writable count: the last row, the name, can be set but not read, as its value
// is a text and the native answers a number. A new readable property placed before it would shift
// the name's id.
constexpr int32_t kReadableProperties = 12;
// The full length of kProperties; it has to follow the table, because it is the bound that
// protects the index.
constexpr int32_t kWritableProperties = 13;
// The menu texts of the three names a character can be given.
constexpr uint32_t kFirstNameText = 250;

// Gives the word for what the element failed to be. Setting 'stones' on an NPC thus reports the
// property 'stones' of a "non-PC".
const char* HolderKind(Holder holder) {
    switch (holder) {
        case Holder::NPC:
            return "non-NPC";
        case Holder::PC:
            return "non-PC";
        default:
            return "non-human";
    }
}

// The human of the element when it holds the property, else null after the kind report.
VLElementActorHuman* PropertyHolder(VLElement* element, const Property& property, const char* verb) {
    // Being human is required in each case, and the NPC and PC tests narrow it further. The
    // natives later use AsNPC and AsPC on the element without a null test of their own and rely on
    // this check.
    VLElementActorHuman* human = AsHumanActor(element);
    bool holds = human != nullptr;
    if (property.meHolder == Holder::NPC) holds = holds && (element != nullptr && element->IsNPC());
    if (property.meHolder == Holder::PC) holds = holds && AsPC(element) != nullptr;
    if (!holds) {
        SCRIPT_REPORT("Script Error: Trying to %s the property '%s' of a %s.", verb, property.mpName,
                      HolderKind(property.meHolder));
        return nullptr;
    }
    return human;
}

}  // namespace

// Position and facing --------------------------------------------------------------------------------

VMHandle VLScript::GetActorLocation(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    VLSpriteInterface* sprite = SpriteOf(element);
    if (sprite == nullptr) {
        SCRIPT_REPORT("ACHTUNG : Script error (\"GetActorLocation\") : invalid actor !");
        return 0;
    }
    // The point is a copy of the present values: when the actor moves on, the stored location
    // stays where it was. Each call stores a new one.
    auto* location = new VLPointScript();
    location->x = sprite->mpointMap.x;
    location->y = sprite->mpointMap.y;
    location->musLayer = sprite->musLayer;
    location->mpSector = sprite->mpSector;
    // The pointer is handed to the script's store, and the script gets a handle in exchange.
    return StoreScriptLocation(location);
}

// Moves an actor to a point, or takes it off the map when the location handle is 0. It calls
// neither Enter nor Leave on buildings and zones, so a script has to use the teleport helpers
// around it where occupancy matters.
bool VLScript::SetActorLocation(VMHandle handle, VMHandle locationHandle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr || element->mpSprite == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set the location of an invalid actor.");
        return false;
    }
    if (locationHandle == 0) {
        // Off the map.
        element->mbOffMap = true;
        // The off-map flag set above remembers that the actor was deactivated here, so that the
        // next real location can make it active again.
        element->mbActive = false;
        if (VLElementActorHuman* human = AsHumanActor(element)) {
            // A human taken away must not remain a partner in a fight, nor leave the stars of its
            // unconsciousness on the map.
            human->QuitSwordFight();
            if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) titbits->RemoveUnconsciousStarsIf(human);
        }
        if (VLPCInterface* pc = AsPC(element)) {
            // The message goes out only on a real change, so taking a character off the map twice
            // announces it once.
            if (pc->IsEnabled()) {
                pc->SetEnabled(false);
                ForwardPCMessage(MSG_DISABLE_CHARACTER, pc);
            }
            return true;
        }
        if (auto* npc = dynamic_cast<VLElementActorNPC*>(element); npc != nullptr && (element != nullptr && element->IsNPC())) {
            // Skipped when the AI is already locked by the script, so that a repeated call does
            // not lock it a second time.
            if (!npc->IsScriptLockedAI()) npc->ScriptLockAI(false);
        }
        return true;
    }
    // Only an actor taken off the map is made active by being placed. One that was deactivated in
    // another way is moved and stays inactive.
    if (element->mbOffMap) {
        element->mbActive = true;
        element->mbOffMap = false;
    }
    VLPointScript* point = GetScriptPoint(locationHandle);
    if (point == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set the actor position using a wrong location type.");
        return false;
    }
    VLSpriteInterface& sprite = *element->mpSprite;
    // Must come before SettleOnMotionArea, which looks for the floor at the point and in the
    // sector stored here.
    PlaceSprite(sprite, *point, point->musLayer, point->mpSector);
    if (!SettleOnMotionArea(sprite, element)) {
        SCRIPT_REPORT("VERBOTEN SCRIPT : Character not lying on motion area (%f,%f) !", point->x, point->y);
        return false;
    }
    return true;
}

int32_t VLScript::GetActorDirection(VMHandle handle) {
    VLSpriteInterface* sprite = SpriteOf(GetScriptElement(handle));
    if (sprite == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to get the direction of an invalid actor.");
        return 0;
    }
    return sprite->musDirection;
}

bool VLScript::SetActorDirection(VMHandle handle, int32_t direction) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr || element->mpSprite == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set the direction of an invalid actor.");
        return false;
    }
    // A mobile element gets the number as given, cut to 16 bits, through its own call; the
    // reduction to 16 directions below serves the other elements.
    if (auto* mobile = dynamic_cast<VLElementMobile*>(element); mobile != nullptr && element->IsMobile()) {
        mobile->SetDirectionInstantlyAll(static_cast<uint16_t>(direction));
        return true;
    }
    // The remainder is taken unsigned so that negative numbers wrap properly: -1 becomes
    // 4294967295 and then 15, and 17 becomes 1. A signed remainder would leave -1, far outside 0
    // to 15 once stored in 16 bits.
    const auto facing = static_cast<uint16_t>(static_cast<uint32_t>(direction) % 16);
    element->mpSprite->musDirection = facing;
    // The target is set along with the facing; otherwise the sprite would still hold a different
    // direction to turn to.
    element->mpSprite->musTargetDirection = facing;
    return true;
}

bool VLScript::StopActor(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to stop an invalid actor.");
        return false;
    }
    VLElementActor* actor = element != nullptr && element->IsActor() ? AsActor(element) : nullptr;
    if (actor == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to stop an 'actor' who has no legs.");
        return false;
    }
    actor->Stop(kStopPriority);
    return true;
}

int32_t VLScript::GetMovementStyle(VMHandle handle) {
    VLElementActor* actor = AsActor(GetScriptElement(handle));
    if (actor == nullptr) {
        SCRIPT_REPORT("ACHTUNG : Script error (\"GetMovementStyle\") : invalid actor !");
        return 0;
    }
    // The scripts know two styles: 1 stands for action state 3, and 0 for any other state.
    return actor->mulActionState == 3 ? 1 : 0;
}

int32_t VLScript::GetDistance(VMHandle first, VMHandle second) {
    const VLPointScript* a = GetScriptPoint(first);
    if (a == nullptr) {
        SCRIPT_REPORT("GRANDE FOIRE AU POINTEUR NUL ! Script Error : 1st argument of GetDistance is no point");
        return 0;
    }
    const VLPointScript* b = GetScriptPoint(second);
    if (b == nullptr) {
        SCRIPT_REPORT("GRANDE FOIRE AU POINTEUR NUL ! Script Error : 2nd argument of GetDistance is no point");
        return 0;
    }
    // A distance in the map plane, in which layer and sector play no part. Points 30 apart in x
    // and 40 in y are 50 apart.
    const float dx = b->x - a->x;
    const float dy = b->y - a->y;
    return KXFloatToInt<int32_t>(std::sqrt(dx * dx + dy * dy));
}

VMHandle VLScript::ComputeLocationBetween(VMHandle first, VMHandle second, float t) {
    const VLPointScript* a = GetScriptPoint(first);
    if (a == nullptr) {
        SCRIPT_REPORT("Script Error: 1st argument of ComputeLocationBetween is no point");
        return 0;
    }
    const VLPointScript* b = GetScriptPoint(second);
    if (b == nullptr) {
        SCRIPT_REPORT("Script Error: 2nd argument of ComputeLocationBetween is no point");
        return 0;
    }
    // The result takes the layer and sector of the first point, which would be wrong for a line
    // that leads into another sector.
    if (a->musLayer != b->musLayer || a->mpSector != b->mpSector) {
        SCRIPT_REPORT("Script Error: 1st and 2nd arguments of ComputeLocationBetween must have same sector / layer");
        return 0;
    }
    auto* location = new VLPointScript();
    // For a.x = 100, b.x = 300 and t = 0.25 this gives 0.25 * 200 + 100 = 150. Since t is not
    // limited, 0 gives the first point and 1.5 a point beyond the second. The new point is not
    // tested against the sector's outline.
    location->x = std::fma(t, b->x - a->x, a->x);
    location->y = std::fma(t, b->y - a->y, a->y);
    location->musLayer = a->musLayer;
    location->mpSector = a->mpSector;
    return StoreScriptLocation(location);
}

void VLScript::MoveBeamMe(int32_t slot, VMHandle locationHandle) {
    const VLPointScript* point = GetScriptPoint(locationHandle);
    if (point == nullptr) return;
    // AllPCs serves as a search here: the visitor answers true to look further and false once the
    // slot is found, and the overall result is not used.
    AllPCs([&](VLPCInterface* pc) {
        if (static_cast<int32_t>(pc->GetBeamMeIndex()) != slot) return true;
        VLElement* element = pc->GetElement();
        if (element->mpSprite != nullptr) {
            PlaceSprite(*element->mpSprite, *point, point->musLayer, point->mpSector);
            // Unlike SetActorLocation, this does not ask for a motion area and leaves the sprite's
            // obstacle alone, so the point is taken in whatever sector it has.
            element->mpSprite->ComputePositionAll();
            element->mpSprite->ComputeDisplayOrder(element, false);
        }
        // Ends the search at the first character with the slot, even if it has no sprite and
        // nothing was moved.
        return false;
    });
}

void VLScript::PutActorInBulding(VMHandle handle, VMHandle buildingHandle) {
    VLElement* element = GetScriptElement(handle);
    VLElementActor* actor = element != nullptr && element->IsActor() ? AsActor(element) : nullptr;
    if (actor == nullptr) {
        SCRIPT_REPORT("CA VA PAS LA TETE ? Trying to put actor NULL inside a building !");
        return;
    }
    VLSectorBuilding* building = GetScriptObject<VLSectorBuilding>(buildingHandle);
    // A gate is required because the actor is placed at the inner data of the first one; without a
    // sprite there would be nothing to place.
    if (building == nullptr || building->mlistGates.GetSize() == 0 || actor->mpSprite == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to put an actor inside a building that has no door.");
        return;
    }
    actor->mbActive = false;
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    // The last layer of the grid, so with 5 layers the actor goes to layer 4. Without a grid the
    // subtraction gives -1, stored as 65535.
    const auto insides = static_cast<uint16_t>((grid != nullptr ? grid->GetLayerCount() : 0) - 1);
    VLSpriteInterface& sprite = *actor->mpSprite;
    // The building itself becomes the sprite's sector. IsInsideBuilding and
    // CleanFromHisBuildingBeforeTeleport go by that pointer.
    PlaceSprite(sprite, building->mlistGates[0]->mpointB, insides, building);
    sprite.ComputePositionAll();
    // Entered after placing, so that the sprite already has the building as its sector when the
    // building takes the actor in.
    building->Enter(actor);
    if (VLPCInterface* pc = AsPC(actor)) pc->DisableAllActionsTemp();
}

// Inside tests ---------------------------------------------------------------------------------------

bool VLScript::IsInside(VMHandle handle, VMHandle locationHandle) {
    VLElement* element = GetScriptObject<VLElement>(handle);
    // A handle that names nothing answers false without a report. Reported is only a location
    // object that turns out to be no zone.
    if (element == nullptr || GetScriptObject<VLObjectScript>(locationHandle) == nullptr) return false;
    VLSectorScript* zone = InsideTestZone(locationHandle);
    return zone != nullptr && IsInZone(element, *zone);
}

bool VLScript::IsInsideBuilding(VMHandle handle, VMHandle buildingHandle) {
    VLSpriteInterface* sprite = SpriteOf(GetScriptObject<VLElement>(handle));
    if (sprite == nullptr || sprite->mpSector == nullptr) return false;
    // Handle 0 asks whether the element is in a building at all, and the type bit of its sector
    // answers that.
    if (buildingHandle == 0) return sprite->mpSector->IsOfType(kBuildingBit);
    VLSectorBuilding* building = GetScriptObject<VLSectorBuilding>(buildingHandle);
    // A named building must be the very sector the sprite has; standing in another building
    // answers false.
    return building != nullptr && sprite->mpSector == building;
}

bool VLScript::AreAllPCsInside(VMHandle locationHandle) { return AllPCsInZone(locationHandle, false); }

bool VLScript::AreAllPCsAliveInside(VMHandle locationHandle) { return AllPCsInZone(locationHandle, true); }

VMHandle VLScript::GetAnyActorInsideBuilding(VMHandle locationHandle) {
    if (GetScriptObject<VLObjectScript>(locationHandle) == nullptr) return 0;
    VLSectorScript* zone = vlscript::ZoneOf(locationHandle);
    if (zone == nullptr) {
        SCRIPT_REPORT("Script Error: trying to check if any character is inside a location which is not a sector.");
        return 0;
    }
    // Whoever comes first in the occupant list, so the order of that list decides. An empty zone
    // answers 0, as a refused location does.
    return zone->mlistOccupants.GetSize() > 0 ? GetScriptHandle(static_cast<VLElement*>(zone->mlistOccupants[0])) : 0;
}

// Whether no enemy soldier in the zone is still able to act. It holds for a zone without such
// soldiers too, so a script that needs someone to be there must ask separately.
bool VLScript::AreAllEnemiesInsideHS(VMHandle locationHandle) {
    if (GetScriptObject<VLObjectScript>(locationHandle) == nullptr) return false;
    VLSectorScript* zone = vlscript::ZoneOf(locationHandle);
    if (zone == nullptr) {
        SCRIPT_REPORT("Script Error: trying to call AreAllEnemiesInsideHS for location which is not a sector.");
        return false;
    }
    for (int32_t i = 0; i < zone->mlistOccupants.GetSize(); ++i) {
        VLElement* occupant = zone->mlistOccupants[i];
        VLElementActorHuman* human = AsHumanActor(occupant);
        // Skips whoever does not count: occupants that are no human or no soldier, inactive ones
        // and those of a camp other than 1.
        if (human == nullptr || AsSoldier(occupant) == nullptr || !occupant->mbActive || human->GetCamp() != 1) continue;
        const bool tied = human->mpSprite != nullptr && human->mpSprite->mulPosture == 18;
        // One of four states is enough to be out of action: dead, unconscious, tied or carried.
        // With one soldier dead, one tied and one carried the answer is true; a single one in none
        // of these states ends the loop with false.
        if (!human->IsDead() && !human->mbUnconscious && !tied && human->GetCarrier() == nullptr) return false;
    }
    return true;
}

// Body state -----------------------------------------------------------------------------------------

int32_t VLScript::GetActorPosture(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to get the posture of an invalid actor.");
        return -1;
    }
    VLElementActorHuman* human = AsHumanActor(element);
    if (human == nullptr) {
        SCRIPT_REPORT("Script Error: You can only get the posture of a human.");
        return -1;
    }
    // Scripts can tell a refusal from a posture without a number: the former is -1, the latter
    // 666.
    return ScriptPosture(*human);
}

void VLScript::SetActorPosture(VMHandle handle, int32_t number) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set the posture of an invalid actor.");
        return;
    }
    VLElementActorHuman* human = AsHumanActor(element);
    if (human == nullptr) {
        SCRIPT_REPORT("Script Error: You can only set the posture of a human.");
        return;
    }
    SetPosture(*human, number);
}

void VLScript::MakePCCrouched(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to call MakePCCrouched for invalid actor element.");
        return;
    }
    if (AsPC(element) == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to call MakePCCrouched for non-PC.");
        return;
    }
    // Uses the actor's own crouching, whereas posture number 10 of SetActorPosture sets the states
    // directly and works on any human. The result of AsActor needs no test here because the
    // element has passed as a playable character.
    AsActor(element)->MakeCrouched();
}

int32_t VLScript::GetActorActionState(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("SO NICHT ! Script Error: Trying to get the action state of an invalid actor.");
        return -1;
    }
    VLElementActorHuman* human = AsHumanActor(element);
    if (human == nullptr) {
        SCRIPT_REPORT("NEIN ! Script Error: You can only get the action state of a human.");
        return -1;
    }
    // States 0 to 17 have the same number in the scripts as in the game, so they are passed on
    // unchanged.
    return human->mulActionState <= kLastActionState ? static_cast<int32_t>(human->mulActionState) : kOtherActionState;
}

void VLScript::SetActorActionState(VMHandle handle, int32_t state) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("SO NICHT ! Script Error: Trying to set the action state of an invalid actor.");
        return;
    }
    VLElementActorHuman* human = AsHumanActor(element);
    if (human == nullptr) {
        SCRIPT_REPORT("NEIN ! Script Error: You can only set the action state of a human.");
        return;
    }
    // The unsigned comparison covers both ends at once, since -1 becomes a very large number. Such
    // a state is ignored without a report.
    if (static_cast<uint32_t>(state) > kLastActionState) return;
    human->SetActionState(VLactionState(state));
    human->Wait();
}

int32_t VLScript::GetCurrentAction(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to get animation of an invalid actor element.");
        return 0;
    }
    // Objects are asked before actors because they keep their action in a member of their own and
    // have no order to look at.
    if (element->IsObject()) {
        auto* object = dynamic_cast<VLElementObject*>(element);
        return object != nullptr ? static_cast<int32_t>(object->mAction) : 0;
    }
    VLElementActor* actor = element != nullptr && element->IsActor() ? AsActor(element) : nullptr;
    if (actor == nullptr) {
        SCRIPT_REPORT("Script Error: GetAction only available for real actors.");
        return 0;
    }
    // An actor between orders has no animation to report, so it answers the fixed number 283 and
    // not 0, which stands for a refusal.
    return actor->mpCurrentOrder != nullptr ? static_cast<int32_t>(actor->mpCurrentOrder->meAnimation)
                                            : kNoOrderAnimation;
}

void VLScript::Freeze(VMHandle handle, bool frozen) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to freeze invalid actor element.");
        return;
    }
    if (AsHumanActor(element) == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to freeze a non-human. (Fried chicken not allowed)");
        return;
    }
    // Playable characters and NPCs each have their own member for this, hence the two casts. It is
    // a flag and not a count: one call with false undoes any number of calls with true.
    if (auto* pc = dynamic_cast<VLElementActorPC*>(element)) {
        pc->mbFrozenByScript = frozen;
    } else if (auto* npc = dynamic_cast<VLElementActorNPC*>(element)) {
        npc->mbFrozenByScript = frozen;
    }
}

void VLScript::SetInvisible(VMHandle handle, bool invisible) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to HollowMan-ize inexisting actor in SetInvisible!");
        return;
    }
    VLElementActorHuman* human = AsHumanActor(element);
    if (human == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to HollowMan-ize non-human in SetInvisible!");
        return;
    }
    // The flag holds true for an invisible human, the opposite of what its name suggests.
    // IsInvisible returns it as it is, so the two must be changed together.
    human->mbVisibilityFlag = invisible;
}

bool VLScript::IsInvisible(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to inquire HollowMan status of inexisting actor in IsInvisible!");
        return false;
    }
    VLElementActorHuman* human = AsHumanActor(element);
    if (human == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to inquire HollowMan status of non-human in IsInvisible!");
        return false;
    }
    return human->mbVisibilityFlag;
}

namespace {

// The four human tests: the human of the handle, else the native's report.
VLElementActorHuman* TestedHuman(VMHandle handle, const char* native, int32_t line) {
    // The line comes from the native as an argument, because __LINE__ in here would name this
    // helper for each of the four tests.
    VLElementActorHuman* human = AsHumanActor(VLScript::GetScriptElement(handle));
    if (human == nullptr) {
        KXError(false, VLScript::kSource, line,
                "Script error: parameter of function %s is not an actor (at least not an human)", native);
    }
    return human;
}

// Goes by the posture that SetPosture gives for script number 7. A human without a sprite counts
// as not tied.
bool IsTied(const VLElementActorHuman& human) { return human.mpSprite != nullptr && human.mpSprite->mulPosture == 18; }

// An NPC of the engine whose code, under the mask, is the value, is dead.
bool AnyDeadNPC(uint32_t mask, uint32_t value) {
    // The mask 31 used by both callers keeps the lowest five bits of the code: 52 gives 20 and 36
    // gives 4. Higher bits may therefore differ between NPCs of one kind.
    if (VLScript::mpEngine == nullptr) return false;
    const KXArray<VLNPCInterface*>& npcs = VLScript::mpEngine->marrayNPCs;
    for (int32_t i = 0; i < npcs.GetSize(); ++i) {
        VLElement* element = npcs[i]->GetElement();
        if ((element->mulCode & mask) == value && element->IsDead()) return true;
    }
    return false;
}

}  // namespace

// A handle that names no human answers false, the same as a living one; the report is what tells
// them apart. The three tests after this one behave alike.
bool VLScript::IsActorDead(VMHandle handle) {
    VLElementActorHuman* human = TestedHuman(handle, "IsActorDead", __LINE__);
    return human != nullptr && human->IsDead();
}

bool VLScript::IsActorKO(VMHandle handle) {
    VLElementActorHuman* human = TestedHuman(handle, "IsActorKO", __LINE__);
    return human != nullptr && human->mbUnconscious;
}

bool VLScript::IsActorTied(VMHandle handle) {
    VLElementActorHuman* human = TestedHuman(handle, "IsActorTied", __LINE__);
    return human != nullptr && IsTied(*human);
}

bool VLScript::IsActorHS(VMHandle handle) {
    VLElementActorHuman* human = TestedHuman(handle, "IsActorHS", __LINE__);
    // Being carried is not asked here, unlike in AreAllEnemiesInsideHS, so a soldier who is merely
    // carried counts there and not here.
    return human != nullptr && (human->IsDead() || IsTied(*human) || human->mbUnconscious);
}

// Compares the full five bits, so a code ending in 20, which is 16 + 4, is not taken for one
// ending in 4.
bool VLScript::IsAnyCivilianDead() { return AnyDeadNPC(31, 4); }

bool VLScript::IsAnyEnemyDead() { return AnyDeadNPC(31, 20); }

// Activity, animations and blips ---------------------------------------------------------------------

bool VLScript::Activate(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error \"Activate\" : illegal actor");
        return false;
    }
    // The order of the tests matters: a mobile element is switched through its own call, a
    // playable character through its enabled state, and the bare flag is left for the rest.
    if (auto* mobile = dynamic_cast<VLElementMobile*>(element); mobile != nullptr && element->IsMobile()) {
        mobile->SetActiveAll(true);
    } else if (VLPCInterface* pc = AsPC(element)) {
        pc->SetEnabled(true);
        // Sent on each call, even when the character was enabled before; SetActorLocation asks
        // first.
        ForwardPCMessage(MSG_ENABLE_CHARACTER, pc);
    } else {
        element->mbActive = true;
    }
    return true;
}

bool VLScript::Deactivate(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: You tried to deactivate an illegal actor");
        return false;
    }
    // The same three ways as in Activate, so that an element is switched off by the means that
    // switch it on.
    if (auto* mobile = dynamic_cast<VLElementMobile*>(element); mobile != nullptr && element->IsMobile()) {
        mobile->SetActiveAll(false);
    } else if (VLPCInterface* pc = AsPC(element)) {
        pc->SetEnabled(false);
        ForwardPCMessage(MSG_DISABLE_CHARACTER, pc);
        // A disabled character keeps no quick action in slots 0 to 2. Activate does not bring the
        // sequences back.
        for (uint16_t slot = 0; slot < 3; ++slot) pc->SetQuickActionSequence(nullptr, nullptr, slot, 0xFFFFFFFF);
    } else {
        element->mbActive = false;
    }
    return true;
}

bool VLScript::IsActorActive(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("ACHTUNG : Script error (\"IsActorActive\") : invalid animation !");
        return false;
    }
    return element->mbActive;
}

namespace {

// The scenery animation of a handle (family 1), or null after the native's report.
VLElement* Animation(VMHandle handle, const char* native, int32_t line) {
    // A missing element and one that is no animation get the same report, made under the name and
    // line of the native that asked.
    VLElement* element = VLScript::GetScriptElement(handle);
    if (element == nullptr || !element->IsAnimation()) {
        KXError(false, VLScript::kSource, line, "ACHTUNG : Script error (\"%s\") : invalid animation !", native);
        return nullptr;
    }
    return element;
}

}  // namespace

bool VLScript::IsAnimationActive(VMHandle handle) {
    VLElement* animation = Animation(handle, "IsAnimationActive", __LINE__);
    return animation != nullptr && animation->mbActive;
}

bool VLScript::SetAnimationState(VMHandle handle, bool active) {
    VLElement* animation = Animation(handle, "SetAnimationState", __LINE__);
    if (animation == nullptr) return false;
    animation->mbActive = active;
    return true;
}

bool VLScript::ResetAnim(VMHandle handle) {
    VLElement* animation = Animation(handle, "SetAnimationState", __LINE__);
    if (animation == nullptr) return false;
    // An animation without a sprite has no frame to reset, and the native still answers true.
    if (animation->mpSprite != nullptr) animation->mpSprite->ResetSpriteFrame(false);
    return true;
}

bool VLScript::UnBlip(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("ACHTUNG : Script error (\"UnBlip\") : invalid actor !");
        return false;
    }
    // The native answers true only when it had something to reveal, so false can also mean that
    // the element was no blip in the first place.
    if (!element->mbBlip) return false;
    element->RevealBlip();
    return true;
}

bool VLScript::IsUnblipped(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("ACHTUNG : Script error (\"IsUnblipped\") : invalid actor !");
        return false;
    }
    return !element->mbBlip;
}

// Properties, damage and messages --------------------------------------------------------------------

int32_t VLScript::GetPersistentProperty(VMHandle handle, int32_t id) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set the property of an invalid actor.");
        return -1;
    }
    // Must precede the table access, as the id is used directly as an index. Id 12, the name, is
    // refused here although it can be set.
    if (id < 0 || id >= kReadableProperties) {
        SCRIPT_REPORT("Script Error: Trying to get invalid property.");
        return -1;
    }
    const Property& property = kProperties[id];
    VLElementActorHuman* human = PropertyHolder(element, property, "get");
    if (human == nullptr) return -1;
    switch (property.meKept) {
        case Kept::Arrows:
            // Without a bow there are no arrows to count and the answer is 0;
            // SetPersistentProperty refuses to give arrows in that case.
            return human->mpBow == nullptr ? 0 : human->GetAmmoAmount(VLaction(property.mulAction));
        case Kept::Money:
            return static_cast<int32_t>(AsNPC(element)->GetMoney());
        case Kept::Life:
            return human->GetLifePoints();
        case Kept::Concussion:
            return human->muwConcussion;
        case Kept::Ammunition:
            return human->GetAmmoAmount(VLaction(property.mulAction));
        case Kept::Name:
            // Not reached, since the name's id lies beyond kReadableProperties; the case keeps the
            // switch complete.
            break;
    }
    return -1;
}

bool VLScript::SetPersistentProperty(VMHandle handle, int32_t id, int32_t value) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set the property of an invalid actor.");
        return false;
    }
    if (id < 0 || id >= kWritableProperties) {
        SCRIPT_REPORT("Script Error: Trying to set invalid property.");
        return false;
    }
    const Property& property = kProperties[id];
    VLElementActorHuman* human = PropertyHolder(element, property, "set");
    if (human == nullptr) return false;
    switch (property.meKept) {
        case Kept::Arrows:
            if (human->mpBow == nullptr) return false;
            // Only the low 16 bits of the value are kept, here as for concussion and ammunition:
            // 65541 is stored as 5 and -1 as 65535.
            human->SetAmmoAmount(VLaction(property.mulAction), static_cast<uint16_t>(value));
            return true;
        case Kept::Money:
            AsNPC(element)->SetMoney(static_cast<uint32_t>(value));
            return true;
        case Kept::Life:
            // Narrowed to a signed 16-bit number, so values above 32767 come out negative.
            human->SetLifePoints(static_cast<int16_t>(value), nullptr, false);
            return true;
        case Kept::Concussion:
            human->SetConcussionOfTheBrain(static_cast<uint16_t>(value), nullptr, true);
            return true;
        case Kept::Ammunition:
            human->SetAmmoAmount(VLaction(property.mulAction), static_cast<uint16_t>(value));
            return true;
        case Kept::Name: {
            // Three names exist, at the menu texts 250 to 252; name 2 takes text 252. Without this
            // check other numbers would fetch unrelated texts.
            if (value < 0 || value > 2) {
                SCRIPT_REPORT("Script Error: Trying to set the property 'name' with invalid name ID.");
                return false;
            }
            // A character without a description keeps its name, and the native still answers true.
            if (VLPCDescription* description = AsPC(element)->GetDescription()) {
                description->mStatus.mstrName = Toolbox::GetMenuText(kFirstNameText + static_cast<uint32_t>(value));
            }
            return true;
        }
    }
    return false;
}

void VLScript::ConfiscateMoney(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to confiscate money of invalid actor.");
        return;
    }
    if (AsHumanActor(element) == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to confiscate money of non-human.");
        return;
    }
    VLNPCInterface* npc = AsNPC(element);
    // A human who is no NPC has no purse; nothing happens, and nothing is reported.
    if (npc == nullptr) return;
    if (VLCampaignInterface* campaign = VLCampaignInterface::mpInstance) {
        // The money is credited before the purse is emptied, because the amount is read from the
        // purse: with 120 in it, the ransom grows by 120. Without a campaign the purse is emptied
        // all the same.
        campaign->AddValue(kRansomMoney, static_cast<int32_t>(npc->GetMoney()));
    }
    npc->SetMoney(0);
}

void VLScript::SetExperiences(VMHandle handle, int32_t fighting, int32_t shooting) {
    VLElement* element = GetScriptElement(handle);
    if (AsPC(element) == nullptr) {
        SCRIPT_REPORT("Script Error: in SetExperiences the supplied actor is invalid.");
        return;
    }
    // Needs no null test: the element has just passed as a playable character, and these are
    // humans.
    VLElementActorHuman* human = AsHumanActor(element);
    human->SetCapacity(VLHumanStatus::Fighting, static_cast<uint32_t>(fighting));
    human->SetCapacity(VLHumanStatus::Shooting, static_cast<uint32_t>(shooting));
}

void VLScript::SetCorpseExistsInBuilding(VMHandle) {}

void VLScript::InflictPain(VMHandle victim, int32_t amount, bool concussing) {
    VLElement* actor = GetScriptElement(victim);
    VLSequenceManager* manager = VLSequenceManager::mpInstance;
    if (!(actor != nullptr && actor->IsActor())) {
        SCRIPT_REPORT("Script Error: You can only inflict pain to actor");
        return;
    }
    if (manager != nullptr) {
        // The damage is not applied here but by the sequence element once the manager runs it, so
        // life points read right after this call need not show it yet. A concussing blow carries
        // 100 as its last value, any other 0. Without a manager nothing happens.
        manager->LaunchSequenceElement(
            "", 0, new VLSequenceElementDamage(1, kDamage, actor, static_cast<uint16_t>(amount), concussing ? 100 : 0));
    }
}

// The short form sends both arguments as 0, so a receiver cannot tell it from a message whose
// arguments are really 0. Receiver 0 addresses the mission script.
void VLScript::SendMessage(VMHandle receiver, int32_t message) { Send(receiver, message, 0, 0); }

void VLScript::SendMessageWithArguments(VMHandle receiver, int32_t message, int32_t first, int32_t second) {
    Send(receiver, message, first, second);
}

// Teleports ------------------------------------------------------------------------------------------

bool VLScript::CleanFromHisBuildingBeforeTeleport(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (!(element != nullptr && element->IsActor())) {
        SCRIPT_REPORT("Script Error: You tried to clean an illegal actor from a building");
        return false;
    }
    // The building is found through the sprite's sector, so this has to be called before
    // SetActorLocation, which overwrites that sector and with it the only trace used here.
    auto* building = element->mpSprite != nullptr ? dynamic_cast<VLSectorBuilding*>(element->mpSprite->mpSector)
                                                   : nullptr;
    if (building == nullptr) {
        SCRIPT_REPORT("Script Error: You tried to clean an actor from a building who was on open air");
        return false;
    }
    building->Leave(element);
    return true;
}

bool VLScript::CleanFromScriptZoneBeforeTeleport(VMHandle handle, VMHandle zoneHandle) {
    if (GetScriptObject<VLObjectScript>(zoneHandle) == nullptr) return false;
    VLSectorScript* zone = vlscript::ZoneOf(zoneHandle);
    if (zone == nullptr) {
        SCRIPT_REPORT("Script Error: You tried to clean an actor from an illegal script zone");
        return false;
    }
    VLElement* element = GetScriptElement(handle);
    VLElementActor* actor = element != nullptr && element->IsActor() ? AsActor(element) : nullptr;
    if (actor == nullptr) {
        SCRIPT_REPORT("Script Error: You tried to clean an illegal actor from a script zone");
        return false;
    }
    // The zone is named by the script and checked against its occupant list, because a sprite's
    // sector says nothing about script zones. Leaving is allowed only for an actor the zone really
    // lists.
    if (!zone->IsOccupant(actor)) {
        SCRIPT_REPORT("Script Error: You tried to clean an actor from a script zone who wasn't inside");
        return false;
    }
    zone->Leave(actor);
    return true;
}

// The counterpart of CleanFromScriptZoneBeforeTeleport: leave the old zone, set the location, then
// enter the new one. It does not check that the actor stands within the zone, so the order is up
// to the script.
bool VLScript::AddToScriptZoneAfterTeleport(VMHandle handle, VMHandle zoneHandle) {
    if (GetScriptObject<VLObjectScript>(zoneHandle) == nullptr) return false;
    VLSectorScript* zone = vlscript::ZoneOf(zoneHandle);
    if (zone == nullptr) {
        SCRIPT_REPORT("Script Error: You tried to add an actor to an illegal script zone");
        return false;
    }
    VLElement* element = GetScriptElement(handle);
    VLElementActor* actor = element != nullptr && element->IsActor() ? AsActor(element) : nullptr;
    if (actor == nullptr) {
        SCRIPT_REPORT("Script Error: You tried to add an illegal actor to a script zone");
        return false;
    }
    // A teleported actor is new to the zone: one already listed would be listed twice.
    if (zone->IsOccupant(actor)) {
        SCRIPT_REPORT("Script Error: You tried to add an actor to a script zone who was already inside");
        return false;
    }
    zone->Enter(actor);
    return true;
}
