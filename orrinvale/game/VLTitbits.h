// The map markers ("titbits") of a mission: the small animated pictures and floating numbers drawn
// over the map. Each kind shows, sits and lives by its own rule:
//
//   kind  shows                     attached to                  life (one step per world tick)
//   0     a short animation         a point                      the phase counts up, gone at 6
//   1     concussion stars          a human, or a point          while he is unconscious and
//                                                                alive; at a point the phase counts
//                                                                down, gone at 0
//   2     weakness                  a human                      while his order plays animation
//                                                                101 or 103, or a soldier thinks
//                                                                over an apple in his visor
//   3     an action's target        an element or a point        removed by its owner
//   4     a floating number         a human, or a point          gone when its frame reaches 25
//   5-7   rising puffs and trails   a point                      gone after the row's last frame
//   8     the camera lock           an element                   while the camera follows it
//   9     an NPC's emoticon         an NPC                       animated, never removed here
//   10    the shield mark           a point                      removed by its owner
//   11    a projectile's impact     a point                      gone after row 20's last frame
//   12    the no-action cursor      a point                      gone at every tick
//   13,14 apple smell, scroll       a soldier, an NPC            removed by their owners
//   15    the character mark        a playable character         while in posture 21 or 22
//   16    the production mark       a playable character         removed by its owner
//   17    the running twin of a 3   as its twin                  removed by its owner
//
// The markers are drawn every frame between the humans of the map by depth (VLTitbits_Draw.cpp);
// the manager also owns the fonts of the small texts over the map and the overlay
// (VLTitbits_Text.cpp). The game object makes one for each mission and installs it as the
// interface's instance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/game/VLtitbitInfo.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"

class KXDrawManager;
class KXFont;
class KXGeoPoint2D;
class KXGeoVector2D;
class KXNativeRenderContext;
class VLEngine;
class VLFrameHolder;
class VLSprite;

class VLTitbits : public VLTitbitsInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLTitbits.cpp";

    static constexpr uint32_t NoSurface = 0xFFFFFFFF;
    static constexpr uint32_t NoId = 0xFFFFFFFF;
    static constexpr uint16_t kRows = 38;
    // The picture collection of each row.
    static constexpr int32_t kRowCollections[kRows] = {13,  13,  12,  11,  10,  9,   16,  13,  32,  33,
                                                       33,  54,  55,  56,  57,  119, 120, 121, 122, 118,
                                                       200, 208, 220, 221, 249, 250, 284, 285, 286, 287,
                                                       288, 289, 290, 291, 292, 293, 294, 295};
    // The highest kind a save may hold.
    static constexpr uint32_t kLastKind = VLtitbitRunning;
    // The bytes of one saved record.
    static constexpr uint32_t kRecordBytes = 4 + 2 * 4 + 4 * 2 + 2 + 1 + 4 + 4 + 4 + 3 * 4;

    // An empty list, no pictures, the fonts "Titbits" (a fatal report when the font table has
    // none) and "Background" (may be missing); the engine whose selection, camera, tick counter
    // and elements the markers read (none: nothing selected, no tick). Becomes mpTitbitsManager.
    explicit VLTitbits(VLEngine* engine);
    ~VLTitbits() override;
    VLTitbits(const VLTitbits&) = delete;
    VLTitbits& operator=(const VLTitbits&) = delete;

    inline static VLTitbits* mpTitbitsManager = nullptr;

    // The manager (VLTitbits_Manager.cpp) ---------------------------------------------------------
    // The 38 picture rows, the marker surface of their greatest frame, the level's shadow colour.
    // Without resources or a frame holder the markers have no pictures (reported, not fatal).
    void LoadFromResource() override;
    // The marker's id, or NoId when it is refused (kinds 5 to 7 with the map-marker option off, a
    // number 0). The id argument NoId takes the next running id.
    uint32_t AddTitbit(const KXGeoPoint3D& point, uint16_t layer, VLtitbitKind kind, VLElement* element,
                       uint16_t phase, VLPCInterface* pc, bool run, uint32_t id) override;
    void RemoveTitbit(VLtitbitKind kind, VLElement* element) override;
    bool TitbitExists(VLtitbitKind kind, const VLElement* element) const;
    // Every camera lock; whether one was.
    void RemoveLock() override { RemoveLocks(); }
    bool RemoveLocks();
    // The kind-1 markers of an actor that is no longer unconscious; whether one was removed.
    void RemoveUnconsciousStarsIf(VLElementActor* actor) override { RemoveStarsIfAwake(actor); }
    bool RemoveStarsIfAwake(VLElementActor* actor);
    // Every marker (twins too) of the id the character keeps for the quick-action slot.
    bool RemoveQuickActionTitbitsFor(VLPCInterface* pc, uint16_t slot) override;
    void SetBlinking(VLPCInterface* pc, uint16_t slot, bool blinking) override;
    void ResetBlinking() override;
    // For each marker of the id and phase that exists now, a copy with phase 2, 0.001 deeper.
    void SetRun(uint32_t id, uint16_t phase);
    uint16_t GetPhase(uint32_t id) const override;
    bool IsRunningForQA(uint32_t id) const override;
    // One world tick of every marker's life rule, from the last marker to the first.
    void Update() override;
    // After the tag "VLTitbits": the next id, the count, each record. Reading checks each kind
    // (17 at most, an element where the kind needs one) and bounds the count by the bytes left.
    bool Serialize(KXFile& file) override;

    // Drawing (VLTitbits_Draw.cpp) -----------------------------------------------------------------
    void PrepareRefresh() override;
    // The markers from the draw index on whose depth does not pass the limit.
    void Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, float depth) override;
    // One marker; false when a test of its kind hid it. Virtual for the tests' spy on the order.
    virtual bool RefreshOne(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t index);
    // Where a floating number's text starts on the screen: 50 over its element, rising by the
    // record's z a tick and centred, then moved by the record's (x, y); at a point rising 3 a tick
    // from the point, not centred.
    KXGeoPoint2D GetNumberPoint(const VLtitbitInfo& titbit, float zoom, const KXGeoBoundingBox2D& view) const;
    // The dotted chain from the character through the targets of its quick actions.
    void RefreshTitbitChain(VLPCInterface* pc) override;

    // Texts (VLTitbits_Text.cpp) -------------------------------------------------------------------
    void RenderText(const std::wstring& text, const KXGeoPoint2D& point) const;
    void RenderText(const std::wstring& text, const KXGeoBoundingBox2D& box, uint32_t flags) const override;
    // Outlined: four passes of the "Background" font a pixel off diagonally, then the text.
    void RenderTextBackground(const std::wstring& text, const KXGeoPoint2D& point) const override;
    void RenderTextBackground(const std::wstring& text, const KXGeoBoundingBox2D& box, uint32_t flags) const override;
    bool RenderMessage(const std::wstring& text, const KXGeoBoundingBox2D& area) const override;
    uint32_t GetTextWidth(const std::wstring& text) const;
    uint32_t GetTextHeight() const;

    // What tests and the save read.
    const std::vector<VLtitbitInfo>& GetTitbits() const { return mvecTitbits; }
    std::vector<VLtitbitInfo>& GetTitbits() { return mvecTitbits; }
    uint32_t GetNextId() const { return mulNextId; }
    uint32_t GetBlinkCounter() const { return mulBlinkCounter; }
    float GetDashPhase() const { return mfDashPhase; }
    void SetDashPhase(float phase) { mfDashPhase = phase; }
    uint32_t GetDrawIndex() const { return mulDrawIndex; }
    uint32_t GetSurface() const { return mulSurface; }
    const VLSprite& GetSprite() const { return *mpSprite; }
    uint16_t GetKeyColour() const { return muwKeyColour; }
    // The frame counts of rows 7, 8, 9 and 20.
    uint16_t GetRowFrameCount(uint16_t row) const;

