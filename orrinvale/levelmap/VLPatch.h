// A patch: a switchable part of the level with two states, off and on, each with its own
// picture, masks, sight obstacles and sectors. Switching it plays an animation of its scenery
// element, redraws the map background under the element, swaps which of its masks, obstacles,
// sectors and lines are active, swaps the rights of its doors, and can switch an area of the path
// graph. Playable characters switch a usable patch by walking into or out of its trigger area,
// actors by passing a door the patch owns, and scripts directly.
//
// States (on, switching): off (false, false); switching on (false, true) until the element's
// animation 149 has played forwards (ApplyFinal then turns it on); on (true, false); switching off
// (true, true) until animation 149 has played backwards. Apply during a switch completes it and
// starts the opposite one; a one-way patch, once on, stays on. ForceReset puts any state back to
// off at once.
//
// Patches are read from the proto-level ("TUPO") and the mission ("POUF"); the grid registers
// each on its layer with its sectors and owns it, the engine owns its element. Once registered,
// the patch owns none of its masks, obstacles, sectors or doors (the grid does) but its second
// area, which only it holds.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class KXFile;
class VLDoor;
class VLElementActor;
class VLFastFindGrid;
class VLLine;
class VLMask;
class VLPatchElementInterface;
class VLSector;
class VLSectorPatch;
class VLSightObstacle;

class VLPatch {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLpatch";

    // The element's animations: shown while off, switching, shown while on.
    static constexpr VLanimation kAnimationOff = VLanimation(148);
    static constexpr VLanimation kAnimationSwitch = VLanimation(149);
    static constexpr VLanimation kAnimationOn = VLanimation(150);

    // Off, not usable, no element, nothing in its lists.
    VLPatch() = default;
    // Leaves the scripts' handles; deletes the second area, and its other sectors until the grid
    // takes them (AddPatch); everything else belongs to the grid or the engine.
    ~VLPatch();
    VLPatch(const VLPatch&) = delete;
    VLPatch& operator=(const VLPatch&) = delete;

    // Reads one patch record of "TUPO" or "POUF": the element's record (the element made through
    // VLPatchElementInterface's factory and linked back), the usable flag (the initial usable flag
    // becomes true), the path switch, the element's three flags, the unused position and words,
    // reversible, background restoration, the off masks and obstacles, the off patch and obstacle
    // sectors, the same for on, the trigger area, the second area, doors trigger, an unused flag,
    // the doors and the layer. Masks are named by layer and place in that layer's mask list,
    // obstacles by place in layer 0's obstacle list, doors by place in the gate table. Off objects
    // start active, on objects inactive; a sector record without vertices is dropped (its id is
    // used all the same). Answers the bytes read. A truncated record, a layer, mask, obstacle or
    // gate outside its list, a gate that is no door, or no element factory is a fatal report.
    uint32_t InitializeFromProtoStream(KXFile& file, VLFastFindGrid* grid);

    // Switches the patch: completes a running switch first, then starts the switch from the state
    // reached (at once without switch animation). A one-way patch that is on does not switch off.
    void Apply();
    // Makes a switch take effect (the element calls it when its animation ends, after clearing
    // switching); with `keepActors` the actors in a switched path-graph area are not hurt.
    void ApplyFinal(bool keepActors);
    // Back to off at once, doors and background included, usable as at the start.
    void ForceReset();
    // With background restoration: on true draws the element's last switching frame into the map
    // picture (the element's animation and frame kept), on false puts the saved background back
    // and asks for a full redraw.
    void SwapBackground(bool on);
    // Each door of the door array exchanges its rights with its second set.
    void SwapDoors();
    // The objects of the state `on` become active, those of the other inactive; a path switch
    // switches its area of the path graph (hurting the actors caught there unless `keepActors`).
    void SwapObjects(bool on, bool keepActors);

    // A playable character (or a body it carries) walks into or out of the trigger area. A second
    // entry and leaving without having entered are reported and change nothing.
    void Enter(VLElementActor* actor);
    void Leave(VLElementActor* actor);

    // The tag "VLPatch", usable, 16 reserved bytes, the locked flag (streams above version 18),
    // the occupants (u16 count, element pointers), usable again, on, switching, the element's save
    // part, highlighted. Loading replays the saved state from off (ApplyFinal for on, Apply for
    // switching) and keeps the saved usable flag. A failed transfer is reported ("Serialize failed
    // reason is %s") and answers false.
    bool Serialize(KXFile& file);

    // The area of the trigger (the patch's own sector), null when the record had none.
    VLSectorPatch* GetTriggerArea() const { return mpTriggerArea; }

    bool mbOn = false;
    bool mbOneWay = false;
    bool mbUsable = false;
    bool mbInitialUsable = false;
    // The doors of the record become the patch's own doors (each door's patch) rather than the
    // doors whose rights it swaps.
    bool mbDoorsTrigger = false;
    bool mbUnused = false;
    bool mbBackgroundRestoration = false;
    bool mbElementWhenOff = false;
    bool mbSwitchAnimation = false;
    bool mbElementWhenOn = false;
    bool mbSwitching = false;
    // Set by scripts and saved; the level map does not read it.
    bool mbLocked = false;
    // The area of the path graph the patch switches: its state, layer and sector id.
    bool mbPathSwitch = false;
    uint32_t mulPathState = 0;
    uint16_t musPathLayer = 0;
    uint16_t musPathSector = 0;
    // The scenery element; the engine owns it.
    VLPatchElementInterface* mpElement = nullptr;
    KXList<VLMask*> mlistMasksOff;
    KXList<VLMask*> mlistMasksOn;
    KXList<VLSightObstacle*> mlistObstaclesOff;
    KXList<VLSightObstacle*> mlistObstaclesOn;
    KXList<VLSector*> mlistSectorsOff;
    KXList<VLSector*> mlistSectorsOn;
    KXList<VLLine*> mlistLinesOff;
    KXList<VLLine*> mlistLinesOn;
    uint16_t musLayer = 0;
    // Where the record places the patch; nothing reads it.
    KXGeoPoint2D mpointPosition;
    VLSectorPatch* mpTriggerArea = nullptr;
    VLSectorPatch* mpSecondArea = nullptr;
    // The patch sectors shown by the highlight while off and while on.
    VLSectorPatch* mpOffHighlight = nullptr;
    VLSectorPatch* mpOnHighlight = nullptr;
    KXArray<VLDoor*> marrayDoors;
    // The playable characters and carried bodies in the trigger area; not owned.
    KXList<VLElementActor*> mlistOccupants;
    // The map view marks the patch under the mouse pointer for one frame.
    bool mbHighlighted = false;
    // The patch's sectors are its own until the grid registers the patch.
    bool mbOwnsSectors = true;

private:
    // The element shown playing the animation from its first frame (or its last), or hidden.
    void ShowElement(VLanimation animation, bool atEnd);
    void HideElement();
    // Enter or Leave.
    void Walk(VLElementActor* actor, bool entering);
    // Reads one state's masks, obstacles and two sectors into the lists.
    void ReadState(KXFile& file, VLFastFindGrid& grid, bool on);
    // Reads a patch sector of the kind; null (the sector deleted) when it has no vertex.
    VLSectorPatch* ReadSector(KXFile& file, uint32_t type, bool active);
    VLFastFindGrid* Grid() const;

    VLFastFindGrid* mpGrid = nullptr;
};
