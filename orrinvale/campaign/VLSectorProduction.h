// One of the camp's thirteen production sectors: nine workshops that make ammunition (arrows,
// purses, stones, apples, ale, food, healing potions, nets, wasp nests), the archery and fight
// training grounds, the infirmary, and the relic sector where the collected relics are on show.
// The characters standing in a sector's script zone when the camp level ends are its occupants;
// while the gang is away they work, and when it comes back from a won mission the sector's output
// follows from the occupants, a specialist among them, the sector's production rate and the
// mission's production time. The stock is laid out at the sector's production points as pick-up
// bonuses for the camp level and counted back when the camp level ends.
//
// The camp level's script registers each sector (its zone and rate) and its points in every camp
// visit; neither is saved. The campaign holds the sectors, index = type.
#pragma once

#include <cstdint>
#include <vector>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class KXFile;
class VLElement;
class VLElementActorPC;
class VLMission;
class VLPCDescription;
class VLPointScript;
class VLSectorScript;
class VLSightObstacle;

class VLSectorProduction {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSectorProduction.cpp";

    enum Type : uint32_t {
        Arrows = 0,
        Purses = 1,
        Stones = 2,
        Apples = 3,
        Ale = 4,
        Food = 5,
        HealingPotions = 6,
        Nets = 7,
        WaspNests = 8,
        ArcheryTraining = 9,
        FightTraining = 10,
        Infirmary = 11,
        Relics = 12,
        TypeCount = 13,
    };
    // A projection-area index of none.
    static constexpr uint16_t NoProjectionArea = 0xFFFF;
    // At most this many pieces of ammunition lie at one point.
    static constexpr uint16_t PerPoint = 5;

    // Where the sector lays out its stock (in the relic sector: shows a relic).
    struct Point {
        KXGeoPoint2D mPosition;
        uint16_t muwLayer = 0;
        // The id of the map sector of the point.
        uint16_t muwSector = 0;
        // The place in the level's sight obstacles of the floor under the point; none 0xFFFF.
        uint16_t muwProjectionArea = NoProjectionArea;
    };
    // A character working in the sector, where it stood when the camp level ended.
    struct Occupant {
        VLPCDescription* mpDescription = nullptr;
        KXGeoPoint2D mPosition;
        uint16_t muwProjectionArea = NoProjectionArea;
    };

    // Rate 0, no script zone, no points or occupants, no stock, not full.
    explicit VLSectorProduction(Type type = Arrows);

    // The camp script registers the sector: its zone (which learns the sector's type) and rate.
    void AttachToScriptSector(VLSectorScript* sector, uint16_t rate);
    // A point made from the script point: its position, layer, map sector and the floor that the
    // map sector has under it.
    void AddProductionPoint(const VLPointScript& point);
    // Forgets the zone (answered) and every point.
    VLSectorScript* DetachFromScriptSector();

    // The action whose ammunition the sector makes; none (0) for types 9 to 12.
    static VLaction ConvertTypeToAction(Type type);
    Type GetType() const { return meType; }
    // What the last return added.
    uint16_t GetProducedAmount() const { return muwLastProduction; }
    uint16_t GetOccupantCount() const { return static_cast<uint16_t>(mvecOccupants.size()); }
    // The stock filled every point at the last lay-out.
    bool MaxAmountReached() const { return mbFull; }
    // The first occupant whose profile is the sector's specialist, or none.
    VLPCDescription* GetSpecialist() const;
    // The archery ground takes characters with the bow, the relic sector nobody, the others anyone.
    bool IsOccupantValid(const VLElementActorPC* pc) const;

    // When the camp level starts, with the mission played before it: the output of the time away
    // (stock, training or healing; only after a won mission), the stock laid out or the relics
    // shown, the occupants put back at their places, and the script zones' occupants recomputed.
    void SetDataToCurrentMission(const VLMission* mission);
    // When the camp level ends: the stock still lying in the level, and the characters standing in
    // the zone as the new occupants.
    void GetDataFromCurrentMission();

    // The class tag, type, rate, stock, last production, full flag and the occupants (count, then
    // each: its description as the campaign's index, its position and, from stream version 47, its
    // projection-area index; version 46 holds a 16-bit placeholder). Every transfer is checked: a
    // failed one is reported ("Serialize failed reason is %s") and answers false, as does a type
    // outside 0 to 12 or an occupant whose description the campaign lacks.
    bool Serialize(KXFile& file);
    static bool SerializeOccupant(KXFile& file, Occupant& occupant);

    Type meType;
    uint16_t muwProductionRate = 0;
    // Not owned; none outside the camp level.
    VLSectorScript* mpScriptSector = nullptr;
    std::vector<Point> mvecPoints;
    std::vector<Occupant> mvecOccupants;
    uint16_t muwAmount = 0;
    uint16_t muwLastProduction = 0;
    bool mbFull = false;

private:
    // The three outputs of the time away; each changes nothing unless the mission was won.
    void UpdateAmount(const VLMission* mission);
    void UpdateExperience(const VLMission* mission);
    void UpdateLifePoints(const VLMission* mission);
    // The stock, five at a point, as bonuses of the sector's action; the relics, one at a point.
    void SetAmountToCurrentMission();
    void SetRelicToCurrentMission();
    void SetOccupantsToScriptSector();
    // The product of the time away, in single precision: (specialist ? boost : 1) x rate / divisor
    // x workers x the mission's production time.
    float Output(const VLMission* mission, float boost, float divisor, float workers = 1.0f) const;
    // Puts an element at a place of the level, on the floor of the projection-area index (with
    // its ground material when asked), its box, positions and display order computed.
    static void PlaceAt(VLElement& element, const KXGeoPoint2D& position, uint16_t layer, uint16_t sector,
                        uint16_t projectionArea, bool material);
    // The level's floor at a projection-area index; none for 0xFFFF or an index the level lacks.
    static VLSightObstacle* FloorAt(uint16_t projectionArea);
    // The projection-area index of a floor of the level; 0xFFFF for none.
    static uint16_t ProjectionAreaIndex(const VLSightObstacle* floor);
};
