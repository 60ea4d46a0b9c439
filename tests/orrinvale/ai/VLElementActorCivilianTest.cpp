// The civilian actor: its mission record as the level generator writes it, its faults, the
// profile's queries, the beggar's orders and payments (the scroll groups revealed and the remark
// that tells what is left), the scroll bearer's protection, and its save part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "zozorev/render/KXPixelFormat.h"
#include "tests/orrinvale/ai/CivilianFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/SeedCorpus.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "zozorev/core/Toolbox.h"

namespace civiliantest {
namespace {

using CivilianActorTest = CivilianWorld;

// The scripts switch takes a function rather than a flag, so scripting is turned on by handing
// over this one and off by handing over the other. The call is static and belongs to no fixture
// object, so a test that turns scripts on also turns them off again.
bool ScriptsOn() { return true; }
bool ScriptsOff() { return false; }

TEST_F(CivilianActorTest, AGeneratedRecordLoadsEveryFieldAsWritten) {
    levelrecords::CivilianRecord record = Record(400, 300, Beggar);
    // Only the low hexadecimal digit of the facing reaches the sprite: 0x36 is expected as
    // direction 6, both as the current and as the target direction.
    record.facing = 0x36;
    record.initialAction = 3;
    record.material = 2;
    record.route = 0xFFFF;
    record.money = 70;
    record.scrollGroups = {{4, 1}, {}, {9}};
    record.script = "Beggar";
    // The class has to be loaded and the switch turned on before the civilian is added, because
    // the record's script name is bound while the record is read.
    zrtest::ScriptTest::Load("class Beggar\nfunction Initialize\n BeginFunction\n Return\n");
    Toolbox::SetScriptsSwitch(&ScriptsOn);
    // The capture surrounds just the loading, so the line searched below can only come from this
    // civilian.
    testing::internal::CaptureStderr();
    VLElementActorCivilian* beggar = AddCivilian(record);
    const std::string line = testing::internal::GetCapturedStderr();
    Toolbox::SetScriptsSwitch(&ScriptsOff);
    EXPECT_NE(line.find("Civilian ID: 3 file:peasant Name:Peasant beggar scripted:Beggar\n"), std::string::npos) << line;
    EXPECT_TRUE(beggar->mbScriptBound);
    EXPECT_EQ(beggar->mstrScriptClass, "Beggar");
    const VLSpriteInterface& sprite = *beggar->mpSprite;
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(400.0f, 300.0f));
    EXPECT_EQ(sprite.musDirection, 6u);
    EXPECT_EQ(sprite.musTargetDirection, 6u);
    EXPECT_EQ(sprite.mulMaterial, 2u);
    EXPECT_EQ(sprite.mpSector->GetId(), static_cast<uint32_t>(LevelObject("field").sector));
    EXPECT_EQ(beggar->mulInitialAction, 3u);
    EXPECT_EQ(beggar->mpProfile, ProfileAt(Beggar));
    EXPECT_EQ(beggar->muwPatrolPathID, 0xFFFF);
    EXPECT_EQ(beggar->GetMoney(), 70u);
    // The groups are indexed right after this, so a missing array has to end the test here instead
    // of being read through a null pointer.
    ASSERT_TRUE(beggar->mpScrollGroups);
    EXPECT_EQ(beggar->mpScrollGroups[0], (std::vector<uint16_t>{4, 1}));
    EXPECT_TRUE(beggar->mpScrollGroups[1].empty());
    EXPECT_EQ(beggar->mpScrollGroups[2], (std::vector<uint16_t>{9}));
    // The record wrote three groups, and the rest of the fixed array has to exist as empty groups.
    // RevealScrolls steps through them by index without knowing how many were written.
    for (uint32_t group = 3; group < VLElementActorCivilian::kScrollGroups; ++group) {
        EXPECT_TRUE(beggar->mpScrollGroups[group].empty());
    }
    EXPECT_EQ(beggar->mulNextGroup, 0u);
    EXPECT_EQ(beggar->mulCode, 4u);
    EXPECT_EQ(beggar->muwMasterCode, 0x102u);
    EXPECT_EQ(beggar->GetSpeechID(), 0x47454243u);
    EXPECT_TRUE(beggar->mbBlip) << "not the band's forest";
    // A blip starts on the blip profile (frame kind 1), so that revealing it has a profile to
    // switch away from.
    EXPECT_EQ(zrtest::ScriptedSprite::Of(*beggar).mlLastFrameKind, 1);

