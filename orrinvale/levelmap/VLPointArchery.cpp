/*
 * Loads an archery point from the mission and transfers only its holder when saving or loading a
 * game.
 */
#include "orrinvale/levelmap/VLPointArchery.h"

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSector.h"
#include "zozorev/core/KXError.h"

uint32_t VLPointArchery::InitializeFromMissionStream(KXFile& file) {
    VLRecordReader reader(file, kSource, "archery point");
    x = reader.Read<uint16_t>();
    y = reader.Read<uint16_t>();
    mpSector = reader.SectorOrDefault(reader.Read<uint16_t>());
    // The record holds no layer of its own, so the sector has to be resolved first.
    muwLayer = mpSector->musLayer;
    reader.Read<uint16_t>();
    mbShootingPoint = reader.Read<bool>();
    muwValue = reader.Read<uint16_t>();
    return reader.GetBytesRead();
}

bool VLPointArchery::Serialize(KXFile& file) {
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    VLLevelMapEngine* engine = grid != nullptr ? grid->GetEngine() : nullptr;
    // Element pointers go through the engine, so without one nothing is transferred and the caller
    // gets false.
    if (engine == nullptr) {
        KXError(false, kSource, __LINE__, "An archery point is saved without a mission");
        return false;
    }
    return engine->SerializeElementPointer(file, mpHolder);
}
