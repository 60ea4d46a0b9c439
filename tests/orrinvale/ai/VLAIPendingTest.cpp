// The operations of the AI still to come: counted, answering nothing, and named in one table.
#include <gtest/gtest.h>

#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "zozorev/core/KXFile.h"

namespace {

TEST(VLAIPendingTest, APendingOperationIsCountedAndAnswersNothing) {
    VLAIPending::ResetCounts();
    VLAIStatics ai;
    KXFile file;
    EXPECT_FALSE(ai.SerializeAllAI(file));
    EXPECT_FALSE(ai.SerializeAllAI(file));
    EXPECT_EQ(VLAIPending::Count("SerializeAllAI"), 2u);
    EXPECT_EQ(VLAIPending::Count("Noise"), 0u);
    EXPECT_EQ(VLAIPending::Reached(), (std::vector<std::string>{"SerializeAllAI"}));
    VLAIPending::ResetCounts();
    EXPECT_TRUE(VLAIPending::Reached().empty());
}

TEST(VLAIPendingTest, OnlyTheNamesOfTheTableArePending) {
    EXPECT_TRUE(VLAIPending::IsPending("SeekArea"));
    EXPECT_FALSE(VLAIPending::IsPending("GetBoredTime")) << "built";
    EXPECT_FALSE(VLAIPending::IsPending("GoTo")) << "built";
    EXPECT_FALSE(VLAIPending::IsPending("Seek"));
    EXPECT_FALSE(VLAIPending::IsPending("Color")) << "built";
    static_assert(VLAIPending::IndexOf("GetNearestDoor") >= 0);
    static_assert(VLAIPending::IndexOf("GetNearestDoo") == -1);
    for (int32_t i = 0; i < VLAIPending::kCount; ++i) {
        EXPECT_EQ(VLAIPending::IndexOf(VLAIPending::kPending[i]), i) << VLAIPending::kPending[i] << " is listed twice";
    }
}

}  // namespace
