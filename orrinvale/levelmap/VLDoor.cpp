/*
 * Builds doors between two sectors, from a level record or as reinforcement doors, and decides who
 * may pass them and with which animation. Loading fills the rights and both sides, joins the door
 * to the gates of its side sectors, then moves side B's point where needed and measures the
 * length. IsActorAutorized runs the common checks, then hands over to the rule for plain, building
 * or lift doors. The plain and building rules read the lock flags that the script setters, the
 * patch swap and Serialize work on.
 */
#include "orrinvale/levelmap/VLDoor.h"

#include <memory>

#include "orrinvale/elements/VLAnimalInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLActorKinds.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapCommon.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoRecord.h"

namespace {

// The animations of passing of the kinds that have them: side A first and second, side B first
// and second.
struct Actions {
    uint32_t a1, a2, b1, b2;
};

// Answers false and leaves the output untouched for a kind without passing animations, such as the
// lift doors, so the caller must test the result before reading them.
bool KindActions(VLdoorKind kind, Actions& actions) {
    switch (kind) {
    case VLdoorKindPlain:
    case VLdoorKindBuilding:
    case VLdoorKindGate:
    case VLdoorKindReinforcement:
        actions = {6, 6, 6, 6};
        return true;
    case VLdoorKindBuildingNoCivilians:
    case VLdoorKindPassage:
        actions = {6, 37, 36, 6};
        return true;
    default:
        return false;
    }
}

// The motion area of a door's side; a sector of another kind is a fatal report.
VLSectorMotionArea* SideArea(VLSector* sector, uint16_t id) {
    auto* area = dynamic_cast<VLSectorMotionArea*>(sector);
    if (area == nullptr) KXError(true, VLDoor::kSource, __LINE__, "Door record names sector %u, which is no motion area", id);
    return area;
}

}  // namespace

VLDoor::VLDoor() { mulKind = VLgateKindDoor; }

uint32_t VLDoor::InitializeFromProtoStream(KXFile& file, VLSectorBuilding* building) {
    VLRecordReader reader(file, kSource, "door");
    // The record holds the unlockable flag second in each set of rights, while the struct declares
    // it last, so these reads must keep their own order.
    mulDoorKind = reader.Read<uint8_t>();
    mbEnabled = reader.Read<bool>();
    mRights.mbLockedPC = reader.Read<bool>();
    mRights.mbUnlockable = reader.Read<bool>();
    mRights.mbLockedVillains = reader.Read<bool>();
    mRights.mbLockedCivilians = reader.Read<bool>();
    mAlternateRights.mbLockedPC = reader.Read<bool>();
    mAlternateRights.mbUnlockable = reader.Read<bool>();
    mAlternateRights.mbLockedVillains = reader.Read<bool>();
    mAlternateRights.mbLockedCivilians = reader.Read<bool>();
    auto sector = std::make_unique<VLSectorDoor>(this);
    sector->InitializeFromProtoStream(file, false);

    mpointA = reader.ReadPoint();
    const uint16_t idA = reader.Read<uint16_t>();
    mpSectorA = reader.Sector(idA);
    musLayerA = reader.Layer(reader.Read<uint16_t>());
    SideArea(mpSectorA, idA)->AddGate(this, true);
    mpointMiddle = reader.ReadPoint();
    mpointB = reader.ReadPoint();
    // Side B's id and layer are read even when a building replaces them, since the reads have to
    // consume the whole record.
    const uint16_t idB = reader.Read<uint16_t>();
    const uint16_t layerB = reader.Read<uint16_t>();

    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    const uint16_t layerCount = grid != nullptr ? grid->GetLayerCount() : 0;
    if (building != nullptr) {
        mpSectorB = building;
        musLayerB = static_cast<uint16_t>(layerCount - 1);
    } else {
        mpSectorB = reader.Sector(idB);
        musLayerB = reader.Layer(layerB);
    }
    SideArea(mpSectorB, idB)->AddGate(this, false);

    // The passage lies on side A's layer, or on side B's when that one is higher and not the plane
    // above the top floor.
    const uint16_t sectorLayer = musLayerB > musLayerA && musLayerB != layerCount ? musLayerB : musLayerA;
    // The sector passes from the unique pointer to the grid only when it has vertices; otherwise
    // it is destroyed on return and mpDoorSector is not set.
    if (sector->Size() > 0) {
        mpDoorSector = sector.release();
        mpDoorSector->musLayer = sectorLayer;
        grid->AddSector(mpDoorSector, sectorLayer, true);
    }

    Actions actions;
    if (KindActions(mulDoorKind, actions)) {
        mulActionA1 = VLanimation(actions.a1);
        mulActionA2 = VLanimation(actions.a2);
        mulActionB1 = VLanimation(actions.b1);
        mulActionB2 = VLanimation(actions.b2);
    }
    // The points are adapted before the length is measured, because a moved side B changes the
    // distance; the kind and side B's sector must be set by then. Sides 80 apart afterwards give
    // 180 for a building door and 130 for another kind.
    AdaptPoints();
    const KXGeoVector2D across = mpointB - mpointA;
    const bool buildingDoor = mulDoorKind == VLdoorKindBuilding || mulDoorKind == VLdoorKindBuildingNoCivilians;
    mfLength = across.Norm(1.0f) + (buildingDoor ? 100.0f : 50.0f);
    return reader.GetBytesRead();
}

