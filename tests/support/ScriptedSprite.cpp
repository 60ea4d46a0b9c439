/*
 * Plays and moves a sprite from a table of scripted animations instead of decoded frames.
 * PerformAction and PerformMotion look the animation up through Row, let StartOrder decide whether
 * the order is new, then advance the shared frame counter and answer a progress code. The frame
 * queries, sounds and increments read that same counter and the current animation, so their
 * answers depend on what was played before. Drawing, flight and file calls leave a trace in the
 * recorded calls or fields for a test to inspect.
 */
#include "tests/support/ScriptedSprite.h"

#include <cmath>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLOrder.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace zrtest {

// The record switch is copied at construction, so changing the static later does not affect
// sprites already made.
ScriptedSprite::ScriptedSprite(uint32_t elementCode, std::string name)
    : VLSpriteInterface(elementCode), mstrName(std::move(name)), mbReadsSceneryRecord(sbReadSceneryRecords) {}

// The switches are static and outlive a test, so each is put back to its default; a test that
// wants another value must set it after this call.
void ScriptedSprite::Install() {
    VLElementLinks::mCurrent.mpSpriteFactory = &ScriptedSprite::Make;
    sbReadSceneryRecords = false;
    sbSavePositions = false;
    sbRecording = true;
}

VLSpriteInterface* ScriptedSprite::Make(uint32_t elementCode) { return new ScriptedSprite(elementCode); }

VLSpriteInterface* ScriptedSprite::MakePlayingEverything(uint32_t elementCode) {
    auto* sprite = new ScriptedSprite(elementCode);
    sprite->PlayEveryAnimation();
    return sprite;
}

// The rows keep the default distance 0 and effect frame 0, so a motion with them gets no nearer to
// a distant target.
void ScriptedSprite::PlayEveryAnimation() {
    Animation row;
    row.muwFrames = 4;
    for (uint32_t animation = 0; animation < 330; ++animation) SetAnimation(VLanimation(animation), row);
}

// The cast is unchecked: the element's sprite must exist and be a ScriptedSprite.
ScriptedSprite& ScriptedSprite::Of(const VLElement& element) { return *static_cast<ScriptedSprite*>(element.mpSprite); }

// A replacement is followed one step only: with 5 replaced by 7 and 7 by 9, asking for 5 plays row
// 7.
const ScriptedSprite::Animation& ScriptedSprite::Row(VLanimation animation) const {
    const auto replaced = mReplacements.find(animation);
    const uint32_t played = replaced != mReplacements.end() ? replaced->second : animation;
    const auto row = mAnimations.find(played);
    if (row == mAnimations.end()) {
        KXError(true, "VLsprite", __LINE__, "Trying to play non-existing animation %i of sprite %s",
                static_cast<int>(played), mstrName.c_str());
    }
    return row->second;
}

// A null order counts as new on every call and forgets the last id, so the next real order starts
// afresh. The separate flag is needed because the id's initial value could also be a real id.
// While the same order goes on, the current animation stays the one it started with.
bool ScriptedSprite::StartOrder(const VLOrder* order, VLanimation animation) {
    if (order != nullptr && mbPlayedOrder && order->mulID == mulLastOrderId) {
        return false;
    }
    mbPlayedOrder = order != nullptr;
    mulLastOrderId = order != nullptr ? order->mulID : 0xFFFFFFFF;
    meAnimation = animation;
    muwFrame = 0;
    return true;
}

