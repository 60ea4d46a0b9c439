// The animated sprite of a world element: which sprite script the element is drawn with, which
// row of it and which frame of the row is shown, how long the frame has been shown and which
// animation plays; and, as its base, the element's position record. Each tick the element's
// order code asks it to play an animation for an order: the sprite turns the animation into the
// row of the element's facing (the animation's entry in the profile's table plus the facing
// direction), advances the frames by one of fifteen progression modes, and answers what happened
// (VLSpriteInterface's result codes). It then decodes its current frame into a surface of the
// element, hides what foreground masks of the level cover, draws selection outlines, gives the
// boxes to blit the frame onto the map view at each zoom, and tells whether a map point hits the
// frame.
//
// Scripts come from the sprite-script cache (shared, never freed here), from another sprite, or
// are built by hand from frames made at run time (the ground and selection marks): those rows
// are the sprite's own.
//
// A frame of wait time w shows for w + 1 ticks. Frame and wait counters may stand past the end
// of a row (mode 2 shows the frame count for one tick, mode 3 steps over the end of a row of odd
// length, mode 14 keeps a frame of the previous row): every per-frame read takes the row's last
// frame then, and a row without frames reads as zeros, so nothing is ever read outside a row.
// The animation of a PerformAction must have a row in the current profile for the facing:
// "Trying to play non-existing animation %i of sprite %s" is fatal otherwise.
//
// The engine's script freeze stops every frame advance (the playing operations then answer 2 and
// change nothing); it is read through the sprite bank's engine (VLSpriteBankEngine), so a sprite
// made while no mission runs is never frozen. Random starts (modes 4 and 5) draw from KXRandom.
//
// Motion and flight (PerformMotion, ReadyForTakeOff, PerformFlight) come with the path finder's
// worker, in VLSprite_Motion.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"

class KXDrawManager;
class KXDrawViewport;
class VLFastFindGrid;
class VLFrameDictionary;
class VLFrameHolder;
class VLMask;
struct KXDisBox2D;
struct VLSpriteScript;

