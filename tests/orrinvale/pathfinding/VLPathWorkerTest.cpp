// The path finder's worker on a compiled level: routes delivered by the real thread in posting
// order, a door switched while the worker is held, TurnOff in the middle of the searches, the
// save part of the area states, and the graph displays.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/pathfinding/PathFinderFixture.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

using pathfindertest::kDoorHall;
using pathfindertest::PathFinderTest;

class VLPathWorkerTest : public PathFinderTest {
protected:
    void SetUp() override {
        PathFinderTest::SetUp();
        VLPathFinder::CreateSemaphore();
    }
    void TearDown() override {
        // The loader's path finder turns its worker off as it goes.
        PathFinderTest::TearDown();
        VLPathFinder::SetThreadless(false);
        VLPathFinder::DestroySemaphore();
    }

    VLpathRequest* Post(const KXGeoPoint2D& start, const KXGeoPoint2D& goal) {
        auto* request = new VLpathRequest();
        request->muwLayer = 0;
        request->muwSector = static_cast<uint16_t>(Id("hall").sector);
        request->mpointStart = start;
        request->mpointGoal = goal;
        request->mubPriority = 1;
        PathFinder().AddPathRequest(request);
        return request;
    }

    // Frames until a request comes back from the real thread (10 s at most).
    VLpathRequest* Deliver(KXGeoPolyLine2DList& path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            VLpathRequest* request = nullptr;
            if (PathFinder().ProcessPathRequests(&request, path, KXGeoBoundingBox2D(0, 0, 640, 400))) return request;
            SDL_Delay(1);
        }
        return nullptr;
    }

    void ToggleDoor() {
        KXList<VLSector*> switched;
        PathFinder().Suspend();
        PathFinder().SetStateSector(0, static_cast<uint16_t>(Id("hall").sector), 0, switched);
        PathFinder().Resume();
    }
};

TEST_F(VLPathWorkerTest, TheThreadDeliversEveryRouteInPostingOrder) {
    CompileAndLoad(kDoorHall);
    ToggleDoor();
    ASSERT_TRUE(PathFinder().TurnOn());
    std::vector<VLpathRequest*> posted;
    for (int i = 0; i < 20; ++i)
        posted.push_back(Post(KXGeoPoint2D(100.0f + 30.0f * i, 100), KXGeoPoint2D(900.0f - 30.0f * i, 500)));
    for (int i = 0; i < 20; ++i) {
        KXGeoPolyLine2DList path;
        VLpathRequest* request = Deliver(path);
        ASSERT_EQ(request, posted[static_cast<size_t>(i)]);
        ASSERT_GE(path.Size(), 2u);
        EXPECT_EQ(path.Get(0), request->mpointStart);
        EXPECT_EQ(path.Get(path.Size() - 1), request->mpointGoal);
        delete request;
        // The door closes and opens again while the worker searches: held meanwhile.
        if (i % 5 == 0) {
            ToggleDoor();
            ToggleDoor();
        }
    }
    EXPECT_EQ(PathFinder().GetStatus(), 1);
    PathFinder().TurnOff();
    EXPECT_EQ(PathFinder().GetStatus(), 0);
}

TEST_F(VLPathWorkerTest, AHeldWorkerSearchesTheFrontAnewForTheNewStates) {
    CompileAndLoad(kDoorHall);
    VLPathFinder::SetThreadless(true);
    ASSERT_TRUE(PathFinder().TurnOn());
    VLpathRequest* posted = Post(KXGeoPoint2D(500, 100), KXGeoPoint2D(520, 500));
    VLpathRequest* request = nullptr;
    KXGeoPolyLine2DList path;
    PathFinder().ProcessPathRequests(&request, path, KXGeoBoundingBox2D());
    ASSERT_TRUE(VLPathFinder::SearchHandedRequest());
    // Found closed; the door opens before the result is collected: it is searched again.
    ToggleDoor();
    EXPECT_EQ(PathFinder().GetStatus(), 1);
    EXPECT_FALSE(PathFinder().ProcessPathRequests(&request, path, KXGeoBoundingBox2D()));
    ASSERT_TRUE(VLPathFinder::SearchHandedRequest());
    ASSERT_TRUE(PathFinder().ProcessPathRequests(&request, path, KXGeoBoundingBox2D()));
    EXPECT_EQ(request, posted);
    EXPECT_GE(path.Size(), 2u);
    delete request;
}

