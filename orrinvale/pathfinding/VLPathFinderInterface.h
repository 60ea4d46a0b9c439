// The path finder as the world uses it. The engine owns it (made through the factory below)
// and talks to it on the main thread only; its searches run on a worker thread, so a posted
// request is answered in a later frame through ProcessPathRequests.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPolyLine2DFwd.h"

class KXFile;
class VLElementActor;
class VLSector;
struct VLpathRequest;
template <typename T> class KXList;

class VLPathFinderInterface {
public:
    virtual ~VLPathFinderInterface() = default;

    // The worker thread: started (true when it runs), stopped (TurnOff waits for it), held and
    // released; its status (0 off, 1 idle, 2 handed a request, 3 result ready, 4 searching, 5 held).
    virtual bool TurnOn() = 0;
    virtual void TurnOff() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual uint8_t GetStatus() const = 0;
    // Prepares the search on the loaded graph; reads the graph from the rest of "STAT".
    virtual void Initialize() = 0;
    virtual void InitializeGraphFromProtoStream(KXFile& file) = 0;
    // Toggles one switch of the state word of the path-graph area whose sector id is `sector`, and
    // lists the obstacle sectors that it switched on.
    virtual void SetStateSector(uint16_t layer, uint16_t sector, uint16_t switchIndex, KXList<VLSector*>& sectors) = 0;
    // Takes the request and queues it by priority.
    virtual void AddPathRequest(VLpathRequest* request) = 0;
    // Drops the actor's request (or ignores the path of the one being searched).
    virtual void CancelPathRequest(VLElementActor* actor) = 0;
    // At most one finished request and its path per call, preferring actors inside the visible
    // box; true when one is handed back (the caller then owns the request).
    virtual bool ProcessPathRequests(VLpathRequest** request, KXGeoPolyLine2DList& path,
                                     const KXGeoBoundingBox2D& visibleBox) = 0;
    // Switch the movement of the actor's first queued request.
    virtual void MakeCrouched(VLElementActor* actor) = 0;
    virtual void MakeUpright(VLElementActor* actor) = 0;
    virtual void MakeSlow(VLElementActor* actor) = 0;
    virtual void MakeFast(VLElementActor* actor) = 0;
    // The number of size indices (half-diagonals) of the graph.
    virtual uint16_t GetNumberOfHalfDiagonals() const = 0;
    virtual bool Serialize(KXFile& file) = 0;
    // Debug displays on the screen, for one size index: the legs of the active links, and the
    // docking places of the nodes in the view box.
    virtual void DrawGraph(const KXGeoBoundingBox2D& view, float zoom, uint16_t sizeIndex) = 0;
    virtual void DrawNodes(const KXGeoBoundingBox2D& view, float zoom, uint16_t sizeIndex) = 0;

    // Makes the engine's path finder; the engine owns the result. Installed by the path finder
    // (tests install the synchronous double's).
    using Factory = VLPathFinderInterface* (*)();
    inline static Factory mpFactory = nullptr;
    static void ResetFactory() { mpFactory = nullptr; }
};
