// The playable character's save stream: two characters with stored quick actions saved, loaded
// into characters of the save-game factory and saved again byte for byte; the script sector's
// version gate; bools; a description the campaign does not have; every row checked; what loading
// hands to the bus, the portrait and the overlay.
#include <gtest/gtest.h>

#include <vector>

#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "tests/support/DemoInterface.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "tests/orrinvale/humans/PCFixture.h"
#include "tests/support/ReportLog.h"

namespace pctest {
namespace {

using ByteList = std::vector<uint8_t>;

// Writes playable characters into byte vectors with Serialize, reads them back into newly made
// ones and compares bytes and fields. The usual path is Save, Remake, Load: the factory makes a
// second character on the same description with the same creation id, and the stream is read into
// it. The originals stay registered meanwhile, and loaded references are expected to point at
// them. The two long scenarios are fixture methods so that the derived fixture, with real portrait
// panels, can run them again. The other tests patch the bytes, vary the stream version or watch
// what a load calls.
class PCSaveTest : public PCTest {
protected:
    // The check is an EXPECT because ASSERT needs a function returning void; after a failed write
    // the test is marked failed but still receives the bytes.
    ByteList Save(VLElementActorPC& pc, uint32_t version = KXFile::CurrentStreamVersion) {
        bool written = false;
        ByteList bytes = Write([&](KXFile& file) { return pc.Serialize(file); }, &written, version);
        EXPECT_TRUE(written);
        return bytes;
    }
    // A character of the save-game factory on the same description, registered with the engine
    // under the saved creation id as the world's loader does.
    VLElementActorPC* Remake(const VLElementActorPC& pc) {
        auto* made = static_cast<VLElementActorPC*>(VLElementActorPC::MakeForMasterCode(pc.GetDescription()));
        // The id is copied before AddElement, so the engine takes in an element that already
        // carries it.
        made->mulCreationId = pc.mulCreationId;
        Engine().AddElement(made, false, true);
        return made;
    }
    // Returns the outcome instead of checking it, since several tests need a load that fails. The
    // version has to be the one the bytes were saved with.
    bool Load(VLElementActorPC& pc, const ByteList& bytes, uint32_t version = KXFile::CurrentStreamVersion) {
        return Read(bytes, [&](KXFile& file) { return pc.Serialize(file); }, version);
    }

    // A stored quick action of two sequences: a walk to the point, then an element of the command.
    static void StoreQuickAction(VLElementActorPC& pc, uint16_t slot, const KXGeoPoint2D& to, uint32_t command,
                                 uint32_t marker) {
        auto* main = new VLSequence();
        main->mlistElements.InsertLast(Walk(pc, to, 0x4));
        auto* second = new VLSequence();
        second->mlistElements.InsertLast(Generic(pc, command));
        // The walk ends up in marraypQuickActionSequence, the second sequence in
        // marraypQuickActionPostSeek and the marker in marrayulQuickActionParameter, all at the
        // slot's index.
        pc.SetQuickActionSequence(main, second, slot, marker);
    }