    // A townsman has no groups; a VIP is outlined in purple.
    testing::internal::CaptureStderr();
    VLElementActorCivilian* vip = AddCivilian(Record(500, 300, VIP));
    // The expected text ends directly after the name. This record names no script and the switch
    // is off again, so no "scripted:" part may follow.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Civilian ID: 4 file:peasant Name:Peasant vip\n"),
              std::string::npos);
    EXPECT_FALSE(vip->mpScrollGroups);
    EXPECT_EQ(vip->mauwOutlineColors[0], KXPixel565::Pack(115, 40, 203));
    EXPECT_EQ(beggar->mauwOutlineColors[2], KXPixel565::Pack(0, 190, 255));
}

TEST_F(CivilianActorTest, TheProfileGivesKindCampAndTheFixedValues) {
    const struct {
        uint32_t profile;
        bool child, beggar, vip;
        uint32_t camp;
    } rows[] = {
        {Townsman, false, false, false, 0},
        {Hostile, false, false, false, 1},
        {Child, true, false, false, 1},
        {Beggar, false, true, false, 0},
        {VIP, false, false, true, 1},
    };
    // Each row adds its own civilian from the same record position, so the profile is the only
    // thing that differs between the rows.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.profile);
        VLElementActorCivilian* civilian = AddCivilian(300, 300, row.profile);
        EXPECT_EQ(civilian->IsChild(), row.child);
        EXPECT_EQ(civilian->IsBeggar(), row.beggar);
        EXPECT_EQ(civilian->IsCivilianVIP(), row.vip);
        // The same question is asked through the NPC type, because code that holds only an NPC
        // pointer must get the civilian's own answer.
        EXPECT_EQ(AsNPC(civilian)->IsBeggar(), row.beggar);
        EXPECT_EQ(civilian->GetCamp(), row.camp);
        // From here on the values do not depend on the row: children, beggars and VIPs share one
        // healing speed, one life maximum and the same materials.
        EXPECT_EQ(civilian->GetConcussionHealingSpeed(), 500);
        EXPECT_EQ(civilian->GetMaxLifePoints(), 100);
        EXPECT_EQ(civilian->GetWeaponMaterial(), VLWeaponMaterial(0));
        EXPECT_EQ(civilian->GetArmorMaterial(), VLArmorMaterial(0));
        EXPECT_EQ(civilian->mulReactionWord, 2u);
    }
}

TEST_F(CivilianActorTest, BadRecordsAreFatal) {
    // One record is reused and changed step by step. Each fault is repaired before the next is
    // set, since otherwise the earlier report would come first and hide the one under test.
    levelrecords::CivilianRecord record = Record(950, 620);
    record.profile = 9;
    // When the report comes, Read does not return and there is nothing to delete. The delete only
    // matters if the report fails to come, when it frees the civilian that was read after all.
    EXPECT_FATAL_REPORT(delete Read(record), "The civilian's profile 9 is not in the design table (5 records)");
    record.profile = Hostile;
    // This obstacle does exist in the level, but it is no projection area, so the report is about
    // its kind and not about its index.
    record.obstacle = static_cast<uint16_t>(LevelObject("wall-sight").index);
    EXPECT_FATAL_REPORT(delete Read(record),
                        "DA FÄLLT MIR NICHTS MEHR EIN ! Civilian (950,620) not lying on projection area !");
    // The dais is a projection area, which passes the previous check. Moving x from 950 to 400
    // then puts the point outside its screen box, and the second check reports.
    record.obstacle = static_cast<uint16_t>(LevelObject("dais").index);
    record.x = 400;
    EXPECT_FATAL_REPORT(
        delete Read(record),
        "DA FÄLLT MIR NICHTS MEHR EIN ! Civilian (400,620) map position not lying in projection area screen box !");
    // Without an obstacle neither projection check applies, so the reading gets as far as the
    // sector.
    record.obstacle = levelrecords::kNoObstacle;
    record.sector = 9999;
    EXPECT_FATAL_REPORT(delete Read(record), "A civilian record names sector 9999, which the level does not have");

    // A route the hiking guide does not have stops the level's start.
    record.sector = static_cast<uint16_t>(LevelObject("field").sector);
    record.route = 40;
    // Reading accepts the unknown route, so this call stands outside the expectation. The route is
    // looked up only when the level starts.
    AddCivilian(record);
    EXPECT_FATAL_REPORT(Start(), "Assigned illegal path on point (400.000000,620.000000) !");
}

