// The operations of the AI still to come: counted, answering nothing, and named in one table.
#include <gtest/gtest.h>

#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorNPC.h"

namespace {

TEST(VLAIPendingTest, APendingOperationIsCountedAndAnswersNothing) {
    VLAIPending::ResetCounts();
    VLAIStatics ai;
    ai.AddBeggarForAllIntelligentSeekingSoldiers(nullptr);
    ai.AddBeggarForAllIntelligentSeekingSoldiers(nullptr);
    EXPECT_EQ(VLAIPending::Count("AddBeggarForAllIntelligentSeekingSoldiers"), 2u);
    EXPECT_EQ(VLAIPending::Count("Noise"), 0u);
    EXPECT_EQ(VLAIPending::Reached(), (std::vector<std::string>{"AddBeggarForAllIntelligentSeekingSoldiers"}));
    VLAIPending::ResetCounts();
    EXPECT_TRUE(VLAIPending::Reached().empty());
}

TEST(VLAIPendingTest, OnlyTheNamesOfTheTableArePending) {
    EXPECT_TRUE(VLAIPending::IsPending("ForgetAllNearbyCoins"));
    EXPECT_FALSE(VLAIPending::IsPending("GetBoredTime")) << "built";
    EXPECT_FALSE(VLAIPending::IsPending("GoTo")) << "built";
    EXPECT_FALSE(VLAIPending::IsPending("Seek"));
    EXPECT_FALSE(VLAIPending::IsPending("Color")) << "built";
    static_assert(VLAIPending::IndexOf("ForgetAllNearbyCoins") >= 0);
    static_assert(VLAIPending::IndexOf("ForgetAllNearbyCoin") == -1);
    for (int32_t i = 0; i < VLAIPending::kCount; ++i) {
        EXPECT_EQ(VLAIPending::IndexOf(VLAIPending::kPending[i]), i) << VLAIPending::kPending[i] << " is listed twice";
    }
}

}  // namespace
