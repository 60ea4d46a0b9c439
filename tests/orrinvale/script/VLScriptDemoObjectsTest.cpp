// The level objects' natives on the demo mission's own objects: the well's lid (a patch of the
// level) switched on and off, the innkeeper's note given to the gate's guard to carry, and the
// garden's beds made a production zone that a character walking in works in.
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/campaign/VLSectorProduction.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "tests/orrinvale/script/NativesFixture.h"

namespace scripttest {
namespace {

// Whether every sector of the patch's state is active.
bool Active(const KXList<VLSector*>& sectors) {
    bool active = sectors.GetSize() > 0;
    for (int32_t i = 0; i < sectors.GetSize(); ++i) active = active && sectors[i]->mbActive;
    return active;
}

TEST_F(DemoNativesTest, TheWellsLidSwitchesOnThroughItsAnimationAndResetsAtOnce) {
    VLFastFindGrid& grid = Engine().mFastFindGrid;
    ASSERT_EQ(grid.GetPatches().GetSize(), 1);
    VLPatch& lid = *grid.GetPatches()[0];
    const VMHandle handle = Native("GetPatchScript", {0});
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(Native("GetPatchIndex", {handle}), 0u);
    EXPECT_EQ(Native("IsPatchApplied", {handle}), 0u);
    EXPECT_FALSE(Active(lid.mlistSectorsOn));

    // Applied: the switch plays first, the map view is to be drawn again.
    Engine().mbCachedViewValid = true;
    EXPECT_EQ(Native("ApplyPatch", {handle}), 1u);
    EXPECT_FALSE(Engine().mbCachedViewValid);
    EXPECT_TRUE(lid.mbSwitching);
    EXPECT_EQ(Native("IsPatchApplied", {handle}), 0u);
    VLElement* lidElement = lid.mpElement->GetElement();
    EXPECT_TRUE(lidElement->mbActive) << "the switch is shown";
    for (int frame = 0; frame < 100 && lid.mbSwitching; ++frame) Engine().PerformHourglass();
    EXPECT_FALSE(lid.mbSwitching);
    EXPECT_EQ(Native("IsPatchApplied", {handle}), 1u);
    EXPECT_TRUE(lidElement->mbActive) << "the lid is shown while it lies there";
    EXPECT_TRUE(Active(lid.mlistSectorsOn)) << "the lid's block sector stands on the step";

    // Reset: off at once, the step free again.
    Engine().mbCachedViewValid = true;
    EXPECT_EQ(Native("ResetPatch", {handle}), 1u);
    EXPECT_FALSE(Engine().mbCachedViewValid);
    EXPECT_FALSE(lid.mbOn);
    EXPECT_FALSE(lid.mbSwitching);
    EXPECT_EQ(Native("IsPatchApplied", {handle}), 0u);
    EXPECT_FALSE(Active(lid.mlistSectorsOn));
    EXPECT_TRUE(Reports().empty()) << ::testing::PrintToString(Reports());
}

TEST_F(DemoSoldiersNativesTest, TheInnkeepersNoteCarriedByTheGateGuardShowsItsTitbit) {
    auto* guard = dynamic_cast<VLElementActorNPC*>(Named("gate-guard"));
    auto* note = dynamic_cast<VLElementScroll*>(Named("inn-note"));
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(note, nullptr);
    mTitbits.mCalls.clear();
    Native("AttachScrollToNPC", {Handle(guard), Handle(static_cast<VLElement*>(note))});
    EXPECT_EQ(guard->mpAttachedScroll, note);
    ASSERT_EQ(mTitbits.mCalls.size(), 2u) << ::testing::PrintToString(mTitbits.mCalls);
    EXPECT_EQ(mTitbits.mCalls[0].rfind("RemoveTitbit(", 0), 0u);
    EXPECT_EQ(mTitbits.mCalls[1].rfind("AddTitbit(", 0), 0u);
    // Given again: nothing changes.
    Native("AttachScrollToNPC", {Handle(guard), Handle(static_cast<VLElement*>(note))});
    EXPECT_EQ(mTitbits.mCalls.size(), 2u);
    // Taken back (no scroll): the titbit goes.
    Native("AttachScrollToNPC", {Handle(guard), 0});
    EXPECT_EQ(guard->mpAttachedScroll, nullptr);
    ASSERT_EQ(mTitbits.mCalls.size(), 3u);
    EXPECT_EQ(mTitbits.mCalls[2].rfind("RemoveTitbit(", 0), 0u);
    // A character is no NPC to carry it.
    Native("AttachScrollToNPC", {Native("GetPC", {0}), Handle(static_cast<VLElement*>(note))});
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: Trying to attach a scroll to invalid NPC"});
}

TEST_F(DemoNativesTest, TheGardensBedsRegisteredAsAProductionZoneSetTheWorkOfWhoWalksIn) {
    // The campaign's production sectors of types 0 to 2.
    for (int type = 0; type < 3; ++type)
        mCampaign.mvecProductionSectors.emplace_back(VLSectorProduction::Type(type));
    VLSectorProduction& sector = mCampaign.mvecProductionSectors[2];
    const VMHandle beds = Native("GetLocationScript", {3});
    auto* zone = dynamic_cast<VLSectorScript*>(VLScript::GetScriptObject<VLObjectScript>(beds));
    ASSERT_NE(zone, nullptr);
    Native("RegisterAsProductionSector", {2, beds, 5});
    EXPECT_EQ(sector.mpScriptSector, zone);
    EXPECT_EQ(sector.muwProductionRate, 5u);
    EXPECT_EQ(zone->mulZoneValue, 2u);
    // A point where the produce is brought.
    Native("AddProductionPoint", {2, Native("GetLocationScript", {0})});
    ASSERT_EQ(sector.mvecPoints.size(), 1u);
    EXPECT_EQ(sector.mvecPoints[0].mPosition, KXGeoPoint2D(150.0f, 620.0f));
    EXPECT_TRUE(Reports().empty()) << ::testing::PrintToString(Reports());

    // A character walking in works there; walking out, nowhere.
    zrtest::TestPC* pc = nullptr;
    for (int32_t i = 0; i < Engine().marrayPCs.GetSize() && pc == nullptr; ++i)
        pc = dynamic_cast<zrtest::TestPC*>(Engine().marrayPCs[i]->GetElement());
    ASSERT_NE(pc, nullptr);
    pc->mpSprite->mpointMap = KXGeoPoint2D(800.0f, 600.0f);
    zone->Enter(pc);
    EXPECT_EQ(pc->mulProductionZone, 2u);
    zone->Leave(pc);
    EXPECT_EQ(pc->mulProductionZone, VLSectorScript::kNoProductionZone);

    // No sector of the type, or no zone: reported, nothing changes.
    Native("RegisterAsProductionSector", {7, beds, 1});
    Native("RegisterAsProductionSector", {1, Native("GetLocationScript", {0}), 1});
    EXPECT_EQ(mCampaign.mvecProductionSectors[1].mpScriptSector, nullptr);
    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "Script Error in RegisterAsProductionSector: there is no production sector of type 7.");
    EXPECT_EQ(zone->mulZoneValue, 2u);
}

}  // namespace
}  // namespace scripttest