TEST_F(CivilianActorTest, ABeggarsGroupsCutShortAreFatal) {
    levelrecords::CivilianRecord record = Record(400, 300, Beggar);
    record.scrollGroups = {{1, 2, 3}};
    {
        // The inner block closes the file at its end, so that everything is on the disk before the
        // bytes are read back.
        KXFile file("civilian.bin", KXFile::ModeWrite);
        DataWriter out(file);
        EXPECT_TRUE(levelrecords::PutCivilianRecord(out, record));
        EXPECT_TRUE(out.Finish());
    }
    // Cut inside the first group.
    std::vector<char> bytes = zrtest::ReadFileBytes("civilian.bin");
    // The fixed fields in front of the groups stay whole, so the reading gets through them and
    // fails in the scrolls, as the name in the message shows.
    bytes.resize(34);
    zrtest::WriteFileBytes("cut.bin", bytes);
    KXFile file("cut.bin", KXFile::ModeRead);
    // The actor is read straight from the stream here, because the Read helper takes a record and
    // could not pass on a file that has been cut.
    VLElementActorCivilian beggar;
    EXPECT_FATAL_REPORT(beggar.InitializeFromMissionStream(file), "Truncated civilian's scrolls record");
}

// The payments of a beggar whose groups are {0}, {0} again, {1 and an identifier that names no
// scroll}, {2}, then six empty groups.
TEST_F(CivilianActorTest, EachPaymentRevealsTheNextGroupAndSaysWhatIsLeft) {
    levelrecords::CivilianRecord record = Record(400, 300, Beggar);
    record.scrollGroups = {{0}, {0}, {1, 77}, {2}};
    VLElementActorCivilian* beggar = AddCivilian(record);
    // The identifiers in the groups count the scrolls in the order they were added, so 0, 1 and 2
    // name these three and group {1, 77} reveals the second.
    VLElementScroll* scrolls[3] = {AddScroll({500, 300}), AddScroll({520, 300}), AddScroll({540, 300})};
    Start();
    EXPECT_TRUE(beggar->AreThereRevealableScrolls());
    EXPECT_FALSE(VLElementActorCivilian::IsScrollRevealable(77)) << "names no scroll";
    // With three scrolls the highest identifier is 2, so 3 is the first that names none. A group
    // made only of such identifiers counts as having nothing to reveal.
    EXPECT_FALSE(beggar->ContainRevealableScrolls({77, 3}));

    const struct {
        uint16_t remark;
        int32_t shown;  // the scroll revealed, -1 none
    } payments[] = {
        {99, 0},    // more groups hold revealable scrolls
        {100, -1},  // the scroll is out already: nothing now, more later
        {99, 1},    // the identifier that names no scroll is passed over
        {101, 2},   // the last revealable scroll
        {102, -1}, {102, -1}, {102, -1}, {102, -1}, {102, -1}, {102, -1},
        {102, -1},  // the eleventh payment: nothing left, nothing done
    };
    // The test keeps its own count of the groups used and compares it with mulNextGroup after each
    // payment.
    uint32_t group = 0;
    for (const auto& payment : payments) {
        SCOPED_TRACE(group);
        mMinimap.mCalls.clear();
        // No frame runs between the payments, so the silence of 3 would still stand from the one
        // before. Reset to 0, it shows whether this payment set it, which the eleventh must not.
        beggar->muwBeggarSilence = 0;
        beggar->RevealScrolls();
        ASSERT_FALSE(Remarks(*beggar).empty());
        // For the eleventh payment this check proves little, since the 102 of the tenth is still
        // the last remark. The silence staying 0 is what shows that nothing was done.
        EXPECT_EQ(Remarks(*beggar).back(), payment.remark);
        if (payment.shown >= 0) {
            EXPECT_EQ(scrolls[payment.shown]->GetStatus(), VLElementScroll::Status(1));
            EXPECT_EQ(mMinimap.Count("SetHighlighted"), 1u);
            EXPECT_EQ(mMinimap.Count("DisplayForDelayedElements"), 1u);
        } else {
            EXPECT_EQ(mMinimap.Count("SetHighlighted"), 0u);
            EXPECT_EQ(mMinimap.Count("DisplayForDelayedElements"), 0u);
        }
        // Ten payments use groups 0 to 9 and bring the index to 10. The eleventh finds it at the
        // end, so it stays at 10 and may not run past the array.
        const bool told = group < VLElementActorCivilian::kScrollGroups;
        if (told) ++group;
        EXPECT_EQ(beggar->mulNextGroup, group);
        EXPECT_EQ(beggar->muwBeggarSilence, told ? 3 : 0) << "a paid beggar keeps quiet";
    }
    EXPECT_FALSE(beggar->AreThereRevealableScrolls());
}

