// The mouse on the map over the real bus: what lies under it, the cursor without an action and
// over doors, clicks, double clicks, drags, the right click and the teleport.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "tests/orrinvale/engine/MapInputFixture.h"

namespace {

using Strings = std::vector<std::string>;

class MapMouseTest : public worldtest::MapInputTest {
protected:
    void SetUp() override {
        MapInputTest::SetUp();
        // The second character stands 30 right of and 20 below the first; the teleport test
        // expects exactly this offset to survive, so moving either one changes its numbers.
        mpA = Character("a", KXGeoPoint2D(100, 100));
        mpB = Character("b", KXGeoPoint2D(130, 120));
    }
    // The cursor chosen for the mouse at the point, and whether it is animated.
    uint16_t CursorAt(const KXGeoPoint2D& point, bool* animated = nullptr) {
        // The pointer has to be placed first: the cursor depends on the sector and patch recorded
        // for the mouse, not only on the point passed in.
        MouseAt(point);
        // Starts as true so that a false read afterwards can only have been written by the call.
        bool moving = true;
        const uint16_t cursor = Engine().ChooseMousePointerForNoAction(moving, point);
        if (animated != nullptr) *animated = moving;
        return cursor;
    }
    // The order matters: a is selected first, and the tests expect clicks and teleports to come
    // from a before b.
    void SelectBoth() {
        Message(13, mpA);
        Message(15, mpB);
    }

    InputPC* mpA = nullptr;
    InputPC* mpB = nullptr;
};

// Covers the three outcomes of the search for a sector: a plain area, the door's own sector
// between the areas, and nothing at all, where the sector is null and the mouse is not on the
// ground.
TEST_F(MapMouseTest, TheLocationUnderTheMouse) {
    Finalize();
    MouseAt(KXGeoPoint2D(600, 100));
    EXPECT_EQ(Engine().mpMouseSector, mpEast);
    EXPECT_TRUE(Engine().mbMouseOnGround);
    MouseAt(KXGeoPoint2D(450, 200));
    EXPECT_EQ(Engine().mpMouseSector, mpDoorSector);
    EXPECT_TRUE(Engine().mbMouseOnGround);
    MouseAt(KXGeoPoint2D(450, 100));
    EXPECT_EQ(Engine().mpMouseSector, nullptr) << "between the areas";
    EXPECT_FALSE(Engine().mbMouseOnGround);
    // The same point hit the east area above. The grid still reaches x = 1024, so only the
    // narrowed picture can make the sector null now.
    Engine().mfMapWidth = 500.0f;
    MouseAt(KXGeoPoint2D(600, 100));
    EXPECT_EQ(Engine().mpMouseSector, nullptr) << "beyond the map's picture";
}

TEST_F(MapMouseTest, PointsOffTheGridGiveCursor35) {
    Finalize();
    // Nobody selected: a character to select under the mouse shows its cursor on the grid only.
    Shown(mpA)->Answer(1);
    mpA->muwCursor = 120;
    struct Case {
        KXGeoPoint2D point;
        uint16_t cursor;
    };
    // The grid is 16 cells of 64 each way; coordinates are truncated.
    const Case cases[] = {
        {{-1.0f, 100.0f}, 35},  {{100.0f, -0.5f}, 120}, {{100.0f, -1.0f}, 35},   {{1024.0f, 100.0f}, 35},
        {{100.0f, 1024.0f}, 35}, {{1e9f, 100.0f}, 35},  {{1023.5f, 100.0f}, 120}, {{-1e9f, 100.0f}, 35},
    };
    // Truncation decides the edges: -0.5 becomes 0 and is still in the first cell, while -1.0 is
    // off the grid; 1023.5 becomes 1023, in cell 15, while 1024 would be cell 16. The values of
    // 1e9 either way check that far points are refused as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        EXPECT_EQ(CursorAt(c.point), c.cursor);
    }
}

