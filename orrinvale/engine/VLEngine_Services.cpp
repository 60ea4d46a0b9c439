// The world services other parts call: reinforcements, placement jitter, lightning, animal alerts, the stature of
// the selection, the climbing queries, the reset of actions and the game pad's walk.
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

namespace {

// The reinforcement: the passage of its door from outside (flag 0x2 lets reinforcement doors be
// used) and the walk in, to a point drawn within 50 of the door's inner side, ten draws at most.
constexpr VLcommand kCommandPassDoor = VLcommand(19);
constexpr VLcommand kCommandWalk = VLcommand(20);
constexpr VLanimation kWalkIn = VLanimation(6);
constexpr uint32_t kReinforcementDoorFlag = 0x2;
// Used twice in CreateReinforcement, to find the maker and as the code stamped on the new element;
// the two must agree.
constexpr uint16_t kPCMasterCode = 1;
constexpr int32_t kWalkInDraws = 10;
constexpr float kWalkInSpread = 50.0f;
constexpr VLcommand kCommandLightning = VLcommand(38);
constexpr uint16_t kLightningPoints = 1000;
constexpr VLcommand kCommandScriptMessage = VLcommand(15);
constexpr VLcommand kCommandResetAction = VLcommand(174);
// The jitter of a placement: up to 5 each way.
constexpr float kJitter = 5.0f;

// Postures 4 and 5 count as climbing in all the queries below.
bool IsClimbingPosture(uint32_t posture) { return posture == 4 || posture == 5; }

bool IsInBuilding(const VLSpriteInterface& sprite) {
    // An element without a sector counts as outdoors.
    return sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding);
}

// A draw uniform over [-half, half] (both ends can come: the largest draw gives +half).
float Symmetric(float half) {
    return static_cast<float>(static_cast<double>(KXRandom::Draw()) / KXRandom::kLargest * 2.0 * half - half);
}

// A draw scaled onto [0, 1).
double Unit() { return static_cast<double>(KXRandom::Draw()) / 2147483648.0; }

// A draw uniform over [-half, half).
float HalfOpen(float half) { return static_cast<float>(Unit() * 2.0 * half - half); }

}  // namespace

// Draws a door, describes a placement at its outer side, takes a random peasant from the gang,
// builds the character and sends it in with a sequence. The door comes first, so without one no
// peasant is drawn at all.
void VLEngine::CreateReinforcement(VLPCInterface* caller) {
    KXArray<VLDoor*>& doors = mFastFindGrid.GetReinforcementDoors();
    if (doors.GetSize() == 0) {
        KXError(false, kSource, __LINE__,
                "ACH DU DICKES SCHWEIN : Reinforcement cannot arrive because there is no reinforcement door !");
        return;
    }
    // Unit stays below 1, so the index stays below the size: with 3 doors, 0.99 gives 2. The check
    // for an empty list above is what makes this index valid.
    VLDoor* door = doors[static_cast<int32_t>(Unit() * doors.GetSize())];

    // The placement at the door's outer side (side A).
    VLbeamMe record;
    record.mPosition = door->mpointA;
    record.muwLayer = door->musLayerA;
    VLSectorMotionArea* outside = mFastFindGrid.GetDefaultMotionArea();
    VLSector* sector = door->mpSectorA;
    // 0xFFFF stands for no particular sector; the default motion area is recorded the same way as
    // a missing sector.
    record.muwSectorId = sector == nullptr || sector == outside ? 0xFFFF : sector->GetId();
    // For 0xFFFF the default area is used. A sector that is not a motion area gives null here, and
    // then no floor is looked for.
    const auto* area = dynamic_cast<const VLSectorMotionArea*>(record.muwSectorId == 0xFFFF ? outside : sector);
    const VLSightObstacle* floor = area != nullptr ? area->GetProjectionArea(record.mPosition) : nullptr;
    KXArray<VLSightObstacle*>& obstacles = mFastFindGrid.GetSightObstacles();
    // The record stores the floor as a 16-bit index, so the pointer is searched for in the
    // obstacle list and the search stops before 0xFFFF. If it is not found, the record keeps its
    // initial value.
    for (int32_t i = 0; floor != nullptr && i < obstacles.GetSize() && i < 0xFFFF; ++i) {
        if (obstacles[i] == floor) {
            record.muwProjectionArea = static_cast<uint16_t>(i);
            break;
        }
    }
    record.mMaterial = static_cast<uint8_t>(mulDefaultMaterial);
    record.muwFacing = 0;

    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    VLPCDescription* peasant =
        campaign != nullptr && caller != nullptr ? campaign->GetRandomPeasantFromGang(caller->GetCharacterProfile())
                                                 : nullptr;
    // A missing campaign or caller ends here too, so both can be used without a check below.
    if (peasant == nullptr) {
        return;
    }
    caller->HideInterface(false);
    const VLElementMakers::Master maker = VLElementMakers::GetMasterRow(kPCMasterCode);
    VLElement* element = maker != nullptr ? maker(peasant) : nullptr;
    VLPCInterface* pc = AsPC(element);
    if (pc == nullptr) {
        KXError(false, kSource, __LINE__, "A reinforcement needs the playable character's maker");
        // Reached with a null element when there is no maker, which delete accepts, or with an
        // element that is not a playable character.
        delete element;
        return;
    }
    // Marked only once the character exists; a failed creation leaves the peasant unmarked.
    campaign->MarkOnMapWithoutSlot(peasant);
    // The character gets its place from the record before AddElement brings it into the engine and
    // the AI is told of it.
    pc->InitializeFromTemplate(record);
    element->muwMasterCode = kPCMasterCode;
    AddElement(element, true, true);
    if (VLAIInterface::mpInstance != nullptr) {
        VLAIInterface::mpInstance->AddDetectableForAllNPC(element, VLdetectableType(0));
    }

    auto* sequence = new VLSequence();
    // The passage is appended before the walk, since the walk starts from the door's inner side.
    auto* passage = new VLSequenceElementMovement(1, kCommandPassDoor, element, kWalkIn, kReinforcementDoorFlag);
    passage->mpGate = door;
    passage->AppendToSequence(sequence);
    const KXGeoPoint2D& inside = door->mpointB;
    const KXGeoPoint2D& corner = element->mpSprite->GetMoveBox(element->mpSprite->mulPosture).GetBottomRight();
    // The first reachable point wins. A Unit of 0.75 gives an offset of 25. The corner of the move
    // box widens the test to the character's size; if all ten draws fail, the sequence holds the
    // passage alone.
    for (int32_t draw = 0; draw < kWalkInDraws; ++draw) {
        const float dx = HalfOpen(kWalkInSpread);
        const float dy = HalfOpen(kWalkInSpread);
        const KXGeoPoint2D point(inside.x + dx, inside.y + dy);
        if (mFastFindGrid.IsReachableThick(inside, point, door->musLayerB, KXGeoVector2D(corner.x, corner.y))) {
            (new VLSequenceElementMovement(2, kCommandWalk, element, kWalkIn, point, nullptr, 0.0f, 0))
                ->AppendToSequence(sequence);
            break;
        }
    }
    mSequenceManager.LaunchSequence("", 0, sequence);
}

