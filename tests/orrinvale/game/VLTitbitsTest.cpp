// The map markers' manager: refusals and ids, running twins, the character index, the life rule
// of each kind tick by tick, removing by kind, by slot and by rule, and the save (round trip,
// every cut, bad kinds and counts).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "tests/orrinvale/game/TitbitsFixture.h"
#include "orrinvale/game/VLShortBriefings.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/Toolbox.h"

namespace {

using titbitstest::Human;
using titbitstest::PC;

// Nothing is added to the shared fixture. In particular no marker pictures are loaded, so the rows
// have no frames, and RisingEffectsEndWithTheirRowAndTheCharacterMarkWithItsPosture depends on
// that.
class VLTitbitsTest : public titbitstest::TitbitsTest {};

TEST_F(VLTitbitsTest, OptionalEffectsFollowTheMapMarkerOption) {
    mProfile.mGraphicConfig.mbMapMarkers = false;
    for (VLtitbitKind kind : {VLtitbitSceneryPuff, VLtitbitPuff, VLtitbitTrail}) {
        EXPECT_EQ(Add(kind), VLTitbits::NoId) << kind;
    }
    EXPECT_TRUE(Titbits().GetTitbits().empty());
    // Id 0 proves two things: an impact ignores the option, and the three refusals before it used
    // up no ids. A refused number zero behaves differently and does take one.
    EXPECT_EQ(Add(VLtitbitImpact), 0u);
    mProfile.mGraphicConfig.mbMapMarkers = true;
    for (VLtitbitKind kind : {VLtitbitSceneryPuff, VLtitbitPuff, VLtitbitTrail}) {
        EXPECT_NE(Add(kind), VLTitbits::NoId) << kind;
    }
    // The list keeps the order of adding: the impact (11) came first, then the three optional
    // kinds once the option was on.
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{11, 5, 6, 7}));
}

TEST_F(VLTitbitsTest, ANumberZeroIsRefusedButTheRunningIdAdvances) {
    // The refused number still takes id 0, so the number 7 that follows gets 1 and the next free
    // id is 2.
    EXPECT_EQ(Add(VLtitbitNumber, nullptr, 0), VLTitbits::NoId);
    EXPECT_TRUE(Titbits().GetTitbits().empty());
    EXPECT_EQ(Add(VLtitbitNumber, nullptr, 7), 1u);
    EXPECT_EQ(Titbits().GetNextId(), 2u);
    // An id given is kept and the running id stays.
    EXPECT_EQ(Titbits().AddTitbit(KXGeoPoint3D(), 0xFFFF, VLtitbitTarget, nullptr, 0, nullptr, false, 40), 40u);
    // The marker given id 40 neither takes nor moves the running id, which is how several records
    // can share one id.
    EXPECT_EQ(Titbits().GetNextId(), 2u);
    // The layer 0xFFFF passed in is not stored as such: without an element the marker ends on
    // layer 0.
    EXPECT_EQ(Titbits().GetTitbits().back().muwLayer, 0);
}

// The depth starts from the element's depth, or from the point's y when there is no element, and
// the point's z plays no part. Most kinds add 0.01, while numbers add 1000.1 so that they come
// after nearly everything else: 300 gives 300.01 for a target but 1300.1 for a number.
TEST_F(VLTitbitsTest, DepthsByKindWhenAdded) {
    Human* human = HumanAt(300.0f);
    Sprite(*human).musLayer = 2;
    const KXGeoPoint3D point(10.0f, 50.0f, 4.0f);
    struct Case {
        VLtitbitKind kind;
        VLElement* element;
        float depth;
    };
    const Case cases[] = {{VLtitbitAnimation, nullptr, 50.01f},  {VLtitbitStars, nullptr, 50.01f},
                          {VLtitbitStars, human, 300.01f},       {VLtitbitTarget, human, 300.01f},
                          {VLtitbitNumber, human, 1300.1f},      {VLtitbitNumber, nullptr, 1050.1f},
                          {VLtitbitSceneryPuff, nullptr, 50.01f}, {VLtitbitNoAction, nullptr, 50.01f},
                          {VLtitbitEmoticon, human, 300.01f}};
    for (const Case& c : cases) {
        human->mbConcussed = true;
        // The phase must not be 0 here, because a number of 0 is refused and back() would then be
        // the marker of the case before.
        Add(c.kind, c.element, 3, point);
        const VLtitbitInfo& added = Titbits().GetTitbits().back();
        EXPECT_FLOAT_EQ(added.mfDepth, c.depth) << c.kind;
        // With an element the layer comes from its sprite, 2 here, and without one it is 0.
        EXPECT_EQ(added.muwLayer, c.element != nullptr ? 2 : 0) << c.kind;
    }
    // The short animation stands 0.1 higher.
    EXPECT_FLOAT_EQ(Titbits().GetTitbits()[0].mPosition.z, 4.1f);
}

