// The world's save and load: 5,000 elements each holding 4 element pointers (20,000 pointers in
// the stream), on the service doubles; loading reads the stream over the same world, every
// element found by its creation id as in a world freshly loaded from its mission.
// - BM_SaveWorld: VLEngine::Serialize writing the world to a file; target under 50 ms.
// - BM_LoadWorld: VLEngine::Serialize reading it back; target under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace {

bool ScriptsOff() { return false; }

constexpr int32_t kElements = 5000;
constexpr int32_t kLinks = 4;

// An element whose save part holds its links to other elements.
class Linked : public zrtest::TestElement {
public:
    Linked() : TestElement(3) {}
    bool Serialize(KXFile& file) override {
        VLSaveFields fields(file, "bench");
        if (!fields.Tag("Linked")) return false;
        for (VLElement*& link : mapLinks) {
            if (!SerializeElementPointerForEngine(file, &link)) return false;
        }
        return VLElement::Serialize(file);
    }
    VLElement* mapLinks[kLinks] = {};
};

class World {
public:
    World() {
        zrtest::ScriptedSprite::Install();
        zrtest::SyncPathFinder::Install();
        Toolbox::SetScriptsSwitch(&ScriptsOff);
        mpEngine = std::make_unique<VLEngine>(nullptr, nullptr);
        std::vector<Linked*> elements;
        for (int32_t i = 0; i < kElements; ++i) {
            elements.push_back(new Linked());
            mpEngine->AddElement(elements.back(), false, true);
        }
        for (int32_t i = 0; i < kElements; ++i) {
            for (int32_t l = 0; l < kLinks; ++l) {
                elements[static_cast<size_t>(i)]->mapLinks[l] = elements[static_cast<size_t>((i * 7 + l * 1013 + 1) % kElements)];
            }
        }
        // The elements are the level's: a load finds each of them.
        mpEngine->mulCreationMark = gulCreationCounter;
    }
    ~World() {
        mpEngine.reset();
        Toolbox::SetScriptsSwitch(nullptr);
        VLPathFinderInterface::ResetFactory();
        VLElementLinks::Reset();
    }
    bool Save(const char* name) {
        KXFile file(name, KXFile::ModeWrite);
        file.SetStreamVersion(KXFile::CurrentStreamVersion);
        return mpEngine->Serialize(file);
    }

    std::unique_ptr<VLEngine> mpEngine;
};

void BM_SaveWorld(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        if (!world.Save("bench_world.sav")) state.SkipWithError("the save failed");
    }
    state.counters["elements"] = kElements;
    state.counters["pointers"] = kElements * kLinks;
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMillisecond);

void BM_LoadWorld(benchmark::State& state) {
    World world;
    if (!world.Save("bench_world.sav")) state.SkipWithError("the save failed");
    for (auto _ : state) {
        KXFile file("bench_world.sav", KXFile::ModeRead);
        file.SetStreamVersion(KXFile::CurrentStreamVersion);
        if (!world.mpEngine->Serialize(file)) state.SkipWithError("the load failed");
    }
    state.counters["elements"] = kElements;
    state.counters["pointers"] = kElements * kLinks;
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

}  // namespace
