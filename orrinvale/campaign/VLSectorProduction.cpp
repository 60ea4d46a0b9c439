/*
 * Runs one production sector of the camp between missions: it makes ammunition, trains or heals
 * its occupants, or shows the collected relics. The camp script first registers a script sector
 * and points. SetDataToCurrentMission then credits the won mission, lays the results on the points
 * and stands the occupants in their zone. GetDataFromCurrentMission goes the other way, counting
 * what lies in the level and who stands in the zone. The stock and the occupants pass between camp
 * visits through Serialize, while the points and the script sector are not in the stream and have
 * to be registered again.
 */
#include "orrinvale/campaign/VLSectorProduction.h"

#include <strings.h>

#include <algorithm>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// By type: the action whose ammunition the sector makes, and the specialist's profile name.
constexpr struct {
    // The rows are indexed by the Type value, so their order has to follow the enum. 0 stands for
    // a type that makes no ammunition.
    uint32_t mulAction;
    // Compared without regard to case with the profile names of the occupants; null means that no
    // occupant can boost the output.
    const char* mpSpecialist;
} kTypes[VLSectorProduction::TypeCount] = {
    {1, "Orrin des champs"}, {4, "Orrin des champs"}, {5, "Hal Redmayne"}, {11, "Pelham"}, {12, "Frere Amyas"},
    {13, "Frere Amyas"},     {16, "Lady Elowenne"},   {17, "Pelham"},      {19, "Frere Amyas"},
    {0, "Orrin des champs"}, {0, "Grand Piers"},      {0, "Frere Amyas"},  {0, nullptr},
};

constexpr VLaction kBow = VLaction(1);
// Stream versions of the occupant's projection-area index: from 47 it is there, 46 holds a
// placeholder.
constexpr uint32_t kProjectionAreaVersion = 47;
constexpr uint32_t kPlaceholderVersion = 46;

// Relies on the enum listing the ammunition types first, with WaspNests the last of them.
bool IsAmmunition(VLSectorProduction::Type type) { return type <= VLSectorProduction::WaspNests; }

// Null while no engine exists, which the callers have to check.
VLFastFindGrid* Grid() { return VLEngine::mpEngine != nullptr ? &VLEngine::mpEngine->mFastFindGrid : nullptr; }

}  // namespace

VLSectorProduction::VLSectorProduction(Type type) : meType(type) {}

// --- The camp script's registrations --------------------------------------------------------------

void VLSectorProduction::AttachToScriptSector(VLSectorScript* sector, uint16_t rate) {
    mpScriptSector = sector;
    muwProductionRate = rate;
    // A null sector is accepted: the rate is still taken, but occupants are then neither placed
    // nor collected.
    if (sector != nullptr) {
        sector->mulZoneValue = meType;
    }
}

void VLSectorProduction::AddProductionPoint(const VLPointScript& point) {
    Point made;
    made.mPosition = KXGeoPoint2D(point.x, point.y);
    made.muwLayer = point.musLayer;
    // 0xFFFF marks a point without a sector; PlaceAt turns it into the grid's default motion area.
    made.muwSector = point.mpSector != nullptr ? point.mpSector->GetId() : 0xFFFF;
    // The cast gives null both for a point without a sector and for a sector of another kind, and
    // the point then gets NoProjectionArea.
    const auto* area = dynamic_cast<const VLSectorMotionArea*>(point.mpSector);
    made.muwProjectionArea = ProjectionAreaIndex(area != nullptr ? area->GetProjectionArea(made.mPosition) : nullptr);
    mvecPoints.push_back(made);
}

VLSectorScript* VLSectorProduction::DetachFromScriptSector() {
    VLSectorScript* sector = mpScriptSector;
    mpScriptSector = nullptr;
    // The points belong to the registration and go with it; the stock and the occupants stay.
    mvecPoints.clear();
    return sector;
}

// --- Queries --------------------------------------------------------------------------------------

