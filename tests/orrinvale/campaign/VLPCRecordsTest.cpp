// The gang member's records: the status made from a design record on each difficulty, the shared
// and missing ammunition counters, generated names, and the save streams of the status and the
// description.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "tests/support/CallLog.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/KXStringTableSource.h"
#include "zozorev/core/Toolbox.h"

namespace {

// Menu text n reads "T<n>"; with `mbSameName` every text reads "Jack".
class MenuTexts : public KXStringTableSource {
public:
    // The index inside the text lets a test read back which menu text was asked for. The same text
    // for all of them makes each generated name equal, which forces the case of names already
    // taken.
    bool GetStringForResource(int32_t, uint32_t index, std::wstring& text) override {
        text = mbSameName ? L"Jack" : L"T" + std::to_wstring(index);
        return true;
    }
    bool mbSameName = false;
};

// Gives the tests a campaign and a player of their own and a text source they control, and holds
// the design records they add. Write and Read pass a record through a real file, so the tests can
// look at the bytes and shorten them.
class PCRecordsTest : public testing::Test {
protected:
    void SetUp() override {
        Toolbox::SetStringTableSource(&mTexts);
        // A fixed seed makes the drawn names the same on each run.
        KXRandom::Seed(KXRandom::kDefaultSeed);
    }
    void TearDown() override {
        // The text source is a member of this fixture, so the toolbox must let go of it before the
        // fixture is destroyed.
        Toolbox::SetStringTableSource(nullptr);
        VLProfileManager::ResetInstance();
    }

    // Both lists fill slots from 0 on, so an amount belongs to the action at the same position:
    // {1, 5, 17} with {6, 12, 10} gives action 5 the 12.
    VLCharacterProfile& Profile(const std::string& name, bool vip, std::initializer_list<uint32_t> actions,
                                std::initializer_list<uint16_t> ammunition) {
        auto* profile = new VLCharacterProfile();
        profile->mstrName = name;
        profile->mbVIP = vip;
        uint32_t slot = 0;
        for (uint32_t action : actions) profile->maeActions[slot++] = VLaction(action);
        slot = 0;
        for (uint16_t amount : ammunition) profile->mauwAmmunition[slot++] = amount;
        // The table takes the pointer, so the returned reference is to the very record it holds
        // and tests can compare addresses.
        mProfiles.marrayCharacters.InsertLast(profile);
        return *profile;
    }

