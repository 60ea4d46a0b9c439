// The readers of the level map's chunks of the proto-level file.
#include <cstdio>
#include <memory>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLElevationLine.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/levelmap/VLSectorShadow.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The level map's chunks, as bits of the set of chunks read, with their tags and versions.
enum : uint32_t {
    // Each value is a single bit, so the chunks read so far fit in one uint32_t: 0x7 means motion,
    // materials and sight.
    kMotion = 0x1,
    kMaterials = 0x2,
    kSight = 0x4,
    kElevation = 0x8,
    kLifts = 0x10,
    kBuildings = 0x20,
    kLights = 0x40,
    kJumps = 0x80,
    kMasks = 0x100,
};

// One row of the order rules checked by BeginProtoChunk, which also takes from it the tag and
// version that Toolbox::ChunkStart expects.
struct ChunkRule {
    uint32_t mulChunk;
    const char* mpTag;
    uint32_t mulVersion;
    // The chunks that must come after this one, and whether it may come only once.
    uint32_t mulBefore;
    bool mbOnce;
};

// A bit in the fourth column forbids this chunk once that other one has been read; it does not
// demand that either appears. TEXT goes before WOAW because sight obstacles look up materials by
// index, and WOAW before "007 " because elevation lines look up sight obstacles. ~kMotion is every
// bit but 0x1, so STAT precedes all the rest.
constexpr ChunkRule kChunkRules[] = {
    {kMotion, "STAT", 2, ~kMotion, true},  {kMaterials, "TEXT", 2, kSight, false},
    {kSight, "WOAW", 3, kElevation, true}, {kElevation, "007 ", 2, 0, false},
    {kLifts, " AZ ", 2, 0, false},         {kBuildings, "FARM", 4, 0, false},
    {kLights, "DARK", 2, 0, false},        {kJumps, "PPPP", 4, 0, false},
    {kMasks, "FACE", 2, 0, false},
};

// A bit without a row falls back to the first row, so a new chunk needs its own row or it would be
// checked and reported as STAT.
const ChunkRule& RuleOf(uint32_t chunk) {
    for (const ChunkRule& rule : kChunkRules)
        if (rule.mulChunk == chunk) return rule;
    return kChunkRules[0];
}

// The fewest bytes of a layer of "STAT" (its area count).
constexpr uint32_t kLayerBytes = 2;

// A sector of "STAT": its state condition, its record (not clamped), the layer-geometry bit and
// the layer.
void ReadMotionSector(VLRecordReader& reader, KXFile& file, VLSector& sector, uint16_t layer) {
    // The condition stands before the record in the stream and must be read first. The layer is
    // not in the stream here; it comes from the caller's loop.
    sector.mulStateCondition = reader.Read<uint32_t>();
    sector.meType |= VLsectorTypeLayerGeometry;
    sector.InitializeFromProtoStream(file, false);
    sector.musLayer = layer;
}

}  // namespace

// Checks the chunk against the set already read, then marks and opens it. With STAT, TEXT and WOAW
// read the set is 0x7: another TEXT finds kSight (0x4) in its mulBefore and is reported, while
// "007 " passes and makes the set 0xF. Nothing branches around the bad case after KXError(true,
// ...), so the readers count on that call not returning.
void VLFastFindGrid::BeginProtoChunk(KXFile& file, uint32_t chunk) {
    const ChunkRule& rule = RuleOf(chunk);
    if (chunk != kMotion && (mulProtoChunks & kMotion) == 0)
        KXError(true, kSource, __LINE__, "Chunk %s comes before the motion chunk STAT", rule.mpTag);
    if (rule.mbOnce && (mulProtoChunks & chunk) != 0)
        KXError(true, kSource, __LINE__, "A second chunk %s in the proto-level file", rule.mpTag);
    for (const ChunkRule& later : kChunkRules)
        if ((rule.mulBefore & later.mulChunk & mulProtoChunks) != 0)
            KXError(true, kSource, __LINE__, "Chunk %s comes after chunk %s, which it must precede", rule.mpTag,
                    later.mpTag);
    // Marked only after the checks, because the once-only test would otherwise find the chunk's
    // own bit and reject its first appearance.
    mulProtoChunks |= chunk;
    // The motion chunk is opened by the engine's motion reader.
    if (chunk != kMotion) Toolbox::ChunkStart(file, rule.mpTag, rule.mulVersion);
}

