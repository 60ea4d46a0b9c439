// The animated sprite: playing animations, the fifteen progression modes, replacements, profiles
// and timings.
#include <algorithm>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {

// The modes by number.
constexpr VLframeProgression kLoopEnding = VLframeProgression(0);
// Runs like mode 0, but its end is not reported.
constexpr VLframeProgression kLoop = VLframeProgression(1);
constexpr VLframeProgression kOneFramePerCall = VLframeProgression(2);
constexpr VLframeProgression kLoopByTwo = VLframeProgression(3);
constexpr VLframeProgression kRandomStart250 = VLframeProgression(4);
constexpr VLframeProgression kRandomStart100 = VLframeProgression(5);
// Starts on the row's action-done frame and from there loops like mode 0.
constexpr VLframeProgression kFromActionDone = VLframeProgression(6);
constexpr VLframeProgression kTurnOnActionDone = VLframeProgression(7);
constexpr VLframeProgression kOnce = VLframeProgression(8);
constexpr VLframeProgression kOnceHoldingBeforeLast = VLframeProgression(9);
constexpr VLframeProgression kStill = VLframeProgression(10);
constexpr VLframeProgression kFirstFrame = VLframeProgression(11);
constexpr VLframeProgression kLastFrame = VLframeProgression(12);
constexpr VLframeProgression kBackwards = VLframeProgression(13);
constexpr VLframeProgression kOnceByTwo = VLframeProgression(14);

// Mode 7 turns the facing on the action-done frame for this many calls (two steps a call: a full
// turn), then goes on.
constexpr uint16_t kTurnCalls = 8;

}  // namespace

// A sprite without a frame holder or engine counts as not frozen. The playing methods ask this
// first and leave frame and counter untouched while it holds.
bool VLSprite::IsFrozen() const {
    const VLSpriteBankEngine* engine = mpFrameHolder != nullptr ? mpFrameHolder->GetEngine() : nullptr;
    return engine != nullptr && engine->IsFrozen();
}

VLanimation VLSprite::Replaced(VLanimation animation) const {
    if (mlistReplacedAnims.GetSize() == 0) return animation;
    // The two lists are parallel: the index of the replaced animation is also that of its
    // replacement. The lookup goes one step only; a replacement is not itself replaced.
    const int32_t index = mlistReplacedAnims.Find(animation, true);
    return index >= 0 ? mlistReplacingAnims[index] : animation;
}

uint16_t VLSprite::RowToPlay(VLanimation animation) const {
    const uint16_t entry = GetEntry(animation);
    const KXArray<VLSpriteScript>* rows = Rows();
    // An animation's rows follow its entry row, one for each facing: entry 32 with direction 5
    // plays row 37.
    const int32_t row = entry + static_cast<int16_t>(musDirection);
    if (entry == VLSpriteScriptor::kNoRow || rows == nullptr || row < 0 || row >= rows->GetSize()) {
        KXError(true, kSource, __LINE__, "Trying to play non-existing animation %i of sprite %s",
                static_cast<int>(animation), mstrName.c_str());
    }
    return static_cast<uint16_t>(row);
}

// Starting and the action-done point ---------------------------------------------------------------

bool VLSprite::ForceAnimation(VLanimation animation, uint16_t rowOffset) {
    muwRow = static_cast<uint16_t>(GetEntry(animation) + rowOffset);
    muwFrame = 0;
    // Unlike the other starts, this stands on tick 0 already, so the next tick goes on to 1.
    // Setting the animation as well keeps MaybeInitializeFrame from starting it over.
    muwWaitCounter = 0;
    meAnimation = animation;
    return true;
}

// Acts only when the animation changes, so it can be called before every increment. The mode
// decides the starting frame. PerformMotion and PerformAction set the row beforehand, which the
// frame count for the backward start depends on.
bool VLSprite::MaybeInitializeFrame(VLanimation animation, VLframeProgression mode) {
    if (animation == meAnimation) return false;
    meAnimation = animation;
    mvForecast = KXGeoVector3D(0.0f, 0.0f, 0.0f);
    switch (mode) {
    case kFromActionDone:
        muwFrame = GetActionDone(GetEntry(animation));
        // 65535 is one short of 0: the first tick wraps the counter to 0, and the starting frame
        // is shown from its first tick instead of losing it.
        muwWaitCounter = 65535;
        break;
    case kStill:
        muwFrame = 0;
        // This mode does not tick, so the counter is put on tick 0 directly.
        muwWaitCounter = 0;
        break;
    case kLastFrame:
    case kBackwards:
        muwFrame = static_cast<uint16_t>(FrameCount() - 1);
        muwWaitCounter = 65535;
        break;
    case kOnceByTwo: break;
    default:
        muwFrame = 0;
        muwWaitCounter = 65535;
        break;
    }
    return true;
}

