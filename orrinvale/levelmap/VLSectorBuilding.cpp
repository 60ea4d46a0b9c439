/*
 * Keeps track of who is inside a building and which of them are visible. Enter and Leave maintain
 * the occupant list and each element's active flag: occupants are hidden, but dead or concussed
 * humans whom nobody carries are shown once a playable character comes in. InitOccupant places
 * someone inside without that step, Serialize stores the list through the engine, and
 * GetKindOfOccupants sums up the living.
 */
#include "orrinvale/levelmap/VLSectorBuilding.h"

#include <memory>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLActorKinds.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoRecord.h"

namespace {

// The body a playable character carries, or null.
VLElement* CarriedBody(VLElement* actor) {
    VLPCInterface* pc = AsPC(actor);
    return pc != nullptr ? pc->GetCarriedBody() : nullptr;
}

}  // namespace

VLSectorBuilding::~VLSectorBuilding() { VLScriptInterface::Forget(this); }

uint32_t VLSectorBuilding::InitializeFromProtoStream(KXFile& file, VLFastFindGrid* grid) {
    VLRecordReader reader(file, kSource, "building");
    const uint16_t count = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < count; ++i) {
        auto door = std::make_unique<VLDoor>();
        // The unique pointer holds the door until its record is read; only then does it go to the
        // grid's gate list.
        door->InitializeFromProtoStream(file, this);
        grid->GetGates().InsertLast(door.release());
    }
    return reader.GetBytesRead();
}

bool VLSectorBuilding::Serialize(KXFile& file) {
    // When saving this is the list's size; when loading the transfer replaces it with the stored
    // count.
    uint16_t count = static_cast<uint16_t>(mlistOccupants.GetSize());
    if (Toolbox::ValidateStream(file, "VLSectorBuilding") < 0 || file.Serialize(&count, 2) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    VLLevelMapEngine* engine = grid != nullptr ? grid->GetEngine() : nullptr;
    // Occupants are stored as element references that the engine translates, so neither direction
    // works without a grid and its engine.
    if (engine == nullptr) return false;
    if (file.IsLoading()) {
        mlistOccupants.Destroy();
        for (uint16_t i = 0; i < count; ++i) {
            VLElement* occupant = nullptr;
            if (!engine->SerializeElementPointer(file, occupant)) return false;
            mlistOccupants.InsertLast(occupant);
        }
        return true;
    }
    for (int32_t i = 0; i < mlistOccupants.GetSize(); ++i) {
        // A local copy is passed because the call takes the pointer by reference and, on loading,
        // fills it in.
        VLElement* occupant = mlistOccupants[i];
        if (!engine->SerializeElementPointer(file, occupant)) return false;
    }
    return true;
}

void VLSectorBuilding::DisplayDoors(KXDrawManager*, uint32_t, const KXGeoBoundingBox2D&, float, uint16_t) {
    DisplayDoorSectors(false);
}

void VLSectorBuilding::Show(VLElement* element, bool shown) { element->mbActive = shown; }

void VLSectorBuilding::InitOccupant(VLElement* actor) {
    // The first gate supplies the occupant's map position below. Without one the report is not
    // fatal, and the element stays unlisted and unchanged.
    if (mlistGates.GetSize() == 0) {
        KXError(false, kSource, __LINE__, "Building %u has no door to put occupant %u through", GetId(),
                actor->mulCreationId);
        return;
    }
    mlistOccupants.InsertLast(actor);
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    // Three layers give 2. Without a grid the subtraction gives -1, which the cast turns into
    // 0xFFFF.
    const auto topLayer = static_cast<uint16_t>((grid != nullptr ? grid->GetLayerCount() : 0) - 1);
    if (VLElementActor* tenant = AsActor(actor)) tenant->ChangeLayerAndSector(topLayer, this);
    if (VLSpriteInterface* sprite = actor->mpSprite) {
        const KXGeoPoint2D& point = mlistGates[0]->mpointB;
        sprite->mpointMap = point;
        // The move box is relative to the sprite's position, so it is shifted to the door's point.
        sprite->mboxMoveMap = sprite->GetMoveBox(sprite->mulPosture) + KXGeoVector2D(point.x, point.y);
        // Only the map position has been set here, so only that form is marked valid.
        sprite->mulPositionValidity = VLPositionInterface::ValidMap;
    }
    Show(actor, false);
}

void VLSectorBuilding::Enter(VLElement* actor) {
    VLElement* body = CarriedBody(actor);
    // The body is listed before its carrier, and the loop below then passes over it because it has
    // a carrier.
    if (body != nullptr) Enter(body);
    mlistOccupants.InsertLast(actor);
    Show(actor, false);
    if (!VLIsPlayableCharacterCode(actor->mulCode)) return;
    for (int32_t i = 0; i < mlistOccupants.GetSize(); ++i) {
        VLElement* occupant = mlistOccupants[i];
        VLHumanInterface* human = AsHuman(occupant);
        // The arriving character, if neither dead nor concussed, stays hidden; only the helpless
        // who lie uncarried appear.
        if (human != nullptr && (occupant->IsDead() || human->IsConcussed()) && human->GetCarrier() == nullptr)
            Show(occupant, true);
    }
}

void VLSectorBuilding::Leave(VLElement* actor) {
    const int32_t index = mlistOccupants.Find(actor, true);
    // Done before the index is examined, so an element that was not listed becomes visible as
    // well.
    Show(actor, true);
    if (index < 0) return;
    mlistOccupants.Delete(index);
    if (!VLIsPlayableCharacterCode(actor->mulCode)) return;
    // The body must be off the list before the scans below: a carried playable character would
    // otherwise count as still inside, and any other body would be hidden again.
    if (VLElement* body = CarriedBody(actor)) Leave(body);
    // While another playable character remains inside, the revealed occupants stay visible.
    for (int32_t i = 0; i < mlistOccupants.GetSize(); ++i)
        if (VLIsPlayableCharacterCode(mlistOccupants[i]->mulCode)) return;
    for (int32_t i = 0; i < mlistOccupants.GetSize(); ++i)
        if (mlistOccupants[i]->mbActive) Show(mlistOccupants[i], false);
}

// Answers 0 for soldiers, 1 for other living NPCs and 2 for neither. Soldiers take precedence: two
// soldiers and three civilians give 0 with count 2. An empty list leaves count untouched, so the
// caller must set it beforehand.
uint32_t VLSectorBuilding::GetKindOfOccupants(uint16_t& count) const {
    if (mlistOccupants.GetSize() == 0) return 2;
    uint16_t soldiers = 0;
    uint16_t civilians = 0;
    for (int32_t i = 0; i < mlistOccupants.GetSize(); ++i) {
        VLElement* occupant = mlistOccupants[i];
        if (!occupant->IsNPC() || occupant->IsDead()) continue;
        if (VLIsSoldierCode(occupant->mulCode)) {
            ++soldiers;
        } else {
            ++civilians;
        }
    }
    if (soldiers > 0) {
        count = soldiers;
        return 0;
    }
    count = civilians;
    return civilians > 0 ? 1 : 2;
}