VLaction VLSectorProduction::ConvertTypeToAction(Type type) {
    return VLaction(type < TypeCount ? kTypes[type].mulAction : 0);
}

VLPCDescription* VLSectorProduction::GetSpecialist() const {
    const char* specialist = meType < TypeCount ? kTypes[meType].mpSpecialist : nullptr;
    if (specialist == nullptr) {
        return nullptr;
    }
    // The first occupant whose profile bears the name is enough: a second one would not raise the
    // boost, as Output only asks whether there is one.
    for (const Occupant& occupant : mvecOccupants) {
        const VLCharacterProfile* profile = occupant.mpDescription != nullptr ? occupant.mpDescription->mpProfile : nullptr;
        if (profile != nullptr && strcasecmp(profile->mstrName.c_str(), specialist) == 0) {
            return occupant.mpDescription;
        }
    }
    return nullptr;
}

bool VLSectorProduction::IsOccupantValid(const VLElementActorPC* pc) const {
    if (meType == Relics) {
        return false;
    }
    // The character matters for archery alone, so a null one passes for the other types except
    // Relics, refused above.
    return meType != ArcheryTraining || (pc != nullptr && pc->HasAction(kBow));
}

// --- The camp level's start and end ---------------------------------------------------------------

void VLSectorProduction::SetDataToCurrentMission(const VLMission* mission) {
    // The output is credited before the bonuses are laid out, so that what the last mission
    // brought already lies in the camp.
    if (IsAmmunition(meType)) {
        UpdateAmount(mission);
        SetAmountToCurrentMission();
    } else if (meType == ArcheryTraining || meType == FightTraining) {
        UpdateExperience(mission);
    } else if (meType == Infirmary) {
        UpdateLifePoints(mission);
    } else if (meType == Relics) {
        SetRelicToCurrentMission();
    }
    SetOccupantsToScriptSector();
    if (VLFastFindGrid* grid = Grid()) {
        // PlaceAt writes the sprites directly, so the script sectors are emptied and set up again
        // only after the occupants have been moved.
        grid->EmptyAllScriptSectors();
        grid->InitializeScriptSectorOccupants();
    }
}

float VLSectorProduction::Output(const VLMission* mission, float boost, float divisor, float workers) const {
    const float factor = GetSpecialist() != nullptr ? boost : 1.0f;
    // A mission without a profile counts as no time, so the output is 0. The mission itself must
    // not be null; the callers check that first.
    const float time = mission->mpProfile != nullptr ? static_cast<float>(mission->mpProfile->muwProductionTime) : 0.0f;
    // With a rate of 200, a divisor of 1000, 3 workers and a time of 10 this gives 0.2 * 3 * 10 =
    // 6, or 9 with a boost of 1.5.
    return factor * (static_cast<float>(muwProductionRate) / divisor) * workers * time;
}

void VLSectorProduction::UpdateAmount(const VLMission* mission) {
    // A mission that was not won produces nothing, and both the stock and the last production keep
    // their former values.
    if (mission == nullptr || mission->mulState != VLMission::Won) {
        return;
    }
    // Ammunition is the one output that grows with the number of occupants. The last production is
    // kept apart from the stock it is added to.
    muwLastProduction = KXFloatToInt<uint16_t>(Output(mission, 1.5f, 1000.0f, static_cast<float>(mvecOccupants.size())));
    muwAmount = static_cast<uint16_t>(muwAmount + muwLastProduction);
}

void VLSectorProduction::UpdateExperience(const VLMission* mission) {
    if (mission == nullptr || mission->mulState != VLMission::Won) {
        return;
    }
    // The gain is worked out once and given in full to each trainee, not shared out among them.
    // The specialist doubles it for everyone, himself included.
    const uint16_t gain = KXFloatToInt<uint16_t>(Output(mission, 2.0f, 100.0f));
    const bool archery = meType == ArcheryTraining;
    for (const Occupant& occupant : mvecOccupants) {
        VLPCDescription* description = occupant.mpDescription;
        // An occupant without the bow is passed over in archery training, even if he was listed as
        // an occupant.
        if (description == nullptr || (archery && !description->HasAction(kBow))) {
            continue;
        }
        description->mStatus.AddExperience(archery ? VLHumanStatus::Shooting : VLHumanStatus::Fighting, gain);
    }
}