void VLDoor::AdaptPoints() {
    float distance = 0.0f;
    if (mulDoorKind == VLdoorKindBuildingNoCivilians) {
        distance = 60.0f;
    } else if (mulDoorKind == VLdoorKindLiftDown || mulDoorKind == VLdoorKindLiftFar) {
        const auto* lift = dynamic_cast<const VLSectorLift*>(mpSectorB);
        if (lift != nullptr && lift->mulKind == VLliftKindWall) distance = mulDoorKind == VLdoorKindLiftDown ? 60.0f : 65.0f;
    }
    if (distance == 0.0f) return;
    const KXGeoVector2D towards = mpointB - mpointMiddle;
    // Only the distance changes, not the direction: with the middle at (100, 100) and B at (130,
    // 100), kind 2 puts B at (160, 100).
    mpointB = mpointMiddle + towards.GetNormalized(1.0f) * distance;
}

bool VLDoor::IsPCAutorized(VLElement* actor) const {
    // Without the lock the actor is not examined at all. With it, both the unlockable flag and the
    // action are needed, and an actor that is no playable character is refused.
    if (!mRights.mbLockedPC) return true;
    VLPCInterface* pc = AsPC(actor);
    return mRights.mbUnlockable && pc != nullptr && pc->HasContextualAction(VLaction(28));
}

bool VLDoor::IsAutorizedByPlainRule(VLElement* actor) const {
    const uint32_t code = actor->mulCode;
    // This one code is tested before the code groups, so it follows the civilian lock whatever
    // group it might also fall into.
    if (code == VLCivilianRightsCode) return !mRights.mbLockedCivilians;
    if (VLIsPlayableCharacterCode(code)) return IsPCAutorized(actor);
    if (VLIsCivilianCode(code)) return !mRights.mbLockedCivilians;
    if (VLIsSoldierCode(code)) return !mRights.mbLockedVillains;
    if (VLIsAnimalCode(code) && AsAnimal(actor)->GetSpecies() == VLspecies(7)) return !mRights.mbLockedCivilians;
    return false;
}

bool VLDoor::IsAutorizedByBuildingRule(bool fromA, VLElement* actor) const {
    const uint32_t code = actor->mulCode;
    // Playable characters are answered before the test for a full building, so only other humans
    // are kept out by it. That test applies to entry from side A; leaving is not held back by it.
    if (VLIsPlayableCharacterCode(code)) return IsPCAutorized(actor);
    if (fromA && VLIsHumanCode(code)) {
        const auto* building = dynamic_cast<const VLSectorBuilding*>(mpSectorB);
        if (building != nullptr && building->IsFull()) return false;
    }
    if (VLIsCivilianCode(code)) return mulDoorKind != VLdoorKindBuildingNoCivilians && !mRights.mbLockedCivilians;
    if (VLIsSoldierCode(code)) return !AsHuman(actor)->IsRider() && !mRights.mbLockedVillains;
    return false;
}

bool VLDoor::IsAutorizedByLiftRule(VLElement* actor) const {
    if (VLHumanInterface* human = AsHuman(actor); human != nullptr && human->IsRider()) return false;
    // A lift door whose side B is no lift has nobody to ask.
    auto* lift = dynamic_cast<VLSectorLift*>(mpSectorB);
    // The door's own locks are not consulted in this rule; the lift decides.
    return lift == nullptr || lift->IsActorAutorized(actor);
}

