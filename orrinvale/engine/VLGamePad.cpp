/*
 * Polls a joystick once a frame and turns its state into bus messages, mouse input and direct
 * engine calls. A frame starts from readings at rest, takes in what the device reports and passes
 * through the handlers; only then does it become the previous state that presses and releases are
 * measured against. The first selected character steers most of this: without one there is no
 * walking or quick action, and once it has opponents the right stick draws sword swings and the
 * action buttons pick opponents. An unfinished swing and the wait for a second quick-action
 * release also outlive the frame.
 */
#include "orrinvale/engine/VLGamePad.h"

#include <cmath>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXError.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

// The buttons.
constexpr int32_t kButtonSecondAction = 0;
constexpr int32_t kButtonFirstAction = 1;
constexpr int32_t kButtonThirdAction = 2;
constexpr int32_t kButtonRightMouse = 3;
constexpr int32_t kButtonPrevious = 4;
constexpr int32_t kButtonModifier = 5;
constexpr int32_t kButtonNext = 6;
constexpr int32_t kButtonQuickAction = 7;
constexpr int32_t kButtonStature = 10;
constexpr int32_t kButtonLeftMouse = 11;

// The walk: a small push goes 25, a full one runs 75; orders on every fifth frame.
constexpr float kWalkStep = 25.0f;
constexpr float kRunStep = 75.0f;
constexpr uint32_t kMoveFrames = 5;
// The right stick: a full deflection moves the cursor about 20 pixels.
constexpr int32_t kStickCentre = 32767;
constexpr int32_t kStickDivisor = 1638;

// The sword strikes of a swing.
constexpr VLcommand kStrikeForward = VLcommand(59);
constexpr VLcommand kStrikeRight = VLcommand(62);
constexpr VLcommand kStrikeLeft = VLcommand(63);
constexpr VLcommand kStrikeTwoCircles = VLcommand(61);
constexpr VLcommand kStrikeOneCircle = VLcommand(66);

// The hat's directions, in hundredths of a degree clockwise from up, and the scroll messages each
// posts; up and down zoom instead with the modifier.
struct HatRow {
    uint32_t mulPointOfView;
    VLsubTypeSimpleMessage meFirst;
    VLsubTypeSimpleMessage meSecond;  // 0: none
};
constexpr HatRow kHat[] = {
    {0, MSG_SCROLL_UP, VLsubTypeSimpleMessage(0)},      {4500, MSG_SCROLL_RIGHT, MSG_SCROLL_UP},
    {9000, MSG_SCROLL_RIGHT, VLsubTypeSimpleMessage(0)}, {13500, MSG_SCROLL_RIGHT, MSG_SCROLL_DOWN},
    {18000, MSG_SCROLL_DOWN, VLsubTypeSimpleMessage(0)}, {22500, MSG_SCROLL_DOWN, MSG_SCROLL_LEFT},
    {27000, MSG_SCROLL_LEFT, VLsubTypeSimpleMessage(0)}, {31500, MSG_SCROLL_LEFT, MSG_SCROLL_UP},
};

// The direction d (0 to 15) lies within [from, from + span] turning clockwise.
bool IsWithin(uint16_t d, uint16_t from, uint16_t span) { return static_cast<uint16_t>((d - from) & 15) <= span; }

}  // namespace

// The three pointers are read once, here, so the input, the bus and the engine must exist before
// the pad is made. An instance that appears later is not picked up.
VLGamePad::VLGamePad()
    : mpInput(KXInput::mpInput), mpMessenger(VLMessengerInterface::mpInstance), mpEngine(VLEngine::mpEngine) {
    if (mpInput != nullptr) {
        KXList<std::string>& names = mpInput->GetAllJoysticks();
        if (names.GetSize() > 0) {
            mubJoystick = mpInput->AllocateJoystick(names[0], 0);
        }
    }
    // One test covers three cases: no input object, an empty joystick list, and an allocation that
    // gave back 255.
    if (mubJoystick == kNoJoystick) {
        KXError(false, VLGamePad::kSource, __LINE__, "No joystick could be opened: the game pad does nothing");
    }
}

VLGamePad::~VLGamePad() {
    if (mpInput != nullptr && mubJoystick != kNoJoystick) {
        mpInput->DeAllocateJoystick(mubJoystick);
    }
}

