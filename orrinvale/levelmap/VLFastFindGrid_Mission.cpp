// The readers of the level map's chunks of the mission file: the tactical map ("HIRN" with its
// reinforcement, ambush, search and archery sub-chunks) and the script points and zones ("GULP").
#include <cstdio>
#include <memory>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/levelmap/VLAmbushPoint.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorArchery.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/Toolbox.h"

namespace {

// A coordinate kept as a whole 16-bit number.
float Whole(float value) { return static_cast<int16_t>(KXFloatToInt<int32_t>(value)); }

// Begins the chunk, hands each of its counted records to `read`, and ends the chunk.
template <typename ReadRecord>
void ReadMissionChunk(KXFile& file, const char* tag, const char* record, ReadRecord read) {
    // A 16-bit count precedes the records. Some callers ignore the reader and read from the file
    // directly, so each call must consume exactly one record or the next one starts at the wrong
    // place.
    Toolbox::ChunkStart(file, tag, 2);
    VLRecordReader reader(file, VLFastFindGrid::kSource, record);
    const uint16_t count = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < count; ++i) read(reader);
    Toolbox::ChunkEnd(file);
}

}  // namespace

// Takes over the door. It must be called before the map is finalized, because LinkGates pairs just
// the gates that are in marrayGates when it runs.
void VLFastFindGrid::AddReinforcementDoor(VLDoor* door) {
    if (IsFinalized()) {
        // The caller has already given up the door, so it is deleted here before the error is
        // raised.
        delete door;
        KXError(true, kSource, __LINE__, "A reinforcement door is added to a level map already finalized");
    }
    marrayReinforcementDoors.InsertLast(door);
    marrayGates.InsertLast(door);
}

void VLFastFindGrid::InitializeTacticalInfosFromMissionStream(KXFile& file) {
    Toolbox::ChunkStart(file, "HIRN", 2);
    // The sub-chunk readers for these points only add, so old points are cleared first. Archery
    // sectors are cleared by their own reader instead, and stay as they are when no such sub-chunk
    // comes.
    if (VLAIInterface* ai = VLAIInterface::mpInstance) {
        ai->EmptySeekPoints();
        ai->EmptyAmbushPoints();
    }
    VLRecordReader reader(file, kSource, "tactical");
    const uint16_t count = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < count; ++i) {
        // The tag only selects the reader, which then opens the chunk itself. The sub-chunks may
        // come in any order.
        const std::string tag = Toolbox::GetNextChunk(file);
        if (tag == "POW ") {
            InitializeReinforcementPointsFromMissionStream(file);
        } else if (tag == "BUSH") {
            InitializeAmbushPointsFromMissionStream(file);
        } else if (tag == "HOLE") {
            InitializeSearchPointsFromMissionStream(file);
        } else if (tag == "NLIP") {
            InitializeArcherySectorsFromMissionStream(file);
        } else {
            // An unknown chunk still uses up one of the counted entries; it is reported and
            // stepped over so that the next tag is found.
            KXError(false, kSource, __LINE__, "ACHTUNG : Unimplemented or unknown chunk %s, skipped", tag.c_str());
            if (Toolbox::SkipChunk(file) != KXFile::NoError)
                KXError(true, kSource, __LINE__, "Chunk %s runs past the end of the tactical chunk HIRN", tag.c_str());
        }
    }
    Toolbox::ChunkEnd(file);
}

void VLFastFindGrid::InitializeReinforcementPointsFromMissionStream(KXFile& file) {
    std::fprintf(stderr, "Initialize reinforcement points...");
    ReadMissionChunk(file, "POW ", "reinforcement point", [&](VLRecordReader& reader) {
        const KXGeoPoint2D point = reader.ReadPoint();
        // The low 16 bits are taken as a signed number, so 0x0001FFFF gives -1.
        const auto direction = static_cast<int16_t>(reader.Read<uint32_t>() & 0xFFFF);
        // These two values are unused but must be read to bring the file to the sector id.
        reader.Read<uint32_t>();
        reader.Read<uint16_t>();
        const uint16_t id = reader.Read<uint16_t>();
        const uint16_t layer = reader.Layer(reader.Read<uint16_t>());
        // The id 0xFFFF stands for the default motion area instead of a numbered sector.
        VLSector* sector = id == 0xFFFF ? GetDefaultMotionArea() : GetSectorById(id);
        if (sector == nullptr || !sector->IsOfType(VLsectorTypeWalkable | VLsectorTypeMotion))
            KXError(true, kSource, __LINE__, "DA LACHEN DIE HÜHNER ! Reinforcemenent point lies in invalid sector !");

        KXGeoPoint2D border;
        KXGeoPoint2D outside;
        ComputeBorderPoint(border, outside, point, direction);
        auto door = std::make_unique<VLDoor>();
        // The door joins the default motion area outside to the sector found above. The two
        // computed points are cut to whole numbers, 812.7 becoming 812, while the point from the
        // record is passed on as read.
        door->SetAsReinforcement(GetDefaultMotionArea(), musLayerCount, KXGeoPoint2D(Whole(outside.x), Whole(outside.y)),
                                 KXGeoPoint2D(Whole(border.x), Whole(border.y)), sector, layer, point);
        AddReinforcementDoor(door.release());
    });
    std::fprintf(stderr, " Ok.\n");
}

void VLFastFindGrid::InitializeAmbushPointsFromMissionStream(KXFile& file) {
    ReadMissionChunk(file, "BUSH", "ambush point", [&](VLRecordReader&) {
        auto point = std::make_unique<VLAmbushPoint>();
        point->InitializeFromMissionStream(file);
        // Ownership passes on only when there is an AI interface. Without one the record has still
        // been read, which keeps the file in step, and the point is freed here.
        if (VLAIInterface* ai = VLAIInterface::mpInstance) ai->AddAmbushPoint(point.release());
    });
}