// The short animation's effect sounds where the animation is drawn: at its ground point, less
// its height once raised by 0.1; no other kind sounds.
TEST_F(VLTitbitsTest, TheShortAnimationSoundsAtItsRaisedPoint) {
    // The screen y of the sound is y less the raised z: 50 - (4 + 0.1) = 45.9, and 200 - (0 + 0.1)
    // = 199.9. The second case asks for a run as well and must still make one call, since the
    // whole call list is compared.
    const struct {
        KXGeoPoint3D point;
        bool run;
        const char* fx;
    } cases[] = {{KXGeoPoint3D(10.0f, 50.0f, 4.0f), false, "PlayFx(1476, (10, 45.9), 9)"},
                 {KXGeoPoint3D(300.0f, 200.0f, 0.0f), true, "PlayFx(1476, (300, 199.9), 9)"}};
    for (const auto& c : cases) {
        mSound.mCalls.clear();
        Add(VLtitbitAnimation, nullptr, 0, c.point, c.run);
        EXPECT_EQ(mSound.mCalls, std::vector<std::string>{c.fx});
    }
    mSound.mCalls.clear();
    for (VLtitbitKind kind : {VLtitbitStars, VLtitbitTarget, VLtitbitImpact, VLtitbitNoAction}) Add(kind, nullptr, 3);
    EXPECT_EQ(mSound.Count("PlayFx"), 0u);
}

// Adding with a run puts a second record of kind VLtitbitRunning under the same id, and that
// record is what makes the id answer as running. Its depth is 0.001 less than the marker's, about
// 80.009 against 80.01.
TEST_F(VLTitbitsTest, ARunAddsATwinJustInFrontThatAnswersAsRunning) {
    Human* target = HumanAt(80.0f);
    const uint32_t id = Add(VLtitbitTarget, target, 5, KXGeoPoint3D(), true);
    ASSERT_EQ(Titbits().GetTitbits().size(), 2u);
    // Both references point into the marker list, so they must not be used after the next Add,
    // which may move the list's storage.
    const VLtitbitInfo& marker = Titbits().GetTitbits()[0];
    const VLtitbitInfo& twin = Titbits().GetTitbits()[1];
    EXPECT_EQ(twin.meKind, VLtitbitRunning);
    EXPECT_EQ(twin.mulId, id);
    // Floats near 80 lie about 0.0000076 apart, so the difference cannot be exactly 0.001 and
    // needs the tolerance.
    EXPECT_NEAR(marker.mfDepth - twin.mfDepth, 0.001f, 1e-5f);
    EXPECT_TRUE(Titbits().IsRunningForQA(id));
    EXPECT_EQ(Titbits().GetPhase(id), 5);
    const uint32_t still = Add(VLtitbitTarget, target, 1);
    EXPECT_FALSE(Titbits().IsRunningForQA(still));
    // An id that no marker has answers 0xFFFF as its phase and counts as not running.
    EXPECT_EQ(Titbits().GetPhase(99), 0xFFFF);
    EXPECT_FALSE(Titbits().IsRunningForQA(99));
}