void VLSectorProduction::UpdateLifePoints(const VLMission* mission) {
    VLEngine* engine = VLEngine::mpEngine;
    if (mission == nullptr || mission->mulState != VLMission::Won || engine == nullptr) {
        return;
    }
    const int16_t heal = KXFloatToInt<int16_t>(Output(mission, 1.5f, 100.0f));
    for (const Occupant& occupant : mvecOccupants) {
        // Healing acts on the character in the level and not on his description, so an occupant
        // with no human element there is skipped.
        VLPCInterface* pc = engine->GetPC(occupant.mpDescription);
        if (auto* human = pc != nullptr ? dynamic_cast<VLElementActorHuman*>(pc->GetElement()) : nullptr) {
            human->Heal(heal);
        }
    }
}

void VLSectorProduction::SetAmountToCurrentMission() {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine != nullptr) {
        uint16_t remaining = muwAmount;
        for (const Point& point : mvecPoints) {
            if (remaining == 0) {
                break;
            }
            // Fills the points in the order they were registered. If PerPoint were 10, a stock of
            // 23 on four points would be laid as 10, 10 and 3, with the fourth left empty.
            const uint16_t quantity = std::min(remaining, PerPoint);
            remaining = static_cast<uint16_t>(remaining - quantity);
            auto* bonus = new VLElementBonus(ConvertTypeToAction(meType), false, quantity);
            PlaceAt(*bonus, point.mPosition, point.muwLayer, point.muwSector, point.muwProjectionArea, false);
            engine->AddElement(bonus, false, true);
        }
    }
    // Compares the whole stock with the room on all points, and does so even without an engine. A
    // sector with no points counts as full.
    mbFull = muwAmount >= PerPoint * mvecPoints.size();
}

void VLSectorProduction::SetRelicToCurrentMission() {
    VLEngine* engine = VLEngine::mpEngine;
    const VLCampaign* campaign = VLCampaign::GetInstance();
    if (engine == nullptr || campaign == nullptr) {
        return;
    }
    const std::vector<VLobjectType>& relics = campaign->GetCollectedRelics();
    // One relic to a point, in the order of the campaign's list; it stops when either the points
    // or the relics run out.
    for (size_t i = 0; i < mvecPoints.size() && i < relics.size(); ++i) {
        const Point& point = mvecPoints[i];
        auto* relic = new VLElementBonus(relics[i], false, 1);
        PlaceAt(*relic, point.mPosition, point.muwLayer, point.muwSector, point.muwProjectionArea, false);
        engine->AddElement(relic, true, true);
    }
}

void VLSectorProduction::SetOccupantsToScriptSector() {
    VLEngine* engine = VLEngine::mpEngine;
    // The occupants stand again in the zone the camp script registered; without it they stay where
    // the level put them.
    if (engine == nullptr || mpScriptSector == nullptr) {
        return;
    }
    for (const Occupant& occupant : mvecOccupants) {
        VLPCInterface* pc = engine->GetPC(occupant.mpDescription);
        if (pc == nullptr) {
            continue;
        }
        // The position and floor are the occupant's own, kept from where he last stood, while the
        // layer and the area come from the registered sector.
        PlaceAt(*pc->GetElement(), occupant.mPosition, mpScriptSector->musLayer, mpScriptSector->muwArea,
                occupant.muwProjectionArea, true);
        pc->SetProductionZone(meType);
    }
}