TEST_F(MapMouseTest, TheCursorWithoutActionOverElementsAndGround) {
    Finalize();
    auto* thing = Shown(Make<Thing>(3));
    // A cursor alone does nothing: the thing answers no kind yet, so its 150 must not appear until
    // it answers kind 3 for a selected character.
    thing->muwCursor = 150;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(200, 200)), 17) << "nobody selected, nothing to select";
    Shown(mpA)->Answer(1);
    mpA->muwCursor = 120;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(100, 100)), 120) << "a character to select";
    EXPECT_FALSE(Engine().mbNoElementFocused);
    Message(13, mpA);
    thing->Answer(3);
    EXPECT_EQ(CursorAt(KXGeoPoint2D(100, 100)), 150) << "the selected character is passed over";
    // The element is asked on behalf of the selected character, which lets it accept one character
    // and refuse another.
    EXPECT_EQ(thing->mvecFocusAskers.back(), mpA);
    thing->mmapKinds.clear();
    EXPECT_EQ(CursorAt(KXGeoPoint2D(100, 100)), 17) << "the character's own sector";
    EXPECT_TRUE(Engine().mbNoElementFocused);
    // The add modifier turns the ground cursor 17 into 28; over an area without gates the same
    // modifier gives 29 instead of 35.
    mBusUnderTest.mbModifierAdd = true;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(100, 100)), 28);
    mBusUnderTest.mbModifierAdd = false;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(450, 100)), 35) << "no sector";
    EXPECT_EQ(CursorAt(KXGeoPoint2D(600, 100)), 17) << "another area joined by a gate";
    // While recording only kind 16 is asked of a human.
    auto* soldier = Shown(Make<InputSoldier>());
    Stand(*soldier, KXGeoPoint2D(300, 300), mpWest);
    soldier->Answer(3);
    soldier->muwCursor = 160;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(300, 300)), 160);
    // From here a recording runs. The soldier still answers kind 3, but that kind no longer
    // counts, so the ground's 17 shows; once it answers 16 the cursor is the fixed 222 and not the
    // soldier's own 160.
    Message(5, nullptr, 0);
    EXPECT_EQ(CursorAt(KXGeoPoint2D(300, 300)), 17);
    soldier->Answer(16);
    EXPECT_EQ(CursorAt(KXGeoPoint2D(300, 300)), 222);
    // Both now answer kind 16. The soldier was shown last and lies on top, so it wins until its
    // kinds are cleared; then the playable character below gives 223.
    mpA->Answer(16);
    EXPECT_EQ(CursorAt(KXGeoPoint2D(300, 300)), 222) << "the top element first";
    soldier->mmapKinds.clear();
    EXPECT_EQ(CursorAt(KXGeoPoint2D(100, 100)), 223) << "a playable character";
}

TEST_F(MapMouseTest, AreasWithoutGatesLiftsAndJumpZones) {
    auto* island = Area(0, 500, 300, 800);
    auto* wall = levelmaptest::MakeSector<VLSectorLift>(VLsectorTypeLift | VLsectorTypeWalkable | VLsectorTypeMotion |
                                                            VLsectorTypeLayerGeometry,
                                                        {{500, 500}, {700, 500}, {700, 700}, {500, 700}});
    wall->musLayer = 0;
    wall->mulKind = VLliftKindWall;
    // The gate matters: without one the wall could give 35 for the same reason as the island, and
    // the climbing check would prove nothing.
    wall->AddGate(mpDoor, true);
    Engine().mFastFindGrid.AddSector(wall, 0, true);
    VLSectorJump* zone = MakeJumpZones().mpWestZone;
    Finalize();
    Message(13, mpA);
    EXPECT_EQ(CursorAt(KXGeoPoint2D(100, 600)), 35) << "an area without gates";
    mBusUnderTest.mbModifierAdd = true;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(100, 600)), 29);
    mBusUnderTest.mbModifierAdd = false;
    EXPECT_EQ(island->mlistGates.GetSize(), 0);
    EXPECT_EQ(CursorAt(KXGeoPoint2D(600, 600)), 35) << "a climbing wall nobody can climb";
    // Bit 21 of the contextual actions is the ability to climb. With only a selected it turns 35
    // into 36; adding b, who lacks the bit, brings 35 back.
    mpA->mulContextualActions = 1u << 21;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(600, 600)), 36);
    Message(15, mpB);
    EXPECT_EQ(CursorAt(KXGeoPoint2D(600, 600)), 35) << "every selected character must climb";
    // A jump zone nobody can jump shows its target: another area joined by a gate.
    Message(13, mpA);
    EXPECT_EQ(CursorAt(KXGeoPoint2D(200, 300)), 17);
    EXPECT_EQ(Engine().mpMouseSector, mpEast);
    // A sword fight changes both results: the cursor becomes 64 and the mouse sector stays the
    // jump zone itself instead of the east area it leads to.
    mpA->mbSwordfighting = true;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(200, 300)), 64);
    EXPECT_EQ(Engine().mpMouseSector, zone);
}