void VLGamePad::ProcessGamepadInput() {
    if (mubJoystick == kNoJoystick || mpInput == nullptr) {
        return;
    }
    // The rest values go in before the device is read, so an axis or hat it does not report stays
    // centred. A right stick left at 0 would instead count as fully deflected.
    KXInputJoystickState state;
    state.rotationZ = kRightStickRestX;
    state.sliders[0] = kRightStickRestY;
    state.pointOfView[0] = kHatCentred;
    bool changed = false;
    mpInput->GetJoystickState(mubJoystick, &state, &changed);
    mpInput->GetJoystickStickAndHat(mubJoystick, &state);
    ProcessState(state);
}

void VLGamePad::ProcessState(const KXInputJoystickState& state) {
    if (mpMessenger == nullptr || mpEngine == nullptr) {
        return;
    }
    ManageScrollAxis(state);
    ManageMoveAxis(state);
    ManageMouseAxis(state);
    ManageQA(state);
    ManageCharacterSelect(state);
    ManageActionSelect(state);
    // Must stay last: the handlers find a press or release by comparing with the state of the
    // frame before. Copied any earlier, the two would be equal and the later handlers would see no
    // edges.
    mPreviousState = state;
}

uint8_t VLGamePad::GetSelectedIndexPC() const {
    VLPCInterface* first = FirstSelected();
    if (first == nullptr) {
        return 0xFF;
    }
    const KXArray<VLPCInterface*>& pcs = mpEngine->marrayPCs;
    // The index must fit a byte with 0xFF kept for "none", so the search ends at place 254.
    for (int32_t i = 0; i < pcs.GetSize() && i < 0xFF; ++i) {
        if (pcs[i] == first) {
            return static_cast<uint8_t>(i);
        }
    }
    return 0xFF;
}

VLPCInterface* VLGamePad::FirstSelected() const {
    // Needs a non-null engine; ProcessState checks that before it runs the handlers.
    return mpEngine->mlistSelectedPCs.GetSize() > 0 ? mpEngine->mlistSelectedPCs[0] : nullptr;
}

VLElementActorHuman* VLGamePad::Fighting(VLPCInterface* pc) const {
    VLElementActorHuman* human = pc != nullptr ? AsHumanActor(pc->GetElement()) : nullptr;
    // A null character gives null too, so callers can pass FirstSelected() straight in and use the
    // result as the test for a fight.
    return human != nullptr && human->mlistOpponents.GetSize() > 0 ? human : nullptr;
}

void VLGamePad::PostSimple(uint32_t subType) { mpMessenger->ForwardMessage(VLMessageSimple(VLsubTypeSimpleMessage(subType))); }

void VLGamePad::PostPC(uint32_t subType, VLPCInterface* pc, uint32_t parameter) {
    mpMessenger->ForwardMessage(VLMessagePC(VLsubTypePCMessage(subType), pc, parameter));
}

void VLGamePad::PostButtons(uint32_t buttons) {
    mpMessenger->ForwardMessage(
        VLMessageMouse(VLsubTypeMouseMessage(MSG_MOUSE_BUTTONS), KXThreadedInput::mpointPosition, buttons));
}

void VLGamePad::SelectAndFollow(VLPCInterface* pc, bool follow) {
    PostPC(MSG_SELECT_CHARACTER, pc, 0);
    VLElementActor* actor = AsActor(pc->GetElement());
    if (follow && actor != nullptr && !(mpEngine->mbFollowOn && mpEngine->mpFollowedActor == actor)) {
        mpEngine->SelectFollowElement(actor);
    }
}

void VLGamePad::ManageScrollAxis(const KXInputJoystickState& state) {
    const uint32_t hat = state.pointOfView[0];
    const bool modifier = state.buttons[kButtonModifier] != 0;
    // The modifier changes only straight up and straight down. With it held, the other six
    // directions still scroll through the table below.
    if (modifier && (hat == 0 || hat == 18000)) {
        PostSimple(hat == 0 ? MSG_ZOOM_UP : MSG_ZOOM_DOWN);
        return;
    }
    for (const HatRow& row : kHat) {
        // The hat must match a row exactly. The centred value 0xFFFFFFFF matches none, so a hat at
        // rest posts nothing and leaves the camera's following alone.
        if (row.mulPointOfView != hat) {
            continue;
        }
        PostSimple(row.meFirst);
        if (row.meSecond != 0) {
            PostSimple(row.meSecond);
        }
        // Scrolling by hand ends the following of a character; zooming returned earlier and keeps
        // it.
        mpEngine->SelectFollowElement(nullptr);
        return;
    }
}

