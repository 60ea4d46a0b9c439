// The operations of the AI still to come: counted, answering nothing, and named in one table.
#include <gtest/gtest.h>

#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"

namespace {

TEST(VLAIPendingTest, APendingOperationIsCountedAndAnswersNothing) {
    VLAIPending::ResetCounts();
    EXPECT_EQ(VLArtificialIntelligence::Color(255, 255, 255, 16), 0);
    EXPECT_EQ(VLArtificialIntelligence::Color(255, 255, 255, 15), 0);
    VLnoise noise;
    noise.muwVolume = 7;
    VLElementActorNPC::SetNoiseVolume(noise, nullptr);
    EXPECT_EQ(noise.muwVolume, 7) << "nothing done";
    EXPECT_EQ(VLAIPending::Count("Color"), 2u);
    EXPECT_EQ(VLAIPending::Count("SetNoiseVolume"), 1u);
    EXPECT_EQ(VLAIPending::Reached(), (std::vector<std::string>{"Color", "SetNoiseVolume"}));
    VLAIPending::ResetCounts();
    EXPECT_TRUE(VLAIPending::Reached().empty());
}

TEST(VLAIPendingTest, OnlyTheNamesOfTheTableArePending) {
    EXPECT_TRUE(VLAIPending::IsPending("SeekArea"));
    EXPECT_FALSE(VLAIPending::IsPending("GetBoredTime")) << "built";
    EXPECT_FALSE(VLAIPending::IsPending("GoTo")) << "built";
    EXPECT_FALSE(VLAIPending::IsPending("Seek"));
    static_assert(VLAIPending::IndexOf("GetNearestDoor") >= 0);
    static_assert(VLAIPending::IndexOf("GetNearestDoo") == -1);
    for (int32_t i = 0; i < VLAIPending::kCount; ++i) {
        EXPECT_EQ(VLAIPending::IndexOf(VLAIPending::kPending[i]), i) << VLAIPending::kPending[i] << " is listed twice";
    }
}

}  // namespace