bool VLDoor::IsActorAutorized(bool fromA, VLElement* actor, bool, bool, bool reinforcements) {
    if (mulDoorKind == VLdoorKindReinforcement && !reinforcements) return false;
    if (actor == nullptr) return false;
    // This comes before the enabled test and the rule of the kind, so for a playable character at
    // a marked and locked door its answer replaces both, the lockpick rule included.
    if (mRights.mbLockedPC && mbSpecialAutorisation && VLIsPlayableCharacterCode(actor->mulCode))
        return HasSpecialAutorisation(actor, fromA);
    if (!mbEnabled) return false;
    switch (mulDoorKind) {
    case VLdoorKindPlain:
    case VLdoorKindGate:
    case VLdoorKindPassage:
    case VLdoorKindReinforcement:
        return IsAutorizedByPlainRule(actor);
    case VLdoorKindBuilding:
    case VLdoorKindBuildingNoCivilians:
        return IsAutorizedByBuildingRule(fromA, actor);
    case VLdoorKindLiftDown:
    case VLdoorKindLift:
    case VLdoorKindLiftFar:
        return IsAutorizedByLiftRule(actor);
    default:
        return true;
    }
}

// Example for a running actor (10) from side A of a kind 2 door, whose animations there are 6 and
// 37: GetAction1 gives 10, since 6 yields to running, and GetAction2 gives 37, which running does
// not replace.
VLanimation VLDoor::GetAction(bool fromA, VLanimation movement, VLanimation sideA, VLanimation sideB) const {
    if ((mulDoorKind == VLdoorKindPlain || mulDoorKind == VLdoorKindGate) && movement == VLanimation(16))
        return VLanimation(16);
    const VLanimation action = fromA ? sideA : sideB;
    if (movement != VLanimation(10)) return action;
    return action == VLanimation(6) || action == VLanimation(7) ? VLanimation(10) : action;
}

VLanimation VLDoor::GetAction1(bool fromA, VLanimation movement) const {
    return GetAction(fromA, movement, mulActionA1, mulActionB1);
}

VLanimation VLDoor::GetAction2(bool fromA, VLanimation movement) const {
    return GetAction(fromA, movement, mulActionA2, mulActionB2);
}

bool VLDoor::ABodyThereWouldBlockThisDoor(const VLposition& position) const {
    const KXGeoPoint2D point(position.mfX, position.mfY);
    // The distances are compared squared: 400 is 20 times 20, and exactly 20 still blocks. The
    // sector has to match as well, so a body near the point but in another sector does not count.
    if (position.mpSector == mpSectorB && vllevelmap::SquareDistance(point, mpointB) <= 400.0f) return true;
    return position.mpSector == mpSectorA && vllevelmap::SquareDistance(point, mpointA) <= 400.0f;
}

void VLDoor::SpecialAutorisation(VLElement*, bool) { mbSpecialAutorisation = true; }

bool VLDoor::HasSpecialAutorisation(VLElement*, bool) const { return false; }

// Setting a lock leaves the enabled flag alone; only clearing one changes it. The two setters
// below follow the same rule.
void VLDoor::SetLockedPC(bool locked) {
    mRights.mbLockedPC = locked;
    if (!locked) mbEnabled = true;
}

void VLDoor::SetLockedVillains(bool locked) {
    mRights.mbLockedVillains = locked;
    if (!locked) mbEnabled = true;
}

void VLDoor::SetLockedCivilians(bool locked) {
    mRights.mbLockedCivilians = locked;
    if (!locked) mbEnabled = true;
}

void VLDoor::SetAsReinforcement(VLSector* sectorA, uint16_t layerA, const KXGeoPoint2D& pointA,
                                const KXGeoPoint2D& middle, VLSector* sectorB, uint16_t layerB,
                                const KXGeoPoint2D& pointB) {
    // The passing animation of a plain door, on every side.
    constexpr VLanimation kPassing = VLanimation(6);
    // What the length adds to the distance between the sides.
    constexpr float kLengthAdded = 50.0f;
    // The rights, the enabled flag and the passage sector are not touched here, so they keep the
    // values the door had.
    mulDoorKind = VLdoorKindReinforcement;
    mulActionA1 = mulActionA2 = mulActionB1 = mulActionB2 = kPassing;
    mpSectorA = sectorA;
    musLayerA = layerA;
    mpointA = pointA;
    mpointMiddle = middle;
    mpSectorB = sectorB;
    musLayerB = layerB;
    mpointB = pointB;
    mfLength = (mpointB - mpointA).Norm(1.0f) + kLengthAdded;
}

bool VLDoor::Serialize(KXFile& file) {
    if (Toolbox::ValidateStream(file, "VLDoor") < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    // This order is the layout of the saved door and must not change, or existing saves would be
    // read into the wrong flags. A failure returns at once, with the earlier fields already
    // transferred.
    for (bool* flag : {&mRights.mbLockedPC, &mRights.mbLockedVillains, &mRights.mbLockedCivilians,
                       &mRights.mbUnlockable, &mbSpecialAutorisation})
        if (file.Serialize(flag, 4) < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    for (uint16_t* word : {&musReserved1, &musReserved2})
        if (file.Serialize(word, 2) < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    return true;
}