// A group whose scrolls are all out already reveals nothing and is used up all the same, with
// remark 100 while a later group holds a scroll still hidden, 102 when none does.
TEST_F(CivilianActorTest, AGroupAlreadyRevealedIsUsedUpWith100Or102) {
    VLElementScroll* scrolls[2] = {AddScroll({500, 300}), AddScroll({520, 300})};
    Start();
    const struct {
        const char* mpName;
        std::vector<std::vector<uint16_t>> groups;
        // Scroll 0 was found before the first payment.
        bool mbFirstFound;
        // There is one remark for each group, and the loop below pays once for each remark. In the
        // second row the first payment says 99, the second finds scroll 0 out but scroll 1 hidden
        // and says 100, and the third says 101.
        std::vector<uint16_t> remarks;
    } rows[] = {
        {"the same scroll twice, nothing after", {{0}, {0}}, false, {101, 102}},
        {"the same scroll twice, another after", {{0}, {0}, {1}}, false, {99, 100, 101}},
        {"a scroll found first, another after", {{0}, {1}}, true, {100, 101}},
        {"a scroll found first, nothing after", {{0}}, true, {102}},
    };
    // Every row puts its beggar 40 further along x (300, 340, 380, 420), because the beggars of
    // the earlier rows are still in the level.
    uint16_t x = 300;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpName);
        // The rows share the two scrolls, so what an earlier row revealed has to be hidden again
        // before the next one starts.
        for (VLElementScroll* scroll : scrolls) scroll->mStatus = VLElementScroll::Status(0);
        // Revealing by identifier goes past the beggar and uses up none of his groups, just as if
        // the player had found the scroll himself.
        if (row.mbFirstFound) VLElementActorCivilian::RevealScroll(0);
        levelrecords::CivilianRecord record = Record(x, 400, Beggar);
        x = static_cast<uint16_t>(x + 40);
        record.scrollGroups = row.groups;
        VLElementActorCivilian* beggar = AddCivilian(record);
        std::vector<uint16_t> remarks;
        for (size_t payment = 0; payment < row.remarks.size(); ++payment) {
            beggar->RevealScrolls();
            remarks.push_back(Remarks(*beggar).back());
            // The index moves on after every payment, even one that revealed nothing. Otherwise a
            // group already found would hold back all the groups behind it.
            EXPECT_EQ(beggar->mulNextGroup, payment + 1) << "the group is used up";
        }
        EXPECT_EQ(remarks, row.remarks);
        EXPECT_FALSE(beggar->AreThereRevealableScrolls());
    }
}

TEST_F(CivilianActorTest, APaymentPlaysTheBeggarsThreeAnimationsAndRevealsInTheMiddle) {
    levelrecords::CivilianRecord record = Record(400, 300, Beggar);
    record.scrollGroups = {{0}};
    VLElementActorCivilian* beggar = AddCivilian(record);
    VLElementScroll* scroll = AddScroll({500, 300});
    Start();
    // This element is never launched. It only lets the beggar be asked about the command, so it
    // can live on the stack.
    VLSequenceElement probe(1, VLcommand(118), beggar);
    EXPECT_EQ(beggar->DeterminePriority(&probe), VLpriority(8));
    probe.mePriority = VLpriority(3);
    EXPECT_EQ(beggar->DeterminePriority(&probe), VLpriority(3)) << "a decided priority stays";
    // The sevens differ from all the expected results, so a flag that GetTransitionFlags left
    // unwritten would be noticed.
    uint32_t action = 7, posture = 7, finalAction = 7;
    beggar->GetTransitionFlags(&probe, action, posture, finalAction);
    EXPECT_EQ(action, 0u);
    EXPECT_EQ(posture, 0x1u);
    EXPECT_EQ(finalAction, 0u);

    // The launched element is allocated because the sequence manager takes it over, and the test
    // does not delete it.
    auto* pay = new VLSequenceElement(1, VLcommand(118), beggar);
    beggar->mpSequenceManager->LaunchSequenceElement("", 0, pay);
    std::vector<uint32_t> played;
    bool hiddenDuringTheMiddle = false;
    for (int32_t frame = 0; frame < 40; ++frame) {
        Tick();
        const VLOrder* order = beggar->mpCurrentOrder;
        if (order == nullptr) continue;
        const uint32_t animation = order->meAnimation;
        // An animation lasts several frames, so it is noted only when it changes. The list then
        // holds the order of the animations and not their lengths.
        if (played.empty() || played.back() != animation) played.push_back(animation);
        // One frame of the middle animation with the scroll still hidden is enough. It rules out
        // that the scroll comes out when that animation begins.
        if (animation == 265) hiddenDuringTheMiddle |= scroll->GetStatus() == VLElementScroll::Status(0);
    }
    // The range below reaches to begin() + 3, which would run past the end of a shorter list.
    ASSERT_GE(played.size(), 3u);
    // Only the first three are compared, since the beggar may go on to other animations within the
    // 40 frames.
    EXPECT_EQ(std::vector<uint32_t>(played.begin(), played.begin() + 3), (std::vector<uint32_t>{264, 265, 266}));
    EXPECT_TRUE(hiddenDuringTheMiddle) << "revealed when the middle animation ends";
    EXPECT_EQ(scroll->GetStatus(), VLElementScroll::Status(1));
    EXPECT_EQ(Remarks(*beggar).back(), 101);
}