    // Two characters with stored quick actions saved, loaded into characters of the factory and
    // saved again byte for byte.
    void SaveLoadAndSaveTwoCharacters() {
    VLElementActorPC* archer = MakePC(Archer);
    VLElementActorPC* peasant = MakePC(Peasant, KXGeoPoint2D(160.0f, 120.0f));
    auto* guard = MakeHuman<zrtest::TestSoldier>();
    StoreQuickAction(*archer, 0, KXGeoPoint2D(300.0f, 200.0f), 86, 7);
    // Slot 1 uses the overload without sequences: 3 comes back as the kind, the peasant as the
    // target and 8 as the argument, while the slot's sequence pointer stays null.
    archer->SetQuickActionSequence(VLquickitos(3), 1, 9, peasant, 8);
    StoreQuickAction(*peasant, 2, KXGeoPoint2D(40.0f, 30.0f), 103, 11);
    delete peasant->marraypQuickActionPostSeek[2];
    // Slot 2 now has a main sequence and no second one, a case the stream must also carry. Without
    // the null, saving would follow a pointer to the deleted sequence.
    peasant->marraypQuickActionPostSeek[2] = nullptr;
    // A field that loading skipped would keep the new character's own value, so the second save
    // differs wherever that value is not the one set here. A field left out in both directions
    // would not show in the bytes, hence the direct checks at the end.
    archer->mulScriptSectorKind = 3;
    archer->muwBeamMeIndex = 2;
    archer->mbHulkStarted = true;
    archer->mbSelectionFlagB = true;
    archer->mucReserved = 0x5A;
    archer->mTeleport.muwCounterA = 12;
    archer->mTeleport.mpoint = KXGeoPoint2D(10.5f, 20.25f);
    archer->mCurrentAction = VLaction(17);
    archer->mSavedCurrentAction = VLaction(11);
    archer->marraybActionDisabledTemp[2] = true;
    archer->mpCarriedBody = peasant;
    archer->mulCarriedBodyPosture = 13;
    archer->mvDangerPoint = KXGeoVector3D(1.0f, 2.0f, 3.0f);
    archer->mpShieldProtected = peasant;
    peasant->mpShieldProtector = archer;
    peasant->mpGuard = guard;
    peasant->mlReinforcementCountdown = 33;
    peasant->mptLastDrop = KXGeoPoint2D(5.0f, 6.0f);
    peasant->mbAddToLastDroppedBonus = true;
    peasant->mucLastDropDirection = 9;
    peasant->marraybActionDisabled[1] = true;
    peasant->mbEnabled = false;
    archer->GetPCStatus()->mwLifePoints = 64;
    // The life shown on the portrait follows, as a change of life points tells it.
    archer->GetPortrait()->SetLifeLevel(64, 100);
    archer->GetPCStatus()->SetAmmoAmount(VLaction(17), 4);

    // Both streams are taken before either second character exists, so neither save can be
    // influenced by the remakes.
    const ByteList archerBytes = Save(*archer);
    const ByteList peasantBytes = Save(*peasant);
    VLElementActorPC* archer2 = Remake(*archer);
    VLElementActorPC* peasant2 = Remake(*peasant);
    ASSERT_TRUE(Load(*archer2, archerBytes));
    ASSERT_TRUE(Load(*peasant2, peasantBytes));
    // Gives the index of the first differing byte, or the shorter length when one list begins with
    // the other. For 1 2 3 and 1 9 3 it is 1, so a failure prints the offset to look at.
    const auto firstDifference = [](const ByteList& a, const ByteList& b) {
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        return i;
    };
    const ByteList archerAgain = Save(*archer2);
    const ByteList peasantAgain = Save(*peasant2);
    // The sizes are compared separately because a second stream of 15 bytes beginning with the
    // first one's 12 would also give the index 12.
    EXPECT_EQ(archerAgain.size(), archerBytes.size());
    EXPECT_EQ(firstDifference(archerAgain, archerBytes), archerBytes.size());
    EXPECT_EQ(firstDifference(peasantAgain, peasantBytes), peasantBytes.size());

    // What the second save was made of.
    EXPECT_EQ(archer2->mulScriptSectorKind, 3u);
    EXPECT_EQ(archer2->marrayQuickActionKind[1], 3u);
    // The reference leads to the first peasant, not to peasant2, although both are registered
    // under the same creation id.
    EXPECT_EQ(archer2->marraypQuickActionTarget[1], peasant);
    EXPECT_EQ(archer2->marrayuwQuickActionArgument[1], 8);
    EXPECT_EQ(archer2->marrayulQuickActionParameter[0], 7u);
    ASSERT_NE(archer2->marraypQuickActionSequence[0], nullptr);
    ASSERT_NE(archer2->marraypQuickActionPostSeek[0], nullptr);
    // The stored walk names its actor by reference too, so it still belongs to the saved archer
    // and not to the character it was loaded into.
    EXPECT_EQ(archer2->marraypQuickActionSequence[0]->mlistElements[0]->mpActor, archer);
    EXPECT_EQ(archer2->marraypQuickActionPostSeek[0]->mlistElements[0]->meCommand, 86u);
    EXPECT_EQ(archer2->marraypQuickActionSequence[1], nullptr);
    EXPECT_EQ(peasant2->marraypQuickActionPostSeek[2], nullptr);
    EXPECT_EQ(archer2->mpCarriedBody, peasant);
    EXPECT_EQ(peasant2->mpGuard, guard);
    EXPECT_EQ(peasant2->mlReinforcementCountdown, 33);
    EXPECT_EQ(archer2->GetLifePoints(), 64);
    // This slot was disabled through marraybActionDisabledTemp, the peasant's slot 1 through
    // marraybActionDisabled; either array alone disables a slot.
    EXPECT_TRUE(archer2->IsActionSlotDisabled(2));
    EXPECT_TRUE(peasant2->IsActionSlotDisabled(1));
    EXPECT_FALSE(peasant2->IsActionSlotDisabled(0));
}
    // A stream cut at every byte fails the load with a report.
    void CutTheStreamEverywhere() {
    VLElementActorPC* archer = MakePC(Archer);
    VLElementActorPC* peasant = MakePC(Peasant);
    StoreQuickAction(*archer, 1, KXGeoPoint2D(300.0f, 200.0f), 86, 7);
    // With a stored quick action and a carried body in the stream, the cuts also fall inside
    // nested sequences and references.
    archer->mpCarriedBody = peasant;
    const ByteList bytes = Save(*archer);
    VLElementActorPC* reader = Remake(*archer);
    // Runs from the empty stream to one byte short of the whole. The same reader is used
    // throughout, so each load starts from whatever the failed one before left in it.
    for (size_t size = 0; size < bytes.size(); ++size) {
        // A new log for each length, so that a report from a shorter cut cannot stand in for a
        // missing one.
        zrtest::ReportLog reports;
        ASSERT_FALSE(Load(*reader, ByteList(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size))))
            << size;
        ASSERT_FALSE(reports.mvecReports.empty()) << size;
    }
    // The whole stream still loads after all the failures, which shows that it was the cut that
    // made them fail.
    ASSERT_TRUE(Load(*reader, bytes));
}
};


TEST_F(PCSaveTest, TwoCharactersWithStoredQuickActionsSaveLoadAndSaveAlike) { SaveLoadAndSaveTwoCharacters(); }

TEST_F(PCSaveTest, TheScriptSectorKindIsSavedFromVersion35) {
    VLElementActorPC* pc = MakePC(Archer);
    pc->mulScriptSectorKind = 3;
    const ByteList old = Save(*pc, 34);
    const ByteList current = Save(*pc, 35);
    EXPECT_EQ(current.size(), old.size() + 4);
    VLElementActorPC* reader = Remake(*pc);
    ASSERT_TRUE(Load(*reader, old, 34));
    // The old stream has no kind, so the saved 3 cannot arrive and the character ends with 12.
    EXPECT_EQ(reader->mulScriptSectorKind, 12u);
    ASSERT_TRUE(Load(*reader, current, 35));
    EXPECT_EQ(reader->mulScriptSectorKind, 3u);
}

TEST_F(PCSaveTest, ANonZeroBoolByteReadsTrueAndIsWrittenBackAsOne) {
    VLElementActorPC* pc = MakePC(Archer);
    pc->mbEnabled = false;
    ByteList bytes = Save(*pc);
    // After the 16-byte tag, the script sector kind and the description's place.
    const size_t enabled = 16 + 4 + 4;
    // Confirms that offset 24 really is the enabled flag, saved as 0 because it was set false
    // above, before the byte is overwritten.
    ASSERT_EQ(bytes[enabled], 0);
    bytes[enabled] = 7;
    VLElementActorPC* reader = Remake(*pc);
    ASSERT_TRUE(Load(*reader, bytes));
    EXPECT_TRUE(reader->IsEnabled());
    EXPECT_EQ(Save(*reader)[enabled], 1);
}

TEST_F(PCSaveTest, ADescriptionTheCampaignDoesNotHaveFailsTheLoad) {
    VLElementActorPC* pc = MakePC(Archer);
    ByteList bytes = Save(*pc);
    // Offset 20 is the first byte of the description's place, behind the tag and the script sector
    // kind.
    bytes[16 + 4] = 9;
    VLElementActorPC* reader = Remake(*pc);
    VLPCDescription* before = reader->GetDescription();
    // Opened only after saving and remaking, so the single report counted below comes from the
    // load.
    zrtest::ReportLog reports;
    EXPECT_FALSE(Load(*reader, bytes));
    EXPECT_EQ(reader->GetDescription(), before);
    ASSERT_EQ(reports.mvecReports.size(), 1u);
}

TEST_F(PCSaveTest, AStreamCutAnywhereFailsTheLoadWithAReport) { CutTheStreamEverywhere(); }

// The same with the characters' real portrait panels, whose records follow the human's part.
class PCSaveWithPanelsTest : public PCSaveTest {
protected:
    void SetUp() override {
        PCSaveTest::SetUp();
        mpPanelScreen = std::make_unique<KXDrawManager>(false);
        ASSERT_TRUE(mpPanelScreen->OpenScreen(1024, 768, 0));
        mpPanelResources = std::make_unique<KXResourceManager>();
        const std::string interface = zrtest::InstallDemoInterface();
        ASSERT_FALSE(interface.empty());
        ASSERT_TRUE(mpPanelResources->AttachResourceFile(interface));
        // Registered last, when screen and resources are ready, and before any test body makes a
        // character; from here on MakePC gives characters real panels.
        VLWidgetPortrait::RegisterMaker();
    }
    // The base part runs first, so whatever it takes down still finds the screen and the
    // resources; the screen is the last to go.
    void TearDown() override {
        PCSaveTest::TearDown();
        VLFontManager::ResetInstance();
        mpPanelResources.reset();
        KXResourceManager::ResetInstance();
        mpPanelScreen.reset();
    }
    std::unique_ptr<KXDrawManager> mpPanelScreen;
    std::unique_ptr<KXResourceManager> mpPanelResources;
};

TEST_F(PCSaveWithPanelsTest, TwoCharactersWithStoredQuickActionsSaveLoadAndSaveAlike) {
    SaveLoadAndSaveTwoCharacters();
}
TEST_F(PCSaveWithPanelsTest, AStreamCutAnywhereFailsTheLoadWithAReport) { CutTheStreamEverywhere(); }

TEST_F(PCSaveWithPanelsTest, ACharacterMadeThroughTheMakerHasItsPanel) {
    VLElementActorPC* archer = MakePC(Archer);
    VLElementActorPC* peasant = MakePC(Peasant);
    auto* panel = dynamic_cast<VLWidgetPortrait*>(archer->GetPortrait());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetPC(), archer);
    EXPECT_EQ(panel->mbuttonVisage.GetRenderer().GetResource(), 75);  // Hal Redmayne's face
    EXPECT_EQ(panel->mabuttonQuickAction[2].GetRenderer().GetResource(), 14);
    EXPECT_FALSE(panel->IsTwoButtons());
    auto* second = dynamic_cast<VLWidgetPortrait*>(peasant->GetPortrait());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsTwoButtons());
}