TEST_F(VLTitbitsTest, SetRunCopiesOnlyTheMarkersThatExistWhenItBegins) {
    // Three markers of phase 2 are set up, but only the first two share the id. The third checks
    // that SetRun goes by id and not by phase alone: copying it too would give six records instead
    // of five.
    const uint32_t id = Add(VLtitbitTarget, nullptr, 2);
    Titbits().AddTitbit(KXGeoPoint3D(), 0, VLtitbitTarget, nullptr, 2, nullptr, false, id);
    Add(VLtitbitTarget, nullptr, 2);
    Titbits().SetRun(id, 2);
    // The copies have phase 2 themselves: a walk over the growing list would copy them again.
    ASSERT_EQ(Titbits().GetTitbits().size(), 5u);
    for (size_t i = 3; i < 5; ++i) {
        EXPECT_EQ(Titbits().GetTitbits()[i].mulId, id);
        // Copies 3 and 4 belong to originals 0 and 1. They stand 0.001 behind their originals,
        // whereas the twin made by adding with a run stands 0.001 in front.
        EXPECT_NEAR(Titbits().GetTitbits()[i].mfDepth, Titbits().GetTitbits()[i - 3].mfDepth + 0.001f, 1e-5f);
        EXPECT_EQ(Titbits().GetTitbits()[i].muwPhase, 2);
    }
}

// The phase of a character mark is replaced by the character's index when one is found. The 9
// passed in each time is there to show when it is not: an unknown profile key, or a human who is
// no PC, leaves it alone.
TEST_F(VLTitbitsTest, TheCharacterMarkTakesTheIndexOfTheProfileKey) {
    VLCharacterProfile pelhame, stranger;
    mCampaign.mmapProfileKeys[&pelhame] = "Pelhame";
    mCampaign.mmapProfileKeys[&stranger] = "Somebody";
    PC* pc = Make<PC>();
    pc->mpProfile = &pelhame;
    Add(VLtitbitCharacterMark, pc, 9);
    EXPECT_EQ(Titbits().GetTitbits().back().muwPhase, 4);
    // The flag wins over the profile: the key is still "Pelhame", which gave 4, yet the index is
    // now 0.
    pc->mbOrrin = true;
    Add(VLtitbitCharacterMark, pc, 9);
    EXPECT_EQ(Titbits().GetTitbits().back().muwPhase, 0);
    pc->mbOrrin = false;
    pc->mpProfile = &stranger;
    Add(VLtitbitCharacterMark, pc, 9);
    EXPECT_EQ(Titbits().GetTitbits().back().muwPhase, 9);
    Add(VLtitbitCharacterMark, HumanAt(0.0f), 9);
    EXPECT_EQ(Titbits().GetTitbits().back().muwPhase, 9);
}

TEST_F(VLTitbitsTest, EachKindLivesByItsRule) {
    mProfile.mGraphicConfig.mbMapMarkers = true;
    // Ticks survived, then gone at the next one.
    struct Case {
        VLtitbitKind kind;
        uint16_t phase;
        int ticks;
    };
    // Stars at a point count their phase down once a tick: 3 becomes 2, then 1, and the third tick
    // removes them, so they survive two ticks. With phase 1 the first tick already does it. The
    // number's 25 ticks and the animation's 5 are fixed limits here, not taken from the phase.
    const Case cases[] = {{VLtitbitAnimation, 0, 5}, {VLtitbitNumber, 12, 25}, {VLtitbitStars, 3, 2},
                          {VLtitbitStars, 1, 0},     {VLtitbitNoAction, 0, 0}};
    for (const Case& c : cases) {
        Add(c.kind, nullptr, c.phase);
        Ticks(c.ticks);
        // The count of 1 also relies on the case before having left the list empty.
        EXPECT_EQ(Titbits().GetTitbits().size(), 1u) << c.kind << " phase " << c.phase;
        Ticks(1);
        EXPECT_TRUE(Titbits().GetTitbits().empty()) << c.kind << " phase " << c.phase;
    }
    // Targets, shields, apple smell, scrolls, production marks and twins stay.
    for (VLtitbitKind kind : {VLtitbitTarget, VLtitbitShield, VLtitbitRunning}) Add(kind);
    Ticks(100);
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{3, 10, 17}));
}