void VLGamePad::ManageMoveAxis(const KXInputJoystickState& state) {
    VLPCInterface* pc = FirstSelected();
    if (pc == nullptr) {
        return;
    }
    // The test also keeps the division by the length below from dividing by zero.
    if (state.x != 0 || state.y != 0) {
        const KXGeoVector2D stick(static_cast<float>(state.x), static_cast<float>(state.y));
        const float length = stick.Norm(1.0f);
        const bool run = length > kRunLength;
        // Scales the push to a fixed step, so only its direction and the run threshold matter. A
        // reading of x 30000, y 0 is longer than 28000 and runs: 75 / 30000 = 0.0025, an offset of
        // 75, 0. At x 10000 it walks, with an offset of 25, 0.
        const float scale = (run ? kRunStep : kWalkStep) / length;
        CheckValidityOfPosition(KXGeoVector2D(stick.x * scale, stick.y * scale), run);
    }
    if (IsReleased(state, kButtonStature)) {
        if (Fighting(pc) != nullptr) {
            PostButtons(VLmouseButtons::RightClick);
        } else {
            // The message carries 0 when the first selected character is in posture 10 and 1 in
            // any other posture.
            PostPC(MSG_STATURE_CHANGE, nullptr, pc->GetElement()->mpSprite->mulPosture != 10 ? 1 : 0);
        }
    }
}

bool VLGamePad::CheckValidityOfPosition(const KXGeoVector2D& offset, bool run) {
    VLPCInterface* pc = FirstSelected();
    // ManageMoveAxis calls this on every frame the stick is pushed, and the remainder lets one
    // frame in five through. False therefore means either "not this frame" or "no valid place".
    if (pc == nullptr || mpEngine->mulFrameCounter % kMoveFrames != 0) {
        return false;
    }
    const VLSpriteInterface& sprite = *pc->GetElement()->mpSprite;
    const KXGeoPoint2D target(sprite.mpointMap.x + offset.x, sprite.mpointMap.y + offset.y);
    uint16_t layer = sprite.musLayer;
    VLSector* sector = nullptr;
    VLPatch* patch = nullptr;
    if (target.x < mpEngine->mfMapWidth && target.y < mpEngine->mfMapHeight) {
        VLSector* found = nullptr;
        // The search writes to a separate variable, so the sector stays null when the result is
        // negative or the target lies past the right or lower map edge. ResolveGroundPlace then
        // decides with that null sector.
        if (mpEngine->mFastFindGrid.GetSectorScreen(target, sprite.mpointMap, found, layer) >= 0) {
            sector = found;
        }
    }
    const bool valid = mpEngine->ResolveGroundPlace(sector, layer, patch);
    if (valid) {
        mpEngine->PerformPadMove(target, run ? VLanimations::kRun : VLanimations::kWalk, layer, sector, patch);
    }
    return valid;
}

void VLGamePad::ManageMouseAxis(const KXInputJoystickState& state) {
    // Integer division gives the stick its dead zone: 34000 is 1233 from the centre, and 1233 /
    // 1638 is 0. The ends give 32768 / 1638 = 20 for a reading of 65535 and -20 for a reading of
    // 0.
    const int32_t dx = state.rotationZ != kRightStickRestX ? (state.rotationZ - kStickCentre) / kStickDivisor : 0;
    const int32_t dy = state.sliders[0] != kRightStickRestY ? (state.sliders[0] - kStickCentre) / kStickDivisor : 0;
    if (Fighting(FirstSelected()) == nullptr) {
        // A resting stick queues no motion: the bus counts the frames the mouse stands still.
        if (dx != 0 || dy != 0) {
            const KXGeoPoint2D& at = KXThreadedInput::mpointPosition;
            KXThreadedInput::ReachPosition(
                KXGeoPoint2D(at.x + static_cast<float>(dx), at.y + static_cast<float>(dy)));
        }
        // Only the edges are passed on, so a button held down is pushed once and released once.
        if (IsPressed(state, kButtonLeftMouse)) {
            KXThreadedInput::PushButton(kButtonLeft);
        } else if (IsReleased(state, kButtonLeftMouse)) {
            KXThreadedInput::ReleaseButton(kButtonLeft);
        }
        return;
    }
    // In a fight each deflected frame adds one sample, and the first frame at rest ends the swing.
    // The empty test keeps a resting stick from starting a recognition every frame.
    if (dx != 0 || dy != 0) {
        mlistSwing.push_back(KXGeoVector2D(static_cast<float>(dx), static_cast<float>(dy)));
    } else if (!mlistSwing.empty()) {
        RecognizeSwing();
    }
}

