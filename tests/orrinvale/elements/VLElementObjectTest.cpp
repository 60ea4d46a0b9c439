// Objects and their masters: the master map, the taking test, the mouse pointer and focus, the
// click that walks a character to the object (or records it), the repulsive point, the masters
// the engine builds, and the object save part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/elements/VLElementAle.h"
#include "orrinvale/elements/VLElementCape.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using objecttest::ObjectTest;
using objecttest::TestObject;

// These numbers serve twice: as the VLaction given to an object and as the bit position in a
// character's action mask, so kApple is action 11 and also the bit 1u << 11.
constexpr uint32_t kBow = 1;
constexpr uint32_t kApple = 11;
constexpr uint32_t kEat = 13;
constexpr uint32_t kGuzzle = 14;

// Not a pure read: MouseFocus also updates the object's outline request, which some tests check
// after calling this. The result is dereferenced unchecked, so use it only on objects that return
// a pointer; a bare master returns null.
uint16_t Pointer(VLElementObject& object, VLPCInterface* pc) { return object.MouseFocus(pc)->muwCursor; }

TEST_F(ObjectTest, MasterMapReplacesAnEntryAndDeletingEmptiesIt) {
    VLElementObjectMaster::DeleteMasters();  // nothing to delete
    auto* first = new VLElementObjectMaster(0x4001, VLobjectType(15));
    auto* second = new VLElementObjectMaster(0x4001, VLobjectType(15));
    VLElementObjectMaster::AddMasterObject(VLobjectType(15), first);
    // Same type, so the second entry takes the place of the first. Both also carry code 0x4001, so
    // the lookup by code has to find the new one too.
    VLElementObjectMaster::AddMasterObject(VLobjectType(15), second);
    EXPECT_EQ(VLElementObjectMaster::GetMaster(VLobjectType(15)), second);
    EXPECT_EQ(VLElementObjectMaster::GetMasterByCode(0x4001), second);
    EXPECT_EQ(VLElementObjectMaster::GetMaster(VLobjectType(16)), nullptr);
    // Ownership: the map deletes only the masters it still holds, so a replaced one stays with the
    // caller. Without this line the first master would leak.
    delete first;  // replaced, not deleted by the map
    VLElementObjectMaster::DeleteMasters();
    for (uint32_t type = 0; type <= 32; ++type) {
        EXPECT_EQ(VLElementObjectMaster::GetMaster(VLobjectType(type)), nullptr);
    }
}

// The inputs are ones that a placed object could react to, such as focus 3 and a single click, so
// the refusals come from the master itself.
TEST_F(ObjectTest, AMasterNeverShowsOrActs) {
    VLElementObjectMaster master(0x4001, VLobjectType(15));
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    EXPECT_EQ(master.muwMasterCode, 0x4001);
    EXPECT_EQ(master.mulCode, 11u);
    EXPECT_FALSE(master.mbActive);
    EXPECT_EQ(master.GetRadius(), 0.0f);
    EXPECT_FALSE(master.Hourglass());
    EXPECT_FALSE(master.IsFocusable(KXGeoPoint2D(0, 0), pc, VLfocus(3)));
    EXPECT_FALSE(master.MouseClicked(KXGeoPoint2D(0, 0), 1, pc));
    EXPECT_EQ(master.MouseFocus(pc), nullptr);
    EXPECT_EQ(master.Refresh(0, 1.0f, KXGeoBoundingBox2D(0, 0, 100, 100), 0), nullptr);
}

