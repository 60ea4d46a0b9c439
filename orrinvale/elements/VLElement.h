// The abstract root of everything that lives on the mission map: actors, objects, projectiles,
// scenery animations and moving scenery. An element has its identity (element code, creation
// id, master code), owns its animated sprite (which is also its position record), holds its
// links to the engine's services, its change record, the pending position changes that its
// per-frame update applies, its outline and minimap data, its display order and the save part
// that every element shares. The engine creates, registers and deletes elements; an element
// never removes itself from the engine's lists.
//
// Element codes (unsigned 32-bit, also the key by which the sprite loads its frames):
// code & 3 is the family (0 actor, 1 animation, 2 mobile, 3 object); (code & 7) == 0 an animal,
// (code & 7) == 4 a human, (code & 15) == 12 a playable character, (code & 15) == 4 a non-player
// human, (code & 31) == 4 a civilian, (code & 31) == 20 a soldier. The queries of each kind are
// reached through a checked cast (AsHuman, AsPC, AsNPC, AsSoldier, AsMobile, AsScenery), and a
// playable character is passed around as its queries (VLPCInterface).
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/engine/VLChange.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXDrawManager;
class KXFile;
class VLElementActor;
class VLPCInterface;
class VLElevationLine;
class VLFastFindGrid;
class VLFrameHolder;
class VLGraphicConfig;
class VLPathFinderInterface;
class VLRepulsiveLine;
class VLRepulsivePoint;
class VLSequenceElement;
class VLSequenceManager;
class VLSpriteInterface;
template <typename T> class KXArray;
template <typename T> class KXList;

// The program-wide creation counter: the next element's creation id. The mission engine sets it
// back to 0 when it is built.
extern uint32_t gulCreationCounter;

class VLElement {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLelement";

    // Which of the five outline colours is drawn.
    enum OutlineColorName : uint32_t {};

    static constexpr uint32_t NoSurface = 0xFFFFFFFF;
    static constexpr uint16_t NoSector = 0xFFFF;

    // Takes the next creation id, makes the sprite with the code through the links' factory,
    // copies the engine's links, and starts undiscovered when asked unless the level is the
    // forest.
    VLElement(uint32_t code, bool undiscovered);
    // Leaves the script side (its script table entries empty, its handle stale), deletes the
    // sprite and frees the two surfaces that hold a handle.
    virtual ~VLElement();
    VLElement(const VLElement&) = delete;
    VLElement& operator=(const VLElement&) = delete;

