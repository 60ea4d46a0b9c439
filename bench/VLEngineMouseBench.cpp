// The cursor choice of a drawn frame, UpdateMouse, over 400 displayed elements.
// - BM_UpdateMouseOverGround: the mouse over open ground, no element under it: every element is
//   asked every focus kind for each of the two selected characters and rejects the point by its
//   box. Target: under 0.3 ms.
// - BM_UpdateMouseOverStack: the mouse inside the boxes of 40 overlapping elements, on their
//   transparent pixels: each of those reads one pixel of its picture per question. Target: under
//   0.3 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 48;

// The picture's opaque pixels: a figure whose left half is transparent.
const std::array<uint8_t, kWidth * kHeight>& Picture() {
    static const std::array<uint8_t, kWidth * kHeight> picture = [] {
        std::array<uint8_t, kWidth * kHeight> bits{};
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = kWidth / 2; x < kWidth; ++x) bits[static_cast<size_t>(y * kWidth + x)] = 1;
        }
        return bits;
    }();
    return picture;
}

// A displayed element that answers a point inside its box on an opaque pixel of its picture.
class Pickable : public zrtest::AnsweringElement<VLElement> {
public:
    explicit Pickable(const KXGeoPoint2D& topLeft)
        : AnsweringElement(3, false), mBox(topLeft.x, topLeft.y, topLeft.x + kWidth - 1, topLeft.y + kHeight - 1) {}
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface*, VLfocus) const override {
        if (!mBox.IsInside(point)) return false;
        const int32_t x = KXFloatToInt<int32_t>(point.x - mBox.GetTopLeft().x);
        const int32_t y = KXFloatToInt<int32_t>(point.y - mBox.GetTopLeft().y);
        return Picture()[static_cast<size_t>(y * kWidth + x)] != 0;
    }

private:
    KXGeoBoundingBox2D mBox;
};

// An engine with a 2048 x 2048 walkable level, two selected characters and 400 displayed
// elements: 360 spread over the map, 40 stacked at (1500, 1500).
class World {
public:
    World() {
        zrtest::ScriptedSprite::Install();
        zrtest::SyncPathFinder::Install();
        mpEngine = std::make_unique<VLEngine>(nullptr, nullptr);
        VLFastFindGrid& grid = mpEngine->mFastFindGrid;
        grid.SizeMap(32, 32);
        grid.SetLayerCount(1);
        auto* area = new VLSectorMotionArea();
        area->meType = VLsectorTypeWalkable | VLsectorTypeMotion | VLsectorTypeLayerGeometry;
        for (const KXGeoPoint2D& corner : {KXGeoPoint2D(0, 0), KXGeoPoint2D(2047, 0), KXGeoPoint2D(2047, 2047),
                                           KXGeoPoint2D(0, 2047)}) {
            area->AddLast(corner);
            area->mbox.Expand(corner);
        }
        area->musLayer = 0;
        grid.AddSector(area, 0, true);
        grid.Finalize();
        mpEngine->mfMapWidth = 2048.0f;
        mpEngine->mfMapHeight = 2048.0f;
        for (int32_t i = 0; i < 2; ++i) {
            auto* pc = new zrtest::TestPC();
            mpEngine->AddElement(pc, false, true);
            pc->mpSprite->mpointMap = KXGeoPoint2D(100.0f + 50.0f * static_cast<float>(i), 100.0f);
            pc->mpSprite->mpSector = area;
            pc->mpSprite->musLayer = 0;
            mpEngine->mlistSelectedPCs.InsertLast(pc);
        }
        for (int32_t i = 0; i < 400; ++i) {
            const KXGeoPoint2D at = i < 360 ? KXGeoPoint2D(static_cast<float>(i % 20) * 90.0f + 200.0f,
                                                           static_cast<float>(i / 20) * 70.0f + 150.0f)
                                            : KXGeoPoint2D(1480.0f + static_cast<float>(i % 4), 1480.0f);
            auto* element = new Pickable(at);
            mpEngine->AddElement(element, false, true);
            mpEngine->marrayDisplayedElements.InsertLast(element);
        }
    }
    ~World() {
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        VLElementLinks::Reset();
    }

    void Run(benchmark::State& state, const KXGeoPoint2D& point) {
        mpEngine->UpdateMouseLocation(point);
        for (auto _ : state) {
            mpEngine->UpdateMouse(point);
            benchmark::DoNotOptimize(mpEngine->mbNoElementFocused);
        }
        state.counters["elements"] = static_cast<double>(mpEngine->marrayDisplayedElements.GetSize());
        if (!mpEngine->mbNoElementFocused) state.SkipWithError("an element answered");
    }

    std::unique_ptr<VLEngine> mpEngine;
};

void BM_UpdateMouseOverGround(benchmark::State& state) {
    World world;
    world.Run(state, KXGeoPoint2D(1000.0f, 1950.0f));
}
BENCHMARK(BM_UpdateMouseOverGround)->Unit(benchmark::kMicrosecond);

void BM_UpdateMouseOverStack(benchmark::State& state) {
    World world;
    world.Run(state, KXGeoPoint2D(1484.0f, 1500.0f));
}
BENCHMARK(BM_UpdateMouseOverStack)->Unit(benchmark::kMicrosecond);

}  // namespace