TEST_F(ObjectTest, CreateCopiesTheMasterAndPlacesTheSpriteAtTheOrigin) {
    // The fixture numbers its masters 0x3000 plus the type, so type 15 gets the code 0x300F
    // expected below. The engine's own codes do not follow that pattern.
    MakeMasters({15});
    VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(VLobjectType(15));
    // Set by hand on the master, so that finding it on the object afterwards shows that Create
    // copied the flag.
    master->mbAccessory = true;
    TestObject object;
    // The sprite starts away from the origin so that the reset is visible. With the position back
    // at (0, 0), the move box in map coordinates has to equal the relative box, -3..3 by -1..1.
    Sprite(object).mpointMap = KXGeoPoint2D(40, 40);
    Sprite(object).mboxMove = KXGeoBoundingBox2D(-3, -1, 3, 1);
    ASSERT_TRUE(object.Create(false, *master));
    EXPECT_EQ(object.mpMaster, master);
    EXPECT_FALSE(object.mbActive);
    EXPECT_EQ(object.muwMasterCode, 0x300F);
    EXPECT_EQ(object.mObjectType, 15u);
    EXPECT_TRUE(object.mbAccessory);
    EXPECT_EQ(Sprite(object).mpointMap, KXGeoPoint2D(0, 0));
    EXPECT_EQ(Sprite(object).mboxMoveMap, KXGeoBoundingBox2D(-3, -1, 3, 1));
    EXPECT_EQ(Sprite(object).mulPositionValidity, VLPositionInterface::ValidMap);
    // The master's script came along: its animations play.
    EXPECT_TRUE(Sprite(object).ForceAnimation(VLanimation(195), 0));
    EXPECT_EQ(Sprite(object).GetNumberOfFrameForSprite(0), 4);
}

// An object with an action is takable when the character has that action and still has room for
// its ammunition. Eating may also be served by guzzle, with guzzle's own room deciding.
TEST_F(ObjectTest, TakingFollowsTheActionAndItsAmmunition) {
    struct Case {
        uint32_t action;      // of the object
        uint32_t actions;     // of the character (bits)
        uint16_t carried;     // ammunition of each of its actions
        bool takable;
    };
    // The limit in these rows is 10: guzzle at 9 still accepts food and at 10 does not. In the
    // last row both actions stand at 10, so neither offers room.
    const Case cases[] = {
        {0, 0, 0, true},                                      // no action: always
        {kApple, 1u << kApple, 3, true},                      // room left
        {kApple, 1u << kApple, 10, false},                    // at its maximum
        {kApple, 1u << kBow, 0, false},                       // not its action
        {kEat, 1u << kGuzzle, 9, true},                       // eat through guzzle
        {kEat, 1u << kGuzzle, 10, false},                     // guzzle full
        {kEat, (1u << kEat) | (1u << kGuzzle), 10, false},    // its own eat full
    };
    for (const Case& c : cases) {
        zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50), c.actions, c.carried);
        TestObject object{VLaction(c.action)};
        EXPECT_EQ(object.IsTakable(pc), c.takable) << "action " << c.action << " carried " << c.carried;
    }
    // Without a character, only an object that has no action can be taken, because there is no
    // action or ammunition to check.
    TestObject relic;
    EXPECT_TRUE(relic.IsTakable(nullptr));
    TestObject apple{VLaction(kApple)};
    EXPECT_FALSE(apple.IsTakable(nullptr));
}

TEST_F(ObjectTest, PointerShowsTheQuantityOfACountableBonus) {
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50), 1u << kApple, 0);
    TestObject* bonus = MakeObject(KXGeoPoint2D(100, 100), VLaction(kApple));
    bonus->SetObjectType(VLobjectType(16));
    // Quantities 1 to 5 map to 201 plus the quantity, so 3 gives 204. Outside that range, as with
    // 6 or 0, the plain take pointer 91 is used.
    const std::pair<uint16_t, uint16_t> quantities[] = {{1, 202}, {2, 203}, {3, 204}, {4, 205}, {5, 206}, {6, 91}, {0, 91}};
    for (const auto& [quantity, pointer] : quantities) {
        bonus->SetQuantity(quantity);
        EXPECT_EQ(Pointer(*bonus, pc), pointer) << quantity;
    }
    EXPECT_TRUE(bonus->mbOutlineRequested);
    EXPECT_EQ(bonus->muwOutlineWidth, 2);
    bonus->SetObjectType(VLobjectType(5));  // an accessory is unique
    EXPECT_EQ(Pointer(*bonus, pc), 91);
}