void VLGamePad::RecognizeSwing() {
    bool marked[4] = {false, false, false, false};
    uint32_t circles = 0;
    // Shorter than any recorded sample, whose larger coordinate is at least 1, so the first sample
    // replaces it.
    KXGeoVector2D longest(0.1f, 0.1f);
    for (const KXGeoVector2D& sample : mlistSwing) {
        // Quadrants run from upper left through upper right and lower right to lower left. A
        // sample lying exactly on an axis marks none, though it can still be the longest.
        const int32_t quadrant = sample.x < 0 && sample.y < 0   ? 0
                                 : sample.x > 0 && sample.y < 0 ? 1
                                 : sample.x > 0 && sample.y > 0 ? 2
                                 : sample.x < 0 && sample.y > 0 ? 3
                                                                : -1;
        if (quadrant >= 0) {
            marked[quadrant] = true;
        }
        if (sample.SquareNorm(1.0f) > longest.SquareNorm(1.0f)) {
            longest = sample;
        }
        // A circle is complete once all four quadrants have been marked, in whatever order.
        // Clearing the marks lets the next circle count, and leaves after the loop only the
        // quadrants touched since the last full one.
        if (marked[0] && marked[1] && marked[2] && marked[3]) {
            ++circles;
            marked[0] = marked[1] = marked[2] = marked[3] = false;
        }
    }
    // Emptied before the fighter is looked up, so a swing is used up even when nobody can strike.
    mlistSwing.clear();
    VLPCInterface* pc = FirstSelected();
    VLElementActorHuman* fighter = Fighting(pc);
    if (fighter == nullptr) {
        return;
    }
    const int32_t markedCount = int32_t{marked[0]} + marked[1] + marked[2] + marked[3];
    const auto facing = static_cast<uint16_t>(fighter->mpSprite->musDirection & 15);
    const uint16_t sector = longest.GetSector0to15(1.0f);
    VLcommand command = VLcommand(0);
    if (markedCount == 1) {
        // Each strike covers three of the 16 directions around the facing. With facing 4, forward
        // takes 3 to 5, right 7 to 9, and left 15, 0 and 1; the directions between and behind give
        // no strike. The sums may pass 15, since IsWithin wraps them.
        if (IsWithin(sector, static_cast<uint16_t>(facing + 15), 2)) {
            command = kStrikeForward;
        } else if (IsWithin(sector, static_cast<uint16_t>(facing + 3), 2)) {
            command = kStrikeRight;
        } else if (IsWithin(sector, static_cast<uint16_t>(facing + 11), 2)) {
            command = kStrikeLeft;
        }
    } else if (circles >= 2) {
        command = kStrikeTwoCircles;
    } else if (circles == 1) {
        command = kStrikeOneCircle;
    }
    if (command != 0) {
        // Entry 0 exists here, because Fighting returns a human only when the opponent list is not
        // empty.
        mpEngine->mSequenceManager.LaunchSequenceElement(
            "", 0, new VLSequenceElementInteraction(1, command, fighter, fighter->mlistOpponents[0].mpOpponent));
    }
}

void VLGamePad::ManageQA(const KXInputJoystickState& state) {
    VLPCInterface* pc = FirstSelected();
    if (pc == nullptr) {
        return;
    }
    if (IsReleased(state, kButtonQuickAction)) {
        if (state.buttons[kButtonModifier] == 0) {
            if (VLGameInterface::mpInstance != nullptr) {
                VLGameInterface::mpInstance->StartRecordingMacroFromOutside();
            }
        } else if (!mbQuickActionWaiting) {
            mbQuickActionWaiting = true;
            mulQuickActionPressTime = KXClock::GetTicks();
        } else {
            mbQuickActionWaiting = false;
            PostPC(MSG_START_MACRO, nullptr, 0);
        }
        return;
    }
    // The character sent is the one selected when the wait runs out, not the one selected at the
    // release.
    if (mbQuickActionWaiting && KXClock::GetTicks() - mulQuickActionPressTime > kQuickActionWait) {
        mbQuickActionWaiting = false;
        PostPC(MSG_START_MACRO, pc, 0);
    }
}