TEST_F(PCSaveTest, LoadingTellsTheBusThePortraitAndTheOverlay) {
    VLElementActorPC* pc = MakePC(Archer);
    pc->mCurrentAction = VLaction(11);
    PortraitOf(*pc).mbShown = true;
    const ByteList shown = Save(*pc);
    pc->mbEnabled = false;
    PortraitOf(*pc).mbShown = false;
    const ByteList hidden = Save(*pc);

    VLElementActorPC* reader = Remake(*pc);
    zrtest::RecordingPortrait& portrait = PortraitOf(*reader);
    // Set by hand so that the cleared flag after the load is visibly the load's doing.
    portrait.mbShown = true;
    // Drops whatever making and registering the reader posted, leaving only the load's message to
    // count.
    mBus.mvecMessages.clear();
    ASSERT_TRUE(Load(*reader, shown));
    // The shown flag is cleared for the overlay's AddPortrait to set it again.
    EXPECT_FALSE(portrait.mbShown);
    EXPECT_TRUE(Called(mGame, "AddPortrait(ptr)"));
    ASSERT_EQ(mBus.mvecMessages.size(), 1u);
    // This 11 is a message number and not the action 11 set above: the second load, with the same
    // action, sends 12.
    EXPECT_TRUE(mBus.mvecMessages[0].Is(VLtypeMessagePC, 11));
    EXPECT_EQ(mBus.mvecMessages[0].mpPC, reader);
    EXPECT_TRUE(Called(portrait, "UnselectAllActionWidgets()"));
    EXPECT_TRUE(Called(portrait, "SelectActionWidget(2)"));
    EXPECT_FALSE(reader->mbOnScreen);

    // The calls are cleared too, or the AddPortrait of the first load would still be found after
    // the second.
    mGame.mCalls.clear();
    mBus.mvecMessages.clear();
    ASSERT_TRUE(Load(*reader, hidden));
    EXPECT_FALSE(Called(mGame, "AddPortrait(ptr)"));
    ASSERT_EQ(mBus.mvecMessages.size(), 1u);
    EXPECT_TRUE(mBus.mvecMessages[0].Is(VLtypeMessagePC, 12));
}

}  // namespace
}  // namespace pctest