TEST_F(ObjectTest, FullAmmunitionRefusesTheTakeExceptWhileRecording) {
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50), 1u << kApple, 10, 10);
    TestObject* apple = MakeObject(KXGeoPoint2D(100, 100), VLaction(kApple));
    // 92 is the pointer of a refused take, and it comes without an outline. The click has to agree
    // with it: it returns false and adds no titbit.
    EXPECT_EQ(Pointer(*apple, pc), 92);
    EXPECT_FALSE(apple->mbOutlineRequested);
    EXPECT_FALSE(apple->MouseClicked(KXGeoPoint2D(100, 100), 1, pc));
    EXPECT_TRUE(mTitbits.mCalls.empty());

    // From here the same full character is accepted: while recording, the ammunition limit no
    // longer blocks the pointer, the outline or the click.
    mBus.mbRecordingQuickAction = true;
    mBus.muwRecordedSlot = 2;
    EXPECT_EQ(Pointer(*apple, pc), 91);
    EXPECT_TRUE(apple->mbOutlineRequested);
    ASSERT_TRUE(apple->MouseClicked(KXGeoPoint2D(100, 100), 1, pc));
    // The click is stored on the character under the slot the bus was recording, here 2. The size
    // is asserted first because the next lines index the vector.
    ASSERT_EQ(pc->mvecStored.size(), 1u);
    EXPECT_EQ(pc->mvecStored[0].muwSlot, 2);
    EXPECT_EQ(pc->mvecStored[0].mulMarker, 0u);
    EXPECT_EQ(pc->mvecStored[0].mpSecond, nullptr);
    ASSERT_EQ(mTitbits.mCalls.size(), 1u);
    // The titbit sits at the object's position. The false near the end is the run flag, unset for
    // a single click, and the last number is the largest 32-bit unsigned value.
    EXPECT_EQ(mTitbits.mCalls[0], "AddTitbit((100, 100, 0), 0, 3, ptr, 39, ptr, false, 4294967295)");
    // One stored click ends the recording: the bus gets a single stop message, and it names no
    // character.
    ASSERT_EQ(mBus.mvecMessages.size(), 1u);
    EXPECT_EQ(mBus.mvecMessages[0].mulSubType, MSG_STOP_RECORDING_MACRO);
    EXPECT_EQ(mBus.mvecMessages[0].mpPC, nullptr);
}

TEST_F(ObjectTest, ClickWalksTheCharacterToTheObjectAndHasItTaken) {
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    TestObject* relic = MakeObject(KXGeoPoint2D(100, 100));
    relic->mfRadius = 5.0f;
    // The size before the click is also the index of the sequence the click will append, so the
    // new walk can be read at [before].
    const int32_t before = Manager().mlistSequences.GetSize();
    ASSERT_TRUE(relic->MouseClicked(KXGeoPoint2D(100, 100), 1, pc));
    ASSERT_EQ(Manager().mlistSequences.GetSize(), before + 1);
    VLSequence* walk = Manager().mlistSequences[before];
    // The walk holds a single seek element. The take is not a second element beside it but hangs
    // on the seek as its post-seek sequence, so it belongs to the arrival.
    ASSERT_EQ(walk->mlistElements.GetSize(), 1);
    // From gives null for an element that is not a movement, hence the assert before its fields
    // are read.
    auto* seek = VLSequenceElementMovement::From(walk->mlistElements[0]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->meCommand, 21u);
    EXPECT_EQ(seek->mpActor, pc);
    EXPECT_EQ(seek->meAnimation, 6u);
    EXPECT_EQ(seek->mpTargetElement, relic);
    EXPECT_EQ(seek->mfDistance, 20.0f);
    ASSERT_NE(seek->mpPostSeekSequence, nullptr);
    ASSERT_EQ(seek->mpPostSeekSequence->mlistElements.GetSize(), 1);
    // An unchecked cast: it relies on the click having built an interaction element here. Command
    // 84 is the take, with the character as actor and the object as target.
    auto* take = static_cast<VLSequenceElementInteraction*>(seek->mpPostSeekSequence->mlistElements[0]);
    EXPECT_EQ(take->meCommand, 84u);
    EXPECT_EQ(take->mpActor, pc);
    EXPECT_EQ(take->mpTarget, relic);

    // Crouched, the character sneaks there; recorded with a double click, it runs.
    pc->mpSprite->mulPosture = VLposture(10);
    // The first walk is still in the list, so this click's sequence is found one place further, at
    // before + 1.
    ASSERT_TRUE(relic->MouseClicked(KXGeoPoint2D(100, 100), 1, pc));
    EXPECT_EQ(VLSequenceElementMovement::From(Manager().mlistSequences[before + 1]->mlistElements[0])->meAnimation, 16u);
    mBus.mbRecordingQuickAction = true;
    // 8 is the double click. The posture is still crouched, yet animation 10 is expected instead
    // of 16, so the double click's run wins over sneaking.
    ASSERT_TRUE(relic->MouseClicked(KXGeoPoint2D(100, 100), 8, pc));
    ASSERT_EQ(pc->mvecStored.size(), 1u);
    EXPECT_EQ(VLSequenceElementMovement::From(pc->mvecStored[0].mpMain->mlistElements[0])->meAnimation, 10u);
    EXPECT_NE(mTitbits.mCalls[0].find(", true, "), std::string::npos);  // the run flag
}