void VLFastFindGrid::InitializeSearchPointsFromMissionStream(KXFile& file) {
    ReadMissionChunk(file, "HOLE", "search", [&](VLRecordReader&) {
        VLSeekPointDirection record;
        record.InitializeFromOldLevelFile(file);
        if (VLAIInterface* ai = VLAIInterface::mpInstance) ai->AddSeekPointDirection(&record);
    });
}

void VLFastFindGrid::InitializeArcherySectorsFromMissionStream(KXFile& file) {
    // Clearing happens once per chunk, so a second archery chunk replaces the zones of the first,
    // whereas ambush points from several chunks add up.
    if (VLAIInterface* ai = VLAIInterface::mpInstance) ai->EmptyArcherySectors();
    ReadMissionChunk(file, "NLIP", "archery zone", [&](VLRecordReader&) {
        auto zone = std::make_unique<VLSectorArchery>();
        zone->InitializeFromMissionStream(file);
        if (VLAIInterface* ai = VLAIInterface::mpInstance) ai->AddArcherySector(zone.release());
    });
}

// Reads the points and then the zones, each group behind its own 16-bit count. Both kinds go into
// marrayScriptObjects in file order.
void VLFastFindGrid::InitializeScriptStuffFromMissionStream(KXFile& file) {
    Toolbox::ChunkStart(file, "GULP", 2);
    VLRecordReader reader(file, kSource, "script");
    const uint16_t points = reader.Read<uint16_t>();
    std::fprintf(stderr, "Initialize %u script points...", static_cast<unsigned>(points));
    for (uint16_t i = 0; i < points; ++i) {
        auto point = std::make_unique<VLPointScript>();
        point->InitializeFromMissionStream(file);
        // The layer comes from the record, so the point must be initialized before it is added to
        // the grid.
        AddPoint(point.get(), point->musLayer, true);
        marrayScriptObjects.InsertLast(point.release());
    }
    const uint16_t zones = reader.Read<uint16_t>();
    std::fprintf(stderr, " %u script sectors...", static_cast<unsigned>(zones));
    for (uint16_t i = 0; i < zones; ++i) {
        auto zone = std::make_unique<VLSectorScript>();
        zone->InitializeFromMissionStream(file);
        // InitializeScriptSectorOccupants asks for sectors by this type bit, so it is cleared
        // before the zone joins the grid.
        if (zone->mulHasScript == 0) zone->meType &= ~VLsectorTypeScript;
        // Fewer than three points enclose no area. Such a zone is kept out of the grid but still
        // takes its place in marrayScriptObjects.
        if (zone->Size() < 3) {
            KXError(false, kSource, __LINE__, "ACHTUNG : Script sector with less than 3 points !");
            mvectorSpareSectors.push_back(zone.get());
        } else {
            AddSector(zone.get(), zone->musLayer, true);
            AddSectorLines(zone.get(), zone->musLayer, true);
        }
        marrayScriptObjects.InsertLast(zone.release());
    }
    std::fprintf(stderr, " Ok.\n");
    Toolbox::ChunkEnd(file);
}

// Script points share the array with the zones; the cast gives null for them and they are passed
// over.
void VLFastFindGrid::EmptyAllScriptSectors() {
    for (int32_t i = 0; i < marrayScriptObjects.GetSize(); ++i)
        if (auto* zone = dynamic_cast<VLSectorScript*>(marrayScriptObjects[i])) zone->mlistOccupants.Destroy();
}

// Only adds actors: earlier occupants remain until EmptyAllScriptSectors clears them. Without an
// engine there are no actors to place and nothing changes.
void VLFastFindGrid::InitializeScriptSectorOccupants() {
    if (mpEngine == nullptr) return;
    const KXArray<VLElementActor*>& actors = mpEngine->GetActors();
    KXListUnique<VLSector*> zones;
    for (int32_t i = 0; i < actors.GetSize(); ++i) {
        VLElementActor* actor = actors[i];
        const VLSpriteInterface* sprite = static_cast<VLElement*>(actor)->mpSprite;
        // Actors off the map are left out, which also keeps the column and row below within the
        // grid.
        if (sprite == nullptr || !mboxMap.IsInside(sprite->mpointMap)) continue;
        // The layers' rows follow one another. With 64-unit cells, 30 columns and 20 rows, the
        // point (200, 130) on layer 1 gives column 3, row 2 + 20 = 22 and cell 3 + 22 * 30 = 663.
        const int32_t column = KXFloatToInt<int32_t>(sprite->mpointMap.x) >> kCellShift;
        const int32_t row = (KXFloatToInt<int32_t>(sprite->mpointMap.y) >> kCellShift) +
                            static_cast<int32_t>(sprite->musLayer) * musRows;
        // The list is shared by the whole loop, so it is emptied before the next actor's cell is
        // looked up.
        zones.Destroy();
        GetSectors(zones, static_cast<uint32_t>(column + row * musWidth), VLsectorTypeScript);
        for (int32_t z = 0; z < zones.GetSize(); ++z) {
            auto* zone = dynamic_cast<VLSectorScript*>(zones[z]);
            // The cell only narrows the choice, as a zone may cover just part of it; the exact
            // test decides.
            if (zone != nullptr && zone->IsReallyInside(actor)) zone->mlistOccupants.InsertLast(actor);
        }
    }
}