TEST_F(MapMouseTest, DoorCursorsAreNotAnimatedAndFollowTheLocks) {
    Finalize();
    Message(13, mpA);
    bool animated = true;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(450, 200), &animated), 270);
    EXPECT_FALSE(animated);
    EXPECT_EQ(Engine().muwMouseLayer, 0u) << "the grid's top layer";
    struct Case {
        bool locked, unlockable, reserved, lockpick;
        uint16_t cursor;
    };
    // A lock matters only when set. Lockpicking on a locked door gives 96 if the door is
    // unlockable and 97 if not, and without that ability the answer is 271. The last row shows
    // that a reserved door gives 271 even to a character who could otherwise get 96.
    const Case cases[] = {
        {false, false, false, false, 270}, {true, true, false, false, 271},  {true, true, false, true, 96},
        {true, false, false, true, 97},    {true, false, false, false, 271}, {true, true, true, true, 271},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.locked) + std::to_string(c.unlockable) + std::to_string(c.reserved) +
                     std::to_string(c.lockpick));
        mpDoor->mRights.mbLockedPC = c.locked;
        mpDoor->mRights.mbUnlockable = c.unlockable;
        mpDoor->mbSpecialAutorisation = c.reserved;
        // Bit 28 is the lockpicking ability. The plain assignment clears the other bits, including
        // the climbing bit 21, which the last check of this test relies on.
        mpA->mulContextualActions = c.lockpick ? 1u << 28 : 0u;
        animated = true;
        EXPECT_EQ(Engine().ChooseMousePointerForDoor(animated, KXGeoPoint2D(), mpDoor), c.cursor);
        EXPECT_FALSE(animated);
    }
    // Without a door there are no locks to ask, so the result is the open cursor 270, still not
    // animated.
    animated = true;
    EXPECT_EQ(Engine().ChooseMousePointerForDoor(animated, KXGeoPoint2D(), nullptr), 270);
    EXPECT_FALSE(animated);
    // Nobody selected: everybody can climb.
    Message(18, nullptr);
    // A null argument asks about the whole selection, and an empty one has no member to fail the
    // check. Naming a character asks about that one alone, and a holds only bit 28 after the last
    // case.
    EXPECT_TRUE(Engine().CanClimbWalls(nullptr));
    EXPECT_FALSE(Engine().CanClimbWalls(mpA));
}

// The patch has two places: the outline under the mouse, around (250, 550), and the area it
// switches, with its entry at (600, 300). The pointer must hit the first, while the mouse sector
// and the walk must use the second.
TEST_F(MapMouseTest, APatchStandsForItsAreaAndIsWalkedIntoAtItsEntry) {
    // A patch shown south of the west area that switches the east area; its entry lies there.
    auto* patch = new VLPatch();
    patch->musLayer = 0;
    patch->mpointPosition = KXGeoPoint2D(600, 300);
    patch->mbPathSwitch = true;
    patch->musPathSector = mpEast->GetId();
    auto* shown = levelmaptest::MakeSector<VLSectorPatch>(VLsectorTypePatch | VLsectorTypeLayerGeometry,
                                                          {{200, 500}, {300, 500}, {300, 600}, {200, 600}});
    shown->mpOwner = patch;
    shown->musLayer = 0;
    // The outline goes into the list of sectors for the patch's off state, the state it is in
    // throughout this test.
    patch->mlistSectorsOff.InsertLast(shown);
    Engine().mFastFindGrid.AddPatch(patch, 0, true);
    Finalize();
    Message(13, mpA);
    bool animated = true;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(250, 550), &animated), 270);
    EXPECT_FALSE(animated);
    EXPECT_EQ(Engine().mpMousePatch, patch);
    EXPECT_EQ(Engine().mpMouseSector, mpEast);
    EXPECT_TRUE(Engine().mbMouseOnGround);
    // Blocked by a script: closed, and a click only makes the character say it cannot.
    patch->mbLocked = true;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(250, 550)), 271);
    Click(0x01);
    EXPECT_TRUE(Launched().empty());
    ASSERT_EQ(mpA->mvecSpoken.size(), 1u);
    EXPECT_EQ(mpA->mvecSpoken[0].muwLine, 14u);
    // Open: the click walks to the entry point, in the area the patch stands for.
    patch->mbLocked = false;
    // Recording makes the click store its sequence with the character, where the target and sector
    // of the walk can be read.
    Message(5, nullptr, 0);
    Click(0x01);
    ASSERT_EQ(mpA->mvecStored.size(), 1u);
    // The cast to a reference throws if the stored element is not a movement, so a wrong kind
    // fails here instead of being read as one.
    const auto& move = dynamic_cast<const VLSequenceElementMovement&>(*mpA->mvecStored[0].mpMain->mlistElements[0]);
    EXPECT_EQ(move.mptTarget, KXGeoPoint2D(600, 300));
    EXPECT_EQ(move.mpSector, mpEast);
    // A patch with doors shows its first door.
    patch->marrayDoors.InsertLast(mpDoor);
    // The patch itself is unlocked by now, so the 271 below can only come from the lock of its
    // first door.
    mpDoor->mRights.mbLockedPC = true;
    EXPECT_EQ(CursorAt(KXGeoPoint2D(250, 550)), 271);
    // A patch switching no area stands for the default area.
    patch->mbPathSwitch = false;
    EXPECT_EQ(Engine().GetPatchSector(patch), Engine().mFastFindGrid.GetDefaultMotionArea());
}