    // The inner block closes the file before its bytes are read back; while it is open, the last
    // of them might not be written yet.
    template <typename Body>
    static std::vector<uint8_t> Write(Body body) {
        {
            KXFile file("records.sav", KXFile::ModeWrite);
            EXPECT_TRUE(body(file));
        }
        std::ifstream in("records.sav", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    template <typename Body>
    static bool Read(const std::vector<uint8_t>& bytes, Body body) {
        {
            std::ofstream out("records.sav", std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        KXFile file("records.sav", KXFile::ModeRead);
        return body(file);
    }

    MenuTexts mTexts;
    VLProfileManager mProfiles;
    zrtest::RecordingCampaign mCampaign;
    zrtest::ActiveProfileDouble mPlayer;
    // The two installations are declared after the doubles they point to. Members are destroyed in
    // reverse order, so an installation ends before its double does.
    zrtest::Installed<VLCampaignInterface> mInstalledCampaign{&mCampaign};
    zrtest::Installed<VLActiveProfileInterface> mInstalledPlayer{&mPlayer};
};

TEST_F(PCRecordsTest, TheFirstAmmunitionFollowsTheDifficulty) {
    const VLCharacterProfile& archer = Profile("Archer", false, {1, 5, 17}, {6, 12, 10});
    // Difficulty 1 gives the amounts of the record. Difficulty 0 adds 2 to the 6 of action 1 and 3
    // to the 12 of action 5, difficulty 2 takes as much away, and action 17 keeps its 10 on all
    // three.
    const struct {
        uint16_t muwDifficulty, muwBow, muwStone, muwNet;
    } kRows[] = {{0, 8, 15, 10}, {1, 6, 12, 10}, {2, 4, 9, 10}};
    for (const auto& row : kRows) {
        // The constructor reads the difficulty, so it has to be set before the status is made; a
        // later change would not touch the counters.
        mPlayer.muwDifficulty = row.muwDifficulty;
        const VLPCStatus status(archer, true);
        EXPECT_EQ(*status.GetAmmoCounter(VLaction(1)), row.muwBow) << row.muwDifficulty;
        EXPECT_EQ(*status.GetAmmoCounter(VLaction(5)), row.muwStone) << row.muwDifficulty;
        EXPECT_EQ(*status.GetAmmoCounter(VLaction(17)), row.muwNet) << row.muwDifficulty;
        EXPECT_EQ(status.mwLifePoints, 100);
        EXPECT_EQ(status.mwLastCampSlot, -1);
    }
    // With false the counters start at 0 whatever the record and the difficulty say.
    const VLPCStatus empty(archer, false);
    EXPECT_EQ(*empty.GetAmmoCounter(VLaction(1)), 0);
    EXPECT_EQ(*empty.GetAmmoCounter(VLaction(17)), 0);
}

TEST_F(PCRecordsTest, EatingAndGuzzlingShareACounterAndOtherActionsHaveNone) {
    VLPCStatus status;
    // Set through action 14 and read through 13: both lead to one counter, so changing either
    // changes both.
    status.SetAmmoAmount(VLaction(14), 3);
    EXPECT_EQ(*status.GetAmmoCounter(VLaction(13)), 3);
    // An action without a counter gives a null pointer, so a caller has to test the result before
    // reading through it.
    for (uint32_t action : {0u, 2u, 3u, 6u, 7u, 8u, 9u, 10u, 15u, 18u, 20u, 21u}) {
        EXPECT_EQ(status.GetAmmoCounter(VLaction(action)), nullptr) << action;
    }
    testing::internal::CaptureStderr();
    // Actions 6 and 21 both lack a counter, but setting an amount is silently ignored for 6 and
    // reported for 21.
    status.SetAmmoAmount(VLaction(6), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    status.SetAmmoAmount(VLaction(21), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown action 21\n.");
    // The shared counter still held the 3 set at the start, so the 0 below comes from this call.
    status.ResetAmmoAmounts();
    EXPECT_EQ(*status.GetAmmoCounter(VLaction(13)), 0);
}

TEST_F(PCRecordsTest, NamesComeFromTheMenuTexts) {
    // A VIP by his name in any case; an unknown VIP is a star, reported.
    EXPECT_EQ(VLPCStatus::GenerateName(Profile("grand PIERS", true, {}, {})), L"T147");
    // Only the start and the letter case of the names differ here: each known VIP has one fixed
    // menu text, and no number is drawn.
    EXPECT_EQ(VLPCStatus::GenerateName(Profile("Orrin des champs", true, {}, {})), L"T144");
    // Opened after the two known names, so the single report counted belongs to the unknown VIP.
    zrtest::ReportLog reports;
    EXPECT_EQ(VLPCStatus::GenerateName(Profile("Sir Nobody", true, {}, {})), L"Super Star !");
    EXPECT_EQ(reports.mvecReports.size(), 1u);

    // A peasant's first name of 100 to 121 and surname of 122 to 143, registered.
    const VLCharacterProfile& peasant = Profile("Peasant", false, {}, {});
    const std::wstring name = VLPCStatus::GenerateName(peasant);
    // "T" and three digits, a space, then the same again: 4 + 1 + 4 = 9. The assertion also
    // protects the substr calls, which rely on these positions.
    ASSERT_EQ(name.size(), 9u) << std::string(name.begin(), name.end());
    // Position 0 is the first "T", so its digits are 1 to 3; the second "T" is at 5 and its digits
    // are 6 to 8.
    const int first = std::stoi(name.substr(1, 3));
    const int last = std::stoi(name.substr(6, 3));
    EXPECT_GE(first, 100);
    EXPECT_LE(first, 121);
    EXPECT_GE(last, 122);
    EXPECT_LE(last, 143);
    ASSERT_EQ(mCampaign.mvecPeasantNames.size(), 1u);
    EXPECT_EQ(mCampaign.mvecPeasantNames[0], name);

    // Ten taken candidates: "Misteryman", twice, never registered.
    mTexts.mbSameName = true;
    EXPECT_EQ(VLPCStatus::GenerateName(peasant), L"Jack Jack");
    EXPECT_EQ(VLPCStatus::GenerateName(peasant), L"Misteryman");
    EXPECT_EQ(VLPCStatus::GenerateName(peasant), L"Misteryman");
    // The first peasant's name and "Jack Jack"; the two fallback names added nothing.
    EXPECT_EQ(mCampaign.mvecPeasantNames.size(), 2u);
}

TEST_F(PCRecordsTest, AStatusAndADescriptionComeBackWhole) {
    const VLCharacterProfile& archer = Profile("Archer", false, {1, 5, 12}, {6, 12, 10});
    VLPCDescription description(&archer, true);
    VLPCStatus& status = description.mStatus;
    // One action for each of the nine counters; 13 stands for the counter it shares with 14.
    const uint32_t counted[] = {12, 1, 11, 13, 5, 19, 17, 16, 4};
    // The values 100 to 108 all differ, so two counters swapped in the stream would be noticed.
    for (uint16_t i = 0; i < 9; ++i) status.SetAmmoAmount(VLaction(counted[i]), static_cast<uint16_t>(100 + i));
    status.mwLifePoints = 42;
    status.mbInComa = true;
    status.mwLastCampSlot = 3;
    status.AddExperience(VLHumanStatus::Shooting, 250);
    description.mbInLevel = true;
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return description.Serialize(file); });

    VLPCDescription read;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return read.Serialize(file); }));
    // The profile comes back as the same record in the tables, not as a copy.
    EXPECT_EQ(read.mpProfile, &archer);
    EXPECT_TRUE(read.mbInLevel);
    EXPECT_EQ(read.mStatus.mwLifePoints, 42);
    EXPECT_TRUE(read.mStatus.mbInComa);
    EXPECT_EQ(read.mStatus.mwLastCampSlot, 3);
    EXPECT_EQ(read.mStatus.mstrName, status.mstrName);
    EXPECT_EQ(read.mStatus.GetLevel(VLHumanStatus::Shooting), status.GetLevel(VLHumanStatus::Shooting));
    for (uint16_t i = 0; i < 9; ++i) {
        EXPECT_EQ(*read.mStatus.GetAmmoCounter(VLaction(counted[i])), 100 + i) << counted[i];
    }
    // The counters are saved as ale, apple, bow, net, heal, purse, eat, stone, wasp.
    std::vector<uint8_t> alone = Write([&](KXFile& file) { return status.Serialize(file); });
    // Found from the end: the name takes 2 bytes of length and 2 for each character, 2 more bytes
    // stand before it, and the nine counters of 2 bytes make the 18 before those. A field added
    // behind the counters changes this sum.
    const size_t counters = alone.size() - (2 + 2 * status.mstrName.size()) - 2 - 18;
    // The values follow the saved order, not the order in which they were set: action 11 was set
    // third, to 102, and is saved second.
    const uint16_t expected[] = {100, 102, 101, 106, 107, 108, 103, 104, 105};
    for (size_t i = 0; i < 9; ++i) {
        // Low byte first; the shift binds tighter than the |, so 100 is read from the bytes 100
        // and 0.
        EXPECT_EQ(alone[counters + 2 * i] | alone[counters + 2 * i + 1] << 8, expected[i]) << i;
    }

    // Every cut before the name fails with a report; the name's own fault does not count.
    for (size_t size = 0; size + 2 + 2 * status.mstrName.size() < alone.size(); ++size) {
        zrtest::ReportLog reports;
        VLPCStatus cut;
        // ASSERT rather than EXPECT stops at the first size that goes wrong and names it.
        ASSERT_FALSE(Read(std::vector<uint8_t>(alone.begin(), alone.begin() + static_cast<std::ptrdiff_t>(size)),
                          [&](KXFile& file) { return cut.Serialize(file); }))
            << size;
        ASSERT_FALSE(reports.mvecReports.empty()) << size;
    }
}

TEST_F(PCRecordsTest, ADescriptionKnowsItsProfilesActions) {
    const VLCharacterProfile& archer = Profile("Archer", false, {1, 5, 12}, {6, 12, 10});
    const VLPCDescription description(&archer, false);
    EXPECT_TRUE(description.HasAction(VLaction(5)));
    EXPECT_FALSE(description.HasAction(VLaction(17)));
    // A description made without a profile answers false, even for action 0.
    EXPECT_FALSE(VLPCDescription().HasAction(VLaction(0)));
}

}  // namespace