// Frames a chunk that is one u16 count followed by that many records. The callback must consume
// exactly one whole record, or the next one starts at the wrong byte. A count of 0 just opens and
// closes the chunk.
template <typename ReadRecord>
void VLFastFindGrid::ReadCountedChunk(KXFile& file, uint32_t chunk, const char* record, ReadRecord read) {
    BeginProtoChunk(file, chunk);
    VLRecordReader reader(file, kSource, record);
    const uint16_t count = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < count; ++i) read(reader);
    Toolbox::ChunkEnd(file);
}

// Fills the path finder's two static layer tables and registers each area and obstacle in the grid
// along the way. It neither opens nor ends the chunk, and the path finder passed in is not used.
void VLFastFindGrid::InitializeMotionObstaclesFromProtoStream(KXFile& file, VLPathFinder*) {
    BeginProtoChunk(file, kMotion);
    // The path graph numbers the areas' sectors by counting them from 0.
    if (gswTotalNumberOfSectors != 0)
        KXError(true, kSource, __LINE__, "The motion chunk STAT comes after %u sectors were made; its own come first",
                static_cast<unsigned>(gswTotalNumberOfSectors));
    VLRecordReader reader(file, kSource, "motion");
    const uint16_t layers = reader.Read<uint16_t>();
    // Checked before the layers are set up, so that a bad count cannot size them: 300 layers need
    // at least 600 bytes after the count.
    if (static_cast<uint32_t>(layers) * kLayerBytes > Toolbox::ChunkBytesLeft(file))
        KXError(true, kSource, __LINE__, "The motion chunk counts %u layers, more than it holds",
                static_cast<unsigned>(layers));
    SetLayerCount(layers);
    std::fprintf(stderr, "Initialize %u motionobstacles...", static_cast<unsigned>(layers));

    // Both tables are indexed by layer, then by area, and grow in step. They must be empty on
    // entry, since moveLayers[l] is the array just appended only when the first append lands at
    // place 0.
    VLmotionLayers& moveLayers = VLPathFinder::GetMoveLayers();
    VLmotionLayers& alternativeLayers = VLPathFinder::GetAlternativeMoveLayers();
    for (uint16_t l = 0; l < layers; ++l) {
        const uint16_t areas = reader.Read<uint16_t>();
        std::fprintf(stderr, " Areas: %u", static_cast<unsigned>(areas));
        moveLayers.InsertLast(new KXArray<VLmotionArea*>());
        alternativeLayers.InsertLast(new KXArray<VLmotionArea*>());
        for (uint16_t a = 0; a < areas; ++a) {
            auto* record = new VLmotionArea();
            moveLayers[l]->InsertLast(record);
            // The flag decides the class now because the lift chunk later finds this same sector
            // by id and casts it to VLSectorLift. The unique_ptr holds it until its record has
            // been read.
            std::unique_ptr<VLSectorMotionArea> read;
            if (reader.Read<bool>()) {
                read = std::make_unique<VLSectorLift>();
            } else {
                read = std::make_unique<VLSectorMotionArea>();
            }
            ReadMotionSector(reader, file, *read, l);
            VLSectorMotionArea* area = read.release();
            // Registered only after the record has been read, since the points and lines come from
            // the filled sector.
            AddSector(area, l, true);
            AddSectorPoints(area, l, true);
            AddSectorLines(area, l, true);
            record->mpArea = area;

            const uint16_t segments = reader.Read<uint16_t>();
            std::fprintf(stderr, " Seg:%u", static_cast<unsigned>(segments));
            for (uint16_t s = 0; s < segments; ++s) {
                const KXGeoPoint2D first = reader.ReadPoint();
                const KXGeoPoint2D second = reader.ReadPoint();
                record->marraySegments.InsertLast(KXGeoSegment2D(first, second));
            }
            // Stored as four bytes; every nonzero value counts as true.
            area->mbAreaFlag = reader.Read<uint32_t>() != 0;
            // The alternative record shares the area sector with the main one but gets neither the
            // segments nor the obstacles read here.
            auto* twin = new VLmotionArea();
            twin->mpArea = area;
            alternativeLayers[l]->InsertLast(twin);

            const uint16_t obstacles = reader.Read<uint16_t>();
            std::fprintf(stderr, " Obs:%u", static_cast<unsigned>(obstacles));
            for (uint16_t o = 0; o < obstacles; ++o) {
                // Obstacles are made directly after their area and before the next one. If the
                // first area has two, the second area is the fourth sector made, so changing this
                // order would shift the numbers that the path graph counts.
                auto obstacle = std::make_unique<VLSector>(VLsectorTypeMotion);
                ReadMotionSector(reader, file, *obstacle, l);
                VLSector* registered = obstacle.release();
                AddSector(registered, l, true);
                AddSectorPoints(registered, l, true);
                AddSectorLines(registered, l, true);
                record->mlistObstacles.InsertLast(registered);
            }
        }
    }
    std::fprintf(stderr, "\nOk.\n");
    // Comes last so that anything it makes follows the sectors of the stream and leaves their
    // numbering alone.
    CreateDefaultMotionArea();
}

