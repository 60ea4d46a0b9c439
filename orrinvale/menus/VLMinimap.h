// The mission's minimap: an overlay window of the game's window manager with two faces. Folded it
// is a small picture button in the top-right corner (resource 61, three faces); unfolded it is the
// level's mini-map picture in a frame of 14 x 24 pixels, with a dot per active element (resource
// 30), the outline of the map view and, on request, elements revealed one after the other. A click
// on the small button, the toggle key or a right click on the large map unfolds and folds it; a
// left click on the large map centres the view there; a drag moves it, the player profile keeping
// its place. It is VLMinimapInterface::mpInstance from its construction, and its state goes into
// the world's part of every save game. The unfolded map stands wholly on the screen and never over
// its own small window or the overlay's controls that the layout names (KeepClearOf): a place
// asked elsewhere, by a drag, by the profile, by a new screen or as the place a reveal kept to go
// back to (after the reveal, from a save, after a change of resolution), becomes the nearest place
// that is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/menus/VLMinimapInterface.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/ui/KXFrameWnd.h"

class KXDrawManager;
class KXFile;
class VLElement;
class VLEngine;

class VLMinimap : public KXFrameWnd, public VLMinimapInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLMinimap.cpp";

    // An element waiting to be revealed, and whether its dot shows yet.
    struct HighlightedElement {
        VLElement* mpElement = nullptr;
        bool mbVisible = false;
    };

    // The small window's three faces and the dots.
    static constexpr int32_t kFacesResource = 61;
    static constexpr int32_t kDotsResource = 30;
    // The revealed element's dot.
    static constexpr uint16_t kRevealDot = 18;
    // Frames between two reveals, and the last one's stay.
    static constexpr uint32_t kRevealDelay = 25;
    static constexpr uint32_t kLastRevealDelay = 50;
    // A drag moves the map once the mouse is further than this from where it started.
    static constexpr float kDragThreshold = 15.0f;
    // The simple message that tells the engine the interface has the focus.
    static constexpr uint32_t kInterfaceFocusMessage = 24;

    // Every member 0 or false; becomes VLMinimapInterface::mpInstance.
    VLMinimap();
    // Lets resource 61 go; the instance is cleared when it is this minimap.
    ~VLMinimap() override;

    // The window at the box's corner with the small face's size; the large map where the active
    // profile keeps it. Always true.
    bool Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags) override;
    // The small window at the box's corner again, then the large map at its place if the screen
    // still shows it (a change of resolution); a map centred for a reveal is centred on the new
    // screen, and the place it goes back to held on it.
    void SetPosition(const KXGeoBoundingBox2D& box) override;
    using KXFrameWnd::SetPosition;
    KXUIEvent* ProcessInput(const KXUIInput& input) override;
    void Refresh() override;
    // The frame window's tooltip, never while the large map is unfolded.
    bool HasTooltip() const override;
    void SetTooltip(const std::wstring& text) override;
    KXFrameWnd* GetWindow() override { return this; }
    void SetToggleKey(uint16_t key) override { musToggleKey = key; }
    // The controls the unfolded map keeps clear of, besides the small window; the map is placed
    // again at the next SetPosition or SetMinimapPosition.
    void KeepClearOf(const std::vector<KXGeoBoundingBox2D>& boxes) override { mvecKeptClear = boxes; }

    // Places the large map with its top-left corner at the point, or, where the map would not lie
    // wholly on the screen or would cover the small window or a control kept clear, at the
    // nearest place where it does not: taken (and kept in the profile), true. A place that leaves
    // the whole map off the screen, or the never-placed value (65536, 65536), hangs it below the
    // small window, and a screen with no room for it leaves it where it was: false, the profile
    // unchanged.
    bool SetMinimapPosition(const KXGeoPoint2D& topLeft);
    // Unfolds or folds the large map, at once or animated; dropped during an animation or when
    // the state is already reached.
    void DisplayMap(bool show, bool immediate) override;
    // Unfolds the map centred on the screen (held off the controls kept clear) to reveal the
    // highlighted elements; it folds back to its place when they are shown, unless the player
    // clicked or dragged it meanwhile. That place is held on the screen as a drag's is.
    void DisplayForDelayedElements() override;
    void SetHighlighted(VLElement* element) override;
    bool IsElementHighlighted(const VLElement* element) const;
    static bool IsHighlightedElementInvisible(const HighlightedElement& entry) { return !entry.mbVisible; }

    // The screen point of the large map that shows the level point. Always true.
    bool RealToMap(const KXGeoPoint2D& real, KXGeoPoint2D& out) const;
    // The point, relative to the window's corner, lies on a pixel of the shown face that is not
    // its colour key.
    bool IsRealPoint(const KXGeoPoint2D& point) const;

    // The drawing of the unfolded map's contents.
    void RefreshAllElements();
    void RefreshElement(VLElement* element);
    void RefreshDot(const KXGeoPoint2D& real, uint16_t picture);
    void RefreshHighlightedElements();
    static void RefreshHighlightedElement(const HighlightedElement& entry);
    // The dot picture of an element by its display code and kind; -1 for none.
    static int32_t GetDotPicture(VLElement* element);

    // The save-game chunk: the animation, the reveal list (elements as creation ids). False after
    // a reported failure; a wrong tag is fatal.
    bool Serialize(KXFile& file) override;
    static bool SerializeHighlightedElement(KXFile& file, HighlightedElement& entry);

    // Read by the tests, the game and the bench.
    bool IsDisplayed() const { return mbDisplayed; }
    float GetMapProgress() const { return mfMapProgress; }
    bool IsMapOpening() const { return mbMapOpening; }
    const KXGeoBoundingBox2D& GetMapBox() const { return mMapBox; }
    const KXGeoBoundingBox2D& GetSmallBox() const { return mSmallBox; }
    const std::vector<HighlightedElement>& GetHighlighted() const { return mHighlighted; }
    uint32_t GetHighlightDelay() const { return mulHighlightDelay; }
    bool IsOpenedForHighlights() const { return mbOpenedForHighlights; }
    bool IsCentred() const { return mbCentred; }
    uint32_t GetSmallState() const { return mulSmallState; }

    // The frame of the mini-map picture that shows no map.
    static const KXGeoVector2D vNonMapArea;

    uint16_t musToggleKey = 0;