TEST_F(MapMouseTest, UpdateMouseSetsTheCursorAndThePopup) {
    Finalize();
    Message(13, mpA);
    mpB->Answer(1);
    // Empties the record of messages, so that the selection made above does not show up in the
    // exact lists compared below.
    Received();
    MouseAt(KXGeoPoint2D(130, 120));
    Engine().UpdateMouse(KXGeoPoint2D(130, 120));
    // The popup and the cursor use different searches: b answers kind 1 but was never shown, so
    // the cursor stays the ground's 17 while message 41 still names b.
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 17) << "b is not displayed";
    EXPECT_EQ(KXThreadedInput::muwShadowLevel, 40u);
    EXPECT_EQ(PCMessages(), Strings{"P41:b:0"});
    // A drag in progress withdraws the popup: message 42 goes out with no character although b
    // still answers under the pointer.
    Engine().mbLeftDrag = true;
    Engine().UpdateMouse(KXGeoPoint2D(130, 120));
    EXPECT_EQ(PCMessages(), Strings{"P42:-:0"}) << "not while a box is dragged";
    Engine().mbLeftDrag = false;
    Simple(14);
    Engine().UpdateMouse(KXGeoPoint2D(450, 200));
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 181) << "watching";
    Simple(17);
    // While watching, the cursor was 181 whatever lay under the pointer. The door's cursor needs
    // the mouse sector, so the pointer has to be placed on the door before this update.
    MouseAt(KXGeoPoint2D(450, 200));
    Engine().UpdateMouse(KXGeoPoint2D(450, 200));
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 270) << "the door";
}

TEST_F(MapMouseTest, WhileWatchingTheNPCUnderTheMouseShowsItsViewCone) {
    Finalize();
    auto* soldier = Make<InputSoldier>();
    Stand(*soldier, KXGeoPoint2D(300, 300), mpWest);
    soldier->Answer(2);
    Message(13, mpA);
    Message(15, mpB);
    MouseAt(KXGeoPoint2D(300, 300));
    Engine().UpdateMouse(KXGeoPoint2D(300, 300));
    EXPECT_EQ(Engine().mpViewConeActor, nullptr) << "not without the view switch";
    // The view key held: the soldier under the pointer is watched, whoever is selected, and
    // stays watched once the pointer leaves him.
    Simple(14);
    Engine().UpdateMouse(KXGeoPoint2D(300, 300));
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 181);
    EXPECT_EQ(Engine().mpViewConeActor, soldier);
    // With no kinds left the soldier can no longer be found under the pointer, so the cone kept
    // below is the remembered one and not a fresh hit.
    soldier->mmapKinds.clear();
    MouseAt(KXGeoPoint2D(600, 100));
    Engine().UpdateMouse(KXGeoPoint2D(600, 100));
    EXPECT_EQ(Engine().mpViewConeActor, soldier);
    // A character under the pointer is watched only with the characters' sight shown.
    mpA->Answer(1);
    MouseAt(KXGeoPoint2D(100, 100));
    Engine().UpdateMouse(KXGeoPoint2D(100, 100));
    EXPECT_EQ(Engine().mpViewConeActor, soldier);
    // Kind 1 alone did not move the cone from the soldier to a; this switch is the only thing
    // changed before the next update does so.
    Engine().mulDisplayPCViewCones = 1;
    Engine().UpdateMouse(KXGeoPoint2D(100, 100));
    EXPECT_EQ(Engine().mpViewConeActor, mpA);
    // The right click with the view key held clears it; in the view mode it keeps it and asks
    // for the mode's end.
    Simple(17);
    Simple(26);
    Received();
    Click(0x02);
    EXPECT_EQ(Engine().mpViewConeActor, mpA);
    EXPECT_FALSE(mBusUnderTest.IsViewElement()) << "message 27 ended the view mode";
    Simple(14);
    Click(0x02);
    EXPECT_EQ(Engine().mpViewConeActor, nullptr);
}