// Stars on a human do not count down. They last as long as he is concussed and alive, and both
// conditions are checked at the tick, not when the flag changes.
TEST_F(VLTitbitsTest, StarsOnAHumanLeaveTheTickAfterHeWakesOrDies) {
    Human* sleeper = HumanAt(10.0f);
    Human* victim = HumanAt(20.0f);
    sleeper->mbConcussed = victim->mbConcussed = true;
    Add(VLtitbitStars, sleeper);
    Add(VLtitbitStars, victim);
    Ticks(3);
    EXPECT_EQ(Titbits().GetTitbits().size(), 2u);
    sleeper->mbConcussed = false;
    Ticks(1);
    ASSERT_EQ(Titbits().GetTitbits().size(), 1u);
    EXPECT_EQ(Titbits().GetTitbits()[0].mpElement, victim);
    // The victim is still concussed here, so his death alone must end the stars.
    victim->mbDead = true;
    Ticks(1);
    EXPECT_TRUE(Titbits().GetTitbits().empty());
}

TEST_F(VLTitbitsTest, NewStarsReplaceThoseOfAnAwakeHumanAndTheLockFollowsTheCamera) {
    Human* human = HumanAt(10.0f);
    Add(VLtitbitStars, human);
    EXPECT_TRUE(Titbits().TitbitExists(VLtitbitStars, human));
    // Awake: the stars he had go before the new ones join.
    Add(VLtitbitStars, human);
    EXPECT_EQ(Titbits().GetTitbits().size(), 1u);
    Titbits().RemoveUnconsciousStarsIf(human);
    EXPECT_FALSE(Titbits().TitbitExists(VLtitbitStars, human));

    Add(VLtitbitLock, human);
    // The lock needs the camera to be following, and to be following this very human. Clearing the
    // followed actor is enough to end it at the next tick, even with the follow flag still on.
    Engine().mbFollowOn = true;
    Engine().mpFollowedActor = human;
    Ticks(2);
    EXPECT_TRUE(Titbits().TitbitExists(VLtitbitLock, human));
    Engine().mpFollowedActor = nullptr;
    Ticks(1);
    EXPECT_FALSE(Titbits().TitbitExists(VLtitbitLock, human));
    // Nobody is followed now, but without a tick the lock stays until RemoveLocks takes it. The
    // answer says whether there was one to remove, hence true and then false.
    Add(VLtitbitLock, human);
    EXPECT_TRUE(Titbits().RemoveLocks());
    EXPECT_FALSE(Titbits().RemoveLocks());
}

TEST_F(VLTitbitsTest, RisingEffectsEndWithTheirRowAndTheCharacterMarkWithItsPosture) {
    // With the option off the trail would be refused, and the empty list below would prove nothing
    // about how it ends.
    mProfile.mGraphicConfig.mbMapMarkers = true;
    // No pictures: rows without frames end the effects at their first step.
    Add(VLtitbitTrail);
    Add(VLtitbitImpact);
    Ticks(1);
    EXPECT_TRUE(Titbits().GetTitbits().empty());
    PC* pc = Make<PC>();
    // The mark stays while the character's posture is 21 and goes at the first tick that finds
    // another one.
    Sprite(*pc).mulPosture = VLposture(21);
    Add(VLtitbitCharacterMark, pc);
    Ticks(3);
    EXPECT_EQ(Titbits().GetTitbits().size(), 1u);
    Sprite(*pc).mulPosture = VLposture(1);
    Ticks(1);
    EXPECT_TRUE(Titbits().GetTitbits().empty());
}

