// A playable character on the map: what it offers to the mouse and to a selected companion, the
// cursor it shows, a companion's click on it, its look of menace, its turn towards a point and
// the hidden enemies' markers it sees.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "tests/orrinvale/humans/PCMapFixture.h"

namespace {

using pcmaptest::PCMapTest;

// Sets up two playable characters on the map and checks how one of them answers the other's mouse:
// whether it is offered for a given focus, which cursor it shows and what a click launches or
// records. What is offered depends on the companion's contextual actions, so tests grant those
// before asking. A click does not act at once but yields a sequence that first seeks the target
// and then runs a follow-up sequence. Further fixtures and tests cover turning, looking hostile
// and the distance at which hidden markers are seen.
class PCMapOnMapTest : public PCMapTest {
protected:
    void SetUp() override {
        PCMapTest::SetUp();
        mpThis = OnMap(pctest::Archer);
        mpCompanion = OnMap(pctest::Peasant, KXGeoPoint2D(40.0f, 100.0f));
    }
    // Asks whether mpThis is offered to mpCompanion. The default point lies on the character's
    // picture and (0, 0) lies off it, so passing the latter tells which focuses depend on the
    // pixel under the mouse.
    bool Focusable(uint32_t focus, const KXGeoPoint2D& at = KXGeoPoint2D(100.0f, 95.0f)) const {
        return mpThis->IsFocusable(at, mpCompanion, VLfocus(focus));
    }
    // Sets the coma in the status and the unconsciousness on the character itself, because the two
    // are kept in separate places.
    static void Comatose(VLElementActorPC* pc) {
        pc->GetPCStatus()->mbInComa = true;
        pc->mbUnconscious = true;
    }