void VLSprite::InitializeActionDone(VLanimation animation) {
    // The point is taken from the animation's entry row, whatever the facing.
    const VLSpriteScript& row = Row(GetEntry(animation));
    const auto count = static_cast<uint16_t>(row.marrWaitTime.GetSize());
    const ActionDonePoint point =
        ActionDonePointOf(count > 0 ? &row.marrWaitTime[0] : nullptr, count, row.muwActionDone);
    muwActionDoneFrame = point.muwFrame;
    muwActionDoneWait = point.muwWait;
}

// Turns a row's action-done frame into the frame and tick that the playing methods compare with,
// moving it where the row is too short or the frame is the first or the last.
VLSprite::ActionDonePoint VLSprite::ActionDonePointOf(const uint16_t* waits, uint16_t count, uint16_t done) {
    const auto wait = [&](uint16_t frame) { return count > 0 ? waits[FrameIndex(frame, count)] : uint16_t{0}; };
    // A frame in the middle of the row keeps its first tick: frame 3 of 8 gives (3, 0).
    ActionDonePoint point{done, 0};
    if (count == 1 && wait(0) <= 1) {
        point = {kNeverFrame, kNeverWait};
    } else if (done == 0) {
        if (wait(0) != 0) {
            // A wait of at least 1 means that frame 0 does have a tick 1; otherwise the point
            // moves on to frame 1.
            point.muwWait = 1;
        } else {
            point.muwFrame = 1;
        }
    } else if (done >= count - 1) {
        if (done > 1) {
            // A point on or past the last frame moves to the last tick of the frame before it:
            // frame 9 of 10, with a wait of 3 on frame 8, gives (8, 3).
            point.muwFrame = static_cast<uint16_t>(count - 2);
            point.muwWait = count >= 2 ? wait(point.muwFrame) : 0;
        } else {
            point.muwFrame = 65535;
        }
    }
    return point;
}

// Tells whether a play from frame 0 passes the point before the row ends. With waits 2 and 1, the
// point (1, 0) is reached, but (1, 1) is not, since that tick is already the end.
bool VLSprite::ReachesActionDone(const uint16_t* waits, uint16_t count, ActionDonePoint point) {
    // The new order's call stands on frame 0 before its first tick (wait counter 65535).
    if (point.muwFrame == 0 && point.muwWait == 65535) return true;
    // Without frames the row stays on frame 0's first tick and never ends.
    if (count == 0) return point.muwFrame == 0 && point.muwWait == 0;
    const auto last = static_cast<uint16_t>(count - 1);
    // The frame is checked first, so that the waits are not read past their end.
    if (point.muwFrame > last || point.muwWait > waits[point.muwFrame]) return false;
    // Each frame shows its ticks 0 to its wait; the counter of a frame of wait 65535 wraps on it.
    for (uint16_t frame = 0; frame < point.muwFrame; ++frame) {
        if (waits[frame] == 65535) return false;
    }
    // The end comes on the last tick of the last frame.
    return point.muwFrame < last || point.muwWait < waits[last];
}

bool VLSprite::ResetSpriteFrame(bool atEnd) {
    muwFrame = atEnd ? static_cast<uint16_t>(FrameCount() - 1) : 0;
    muwWaitCounter = 65535;
    return true;
}

// Frame progression -----------------------------------------------------------------------------

bool VLSprite::Tick(int32_t step) {
    // Counts before comparing, so a frame of wait 2 is shown for three calls, ticks 0, 1 and 2.
    // The frame is not kept inside the row here; that is left to the caller, and a step of -1 from
    // frame 0 gives 65535.
    ++muwWaitCounter;
    if (muwWaitCounter <= GetWaitTime(muwRow, muwFrame)) return false;
    muwWaitCounter = 0;
    muwFrame = static_cast<uint16_t>(muwFrame + step);
    return true;
}

