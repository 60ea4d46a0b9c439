// What the world asks of an element's animated sprite. An element owns one sprite, made with
// its element code; the sprite is the element's position record (its base) and plays, moves and
// draws the element's animations. The animated sprite of the map view (VLSprite) implements it;
// elements get theirs from the factory in their links record (VLElementLinks), which the mission
// engine sets to VLSprite::Make unless another maker (a test's double) is in force.
//
// Result codes of the Perform operations: 0 the animation's effect frame is reached, 1 it
// started (the order's id differs from the one played last), 2 it goes on (also while the game
// is paused), 3 it ended (a motion: the order's point is reached). Playing an animation that the
// sprite's script lacks is fatal: "Trying to play non-existing animation %i of sprite %s".
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"

class KXFile;
class VLElement;
class VLOrder;
struct VLspriteRenderingInfo;

// The kind of sprite asking for a script: 0 characters, 1 characters that start hidden as a
// blip, 2 level animations, 3 objects.
enum VLframeKind : uint32_t {};
// How a sprite flies (thrown, falling, ...).
enum VLflightstyle : uint32_t {};

class VLSpriteInterface : public VLPositionInterface {
public:
    explicit VLSpriteInterface(uint32_t elementCode) : VLPositionInterface(elementCode) {}
    virtual ~VLSpriteInterface() = default;
    VLSpriteInterface(const VLSpriteInterface&) = delete;
    VLSpriteInterface& operator=(const VLSpriteInterface&) = delete;

    // The sprite's save part; false after a report when a transfer fails.
    virtual bool Serialize(KXFile& file) = 0;

    // Scripts -------------------------------------------------------------------------------------
    // Takes the profile of that name in the script file of that name (frame kind 3: objects).
    virtual bool LoadFrameInfo(VLframeKind kind, const std::string& name, const std::string& profile, bool alternate) = 0;
    // The sprite record of a scenery animation in a level file (kind 2).
    virtual bool LoadSpriteFromFile(KXFile& file, VLframeKind kind) = 0;
    // Shares the other sprite's script.
    virtual bool CloneSpriteScriptFrom(const VLSpriteInterface& other) = 0;

    // Playing -------------------------------------------------------------------------------------
    // Starts an animation at a row offset (the facing for directional animations), frame 0.
    virtual bool ForceAnimation(VLanimation animation, uint16_t rowOffset) = 0;
    // One frame of an animation played in place for an order.
    virtual int32_t PerformAction(VLOrder* order, VLanimation animation, VLframeProgression mode, bool restartFrame) = 0;
    // One frame of moving along the order (with anti-collision) while playing the animation.
    virtual int32_t PerformMotion(VLOrder* order, VLOrder* next, VLanimation animation, VLmotionMethod method,
                                  float speedFactor, VLframeProgression mode, bool flag) = 0;
    // One frame of a flight: 1 taken off, 3 landed.
    virtual int32_t PerformFlight(VLOrder* order, VLanimation animation, VLframeProgression mode, VLflightstyle style,
                                  bool flag) = 0;
    // Prepares a flight from the position with the initial vector.
    virtual void ReadyForTakeOff(VLanimation animation, const VLposition& from, const KXGeoVector2D* velocity,
                                 const KXGeoBoundingBox2D& moveBox, VLflightstyle style) = 0;
    // Advances the current animation by one frame: 0, 2, or 3 at its end.
    virtual int32_t PerformVirginIncrement(VLframeProgression mode) = 0;
    // The same with each frame's wait multiplied by the factor.
    virtual int32_t PerformIncrementModulated(float factor, VLframeProgression mode) = 0;
    // Frame 0, or the row's last frame.
    virtual bool ResetSpriteFrame(bool atEnd) = 0;
    // Shows that frame of the current row next (objects start their loops at a random frame).
    virtual void SetCurrentFrame(uint16_t frame) = 0;
    // Whether the order's animation stands on its effect frame.
    virtual bool IsActionDone(VLOrder* order, VLanimation animation) = 0;
    // Ticks until the current row's effect frame, -1 when passed.
    virtual int16_t GetFramesFromNowTillActionDone() = 0;
    // Ticks from an animation's start to its effect frame.
    virtual int16_t GetFramesFromStartTillActionDone(VLanimation animation) = 0;
    // Ticks an animation lasts.
    virtual uint16_t GetTimeForAnim(VLanimation animation) const = 0;
    // The sprite's script has a row for the animation.
    virtual bool HasAnimation(VLanimation animation) const = 0;
    // Plays an animation as another one, and back.
    virtual void ReplaceAnim(VLanimation animation, VLanimation replacement) = 0;
    virtual void RestoreAnim(VLanimation animation) = 0;
    virtual void PushState() = 0;
    virtual void PopState() = 0;
    // Loads, or frees, the bank frames of the current row.
    virtual void LoadFrameForCurrentRow() = 0;
    virtual void DropFrameForCurrentRow() = 0;
    // Shows another row of the current animation (a body turning while it plays), keeping the
    // frame and its progression.
    virtual void SetCurrentRow(uint16_t row) = 0;
    // Ticks the current frame has shown (65535 before the first); a sprite moved as one with
    // another takes the other's frame and counter.
    virtual uint16_t GetWaitCounter() const = 0;
    virtual void SetWaitCounter(uint16_t ticks) = 0;