TEST_F(VLTitbitsTest, RemovingByKindByRuleAndBySlot) {
    Human* a = HumanAt(1.0f);
    Human* b = HumanAt(2.0f);
    // Side by side: the second moves into the place of the first and is looked at in turn.
    Add(VLtitbitScroll, a);
    Add(VLtitbitScroll, a);
    Add(VLtitbitScroll, b);
    Add(VLtitbitAppleSmell, a);
    Titbits().RemoveTitbit(VLtitbitScroll, a);
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{14, 13}));
    EXPECT_EQ(Titbits().GetTitbits()[0].mpElement, b);

    PC* pc = Make<PC>();
    // The run makes two records and the shield added next joins them under the same id, so one
    // quick action owns three records.
    const uint32_t id = Add(VLtitbitTarget, a, 1, KXGeoPoint3D(), true, pc);
    Titbits().AddTitbit(KXGeoPoint3D(), 0, VLtitbitShield, pc, 0, pc, false, id);
    // The slot is the only link between the character and the markers: until it holds the id,
    // nothing is found or removed, even though the records name him as their character.
    EXPECT_FALSE(Titbits().RemoveQuickActionTitbitsFor(pc, 1));
    pc->maulQuickActionMarkers[1] = id;
    Titbits().SetBlinking(pc, 1, true);
    // Blinking is set on all three records of the id, and the scroll and the apple smell are left
    // as they were.
    for (const VLtitbitInfo& titbit : Titbits().GetTitbits()) EXPECT_EQ(titbit.mbBlinking, titbit.mulId == id);
    Titbits().ResetBlinking();
    for (const VLtitbitInfo& titbit : Titbits().GetTitbits()) EXPECT_FALSE(titbit.mbBlinking);
    EXPECT_TRUE(Titbits().RemoveQuickActionTitbitsFor(pc, 1));
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{14, 13}));
    // Asking again finds nothing left for the slot and answers false.
    EXPECT_FALSE(Titbits().RemoveQuickActionTitbitsFor(pc, 1));
}

// A save may hold more markers than a 16-bit index counts: the walk still draws each once and ends.
TEST_F(VLTitbitsTest, MoreMarkersThanASixteenBitIndexCountsAreEachDrawnOnce) {
    VLtitbitInfo impact;
    impact.meKind = VLtitbitImpact;
    // The list is filled directly, past AddTitbit with its refusals and ids, as loading a save may
    // do. A 16-bit index would wrap at 65536 and never reach 70000, so the walk would start over
    // and not end.
    Titbits().GetTitbits().assign(70000, impact);
    Titbits().PrepareRefresh();
    Titbits().Refresh(0, 1.0f, KXGeoBoundingBox2D(0, 0, 100, 100), 1000000.0f);
    EXPECT_EQ(Titbits().GetDrawIndex(), 70000u);
    EXPECT_EQ(Titbits().mvecDrawn.size(), 70000u);
}

TEST_F(VLTitbitsTest, TheDemoInterfaceHoldsThePicturesOfEveryRowAndOfTheSelectionMark) {
    KXDrawManager screen(false);
    ASSERT_TRUE(screen.OpenScreen(64, 48, 0));
    KXResourceManager resources;
    ASSERT_TRUE(resources.AttachResourceFile(mstrInterface));
    for (int32_t collection : VLTitbits::kRowCollections)
        EXPECT_GE(resources.GetNumberOfPictureOfCollection(collection), 1u) << collection;
    // The gauge's eight frames for each of sixteen sizes, the cursor's frame 7, a mark for each of
    // the nine characters, the selection mark's nine frames in both looks.
    const std::pair<int32_t, uint32_t> counts[] = {{54, 128}, {208, 8}, {250, 9}, {6, 9}, {69, 9}};
    // These are least counts. The cursor shows frame 7, so it needs pictures 0 to 7, which makes
    // 8, and the gauge needs 8 x 16 = 128.
    for (const auto& [collection, count] : counts)
        EXPECT_GE(resources.GetNumberOfPictureOfCollection(collection), count) << collection;
    KXResourceManager::ResetInstance();
    KXDrawManager::ResetInstance();
}

// The save ---------------------------------------------------------------------------------------------