    // Virtual operations, in slot order (the engine, the mouse handling and the command pipeline
    // talk to any element through them) -------------------------------------------------------
    virtual bool IsImmortal() const { return false; }
    virtual bool IsEngineLocked() const { return false; }
    virtual bool IsTransporting() const { return false; }
    virtual uint16_t GetAnimalSize() const { return 3; }
    virtual KXGeoVector2D GetMotionDirection() { return KXGeoVector2D(0.0f, 0.0f); }
    virtual bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const = 0;
    // The change to show while the element has the mouse focus, or null.
    virtual VLChange* MouseFocus(VLPCInterface* asker) = 0;
    // The reaction to a click (1 single, 8 double) of a playable character; true when taken.
    virtual bool MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) = 0;
    // Draws the element; answers its change record, or null.
    virtual VLChange* Refresh(uint32_t targetSurface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) = 0;
    // The per-frame update; false asks the engine to deactivate the element.
    virtual bool Hourglass() = 0;
    // The sprite's current average speed.
    virtual float GetAverageSpeed() const;
    // The sprite's 3-D position.
    virtual void ComputeDetectionPoint(KXGeoPoint3D& point) const;
    virtual void RevealBlip() { mbBlip = false; }
    virtual void InitializeFromProtoStream(KXFile& file) = 0;
    virtual void InitializeFromMissionStream(KXFile& file) = 0;
    // The element's save part; derived parts write their own fields first and call this last.
    virtual bool Serialize(KXFile& file);
    // Postures 12 and 13 (dead) change only to 7 (carried). Otherwise the previous posture
    // takes the current one, the posture becomes `posture` and the move box follows.
    virtual void SetPosture(VLposture posture);
    virtual bool IsDead() const { return true; }
    virtual void SendCondolationCard(VLSequenceElement*) {}
    // Whether the element takes the command; the base takes none.
    virtual bool Instruct(VLSequenceElement*) { return false; }
    virtual void ExecuteImmediately(VLSequenceElement*) {}
    virtual bool IsDangerousAsMenacer(VLElementActor*) { return false; }
    virtual void Kill(VLElement*) {}
    virtual bool IsObviouslyHostile() { return false; }
    virtual void GetRepulsiveObjects(KXArray<VLRepulsivePoint*>&, KXArray<VLRepulsiveLine*>&, VLElementActor*) {}

    // Other operations -------------------------------------------------------------------------
    // The sprite's current bounding box.
    const KXGeoBoundingBox2D& GetBoundingBox() const;
    // The id of the sector under the element, 0xFFFF on none.
    uint16_t GetSectorNumber() const;
    // Puts the grid's sector of that (existing) id under the element.
    void SetSector(uint16_t id);
    // Places this element where `other` is: floor (keeping the ground material), layer, sector,
    // facing, and the other's map point or, with `currentFramePoint`, the point of its current
    // sprite frame. The posture is not copied; the move box follows this element's own.
    void CopyPositionMapEtc(const VLElement* other, bool currentFramePoint);
    // The element crosses an elevation line: its floor goes to the line's other side, or, when
    // it stands on neither side, it looks for the plane sector under it (reported as illegal).
    void CrossElevationLine(VLElevationLine* line);
    void ComputeDirection() {}
    // Takes the player's translucent-sprites switch as the shadow mode.
    void SetGraphicConfig(const VLGraphicConfig& config);

    // Display order: the smaller depth is drawn first; equal depths are drawn oldest (smaller
    // creation id) first, so the order is total and stable. operator> has no tie-break.
    bool operator<(const VLElement& other) const;
    bool operator>(const VLElement& other) const;

    // Test seam: the creation counter back to 0.
    static void ResetCreationCounter() { gulCreationCounter = 0; }

    // The kind the element code tells. Its family (the low two bits): an actor, a scenery
    // animation, a mobile (a cart, a lift), an object; among the actors an animal, a human (either
    // kind), a non-player human, a playable character, a civilian, a soldier.
    bool IsActor() const { return (mulCode & 3) == 0; }
    bool IsAnimation() const { return (mulCode & 3) == 1; }
    bool IsMobile() const { return (mulCode & 3) == 2; }
    bool IsObject() const { return (mulCode & 3) == 3; }
    bool IsAnimal() const { return (mulCode & 7) == 0; }
    bool IsHuman() const { return (mulCode & 7) == 4; }
    bool IsNPC() const { return (mulCode & 15) == 4; }
    bool IsPlayableCharacter() const { return (mulCode & 15) == 12; }
    bool IsCivilian() const { return (mulCode & 31) == 4; }
    bool IsSoldier() const { return (mulCode & 31) == 20; }

    // Fields, in declaration order ------------------------------------------------------------
    // The element code: its low bits tell the kind (the predicates above); the family's bits
    // also choose the engine's lists the element joins.
    uint32_t mulCode;
    // Still undiscovered: an NPC is drawn as a blip, a bonus stays hidden.
    bool mbBlip = false;
    uint32_t mulCreationId;
    // The code by which the engine's factory re-creates the element from a save game; set by
    // the concrete class.
    uint16_t muwMasterCode = 0;
    // Takes part in the world: drawn, updated and focusable only while true.
    bool mbActive = true;
    VLChange mChange;
    VLSpriteInterface* mpSprite = nullptr;
    uint32_t mulSpriteSurface = NoSurface;
    uint32_t mulOutlineSurface = NoSurface;
    VLSequenceManager* mpSequenceManager = nullptr;
    KXDrawManager* mpDrawManager = nullptr;
    VLFastFindGrid* mpGrid = nullptr;
    VLFrameHolder* mpFrameHolder = nullptr;
    // Set by actors only.
    VLPathFinderInterface* mpPathFinder = nullptr;
    bool mbPending3DPosition = false;
    bool mbPendingMapPosition = false;
    KXGeoVector3D mPending3DPosition;
    KXGeoPoint2D mPendingMapPosition;
    // Walked off the map; entering the game again clears it and sets mbActive.
    bool mbOffMap = false;
    // Index in the script machine's table of script-visible elements.
    uint16_t muwScriptSlot = 0xFFFF;
    uint16_t muwMinimapDot = 1;
    // The colours of the minimap dot that scripts give with a dot code (screen colours).
    uint16_t mauwMinimapDotColors[3] = {0, 0, 0};
    // 1: the sprite's shadow-key pixels are drawn as a translucent tint of muwShadowColour.
    uint32_t mulShadowMode = 1;
    uint16_t muwShadowColour = 0;
    bool mbOutlineRequested = false;
    uint16_t mauwOutlineColors[5] = {0, 0, 0, 0, 0};
    OutlineColorName mOutlineColor = OutlineColorName(0);
    uint16_t muwOutlineWidth = 2;
    // Set only when a switched path-graph area crushes the element; only saved.
    bool mbReserved = false;
    // The soldier that claimed the body on seeing it (the soldier AI sets and clears the claim); no
    // companion is offered to carry a claimed body.
    VLElement* mpClaimingSoldier = nullptr;
};

// The first non-null element of the array whose creation id is `id`, or null.
VLElement* ConvertToPointer(uint32_t id, KXArray<VLElement*>& elements);