TEST_F(CivilianActorTest, ABeggarRefusesAWalkButTakesAGesture) {
    VLElementActorCivilian* beggar = AddCivilian(400, 300, Beggar);
    VLElementActorCivilian* townsman = AddCivilian(500, 300, Townsman);
    Start();
    auto* walk = new VLSequenceElement(1, VLcommand(20), beggar);
    beggar->mpSequenceManager->LaunchSequenceElement("", 0, walk);
    // Instruct is asked directly after the launch, because its answer is what tells whether the
    // beggar takes the command.
    EXPECT_FALSE(beggar->Instruct(walk));
    auto* gesture = new VLSequenceElement(1, VLcommand(143), beggar);
    beggar->mpSequenceManager->LaunchSequenceElement("", 0, gesture);
    EXPECT_TRUE(beggar->Instruct(gesture));
    // The townsman gets the same command 20 that the beggar refused, which shows that the refusal
    // depends on who is asked and not on the command.
    auto* other = new VLSequenceElement(1, VLcommand(20), townsman);
    townsman->mpSequenceManager->LaunchSequenceElement("", 0, other);
    EXPECT_TRUE(townsman->Instruct(other)) << "other civilians take everything";
}

TEST_F(CivilianActorTest, BasicMovementsPlayTheStandingAnimation) {
    VLElementActorCivilian* civilian = AddCivilian(400, 300, Townsman);
    Start();
    // All five basic movements have to end on animation 0, whichever of them the order names.
    for (uint32_t animation = 0; animation <= 4; ++animation) {
        SCOPED_TRACE(animation);
        VLOrder order;
        order.meAnimation = VLanimation(animation);
        civilian->Execute(&order);
        EXPECT_EQ(civilian->mpSprite->GetCurrentAnimation(), VLanimation(0));
    }
    // While he is frozen an order is neither worked on nor finished. It reports that it goes on,
    // so that it is still there when he thaws.
    civilian->mbFrozen = true;
    VLOrder order;
    EXPECT_EQ(civilian->Execute(&order), VLElementActor::StatusGoesOn);
    // He is thawed first, so that the result below comes from the missing order and not from the
    // freeze.
    civilian->mbFrozen = false;
    EXPECT_EQ(civilian->Execute(nullptr), VLElementActor::StatusDone);
}

TEST_F(CivilianActorTest, AScrollBearerLosesNoLifeAndStaysConscious) {
    VLElementActorCivilian* bearer = AddCivilian(400, 300, Townsman);
    VLElementActorCivilian* other = AddCivilian(500, 300, Townsman);
    Start();
    // Both men have the same profile and take the same blows. The attached scroll is the only
    // difference, so it alone accounts for the protection.
    bearer->mpAttachedScroll = AddScroll({400, 300});
    for (VLElementActorCivilian* civilian : {bearer, other}) {
        civilian->GetWounded(30, nullptr);
        civilian->AddConcussionOfTheBrain(200, nullptr);
    }
    EXPECT_EQ(bearer->GetLifePoints(), 100);
    EXPECT_EQ(bearer->GetConcussion(), 0);
    EXPECT_LT(other->GetLifePoints(), 100);
    EXPECT_GT(other->GetConcussion(), 0);
}

}  // namespace
}  // namespace civiliantest