void VLSectorProduction::GetDataFromCurrentMission() {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine != nullptr && IsAmmunition(meType)) {
        const VLaction action = ConvertTypeToAction(meType);
        // The stock is counted afresh from the level. Two arrow bonuses of 5 and 3 arrows at rest,
        // for example, make a stock of 13, whatever it was before.
        uint32_t lying = 0;
        const KXArray<VLElement*>& elements = engine->marrayElements;
        for (int32_t i = 0; i < elements.GetSize(); ++i) {
            VLElement* element = elements[i];
            // Inactive elements stay in the engine's array but do not count as stock.
            if (!element->mbActive) {
                continue;
            }
            if (element->mulCode == VLElementBonus::kElementCode) {
                const auto* bonus = dynamic_cast<const VLElementBonus*>(element);
                if (bonus != nullptr && bonus->mAction == action) {
                    lying += bonus->muwQuantity;
                }
            } else if (meType == Arrows && element->mulCode == VLElementProjectile::kElementCode) {
                // An arrow that came to rest lies in the level.
                const auto* projectile = dynamic_cast<const VLElementProjectile*>(element);
                // Arrows still in flight are left out, and so are projectiles of other kinds.
                if (projectile != nullptr && projectile->mObjectType == VLElementProjectile::kArrow &&
                    !projectile->mbFlying) {
                    ++lying;
                }
            }
        }
        muwAmount = static_cast<uint16_t>(lying);
    }
    // Without a registered zone there is nobody to look up, so the former occupants are kept and
    // not cleared.
    if (mpScriptSector == nullptr) {
        return;
    }
    mvecOccupants.clear();
    const KXList<VLElementActor*>& standing = mpScriptSector->mlistOccupants;
    for (int32_t i = 0; i < standing.GetSize(); ++i) {
        auto* pc = dynamic_cast<VLElementActorPC*>(standing[i]);
        // The zone may also hold other actors; those who are not playable, or who may not work at
        // this type, are not recorded.
        if (pc == nullptr || !pc->IsPlayableCharacter() || !IsOccupantValid(pc)) {
            continue;
        }
        Occupant occupant;
        occupant.mpDescription = pc->GetDescription();
        occupant.mPosition = pc->mpSprite->mpointMap;
        // Kept as an index and not a pointer, so that it can be saved and looked up again by
        // FloorAt.
        occupant.muwProjectionArea = ProjectionAreaIndex(pc->mpSprite->mpObstacle);
        mvecOccupants.push_back(occupant);
    }
}

// --- Placing on the level -------------------------------------------------------------------------

void VLSectorProduction::PlaceAt(VLElement& element, const KXGeoPoint2D& position, uint16_t layer, uint16_t sector,
                                 uint16_t projectionArea, bool material) {
    VLSpriteInterface& sprite = *element.mpSprite;
    VLFastFindGrid* grid = Grid();
    sprite.mpointMap = position;
    // The move box of the posture is relative to the element, so it is shifted to the new place.
    sprite.mboxMoveMap = sprite.GetMoveBox(sprite.mulPosture) + KXGeoVector2D(position.x, position.y);
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    sprite.musLayer = layer;
    if (grid != nullptr) {
        // Without a grid the sprite keeps the sector it had.
        sprite.mpSector = sector == 0xFFFF ? static_cast<VLSector*>(grid->GetDefaultMotionArea()) : grid->GetSectorById(sector);
    }
    if (material) {
        sprite.SetObstacleAndMaterial(FloorAt(projectionArea));
    } else {
        sprite.SetObstacle(FloorAt(projectionArea));
    }
    // Works from the fields set above, so it has to come after the position, layer, sector and
    // floor.
    sprite.ComputePositionAll();
    sprite.ComputeDisplayOrder(nullptr, false);
    // The previous position is set to the new one, so that the placing does not look like a
    // movement from the old place.
    sprite.mvPreviousPosition3D = sprite.mvPosition3D;
    sprite.mpointAuxiliaryB = sprite.mpointMap;
}