TEST_F(ObjectTest, DoubleClickWhileNotRecordingOnlyHurriesTheCharacter) {
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    TestObject* relic = MakeObject(KXGeoPoint2D(100, 100));
    // A walk must already be under way, because a double click outside recording acts on the
    // character's current movement.
    Give(Walk(*pc, KXGeoPoint2D(300, 50), 0));
    auto* walk = VLSequenceElementMovement::From(pc->mpCurrentElement);
    ASSERT_NE(walk, nullptr);
    const int32_t before = Manager().mlistSequences.GetSize();
    // The click counts as handled although no new sequence is launched and nothing is stored. Its
    // effect is the fast flag set on the existing walk element.
    EXPECT_TRUE(relic->MouseClicked(KXGeoPoint2D(100, 100), 8, pc));
    EXPECT_EQ(Manager().mlistSequences.GetSize(), before);
    EXPECT_NE(walk->mulFlags & VLSequenceElementMovement::FlagFast, 0u);
    EXPECT_TRUE(pc->mvecStored.empty());
}

TEST_F(ObjectTest, ClickWithoutRoomForTheCharacterIsRefused) {
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    TestObject* relic = MakeObject(KXGeoPoint2D(100, 100));
    // Makes the level answer that there is no free place, so the click must fail before any
    // sequence is launched.
    mLevel.mbFreePlace = false;
    const int32_t before = Manager().mlistSequences.GetSize();
    EXPECT_FALSE(relic->MouseClicked(KXGeoPoint2D(100, 100), 1, pc));
    EXPECT_EQ(Manager().mlistSequences.GetSize(), before);
    // The character's box, moved to the object, was asked about on the object's layer.
    ASSERT_EQ(mLevel.mCalls.size(), 1u);
    // The box is centred on the object: (100, 100) plus and minus 4 in x and 2 in y. The final 0
    // is the object's layer.
    EXPECT_EQ(mLevel.mCalls[0], "FindAutorizedPosition((96, 98), (104, 102), 0)");
}

TEST_F(ObjectTest, FocusNeedsOneCharacterOutOfFightTheTakeFocusALayerAndThePointOnTheObject) {
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    TestObject* relic = MakeObject(KXGeoPoint2D(100, 100));
    // A point on the object, 5 to the side of its position and 15 less in y. The two misses below
    // are just past its edges: x = 111 at the side and y = 101 below its position.
    const KXGeoPoint2D on(105, 85);
    EXPECT_TRUE(relic->IsFocusable(on, pc, VLfocus(3)));
    // The character is optional here: with null, the focus is still given.
    EXPECT_TRUE(relic->IsFocusable(on, nullptr, VLfocus(3)));
    EXPECT_FALSE(relic->IsFocusable(KXGeoPoint2D(111, 90), pc, VLfocus(3)));
    EXPECT_FALSE(relic->IsFocusable(KXGeoPoint2D(100, 101), pc, VLfocus(3)));
    EXPECT_FALSE(relic->IsFocusable(on, pc, VLfocus(4)));
    // 0xFFFF means the sprite is on no layer. It and the active flag are put back after their
    // checks, so that each refusal has one cause.
    relic->mpSprite->musLayer = 0xFFFF;
    EXPECT_FALSE(relic->IsFocusable(on, pc, VLfocus(3)));
    relic->mpSprite->musLayer = 0;
    relic->mbActive = false;
    EXPECT_FALSE(relic->IsFocusable(on, pc, VLfocus(3)));
    relic->mbActive = true;

    MakePC(KXGeoPoint2D(60, 50));  // two selected
    EXPECT_FALSE(relic->IsFocusable(on, pc, VLfocus(3)));
    // Back to one selected character, otherwise the next refusal could come from the selection and
    // not from the fight.
    Engine().mlistSelectedPCs.Delete(1);
    // Made with MakeActor because MakePC would add a second selected character, which is a reason
    // for refusal by itself.
    zrtest::TestPC* enemy = MakeActor<zrtest::TestPC>(KXGeoPoint2D(70, 50));
    pc->AddOpponent(enemy, nullptr);
    EXPECT_FALSE(relic->IsFocusable(on, pc, VLfocus(3)));

    // A cape refuses even when active and asked with focus 3, the value that the relic accepts.
    VLElementCape cape;
    cape.mbActive = true;
    EXPECT_FALSE(cape.IsFocusable(KXGeoPoint2D(0, -5), nullptr, VLfocus(3)));
}