// Tries one shifted place and keeps the old one if the box does not fit there or the way to it is
// barred. The facing is drawn anew in both cases.
void VLEngine::RandomizePosition(VLElement* element) {
    VLSpriteInterface& sprite = *element->mpSprite;
    const float dx = Symmetric(kJitter);
    const float dy = Symmetric(kJitter);
    const KXGeoPoint2D candidate(sprite.mpointMap.x + dx, sprite.mpointMap.y + dy);
    // The move box is relative to the sprite's point, so adding the candidate as a vector puts it
    // on the map.
    const KXGeoVector2D shift(candidate.x, candidate.y);
    const KXGeoBoundingBox2D box = sprite.GetMoveBox(sprite.mulPosture) + shift;
    if (mFastFindGrid.IsPositionAutorized(box, sprite.musLayer) &&
        mFastFindGrid.IsReachable(sprite.mpointMap, candidate, sprite.musLayer)) {
        // The old position has to be saved before the map point is overwritten.
        sprite.mvPreviousPosition3D = sprite.mvPosition3D;
        sprite.mpointAuxiliaryB = sprite.mpointMap;
        sprite.mpointMap = candidate;
        sprite.mboxMoveMap = box;
        // Only the map point is fresh at this moment, so it is marked as the valid one before
        // ComputePositionAll works out the rest.
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
    }
    // The mask gives one of 16 directions, 0 to 15. The target direction is set alike so that no
    // turn is left pending.
    const auto facing = static_cast<uint16_t>(KXRandom::Draw() & 15);
    sprite.musDirection = facing;
    sprite.musTargetDirection = facing;
}

// The dead, civilians and the previous victim are spared. As only the last victim is remembered,
// an actor can be struck again once another has been hit in between.
void VLEngine::ThouShaltFeelTheHolyFuryOfThyLord(VLElementActor* actor) {
    if (actor == nullptr || actor->IsDead() || actor->IsCivilian() || actor == mpLastLightningVictim) {
        return;
    }
    mpLastLightningVictim = actor;
    mlistThunders.push_front(VLthunder{4, actor->mpSprite->mpointMap});
    mSequenceManager.LaunchSequenceElement(
        "", 0, new VLSequenceElementDamage(1, kCommandLightning, actor, kLightningPoints, kLightningPoints));
}

