// Scenery animations: the animated pieces laid over the pre-drawn map picture. The element's
// sprite plays one row in a loop; the frame is drawn over the view every frame, or drawn into
// the map's background picture, whose rectangle under the element is saved once at load so that
// it can be put back when the animation shows an empty frame. A switchable patch of the level
// makes one for its switching animation (through VLPatchElementInterface's factory, which the
// mission engine installs) and drives it.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/elements/VLPatchElementInterface.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"

class KXDrawManager;
class VLPatch;

class VLElementFX : public VLElement, public VLPatchElementInterface, public VLSceneryInterface {
public:
    static constexpr uint16_t kMasterCode = 0x1001;

    // Code 1 for a scenery animation of the level (a patch's too), 9 for a script target.
    explicit VLElementFX(uint32_t code = 1);
    // Frees the restore surface with the element.
    ~VLElementFX() override;

    // A new code-1 animation for a patch (the factory the engine installs).
    static VLPatchElementInterface* MakeForPatch() { return new VLElementFX(1); }

    // Element slots.
    bool IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const override { return false; }
    VLChange* MouseFocus(VLPCInterface*) override { return nullptr; }
    bool MouseClicked(const KXGeoPoint2D&, uint16_t, VLPCInterface*) override { return false; }
    // Draws the frame for this frame (or puts the background back on an empty frame), the
    // patch highlight, the outline and the debug boxes; the change record when a frame sound
    // started, else null.
    VLChange* Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
    // Advances the animation (backwards while the patch switches on); always true.
    bool Hourglass() override;
    // The sprite record, then the shadow-tint byte, active, always shown, an ignored byte, the
    // mask polyline (u16 n, n x (i16 x, i16 y)) and an ignored byte. Creates the frame surface
    // and, for a ground animation that is no masked part, saves the background.
    void InitializeFromProtoStream(KXFile& file) override;
    void InitializeFromMissionStream(KXFile&) override {}
    // Tag "VLElementFX", the patch as its index, always shown, restore pending, then the base.
    bool Serialize(KXFile& file) override;

    // VLPatchElementInterface and VLSceneryInterface.
    VLElement* GetElement() override { return this; }
    const KXGeoPolyLine2DArray& GetMask() const override { return mpolyMask; }
    void SetPatch(VLPatch* patch) override { mpPatch = patch; }
    void InitializeBackgroundRestoration() override;
    void RestoreBackground() override;
    void BlitToMap() override;

    // Draws the current frame into the background picture `surface` (map coordinates).
    void BlitToBackground(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags);
    // The part of the saved background a view shows: `source` in the restore surface,
    // `destination` on the drawing surface; false when none.
    bool GenerateRestoreBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                                KXGeoBoundingBox2D& destination) const;
    bool IsToBeDisplayed() const;
    // Whether `other` stands behind the animation (drawn before it).
    bool IsElementBehind(const VLElement* other) const override;
    void SetHighlightAnimation() {}
    // Debug drawing: the four edges of a map box on a surface, each clipped to the view, moved by
    // minus its top-left corner and scaled by the zoom.
    static void DrawBoxEdges(KXDrawManager& draw, uint32_t surface, const KXGeoBoundingBox2D& box,
                             const KXGeoBoundingBox2D& view, float zoom, uint16_t colour);

    bool mbShadowTint = true;
    VLPatch* mpPatch = nullptr;
    KXGeoBoundingBox2D mboxRestore;
    bool mbRestorePending = false;
    uint32_t mulRestoreSurface = NoSurface;
    bool mbAlwaysShown = false;
    KXGeoPolyLine2DArray mpolyMask;
    float mfMaskTop = 1.0e15f;

protected:
    // The sprite's screen position.
    KXGeoPoint2D SpritePosition() const;
    float SpriteHeight() const;
    // The active profile's option for ground animations (on without a profile).
    static bool GroundAnimationsOn();
    // Whether the ground option forbids drawing into the background.
    bool BackgroundBlitRefused() const;
    // The frame sound of this frame into mChange; the change or null.
    VLChange* FrameSound();
    // Blits the decoded frame, tinted or colour-keyed.
    void BlitFrame(KXGeoBoundingBox2D& source, uint32_t surface, KXGeoBoundingBox2D& destination);
    // Puts the saved background back into the background picture when the frame turned empty
    // after being drawn there; true when it did.
    bool RestoreIfEmptied();
    void PutBackgroundBack();

private:
    void DrawPatchHighlight();
    void DrawOutline(const KXGeoBoundingBox2D& view, float zoom);
    void DrawDebugBoxes(const KXGeoBoundingBox2D& view, float zoom);
};
