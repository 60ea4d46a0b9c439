// The game pad: the hat's scroll and zoom, the left stick's walk, the right stick's cursor and
// sword swings, the choice of opponents, the quick actions with their 250 ms wait, the choice of
// characters and actions; and a pad without a joystick. Joystick states are fed through
// ProcessState; the clock is driven.
#include "orrinvale/engine/VLGamePad.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/orrinvale/engine/MapInputFixture.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/input/KXInput.h"

namespace {

using Strings = std::vector<std::string>;

// The time in milliseconds that Now gives to KXClock. It moves when a test adds to it, so the 250
// ms wait is measured without real time passing.
uint32_t gNow = 0;
uint32_t Now() { return gNow; }

// Holds a pad without a joystick and drives it frame by frame. Frame feeds one state and returns
// what it made the bus hand on; Tap makes two frames of a press and a release; Swing feeds right
// stick samples and then a rest. Fighter prepares the selected character whose opponents the pad
// turns to.
class GamePadTest : public worldtest::MapInputTest {
protected:
    void SetUp() override {
        MapInputTest::SetUp();
        KXClock::SetSource(&Now);
        gNow = 1000;
        // The state of KXThreadedInput is static and outlives a test, so it is reset here and
        // again in TearDown. The clipping box and the cursor come after the reset, so that they
        // hold during the test.
        KXThreadedInput::ResetStatics();
        KXThreadedInput::SetTheClippingBox(KXGeoBoundingBox2D(0, 0, 1024, 768));
        KXThreadedInput::mpointPosition = KXGeoPoint2D(500, 300);
        {
            zrtest::ReportLog reports;  // no joystick here: said once
            mpPad = std::make_unique<VLGamePad>();
        }
        Finalize();
        // Takes away whatever the set-up posted; otherwise the first Frame of a test would return
        // it along with its own messages.
        Received();
    }
    void TearDown() override {
        // The pad goes first, while the input and clock state it was built on still stand.
        mpPad.reset();
        KXThreadedInput::ResetStatics();
        KXClock::Reset();
        KXInput::ResetInstance();
        MapInputTest::TearDown();
    }