VLSightObstacle* VLSectorProduction::FloorAt(uint16_t projectionArea) {
    VLFastFindGrid* grid = Grid();
    if (grid == nullptr || projectionArea == NoProjectionArea) {
        return nullptr;
    }
    KXArray<VLSightObstacle*>& obstacles = grid->GetSightObstacles();
    // An index past the end of this level's obstacles gives no floor instead of a read outside the
    // array.
    return projectionArea < obstacles.GetSize() ? obstacles[projectionArea] : nullptr;
}

uint16_t VLSectorProduction::ProjectionAreaIndex(const VLSightObstacle* floor) {
    VLFastFindGrid* grid = Grid();
    if (grid == nullptr || floor == nullptr) {
        return NoProjectionArea;
    }
    const KXArray<VLSightObstacle*>& obstacles = grid->GetSightObstacles();
    // The search stops before NoProjectionArea, so a found index fits 16 bits and cannot be
    // mistaken for that mark. FloorAt is the way back.
    for (int32_t i = 0; i < obstacles.GetSize() && i < NoProjectionArea; ++i) {
        if (obstacles[i] == floor) {
            return static_cast<uint16_t>(i);
        }
    }
    return NoProjectionArea;
}

// --- Save stream ----------------------------------------------------------------------------------

bool VLSectorProduction::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    // Read into a local first, so that a type out of range is refused before it can reach meType,
    // which indexes kTypes.
    uint32_t type = meType;
    if (!fields.Tag("VLSectorProduction") || !fields.Value(type)) {
        return false;
    }
    if (type >= TypeCount) {
        KXError(false, kSource, __LINE__, "The saved production sector has the type %u (0 to 12)", type);
        return false;
    }
    meType = Type(type);
    // The flag travels as one byte; on loading, any value but 0 means full.
    uint8_t full = mbFull ? 1 : 0;
    if (!fields.Value(muwProductionRate) || !fields.Value(muwAmount) || !fields.Value(muwLastProduction) ||
        !fields.Value(full)) {
        return false;
    }
    mbFull = full != 0;
    uint32_t count = static_cast<uint32_t>(mvecOccupants.size());
    if (!fields.Value(count)) {
        return false;
    }
    if (!file.IsLoading()) {
        for (Occupant& occupant : mvecOccupants) {
            if (!SerializeOccupant(file, occupant)) {
                return false;
            }
        }
        return true;
    }
    // Read one by one: a count the stream cannot hold fails at its end, without a large allocation.
    mvecOccupants.clear();
    // Each occupant joins the list only once it has been read whole; a failure ends the load with
    // those before it still listed.
    for (uint32_t i = 0; i < count; ++i) {
        Occupant occupant;
        if (!SerializeOccupant(file, occupant)) {
            return false;
        }
        mvecOccupants.push_back(occupant);
    }
    return true;
}

bool VLSectorProduction::SerializeOccupant(KXFile& file, Occupant& occupant) {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    // The description is a pointer that only the campaign can turn into stream data and back, so
    // without it the occupant fails in both directions.
    if (campaign == nullptr) {
        KXError(false, kSource, __LINE__, "A production sector's occupant needs the campaign");
        return false;
    }
    if (!campaign->SerializePCDescriptionPointer(file, occupant.mpDescription)) {
        return false;
    }
    VLSaveFields fields(file, kSource);
    if (!fields.Point(occupant.mPosition)) {
        return false;
    }
    const uint32_t version = file.GetStreamVersion();
    if (version >= kProjectionAreaVersion) {
        return fields.Value(occupant.muwProjectionArea);
    }
    occupant.muwProjectionArea = NoProjectionArea;
    uint16_t placeholder = 0;
    // Version 46 has a value to step over, or the next occupant would be read from the wrong
    // place; version 45 and earlier have nothing here, so the read is already complete.
    return version != kPlaceholderVersion || fields.Value(placeholder);
}