bool VLSprite::IsOnLastTick(uint16_t frame) const {
    return muwFrame == frame && muwWaitCounter == GetWaitTime(muwRow, frame);
}

// Advances the frame by one call in the given mode and returns 1 on the call that shows the last
// tick of a cycle, not on the one after it. Modes that stop or stand still return 0 throughout.
uint16_t VLSprite::IncrementFrame(VLframeProgression mode) {
    if (IsFrozen() || mode > kOnceByTwo) return 0;
    const uint16_t count = FrameCount();
    const auto last = static_cast<uint16_t>(count - 1);
    switch (mode) {
    case kRandomStart250:
    case kRandomStart100:
        // The draw is repeated on each call while the sprite stands on the first tick of frame 0,
        // so every round begins with a pause of random length.
        if (muwFrame == 0 && muwWaitCounter == 0 &&
            KXRandom::Draw() > (mode == kRandomStart250 ? kRandomStartMode4 : kRandomStartMode5)) {
            return 0;
        }
        [[fallthrough]];
    case kLoopEnding:
    case kLoop:
    case kFromActionDone:
        Tick(1);
        if (muwFrame >= count) muwFrame = 0;
        return (mode == kLoopEnding || mode == kFromActionDone) && muwFrame == last &&
                       (IsOnLastTick(last) || GetWaitTime(muwRow, last) == 0)
                   ? 1
                   : 0;
    case kOneFramePerCall:
        // The waits play no part. The frame goes one past the last before it returns to 0: four
        // frames give 1, 2, 3, 4, 0, and the 4 reports the end.
        ++muwFrame;
        muwWaitCounter = 0;
        if (muwFrame > count) muwFrame = 0;
        return muwFrame == count ? 1 : 0;
    case kLoopByTwo:
        Tick(2);
        // The test for equality needs an even number of frames: six give 0, 2, 4, 0, and the end
        // is the last tick of frame 4.
        if (muwFrame == count) muwFrame = 0;
        return IsOnLastTick(static_cast<uint16_t>(count - 2)) ? 1 : 0;
    case kTurnOnActionDone:
        if (muwFrame == GetActionDone(muwRow)) {
            ++muwWaitCounter;
            if (muwWaitCounter <= kTurnCalls) {
                // Adding 14 modulo 16 is two steps back: direction 1 becomes 15. The target
                // direction follows, so that the sprite does not count as turning.
                musDirection = static_cast<uint16_t>((musDirection + 14) & 15);
                musTargetDirection = musDirection;
            } else {
                // The counter has run past the turning calls; the frame's own wait is not
                // consulted.
                ++muwFrame;
                muwWaitCounter = 0;
            }
        } else {
            Tick(1);
        }
        if (muwFrame >= count) muwFrame = 0;
        return IsOnLastTick(last) ? 1 : 0;
    case kOnce:
        // The signed comparison matters for a row without frames: last is then 65535, read as -1,
        // and the frame stays at 0. Once on the last frame the counter stands still too.
        if (static_cast<int16_t>(muwFrame) < static_cast<int16_t>(last)) Tick(1);
        return 0;
    case kOnceHoldingBeforeLast:
        // Five frames stop on frame 3.
        if (static_cast<int16_t>(muwFrame) < static_cast<int16_t>(count - 2)) Tick(1);
        return 0;
    case kStill: return 0;
    case kFirstFrame: muwFrame = 0; return 0;
    case kLastFrame: muwFrame = last; return 0;
    case kBackwards:
        Tick(-1);
        // One below frame 0 is 65535, which reads as -1 when signed, and the row starts again from
        // its last frame.
        if (static_cast<int16_t>(muwFrame) < 0) muwFrame = last;
        return muwFrame == 0 && (IsOnLastTick(0) || GetWaitTime(muwRow, 0) == 0) ? 1 : 0;
    case kOnceByTwo:
        if (static_cast<int16_t>(muwFrame) < static_cast<int16_t>(count - 2)) Tick(2);
        return 0;
    default: return 0;
    }
}