private:
    void ManageClick(const KXUIInput& input);
    void ManageDragging(const KXUIInput& input);
    // The small window at the box's corner, with picture 1 of resource 61's size.
    void PlaceSmallWindow(const KXGeoBoundingBox2D& box);
    // The screen's size: the active profile's resolution, else surface 0's.
    KXGeoVector2D GetScreenSize() const;
    // The top-left corner nearest the asked one at which the large map lies wholly on the screen
    // and shares no pixel with the small window or a box kept clear; false when there is none.
    bool FindPlace(const KXGeoPoint2D& asked, KXGeoPoint2D& place) const;
    // mMapBox moved, size kept, to the middle of surface 0, or the nearest place to it that is
    // clear of the controls kept clear.
    void CentreMapBox();
    // The place to ask SetMinimapPosition for to put the map at the box again: its top-left
    // corner, or the never-placed value when the profile never placed the map (the default place
    // on the screen of the moment).
    KXGeoPoint2D KeptPlace(const KXGeoBoundingBox2D& box) const;
    // Centred for a reveal: the place kept (mSavedMapBox) held on the screen of the moment as a
    // drag's place, and the map centred on it.
    void PlaceCentred();
    // The end of a reveal's folding: the map back at the place kept, held on the screen.
    void PutBack();
    // The surface of a picture of a resource and its size; false without one.
    bool GetPicture(int32_t resource, uint32_t index, uint32_t& surface, KXGeoVector2D& size) const;
    // Folding or unfolding started by the player, whatever runs.
    void StartFolding();
    void StartUnfolding();

    uint32_t mulMapSurface = 0xFFFFFFFF;
    VLEngine* mpEngine = nullptr;
    bool mbDragging = false;
    bool mbDragged = false;
    bool mbArmed = false;
    KXGeoPoint2D mDragStart;
    KXGeoPoint2D mDragOrigin;
    KXGeoVector2D mvMapSize;
    std::vector<HighlightedElement> mHighlighted;
    uint32_t mulHighlightDelay = 0;
    bool mbOpenedForHighlights = false;
    bool mbCentred = false;
    KXGeoBoundingBox2D mMapBox;
    KXGeoBoundingBox2D mSavedMapBox;
    KXGeoBoundingBox2D mSmallBox;
    std::vector<KXGeoBoundingBox2D> mvecKeptClear;
    bool mbDisplayed = false;
    bool mbMapOpening = false;
    bool mbMouseOver = false;
    float mfMapProgress = 0.0f;
    uint32_t mulSmallState = 0;
    // The dots' surfaces and sizes, looked up once per drawing of the map's contents.
    static constexpr uint16_t kDotCount = 21;
    struct Dot {
        uint32_t mulSurface = 0xFFFFFFFF;
        KXGeoVector2D mvSize;
        bool mbFound = false;
    };
    Dot maDots[kDotCount];
    bool mbDotsLookedUp = false;
};

// The drawing order of the dots: other elements, animals, soldiers, playable characters, objects;
// then by display depth, then by creation id.
bool PredMinimap(VLElement* a, VLElement* b);