private:
    bool SerializeRecord(KXFile& file, VLtitbitInfo& record);
    bool Fail(KXFile& file) const;
    // Whether a kind's life rule keeps the marker one more tick (it may step it).
    bool Age(VLtitbitInfo& titbit);
    void AnimateEmoticon(VLtitbitInfo& titbit) const;
    // The character's index of its profile's key (0 the hero), or the phase given.
    static uint16_t CharacterIndex(VLElement* element, uint16_t phase);
    // Removes the records for which the predicate holds, from the last to the first.
    template <typename Predicate>
    bool RemoveBackwards(Predicate predicate);
    bool IsSelected(const VLPCInterface* pc) const;
    bool AnySelected() const;
    // Breaks the message shown into lines of at most `room` pixels in the markers' font, at its
    // spaces and line feeds; a word wider than a line is cut where the line ends.
    void BreakMessage(uint32_t room) const;
    // The same number of lines as at `room` pixels, each as short as that number allows.
    void WrapMessage(uint32_t room) const;
    // One line from its first letter's pen, outlined letter by letter.
    void RenderOutlinedLine(const std::wstring& line, const KXGeoPoint2D& start) const;

    // Drawing helpers.
    enum class Anchor { BottomCentre, Centre, RowCentre, FrameCentre, FrameTopLeft, RowHanging, Keep };
    bool Place(const VLtitbitInfo& titbit, Anchor anchor, const KXGeoPoint2D& point);
    void DrawNumber(const VLtitbitInfo& titbit, float zoom, const KXGeoBoundingBox2D& view) const;
    static KXGeoPoint2D MapPoint(const KXGeoPoint3D& point);
    static KXGeoPoint2D ElementMapPoint(VLElement* element);
    static bool IsInBuilding(const VLElement* element);

    // The next marker to draw in this frame (wide: a save may hold more than 65535 markers).
    uint32_t mulDrawIndex = 0;
    std::unique_ptr<VLSprite> mpSprite;
    uint32_t mulSurface = NoSurface;
    uint16_t mauwRowFrames[4] = {0, 0, 0, 0};
    std::vector<VLtitbitInfo> mvecTitbits;
    VLEngine* mpEngine = nullptr;
    KXDrawManager* mpDrawManager = nullptr;
    VLFrameHolder* mpFrameHolder = nullptr;
    std::unique_ptr<KXFont> mpFont;
    std::unique_ptr<KXFont> mpBackgroundFont;
    std::unique_ptr<KXNativeRenderContext> mpRenderContext;
    // Lays the texts out (its storage is reused from text to text).
    mutable KXSimpleTextRenderer mTextRenderer;
    // The game's message as last wrapped, the width and the lines it was wrapped for, the text
    // shown (its long paths shortened to fit) and its lines.
    mutable std::wstring mstrMessage;
    mutable uint32_t mulMessageRoom = 0;
    mutable size_t mulMessageFit = 0;
    mutable std::wstring mstrMessageShown;
    mutable std::vector<std::wstring> mvecMessageLines;
    uint16_t muwKeyColour = 0;
    uint32_t mulBlinkCounter = 15;
    float mfDashPhase = 0.0f;
    uint32_t mulNextId = 0;
};
