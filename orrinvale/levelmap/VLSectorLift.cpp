/*
 * Builds a lift from either of two level records, chooses its climbing animations and controls who
 * may use it and when. Both readers attach an associated sector and put the doors in the grid's
 * gate table, but they differ in who owns that sector. In use, IsActorAutorized judges the actor,
 * IsAutorized judges the moment, and SetOccupied records each start and end of a climb. Starts and
 * ends must be paired, because the occupant count decides when the lift is free for the other way.
 */
#include "orrinvale/levelmap/VLSectorLift.h"

#include "orrinvale/elements/VLAnimalInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLActorKinds.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorAssociated.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoRecord.h"

namespace {

// The animation of a climb: the lift kind's for running (10), for movement 143 on ladders, or
// otherwise.
struct Climb {
    // A special of 0 means that the kind has no animation of its own for movement 143, which then
    // plays the other one.
    uint32_t running, special, other;
};

VLanimation ClimbAction(const Climb& climb, VLanimation movement) {
    if (movement == VLanimation(10)) return VLanimation(climb.running);
    if (movement == VLanimation(143) && climb.special != 0) return VLanimation(climb.special);
    return VLanimation(climb.other);
}

// The direction matters only for ladders and walls. A ladder climbed up with movement 143 gives
// 228 and down gives 231; stairs give 7 for both.
Climb KindClimb(VLliftKind kind, bool up) {
    switch (kind) {
    case VLliftKindDefault:
        return {294, 0, 6};
    case VLliftKindStairs:
        return {10, 0, 7};
    case VLliftKindLadder:
        return up ? Climb{296, 228, 35} : Climb{297, 231, 38};
    case VLliftKindWall:
        return up ? Climb{298, 0, 20} : Climb{299, 0, 21};
    default:
        return {7, 0, 7};
    }
}

// A gate's length: the distance between its sides plus 50.
float DoorLength(const VLDoor& door) { return (door.mpointB - door.mpointA).Norm(1.0f) + 50.0f; }

}  // namespace

VLSectorLift::VLSectorLift() : VLSectorMotionArea(VLsectorTypeLift | VLsectorTypeWalkable | VLsectorTypeMotion) {}

VLSectorLift::~VLSectorLift() {
    // After the older record the grid holds this sector, so the flag must be tested before
    // deleting.
    if (mbOwnsAssociated) delete mpAssociated;
}

std::unique_ptr<VLSectorAssociated> VLSectorLift::ReadAssociated(KXFile& file) {
    auto associated = std::make_unique<VLSectorAssociated>(this);
    associated->meType = VLsectorTypeAssociated | VLsectorTypeLayerGeometry;
    associated->InitializeFromProtoStream(file, false);
    return associated;
}

uint32_t VLSectorLift::InitializeFromProtoStream(KXFile& file, VLFastFindGrid* grid) {
    VLRecordReader reader(file, kSource, "lift");
    // The reads follow the order of the record: kind, associated sector, door count, doors,
    // facing. Moving one shifts all that come after it.
    mulKind = reader.Read<uint8_t>();
    if (mulKind == VLliftKindDefault) {
        KXError(false, kSource, __LINE__,
                "DIE EU-GESUNDHEITSMINISTER WARNEN : default lifts are no longer supported, please use a simple motion "
                "area with \"square\"-doors !");
        // The report is not fatal, so reading goes on with the lift treated as stairs.
        mulKind = VLliftKindStairs;
    }
    std::unique_ptr<VLSectorAssociated> associated = ReadAssociated(file);
    // Frees the sector of an earlier read before the pointer is replaced, but only if the lift
    // owns it.
    if (mbOwnsAssociated) delete mpAssociated;
    mpAssociated = associated.release();
    mbOwnsAssociated = true;

    const uint16_t count = reader.Read<uint16_t>();
    mpBottomDoor = nullptr;
    mpTopDoor = nullptr;
    for (uint16_t i = 0; i < count; ++i) {
        auto door = std::make_unique<VLDoor>();
        door->InitializeFromProtoStream(file, nullptr);
        VLDoor* read = door.release();
        grid->GetGates().InsertLast(read);
        // A greater y is lower on the map. With A points at y 300 and 120, the first door is the
        // bottom and the second the top. A lone door is both, equal heights keep the earlier door,
        // and without doors both stay null.
        if (mpBottomDoor == nullptr || read->mpointA.y > mpBottomDoor->mpointA.y) mpBottomDoor = read;
        if (mpTopDoor == nullptr || read->mpointA.y < mpTopDoor->mpointA.y) mpTopDoor = read;
    }
    mwFacing = reader.Read<int16_t>();
    return reader.GetBytesRead();
}