    // A state at rest: sticks centred, hat centred, no button.
    static KXInputJoystickState Rest() {
        KXInputJoystickState state;
        // The right stick arrives as rotationZ across and sliders[0] down, and its rest is a
        // constant of the pad. The left stick's x and y are left as the state makes them, which
        // the tests take as centred.
        state.rotationZ = VLGamePad::kRightStickRestX;
        state.sliders[0] = VLGamePad::kRightStickRestY;
        state.pointOfView[0] = VLGamePad::kHatCentred;
        return state;
    }
    static KXInputJoystickState Buttons(std::initializer_list<int> held) {
        KXInputJoystickState state = Rest();
        for (int button : held) state.buttons[button] = 1;
        return state;
    }
    // The right stick deflected by whole cursor steps.
    static KXInputJoystickState RightStick(int32_t dx, int32_t dy) {
        KXInputJoystickState state = Rest();
        // One cursor step is 1638 units from the middle, 32767. A dx of 20 gives 65527 and -20
        // gives 7, so 20 steps is the furthest a stick can go and stay within 16 bits.
        state.rotationZ = 32767 + dx * 1638;
        state.sliders[0] = 32767 + dy * 1638;
        return state;
    }
    // A frame of the pad; what the bus handed on.
    Strings Frame(const KXInputJoystickState& state) {
        mpPad->ProcessState(state);
        // Received empties as it reads, so two frames in a row never return the same message
        // twice.
        return Received();
    }
    // A button pressed in one frame and released in the next (the others held as given).
    Strings Tap(int button, std::initializer_list<int> held = {}) {
        KXInputJoystickState state = Rest();
        for (int other : held) state.buttons[other] = 1;
        state.buttons[button] = 1;
        // The messages of the press are dropped here. What Tap returns was posted by the release,
        // so an expectation on it also says that the button acts when let go.
        Frame(state);
        state.buttons[button] = 0;
        // The held buttons are still down in this last frame; they count as released when the next
        // state comes without them.
        return Frame(state);
    }
    // A character in a sword fight facing the direction, its opponents at the directions given
    // (40 away), the first the principal one.
    InputPC* Fighter(uint16_t facing, std::initializer_list<uint8_t> directions) {
        InputPC* pc = Character("a", KXGeoPoint2D(200, 200));
        pc->mpSprite->musDirection = facing;
        for (uint8_t direction : directions) {
            auto* opponent = Make<zrtest::TestSoldier>(1);
            KXGeoVector2D way;
            way.SetSector0to15(direction, 1.0f);
            // Puts the opponent where its direction says: the unit vector of the sector times 40,
            // added to the character's place at (200, 200).
            opponent->mpSprite->mpointMap = KXGeoPoint2D(200 + way.x * 40, 200 + way.y * 40);
            // Remembered by pointer, so that OpponentDirections can tell the order of the list as
            // plain numbers.
            mmapOpponents[opponent] = direction;
            pc->mlistOpponents.InsertLast({opponent, nullptr});
        }
        Select({pc});
        return pc;
    }
    // The directions of the opponents in list order.
    std::vector<int> OpponentDirections(const InputPC* pc) const {
        std::vector<int> directions;
        for (int32_t i = 0; i < pc->mlistOpponents.GetSize(); ++i) {
            // at() throws for an opponent that Fighter did not make, rather than giving it
            // direction 0.
            directions.push_back(mmapOpponents.at(pc->mlistOpponents[i].mpOpponent));
        }
        return directions;
    }
    // A swing of samples (cursor steps), then the stick back at the centre: the commands launched.
    Strings Swing(std::initializer_list<std::pair<int32_t, int32_t>> samples) {
        // Launched grows over the whole test. The count taken before the swing lets the return
        // value hold just the commands this swing added, even after several swings.
        const size_t before = Launched().size();
        for (const auto& sample : samples) Frame(RightStick(sample.first, sample.second));
        // Each sample must have been recorded while the stick was off centre; a dropped one would
        // make the command below mean something else.
        EXPECT_EQ(mpPad->GetSwing().size(), samples.size());
        // The stick at rest ends the swing and empties it, so the next Swing in the same test
        // starts afresh.
        Frame(Rest());
        EXPECT_TRUE(mpPad->GetSwing().empty());
        const Strings launched = Launched();
        return Strings(launched.begin() + static_cast<std::ptrdiff_t>(before), launched.end());
    }
    // The messages of one kind ('P', 'M', 'S'), and the selections (PC message 13).
    static Strings Only(char kind, const Strings& messages) {
        Strings kept;
        for (const std::string& message : messages) {
            if (message[0] == kind) kept.push_back(message);
        }
        return kept;
    }
    static Strings Selections(const Strings& messages) {
        Strings kept;
        for (const std::string& message : messages) {
            // The colon belongs to the comparison: without it a message number such as 130 would
            // pass for 13.
            if (message.compare(0, 4, "P13:") == 0) kept.push_back(message);
        }
        return kept;
    }
    // A sample of length about 20 in a direction.
    static std::pair<int32_t, int32_t> Towards(uint8_t direction) {
        KXGeoVector2D way;
        way.SetSector0to15(direction, 1.0f);
        // RightStick takes whole steps, so the parts are rounded, 14.14 to 14 for instance, and
        // the length is only about 20.
        return {static_cast<int32_t>(std::lround(way.x * 20)), static_cast<int32_t>(std::lround(way.y * 20))};
    }

