// The shared sprite double: a sprite whose animations are a small script that the test writes
// (frames, effect frame, distance, reference point and sound per animation). It plays and moves
// like the animated sprite: PerformAction answers 1 when an order starts whose id differs from the
// order played last, 0 on the effect frame, 3 when the last frame is done and 2 otherwise;
// PerformMotion walks the map position towards the order's target point by the animation's
// distance times the speed factor each frame, answers 3 on arrival and, on the way, 0 when the
// looping animation is on its effect frame. An animation missing from the script is fatal, as in
// the real sprite. Everything else answers from settable fields and is recorded by name in
// `mCalls`.
//
// Install it for elements made by a test with `zrtest::ScriptedSprite::Install()`; the made
// sprites are reachable through `zrtest::ScriptedSprite::Of(element)`.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"

class VLElement;

namespace zrtest {

class ScriptedSprite : public VLSpriteInterface {
public:
    struct Animation {
        uint16_t muwFrames = 1;       // frames of the row
        uint16_t muwEffectFrame = 0;  // the frame at which the action is done
        int16_t mwDistance = 0;       // map units covered
        KXGeoPoint2D mpointReference; // the row's reference point
        uint16_t muwSoundId = 0;      // the sound of every frame
    };

    explicit ScriptedSprite(uint32_t elementCode, std::string name = "scripted");

    // Makes every element's sprite a ScriptedSprite (VLElementLinks' factory).
    static void Install();
    static VLSpriteInterface* Make(uint32_t elementCode);
    // A factory for worlds whose elements play what their classes choose (PlayEveryAnimation).
    static VLSpriteInterface* MakePlayingEverything(uint32_t elementCode);
    static ScriptedSprite& Of(const VLElement& element);

    // The script.
    void SetAnimation(VLanimation animation, const Animation& script) { mAnimations[animation] = script; }
    // Every animation (0 to 329) plays over four frames, in place.
    void PlayEveryAnimation();
    // The sprite no longer has the animation.
    void RemoveAnimation(VLanimation animation) { mAnimations.erase(animation); }
    std::string mstrName;
    std::vector<std::string> mCalls;
    // Answers.
    float mfDisplayDepth = 0.0f;
    float mfAverageSpeed = 0.0f;
    KXGeoPoint2D mpointCurrentFrame;  // GetCurrentPointMap
    KXGeoBoundingBox2D mboxBounding;
    // The shadow flag of the last pixel test (-1: none yet).
    int32_t mlLastPixelShadowFlag = -1;
    // Serialize moves this one word after a tag-less part of its own.
    uint32_t mulSaveMarker = 0x53505249;
    // Serialize answers false at once.
    bool mbSerializeFails = false;
    bool mbPaused = false;
    // PerformMotion ends a walk as soon as its target is within the order's distance (mfValue),
    // as the real sprite's goal tolerance does; otherwise on the target itself.
    bool mbGoalTolerance = false;
    // IsEmptyFrame.
    bool mbEmptyFrame = false;
    // LoadSpriteFromFile reads the scenery sprite record (script, profile, x, y, height) into
    // mstrName, mstrProfile, the map and screen points and the height; otherwise it reads nothing.
    bool mbReadsSceneryRecord = false;
    // The sprites made while it is set read the record (Install clears it): for the elements whose
    // readers make their own sprites, as the moving scenery's parts.
    static inline bool sbReadSceneryRecords = false;
    // While set (Install clears it), Serialize also moves the position record after the marker
    // (its positions, goal, motion and sector), as the animated sprite's own part does.
    static inline bool sbSavePositions = false;
    // While cleared, the sprites keep neither their calls nor their decodes: for benchmarks that
    // run a world for thousands of frames, whose memory would grow and allocate every frame.
    static inline bool sbRecording = true;
    std::string mstrProfile;
    // The row offset of the last ForceAnimation.
    uint16_t muwForcedRowOffset = 0;
    // The progression of the last frame advance, and of the last action played.
    VLframeProgression meLastProgression = VLframeProgression(0);
    VLframeProgression meLastActionProgression = VLframeProgression(0);
    // The last take-off's velocity and move box; PerformFlight answers the flight results in turn,
    // then 3 (landed).
    KXGeoVector2D mvTakeOffVelocity;
    KXGeoBoundingBox2D mboxTakeOff;
    std::vector<int32_t> mvecFlightResults;
    // The animation-to-row table (none while empty) and reference points of single rows (others
    // answer the current animation's).
    std::vector<uint16_t> mvecConversion;
    std::map<uint16_t, KXGeoPoint2D> mRowPoints;
    // The factor of the last modulated advance (0 when the last advance was plain), and the
    // request of the last decode.
    float mfLastModulation = 0.0f;
    VLspriteRenderingInfo mLastRendering;
    // A frame was decoded (CreateTargetSprite).
    bool mbTargetDrawn = false;
    // The times the main and alternate profiles changed places.
    uint32_t mulAlternateSwitches = 0;
    // The frame kind of the last LoadFrameInfo (-1 before any).
    int32_t mlLastFrameKind = -1;
    // Where the sprite stood and which frame it showed at each decode, in order.
    struct Decode {
        KXGeoVector3D mvPosition;
        uint16_t muwFrame;
    };
    std::vector<Decode> mvecDecodes;