TEST_F(MapMouseTest, WhileFollowingTheNPCUnderTheMouseBecomesTheFollowedOne) {
    Finalize();
    auto* first = Make<InputSoldier>();
    Stand(*first, KXGeoPoint2D(300, 300), mpWest);
    auto* second = Make<InputSoldier>();
    Stand(*second, KXGeoPoint2D(500, 300), mpWest);
    Engine().SelectFollowElement(first);
    ASSERT_TRUE(Engine().mbFollowOn);
    // No NPC to watch under the pointer changes nothing; one who is is followed from then on.
    MouseAt(KXGeoPoint2D(500, 300));
    Engine().UpdateMouse(KXGeoPoint2D(500, 300));
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 181);
    EXPECT_EQ(Engine().mpFollowedActor, first);
    second->Answer(2);
    Engine().UpdateMouse(KXGeoPoint2D(500, 300));
    EXPECT_EQ(Engine().mpFollowedActor, second);
    EXPECT_TRUE(Engine().mbFollowOn);
    // Following him still, the frames under the pointer keep his place on the screen.
    const KXGeoPoint2D anchor = Engine().mpointFollowAnchor;
    // Shifts the stored anchor by 7 as a marker. If each update selected the followed soldier
    // anew, the anchor would be computed again and the 7 would be lost.
    Engine().mpointFollowAnchor = KXGeoPoint2D(anchor.x + 7, anchor.y);
    Engine().UpdateMouse(KXGeoPoint2D(500, 300));
    EXPECT_EQ(Engine().mpointFollowAnchor.x, anchor.x + 7);
}

TEST_F(MapMouseTest, AClickOnTheOnlySelectedCharacterGoesOnBelowItThenToTheGround) {
    Finalize();
    // Shown before a, so it lies beneath; a click has to pass over a to reach it.
    auto* below = Shown(Make<Thing>(3));
    Shown(mpA)->Answer(1);
    Message(13, mpA);
    below->Answer(3);
    MouseAt(KXGeoPoint2D(100, 100));
    Click(0x01);
    ASSERT_EQ(below->mvecClicks.size(), 1u);
    EXPECT_EQ(below->mvecClicks[0].muwCode, 1u);
    EXPECT_EQ(below->mvecClicks[0].mpClicker, mpA);
    EXPECT_EQ(Engine().mpClickFocusElement, below);
    EXPECT_TRUE(Launched().empty());
    below->mmapKinds.clear();
    // Now nothing below answers, while a still answers kind 1. As the only selected character it
    // is passed over, so the click falls through to the ground, starts one walk and clears the
    // click focus.
    MouseAt(KXGeoPoint2D(200, 150));
    Click(0x01);
    EXPECT_EQ(Selection(), Strings{"a"});
    ASSERT_EQ(Launched().size(), 1u) << "the walk";
    EXPECT_EQ(Engine().mpClickFocusElement, nullptr);
    // Something that answers as a character to select but is none selects nobody.
    below->Answer(1);
    Click(0x01);
    EXPECT_EQ(Selection(), Strings{"a"});
    below->mmapKinds.clear();
    // Another character under the mouse is selected instead.
    Shown(mpB)->Answer(1);
    MouseAt(KXGeoPoint2D(130, 120));
    Click(0x01);
    EXPECT_EQ(Selection(), Strings{"b"});
    EXPECT_EQ(Engine().mpClickFocusElement, mpB);
}

