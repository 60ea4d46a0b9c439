#include "tools/levelmap/ProtoLevelLoader.h"

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace {

constexpr char kSource[] = "tools/ProtoLevelLoader";

// The grid's readers of the chunks it opens itself.
struct GridReader {
    const char* mpTag;
    void (VLFastFindGrid::*mpRead)(KXFile&);
};

constexpr GridReader kGridReaders[] = {
    {"FACE", &VLFastFindGrid::InitializeMaskFromProtoStream},
    {"WOAW", &VLFastFindGrid::InitializeSightObstaclesFromProtoStream},
    {"007 ", &VLFastFindGrid::InitializeElevationLinesFromProtoStream},
    {"TEXT", &VLFastFindGrid::InitializeMaterialSectorsFromProtoStream},
    {" AZ ", &VLFastFindGrid::InitializeLiftsFromProtoStream},
    {"FARM", &VLFastFindGrid::InitializeBuildingsFromProtoStream},
    {"DARK", &VLFastFindGrid::InitializeLightSectorsFromProtoStream},
    {"PPPP", &VLFastFindGrid::InitializeJumpStuffFromProtoStream},
};

}  // namespace

ProtoLevelLoader::ProtoLevelLoader(const Options& options) : mOptions(options) {
    VLSector::ResetCounter();
    VLSightObstacle::ResetCounter();
    mpGrid = std::make_unique<VLFastFindGrid>(this);
    mpGrid->SizeMap(options.width, options.height);
    mpGrid->SetDefaultMaterial(options.defaultMaterial);
    mpPathFinder = std::make_unique<VLPathFinder>();
}

ProtoLevelLoader::~ProtoLevelLoader() {
    // The path finder's motion areas name the grid's sectors.
    mpPathFinder.reset();
    mpGrid.reset();
}

bool ProtoLevelLoader::SerializeElementPointer(KXFile&, VLElement*&) {
    KXError(false, kSource, __LINE__, "A level without a mission has no elements to name");
    return false;
}

void ProtoLevelLoader::Load(const std::string& path) {
    KXFile file(path, KXFile::ModeRead);
    if (!file.IsOpen()) KXError(true, kSource, __LINE__, "STRENGSTENS UNTERSAGT : Unable to open proto-level file !");
    Load(file);
}

void ProtoLevelLoader::Load(KXFile& file) {
    Toolbox::ChunkStart(file, "MEUH", 2);
    while (Toolbox::ChunkBytesLeft(file) > 0) {
        const std::string tag = Toolbox::GetNextChunk(file);
        if (tag == "STAT") {
            Toolbox::ChunkStart(file, "STAT", 2);
            mpGrid->InitializeMotionObstaclesFromProtoStream(file, mpPathFinder.get());
            mpPathFinder->InitializeGraphFromProtoStream(file);
            Toolbox::ChunkEnd(file);
            continue;
        }
        bool read = false;
        for (const GridReader& reader : kGridReaders) {
            if (tag != reader.mpTag) continue;
            (mpGrid.get()->*reader.mpRead)(file);
            read = true;
            break;
        }
        if (read) continue;
        KXError(false, kSource, __LINE__, "ACHTUNG : Unknown chunk %s skipped in proto-level file", tag.c_str());
        if (Toolbox::SkipChunk(file) != KXFile::NoError)
            KXError(true, kSource, __LINE__, "Chunk %s runs past the end of the proto-level file", tag.c_str());
    }
    Toolbox::ChunkEnd(file);
    mpGrid->Finalize();
}
