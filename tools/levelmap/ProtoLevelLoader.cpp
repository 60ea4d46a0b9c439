#include "tools/levelmap/ProtoLevelLoader.h"

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLPatchElementInterface.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace {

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

constexpr GridReader kMissionReaders[] = {
    {"HIRN", &VLFastFindGrid::InitializeTacticalInfosFromMissionStream},
    {"GULP", &VLFastFindGrid::InitializeScriptStuffFromMissionStream},
};

// "FLIM": the level's scenery animations, kept with the patches' elements.
void ReadAnimations(KXFile& file, KXList<VLElement*>& elements) {
    Toolbox::ChunkStart(file, "FLIM", 2);
    VLRecordReader reader(file, ProtoLevelLoader::kSource, "scenery animation");
    const uint16_t count = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < count; ++i) {
        auto* animation = new VLElementFX(1);
        elements.InsertLast(animation);
        animation->InitializeFromProtoStream(file);
    }
    Toolbox::ChunkEnd(file);
}

// The sprite of a patch's scenery element when the loader makes no scenery animations (the level
// tools, which have no sprite bank): it reads the element's sprite record and stands where the
// record says, without the sprite scripts, so it plays nothing.
class RecordSprite : public VLSprite {
public:
    using VLSprite::VLSprite;
    static VLSpriteInterface* Make(uint32_t code) { return new RecordSprite(code); }

    bool LoadSpriteFromFile(KXFile& file, VLframeKind) override {
        VLRecordReader reader(file, ProtoLevelLoader::kSource, "scenery sprite");
        mstrName = reader.ReadString();
        reader.ReadString();
        const float x = reader.Read<int16_t>();
        const float y = reader.Read<int16_t>();
        const float height = reader.Read<uint16_t>();
        mvPosition3D = KXGeoVector3D(x, y + height, height);
        mulPositionValidity = Valid3D;
        ComputePositionAll();
        return true;
    }
};

// A patch's scenery element on a record sprite.
VLPatchElementInterface* MakeRecordPatchElement() {
    const VLElementLinks links = VLElementLinks::mCurrent;
    VLElementLinks::mCurrent.mpSpriteFactory = &RecordSprite::Make;
    VLPatchElementInterface* element = VLElementFX::MakeForPatch();
    VLElementLinks::mCurrent = links;
    return element;
}

// The patches of a chunk: their elements made by the factory installed; but as scenery animations
// on record sprites when none is, or when the game's scenery animations are installed and the
// loader makes none of its own (their sprites would come from whatever the links make).
void ReadPatches(KXFile& file, bool level, VLFastFindGrid& grid, KXList<VLElement*>& elements, bool animations) {
    const VLPatchElementInterface::Factory installed = VLPatchElementInterface::mpFactory;
    if (installed == nullptr || (installed == &VLElementFX::MakeForPatch && !animations))
        VLPatchElementInterface::mpFactory = &MakeRecordPatchElement;
    grid.InitializePatchesFromStream(file, level, elements);
    VLPatchElementInterface::mpFactory = installed;
}