TEST_F(MapMouseTest, SeveralCharactersClickEveryElementAndMakeNoGroupMove) {
    Finalize();
    auto* lower = Shown(Make<Thing>(3));
    auto* upper = Shown(Make<Thing>(3));
    lower->Answer(5);
    // The list limits who is accepted: the upper thing answers kind 5 for b only. Every pair of
    // element and character is tried on its own, which gives two clicks on the lower thing and one
    // on the upper.
    upper->Answer(5, {mpB});
    SelectBoth();
    MouseAt(KXGeoPoint2D(200, 200));
    Click(0x01);
    ASSERT_EQ(lower->mvecClicks.size(), 2u);
    EXPECT_EQ(lower->mvecClicks[0].mpClicker, mpA);
    EXPECT_EQ(lower->mvecClicks[1].mpClicker, mpB);
    ASSERT_EQ(upper->mvecClicks.size(), 1u) << "it accepts b only";
    EXPECT_EQ(upper->mvecClicks[0].mpClicker, mpB);
    EXPECT_TRUE(Launched().empty());
    // Kind 3 alone does not take the click of several characters: they walk.
    lower->Answer(3);
    lower->mmapKinds.erase(5);
    upper->mmapKinds.clear();
    Click(0x01);
    EXPECT_EQ(lower->mvecClicks.size(), 2u);
    EXPECT_EQ(Launched().size(), 2u);
}

TEST_F(MapMouseTest, InAFightEveryCharacterClicksASoldierAndAnythingElseOnce) {
    // The click without action in a fight (the sword fight takes a click on an element that
    // answers kind 5 before it: see the sword gesture tests).
    Finalize();
    auto* soldier = Shown(Make<InputSoldier>());
    Stand(*soldier, KXGeoPoint2D(200, 200), mpWest);
    soldier->Answer(5);
    SelectBoth();
    // One fighter in the selection is enough for the fight's rules to apply to both characters.
    mpA->mbSwordfighting = true;
    MouseAt(KXGeoPoint2D(200, 200));
    Engine().LeftClickNoAction(KXGeoPoint2D(200, 200), false);
    EXPECT_EQ(soldier->mvecClicks.size(), 2u);
    // The soldier must stop answering, or its clicks would mix with those of the thing. The thing
    // then gets one click, from the first selected character, where the soldier got one from each.
    soldier->mmapKinds.clear();
    auto* thing = Shown(Make<Thing>(3));
    thing->Answer(5);
    Engine().LeftClickNoAction(KXGeoPoint2D(200, 200), false);
    ASSERT_EQ(thing->mvecClicks.size(), 1u);
    EXPECT_EQ(thing->mvecClicks[0].mpClicker, mpA);
}

TEST_F(MapMouseTest, WhileRecordingAClickOnAHumanIsRecordedAndEndsTheRecording) {
    Finalize();
    auto* soldier = Shown(Make<InputSoldier>());
    soldier->Answer(5);
    // Kind 5 would make this an ordinary click; kind 16, answered for a only, is what the
    // recording looks for, and it has to win here.
    soldier->Answer(16, {mpA});
    Message(13, mpA);
    Message(5, nullptr, 2);
    MouseAt(KXGeoPoint2D(200, 200));
    Click(0x01);
    EXPECT_TRUE(soldier->mvecClicks.empty()) << "recorded, not clicked";
    ASSERT_EQ(mpA->mvecStored.size(), 1u);
    EXPECT_EQ(mpA->mvecStored[0].meKind, 3u);
    // Slot 2 is the number given with message 5 above, and the stored click code 1 is the button
    // code of the click.
    EXPECT_EQ(mpA->mvecStored[0].muwSlot, 2u);
    EXPECT_EQ(mpA->mvecStored[0].mpElement, soldier);
    EXPECT_EQ(mpA->mvecStored[0].muwClickCode, 1u);
    ASSERT_EQ(mTitbits.Count("AddTitbit"), 1u);
    EXPECT_NE(mTitbits.mCalls.back().find(", 3, ptr, 49, ptr, false, "), std::string::npos) << mTitbits.mCalls.back();
    EXPECT_FALSE(mBusUnderTest.IsRecordingQuickAction());
    EXPECT_EQ(Engine().mpClickFocusElement, soldier);
}

