// The operations of the AI still to come: counted, answering nothing, and named in one table.
#include <gtest/gtest.h>

#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"

namespace {

TEST(VLAIPendingTest, APendingOperationIsCountedAndAnswersNothing) {
    VLAIPending::ResetCounts();
    EXPECT_EQ(VLArtificialIntelligence::ValueBetween(200, 100, 100), 0);
    EXPECT_EQ(VLArtificialIntelligence::ValueBetween(200, 100, 50), 0);
    const KXGeoVector3D point = VLArtificialIntelligence::PositionToPoint3D(VLposition{5.0f, 6.0f, nullptr, 0}, true);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(VLArtificialIntelligence::RemarkToString(VLremark(3)), "");
    EXPECT_EQ(VLAIPending::Count("ValueBetween"), 2u);
    EXPECT_EQ(VLAIPending::Count("PositionToPoint3D"), 1u);
    EXPECT_EQ(VLAIPending::Reached(), (std::vector<std::string>{"PositionToPoint3D", "ValueBetween", "RemarkToString"}));
    VLAIPending::ResetCounts();
    EXPECT_TRUE(VLAIPending::Reached().empty());
}

TEST(VLAIPendingTest, OnlyTheNamesOfTheTableArePending) {
    EXPECT_TRUE(VLAIPending::IsPending("SeekArea"));
    EXPECT_FALSE(VLAIPending::IsPending("GetBoredTime")) << "built";
    EXPECT_FALSE(VLAIPending::IsPending("Seek"));
    static_assert(VLAIPending::IndexOf("GoTo") >= 0);
    static_assert(VLAIPending::IndexOf("GoToo") == -1);
    for (int32_t i = 0; i < VLAIPending::kCount; ++i) {
        EXPECT_EQ(VLAIPending::IndexOf(VLAIPending::kPending[i]), i) << VLAIPending::kPending[i] << " is listed twice";
    }
}

}  // namespace