TEST_F(VLPathWorkerTest, TurningOffMidSearchKeepsTheRequestForTheNextTurnOn) {
    CompileAndLoad(kDoorHall);
    ToggleDoor();
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(PathFinder().TurnOn());
        VLpathRequest* posted = Post(KXGeoPoint2D(100, 100), KXGeoPoint2D(900, 500));
        VLpathRequest* request = nullptr;
        KXGeoPolyLine2DList path;
        PathFinder().ProcessPathRequests(&request, path, KXGeoBoundingBox2D());
        // Wherever the worker is: handed, searching, or done.
        if (round % 2 == 1) SDL_Delay(static_cast<uint32_t>(round % 3));
        PathFinder().TurnOff();
        EXPECT_EQ(PathFinder().GetStatus(), 0) << "no status 3 after the worker left";
        ASSERT_EQ(PathFinder().GetRequests().GetSize(), 1);
        ASSERT_TRUE(PathFinder().TurnOn());
        request = Deliver(path);
        ASSERT_EQ(request, posted);
        EXPECT_GE(path.Size(), 2u);
        delete request;
        PathFinder().TurnOff();
    }
}

TEST_F(VLPathWorkerTest, TheStateWordsAreSavedAfterAnEmptyQueueAndApplied) {
    CompileAndLoad(kDoorHall);
    ToggleDoor();
    {
        KXFile file("finder.sav", KXFile::ModeWrite);
        ASSERT_TRUE(PathFinder().Serialize(file));
    }
    std::vector<uint32_t> saved;
    for (int32_t a = 0; a < VLPathFinder::marrayStates[0].GetSize(); ++a)
        saved.push_back(VLPathFinder::marrayStates[0][a]);
    ToggleDoor();
    {
        KXFile file("finder.sav", KXFile::ModeRead);
        EXPECT_EQ(file.GetSize(), 16 + 1 + 2 + 4 * static_cast<int32_t>(saved.size()));
        ASSERT_TRUE(PathFinder().Serialize(file));
    }
    for (int32_t a = 0; a < VLPathFinder::marrayStates[0].GetSize(); ++a)
        EXPECT_EQ(VLPathFinder::marrayStates[0][a], saved[static_cast<size_t>(a)]);
    // Applied: the door is open again, and the worker was turned on by the load.
    EXPECT_EQ(PathFinder().GetStatus(), 1);
    VLpathRequest* posted = Post(KXGeoPoint2D(500, 100), KXGeoPoint2D(520, 500));
    KXGeoPolyLine2DList path;
    ASSERT_EQ(Deliver(path), posted);
    EXPECT_GE(path.Size(), 2u);
    delete posted;
}

class VLPathGraphDisplayTest : public VLPathWorkerTest {
protected:
    void SetUp() override {
        VLPathWorkerTest::SetUp();
        mpScreen = std::make_unique<KXDrawManager>(false);
        ASSERT_TRUE(mpScreen->OpenScreen(128, 80, 0));
    }
    void TearDown() override {
        mpScreen.reset();
        KXDrawManager::ResetInstance();
        VLPathWorkerTest::TearDown();
    }

    // The screen's pixels of a colour, after a drawing on a cleared screen.
    template <typename Draw>
    int Pixels(uint16_t colour, Draw draw) {
        mpScreen->Fill(0, nullptr, 0, 0);
        draw();
        KXDrawViewport view;
        int count = 0;
        if (!mpScreen->GetSurfaceViewport(0, view, 0)) return -1;
        for (uint16_t y = 0; y < view.muHeight; ++y)
            for (uint16_t x = 0; x < view.muWidth; ++x) count += view.GetPixel(x, y) == colour ? 1 : 0;
        mpScreen->ReleaseSurfaceViewport(view);
        return count;
    }

    std::unique_ptr<KXDrawManager> mpScreen;
};

TEST_F(VLPathGraphDisplayTest, LegsOfActiveLinksAndDockingTicksAreDrawn) {
    CompileAndLoad(kDoorHall);
    const KXGeoBoundingBox2D all(0, 0, 1000, 600);
    const float zoom = 0.125f;
    const auto graph = [&](uint16_t size) { return [&, size] { PathFinder().DrawGraph(all, zoom, size); }; };
    // Legs that hold whatever the door does are blue; those that depend on it red, and only those
    // of its present state are drawn.
    EXPECT_GT(Pixels(0x4BBA, graph(0)), 0);
    const int closed = Pixels(0xFA00, graph(0));
    ToggleDoor();
    const int open = Pixels(0xFA00, graph(0));
    EXPECT_GT(open, 0);
    EXPECT_NE(open, closed);
    // A size the graph does not have draws nothing.
    EXPECT_EQ(Pixels(0x4BBA, graph(5)), 0);
    EXPECT_EQ(Pixels(0xFA00, graph(5)), 0);

    // Docking ticks of the nodes in view, none for a view holding no node.
    EXPECT_GT(Pixels(0xFFFF, [&] { PathFinder().DrawNodes(all, zoom, 0); }), 0);
    EXPECT_EQ(Pixels(0xFFFF, [&] { PathFinder().DrawNodes(KXGeoBoundingBox2D(0, 0, 20, 20), zoom, 0); }), 0);
}

}  // namespace