TEST_F(ObjectTest, RepulsivePointFollowsTheRadius) {
    // The master has to exist first, because the ale's Create fails without one.
    MakeMasters({3});
    auto* ale = Make<VLElementAle>();
    ASSERT_TRUE(ale->Create());
    Place(*ale, KXGeoPoint2D(30, 40));
    KXArray<VLRepulsivePoint*> points;
    KXArray<VLRepulsiveLine*> lines;
    ale->GetRepulsiveObjects(points, lines, nullptr);
    ASSERT_EQ(points.GetSize(), 1);
    // The array receives the address of the ale's own member, not a copy, so the entry is valid
    // only as long as the ale lives.
    EXPECT_EQ(points[0], &ale->mRepulsivePoint);
    EXPECT_EQ(static_cast<KXGeoPoint2D>(*points[0]), KXGeoPoint2D(30, 40));
    EXPECT_EQ(points[0]->mfInner, 5.0f);
    EXPECT_EQ(points[0]->mfOuter, 15.0f);
    EXPECT_EQ(lines.GetSize(), 0);
    // An object without a radius adds no point. The count staying at 1 also shows that the call
    // appends to the arrays and does not clear them.
    TestObject flat;
    flat.GetRepulsiveObjects(points, lines, nullptr);
    EXPECT_EQ(points.GetSize(), 1);
}

TEST_F(ObjectTest, AleAndCoatPlayTheirAnimationsAndTheAleGoesWhenInactive) {
    auto* ale = Make<VLElementAle>();
    // Checked before any master is made; the order matters, since the same call succeeds once type
    // 3 is in the map.
    EXPECT_FALSE(ale->Create());  // no master yet
    MakeMasters({3, 13});
    ASSERT_TRUE(ale->Create());
    EXPECT_TRUE(ale->mbActive);
    EXPECT_EQ(ale->mAnimation, 195u);
    EXPECT_EQ(Sprite(*ale).GetCurrentAnimation(), 195u);
    EXPECT_EQ(ale->muwMasterCode, 0x3003);
    EXPECT_EQ(ale->mAction, 12u);
    EXPECT_TRUE(ale->Hourglass());
    // The ale's Hourglass returns its active state here, so switching it off makes the next call
    // return false.
    ale->mbActive = false;
    EXPECT_FALSE(ale->Hourglass());

    VLElementCape cape;
    // Created inactive, but unlike the ale its Hourglass still returns true and moves the
    // animation on to frame 1.
    ASSERT_TRUE(cape.Create(false));
    EXPECT_FALSE(cape.mbActive);
    EXPECT_EQ(Sprite(cape).GetCurrentAnimation(), 190u);
    EXPECT_TRUE(cape.Hourglass());
    EXPECT_EQ(Sprite(cape).GetCurrentFrame(), 1);
}

TEST_F(ObjectTest, ObjectsTakeNoCommands) {
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    TestObject* relic = MakeObject(KXGeoPoint2D(100, 100));
    // The take command 84 again, but with the relic in the actor's place and the character as
    // target.
    auto* element = new VLSequenceElementInteraction(1, VLcommand(84), relic, pc);
    // Launching alone is not enough for the check: the manager's Hourglass has to run once for the
    // element to reach state 5. The element is still readable after that pass.
    Manager().LaunchSequenceElement("", 0, element);
    Manager().Hourglass();
    EXPECT_EQ(element->meState, 5u);
}

