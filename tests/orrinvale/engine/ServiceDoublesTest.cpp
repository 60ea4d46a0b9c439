#include <gtest/gtest.h>

#include <vector>

#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLReceiverInterface.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/SyncPathFinder.h"

namespace {

// Notes the subtypes it receives; may unsubscribe itself on the first one.
struct Receiver : VLReceiverInterface {
    Receiver(std::vector<int>& journal, int name) : mJournal(journal), mName(name) {}
    void ReceiveMessage(const VLMessage&) override {
        mJournal.push_back(mName);
        // Clearing the pointer after unsubscribing makes the receiver leave once only; null means
        // it stays subscribed.
        if (mpLeaveFrom != nullptr) {
            mpLeaveFrom->Unsubscribe(this);
            mpLeaveFrom = nullptr;
        }
    }
    // A reference, so several receivers can write into one journal and their calls interleave
    // there.
    std::vector<int>& mJournal;
    int mName;
    VLMessengerInterface* mpLeaveFrom = nullptr;
};

TEST(RecordingMessengerTest, MessagesAreRecordedAndHandedToTheSubscribersInOrder) {
    zrtest::RecordingMessenger bus;
    std::vector<int> journal;
    Receiver engine(journal, 1), game(journal, 2);
    bus.Subscribe(&engine);
    bus.Subscribe(&game);
    // Only an address to compare with later; the journal is never used as a character.
    auto* pc = reinterpret_cast<VLPCInterface*>(&journal);
    bus.ForwardMessage(VLMessagePC(MSG_UNSELECT_CHARACTER, pc, 3));
    bus.ForwardMessage(VLMessageSimple(MSG_STATURE));
    bus.ForwardMessage(VLMessageMouse(MSG_MOUSE_BUTTONS, KXGeoPoint2D(5, 6), 0x41));
    ASSERT_EQ(bus.mvecMessages.size(), 3u);
    // The plain numbers pin the values behind the message names: 18, 33 and 3 for the three
    // messages sent.
    EXPECT_TRUE(bus.mvecMessages[0].Is(VLtypeMessagePC, 18));
    EXPECT_EQ(bus.mvecMessages[0].mpPC, pc);
    EXPECT_EQ(bus.mvecMessages[0].mulParameter, 3u);
    EXPECT_TRUE(bus.mvecMessages[1].Is(VLtypeMessageSimple, 33));
    EXPECT_TRUE(bus.mvecMessages[2].Is(VLtypeMessageMouse, 3));
    EXPECT_EQ(bus.mvecMessages[2].mptPoint, KXGeoPoint2D(5, 6));
    EXPECT_EQ(journal, (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST(RecordingMessengerTest, AReceiverMayLeaveFromInsideItsCall) {
    zrtest::RecordingMessenger bus;
    std::vector<int> journal;
    Receiver engine(journal, 1), game(journal, 2);
    bus.Subscribe(&engine);
    bus.Subscribe(&game);
    // The first message reaches 1, which leaves during its call, and must still reach 2. The
    // second finds only 2, which gives 1, 2, 2.
    engine.mpLeaveFrom = &bus;
    bus.ForwardMessage(VLMessageSimple(MSG_STATURE));
    bus.ForwardMessage(VLMessageSimple(MSG_STATURE));
    EXPECT_EQ(journal, (std::vector<int>{1, 2, 2}));
}

TEST(SyncPathFinderTest, RequestsComeBackOneAFrameWithTheirScriptedPaths) {
    zrtest::SyncPathFinder finder;
    // Both actors are mere addresses, distinct from each other, by which the finder tells whose
    // path is asked for. Only the walker gets a route.
    auto* walker = reinterpret_cast<VLElementActor*>(&finder);
    auto* stuck = reinterpret_cast<VLElementActor*>(&walker);
    KXGeoPolyLine2DList route;
    route.AddLast(KXGeoPoint2D(1, 2));
    route.AddLast(KXGeoPoint2D(3, 4));
    finder.SetPathFor(walker, route);
    auto* first = new VLpathRequest();
    first->mpActor = walker;
    auto* second = new VLpathRequest();
    second->mpActor = stuck;
    finder.AddPathRequest(first);
    finder.AddPathRequest(second);
    VLpathRequest* handed = nullptr;
    KXGeoPolyLine2DList path;
    ASSERT_TRUE(finder.ProcessPathRequests(&handed, path, KXGeoBoundingBox2D()));
    EXPECT_EQ(handed, first);
    EXPECT_EQ(path.Size(), 2);
    // The request handed back is the caller's to delete.
    delete handed;
    // The same path list is passed again, so a size of 0 also shows that the walker's two points
    // do not linger in it.
    ASSERT_TRUE(finder.ProcessPathRequests(&handed, path, KXGeoBoundingBox2D()));
    EXPECT_EQ(handed, second);
    EXPECT_EQ(path.Size(), 0) << "no path scripted: the search failed";
    delete handed;
    EXPECT_FALSE(finder.ProcessPathRequests(&handed, path, KXGeoBoundingBox2D()));
}

TEST(SyncPathFinderTest, CancellingDropsTheActorsQueuedRequest) {
    zrtest::SyncPathFinder::Install();
    VLPathFinderInterface* finder = VLPathFinderInterface::mpFactory();
    auto* actor = reinterpret_cast<VLElementActor*>(finder);
    auto* request = new VLpathRequest();
    request->mpActor = actor;
    finder->AddPathRequest(request);
    finder->CancelPathRequest(actor);
    VLpathRequest* handed = nullptr;
    KXGeoPolyLine2DList path;
    EXPECT_FALSE(finder->ProcessPathRequests(&handed, path, KXGeoBoundingBox2D()));
    delete finder;
    // The factory is static and would otherwise stay installed for the tests that follow.
    VLPathFinderInterface::ResetFactory();
}

TEST(ServiceDoublesTest, AnInstalledDoubleIsTheServiceForItsScope) {
    zrtest::RecordingSound sound;
    {
        zrtest::Installed<VLSoundInterface> installed(&sound);
        VLSoundInterface::mpInstance->PlayFx(470, KXGeoPoint2D(10, 20), 9);
        VLSoundInterface::mpInstance->PlayJingle(VLjingle(0));
    }
    // The end of the scope leaves no service installed, while the recording can still be read
    // because the double was declared outside.
    EXPECT_EQ(VLSoundInterface::mpInstance, nullptr);
    EXPECT_EQ(sound.mCalls, (std::vector<std::string>{"PlayFx(470, (10, 20), 9)", "PlayJingle(0)"}));
    // Counting goes by the call's name alone, without its arguments.
    EXPECT_EQ(sound.Count("PlayFx"), 1u);
}

}  // namespace