uint32_t VLSectorLift::InitializeFromOldLevelFile(KXFile& file, VLFastFindGrid* grid) {
    VLRecordReader reader(file, kSource, "older lift");
    const uint8_t kind = reader.Read<uint8_t>();
    // A kind above 3 leaves the current one in place, and 0 is stored as it is, without the change
    // to stairs made for the newer record.
    if (kind <= VLliftKindWall) mulKind = kind;
    uint16_t ids[2], layers[2];
    VLSector* sides[2];
    for (int i = 0; i < 2; ++i) {
        ids[i] = reader.Read<uint16_t>();
        sides[i] = reader.Sector(ids[i]);
        layers[i] = reader.Layer(reader.Read<uint16_t>());
    }
    std::unique_ptr<VLSectorAssociated> associated = ReadAssociated(file);
    KXGeoPoint2D points[2][3];
    // Three points for each door in turn: side A, middle, side B.
    for (auto& door : points)
        for (KXGeoPoint2D& point : door) point = reader.ReadPoint();
    mwFacing = reader.Read<int16_t>();

    const VLdoorKind kinds[2] = {VLdoorKindLift, VLdoorKindLiftDown};
    for (int i = 0; i < 2; ++i) {
        // Only a motion area can take a gate, so the type is checked before AddGate is called on
        // it below.
        auto* area = dynamic_cast<VLSectorMotionArea*>(sides[i]);
        if (area == nullptr)
            KXError(true, kSource, __LINE__, "An older lift record names sector %u, which is no motion area",
                    static_cast<unsigned>(ids[i]));
        auto* door = new VLDoor();
        door->mulDoorKind = kinds[i];
        door->mpSectorA = sides[i];
        door->musLayerA = layers[i];
        door->mpointA = points[i][0];
        door->mpointMiddle = points[i][1];
        door->mpointB = points[i][2];
        door->mpSectorB = this;
        // The lift's side of the door lies on the grid's last layer; with 4 layers that is index
        // 3.
        door->musLayerB = static_cast<uint16_t>(grid->GetLayerCount() - 1);
        // Needs both side points, so it comes after they are set.
        door->mfLength = DoorLength(*door);
        // The door joins both gate lists with opposite flags: the lift is its side B, the area its
        // side A.
        AddGate(door, false);
        area->AddGate(door, true);
        grid->GetGates().InsertLast(door);
    }
    // The old sector must go while the flag still describes it; the flag is then cleared because
    // the grid holds the new one.
    if (mbOwnsAssociated) delete mpAssociated;
    mpAssociated = associated.release();
    mbOwnsAssociated = false;
    mpAssociated->musLayer = layers[0];
    grid->AddSector(mpAssociated, layers[0], true);
    grid->AddSector(mpAssociated, layers[1], false);
    return KXFile::NoError;
}

bool VLSectorLift::Serialize(KXFile& file) {
    // Kind, doors and facing are not transferred, so the lift must already have been read from the
    // level.
    if (Toolbox::ValidateStream(file, "VLSectorLift") < 0 || file.Serialize(&musPCOccupants, 2) < 0 ||
        file.Serialize(&musOccupants, 2) < 0 || file.Serialize(&mbGoingUp, 4) < 0 ||
        file.Serialize(&mbGoingDown, 4) < 0 || file.Serialize(&mulCountdown, 4) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    return true;
}

VLanimation VLSectorLift::GetActionUpwards(VLanimation movement) const {
    return ClimbAction(KindClimb(mulKind, true), movement);
}

VLanimation VLSectorLift::GetActionDownwards(VLanimation movement) const {
    return ClimbAction(KindClimb(mulKind, false), movement);
}

bool VLSectorLift::IsActorAutorized(VLElement* actor) const {
    if (actor == nullptr) return false;
    const uint32_t code = actor->mulCode;
    switch (mulKind) {
    case VLliftKindStairs:
        // AsAnimal is reached only for animal codes, since the first test already admits everyone
        // else.
        return !VLIsAnimalCode(code) || AsAnimal(actor)->GetSpecies() == VLspecies(1);
    case VLliftKindLadder:
        return VLIsHumanCode(code) && !VLIsCivilianCode(code);
    case VLliftKindWall: {
        VLPCInterface* pc = AsPC(actor);
        return pc != nullptr && pc->HasContextualAction(VLaction(21));
    }
    default:
        return true;
    }
}

// Asking changes the state: after an upward start sets 80, the next 80 calls are refused whichever
// way they ask, and the 81st is decided by occupancy. Call it once per real attempt, not as a
// plain query.
bool VLSectorLift::IsAutorized(bool goingThatWay) {
    if (mulCountdown != 0) {
        --mulCountdown;
        return false;
    }
    return musOccupants == 0 || goingThatWay;
}

void VLSectorLift::SetOccupied(VLElement* actor, bool occupied, bool& goingThatWay, uint32_t countdown) {
    const bool pc = actor != nullptr && VLIsPlayableCharacterCode(actor->mulCode);
    if (occupied) {
        ++musOccupants;
        if (pc) ++musPCOccupants;
        // Each new start sets the countdown afresh, so followers going the same way are spaced out
        // too.
        mulCountdown = countdown;
        goingThatWay = true;
        return;
    }
    --musOccupants;
    if (pc) musPCOccupants = musPCOccupants > 0 ? static_cast<uint16_t>(musPCOccupants - 1) : 0;
    // Read as signed, so an end without a start, which wraps 0 to 65535, counts as -1 and falls
    // through to the reset instead of leaving the lift occupied.
    if (static_cast<int16_t>(musOccupants) > 0) return;
    musOccupants = 0;
    mulCountdown = 0;
    mbGoingUp = false;
    mbGoingDown = false;
}