// Flips the wrath option; without global options nothing happens.
void VLEngine::OhLordChangeYourMind() {
    VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    if (options != nullptr) {
        options->SetWrath(!options->IsWrathOn());
    }
}

void VLEngine::AddAnimalAlertInfo(VLElementActor* animal, VLElementActor* npc, uint16_t value) {
    // Records go to the front, so ApplyAnimalAlert meets the newest first. One animal may have
    // several.
    mlistAnimalAlerts.push_front(VLanimalAlertInfo{animal, npc, value});
}

// Sends the stored value to the NPC of each record whose animal is within the radius. The records
// stay in the list, so a later call can send them again.
void VLEngine::ApplyAnimalAlert(const KXGeoPoint3D& point, uint16_t radius) {
    // Squares are compared to spare a root, and the radius is converted first because 65535
    // squared does not fit a 32-bit signed integer. The limit is exclusive: at radius 100, an
    // animal 60 and 80 away on two axes is exactly on it and is skipped.
    const float reach = static_cast<float>(radius) * static_cast<float>(radius);
    const uint16_t level =
        VLScriptInterface::mpInstance != nullptr ? VLScriptInterface::mpInstance->GetSequenceLevel() : 1;
    for (int32_t i = 0; i < marrayActors.GetSize(); ++i) {
        VLElementActor* animal = marrayActors[i];
        if (!animal->IsAnimal()) {
            continue;
        }
        const KXGeoVector3D apart = animal->mpSprite->mvPosition3D - point;
        if (apart.x * apart.x + apart.y * apart.y + apart.z * apart.z >= reach) {
            continue;
        }
        for (const VLanimalAlertInfo& info : mlistAnimalAlerts) {
            if (info.mpAnimal != animal) {
                continue;
            }
            auto* alert = new VLSequenceElementGeneric(level, kCommandScriptMessage, info.mpNPC);
            alert->SetProperty(VLfield(1), uint32_t{info.muwValue});
            VLSequenceManager::mpInstance->LaunchSequenceElement("", 0, alert);
        }
    }
}

// For one character: 0 when climbing or in a building, 2 for postures 3 and 10, otherwise 1. With
// null the selection is combined as bits, 1 for standing and 2 for crouched, so a mixed group
// gives 3 and an empty one 0.
uint32_t VLEngine::RetrieveStature(VLPCInterface* pc) const {
    if (pc != nullptr) {
        if (IsClimbingOrInBuilding(pc)) {
            return 0;
        }
        const uint32_t posture = vlengine::SpriteOf(pc).mulPosture;
        return posture == 3 || posture == 10 ? 2 : 1;
    }
    bool standing = false;
    bool crouched = false;
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        VLPCInterface* selected = mlistSelectedPCs[i];
        const uint32_t posture = vlengine::SpriteOf(selected).mulPosture;
        if (IsClimbingOrInBuilding(selected) || posture == 5) {
            continue;
        }
        if (posture == 3 || posture == 10) {
            crouched = true;
        } else {
            standing = true;
        }
    }
    return (standing ? 1u : 0u) | (crouched ? 2u : 0u);
}

bool VLEngine::IsClimbing(VLPCInterface* pc) const { return IsClimbingPosture(vlengine::SpriteOf(pc).mulPosture); }

bool VLEngine::IsClimbingOrInBuilding(VLPCInterface* pc) const {
    return IsClimbing(pc) || IsInBuilding(vlengine::SpriteOf(pc));
}

// True as soon as one selected character climbs; an empty selection gives false.
bool VLEngine::IsClimbing() const {
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        if (IsClimbing(mlistSelectedPCs[i])) {
            return true;
        }
    }
    return false;
}

bool VLEngine::IsClimbingOrInBuilding() const {
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        if (IsClimbingOrInBuilding(mlistSelectedPCs[i])) {
            return true;
        }
    }
    return false;
}

void VLEngine::ResetAction() {
    // Works on a copy, so a launch that changes the selection cannot upset the loop.
    for (VLPCInterface* pc : GetSelectionCopy()) {
        mSequenceManager.LaunchSequenceElement("", 0, new VLSequenceElement(1, kCommandResetAction, pc->GetElement()));
    }
}

void VLEngine::PerformPadMove(const KXGeoPoint2D& point, VLanimation animation, uint16_t layer, VLSector* sector,
                              VLPatch* patch) {
    // The pad's target is written into the mouse members before the group move starts, as if the
    // mouse pointed there. The values remain after the call.
    mpMouseSector = sector;
    muwMouseLayer = layer;
    mpMousePatch = patch;
    PerformGroupMove(point, false, animation, false);
}