    bool Serialize(KXFile& file) override;
    bool LoadFrameInfo(VLframeKind, const std::string&, const std::string&, bool) override;
    void SwitchAlternateProfile() override { ++mulAlternateSwitches; }
    bool LoadSpriteFromFile(KXFile&, VLframeKind) override;
    bool CloneSpriteScriptFrom(const VLSpriteInterface& other) override;
    bool ForceAnimation(VLanimation animation, uint16_t rowOffset) override;
    int32_t PerformAction(VLOrder* order, VLanimation animation, VLframeProgression mode, bool restartFrame) override;
    int32_t PerformMotion(VLOrder* order, VLOrder* next, VLanimation animation, VLmotionMethod method, float speedFactor,
                          VLframeProgression mode, bool flag) override;
    int32_t PerformFlight(VLOrder* order, VLanimation animation, VLframeProgression mode, VLflightstyle style,
                          bool flag) override;
    void ReadyForTakeOff(VLanimation, const VLposition&, const KXGeoVector2D*, const KXGeoBoundingBox2D&,
                         VLflightstyle) override;
    int32_t PerformVirginIncrement(VLframeProgression mode) override;
    int32_t PerformIncrementModulated(float factor, VLframeProgression mode) override;
    bool ResetSpriteFrame(bool atEnd) override;
    void SetCurrentFrame(uint16_t frame) override { muwFrame = frame; }
    bool IsActionDone(VLOrder* order, VLanimation animation) override;
    int16_t GetFramesFromNowTillActionDone() override;
    int16_t GetFramesFromStartTillActionDone(VLanimation animation) override;
    uint16_t GetTimeForAnim(VLanimation animation) const override;
    bool HasAnimation(VLanimation animation) const override { return mAnimations.count(animation) != 0; }
    void ReplaceAnim(VLanimation animation, VLanimation replacement) override;
    void RestoreAnim(VLanimation animation) override;
    void PushState() override;
    void PopState() override;
    void LoadFrameForCurrentRow() override;
    void DropFrameForCurrentRow() override;
    void SetCurrentRow(uint16_t row) override { muwRow = row; }
    uint16_t GetWaitCounter() const override { return muwWaitCounter; }
    void SetWaitCounter(uint16_t ticks) override { muwWaitCounter = ticks; }
    VLanimation GetCurrentAnimation() const override { return meAnimation; }
    uint16_t GetCurrentRow() const override { return muwRow; }
    uint16_t GetCurrentFrame() const override { return muwFrame; }
    const uint16_t* GetCurrentConversion() const override {
        return mvecConversion.empty() ? nullptr : mvecConversion.data();
    }
    uint16_t GetNumberOfFrameForSprite(uint16_t) const override;
    uint16_t GetActionDone(uint16_t) const override;
    KXGeoPoint2D GetPoint(uint16_t) const override;
    KXGeoPoint2D GetCurrentPointMap() const override { return mpointCurrentFrame; }
    uint16_t GetCurrentSoundID() override;
    const std::string& GetName() const override { return mstrName; }
    int16_t GetDistanceForAnimation(VLanimation animation) const override;
    float GetCurrentAverageSpeed() const override { return mfAverageSpeed; }
    float GetDisplayDepth() const override { return mfDisplayDepth; }
    void ComputeDisplayOrder(VLElement* reference, bool behind) override;
    const KXGeoBoundingBox2D& GetBoundingBox() const override { return mboxBounding; }
    void UpdateBoundingBox() override { Log("UpdateBoundingBox"); }
    KXGeoBoundingBox2D GetGlobalBoundingBox() const override { return mboxBounding; }
    uint16_t GetMaxWidth() const override { return 32; }
    uint16_t GetMaxHeight() const override { return 32; }
    uint16_t GetCurrentSpriteWidth() const override { return 32; }
    uint16_t GetCurrentSpriteHeight() const override { return 32; }
    KXGeoVector2D GetCurrentOffset() const override { return KXGeoVector2D(0.0f, 0.0f); }
    bool IsEmptyFrame() const override { return mbEmptyFrame; }
    bool IsOnScreen(const KXGeoBoundingBox2D& view, float zoom) override;
    bool CreateTargetSprite(const VLspriteRenderingInfo&) override;
    bool IsTargetDrawn() const override { return mbTargetDrawn; }
    bool GenerateBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                         KXGeoBoundingBox2D& destination) override;
    bool GenerateBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                         KXGeoBoundingBox2D& destination, const KXGeoVector2D& offset) override;
    void ApplyEdgeMapToCreateOutline(uint32_t, uint16_t, uint16_t, KXGeoVector2D& offset, uint32_t) override;
    bool IsPixelOfSprite(const KXGeoPoint2D& point, uint32_t, bool) override;

private:
    // Keeps the call while recording.
    void Log(const char* call) {
        if (sbRecording) mCalls.emplace_back(call);
    }
    // The script row of an animation (through the replacements); fatal when there is none.
    const Animation& Row(VLanimation animation) const;
    // Starts the order's animation when the order is not the one played last.
    bool StartOrder(const VLOrder* order, VLanimation animation);

    std::map<uint32_t, Animation> mAnimations;
    std::map<uint32_t, uint32_t> mReplacements;
    VLanimation meAnimation = VLanimation(283);
    uint16_t muwFrame = 0;
    uint16_t muwRow = 0;
    // Kept as set: the double's frames last one tick.
    uint16_t muwWaitCounter = 65535;
    uint16_t muwLastSoundFrame = 0xFFFF;
    // The id of the order played last; none yet.
    uint32_t mulLastOrderId = 0xFFFFFFFF;
    bool mbPlayedOrder = false;
    VLanimation meSavedAnimation = VLanimation(283);
    uint16_t muwSavedFrame = 0;
};

}  // namespace zrtest