TEST_F(MapMouseTest, ADoubleClickAfterAClickOnAnElementClicksItAgainWithCode8) {
    Finalize();
    auto* thing = Shown(Make<Thing>(3));
    thing->Answer(5);
    SelectBoth();
    MouseAt(KXGeoPoint2D(200, 200));
    Click(0x01);
    ASSERT_EQ(thing->mvecClicks.size(), 2u);
    // Clears the kinds so that a new search at the second click would find nothing; both
    // characters must still reach the thing, through the focus kept from the first click.
    thing->mmapKinds.clear();
    Click(0x08);
    ASSERT_EQ(thing->mvecClicks.size(), 4u) << "no search: the element of the click";
    EXPECT_EQ(thing->mvecClicks[2].muwCode, 8u);
    EXPECT_EQ(thing->mvecClicks[2].mpClicker, mpA);
    EXPECT_EQ(thing->mvecClicks[3].mpClicker, mpB);
    EXPECT_TRUE(Launched().empty());
}

TEST_F(MapMouseTest, ADoubleClickOnTheGroundRunsAndWhileRecordingRecordsARun) {
    Finalize();
    Message(13, mpA);
    MouseAt(KXGeoPoint2D(300, 300));
    Click(0x01);
    // Runs the sequence manager once, so that the launched walk is among the current movements and
    // can be held on to.
    Manager().Hourglass();
    ASSERT_FALSE(Movements().empty());
    // The same object is read before and after the double click: the running walk gets the fast
    // flag, and no second movement is needed.
    const VLSequenceElementMovement* walk = Movements().front();
    EXPECT_EQ(walk->mulFlags & VLSequenceElementMovement::FlagFast, 0u);
    Click(0x08);
    EXPECT_NE(walk->mulFlags & VLSequenceElementMovement::FlagFast, 0u) << "the walk became a run";

    Message(5, nullptr, 1);
    Click(0x01);
    ASSERT_EQ(mpA->mvecStored.size(), 1u) << "a recorded walk";
    // A recorded walk is not altered afterwards; the double click stores a second entry in the
    // same slot, so the count goes from 1 to 2.
    Click(0x08);
    ASSERT_EQ(mpA->mvecStored.size(), 2u) << "the double click recorded a run";
    const auto& run = dynamic_cast<const VLSequenceElementMovement&>(*mpA->mvecStored[1].mpMain->mlistElements[0]);
    EXPECT_EQ(run.meAnimation, 10u);
    EXPECT_EQ(run.meCommand, 21u);
    EXPECT_EQ(mpA->mvecStored[1].muwSlot, 1u);
}

TEST_F(MapMouseTest, AShortDragThenTheReleaseActsAsAClickAndALongOneSelects) {
    Finalize();
    Message(13, mpA);
    MouseAt(KXGeoPoint2D(300, 300));
    Click(0x40);
    MouseAt(KXGeoPoint2D(310, 310));
    // The first 0x40 sets the start of the drag and the next one moves its end; the release
    // arrives as an ordinary 0x01. Nothing has marked this box of 10 by 10 as valid, so the
    // release counts as a click.
    Click(0x40);
    EXPECT_TRUE(Engine().mbLeftDrag);
    EXPECT_EQ(Engine().mpointDragStart, KXGeoPoint2D(300, 300));
    EXPECT_EQ(Engine().mpointDragEnd, KXGeoPoint2D(310, 310));
    Click(0x01);
    EXPECT_FALSE(Engine().mbLeftDrag);
    EXPECT_EQ(Launched().size(), 1u) << "a plain click: the walk";
    // A box the drawing found long enough selects the characters it meets.
    zrtest::ScriptedSprite::Of(*mpB).mboxBounding = KXGeoBoundingBox2D(120, 100, 140, 130);
    MouseAt(KXGeoPoint2D(110, 90));
    Click(0x40);
    MouseAt(KXGeoPoint2D(200, 200));
    Click(0x40);
    // No frame is drawn in this test, so the flag that the drawing would set is set by hand;
    // without it the release would be a plain click.
    Engine().mbDragBoxValid = true;
    Click(0x01);
    EXPECT_EQ(Selection(), Strings{"b"});
    EXPECT_EQ(Launched().size(), 1u);
    EXPECT_TRUE(Engine().mbDoubleClickIsClick);
    // The right box unselects.
    Message(15, mpA);
    // The right button works the same way with 0x80 for the drag and 0x02 for the release. Both
    // are selected at this point, and the box takes out only b.
    MouseAt(KXGeoPoint2D(110, 90));
    Click(0x80);
    MouseAt(KXGeoPoint2D(200, 200));
    Click(0x80);
    Engine().mbDragBoxValid = true;
    Click(0x02);
    EXPECT_EQ(Selection(), Strings{"a"});
}