    std::unique_ptr<VLGamePad> mpPad;
    std::map<const VLElement*, int> mmapOpponents;
};

TEST_F(GamePadTest, WithoutAJoystickThePadSaysSoOnceAndDoesNothing) {
    KXInput input;
    zrtest::ReportLog reports;
    {
        VLGamePad pad;
        // The reports are collected from after KXInput is made, so the single message counted is
        // the one from the pad's constructor. The two calls of ProcessGamepadInput must not add to
        // it.
        EXPECT_FALSE(pad.HasJoystick());
        EXPECT_EQ(reports.Messages().size(), 1u);
        pad.ProcessGamepadInput();
        pad.ProcessGamepadInput();
        EXPECT_EQ(reports.Messages().size(), 1u);
        EXPECT_TRUE(Received().empty());
    }
    KXInput::ResetInstance();
}

TEST_F(GamePadTest, TheHatScrollsAndStopsFollowingOrZoomsWithTheModifier) {
    // The hat is an angle in hundredths of a degree: 9000 posts S3 and 18000 posts S1, so 13500
    // between them posts both. With the modifier, 0 and 18000 zoom (S5, S6) and following stays
    // on, while the diagonal 4500 still scrolls. An angle of 100 is none of the eight directions
    // and counts as no push.
    const struct {
        uint32_t hat;
        bool modifier;
        Strings posted;
        bool following;
    } rows[] = {
        {13500, false, {"S3", "S1"}, false}, {0, true, {"S5"}, true},       {0, false, {"S2"}, false},
        {18000, true, {"S6"}, true},         {18000, false, {"S1"}, false}, {4500, true, {"S3", "S2"}, false},
        {9000, false, {"S3"}, false},        {22500, false, {"S1", "S4"}, false},
        {27000, false, {"S4"}, false},       {31500, false, {"S4", "S2"}, false},
        {VLGamePad::kHatCentred, false, {}, true},                          {100, false, {}, true},
    };
    for (const auto& row : rows) {
        // Set again for each row, since a row that scrolls turns it off.
        Engine().mbFollowOn = true;
        KXInputJoystickState state = Rest();
        state.pointOfView[0] = row.hat;
        state.buttons[5] = row.modifier ? 1 : 0;
        Strings posted;
        for (const std::string& message : Frame(state)) {
            if (message[0] == 'S') posted.push_back(message);
        }
        EXPECT_EQ(posted, row.posted) << row.hat;
        EXPECT_EQ(Engine().mbFollowOn, row.following) << row.hat;
    }
}

TEST_F(GamePadTest, TheLeftStickWalks25OrRuns75OnEveryFifthFrame) {
    InputPC* pc = Character("a", KXGeoPoint2D(100, 100));
    Select({pc});
    KXInputJoystickState state = Rest();
    state.x = 12000;  // a small push to the right
    // 3 is no multiple of 5, so the push is ignored; 10, 15 and 20 below are frames on which the
    // stick is heard.
    Engine().mulFrameCounter = 3;
    Frame(state);
    EXPECT_TRUE(Movements().empty()) << "frame 3";
    Engine().mulFrameCounter = 10;
    Frame(state);
    ASSERT_EQ(Movements().size(), 1u);
    // The push gives the direction and the gait, not the length of the step: 12000 lies below the
    // limit for a run, so the target is 25 from x = 100.
    EXPECT_EQ(Movements().back()->mptTarget, KXGeoPoint2D(125, 100));
    EXPECT_EQ(Movements().back()->meAnimation, 6u);

    state.x = 20000;
    // The length is 20000 times the root of 2, about 28284, just over the limit although neither
    // axis reaches it alone. The step of 75 is split over both axes, about 53 each.
    state.y = 20000;  // longer than 28000: a run
    Engine().mulFrameCounter = 15;
    Frame(state);
    const KXGeoPoint2D target = Movements().back()->mptTarget;
    EXPECT_NEAR(target.x, 100 + 75 / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(target.y, 100 + 75 / std::sqrt(2.0f), 1e-3f);
    EXPECT_EQ(Movements().back()->meAnimation, 10u);

    // No place to walk on there (between the areas, outside the door): nothing.
    const size_t before = Movements().size();
    // The step of 25 would end at x = 415. CheckValidityOfPosition refuses it, and no movement is
    // launched, though frame 20 is one on which the stick is heard.
    Stand(*pc, KXGeoPoint2D(390, 100), mpWest);
    state.x = 1000;
    state.y = 0;
    Engine().mulFrameCounter = 20;
    EXPECT_FALSE(mpPad->CheckValidityOfPosition(KXGeoVector2D(25, 0), false));
    Frame(state);
    EXPECT_EQ(Movements().size(), before);

    // Nothing selected: nothing.
    Select({});
    // Back on ground where a step is possible and still on frame 20, so the empty selection alone
    // explains that nothing moves.
    Stand(*pc, KXGeoPoint2D(100, 100), mpWest);
    Frame(state);
    EXPECT_EQ(Movements().size(), before);
}

TEST_F(GamePadTest, Button10CrouchesOrStandsOutOfAFightAndParriesInOne) {
    InputPC* pc = Character("a", KXGeoPoint2D(100, 100));
    Select({pc});
    EXPECT_EQ(Only('P', Tap(10)).front(), "P37:-:1");
    pc->mpSprite->mulPosture = VLposture(10);
    // The posture decides the last number: 1 from the posture the character starts with, 0 from
    // posture 10.
    EXPECT_EQ(Only('P', Tap(10)).front(), "P37:-:0");

    InputPC* fighter = Fighter(0, {4});
    KXThreadedInput::mpointPosition = KXGeoPoint2D(321, 123);
    mBusUnderTest.mptMouse = KXGeoPoint2D();
    // In a fight the release posts the message that the release of button 3 posts elsewhere, M3:2.
    EXPECT_EQ(Only('M', Tap(10)), Strings{"M3:2"});
    (void)fighter;
}

TEST_F(GamePadTest, ASwingPushesForwardToASideOrCirclesAndAxisSamplesDoNothing) {
    // The character faces 2, and the sides are counted from there: 6 is a quarter turn clockwise,
    // 14 is a quarter turn the other way (2 - 4, around 16), and 10 is behind.
    Fighter(2, {4});
    EXPECT_EQ(Swing({Towards(2)}), Strings{"a:59"}) << "straight ahead";
    EXPECT_EQ(Swing({Towards(1), Towards(3)}), Strings{"a:59"}) << "the directions next to it; a strong push too";
    EXPECT_EQ(Swing({Towards(6)}), Strings{"a:62"});
    EXPECT_EQ(Swing({Towards(14)}), Strings{"a:63"});
    EXPECT_EQ(Swing({Towards(10)}), Strings{}) << "behind";
    // One sample in each of the four quarters makes a full circle, command 66. Two rounds, eight
    // samples, make 61 and not 66 twice.
    EXPECT_EQ(Swing({{5, -5}, {5, 5}, {-5, 5}, {-5, -5}}), Strings{"a:66"});
    EXPECT_EQ(Swing({{5, -5}, {5, 5}, {-5, 5}, {-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}}), Strings{"a:61"});
    EXPECT_EQ(Swing({{5, -5}, {5, 5}, {-5, 5}}), Strings{}) << "three quarters";
    // Also a full turn and with longer pushes, but a sample with a zero part lies between two
    // quarters and counts for neither.
    EXPECT_EQ(Swing({{0, -20}, {20, 0}, {0, 20}, {-20, 0}}), Strings{}) << "on the axes";
}

TEST_F(GamePadTest, TheActionButtonsChooseTheNextOpponentByDirectionInAFight) {
    // The chosen opponent changes places with the first one, and the rest stay put: 4, 3, 6
    // becomes 3, 4, 6, then 6, 4, 3, then 3, 4, 6 again.
    InputPC* pc = Fighter(0, {4, 3, 6});
    Tap(2);  // from direction 1, clockwise: 3 first
    EXPECT_EQ(OpponentDirections(pc), (std::vector<int>{3, 4, 6}));
    Tap(0);  // from 15, anticlockwise: 6 before 4
    EXPECT_EQ(OpponentDirections(pc), (std::vector<int>{6, 4, 3}));
    Tap(1);  // from 8 (behind), clockwise: 15, 0, ... 3
    EXPECT_EQ(OpponentDirections(pc), (std::vector<int>{3, 4, 6}));
    EXPECT_TRUE(PCMessages().empty()) << "no action chosen in a fight";

    // One opponent: nothing to choose.
    InputPC* alone = Fighter(0, {4});
    mpPad->ChooseOpponent(alone, 4, 1);
    EXPECT_EQ(alone->mlistOpponents.GetSize(), 1);
}

TEST_F(GamePadTest, OutOfAFightTheActionButtonsChooseActionsAndButton3IsTheRightMouseButton) {
    InputPC* pc = Character("a", KXGeoPoint2D(100, 100));
    pc->maeSlotActions[0] = VLaction(5);
    pc->maeSlotActions[1] = VLaction(7);
    pc->maeSlotActions[2] = VLaction(9);
    Select({pc});
    // The buttons do not follow the order of the slots: button 1 takes slot 0, button 0 takes slot
    // 1 and button 2 takes slot 2.
    EXPECT_EQ(Tap(1), Strings{"P22:a:5"});
    EXPECT_EQ(Tap(0), Strings{"P22:a:7"});
    EXPECT_EQ(Tap(2), Strings{"P22:a:9"});

    KXInputJoystickState state = Buttons({3});
    EXPECT_EQ(Only('M', Frame(state)), Strings{"M3:128"});
    EXPECT_EQ(Only('M', Frame(Rest())), Strings{"M3:2"});
    Select({});
    EXPECT_EQ(Tap(1), Strings{});
    Frame(state);
    EXPECT_EQ(Only('M', Frame(Rest())), Strings{"M3:2"}) << "whatever the selection";
}

TEST_F(GamePadTest, QuickActionsRecordOrRunAfterTheWait) {
    InputPC* pc = Character("a", KXGeoPoint2D(100, 100));
    Select({pc});
    Tap(7);
    // Without the modifier, button 7 starts a recording at once. The count is checked again at the
    // end, to show that the taps with button 5 held added none.
    EXPECT_EQ(mGame.Count("StartRecordingMacroFromOutside"), 1u);

    // Two releases within 250 ms: every character's first quick action.
    EXPECT_EQ(Tap(7, {5}), Strings{});
    gNow += 200;
    EXPECT_EQ(Tap(7, {5}), Strings{"P1:-:0"});
    gNow += 400;
    // The second release used up the first: no P1:a:0 comes late for the selected character.
    EXPECT_EQ(Frame(Rest()), Strings{}) << "the wait ended";

    // One release: the selected character's, once 250 ms have passed.
    EXPECT_EQ(Tap(7, {5}), Strings{});
    gNow += 250;
    // Exactly 250 ms is still waiting; the action runs at 251.
    EXPECT_EQ(Frame(Rest()), Strings{});
    gNow += 1;
    EXPECT_EQ(Frame(Rest()), Strings{"P1:a:0"});
    gNow += 1000;
    // The action ran once and the wait is over, so later frames do not repeat it.
    EXPECT_EQ(Frame(Rest()), Strings{});
    EXPECT_EQ(mGame.Count("StartRecordingMacroFromOutside"), 1u);
}

TEST_F(GamePadTest, Buttons4And6SelectThePreviousAndNextCharacterAroundTheEndsAndTheCameraFollows) {
    InputPC* a = Character("a", KXGeoPoint2D(100, 100));
    InputPC* b = Character("b", KXGeoPoint2D(120, 100));
    InputPC* c = Character("c", KXGeoPoint2D(140, 100));
    Select({c});
    // Indices count from 0, so 2 is the last of the three, and the next step must wrap to a.
    EXPECT_EQ(mpPad->GetSelectedIndexPC(), 2);
    EXPECT_EQ(Selections(Tap(6)), Strings{"P13:a:0"}) << "from the last to the first";
    EXPECT_EQ(Selection(), Strings{"a"});
    EXPECT_TRUE(Engine().mbFollowOn);
    EXPECT_EQ(Engine().mpFollowedActor, a);
    EXPECT_EQ(Selections(Tap(4)), Strings{"P13:c:0"}) << "from the first to the last";
    EXPECT_EQ(Engine().mpFollowedActor, c);
    EXPECT_EQ(Selections(Tap(4)), Strings{"P13:b:0"});
    EXPECT_EQ(Engine().mpFollowedActor, b);
    // Button 6 with the modifier selects without following.
    EXPECT_EQ(Selections(Tap(6, {5})), Strings{"P13:c:0"});
    // The selection has gone on to c, but the camera stays with b from the tap before.
    EXPECT_EQ(Engine().mpFollowedActor, b);
    Select({});
    // 0xFF stands for no selection. From there button 6 begins at the first character and button 4
    // at the last.
    EXPECT_EQ(mpPad->GetSelectedIndexPC(), 0xFF);
    EXPECT_EQ(Selections(Tap(6)), Strings{"P13:a:0"});
    Select({});
    EXPECT_EQ(Selections(Tap(4)), Strings{"P13:c:0"});
}

TEST_F(GamePadTest, TheRightStickMovesTheCursorAndButton11IsTheLeftButton) {
    Frame(RightStick(20, -3));
    // The deflection is added to the cursor in steps: 500 + 20 and 300 - 3. It queues one event.
    EXPECT_EQ(KXThreadedInput::mpointPosition, KXGeoPoint2D(520, 297));
    EXPECT_EQ(KXThreadedInput::mlistInput.GetSize(), 1);
    Frame(Rest());
    EXPECT_EQ(KXThreadedInput::mlistInput.GetSize(), 1) << "a resting stick queues nothing";
    Frame(Buttons({11}));
    Frame(Buttons({11}));
    Frame(Rest());
    // The movement from the first frame is entry 0. Button 11 was held for two frames but adds one
    // press, then one release.
    ASSERT_EQ(KXThreadedInput::mlistInput.GetSize(), 3);
    EXPECT_EQ(KXThreadedInput::mlistInput[1].mEvent.type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(KXThreadedInput::mlistInput[2].mEvent.type, SDL_MOUSEBUTTONUP);
    EXPECT_TRUE(mpPad->GetSwing().empty()) << "no swing out of a fight";
}

}  // namespace