class VLTitbitsSaveTest : public titbitstest::TitbitsTest {
protected:
    // Three markers: stars at a point, a blinking target on a human for a character, a number.
    std::vector<uint8_t> Three() {
        // The markers take ids 0, 1 and 2 in this order, and the tests below rely on it: record 0
        // has no element, record 1 is a target on a human.
        Human* human = HumanAt(40.0f);
        PC* pc = Make<PC>();
        Add(VLtitbitStars, nullptr, 6, KXGeoPoint3D(1.5f, 2.5f, 3.5f));
        const uint32_t id = Add(VLtitbitTarget, human, 2, KXGeoPoint3D(), false, pc);
        // SetBlinking finds its markers through the slot, so the id must be stored there first.
        pc->maulQuickActionMarkers[0] = id;
        Titbits().SetBlinking(pc, 0, true);
        Add(VLtitbitNumber, human, 25, KXGeoPoint3D(-3.0f, 1.0f, 2.0f));
        return Write([this](KXFile& file) { return Titbits().Serialize(file); });
    }
    // Serialize works in both directions, reading or writing according to how the file was opened.
    bool Load(const std::vector<uint8_t>& bytes) {
        return Read(bytes, [this](KXFile& file) { return Titbits().Serialize(file); });
    }
};

TEST_F(VLTitbitsSaveTest, ThreeMarkersComeBackAsTheyWere) {
    const std::vector<uint8_t> bytes = Three();
    // The 16 bytes of the tag are followed by the next id and the marker count, four bytes each,
    // and then by the records, all of one size.
    ASSERT_EQ(bytes.size(), 16u + 8u + 3u * VLTitbits::kRecordBytes);
    const std::vector<VLtitbitInfo> before = Titbits().GetTitbits();
    // The blink counter and the dash phase are moved after saving. Neither is among the saved
    // bytes, so the 15 and 10 expected below show that loading itself sets them.
    Titbits().PrepareRefresh();
    Titbits().SetDashPhase(3.0f);
    Titbits().GetTitbits().clear();
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(Titbits().GetBlinkCounter(), 15u);
    EXPECT_FLOAT_EQ(Titbits().GetDashPhase(), 10.0f);
    EXPECT_EQ(Titbits().GetNextId(), 3u);
    ASSERT_EQ(Titbits().GetTitbits().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const VLtitbitInfo& a = before[i];
        const VLtitbitInfo& b = Titbits().GetTitbits()[i];
        EXPECT_EQ(a.meKind, b.meKind);
        EXPECT_EQ(a.mulId, b.mulId);
        EXPECT_EQ(a.muwPhase, b.muwPhase);
        EXPECT_EQ(a.mbBlinking, b.mbBlinking);
        // The pointers are compared, not just the kinds: the element and the character must be
        // found again as the same live objects.
        EXPECT_EQ(a.mpElement, b.mpElement);
        EXPECT_EQ(a.mpCharacter, b.mpCharacter);
        EXPECT_EQ(a.mPosition.x, b.mPosition.x);
        EXPECT_EQ(a.mPosition.y, b.mPosition.y);
        EXPECT_EQ(a.mPosition.z, b.mPosition.z);
        EXPECT_EQ(a.mfDepth, b.mfDepth);
    }
    // Saving the loaded list must give the same bytes, which also covers saved fields that the
    // loop does not compare.
    EXPECT_EQ(Write([this](KXFile& file) { return Titbits().Serialize(file); }), bytes);
}

TEST_F(VLTitbitsSaveTest, TheDepthStandsTwiceAndTheSecondIsTheOneKept) {
    std::vector<uint8_t> bytes = Three();
    // The first record's second depth (after the tag, the id, the count, the kind and four u16).
    const size_t second = 16 + 8 + 4 + 8 + 4;
    const float depth = 77.25f;
    uint32_t bits;
    std::memcpy(&bits, &depth, 4);
    // The bytes are written lowest first by shifting, so the test does not depend on the byte
    // order of the machine.
    for (int i = 0; i < 4; ++i) bytes[second + i] = static_cast<uint8_t>(bits >> (8 * i));
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(Titbits().GetTitbits()[0].mfDepth, depth);
}

TEST_F(VLTitbitsSaveTest, AStreamCutAtAnyByteFailsWithAReport) {
    const std::vector<uint8_t> bytes = Three();
    // Every length from 0 to one byte short is tried. The full length is left out because it
    // loads.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        zrtest::ReportLog reports;
        EXPECT_FALSE(Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut))) << cut;
        EXPECT_FALSE(reports.Messages().empty()) << cut;
    }
}