bool ScriptedSprite::Serialize(KXFile& file) {
    Log("Serialize");
    if (mbSerializeFails) {
        return false;
    }
    if (file.Serialize(&mulSaveMarker, 4) < 0) {
        KXError(false, "VLsprite", __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    // The position record follows the marker only while the switch is set, so saving and loading
    // must run with the same setting.
    return !sbSavePositions || VLPositionInterface::Serialize(file);
}

bool ScriptedSprite::LoadFrameInfo(VLframeKind kind, const std::string& name, const std::string& profile, bool) {
    if (sbRecording) mCalls.push_back("LoadFrameInfo " + name + " " + profile);
    mlLastFrameKind = static_cast<int32_t>(kind);
    return true;
}

bool ScriptedSprite::LoadSpriteFromFile(KXFile& file, VLframeKind) {
    Log("LoadSpriteFromFile");
    if (!mbReadsSceneryRecord) {
        return true;
    }
    // A text is a 16-bit length followed by that many bytes, with no terminator; a zero length
    // reads nothing more.
    auto text = [&file](std::string& into) {
        uint16_t length = 0;
        if (file.Serialize(&length, 2) < 0) {
            return false;
        }
        into.assign(length, '\0');
        return length == 0 || file.Serialize(into.data(), length) >= 0;
    };
    int16_t x = 0, y = 0;
    uint16_t height = 0;
    // The short circuit keeps the fields in file order and stops at the first failed read. The
    // texts may be overwritten by then, but the points are not.
    if (!text(mstrName) || !text(mstrProfile) || file.Serialize(&x, 2) < 0 || file.Serialize(&y, 2) < 0 ||
        file.Serialize(&height, 2) < 0) {
        return false;
    }
    mpointMap = mpointCurrentFrame = KXGeoPoint2D(x, y);
    // The screen point is raised by the height: x 100, y 50, height 20 give screen (100, 30) and
    // position (100, 50, 20).
    mpointSprite = KXGeoPoint2D(x, y - height);
    mvPosition3D = KXGeoVector3D(x, y, height);
    return true;
}

bool ScriptedSprite::CloneSpriteScriptFrom(const VLSpriteInterface& other) {
    // Another kind of sprite has no script to copy; this one then keeps its own and the answer is
    // still true.
    const auto* scripted = dynamic_cast<const ScriptedSprite*>(&other);
    if (scripted != nullptr) {
        mAnimations = scripted->mAnimations;
    }
    return true;
}

// The last order's id is left alone, so that order continues from frame 0 of the forced animation
// instead of starting again.
bool ScriptedSprite::ForceAnimation(VLanimation animation, uint16_t rowOffset) {
    meAnimation = animation;
    muwForcedRowOffset = rowOffset;
    muwFrame = 0;
    return true;
}

// Four frames with effect frame 2 answer 1, 2, 0, 2, 3 over five calls, and 3 from then on,
// because the frame is held on the last one. A pause returns before StartOrder, so an order first
// given while paused still answers 1 later.
int32_t ScriptedSprite::PerformAction(VLOrder* order, VLanimation animation, VLframeProgression mode, bool) {
    const Animation& row = Row(animation);
    meLastActionProgression = mode;
    if (mbPaused) {
        return 2;
    }
    if (StartOrder(order, animation)) {
        return 1;
    }
    ++muwFrame;
    if (muwFrame >= row.muwFrames) {
        muwFrame = row.muwFrames - 1;
        return 3;
    }
    return muwFrame == row.muwEffectFrame ? 0 : 2;
}

int32_t ScriptedSprite::PerformMotion(VLOrder* order, VLOrder*, VLanimation animation, VLmotionMethod, float speedFactor,
                                      VLframeProgression, bool) {
    const Animation& row = Row(animation);
    if (mbPaused) {
        return 2;
    }
    const bool started = StartOrder(order, animation);
    ComputePositionAll();
    // Without an order the target is the sprite's own place, so the walk ends at once with 3.
    const KXGeoPoint2D target = order != nullptr ? order->mptTarget : mpointMap;
    const KXGeoVector2D rest = target - mpointMap;
    const float length = std::sqrt(rest.x * rest.x + rest.y * rest.y);
    const float step = std::fabs(static_cast<float>(row.mwDistance) * speedFactor);
    // Within the tolerance the walk ends before moving, so the sprite stays short of the target.
    if (mbGoalTolerance && order != nullptr && order->mfValue > 0.0f && length <= order->mfValue) {
        return 3;
    }
    // This also covers length 0, since the step is never negative, and so keeps the division below
    // from dividing by zero. With distance 6 and factor 0.5, a target 7 away is left at 4, then 1,
    // then reached.
    if (length <= step) {
        mpointMap = target;
    } else {
        mpointMap += rest * (step / length);
    }
    mulPositionValidity = ValidMap;
    ComputePositionAll();
    // Arrival is tested before the start, so a walk that one step completes answers 3 and never 1.
    if (mpointMap == target) {
        return 3;
    }
    if (started) {
        return 1;
    }
    // On the way the animation loops; its effect frame is reported.
    if (++muwFrame >= row.muwFrames) {
        muwFrame = 0;
    }
    return muwFrame == row.muwEffectFrame ? 0 : 2;
}

// The scripted results are consumed from the front, one for each call.
int32_t ScriptedSprite::PerformFlight(VLOrder*, VLanimation, VLframeProgression, VLflightstyle, bool) {
    Log("PerformFlight");
    if (mvecFlightResults.empty()) return 3;
    const int32_t result = mvecFlightResults.front();
    mvecFlightResults.erase(mvecFlightResults.begin());
    return result;
}

void ScriptedSprite::ReadyForTakeOff(VLanimation, const VLposition&, const KXGeoVector2D* velocity,
                                     const KXGeoBoundingBox2D& moveBox, VLflightstyle) {
    Log("ReadyForTakeOff");
    mvTakeOffVelocity = velocity != nullptr ? *velocity : KXGeoVector2D(0.0f, 0.0f);
    mboxTakeOff = moveBox;
}

// Unlike PerformAction, the end wraps to frame 0 while answering 3, so the next call begins
// another round.
int32_t ScriptedSprite::PerformVirginIncrement(VLframeProgression mode) {
    meLastProgression = mode;
    mfLastModulation = 0.0f;
    const Animation& row = Row(meAnimation);
    if (++muwFrame >= row.muwFrames) {
        muwFrame = 0;
        return 3;
    }
    return muwFrame == row.muwEffectFrame ? 0 : 2;
}

int32_t ScriptedSprite::PerformIncrementModulated(float factor, VLframeProgression mode) {
    const int32_t result = PerformVirginIncrement(mode);
    // Set after the plain advance, which clears the factor.
    mfLastModulation = factor;
    return result;
}

bool ScriptedSprite::ResetSpriteFrame(bool atEnd) {
    muwFrame = atEnd ? static_cast<uint16_t>(Row(meAnimation).muwFrames - 1) : 0;
    return true;
}

// The script is asked directly, so a missing animation answers false instead of being fatal. A
// null order asks about whatever plays now.
bool ScriptedSprite::IsActionDone(VLOrder* order, VLanimation) {
    return (order == nullptr || (mbPlayedOrder && order->mulID == mulLastOrderId)) && mAnimations.count(meAnimation) != 0 &&
           muwFrame == mAnimations.at(meAnimation).muwEffectFrame;
}

// Effect frame 3 seen from frame 1 answers 2; -1 means the effect frame has passed or the
// animation has no row.
int16_t ScriptedSprite::GetFramesFromNowTillActionDone() {
    const auto row = mAnimations.find(meAnimation);
    if (row == mAnimations.end() || muwFrame > row->second.muwEffectFrame) {
        return -1;
    }
    return static_cast<int16_t>(row->second.muwEffectFrame - muwFrame);
}

int16_t ScriptedSprite::GetFramesFromStartTillActionDone(VLanimation animation) {
    return static_cast<int16_t>(Row(animation).muwEffectFrame);
}

uint16_t ScriptedSprite::GetTimeForAnim(VLanimation animation) const { return Row(animation).muwFrames; }

void ScriptedSprite::ReplaceAnim(VLanimation animation, VLanimation replacement) { mReplacements[animation] = replacement; }

void ScriptedSprite::RestoreAnim(VLanimation animation) { mReplacements.erase(animation); }

// There is one slot, so a second push overwrites the first, and the last order's id is not part of
// it.
void ScriptedSprite::PushState() {
    meSavedAnimation = meAnimation;
    muwSavedFrame = muwFrame;
}

void ScriptedSprite::PopState() {
    meAnimation = meSavedAnimation;
    muwFrame = muwSavedFrame;
}

void ScriptedSprite::LoadFrameForCurrentRow() { Log("LoadFrameForCurrentRow"); }

void ScriptedSprite::DropFrameForCurrentRow() { Log("DropFrameForCurrentRow"); }

uint16_t ScriptedSprite::GetNumberOfFrameForSprite(uint16_t) const { return Row(meAnimation).muwFrames; }

uint16_t ScriptedSprite::GetActionDone(uint16_t) const { return Row(meAnimation).muwEffectFrame; }

KXGeoPoint2D ScriptedSprite::GetPoint(uint16_t row) const {
    const auto point = mRowPoints.find(row);
    return point != mRowPoints.end() ? point->second : Row(meAnimation).mpointReference;
}

// Asking changes the state: a second call on the same frame answers 0, so a sound is not started
// twice. The initial 0xFFFF lets frame 0 sound.
uint16_t ScriptedSprite::GetCurrentSoundID() {
    const auto row = mAnimations.find(meAnimation);
    if (row == mAnimations.end() || muwFrame == muwLastSoundFrame) {
        return 0;
    }
    muwLastSoundFrame = muwFrame;
    return row->second.muwSoundId;
}

int16_t ScriptedSprite::GetDistanceForAnimation(VLanimation animation) const { return Row(animation).mwDistance; }

void ScriptedSprite::ComputeDisplayOrder(VLElement* reference, bool behind) {
    if (reference == nullptr) {
        ComputePositionAll();
        mfDisplayDepth = mvPosition3D.y;
        return;
    }
    // The small offset sorts the sprite just beside its reference, whose own depth must be up to
    // date first.
    mfDisplayDepth = reference->mpSprite->GetDisplayDepth() + (behind ? -0.001f : 0.001f);
}

// Only the map point counts; the sprite's size and the zoom do not.
bool ScriptedSprite::IsOnScreen(const KXGeoBoundingBox2D& view, float) {
    return view.IsInside(mpointMap);
}

bool ScriptedSprite::CreateTargetSprite(const VLspriteRenderingInfo& info) {
    Log("CreateTargetSprite");
    if (sbRecording) mvecDecodes.push_back({mvPosition3D, muwFrame});
    mLastRendering = info;
    mbTargetDrawn = true;
    return true;
}

bool ScriptedSprite::GenerateBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                                     KXGeoBoundingBox2D& destination) {
    return GenerateBlitBox(view, zoom, source, destination, KXGeoVector2D(0.0f, 0.0f));
}

bool ScriptedSprite::GenerateBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                                     KXGeoBoundingBox2D& destination, const KXGeoVector2D&) {
    Log("GenerateBlitBox");
    // Off screen, both boxes keep the caller's values.
    if (!IsOnScreen(view, zoom)) {
        return false;
    }
    source = KXGeoBoundingBox2D(0.0f, 0.0f, 32.0f, 32.0f);
    destination = source;
    return true;
}

void ScriptedSprite::ApplyEdgeMapToCreateOutline(uint32_t, uint16_t, uint16_t, KXGeoVector2D& offset, uint32_t) {
    Log("ApplyEdgeMapToCreateOutline");
    offset = KXGeoVector2D(0.0f, 0.0f);
}

bool ScriptedSprite::IsPixelOfSprite(const KXGeoPoint2D& point, uint32_t, bool shadowCounts) {
    mlLastPixelShadowFlag = shadowCounts ? 1 : 0;
    return mboxBounding.IsInside(point);
}

}  // namespace zrtest