void VLGamePad::ManageCharacterSelect(const KXInputJoystickState& state) {
    const int32_t count = mpEngine->marrayPCs.GetSize();
    // Without this, the wrap to the last character would index place -1.
    if (count == 0) {
        return;
    }
    const uint8_t current = GetSelectedIndexPC();
    if (IsReleased(state, kButtonPrevious)) {
        // No selection counts as standing at the end, so the step wraps. With 5 characters,
        // previous goes from 0 or none to 4, and next goes from 4 or none to 0.
        SelectAndFollow(mpEngine->marrayPCs[current == 0xFF || current == 0 ? count - 1 : current - 1], true);
    }
    if (IsReleased(state, kButtonNext)) {
        // With the modifier held, the next character is selected without moving the camera to it.
        SelectAndFollow(mpEngine->marrayPCs[current == 0xFF || current >= count - 1 ? 0 : current + 1],
                        state.buttons[kButtonModifier] == 0);
    }
}

void VLGamePad::ManageActionSelect(const KXInputJoystickState& state) {
    VLPCInterface* pc = FirstSelected();
    if (pc != nullptr) {
        static constexpr struct {
            int32_t mlButton;
            uint16_t muwSlot;
            uint16_t muwTurn;  // the first direction searched, from the facing
            // The sign sets which way the search turns. With facing 4, the first action starts
            // behind at 12 and goes on to 13, the second starts at 3 and goes to 2, the third
            // starts at 5 and goes to 6.
            int16_t mwStep;
        } kActionButtons[] = {{kButtonFirstAction, 0, 8, 1}, {kButtonSecondAction, 1, 15, -1}, {kButtonThirdAction, 2, 1, 1}};
        VLElementActorHuman* fighter = Fighting(pc);
        for (const auto& row : kActionButtons) {
            if (!IsReleased(state, row.mlButton)) {
                continue;
            }
            if (fighter == nullptr) {
                PostPC(MSG_SELECT_ACTION, pc, pc->GetAction(row.muwSlot));
            } else {
                const auto facing = static_cast<uint16_t>(fighter->mpSprite->musDirection & 15);
                ChooseOpponent(pc, static_cast<uint16_t>((facing + row.muwTurn) & 15), row.mwStep);
            }
        }
    }
    // Outside the test for a character, so the right mouse button works with nobody selected.
    if (IsPressed(state, kButtonRightMouse)) {
        PostButtons(VLmouseButtons::RightDrag);
    } else if (IsReleased(state, kButtonRightMouse)) {
        PostButtons(VLmouseButtons::RightClick);
    }
}

void VLGamePad::ChooseOpponent(VLPCInterface* pc, uint16_t direction, int16_t step) {
    VLElementActorHuman* fighter = pc != nullptr ? AsHumanActor(pc->GetElement()) : nullptr;
    // Entry 0 is already the principal opponent, so a change needs at least one more.
    if (fighter == nullptr || fighter->mlistOpponents.GetSize() < 2) {
        return;
    }
    const KXGeoPoint2D& at = fighter->mpSprite->mpointMap;
    uint16_t searched = direction & 15;
    // Every opponent lies in one of the 16 directions: one turn finds one.
    for (int32_t turn = 0; turn < 16; ++turn) {
        // Starts at 1 to pass over the principal one. Of several opponents in the same direction,
        // the one earliest in the list wins.
        for (int32_t i = 1; i < fighter->mlistOpponents.GetSize(); ++i) {
            VLElementActorHuman* opponent = fighter->mlistOpponents[i].mpOpponent;
            const KXGeoPoint2D& there = opponent->mpSprite->mpointMap;
            if (KXGeoVector2D(there.x - at.x, there.y - at.y).GetSector0to15(1.0f) == searched) {
                fighter->SetAsNewPrincipalOpponent(opponent);
                // Leaves at once, so the list is not walked further after the principal opponent
                // has changed.
                return;
            }
        }
        // The mask wraps both ways: 15 + 1 becomes 0 and 0 - 1 becomes 15. A step of 1 or -1
        // visits all 16 directions in the 16 turns.
        searched = static_cast<uint16_t>((searched + step) & 15);
    }
}
