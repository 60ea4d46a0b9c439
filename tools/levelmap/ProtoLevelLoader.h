// Loads a proto-level file (".vlp"), and a mission file (".vlm") after it, into a level map and
// its path graph the way the mission engine does, for the level tools, the tests, the fuzz
// targets and the benchmarks, until the engine's own loader exists: it stands in for the engine
// (the map's size, the mission's ambiance and the level's default material are given to it),
// walks the chunks of the top chunks "MEUH" and "DUTY" in file order, hands each level-map chunk
// to the grid's reader ("STAT" framed here: the grid's part, then the path finder's), passes over
// the mission engine's own records ("SPOK", "FOOT", "BOYZ", "CAVE"), skips any other chunk with a
// report, and finishes the grid.
//
// Like the engine, it sets the sector and sight obstacle counters back to 0 before it makes its
// grid, and holds the grid, the path finder and the patches' scenery elements for its life (one
// loader at a time), and the mission's patrol paths in a hiking guide. The patches' elements are
// made by the factory installed (VLPatchElementInterface); with none, or with the game's scenery
// animations' when the loader reads no scenery animations, as scenery animations on sprites that
// only read their records (a level tool has no sprite bank). The mission's tactical tables go to the AI in use (VLAIInterface), if any.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"

class KXFile;
class VLFastFindGrid;
class VLMobileInterface;
class VLHikingGuide;
class VLPathFinder;

class ProtoLevelLoader : public VLLevelMapEngine {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "tools/ProtoLevelLoader";

    struct Options {
        // The map in cells of 64 map units.
        uint16_t width = 32;
        uint16_t height = 32;
        uint32_t ambiance = 1;
        uint32_t defaultMaterial = 0;
        // The engine the grid reads the mission through when a world stands behind the level (the
        // tests' double); without one the loader answers itself.
        VLLevelMapEngine* engine = nullptr;
        // Reads "FLIM" into scenery animations kept with the patches' elements (their sprites come
        // from the element links' factory, which must read the scenery sprite record); otherwise
        // the chunk is passed over.
        bool sceneryAnimations = false;
    };

    explicit ProtoLevelLoader(const Options& options);
    ~ProtoLevelLoader() override;
    ProtoLevelLoader(const ProtoLevelLoader&) = delete;
    ProtoLevelLoader& operator=(const ProtoLevelLoader&) = delete;

    // Opens the file and loads it; a file that cannot be opened is a fatal report.
    void Load(const std::string& path);
    // Loads from the file's position, which holds "MEUH". Every failure of the level's data is a
    // fatal report (the readers', the chunks'); an unknown chunk is skipped with a report.
    void Load(KXFile& file);
    // Loads the proto-level file, then the mission file, then finishes the grid.
    void Load(const std::string& level, const std::string& mission);

    // The steps of a load: the proto-level's chunks ("MEUH" at the file's position), the
    // mission's ("DUTY"), and the grid's Finalize.
    void ReadProtoLevel(KXFile& file);
    void ReadMission(KXFile& file);
    void Finish();

    VLFastFindGrid& GetGrid() { return *mpGrid; }
    VLPathFinder& GetPathFinder() { return *mpPathFinder; }
    // The mission's patrol paths ("RAIL"), the guide's instance while the loader lives.
    VLHikingGuide& GetHikingGuide() { return *mpHikingGuide; }

    // The scenery elements of the patches read, which the loader owns.
    const KXList<VLElement*>& GetElements() const { return mlistElements; }

    // The level map's engine: the ambiance given; a level alone has no world ticking (frame 0), no
    // moving sceneries or actors, no elements to name (a pointer transfer reports and fails), no
    // view to redraw and no path requests for a switched area to reach.
    uint32_t GetAmbiance() const override { return mOptions.ambiance; }
    uint32_t GetFrameCounter() const override { return 0; }
    const KXArray<VLMobileInterface*>& GetMobiles() const override { return marrayMobiles; }
    bool SerializeElementPointer(KXFile& file, VLElement*& element) override;
    const KXArray<VLElementActor*>& GetActors() const override { return marrayActors; }
    void PerformPathFinderStateChange(uint16_t, uint16_t, uint32_t, bool) override {}
    void RequestFullRedraw() override {}

private:
    Options mOptions;
    KXArray<VLMobileInterface*> marrayMobiles;
    KXArray<VLElementActor*> marrayActors;
    KXList<VLElement*> mlistElements;
    std::unique_ptr<VLFastFindGrid> mpGrid;
    std::unique_ptr<VLPathFinder> mpPathFinder;
    std::unique_ptr<VLHikingGuide> mpHikingGuide;
};