    VLElementActorPC* mpThis = nullptr;
    VLElementActorPC* mpCompanion = nullptr;
};

// Focuses 10 and 13 are first shown to work with the companion's actions and a life of 50, so
// their refusal after both are selected can come only from the selection. Focuses 1 and 16 survive
// it, and 1 still needs the mouse to be on the character.
TEST_F(PCMapOnMapTest, TwoSelectedCharactersOfferThemselvesOnlyForSelectionAndContextualUse) {
    mpThis->StoreLifePoints(50);
    Contextual(mpCompanion, {25, 24});
    EXPECT_TRUE(Focusable(10));
    EXPECT_TRUE(Focusable(13));
    Select({mpThis, mpCompanion});
    EXPECT_TRUE(Focusable(1));
    EXPECT_FALSE(Focusable(1, KXGeoPoint2D(0.0f, 0.0f)));
    EXPECT_TRUE(Focusable(16));
    for (uint32_t focus : {3u, 5u, 10u, 11u, 12u, 13u}) {
        EXPECT_FALSE(Focusable(focus)) << "focus " << focus;
    }
}

// Recording lifts the need for a wound, since the action is stored for later use. Focus 10 still
// needs the pixel under the mouse while 11 does not. Without recording, a life of 60 is enough for
// 10, and a net then refuses it despite the wound.
TEST_F(PCMapOnMapTest, AtFullLifeACharacterIsOfferedForHealingOnlyWhileRecording) {
    ASSERT_EQ(mpThis->GetLifePoints(), 100);
    EXPECT_FALSE(Focusable(10));
    EXPECT_FALSE(Focusable(11));
    mBus.mbRecordingQuickAction = true;
    EXPECT_TRUE(Focusable(10));
    EXPECT_TRUE(Focusable(11, KXGeoPoint2D(0.0f, 0.0f)));  // without the pixel test
    EXPECT_FALSE(Focusable(10, KXGeoPoint2D(0.0f, 0.0f)));
    mBus.mbRecordingQuickAction = false;
    mpThis->StoreLifePoints(60);
    EXPECT_TRUE(Focusable(10));
    mpThis->muwNetCount = 1;
    EXPECT_FALSE(Focusable(10));
}

// Posture 14 alone leaves the character selectable. Once the companion has action 22, the same
// character is refused for focus 1 and offered for focus 3, so a click climbs instead of
// selecting.
TEST_F(PCMapOnMapTest, AHelperToClimbIsNotSelectableByAJumperWhoseClickClimbsOntoItsShoulders) {
    mpThis->mpSprite->mulPosture = VLposture(14);
    EXPECT_TRUE(Focusable(1));
    Contextual(mpCompanion, {22});
    EXPECT_FALSE(Focusable(1));
    EXPECT_TRUE(Focusable(3));
    EXPECT_EQ(mpThis->MouseFocus(mpCompanion)->muwCursor, 99);
    EXPECT_TRUE(mpThis->mbOutlineRequested);

    ASSERT_TRUE(mpThis->MouseClicked(KXGeoPoint2D(100.0f, 95.0f), 1, mpCompanion));
    const std::vector<VLSequence*> launched = Launched();
    ASSERT_EQ(launched.size(), 1u);
    // The launched sequence holds the seek alone. What follows on arrival hangs from the seek as
    // its post-seek sequence, so it cannot start before the companion is in place.
    ASSERT_EQ(launched[0]->mlistElements.GetSize(), 1);
    const auto* seek = VLSequenceElementMovement::From(launched[0]->mlistElements[0]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->meCommand, VLcommand(21));
    EXPECT_EQ(seek->mpActor, mpCompanion);
    EXPECT_EQ(seek->mpTargetElement, mpThis);
    EXPECT_EQ(seek->meAnimation, VLanimation(6));
    EXPECT_EQ(seek->mfDistance, 8.0f);
    EXPECT_EQ(seek->mulFlags, 0x400u);
    ASSERT_NE(seek->mpPostSeekSequence, nullptr);
    const auto& then = seek->mpPostSeekSequence->mlistElements;
    // The two follow-up commands carry levels 1 and 2, and both their order in the list and their
    // levels are checked.
    ASSERT_EQ(then.GetSize(), 2);
    EXPECT_EQ(then[0]->meCommand, VLcommand(27));
    EXPECT_EQ(then[0]->muwLevel, 1);
    EXPECT_EQ(then[1]->meCommand, VLcommand(95));
    EXPECT_EQ(then[1]->muwLevel, 2);
}

// Without action 26 a comatose character gives no change at all and does not take the click. With
// it, the cursor, the outline request and focus 3 appear together, and the click launches a seek
// that ends in the single command 101.
TEST_F(PCMapOnMapTest, AComatoseCharacterShowsTheCarryCursorOnlyToACarrier) {
    Comatose(mpThis);
    EXPECT_EQ(mpThis->MouseFocus(mpCompanion), nullptr);
    EXPECT_FALSE(mpThis->MouseClicked(KXGeoPoint2D(100.0f, 95.0f), 1, mpCompanion));
    Contextual(mpCompanion, {26});
    VLChange* change = mpThis->MouseFocus(mpCompanion);
    ASSERT_EQ(change, &mpThis->mChange);
    EXPECT_EQ(change->muwCursor, 91);
    EXPECT_TRUE(mpThis->mbOutlineRequested);
    EXPECT_TRUE(Focusable(3));

    ASSERT_TRUE(mpThis->MouseClicked(KXGeoPoint2D(100.0f, 95.0f), 1, mpCompanion));
    const std::vector<VLSequence*> launched = Launched();
    ASSERT_EQ(launched.size(), 1u);
    const auto* seek = VLSequenceElementMovement::From(launched[0]->mlistElements[0]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->mfDistance, 10.0f);  // no pick-up row: the margin alone
    EXPECT_EQ(seek->mulFlags, 0u);
    ASSERT_EQ(seek->mpPostSeekSequence->mlistElements.GetSize(), 1);
    EXPECT_EQ(seek->mpPostSeekSequence->mlistElements[0]->meCommand, VLcommand(101));
}

// The ordinary cursor is returned in mMouseChange, not in the mChange used for the carry cursor,
// and asks for no outline. A null companion is accepted and gets the same cursor.
TEST_F(PCMapOnMapTest, AStandingCharacterShowsTheCharacterCursor) {
    VLChange* change = mpThis->MouseFocus(mpCompanion);
    ASSERT_EQ(change, &mpThis->mMouseChange);
    EXPECT_EQ(change->muwCursor, 17);
    EXPECT_FALSE(mpThis->mbOutlineRequested);
    EXPECT_EQ(mpThis->MouseFocus(nullptr)->muwCursor, 17);
}

TEST_F(PCMapOnMapTest, ADoubleClickWithoutRecordingOnlyHurriesTheClicker) {
    mpThis->mpSprite->mulPosture = VLposture(14);
    Contextual(mpCompanion, {22});
    auto* walk = Walk(*mpCompanion, KXGeoPoint2D(300.0f, 100.0f), 0);
    Give(walk);
    ASSERT_EQ(mpCompanion->mpCurrentElement, walk);
    // Counted after the walk has been given, so whatever that launched is not taken for the
    // click's doing.
    const size_t before = Launched().size();
    // Click kind 8 is handled by the companion's current walk: it switches to animation 10 in
    // place, and no new sequence is launched even though action 22 would allow a climb.
    EXPECT_TRUE(mpThis->MouseClicked(KXGeoPoint2D(100.0f, 95.0f), 8, mpCompanion));
    EXPECT_EQ(Launched().size(), before);
    EXPECT_EQ(walk->meAnimation, VLanimation(10));  // made fast: the walk runs

    mBus.mbRecordingQuickAction = true;
    // While recording, the same click builds the seek but stores it in the companion's slot 1
    // instead of launching it. It is already the fast form, animation 10, where a click of kind 1
    // gave 6.
    mBus.muwRecordedSlot = 1;
    EXPECT_TRUE(mpThis->MouseClicked(KXGeoPoint2D(100.0f, 95.0f), 8, mpCompanion));
    EXPECT_EQ(Launched().size(), before);
    ASSERT_NE(mpCompanion->marraypQuickActionSequence[1], nullptr);
    const auto* seek = VLSequenceElementMovement::From(mpCompanion->marraypQuickActionSequence[1]->mlistElements[0]);
    EXPECT_EQ(seek->meAnimation, VLanimation(10));
    ASSERT_FALSE(mBus.mvecMessages.empty());
    EXPECT_EQ(mBus.mvecMessages.back().mulSubType, 6u);
}

// Directions are 16 sectors on a ring, and one call moves by at most one sector along the shorter
// way. East and west lie 8 apart in both directions, and this tie goes downwards: adding 15 modulo
// 16 is one step down and wraps 0 to 15.
TEST_F(PCMapOnMapTest, LookAtTurnsOneStepAndDownwardsOnATie) {
    VLSpriteInterface& sprite = *mpThis->mpSprite;
    struct Case {
        uint16_t facing;
        KXGeoPoint2D towards;
        uint16_t after;
    };
    const KXGeoPoint2D at = sprite.mpointMap;
    // The sector numbers are computed rather than written out, so the rows do not depend on where
    // the numbering starts.
    const uint16_t east = KXGeoVector2D(1.0f, 0.0f).GetSector0to15(1.0f);
    const uint16_t west = KXGeoVector2D(-1.0f, 0.0f).GetSector0to15(1.0f);
    const Case cases[] = {
        {east, at + KXGeoVector2D(-50.0f, 0.0f), static_cast<uint16_t>((east + 15) % 16)},  // opposite: down
        {west, at + KXGeoVector2D(50.0f, 0.0f), static_cast<uint16_t>((west + 15) % 16)},
        {east, at + KXGeoVector2D(50.0f, 0.0f), east},
        {static_cast<uint16_t>((west + 1) % 16), at + KXGeoVector2D(-50.0f, 0.0f), west},
        {static_cast<uint16_t>((west + 15) % 16), at + KXGeoVector2D(-50.0f, 0.0f), west},
    };
    for (const Case& c : cases) {
        // Facing and target start out equal and must end up equal, so no turn is left half done.
        // The call returns true even in the row that already faces the point.
        sprite.musDirection = c.facing;
        sprite.musTargetDirection = c.facing;
        EXPECT_TRUE(mpThis->LookAt(c.towards));
        EXPECT_EQ(sprite.musDirection, c.after) << "from " << c.facing;
        EXPECT_EQ(sprite.musTargetDirection, c.after) << "from " << c.facing;
    }
}

TEST_F(PCMapOnMapTest, TheGuardOfACapturedCharacterIsKept) {
    auto* guard = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(120.0f, 100.0f), 0, 0.0f, 1u);
    EXPECT_EQ(mpThis->GetGuard(), nullptr);
    mpThis->SetGuard(guard);
    EXPECT_EQ(mpThis->GetGuard(), guard);
}