TEST_F(VLTitbitsSaveTest, UnknownKindsLostElementsAndCountsPastTheEndFail) {
    const std::vector<uint8_t> bytes = Three();
    const size_t kind = 16 + 8;
    // The element's id lies 27 bytes into a record, at byte 51 for the first one. The same
    // distance is used for the second record below.
    const size_t element = kind + 4 + 8 + 8 + 2 + 1 + 4;
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        const char* report;
    };
    // Only the lowest byte of each number is changed. A count of 200 must be refused against the
    // bytes that remain, which hold three records.
    const Case cases[] = {{"kind 18", kind, 18, "Serialize failed reason is a marker of an unknown kind"},
                          {"count", 16 + 4, 200, "Serialize failed reason is more markers than bytes left"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> changed = bytes;
        changed[c.at] = c.value;
        zrtest::ReportLog reports;
        EXPECT_FALSE(Load(changed)) << c.what;
        ASSERT_FALSE(reports.Messages().empty()) << c.what;
        EXPECT_EQ(reports.Messages().back(), c.report) << c.what;
    }
    // Kind 2 (weakness) needs its human: stars at a point made weakness, or a human of an
    // unknown id.
    std::vector<uint8_t> weak = bytes;
    // The first record is stars at a point and so names no element, which a weakness cannot do
    // without.
    weak[kind] = VLtitbitWeakness;
    zrtest::ReportLog reports;
    EXPECT_FALSE(Load(weak));
    std::vector<uint8_t> lost = bytes;
    const size_t second = kind + VLTitbits::kRecordBytes;
    lost[second] = VLtitbitWeakness;
    // The second record had a valid human. Overwriting his id with 0x7F7F7F7F, which no element
    // here has, makes the lookup fail.
    for (int i = 0; i < 4; ++i) lost[second + (element - kind) + i] = 0x7F;
    EXPECT_FALSE(Load(lost));
    EXPECT_EQ(reports.Messages().back(), "Serialize failed reason is a marker without its element");
    // A target may lose its element: it then stands at its point.
    std::vector<uint8_t> target = bytes;
    for (int i = 0; i < 4; ++i) target[second + (element - kind) + i] = 0x7F;
    EXPECT_TRUE(Load(target));
    EXPECT_EQ(Titbits().GetTitbits()[1].mpElement, nullptr);
}

// The seeds of the fuzz target TitbitRecords: both save parts of the overlay's records, the short
// briefings' and the markers', each empty, whole and cut.
TEST_F(VLTitbitsSaveTest, TheSeedsAreWhatTheSavesMake) {
    zrtest::SeedCorpus corpus("TitbitRecords");
    // The cut is the number of bytes dropped from the end, 0 keeping the whole save.
    const auto check = [&](const std::string& name, const std::vector<uint8_t>& bytes, size_t cut) {
        corpus.CheckBytes(name, std::vector<char>(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut)));
    };
    VLShortBriefings empty(false);
    check("briefings-empty.sav", Write([&](KXFile& file) { return empty.Serialize(file); }), 0);
    VLShortBriefings briefings(false);
    briefings.AddShortBriefing(0, true);
    briefings.AddShortBriefing(2, true);
    briefings.AddShortBriefing(1, false);
    briefings.DoneShortBriefing(2);
    const std::vector<uint8_t> listed = Write([&](KXFile& file) { return briefings.Serialize(file); });
    check("briefings.sav", listed, 0);
    check("briefings-cut.sav", listed, 7);
    // This must come before Three(), which fills the same manager.
    check("markers-empty.sav", Write([this](KXFile& file) { return Titbits().Serialize(file); }), 0);
    const std::vector<uint8_t> markers = Three();
    check("markers.sav", markers, 0);
    // Nine bytes are fewer than a record holds, so the cut falls inside the last marker.
    check("markers-cut.sav", markers, 9);
    corpus.ExpectNothingElse();
}

}  // namespace