// A material's place in the table is its index for the sight chunk. TEXT may come more than once
// and the places run on: after a chunk of three, the next chunk's first material is index 3.
void VLFastFindGrid::InitializeMaterialSectorsFromProtoStream(KXFile& file) {
    ReadCountedChunk(file, kMaterials, "material", [&](VLRecordReader& reader) {
        const uint8_t kind = reader.Read<uint8_t>();
        auto* material = new VLSectorMaterial();
        // The material table keeps it (and the grid owns it) until it is registered.
        marrayMaterials.InsertLast(material);
        // VLmaterialLast itself is still a valid kind; only values above it become the level's
        // default material.
        material->mulMaterial = kind > VLmaterialLast ? mulDefaultMaterial : kind;
        material->InitializeFromProtoStream(file, false);
    });
}

// Makes the ground, then reads two lists: the materials that lie on the ground, by index, and the
// sight obstacles. Floors among the obstacles are also tied to their motion area.
void VLFastFindGrid::InitializeSightObstaclesFromProtoStream(KXFile& file) {
    BeginProtoChunk(file, kSight);
    VLRecordReader reader(file, kSource, "sight obstacle");

    // The ground: a floor at height 0 over the whole map, for the space outside raised floors.
    auto* ground = new VLSightObstacle(VLsightObstacleTypeFloor);
    // Three corners not on one line fix the plane z = 0; their distances do not matter. Top and
    // bottom get the same plane, so the ground has no thickness, and its extent comes from the box
    // below.
    const KXGeoPoint3D corners[] = {KXGeoPoint3D(0, 0, 0), KXGeoPoint3D(10, 0, 0), KXGeoPoint3D(0, 10, 0)};
    for (KXGeoPlane3D* plane : {&ground->mplaneTop, &ground->mplaneBottom}) {
        plane->SetPoints(corners[0], corners[1], corners[2]);
        plane->InitializeAll();
    }
    ground->mboxGround = KXGeoBoundingBox2D(0.0f, 0.0f, 2000.0f, 2000.0f);
    ground->mboxScreen = ground->mboxGround;
    // This is a sector id, resolved by GetSectorById for the floors read below; the ground takes
    // id 0 without looking it up.
    ground->musMotionArea = 0;
    ground->musLayer = 0;
    marrayProjectionAreas.InsertLast(ground);

    const uint16_t materials = reader.Read<uint16_t>();
    std::fprintf(stderr, "Serializing %u materials...", static_cast<unsigned>(materials));
    for (uint16_t i = 0; i < materials; ++i) {
        const uint16_t index = reader.Read<uint16_t>();
        // With five materials in the table, indexes 0 to 4 pass and 5 is reported.
        if (index >= marrayMaterials.GetSize())
            KXError(true, kSource, __LINE__,
                    "HALT ! STEHENBLEIBEN ! : Trying to associate non-existing material with default sight obstacle !");
        AddSector(marrayMaterials[index], 0, true);
        AddSectorLines(marrayMaterials[index], 0, true);
    }
    std::fprintf(stderr, "Ok.\n");

    const uint16_t count = reader.Read<uint16_t>();
    std::fprintf(stderr, "Serializing %u obstacles: ", static_cast<unsigned>(count));
    for (uint16_t i = 0; i < count; ++i) {
        auto read = std::make_unique<VLSightObstacle>();
        read->InitializeFromProtoStream(file, marrayMaterials);
        std::fprintf(stderr, ".");
        VLSightObstacle* obstacle = read.get();
        if (obstacle->IsOfType(VLsightObstacleTypeFloor)) {
            VLSector* sector = GetSectorById(obstacle->musMotionArea);
            auto* area = dynamic_cast<VLSectorMotionArea*>(sector);
            // The cast tests the class and IsOfType the type bits. An id without a sector ends
            // here too, as the cast of a null pointer is null.
            if (area == nullptr || !area->IsOfType(VLsectorTypeWalkable | VLsectorTypeMotion))
                KXError(true, kSource, __LINE__, "Illegal sight obstacle/motion area association !\n");
            marrayProjectionAreas.InsertLast(obstacle);
            area->mlistProjectionAreas.InsertLast(obstacle);
            obstacle->mpSectorPlane = obstacle->CreateSectorPlane();
            AddSector(obstacle->mpSectorPlane, 0, true);
        }
        AddObstacle(read.release(), 0, true);
        // SerializeSightObstaclePointer writes mulNumber - 1 and reads it back as a place in this
        // table, so obstacle number 1 has to stand at place 0. The ground is left out of this
        // table.
        marraySightObstacles.InsertLast(obstacle);
    }
    std::fprintf(stderr, "Ok.\n");
    Toolbox::ChunkEnd(file);
}