TEST_F(ObjectTest, CreateMastersBuildsTheThirtyMastersInOrder) {
    Engine().CreateMasters();
    // Rows stand in creation order, not by type, because the loop below compares creation ids with
    // a running counter. A new master must be inserted where the engine creates it.
    const struct {
        uint32_t type;
        uint16_t code;
        const char* load;
        bool accessory;
    } expected[] = {
        {5, 0x3001, "LoadFrameInfo ACCESSORIES_Arrow ACCESSOIRES Fleche", true},
        {6, 0x3004, "LoadFrameInfo ACCESSORIES_Stone ACCESSOIRES Cailloux", true},
        {3, 0x3009, "LoadFrameInfo ACCESSORIES_Ale ACCESSOIRES Ale", true},
        {4, 0x3002, "LoadFrameInfo ACCESSORIES_Apple ACCESSOIRES Pomme", true},
        {7, 0x3003, "LoadFrameInfo ACCESSORIES_MoneyBag ACCESSOIRES Bourse d'argent", true},
        {11, 0x3005, "LoadFrameInfo ACCESSORIES_Wasp ACCESSOIRES Guepes", true},
        {13, 0x300a, "LoadFrameInfo ACCESSORIES_Coat Manteau", true},
        {9, 0x3007, "LoadFrameInfo ACCESSORIES_Net ACCESSOIRES Filet", true},
        {8, 0x3008, "LoadFrameInfo ACCESSORIES_Coin ACCESSOIRES Piece d'or", true},
        {10, 0x3006, "LoadFrameInfo ACCESSORIES_WaspSting Guepe", true},
        {15, 0x4001, "LoadFrameInfo BONUS_Ale BONUS Ale", false},
        {14, 0x4002, "LoadFrameInfo BONUS_FourLeavedClover BONUS Trefle", false},
        {16, 0x4004, "LoadFrameInfo BONUS_Apples BONUS Pommes", false},
        {17, 0x4003, "LoadFrameInfo BONUS_Arrows BONUS Fleches", false},
        {18, 0x4005, "LoadFrameInfo BONUS_Shield Shield", false},
        {19, 0x4006, "LoadFrameInfo BONUS_LegOfLamb BONUS Gigots", false},
        {20, 0x4007, "LoadFrameInfo BONUS_Nets BONUS Filets", false},
        {21, 0x4008, "LoadFrameInfo BONUS_Plants BONUS Plantes", false},
        {22, 0x4009, "LoadFrameInfo BONUS_MoneyBag BONUS Bourses d'argent", false},
        {24, 0x400a, "LoadFrameInfo BONUS_Stones BONUS Cailloux", false},
        {25, 0x400b, "LoadFrameInfo BONUS_WaspsNest BONUS Guepes", false},
        {12, 0x400c, "LoadFrameInfo BONUS_Parchment BONUS Parchemin", false},
        {23, 0x400d, "LoadFrameInfo BONUS_GoldBagsRansom BONUS Sac d'or rancon", false},
        {26, 0x400e, "LoadFrameInfo RELIC_Ampulla Huile", false},
        {27, 0x400f, "LoadFrameInfo RELIC_Spoon Cuillere", false},
        {28, 0x4010, "LoadFrameInfo RELIC_Crown Couronne", false},
        {29, 0x4011, "LoadFrameInfo RELIC_Stamp Sceau", false},
        {30, 0x4012, "LoadFrameInfo RELIC_Sceptre Sceptre", false},
        {31, 0x4013, "LoadFrameInfo RELIC_Book Registre", false},
        {32, 0x4014, "LoadFrameInfo RELIC_Sword Epee", false},
    };
    // Id 0 is already used when the masters are made, so the first row has id 1 and the last has
    // 30.
    uint32_t id = 1;  // after the engine's throw preview
    for (const auto& row : expected) {
        const VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(VLobjectType(row.type));
        ASSERT_NE(master, nullptr) << row.type;
        EXPECT_EQ(master->mulCreationId, id++) << row.type;
        EXPECT_EQ(master->muwMasterCode, row.code) << row.type;
        EXPECT_EQ(master->mbAccessory, row.accessory) << row.type;
        // Only the first call on the sprite is compared, so loading the frame info must come
        // before anything else done to it.
        EXPECT_EQ(Sprite(*master).mCalls.front(), row.load);
    }
    // The table covers types 3 to 32 without a gap; these are the neighbours on both sides, which
    // must stay empty.
    for (uint32_t type : {0u, 1u, 2u, 33u}) {
        EXPECT_EQ(VLElementObjectMaster::GetMaster(VLobjectType(type)), nullptr);
    }
    // The engine deletes the masters with itself.
    mpEngine.reset();
    EXPECT_EQ(VLElementObjectMaster::GetMaster(VLobjectType(5)), nullptr);
}

