// What the level map reads of the mission engine. The engine implements it and hands itself to
// the grid it owns; tests give the grid a double.
#pragma once

#include <cstdint>

class KXFile;
class KXGeoBoundingBox2D;
class VLWaypoint;
class VLElement;
class VLElementActor;
class VLMobileInterface;
template <typename T> class KXArray;
template <typename T> class KXArrayAutoDelete;

class VLLevelMapEngine {
public:
    virtual ~VLLevelMapEngine() = default;

    // The mission's ambiance, one bit read from the mission's header: 2 fog, 4 night.
    virtual uint32_t GetAmbiance() const = 0;
    // The engine's frame counter, raised once per world tick.
    virtual uint32_t GetFrameCounter() const = 0;
    // The moving sceneries of the mission, in the engine's order; the grid's queries add what
    // travels with them to what the cells hold.
    virtual const KXArray<VLMobileInterface*>& GetMobiles() const = 0;
    // Writes an element as its creation id (0xFFFFFFFF for none), or reads one back into
    // `element` (none for 0xFFFFFFFF or an id no element holds). False after a report when the
    // transfer fails.
    virtual bool SerializeElementPointer(KXFile& file, VLElement*& element) = 0;
    // The mission's actors (elements of code & 3 == 0) in registration order; the script zones
    // find their occupants among them when the mission starts.
    virtual const KXArray<VLElementActor*>& GetActors() const = 0;
    // A patch switched an area of the path graph: the area of the layer and sector id (0xFFFF:
    // the default motion area) takes the state, with the path finder held meanwhile; with
    // `bCrush` the actors caught in the area are hurt and sent on again.
    virtual void PerformPathFinderStateChange(uint16_t layer, uint16_t state, uint32_t sector, bool bCrush) = 0;
    // The map's background picture changed: the map view draws it whole at the next frame.
    virtual void RequestFullRedraw() = 0;
    // A patrol path's check found the leg from waypoint `index` to `index` + 1 blocked: the
    // engine's display of bad paths records the path once and marks the leg. A level without a
    // world displays nothing.
    virtual void AddBadPathToDisplay(KXArrayAutoDelete<VLWaypoint*>& /*path*/, uint16_t /*index*/) {}
    // The move box (relative to its map point) of the mission's first playable character; false,
    // the box untouched, without one (a level without a world has none).
    virtual bool GetFirstPCMoveBox(KXGeoBoundingBox2D& /*box*/) const { return false; }
};