TEST_F(MapMouseTest, ARightClickWhileRecordingOnlyEndsTheRecording) {
    Finalize();
    Message(13, mpA);
    // State 12 gives the right click something to do, so the first click shows that ending the
    // recording uses it up; the same click again then launches 107.
    mpA->SetActionState(VLactionState(12));
    Message(5, nullptr, 0);
    Received();
    Click(0x02);
    EXPECT_FALSE(mBusUnderTest.IsRecordingQuickAction());
    EXPECT_EQ(PCMessages().front(), "P6:-:1");
    EXPECT_TRUE(Launched().empty());
    Click(0x02);
    EXPECT_EQ(Launched(), Strings{"a:107"}) << "not recording: the shield is lowered";
}

TEST_F(MapMouseTest, ARightClickWithoutActionByPosture) {
    Finalize();
    Message(13, mpA);
    struct Case {
        uint32_t posture, state;
        bool moving;
        std::string launched;
    };
    const Case cases[] = {
        {1, 14, false, "a:107"}, {1, 5, false, ""}, {11, 0, false, "a:102"}, {11, 0, true, ""},
        {14, 0, false, ""},      {16, 0, false, "a:96"}, {16, 0, true, ""},  {3, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.posture) + "/" + std::to_string(c.state) + (c.moving ? " moving" : ""));
        // The launched list keeps growing over the cases, so each one compares sizes and looks at
        // the last entry only.
        const size_t before = Launched().size();
        mpA->mpSprite->mulPosture = VLposture(c.posture);
        mpA->SetActionState(VLactionState(c.state));
        // A goal equal to the present position means standing still. Together with the position of
        // the frame before, set below, this leaves the goal alone to decide whether the character
        // is moving, and motion suppresses the launch for postures 11 and 16.
        mpA->mpSprite->mpointGoal = c.moving ? KXGeoPoint2D(300, 300) : mpA->mpSprite->mpointMap;
        // Where it stood the frame before: a human that moved since is in motion.
        mpA->mpSprite->mpointAuxiliaryB = mpA->mpSprite->mpointMap;
        Engine().RightClickNoAction(KXGeoPoint2D(), false);
        const Strings launched = Launched();
        EXPECT_EQ(launched.size() - before, c.launched.empty() ? 0u : 1u);
        if (!c.launched.empty() && !launched.empty()) {
            EXPECT_EQ(launched.back(), c.launched);
        }
    }
}

TEST_F(MapMouseTest, TheTeleportKeepsTheFormationOnTheMousesSectorAndLayer) {
    Finalize();
    SelectBoth();
    MouseAt(KXGeoPoint2D(600, 200));
    Message(38, nullptr);
    Strings teleports;
    for (const std::string& launched : Launched()) {
        // Sequences with command 161 are launched as well and would break the exact comparison, so
        // only the others are kept.
        if (launched.find(":161") == std::string::npos) teleports.push_back(launched);  // the idle elements after
    }
    EXPECT_EQ(teleports, (Strings{"a:24", "b:24"}));
    const auto movements = Movements();
    ASSERT_EQ(movements.size(), 2u);
    // The first selected character lands on the mouse point and the other keeps its distance: a
    // goes from (100, 100) to (600, 200), and b, who stood 30 right and 20 below, to (630, 220).
    EXPECT_EQ(movements[0]->mptTarget, KXGeoPoint2D(600, 200));
    EXPECT_EQ(movements[1]->mptTarget, KXGeoPoint2D(630, 220));
    for (const VLSequenceElementMovement* move : movements) {
        EXPECT_EQ(move->mpSector, mpEast);
        EXPECT_EQ(move->muwLayer, 0u);
        EXPECT_EQ(move->meAnimation, 10u);
    }
}

}  // namespace