// The modes 0 and 6 with every wait multiplied by the factor: a wait of 4 at factor 0.5 becomes 2,
// so the frame lasts three calls instead of five. Other modes do not advance.
uint16_t VLSprite::IncrementFrameModulated(float factor, VLframeProgression mode) {
    if (IsFrozen() || (mode != kLoopEnding && mode != kFromActionDone)) return 0;
    const uint16_t count = FrameCount();
    const auto last = static_cast<uint16_t>(count - 1);
    const auto scaled = [&](uint16_t frame) {
        return static_cast<uint16_t>(KXFloatToInt<int32_t>(factor * static_cast<float>(GetWaitTime(muwRow, frame))));
    };
    ++muwWaitCounter;
    if (muwWaitCounter > scaled(muwFrame)) {
        muwWaitCounter = 0;
        ++muwFrame;
    }
    if (muwFrame >= count) muwFrame = 0;
    return muwFrame == last && (muwWaitCounter == scaled(last) || GetWaitTime(muwRow, last) == 0) ? 1 : 0;
}

// Playing ---------------------------------------------------------------------------------------------

int32_t VLSprite::PerformVirginIncrement(VLframeProgression mode) {
    if (IsFrozen()) return 2;
    if (IncrementFrame(mode) == 1) return 3;
    // Without an order the action-done point is the row's own frame on tick 0, not the adjusted
    // one that PerformAction uses.
    return muwWaitCounter == 0 && muwFrame == GetActionDone(muwRow) ? 0 : 2;
}

int32_t VLSprite::PerformIncrementModulated(float factor, VLframeProgression mode) {
    if (IsFrozen()) return 2;
    if (IncrementFrameModulated(factor, mode) == 1) {
        DropFrameForCurrentRow();
        return 3;
    }
    return muwWaitCounter == 0 && muwFrame == GetActionDone(muwRow) ? 0 : 2;
}

// Plays one call of an order without moving the body. The first call of a new order only sets the
// start and returns 1; the frame advances from the second call on. A null order simply plays on.
// The row's end, 3, wins over the action-done point, 0, which wins over 1 and 2.
int32_t VLSprite::PerformAction(VLOrder* order, VLanimation animation, VLframeProgression mode, bool restartFrame) {
    if (IsFrozen()) return 2;
    animation = Replaced(animation);
    muwRow = RowToPlay(animation);
    int32_t result = 2;
    uint16_t ended = 0;
    if (order != nullptr && order->mulID != mulOrderID) {
        mulOrderID = order->mulID;
        InitializeActionDone(animation);
        if (restartFrame) {
            // The current animation is not changed here, so if it differs, the next call's
            // MaybeInitializeFrame still sets the starting frame of the mode.
            ResetSpriteFrame(false);
        } else {
            MaybeInitializeFrame(animation, mode);
        }
        result = 1;
    } else {
        MaybeInitializeFrame(animation, mode);
        ended = IncrementFrame(mode);
    }
    if (muwFrame == muwActionDoneFrame && muwWaitCounter == muwActionDoneWait) result = 0;
    if (ended == 1) {
        DropFrameForCurrentRow();
        result = 3;
    }
    return result;
}

bool VLSprite::IsActionDone(VLOrder* order, VLanimation) {
    return (order == nullptr || order->mulID == mulOrderID) && muwFrame == muwActionDoneFrame &&
           muwWaitCounter == muwActionDoneWait;
}

// Replacements, profiles and the saved state ------------------------------------------------------

void VLSprite::ReplaceAnim(VLanimation animation, VLanimation replacement) {
    int32_t index = mlistReplacedAnims.Find(animation, true);
    // An animation that is itself a replacement has its pair redirected: with A replaced by B,
    // replacing B by C leaves A replaced by C.
    if (index < 0) index = mlistReplacingAnims.Find(animation, true);
    if (index >= 0) {
        mlistReplacingAnims[index] = replacement;
        return;
    }
    mlistReplacedAnims.InsertLast(animation);
    mlistReplacingAnims.InsertLast(replacement);
}

void VLSprite::RestoreAnim(VLanimation animation) {
    const int32_t index = mlistReplacedAnims.Find(animation, true);
    if (index < 0) return;
    // Both lists lose the same index, or the remaining pairs would no longer match.
    mlistReplacedAnims.Delete(index);
    mlistReplacingAnims.Delete(index);
}