// Walks the chunks of the top chunk in file order: "STAT" (with a path finder: the proto-level),
// the patches ("TUPO", "POUF"), the scenery animations ("FLIM", proto-level), the patrol paths ("RAIL", with a guide: the mission) and the chunks
// of `readers`; another chunk is skipped with a report.
template <size_t Count>
void ReadTopChunk(KXFile& file, const char* top, const GridReader (&readers)[Count], VLFastFindGrid& grid,
                  VLPathFinder* pathFinder, VLHikingGuide* guide, KXList<VLElement*>& elements,
                  bool animations = false) {
    const char* kind = pathFinder != nullptr ? "proto-level" : "mission";
    Toolbox::ChunkStart(file, top, 2);
    while (Toolbox::ChunkBytesLeft(file) > 0) {
        const std::string tag = Toolbox::GetNextChunk(file);
        if (tag == "STAT" && pathFinder != nullptr) {
            Toolbox::ChunkStart(file, "STAT", 2);
            grid.InitializeMotionObstaclesFromProtoStream(file, pathFinder);
            pathFinder->InitializeGraphFromProtoStream(file);
            Toolbox::ChunkEnd(file);
            continue;
        }
        if (tag == "RAIL" && guide != nullptr) {
            guide->LoadAllPathesFromMissionStream(file);
            continue;
        }
        if (tag == "TUPO" || tag == "POUF") {
            ReadPatches(file, tag == "TUPO", grid, elements, animations);
            continue;
        }
        if (tag == "FLIM" && pathFinder != nullptr && animations) {
            ReadAnimations(file, elements);
            continue;
        }
        // The scenery animations not asked for, and the moving scenery (the engine's elements).
        const bool quiet = (tag == "FLIM" && pathFinder != nullptr) || (tag == "TING" && guide != nullptr);
        bool read = false;
        for (const GridReader& reader : readers) {
            if (tag != reader.mpTag) continue;
            (grid.*reader.mpRead)(file);
            read = true;
            break;
        }
        if (read) continue;
        // The mission engine's own records (the level block, the header, the actors, the tenants)
        // are no level map's: passed over without a report.
        const bool engine = tag == "SPOK" || tag == "FOOT" || tag == "BOYZ" || tag == "CAVE";
        if (!engine && !quiet)
            KXError(false, ProtoLevelLoader::kSource, __LINE__, "ACHTUNG : Unknown chunk %s skipped in %s file", tag.c_str(), kind);
        if (Toolbox::SkipChunk(file) != KXFile::NoError)
            KXError(true, ProtoLevelLoader::kSource, __LINE__, "Chunk %s runs past the end of the %s file", tag.c_str(), kind);
    }
    Toolbox::ChunkEnd(file);
}

}  // namespace

ProtoLevelLoader::ProtoLevelLoader(const Options& options) : mOptions(options) {
    VLSector::ResetCounter();
    VLSightObstacle::ResetCounter();
    mpGrid = std::make_unique<VLFastFindGrid>(options.engine != nullptr ? options.engine : this);
    mpGrid->SizeMap(options.width, options.height);
    mpGrid->SetDefaultMaterial(options.defaultMaterial);
    mpPathFinder = std::make_unique<VLPathFinder>();
    mpHikingGuide = std::make_unique<VLHikingGuide>();
}

ProtoLevelLoader::~ProtoLevelLoader() {
    // The path finder's motion areas name the grid's sectors.
    mpHikingGuide.reset();
    mpPathFinder.reset();
    mpGrid.reset();
    for (int32_t i = 0; i < mlistElements.GetSize(); ++i) delete mlistElements[i];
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
    ReadProtoLevel(file);
    Finish();
}

void ProtoLevelLoader::Load(const std::string& level, const std::string& mission) {
    KXFile proto(level, KXFile::ModeRead);
    if (!proto.IsOpen()) KXError(true, kSource, __LINE__, "STRENGSTENS UNTERSAGT : Unable to open proto-level file !");
    ReadProtoLevel(proto);
    KXFile duty(mission, KXFile::ModeRead);
    if (!duty.IsOpen()) KXError(true, kSource, __LINE__, "STRENGSTENS UNTERSAGT : Unable to open mission file !");
    ReadMission(duty);
    Finish();
}

void ProtoLevelLoader::ReadProtoLevel(KXFile& file) {
    ReadTopChunk(file, "MEUH", kGridReaders, *mpGrid, mpPathFinder.get(), nullptr, mlistElements,
                 mOptions.sceneryAnimations);
}

void ProtoLevelLoader::ReadMission(KXFile& file) {
    ReadTopChunk(file, "DUTY", kMissionReaders, *mpGrid, nullptr, mpHikingGuide.get(), mlistElements,
                 mOptions.sceneryAnimations);
}

void ProtoLevelLoader::Finish() { mpGrid->Finalize(); }