TEST_F(PCMapOnMapTest, AnOrderWalkingUprightLooksHostile) {
    EXPECT_FALSE(mpThis->IsObviouslyHostile());
    Give(Walk(*mpThis, KXGeoPoint2D(300.0f, 100.0f), 0));
    Tick(*mpThis);
    ASSERT_NE(mpThis->mpCurrentOrder, nullptr);
    // The animation that the walk picks is not assumed; the answer only has to agree with it. The
    // lines below then force 6 and 10 to check both answers.
    EXPECT_EQ(mpThis->IsObviouslyHostile(), mpThis->mpCurrentOrder->meAnimation == VLanimation(6));
    mpThis->mpCurrentOrder->meAnimation = VLanimation(6);
    EXPECT_TRUE(mpThis->IsObviouslyHostile());
    mpThis->mpCurrentOrder->meAnimation = VLanimation(10);
    EXPECT_FALSE(mpThis->IsObviouslyHostile());
}

// A character that notes what it says.
class SpeakingPC : public VLElementActorPC {
public:
    using VLElementActorPC::VLElementActorPC;
    // Notes the three arguments in order and does not pass them on to the base class, so a test
    // can compare the whole list of remarks.
    void HeroSpeaking(uint16_t expression, uint16_t flags, uint16_t parameter) override {
        mvecSaid.push_back({expression, flags, parameter});
    }
    std::vector<std::vector<uint16_t>> mvecSaid;
};

