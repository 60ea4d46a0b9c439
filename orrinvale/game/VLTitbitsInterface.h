// The map markers of the overlay (titbits): stars over the unconscious, the targets of actions,
// jump and drowning marks, the blinking marks of quick actions.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class KXGeoBoundingBox2D;
class KXGeoPoint2D;
class VLElement;
class VLElementActor;
class VLPCInterface;

// A kind of marker (17 kinds; VLTitbits.h says what each shows and how long it lives).
enum VLtitbitKind : uint32_t {
    VLtitbitAnimation = 0,
    VLtitbitStars = 1,
    VLtitbitWeakness = 2,
    VLtitbitTarget = 3,
    VLtitbitNumber = 4,
    VLtitbitSceneryPuff = 5,
    VLtitbitPuff = 6,
    VLtitbitTrail = 7,
    VLtitbitLock = 8,
    VLtitbitEmoticon = 9,
    VLtitbitShield = 10,
    VLtitbitImpact = 11,
    VLtitbitNoAction = 12,
    VLtitbitAppleSmell = 13,
    VLtitbitScroll = 14,
    VLtitbitCharacterMark = 15,
    VLtitbitProduction = 16,
    VLtitbitRunning = 17,
};

class VLTitbitsInterface {
public:
    virtual ~VLTitbitsInterface() = default;

    // The id that asks AddTitbit for the next running id.
    static constexpr uint32_t kNextId = 0xFFFFFFFF;

    // Adds a marker at a 3-D point on a layer; answers its id (an id of kNextId takes the next
    // running id).
    virtual uint32_t AddTitbit(const KXGeoPoint3D& point, uint16_t layer, VLtitbitKind kind, VLElement* element,
                               uint16_t value, VLPCInterface* pc, bool run, uint32_t id) = 0;
    // Removes every marker of a kind attached to an element.
    virtual void RemoveTitbit(VLtitbitKind kind, VLElement* element) = 0;
    // Removes the markers of a character's quick-action slot; whether one was removed.
    virtual bool RemoveQuickActionTitbitsFor(VLPCInterface* pc, uint16_t slot) = 0;
    virtual void RemoveUnconsciousStarsIf(VLElementActor* actor) = 0;
    virtual void SetBlinking(VLPCInterface* pc, uint16_t slot, bool blinking) = 0;
    virtual void ResetBlinking() = 0;
    // Once a world tick.
    virtual void Update() = 0;
    virtual void RemoveLock() = 0;
    virtual void LoadFromResource() = 0;
    virtual bool Serialize(KXFile& file) = 0;
    // The map view's refresh: before anything is drawn; the markers up to a display depth (the
    // rest with 1000000); a selected character's chains of markers.
    virtual void PrepareRefresh() = 0;
    virtual void Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, float depth) = 0;
    virtual void RefreshTitbitChain(VLPCInterface* pc) = 0;
    // A wide text in the markers' font over a dark background at a screen point.
    virtual void RenderTextBackground(const std::wstring& text, const KXGeoPoint2D& point) const = 0;
    // A wide text laid out in the markers' font in a screen box (flags 2 as the overlays pass).
    virtual void RenderText(const std::wstring& text, const KXGeoBoundingBox2D& box, uint32_t flags) const = 0;
    // A wide text over a dark background laid out in a screen box (mode 2: one line centred along
    // the box's top edge).
    virtual void RenderTextBackground(const std::wstring& text, const KXGeoBoundingBox2D& box, uint32_t mode) const = 0;
    // The game's message over the map, over a dark background: wrapped onto lines no wider than the
    // area, each centred across it, the last line resting on the area's foot; a path or a name too
    // long for the area is shortened in its middle (KXTextFitting), and lines that the area's
    // height cannot hold even so are left out. Whether the whole text was drawn.
    virtual bool RenderMessage(const std::wstring& text, const KXGeoBoundingBox2D& area) const = 0;
    // The phase (the picture) of the marker of that id, 65535 when there is none; whether that
    // marker is of kind 17 (a quick action that runs). The portrait panels' quick-action slots
    // show them.
    virtual uint16_t GetPhase(uint32_t id) const = 0;
    virtual bool IsRunningForQA(uint32_t id) const = 0;

    // The markers in use (VLTitbits::mpTitbitsManager), null before they are installed.
    inline static VLTitbitsInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