class VLSprite : public VLSpriteInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLsprite";

    // The animation number that stands for none.
    static constexpr VLanimation NoAnimation = VLanimation(283);
    // The action-done point of a row that never reaches it: a one-frame row shown for one or two
    // ticks.
    static constexpr uint16_t kNeverFrame = 761;
    static constexpr uint16_t kNeverWait = 1984;
    // Where a row's action counts as done: a frame and the tick of it (its wait counter).
    struct ActionDonePoint {
        uint16_t muwFrame = 0;
        uint16_t muwWait = 0;
        // The point of a row that never has an effect by design (kNeverFrame, kNeverWait).
        bool IsNever() const { return muwFrame == kNeverFrame && muwWait == kNeverWait; }
    };
    // The thresholds of the random starts of modes 4 and 5, over draws of 0 to 2^31 - 1: one
    // chance in 250, and one in 100, per call.
    static constexpr int32_t kRandomStartMode4 = 8589933;
    static constexpr int32_t kRandomStartMode5 = 21474835;
    // The bank frame of a row without frames: none.
    static constexpr uint32_t kNoBankID = 0xFFFFFFFF;

    // An empty sprite of the element code (handed to the position record): no script, no
    // animation (283), row, frame and sound id 0, wait counter 65535 (before the first tick),
    // action-done point (65535, 65535), order id 65535, box (0, 0)-(1, 1). The sprite bank, the
    // level's grid and the draw manager are taken from their instances.
    explicit VLSprite(uint32_t elementCode);
    ~VLSprite() override;

    // The sprite factory of the elements' links record (VLElementLinks::SpriteFactory).
    static VLSpriteInterface* Make(uint32_t elementCode);

    // The save part: the tag of "VLSprite"; row, frame, wait counter, largest height and width
    // (u16); the animation as a big-endian u32; the target-drawn, alternate-profile and masked
    // flags; the depth (f32); a reserved i32 (0); the spare flag; the linked element as a creation
    // id; the action-done point, the flight countdown and the last sound id (u16 each); the order
    // id (u32); the box; the u32 count of replaced animations and their pairs (u32 each); then
    // the position record's part, whose result this is. Loading onto the other profile than the
    // sprite stands on switches to it afterwards, so the row is the loaded animation's row in
    // that profile for the loaded facing. A failed transfer is reported and answers false.
    bool Serialize(KXFile& file) override;

    // Scripts ---------------------------------------------------------------------------------
    // Takes the profile of the script file from the cache into the main or the alternate slots
    // (the profile's name names the sprite in reports). The main profile also gives the sprite
    // offset. The largest frame size grows to the script's. Kind 1 (characters that start
    // hidden) then takes the profile "Blip 00" of "blip00" as its alternate and switches to it.
    bool LoadFrameInfo(VLframeKind kind, const std::string& name, const std::string& profile, bool alternate) override;
    // A scenery animation's record of the level file: u16 length and the script's name, u16
    // length and the profile's name, i16 x, i16 y, u16 height h. The profile becomes the main
    // one, the largest size the script's; the sprite stands at the 3-D point (x + ox, y + oy + h,
    // h) for the script's offset (ox, oy), every form computed, its depth from the position. A
    // record cut short is a fatal report.
    bool LoadSpriteFromFile(KXFile& file, VLframeKind kind) override;
    // Shares the other sprite's scripts and name, and takes its largest sizes, sprite offset and
    // move box; false, with nothing taken, when the other is no animated sprite.
    bool CloneSpriteScriptFrom(const VLSpriteInterface& other) override;
    // A new list of n empty rows of the sprite's own, no animation table, largest size 0.
    bool SetNumberOfFixedRow(uint16_t rows);
    // Fills a row of the sprite's own with `count` frames: frame i shows bank frame first + i with
    // the wait time, the distance, the i-th offset (none past the list) and sound 0; action-done
    // frame 0, point (0, 0). The largest size grows to the largest frame. False when the sprite
    // has no such row of its own.
    bool InitializeScriptRowFromLoadedFrame(uint16_t row, uint32_t firstBankID, uint16_t count, uint16_t waitTime,
                                            uint16_t distance, const KXArray<KXGeoVector2D>& offsets);
    // A new script of the sprite's own of one row filled so, the largest size first set to 0.
    bool InitializeScriptFromLoadedFrame(uint32_t firstBankID, uint16_t count, uint16_t waitTime, uint16_t distance,
                                         const KXArray<KXGeoVector2D>& offsets);

    // Playing ---------------------------------------------------------------------------------
    // Row = the animation's entry + rowOffset, frame 0, wait counter 0; nothing checked.
    bool ForceAnimation(VLanimation animation, uint16_t rowOffset) override;
    // Starts the animation unless it is the one playing: the forecast movement stops, and the
    // frame and wait counter take the mode's start (0 and 65535; mode 6 the row's action-done
    // frame; 10: 0 and 0; 12 and 13 the last frame; 14 unchanged). True when it started one.
    bool MaybeInitializeFrame(VLanimation animation, VLframeProgression mode);
    // The action-done point of the animation's base row, from its action-done frame d: (d, 0);
    // (0, 1) or (1, 0) for d = 0 (whether frame 0 waits); for d at or past the row's last frame
    // the last tick of the second-to-last frame, or never for d <= 1; never for a one-frame row
    // shown for one or two ticks.
    void InitializeActionDone(VLanimation animation);
    // That point for a row of `count` frames of those waits whose action-done frame is `done` (a
    // frame past the row waits as its last, a row without frames 0): the rule above, which
    // InitializeActionDone applies to the animation's base row.
    static ActionDonePoint ActionDonePointOf(const uint16_t* waits, uint16_t count, uint16_t done);
    // Whether a row of those waits, played once from its first frame in mode 0 (PerformAction
    // with a new order restarting the frame, then a call a tick), answers 0 at the point before
    // it answers 3: the end wins over the point on the tick both fall on, a frame of wait 65535
    // never ends, and a point the row does not show never comes.
    static bool ReachesActionDone(const uint16_t* waits, uint16_t count, ActionDonePoint point);
    // One tick of the mode on the current row: 1 at the end of a cycle, else 0 (always 0 while
    // frozen, and for modes above 14).
    uint16_t IncrementFrame(VLframeProgression mode);
    // Modes 0 and 6 with each frame's wait scaled by the factor; other modes do nothing.
    uint16_t IncrementFrameModulated(float factor, VLframeProgression mode);
    // One tick without an order: 3 at the end of a cycle, 0 on the first tick of the row's
    // action-done frame, else 2 (also while frozen).
    int32_t PerformVirginIncrement(VLframeProgression mode) override;
    // The same with scaled waits; the end drops the row's frames.
    int32_t PerformIncrementModulated(float factor, VLframeProgression mode) override;
    // One tick of an animation for an order (null: go on with what plays): 1 when the order is
    // new (its id differs from the last one played; nothing advances then), 0 on the action-done
    // point, 3 at the end of a cycle (the row's frames are dropped), else 2; 2 while frozen.
    int32_t PerformAction(VLOrder* order, VLanimation animation, VLframeProgression mode, bool restartFrame) override;
    // Motion and flight (VLSprite_Motion.cpp).
    int32_t PerformMotion(VLOrder* order, VLOrder* next, VLanimation animation, VLmotionMethod method,
                          float speedFactor, VLframeProgression mode, bool restartFrame) override;
    int32_t PerformFlight(VLOrder* order, VLanimation animation, VLframeProgression mode, VLflightstyle style,
                          bool restartFrame) override;
    void ReadyForTakeOff(VLanimation animation, const VLposition& from, const KXGeoVector2D* push,
                         const KXGeoBoundingBox2D& moveBox, VLflightstyle style) override;
    // Frame 0 (or the row's last), wait counter 65535.
    bool ResetSpriteFrame(bool atEnd) override;
    void SetCurrentFrame(uint16_t frame) override { muwFrame = frame; }
    // The order is null or the one played last, and the sprite stands exactly on the action-done
    // point; the animation does not enter.
    bool IsActionDone(VLOrder* order, VLanimation animation) override;
    int16_t GetFramesFromNowTillActionDone() override;
    int16_t GetFramesFromStartTillActionDone(VLanimation animation) override;
    uint16_t GetTimeForAnim(VLanimation animation) const override;
    bool HasAnimation(VLanimation animation) const override;
    uint16_t GetTotalTimeForRow(uint16_t row) const;
    // Plays `animation` as `replacement`; a replacement of a replacement replaces the first one.
    void ReplaceAnim(VLanimation animation, VLanimation replacement) override;
    void RestoreAnim(VLanimation animation) override;
    // Row, frame, wait counter and animation, kept and put back; one level.
    void PushState() override;
    void PopState() override;
    // Main and alternate profile change places; the row follows the playing animation, the frame
    // stays where the new row has it (else 0).
    void SwitchAlternateProfile() override;
    // A rider's fall with its horse: takes the horse's frame when this row has it (true when the
    // horse is on the first tick of a frame above 1), else stands on its last frame (false).
    bool SynchronizeHorseFalling(const VLSprite& horse);
    // Brings into memory, or drops, the bank frames of the current row.
    void LoadFrameForCurrentRow() override;
    void DropFrameForCurrentRow() override;
    void SetCurrentRow(uint16_t row) override { muwRow = row; }
    uint16_t GetWaitCounter() const override { return muwWaitCounter; }
    void SetWaitCounter(uint16_t ticks) override { muwWaitCounter = ticks; }

    // What is playing ---------------------------------------------------------------------------
    VLanimation GetCurrentAnimation() const override { return meAnimation; }
    uint16_t GetCurrentRow() const override { return muwRow; }
    uint16_t GetCurrentFrame() const override { return muwFrame; }
    const KXArray<VLSpriteScript>* GetCurrentScript() const;
    const uint16_t* GetCurrentConversion() const override;
    uint16_t GetNumberOfFrameForSprite(uint16_t row) const override;
    uint16_t GetActionDone(uint16_t row) const override;
    KXGeoPoint2D GetPoint(uint16_t row) const override;
    KXGeoPoint2D GetCurrentPointMap() const override;
    uint16_t GetCurrentSoundID() override;
    const std::string& GetName() const override { return mstrName; }
    int16_t GetDistanceForAnimation(VLanimation animation) const override;
    float GetCurrentAverageSpeed() const override;
    // Per-frame values; a frame past the row reads its last frame, a row without frames zeros
    // (and no bank frame, kNoBankID).
    uint32_t GetBankIDFor(uint16_t row, uint16_t frame) const;
    uint16_t GetWaitTime(uint16_t row, uint16_t frame) const;
    uint16_t GetWaitTime(VLanimation animation, uint16_t frame) const;
    int16_t GetDistance(uint16_t row, uint16_t frame) const;
    uint16_t GetSoundID(uint16_t row, uint16_t frame) const;
    KXGeoVector2D GetOffset(uint16_t row, uint16_t frame) const;
    uint16_t GetSpriteWidth(uint16_t row, uint16_t frame) const;
    uint16_t GetSpriteHeight(uint16_t row, uint16_t frame) const;
    uint16_t GetRowMaxWidth() const;
    uint16_t GetRowMaxHeight() const;
    // The palette dictionary of the current frame, null for a plain frame.
    const VLFrameDictionary* GetCurrentDictionary() const;
    // The animation's first row in the current profile; 0xFFFF when it has none.
    uint16_t GetEntry(VLanimation animation) const;

    // Drawing (VLSprite_Drawing.cpp) ------------------------------------------------------------
    float GetDisplayDepth() const override { return mfDisplayDepth; }
    // Just behind (-0.001) or in front of (+0.001) the element's sprite, or without one the y of
    // the 3-D position.
    void ComputeDisplayOrder(VLElement* reference, bool behind) override;
    const KXGeoBoundingBox2D& GetBoundingBox() const override { return mBoundingBox; }
    // The current frame's picture box on the map: its top-left at the sprite position plus the
    // frame's offset.
    void UpdateBoundingBox() override;
    // The frame's picture box relative to the sprite position.
    KXGeoBoundingBox2D GetBoundingBox(uint16_t row, uint16_t frame) const;
    // The union of every frame's box of every row of the current profile, relative to the sprite
    // position; unset without frames.
    KXGeoBoundingBox2D GetGlobalBoundingBox() const override;
    // The largest width raised to a multiple of 4, and the largest height.
    uint16_t GetMaxWidth() const override;
    uint16_t GetMaxHeight() const override { return muwMaxHeight; }
    uint16_t GetCurrentSpriteWidth() const override;
    uint16_t GetCurrentSpriteHeight() const override;
    KXGeoVector2D GetCurrentOffset() const override;
    bool IsEmptyFrame() const override;
    // Brings the sprite position up to date, takes the picture box, and tells whether it meets the
    // view (the zoom does not enter).
    bool IsOnScreen(const KXGeoBoundingBox2D& view, float zoom) override;
    // Decodes the current frame (or the next) into the request's surface, the largest size taking
    // the decoded frame's; builds the edge map when asked and the frame changed; draws the masks
    // over it. False when the surface's pixels cannot be had.
    bool CreateTargetSprite(const VLspriteRenderingInfo& info) override;
    bool IsTargetDrawn() const override { return mbTargetDrawn; }
    // The boxes to blit the decoded frame onto the view at the zoom (0.5, 1 or 2), each ending one
    // past its last pixel as KXDrawManager::Blit takes them; at 0.5 every drawn pixel is the
    // frame's pixel at an even view position (a source box twice the destination's). False when
    // nothing shows.
    bool GenerateBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                         KXGeoBoundingBox2D& destination) override;
    // The same for an outline surface whose drawing was shifted by `shift`: the box reaches the
    // two outline pixels on each side.
    bool GenerateBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                         KXGeoBoundingBox2D& destination, const KXGeoVector2D& shift) override;
    // The edge map of a frame of that size decoded at the top left of the viewport (clipped to
    // it): per row the left and right edges of its opaque spans (neither the key nor the shadow
    // colour), spans one pixel apart merged and spans of one pixel dropped.
    void GenerateEdgeMap(const KXDrawViewport& pixels, const KXGeoVector2D& size);
    // The edge map's entries: the row count, the entries used, then per row its edge count and
    // its edges.
    const std::vector<uint16_t>& GetEdgeMap() const { return mvectorEdgeMap; }
    // Draws, with flag bit 0, the horizontal outline of the edge map into the surface: two pixels
    // outside each span, only for thickness 2. A thickness past the leftmost edge shifts the
    // drawing right by the thickness, reported in `shift` (left as it was otherwise).
    void ApplyEdgeMapToCreateOutline(uint32_t surface, uint16_t colour, uint16_t thickness, KXGeoVector2D& shift,
                                     uint32_t flags) override;
    // The same only in the chosen ones of `bands` horizontal bands of equal height (at least one
    // row; the rows past the last whole band belong to the last band).
    void ApplyEdgeMapToCreatePartialOutline(uint32_t surface, uint16_t colour, uint16_t thickness,
                                            KXGeoVector2D& shift, uint32_t flags, uint16_t bands,
                                            const bool* drawBand);
    // The same only for edges (before the shift) inside the first box, or with `useSecond` the
    // second.
    void ApplyEdgeMapToCreatePartialOutlineDirectional(uint32_t surface, uint16_t colour, uint16_t thickness,
                                                       KXGeoVector2D& shift, uint32_t flags, uint16_t unused,
                                                       const KXDisBox2D& first, const KXDisBox2D& second,
                                                       bool useSecond);
    // Where the mask covers the decoded frame (the frame's top-left at `origin` on the map): the
    // pixels become the key colour but for a one-pixel outline of the colour at the left and
    // right borders of the shape; or all become the key colour.
    void DrawMaskOverSprite(const VLMask& mask, KXDrawViewport& pixels, const KXGeoPoint2D& origin, uint16_t colour);
    void DrawMaskOverSpriteHidden(const VLMask& mask, KXDrawViewport& pixels, const KXGeoPoint2D& origin);
    // Whether the map point falls on an opaque pixel of the frame decoded into the surface (a
    // shadow pixel only when shadows count); a masked frame is decoded again without masks first.
    bool IsPixelOfSprite(const KXGeoPoint2D& point, uint32_t surface, bool shadowCounts) override;

    // Fields, in the order of the system ---------------------------------------------------------
    uint16_t muwSavedRow = 0;
    uint16_t muwSavedFrame = 0;
    uint16_t muwSavedWaitCounter = 0;
    VLanimation meSavedAnimation = NoAnimation;
    // The id of the order last started.
    uint32_t mulOrderID = 65535;
    // The rows and animation tables of the main and the alternate (a hidden character's blip)
    // profiles; the cache's, or the sprite's own (mpOwnedRows).
    const KXArray<VLSpriteScript>* mpScript = nullptr;
    const KXArray<VLSpriteScript>* mpAlternateScript = nullptr;
    const uint16_t* mpConversion = nullptr;
    const uint16_t* mpAlternateConversion = nullptr;
    std::string mstrName;
    std::string mstrAlternateName;
    uint16_t muwRow = 0;
    uint16_t muwFrame = 0;
    // Ticks the frame has shown, from 0; 65535 before the first tick.
    uint16_t muwWaitCounter = 65535;
    uint16_t muwLastSoundID = 0;
    uint16_t muwActionDoneFrame = 65535;
    uint16_t muwActionDoneWait = 65535;
    int16_t mwFlightCountdown = 0;
    // A frame was decoded into a target; saved, not otherwise read.
    bool mbTargetDrawn = false;
    // Foreground masks were drawn over the frame decoded last.
    bool mbMasked = false;
    bool mbAlternateProfile = false;
    // The rows were built by hand (SetNumberOfFixedRow, InitializeScriptFromLoadedFrame).
    bool mbOwnsScript = true;
    // The largest frame of the script; after a decode, the decoded frame's size.
    uint16_t muwMaxWidth = 0;
    uint16_t muwMaxHeight = 0;
    KXGeoBoundingBox2D mBoundingBox{0.0f, 0.0f, 1.0f, 1.0f};
    // The edge map of the frame decoded last and its bank frame (0xFFFFFFFF: none); its leftmost
    // and rightmost edges.
    std::vector<uint16_t> mvectorEdgeMap;
    uint32_t mulEdgeMapBankID = 0xFFFFFFFF;
    uint16_t muwEdgeMinX = 0;
    uint16_t muwEdgeMaxX = 0;
    float mfDisplayDepth = 0.0f;
    // Saved and restored with the sprite; not used by it.
    VLElement* mpLinkedElement = nullptr;
    bool mbSpareFlag = false;
    VLFrameHolder* mpFrameHolder = nullptr;
    VLFastFindGrid* mpFastFindGrid = nullptr;
    KXDrawManager* mpDrawManager = nullptr;
    VLanimation meAnimation = NoAnimation;
    // The animation at index i of the first is played as the one at index i of the second.
    KXList<VLanimation> mlistReplacedAnims;
    KXList<VLanimation> mlistReplacingAnims;
    // Fast steps on water, for the ripples of the motion.
    uint8_t mubWaterStepCounter = 0;