class PCSeesBlipTest : public PCMapTest {
protected:
    void SetUp() override {
        PCMapTest::SetUp();
        // With a sight range of 100, a limit of 1.5 ranges reads directly as 150 units.
        mpEngine->muwSightRange = 100;
        mpPC = OnMap(pctest::Archer);
        mpPC->ComputeEyesPoint(mEyes, VLposture(0));
    }
    bool Sees(float dx, float dy, float dz) {
        // Callers give dy in ground units, and dividing it turns it into the flatter map y. An
        // offset of (90, 120) is thus a ground distance of 150, though its map y differs by only
        // about 69.
        KXGeoPoint3D point(mEyes.x + dx, mEyes.y + dy / 1.7434468f, mEyes.z + dz);
        return mpPC->SeesBlip(point);
    }

    VLElementActorPC* mpPC = nullptr;
    KXGeoPoint3D mEyes;
};

TEST_F(PCSeesBlipTest, AboveAndBelowTheEyesAtTheLimitsOfEachDifficulty) {
    struct Case {
        uint16_t difficulty;
        float limit;  // in sight ranges
    };
    // The middle limit is 1.5 ranges; the other two are 1.3 and 0.7 times that, giving 195 and 105
    // units. Each limit is probed half a unit on either side.
    for (const Case& c : {Case{1, 1.5f}, Case{0, 1.95f}, Case{2, 1.05f}}) {
        mProfile.muwDifficulty = c.difficulty;
        const float above = c.limit * 100.0f;
        EXPECT_TRUE(Sees(0.0f, 0.0f, above - 0.5f)) << c.difficulty;
        EXPECT_FALSE(Sees(0.0f, 0.0f, above + 0.5f)) << c.difficulty;
        // Factors 0.6 and 0.8 make a right triangle whose long side is the limit. For 150, the
        // offsets (89.5, 119.5) measure about 149.3 and are seen, while (90.5, 120.5) measure
        // about 150.7 and are not.
        EXPECT_TRUE(Sees(above * 0.6f - 0.5f, above * 0.8f - 0.5f, 0.0f)) << c.difficulty;
        EXPECT_FALSE(Sees(above * 0.6f + 0.5f, above * 0.8f + 0.5f, 0.0f)) << c.difficulty;
        // Below the eyes the ground reach grows by the depth.
        const float below = c.limit * (100.0f + 40.0f);
        EXPECT_TRUE(Sees(below - 0.5f, 0.0f, -40.0f)) << c.difficulty;
        EXPECT_FALSE(Sees(below + 0.5f, 0.0f, -40.0f)) << c.difficulty;
    }
}

TEST_F(PCSeesBlipTest, OnShouldersTheCharacterSeesFurtherAndSaysSo) {
    auto* pc = OnMap<SpeakingPC>(pctest::Peasant);
    pc->mpSprite->mulPosture = VLposture(16);
    KXGeoPoint3D eyes;
    pc->ComputeEyesPoint(eyes, VLposture(0));
    KXGeoPoint3D near(eyes.x, eyes.y, eyes.z + 194.5f);
    KXGeoPoint3D far(eyes.x, eyes.y, eyes.z + 195.5f);
    // The far point comes first, while nothing has been said, to show that a failed look stays
    // silent. The near one then succeeds and adds exactly one remark.
    EXPECT_FALSE(pc->SeesBlip(far));
    EXPECT_TRUE(pc->mvecSaid.empty());
    EXPECT_TRUE(pc->SeesBlip(near));
    EXPECT_EQ(pc->mvecSaid, (std::vector<std::vector<uint16_t>>{{15, 0, 255}}));
    pc->mpSprite->mulPosture = VLposture(1);
    // The eyes are measured again after the posture change, so the 149.5 is taken from where they
    // are now. This look succeeds within the ordinary reach and adds no remark, hence the size
    // still being 1.
    pc->ComputeEyesPoint(eyes, VLposture(0));
    KXGeoPoint3D standing(eyes.x, eyes.y, eyes.z + 149.5f);
    EXPECT_TRUE(pc->SeesBlip(standing));
    EXPECT_EQ(pc->mvecSaid.size(), 1u);
}

}  // namespace