void VLSprite::SwitchAlternateProfile() {
    mbAlternateProfile = !mbAlternateProfile;
    if (meAnimation == NoAnimation) return;
    // The row is looked up again after the switch. The frame is kept if the new row has it, else
    // it goes back to 0.
    const uint16_t entry = GetEntry(meAnimation);
    if (entry != VLSpriteScriptor::kNoRow) muwRow = static_cast<uint16_t>(entry + musDirection);
    if (muwFrame >= FrameCount()) muwFrame = 0;
}

// There is one saved state, so a second push overwrites the first. The order's ID and the
// action-done point are not part of it.
void VLSprite::PushState() {
    muwSavedRow = muwRow;
    muwSavedFrame = muwFrame;
    muwSavedWaitCounter = muwWaitCounter;
    meSavedAnimation = meAnimation;
}

void VLSprite::PopState() {
    muwRow = muwSavedRow;
    muwFrame = muwSavedFrame;
    muwWaitCounter = muwSavedWaitCounter;
    meAnimation = meSavedAnimation;
}

// Copies the horse's frame and returns true only on the first tick of a frame from 2 on. When the
// horse's row is longer than this one, the last frame is held and the result is false.
bool VLSprite::SynchronizeHorseFalling(const VLSprite& horse) {
    if (horse.muwFrame < FrameCount()) {
        muwFrame = horse.muwFrame;
        return horse.muwWaitCounter == 0 && muwFrame > 1;
    }
    muwFrame = static_cast<uint16_t>(FrameCount() - 1);
    return false;
}

// Gives a sound only on tick 0 and only once: asking again on the same tick returns 0. Any other
// tick clears the memory, so the same sound can come again with a later frame.
uint16_t VLSprite::GetCurrentSoundID() {
    if (muwWaitCounter != 0) {
        muwLastSoundID = 0;
        return 0;
    }
    const uint16_t sound = GetSoundID(muwRow, muwFrame);
    if (sound == muwLastSoundID) return 0;
    muwLastSoundID = sound;
    return sound;
}

// Timings -----------------------------------------------------------------------------------------

uint16_t VLSprite::GetTotalTimeForRow(uint16_t row) const {
    uint16_t total = 0;
    for (uint16_t f = 0; f < GetNumberOfFrameForSprite(row); ++f) {
        // Waits of 2, 0 and 4 last 3 + 1 + 5 = 9 calls.
        total = static_cast<uint16_t>(total + GetWaitTime(row, f) + 1);
    }
    return total;
}

uint16_t VLSprite::GetTimeForAnim(VLanimation animation) const { return GetTotalTimeForRow(GetEntry(animation)); }

int16_t VLSprite::GetFramesFromStartTillActionDone(VLanimation animation) {
    const uint16_t row = GetEntry(animation);
    const uint16_t count = GetNumberOfFrameForSprite(row);
    const uint16_t done = GetActionDone(row);
    uint16_t total = 0;
    // Adds the bare waits up to and including the action-done frame, without the extra one per
    // frame that GetTotalTimeForRow counts.
    for (uint16_t f = 0; f <= done && f < count; ++f) total = static_cast<uint16_t>(total + GetWaitTime(row, f));
    return static_cast<int16_t>(total);
}

// Measures from the current tick to the adjusted action-done point, and returns -1 once that point
// is past.
int16_t VLSprite::GetFramesFromNowTillActionDone() {
    const uint16_t frame = muwActionDoneFrame, wait = muwActionDoneWait;
    if (muwFrame > frame || (muwFrame == frame && muwWaitCounter > wait)) return -1;
    if (muwFrame == frame) return static_cast<int16_t>(wait - muwWaitCounter);
    // The rest of this frame and the ticks into the goal frame; the loop adds the frames between.
    // With waits 3, 2 and 5, from frame 0 tick 1 to the point (2, 0), it gives 2 + 2 = 4.
    uint16_t ticks = static_cast<uint16_t>(GetWaitTime(muwRow, muwFrame) - muwWaitCounter + wait);
    // Only frames the row has count: an action-done point that is never reached lies past it.
    const uint16_t end = std::min(frame, FrameCount());
    for (uint16_t f = static_cast<uint16_t>(muwFrame + 1); f < end; ++f) {
        ticks = static_cast<uint16_t>(ticks + GetWaitTime(muwRow, f));
    }
    return static_cast<int16_t>(ticks);
}