// Each line's record is resolved against the sight obstacles already read, and its layer follows
// the record instead of leading it.
void VLFastFindGrid::InitializeElevationLinesFromProtoStream(KXFile& file) {
    ReadCountedChunk(file, kElevation, "placed elevation line", [&](VLRecordReader& reader) {
        auto line = std::make_unique<VLElevationLine>();
        line->InitializeFromProtoStream(file, marraySightObstacles);
        const uint16_t layer = reader.Layer(reader.Read<uint16_t>());
        AddLine(line.release(), layer, true);
    });
}

// Makes no sectors: it completes the lifts that the motion chunk made, through the overload of
// InitializeFromProtoStream that takes the grid.
void VLFastFindGrid::InitializeLiftsFromProtoStream(KXFile& file) {
    ReadCountedChunk(file, kLifts, "lift", [&](VLRecordReader& reader) {
        const uint16_t id = reader.Read<uint16_t>();
        // Read and dropped to keep the stream in step with the record.
        reader.Read<uint16_t>();
        auto* lift = dynamic_cast<VLSectorLift*>(GetSectorById(id));
        if (lift == nullptr || !lift->IsOfType(VLsectorTypeLift))
            KXError(true, kSource, __LINE__, "DA FALLEN MIR DIE OHREN AB : Illegal lift sector : %d !\n",
                    static_cast<int>(id));
        lift->InitializeFromProtoStream(file, this);
    });
}

// Each record starts with a flag: true for one building, false for a counted list of doors that
// belong to no building.
void VLFastFindGrid::InitializeBuildingsFromProtoStream(KXFile& file) {
    BeginProtoChunk(file, kBuildings);
    VLRecordReader reader(file, kSource, "building");
    const uint16_t count = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < count; ++i) {
        if (reader.Read<bool>()) {
            // Building insides lie on the top layer.
            if (musLayerCount == 0) KXError(true, kSource, __LINE__, "A building in a level without layers");
            // Four layers give 3. Without the check above, 0 - 1 would become 65535 in the cast.
            const auto top = static_cast<uint16_t>(musLayerCount - 1);
            auto building = std::make_unique<VLSectorBuilding>();
            building->InitializeFromProtoStream(file, this);
            building->musLayer = top;
            VLSectorBuilding* registered = building.release();
            marrayBuildings.InsertLast(registered);
            AddSector(registered, top, true);
            continue;
        }
        const uint16_t doors = reader.Read<uint16_t>();
        for (uint16_t d = 0; d < doors; ++d) {
            auto* door = new VLDoor();
            // Doors and the gates of jumps share this table, and SerializeGatePointer saves a gate
            // as its place in it, so the order of insertion is part of what a save relies on.
            marrayGates.InsertLast(door);
            door->InitializeFromProtoStream(file, nullptr);
            const VLdoorKind kind = door->mulDoorKind;
            if (kind != VLdoorKindPlain && kind != VLdoorKindGate && kind != VLdoorKindPassage)
                KXError(true, kSource, __LINE__,
                        "VERBOTEN : Non-building & non-lift doors must be of type DEFAULT or GATE (%d,%d) !",
                        static_cast<int>(KXFloatToInt<int32_t>(door->mpointMiddle.x)),
                        static_cast<int>(KXFloatToInt<int32_t>(door->mpointMiddle.y)));
        }
    }
    Toolbox::ChunkEnd(file);
}

