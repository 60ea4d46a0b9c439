// The path finder's worker under load: 2,000 requests posted, cancelled, switched and re-ranked on
// the main thread while the worker searches, the door of the level toggles (the worker held), and
// the queue is saved and loaded back. Every request comes back at most once, never after its
// front was cancelled, and the queue drains; what is not handed back is freed by the path finder
// (AddressSanitizer's leak check). Built apart with ThreadSanitizer and AddressSanitizer too:
//   cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
//         -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
//   cmake --build build-tsan --target test_stress && build-tsan/tests/test_stress
// (and the same with -fsanitize=address).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/pathfinding/PathFinderFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "zozorev/core/KXFile.h"

namespace {

class PathFinderStress : public pathfindertest::PathFinderTest {
protected:
    void SetUp() override {
        PathFinderTest::SetUp();
        VLPathFinder::CreateSemaphore();
        VLElementLinks::Reset();
        zrtest::ScriptedSprite::Install();
    }
    void TearDown() override {
        mvecActors.clear();
        PathFinderTest::TearDown();
        VLElementLinks::Reset();
        VLPathFinder::DestroySemaphore();
    }

    VLSequenceManager mManager;
    std::vector<std::unique_ptr<zrtest::TestActor>> mvecActors;
};

TEST_F(PathFinderStress, TwoThousandRequestsAreDeliveredOnceOrFreed) {
    CompileAndLoad(pathfindertest::kDoorHall);
    const uint16_t hall = static_cast<uint16_t>(Id("hall").sector);
    for (int i = 0; i < 6; ++i) {
        mvecActors.push_back(std::make_unique<zrtest::TestActor>());
        VLSpriteInterface& sprite = *mvecActors.back()->mpSprite;
        sprite.mboxMove = KXGeoBoundingBox2D(-4, -2, 4, 2);
        sprite.musLayer = 0;
        sprite.mpointMap = KXGeoPoint2D(100.0f + 150.0f * static_cast<float>(i), 100.0f);
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
        sprite.musPathFinderIndex = 0;
    }
    VLPathFinder& finder = PathFinder();
    ASSERT_TRUE(finder.TurnOn());

    std::mt19937 random(31);
    const auto draw = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    std::set<uint16_t> delivered;
    std::set<uint16_t> cancelled;
    uint32_t searched = 0;
    const KXGeoBoundingBox2D visible(0, 0, 500, 600);
    const auto frame = [&] {
        VLpathRequest* request = nullptr;
        KXGeoPolyLine2DList path;
        if (finder.ProcessPathRequests(&request, path, visible)) {
            EXPECT_NE(request, nullptr);
            if (request == nullptr) return;
            EXPECT_TRUE(delivered.insert(request->muwSpare).second) << "twice: " << request->muwSpare;
            EXPECT_EQ(cancelled.count(request->muwSpare), 0u) << "cancelled: " << request->muwSpare;
            if (path.Size() > 0) ++searched;
            delete request;
        }
    };

    for (uint16_t serial = 0; serial < 2000; ++serial) {
        zrtest::TestActor* actor = mvecActors[static_cast<size_t>(draw(6))].get();
        auto* request = new VLpathRequest();
        request->mpActor = actor;
        request->muwSector = hall;
        request->muwSpare = serial;
        request->mpointStart = actor->mpSprite->mpointMap;
        request->mpointGoal =
            KXGeoPoint2D(100.0f + static_cast<float>(draw(800)), 400.0f + static_cast<float>(draw(150)));
        request->mubPriority = static_cast<uint8_t>(draw(2));
        request->meAnimation = VLanimation(draw(2) == 0 ? 6 : 10);
        finder.AddPathRequest(request);
        // Ranks for the re-ranking, now and then.
        if (draw(10) == 0) request->mubPriority = static_cast<uint8_t>(2 + draw(2));

        switch (draw(10)) {
            case 0: {
                zrtest::TestActor* victim = mvecActors[static_cast<size_t>(draw(6))].get();
                const KXList<VLpathRequest*>& queue = finder.GetRequests();
                if (queue.GetSize() > 0 && queue[0]->mpActor == victim) cancelled.insert(queue[0]->muwSpare);
                finder.CancelPathRequest(victim);
                break;
            }
            case 1:
                finder.MakeCrouched(actor);
                break;
            case 2:
                finder.MakeFast(actor);
                break;
            default:
                break;
        }
        if (serial % 50 == 0) {
            KXList<VLSector*> switched;
            finder.Suspend();
            finder.SetStateSector(0, hall, 0, switched);
            finder.Resume();
        }
        if (serial % 250 == 125) {
            {
                KXFile file("stress.sav", KXFile::ModeWrite);
                ASSERT_TRUE(finder.Serialize(file));
            }
            KXFile file("stress.sav", KXFile::ModeRead);
            ASSERT_TRUE(finder.Serialize(file));
        }
        frame();
        if (draw(4) == 0) SDL_Delay(static_cast<uint32_t>(draw(2)));
    }

    // The queue drains.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (finder.GetRequests().GetSize() > 0 && std::chrono::steady_clock::now() < deadline) {
        frame();
        SDL_Delay(1);
    }
    EXPECT_EQ(finder.GetRequests().GetSize(), 0);
    EXPECT_GT(delivered.size(), 1000u);
    EXPECT_GT(searched, 0u);
    finder.TurnOff();
    EXPECT_EQ(finder.GetStatus(), 0);
}

}  // namespace