private:
    // The rows of the current profile; null without a script.
    const KXArray<VLSpriteScript>* Rows() const { return mbAlternateProfile ? mpAlternateScript : mpScript; }
    // The row; an empty row past the list or without a script.
    const VLSpriteScript& Row(uint16_t row) const;
    // The frame count of the current row.
    uint16_t FrameCount() const { return GetNumberOfFrameForSprite(muwRow); }
    // The frame read for `frame` in a row of `count` frames: the last one past the row.
    static int32_t FrameIndex(uint16_t frame, int32_t count) { return frame < count ? frame : count - 1; }
    // The animation played for the one asked for (the replacements).
    VLanimation Replaced(VLanimation animation) const;
    // The row of the animation for the facing in the current profile; fatal when there is none.
    uint16_t RowToPlay(VLanimation animation) const;
    // The engine's script freeze.
    bool IsFrozen() const;
    // One tick: the wait counter goes on and, past the frame's wait time, starts again on the
    // frame `step` further. True when the frame changed.
    bool Tick(int32_t step);
    // On the last tick of the frame (its wait counter at its wait time).
    bool IsOnLastTick(uint16_t frame) const;
    // Sets the largest size to the largest frame of the rows where that is larger.
    void GrowMaxSizeToRows(const KXArray<VLSpriteScript>& rows);
    // Where the masks of the request hide the decoded frame.
    void ApplyMasks(const VLspriteRenderingInfo& info, KXDrawViewport& pixels);
    // Draws the outline of the edges accepted by `draws(row, x)`.
    template <typename Draws>
    void DrawOutline(uint32_t surface, uint16_t colour, uint16_t thickness, KXGeoVector2D& shift, uint32_t flags,
                     Draws draws);
    // The blit boxes of a picture at p0 of that size.
    bool BlitBoxes(const KXGeoBoundingBox2D& view, float zoom, const KXGeoPoint2D& p0, const KXGeoVector2D& size,
                   KXGeoBoundingBox2D& source, KXGeoBoundingBox2D& destination) const;

    std::unique_ptr<KXArray<VLSpriteScript>> mpOwnedRows;
};
