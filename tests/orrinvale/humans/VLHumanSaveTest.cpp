// The human's save part: rows of later stream versions, empty lists, the shoot list's references
// fixed after the world is read, and two fighters saved, loaded and saved again byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using humantest::HumanTest;
using ByteList = std::vector<uint8_t>;

class HumanSaveTest : public HumanTest {
protected:
    ByteList Save(VLElementActorHuman& human, uint32_t version = KXFile::CurrentStreamVersion) {
        bool written = false;
        ByteList bytes = Write([&](KXFile& file) { return human.Serialize(file); }, &written, version);
        EXPECT_TRUE(written);
        return bytes;
    }
};

TEST_F(HumanSaveTest, LaterRowsAreReadOnlyFromTheirVersions) {
    auto* human = MakeHuman();
    human->mbBodyDetectable = true;
    human->meSmalltalkHint = VLswordStrike(3);
    human->mpSmalltalkHintSender = MakeHuman();
    for (uint32_t version : {20u, 21u, 27u, 28u, 32u, 33u}) {
        const ByteList bytes = Save(*human, version);
        auto* reader = MakeHuman();
        ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return reader->Serialize(file); }, version)) << version;
        EXPECT_EQ(reader->mbBodyDetectable, version >= 21) << version;
        EXPECT_EQ(reader->meSmalltalkHint, version >= 33 ? 3u : 11u) << version;
        EXPECT_EQ(reader->mpSmalltalkHintSender, version >= 33 ? human->mpSmalltalkHintSender : nullptr) << version;
        ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return human->Serialize(file); }, version));
        EXPECT_EQ(Save(*human, version), bytes) << version;
    }
    // Version 27 holds no shoot list: a list held before the load is emptied.
    const ByteList old = Save(*human, 27);
    auto* reader = MakeHuman();
    auto* queued = new VLSequenceElementInteraction(1, VLcommand(35), reader, human);
    reader->mlistShootList.InsertLast(queued);
    ASSERT_TRUE(Read(old, [&](KXFile& file) { return reader->Serialize(file); }, 27));
    EXPECT_FALSE(reader->HasPendingShots());
    delete queued;
}

TEST_F(HumanSaveTest, EmptyListsWriteCountsOfZeroAndAnEmptyShotLoadsEmpty) {
    auto* human = MakeHuman();
    const ByteList bytes = Save(*human);
    // The tail: shoot-list count (u32), then the hint (u32) and its sender (none).
    ASSERT_GT(bytes.size(), 12u);
    const uint8_t tail[12] = {0, 0, 0, 0, 11, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 12, tail, 12), 0);

    // One queued shot naming no element: the entry is empty at once.
    ByteList one(bytes.begin(), bytes.end() - 12);
    const uint8_t shot[16] = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 11, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    one.insert(one.end(), shot, shot + 16);
    auto* reader = MakeHuman();
    ASSERT_TRUE(Read(one, [&](KXFile& file) { return reader->Serialize(file); }));
    ASSERT_EQ(reader->mlistShootList.GetSize(), 1);
    EXPECT_EQ(reader->mlistShootList[0], nullptr);
    reader->mlistShootList.Destroy();

    // A count larger than the entries there fails without making them.
    ByteList lying(bytes.begin(), bytes.end() - 12);
    const uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x0F};
    lying.insert(lying.end(), huge, huge + 4);
    zrtest::ReportLog reports;
    EXPECT_FALSE(Read(lying, [&](KXFile& file) { return reader->Serialize(file); }));
    EXPECT_EQ(reader->mlistShootList.GetSize(), 0);
    EXPECT_FALSE(reports.mvecReports.empty());
}

TEST_F(HumanSaveTest, TwoFightersWithAQueuedShotComeBackByteForByte) {
    auto* a = MakeHuman();
    auto* b = MakeHuman(KXGeoPoint2D(120.0f, 100.0f));
    a->mlistOpponents.InsertLast({b, nullptr});
    b->mlistOpponents.InsertLast({a, nullptr});
    a->mlistStruckHumans.InsertLast(b);
    a->muwFatigue = 12;
    a->muwGuardCountdown = 7;
    b->mbKeepSwordfightDistance = true;
    auto* shot = new VLSequenceElementInteraction(1, VLcommand(35), a, b);
    Manager().LaunchSequenceElement("", 0, shot);
    a->AddSequenceToShootList(shot);
    Give(*b, 161);

    auto save = [&](VLSequenceManager& manager) {
        return Write([&](KXFile& file) { return a->Serialize(file) && b->Serialize(file) && manager.Serialize(file); });
    };
    const ByteList bytes = save(Manager());
    a->mlistOpponents.Destroy();
    b->mlistOpponents.Destroy();
    a->mlistStruckHumans.Destroy();
    a->ClearShootList();
    VLSequenceManager fresh;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return a->Serialize(file) && b->Serialize(file) && fresh.Serialize(file); }));
    ASSERT_TRUE(fresh.SetAllPreSerializedPointers());
    ASSERT_EQ(a->mlistOpponents.GetSize(), 1);
    EXPECT_EQ(a->mlistOpponents[0].mpOpponent, b);
    EXPECT_EQ(b->mlistOpponents[0].mpOpponent, a);
    ASSERT_EQ(a->mlistStruckHumans.GetSize(), 1);
    EXPECT_EQ(a->mlistStruckHumans[0], b);
    ASSERT_EQ(a->mlistShootList.GetSize(), 1);
    ASSERT_NE(a->mlistShootList[0], nullptr);
    EXPECT_EQ(a->mlistShootList[0]->mulID, shot->mulID);
    EXPECT_EQ(a->muwFatigue, 12u);
    EXPECT_TRUE(b->mbKeepSwordfightDistance);
    EXPECT_EQ(save(fresh), bytes);
    a->ClearShootList();
    a->mlistOpponents.Destroy();
    b->mlistOpponents.Destroy();
}

}  // namespace