TEST_F(ObjectTest, SavePartBytesAndRoundTrip) {
    TestObject object{VLaction(11)};
    // Each byte differs, so the saved order can be read off: low byte first, 0x0203 becomes 3, 2
    // and 0x04050607 becomes 7, 6, 5, 4.
    object.muwQuantity = 0x0203;
    object.mAnimation = VLanimation(0x04050607);
    object.mObjectType = VLobjectType(16);
    object.mbBeggarFlag = true;
    object.muwReserved = 0x7777;  // written as 0
    object.mRepulsivePoint.mulId = 0xABCD;
    const std::vector<uint8_t> bytes = Save(object, KXFile::CurrentStreamVersion);
    // Tag, reserved flag and word, quantity, animation, type, action, the 49-byte repulsive
    // point, the beggar and picked-up flags, then the element's part.
    constexpr size_t kOwnPart = 16 + 17 + 49 + 2;
    ASSERT_GT(bytes.size(), kOwnPart);
    // Skips the 16-byte tag and takes the 17 bytes of plain fields: 1 for the flag, 2 for the
    // reserved word, 2 for the quantity, then 4 each for animation, type and action.
    const std::vector<uint8_t> head(bytes.begin() + 16, bytes.begin() + 33);
    EXPECT_EQ(head, (std::vector<uint8_t>{0, 0, 0, 3, 2, 7, 6, 5, 4, 16, 0, 0, 0, 11, 0, 0, 0}));
    // The point starts at byte 33, after 16 + 17, and its id lies 41 bytes in. 0xCD is the low
    // byte of 0xABCD.
    EXPECT_EQ(bytes[33 + 41], 0xCD);  // the repulsive point's id
    // The 49 bytes of the point end at 33 + 49 = 82, where the two flags follow.
    EXPECT_EQ(bytes[82], 1);          // beggar flag
    EXPECT_EQ(bytes[83], 0);          // picked up

    TestObject loaded;
    // A value other than 0, so that the 0 found after loading must have come from Load.
    loaded.muwReserved = 5;
    ASSERT_TRUE(Load(loaded, bytes, KXFile::CurrentStreamVersion));
    EXPECT_EQ(loaded.muwQuantity, 0x0203);
    EXPECT_EQ(loaded.mAnimation, 0x04050607u);
    EXPECT_EQ(loaded.mObjectType, 16u);
    EXPECT_EQ(loaded.mAction, 11u);
    EXPECT_EQ(loaded.muwReserved, 0);
    EXPECT_TRUE(loaded.mbBeggarFlag);
    EXPECT_FALSE(loaded.mbPickedUp);
    EXPECT_EQ(loaded.mRepulsivePoint.mulId, 0xABCDu);
    // Written again, the object's own part is the same (the element part names its own id).
    const std::vector<uint8_t> again = Save(loaded, KXFile::CurrentStreamVersion);
    // Compares the first 84 bytes only; the rest belongs to the element part, which may differ
    // between two objects.
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.begin() + kOwnPart),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + kOwnPart));
}

TEST_F(ObjectTest, SavePartStopsAtEveryCutField) {
    TestObject object;
    const std::vector<uint8_t> bytes = Save(object, KXFile::CurrentStreamVersion);
    // Cut inside each field of the object's own part: the reserved flag, the reserved word,
    // quantity, animation, type, action, the repulsive point, the two flags.
    for (size_t cut : {16u, 18u, 20u, 24u, 28u, 32u, 60u, 82u, 83u}) {
        // Created anew for each cut and before the load, so that the reports checked below belong
        // to this cut.
        zrtest::ReportLog log;
        TestObject loaded;
        // The cut is the number of bytes kept. 16 leaves just the tag, 18 ends after one byte of
        // the reserved word, 24 lacks the last byte of the animation, 60 ends inside the point,
        // and 82 and 83 each lack one more flag.
        EXPECT_FALSE(Load(loaded, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), KXFile::CurrentStreamVersion))
            << cut;
        ASSERT_FALSE(log.mvecReports.empty()) << cut;
        // rfind with position 0 can match only at the start, so a result of 0 means the message
        // begins with this text. The reason after it is left open.
        EXPECT_EQ(log.mvecReports.back().mstrMessage.rfind("Serialize failed reason is", 0), 0u) << cut;
    }
}

}  // namespace
