// The run's milestones: logged, and told to an installed observer in the order reached.
#include "zozorev/core/KXCheckpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KXCheckpoint, AReachedCheckpointIsLoggedAndToldToTheObserverUntilItIsRemoved) {
    std::vector<std::string> reached;
    // The observer keeps a reference to this local vector, so it has to be removed before the test
    // returns.
    KXCheckpoint::SetObserver([&](const char* name) { reached.emplace_back(name); });
    testing::internal::CaptureStderr();
    KXCheckpoint::Reach(KXCheckpoint::kMainMenu);
    KXCheckpoint::Reach(KXCheckpoint::kExit);
    KXCheckpoint::SetObserver(nullptr);
    // Reached with no observer installed, this one is still logged: stderr holds three lines, the
    // vector only the first two names.
    KXCheckpoint::Reach(KXCheckpoint::kSlides);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Checkpoint main-menu\nCheckpoint exit\nCheckpoint slides\n");
    EXPECT_EQ(reached, (std::vector<std::string>{"main-menu", "exit"}));
}