    // What is playing ------------------------------------------------------------------------------
    virtual VLanimation GetCurrentAnimation() const = 0;
    virtual uint16_t GetCurrentRow() const = 0;
    virtual uint16_t GetCurrentFrame() const = 0;
    // The current profile's animation-to-row table (283 entries; 0xFFFF: no such animation).
    virtual const uint16_t* GetCurrentConversion() const = 0;
    virtual uint16_t GetNumberOfFrameForSprite(uint16_t row) const = 0;
    // A row's effect frame, and its reference point relative to the sprite position.
    virtual uint16_t GetActionDone(uint16_t row) const = 0;
    virtual KXGeoPoint2D GetPoint(uint16_t row) const = 0;
    // The current frame's reference point in map coordinates.
    virtual KXGeoPoint2D GetCurrentPointMap() const = 0;
    // The current frame's sound id, once when the frame changes, else 0.
    virtual uint16_t GetCurrentSoundID() = 0;
    // The name of the sprite script the sprite was loaded from.
    virtual const std::string& GetName() const = 0;
    // The distance (map units) an animation covers.
    virtual int16_t GetDistanceForAnimation(VLanimation animation) const = 0;
    virtual float GetCurrentAverageSpeed() const = 0;

    // Drawing -------------------------------------------------------------------------------------
    // The draw order key: smaller is drawn first.
    virtual float GetDisplayDepth() const = 0;
    // From a reference element (just behind or in front of it), or with null from the sprite's
    // own 3-D position.
    virtual void ComputeDisplayOrder(VLElement* reference, bool behind) = 0;
    // The current frame's box in map units.
    virtual const KXGeoBoundingBox2D& GetBoundingBox() const = 0;
    virtual void UpdateBoundingBox() = 0;
    // The box of every frame of every row of the current profile, relative to the sprite position.
    virtual KXGeoBoundingBox2D GetGlobalBoundingBox() const = 0;
    virtual uint16_t GetMaxWidth() const = 0;
    virtual uint16_t GetMaxHeight() const = 0;
    virtual uint16_t GetCurrentSpriteWidth() const = 0;
    virtual uint16_t GetCurrentSpriteHeight() const = 0;
    virtual KXGeoVector2D GetCurrentOffset() const = 0;
    // The 1 x 1 empty frame.
    virtual bool IsEmptyFrame() const = 0;
    virtual bool IsOnScreen(const KXGeoBoundingBox2D& view, float zoom) = 0;
    // Decodes the current frame into a surface.
    virtual bool CreateTargetSprite(const VLspriteRenderingInfo& info) = 0;
    // A frame has been decoded into a surface (outlines are drawn from the last one decoded).
    virtual bool IsTargetDrawn() const = 0;
    // The blit boxes of the current frame for a view; false when nothing is visible.
    virtual bool GenerateBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                                 KXGeoBoundingBox2D& destination) = 0;
    virtual bool GenerateBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                                 KXGeoBoundingBox2D& destination, const KXGeoVector2D& offset) = 0;
    // Draws the frame's outline into a surface; `offset` receives where it lies.
    virtual void ApplyEdgeMapToCreateOutline(uint32_t surface, uint16_t colour, uint16_t width, KXGeoVector2D& offset,
                                             uint32_t flags) = 0;
    // Whether a map point hits an opaque pixel of the current frame decoded into the surface.
    virtual bool IsPixelOfSprite(const KXGeoPoint2D& point, uint32_t surface, bool shadowCounts) = 0;
};