void VLFastFindGrid::InitializeLightSectorsFromProtoStream(KXFile& file) {
    // Without an engine the ambiance is 0, which matches no mask, so every light is dropped.
    const uint32_t ambiance = mpEngine != nullptr ? mpEngine->GetAmbiance() : 0;
    ReadCountedChunk(file, kLights, "light sector", [&](VLRecordReader& reader) {
        auto light = std::make_unique<VLSectorShadow>();
        const uint16_t layer = reader.Layer(reader.Read<uint16_t>());
        light->InitializeFromProtoStream(file, false);
        light->musLayer = layer;
        // The mask comes after the record, so a light has to be read in full before it can be
        // dropped. With ambiance 4, mask 6 keeps the light and mask 3 drops it, and the unique_ptr
        // then frees it.
        const uint32_t mask = reader.Read<uint32_t>();
        // A light of another ambiance is dropped (its id stays unused).
        if ((mask & ambiance) != 0) AddSector(light.release(), layer, true);
    });
}

// Works in three passes: read the zones, read the pairs of lines that refer to them, then finish
// and register the zones. The zones stay owned by the local vector until the last pass, while
// readZones gives the lines plain pointers to them.
void VLFastFindGrid::InitializeJumpStuffFromProtoStream(KXFile& file) {
    BeginProtoChunk(file, kJumps);
    VLRecordReader reader(file, kSource, "jump");
    std::vector<std::unique_ptr<VLSectorJump>> zones;
    KXList<VLSectorJump*> readZones;
    const uint16_t zoneCount = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < zoneCount; ++i) {
        zones.push_back(std::make_unique<VLSectorJump>());
        zones.back()->InitializeFromProtoStream(file);
        readZones.InsertLast(zones.back().get());
    }

    const uint16_t pairs = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < pairs; ++i) {
        auto a = std::make_unique<VLLineJump>();
        a->InitializeFromProtoStream(file, readZones);
        auto b = std::make_unique<VLLineJump>();
        b->InitializeFromProtoStream(file, readZones);
        // The flag follows both lines in the stream. Pairing only borrows the two lines; they pass
        // to the grid in the loop below.
        marrayGates.InsertLast(VLLineJump::Pair(a.get(), b.get(), reader.Read<bool>()));
        for (std::unique_ptr<VLLineJump>* line : {&a, &b}) {
            // Copied first, because arguments have no fixed order of evaluation and release()
            // could empty the pointer before musLayer is read.
            const uint16_t layer = (*line)->musLayer;
            AddLine(line->release(), layer, true);
        }
    }

    for (std::unique_ptr<VLSectorJump>& zone : zones) {
        // Waits until all pairs have been read, since a zone's lines are not complete before that.
        zone->InitializeJumpHeights();
        if (zone->marrayLines.GetSize() == 0) {
            // A zone without points reports a default point, as Get(0) would have nothing to
            // return.
            const KXGeoPoint2D first = zone->Size() > 0 ? zone->Get(0) : KXGeoPoint2D();
            KXError(true, kSource, __LINE__, "AUF WIEDERSEHEN : Jump-zone (%f,%f) has no jump-line !",
                    static_cast<double>(first.x), static_cast<double>(first.y));
        }
        const uint16_t layer = zone->musLayer;
        AddSector(zone.release(), layer, true);
    }
    Toolbox::ChunkEnd(file);
}

void VLFastFindGrid::InitializeMaskFromProtoStream(KXFile& file) {
    ReadCountedChunk(file, kMasks, "mask", [&](VLRecordReader& reader) {
        const uint16_t layer = reader.Layer(reader.Read<uint16_t>());
        auto read = std::make_unique<VLMask>();
        read->InitializeFromProtoStream(file, this);
        VLMask* mask = read.release();
        // With three layers the masks lie on 0 to 2 and a projectile mask is added again under 3,
        // so the grid has to accept an index one past its last layer.
        AddMask(mask, layer, true);
        // Projectile masks also hide what flies above the top layer.
        if ((mask->meType & VLmaskTypeProjectile) != 0) AddMask(mask, musLayerCount, false);
    });
}
