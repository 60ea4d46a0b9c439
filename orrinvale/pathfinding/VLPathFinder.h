// The path finder: plans the walking routes of actors around the static obstacles of the level, on
// a worker thread of its own, over the path graph that the level file carries after the motion
// areas in chunk "STAT". One path finder exists per mission, owned by the engine; the graph and
// the motion areas are held in its statics, shared by the main thread and the worker.
//
// One header, one source file per concern (VLPathFinder_<Concern>.cpp): the graph and its
// loading (VLPathFinder_Graph.cpp) with the construction and the freeing (VLPathFinder.cpp), the
// area states (VLPathFinder_States.cpp), the geometric tests of one size in one area
// (VLPathFinder_Reachability.cpp), the search (VLPathFinder_Search.cpp), the request queue with
// the worker thread (VLPathFinder_Requests.cpp), and the save part with the graph displays
// (VLPathFinder_Save.cpp).
//
// Threads: the worker reads the graph, the grid and the front request; the main thread owns the
// queue. The status byte and the two stop flags are atomics; the worker takes a handed request
// and leaves the search under the semaphore, which the Make operations also take; a search runs
// under the search lock, which Suspend and the graph displays take so that nothing reads or edits
// the graph while it runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "orrinvale/pathfinding/VLPathFinderInterface.h"
#include "orrinvale/pathfinding/VLmotionArea.h"
#include "orrinvale/pathfinding/VLpathGraph.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"

class KXEvent;
class KXFile;
class VLFastFindGrid;
class VLSector;
struct VLpathRequest;
struct SDL_Thread;
struct SDL_semaphore;
struct VLpathCommand;

class VLPathFinder : public VLPathFinderInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLpathfinder";

    // The source named by the reports on the path graph and its areas' states read from a level.
    static constexpr const char* kGraphSource = "orrinvale/VLpathfinder";

    // Frees what the statics still hold, takes the grid singleton and makes the two motion-layer
    // arrays, empty.
    VLPathFinder();
    // Turns the worker off, deletes the queued requests, frees the graph and the motion areas
    // (FreeGraph).
    ~VLPathFinder() override;
    // The engine's path finder (the interface's factory).
    static VLPathFinderInterface* Make() { return new VLPathFinder(); }
    VLPathFinder(const VLPathFinder&) = delete;
    VLPathFinder& operator=(const VLPathFinder&) = delete;

    // The graph and its loading (VLPathFinder_Graph.cpp) -------------------------------------------

    // Reads the graph part of "STAT", after the level map's motion reader: the half-diagonals
    // (also given to the grid's list), then per layer, area and obstacle the nodes with their
    // docking masks, corner, edges, condition and link indices, then the links, the link
    // configurations; resolves every index once; rebuilds the sector conversion and gives every
    // area sector its area index. The graph's layers and areas are the motion reader's. A count
    // that the chunk cannot hold, a layer or area count other than the motion reader's, an index
    // outside its table, a truncated record or a second graph is a fatal report; so is what the
    // search could not follow: a node without one docking mask per size, a link without one
    // configuration per size, a link listed by a node other than its source or leading out of its
    // source's area, a link cost that is negative or not finite, source and destination places of
    // a configuration that do not pair up.
    void InitializeGraphFromProtoStream(KXFile& file) override;
    // Takes over the grid and the two motion-layer arrays in place of its own (freeing the arrays
    // it held, not the grid).
    void SetObstacles(VLFastFindGrid* grid, VLmotionLayers* moveLayers, VLmotionLayers* alternativeMoveLayers);

    // The area index of a sector id: the first entry of the conversion table for it. An id no
    // area has is reported (not fatal) and gives area 0.
    static uint16_t ConvertSector(uint16_t sector);
    // The motion-layer arrays, made empty when there are none yet (the motion reader fills them).
    static VLmotionLayers& GetMoveLayers();
    static VLmotionLayers& GetAlternativeMoveLayers();
    // Frees the nodes, links, configurations, the per-layer, per-area and per-obstacle containers
    // of both graphs, the motion areas and their arrays, and empties every static of the graph and
    // of the search (ResetSearch). The destructor's work, and the tests' reset.
    static void FreeGraph();
    // Prepares the current area for a search: no end node, an empty open list, no distance found,
    // and every active node of the area's obstacles unvisited, g and h 1e10, f 2e10, no parent.
    static void ResetGraph();
    // The number of sizes of the graph.
    uint16_t GetNumberOfHalfDiagonals() const override { return static_cast<uint16_t>(mListHalfDiagonals.GetSize()); }

    // Area states (VLPathFinder_States.cpp) ---------------------------------------------------------
    // A state word per layer and area: sixteen 2-bit switch fields, each 01 or 10 (switch i is bits
    // 2i and 2i + 1). A node, a link or an obstacle sector is switched on while the area's word holds
    // every bit of its condition. Main thread only, between Suspend and Resume of the worker.

    // Stores the word and applies it to the area: nodes move between the obstacle's active and
    // switched-off lists, a kept or returning node's links between its active and inactive lists,
    // obstacle sectors between the area's motion area and its twin with their active flags and
    // lines. Appends the obstacle sectors switched on to `sectors`; true when a sector moved. An
    // area the graph does not have is reported and changes nothing.
    static bool SetStateArea(uint16_t layer, uint16_t area, uint32_t state, KXList<VLSector*>& sectors);
    // Toggles one switch of the area's word (switches 16 to 31 leave it as it is), then applies it.
    // A field at 00 or 11 is no switch: the toggle is refused with a report.
    static bool SetStateArea(uint16_t layer, uint16_t area, uint16_t switchIndex, KXList<VLSector*>& sectors);
    // The toggle for the area whose sector id is `sector` (ConvertSector).
    void SetStateSector(uint16_t layer, uint16_t sector, uint16_t switchIndex, KXList<VLSector*>& sectors) override;
    // Applies every area's stored word.
    static void SetStatesAll();
    // Writes the word into every area, applying nothing.
    static void InitializeAllStates(uint32_t state);
    // The default states: every switch at 01 (0x55555555), applied. Once, after the level's grid
    // is finished.
    void Initialize() override;
    // Every word 0; every switched-off node back to its active list, with its inactive links.
    static void MergeStates();
    // The word toggled at a switch: the field's low bit added when set, taken away otherwise;
    // switches 16 to 31 (and their images every 32 switches) leave it unchanged.
    static uint32_t ToggleState(uint32_t state, uint16_t switchIndex);

    // Geometry of one size in one area (VLPathFinder_Reachability.cpp) ------------------------------
    // The tests read the current layer, size and area that SelectSearch sets; places are 1
    // up-left, 2 up-right, 4 down-right, 8 down-left.

    // Sets the current layer, area, size index and half-diagonal; false, changing nothing, for a
    // layer, area or size the graph does not have.
    static bool SelectSearch(uint16_t layer, uint16_t area, uint16_t sizeIndex);
    // Where an actor of half-diagonal h stands at a place of the node, its box touching the corner
    // diagonally; (0, 0) for any other value.
    static KXGeoPoint2D DockingPoint(const VLpathGraphNode* node, uint8_t place, const KXGeoVector2D& h);
    // The next place round the node: 1, 2, 4, 8 clockwise; 1, 8, 4, 2 the other way.
    static uint8_t NextDockingPlace(uint8_t place, bool clockwise);
    // The places of a mask of 0 to 15; 0 for a larger value.
    static uint8_t NumberOfPlaces(uint8_t mask);
    // Whether the point lies in the quadrant around the place's docking point on the side given,
    // one of the two quadrants flanking the corner.
    static bool IsGoodDockingPlace(const KXGeoPoint2D& point, const VLpathGraphNode* node, uint8_t place,
                                   const KXGeoVector2D& h, bool side);
    // Whether a corner of the actor box at the point lies on the open side of one of the node's
    // edges.
    static bool IsUsefulLink(const KXGeoPoint2D& point, const VLpathGraphNode* node);
    // Whether the segment meets none of the current motion area's segments.
    static bool IsReachableFast(const KXGeoPoint2D& a, const KXGeoPoint2D& b);
    // Whether the actor box of the current size slides from a to b meeting no active wall line of
    // the current layer: the swept quadrilateral against the walls of the cells its long sides
    // cross. Cells outside the grid hold no wall.
    static bool IsReachableGrid(KXGeoPoint2D a, KXGeoPoint2D b);
    // Whether the actor box of the current size at the point lies on the grid and meets no active
    // wall line.
    static bool ObjectPositionAutorized(const KXGeoPoint2D& point);
    // The places of the mask that the point reaches: it lies in a quadrant flanking the place's
    // docking point (either side), and the box slides straight from it to that point.
    static uint8_t ReachedPlaces(const KXGeoPoint2D& point, const VLpathGraphNode* node, uint8_t mask);
    // Puts on the open list the active nodes of the current area near the start from which a
    // docking place is reached straight, each with its departure places.
    static void LinkSource(const KXGeoPoint2D& start, const KXGeoPoint2D& goal);

    // The search (VLPathFinder_Search.cpp) ----------------------------------------------------------
    // One at a time, on the worker thread; its statics are the worker's while it searches.

    // The route of an actor of the size from the start to the goal inside the area of the sector:
    // in mPath; true when found (false, mPath empty, otherwise). The straight way is tried first
    // only when the front request's start was moved. A layer, area or size the graph does not have
    // finds nothing.
    static bool FindPath(uint16_t layer, uint16_t sector, uint16_t sizeIndex, const KXGeoPoint2D& start,
                         const KXGeoPoint2D& goal);
    // The same in an area given by its index, with the request's start-moved flag: the worker's
    // search, which reports nothing and reads no request (the area of the handed request is looked
    // up on the main thread, its fields copied under the semaphore).
    static bool FindPathInArea(uint16_t layer, uint16_t area, uint16_t sizeIndex, const KXGeoPoint2D& start,
                               const KXGeoPoint2D& goal, bool startMoved);
    // The A* loop on the open list LinkSource prepared: the node that ends the search, or null.
    static VLpathGraphNode* FindPathNodes(const KXGeoPoint2D& goal);
    // Inserts a node into the open list by f: before the first entry whose f is not smaller, unless
    // an entry met after the head is the node itself.
    static void AddToListOpenNodes(VLpathGraphNode* node);
    static float EstimateDistance(const KXGeoPoint2D& a, const KXGeoPoint2D& b);
    // Adds in front of the path the docking points round the link's destination, from the exit
    // places back to where the link arrives; answers the places at the link's source that lead
    // there (0 when none).
    static uint8_t PassAroundNode(const VLpathGraphLink* link, uint8_t exitPlaces, KXGeoPolyLine2DList& path);
    // The same round the route's first node, back to its departure places.
    static void PassAroundLastNode(const VLpathGraphNode* node, uint8_t departurePlaces, uint8_t exitPlaces,
                                   KXGeoPolyLine2DList& path);
    // Copies the last route into `path` and marks the worker idle.
    static void GetPath(KXGeoPolyLine2DList& path);
    static void SetNumberOfAttempts(uint16_t attempts) { muwNumberOfAttempts = attempts; }
    // The request queue and the worker (VLPathFinder_Requests.cpp) ---------------------------------
    // Main thread, but for the worker's loop and its search step.

    // Moves the start of a request whose actor's box is not on authorised ground to the nearest
    // free place (start moved); when there is none the actor is stopped and waits, and the request
    // is reported and deleted. Then queues it: behind the last request of a priority not greater;
    // else at the front, or second when the front is handed to the worker.
    void AddPathRequest(VLpathRequest* request) override;
    // Cancels the front request when it is the actor's (its search stops; the path finder
    // deletes it), and deletes the actor's first request behind the front.
    void CancelPathRequest(VLElementActor* actor) override;
    // Once per frame: hands back the finished front request with its path (true; a cancelled one
    // is deleted and gives false with no request), re-ranks the visible and not-visible requests
    // and hands the next front to the worker.
    bool ProcessPathRequests(VLpathRequest** request, KXGeoPolyLine2DList& path,
                             const KXGeoBoundingBox2D& visibleBox) override;
    // Switch the walk of the actor's first queued request, and its size index.
    void MakeFast(VLElementActor* actor) override;
    void MakeSlow(VLElementActor* actor) override;
    void MakeUpright(VLElementActor* actor) override;
    void MakeCrouched(VLElementActor* actor) override;
    // Starts the worker (the front request, if any, is handed to it at once); true when it runs.
    bool TurnOn() override;
    // Stops the worker, cutting its search short, and waits for it to end.
    void TurnOff() override;
    // Holds the worker: returns once no search runs (a running one is cut short). Resume lets it
    // go again; the front is then searched anew at the next ProcessPathRequests.
    void Suspend() override;
    void Resume() override;
    uint8_t GetStatus() const override { return mubStatus; }
    void SetSpeed(uint8_t speed) { mubSpeed = speed; }
    uint8_t GetSpeed() const { return mubSpeed; }
    // Searches the front request anew: a copy of it goes right behind it and the running search's
    // result is thrown away.
    void RestartPathRequests();
    // Whether a queued request belongs to the sequence element of that identifier (the front only
    // while it is not cancelled).
    bool CheckSequenceElementPresent(uint32_t id) const;
    void ExecuteCommand(VLpathCommand*) {}
    // The queue, front first.
    const KXList<VLpathRequest*>& GetRequests() const { return mlistRequests; }

    // The worker's step for a handed request (status 2): takes it (status 4), searches, and leaves
    // the result (status 3) unless it was stopped meanwhile. False when no request was handed.
    // The worker thread runs it; tests run it on their own thread.
    static bool SearchHandedRequest();
    // Test seam: TurnOn starts no thread; the tests run the worker's step themselves.
    static void SetThreadless(bool threadless) { mbThreadless = threadless; }
    // The program's semaphore "pathfinder" (start-up makes it, and destroys it at exit; tests make
    // their own). TurnOn makes one when there is none.
    static void CreateSemaphore();
    static void DestroySemaphore();

    // Save part and graph displays (VLPathFinder_Save.cpp) -------------------------------------------

    // The tag of "VLPathFinder"; a false flag; the queued requests (a cancelled front left out);
    // every area's state word. Loading turns the worker off, replaces (and deletes) the queued
    // requests, applies the state words and turns the worker on again. A failed transfer is
    // reported and answers false at once.
    bool Serialize(KXFile& file) override;
    // The legs of the active links usable by the size (blue, or red when switchable), and the
    // docking places of every node in view (white ticks), on the screen. Walk the graph while no
    // search runs.
    void DrawGraph(const KXGeoBoundingBox2D& view, float zoom, uint16_t sizeIndex) override;
    void DrawNodes(const KXGeoBoundingBox2D& view, float zoom, uint16_t sizeIndex) override;

    // Test seam: the search's statics as the constructor leaves them (no current area, no
    // request, the ignore flag clear, status 0, one attempt, no route).
    static void ResetSearch();

    // The size indices' half-diagonals, in file order.
    inline static KXArray<KXGeoVector2D> mListHalfDiagonals;
    // Layer, area, obstacle: the nodes switched on; and the twin holding those switched off.
    inline static VLpathGraphLayers mListPathGraphLayers;
    inline static VLpathGraphLayers mListAlternativePathGraphLayers;
    // One state word per layer and area, 0 after loading.
    inline static KXArray<KXArray<uint32_t>> marrayStates;
    // Layer, area: the motion areas (the level map's reader fills them), and their twins.
    inline static VLmotionLayers* mlpListMoveLayers = nullptr;
    inline static VLmotionLayers* mlpListAlternativeMoveLayers = nullptr;
    // Sector id to area index.
    inline static KXArray<SectorToArea> mListSectorConversion;
    // The node arrays, one per obstacle, for freeing.
    inline static KXList<VLpathGraphNode*> listAllNodes;
    // Every link and every configuration of the level, in file order.
    inline static VLpathGraphLink* pAllLinks = nullptr;
    inline static uint32_t mulLinkCount = 0;
    inline static VLpathGraphLinkConfiguration* pAllLinkConfigurations = nullptr;
    inline static uint32_t mulLinkConfigurationCount = 0;
    // The level map's grid.
    inline static VLFastFindGrid* mlpFastFindGrid = nullptr;

    // The search: the current layer, area (its obstacles in the active graph, and its motion area),
    // size index and half-diagonal; the open list by ascending f; the node that ended the search;
    // the best f of a node reaching the goal (2e10 for none); the goal nodes a search looks for
    // before it stops; the route.
    inline static uint16_t muwCurrentLayer = 0;
    inline static VLpathGraphObstacles* mlpCurrentPathGraphArea = nullptr;
    inline static VLmotionArea* mlpCurrentMotionArea = nullptr;
    inline static uint16_t muwCurrentHalfDiagonal = 0;
    inline static KXGeoVector2D mCurrentHalfDiagonal;
    inline static KXList<VLpathGraphNode*> mListOpenNodes;
    inline static VLpathGraphNode* mlpEndNode = nullptr;
    inline static float mfShortestDistanceFound = 2e10f;
    inline static uint16_t muwNumberOfAttempts = 1;
    inline static KXGeoPolyLine2DList mPath;

    // Shared with the request queue and the worker: the request being searched (the queue's
    // front), the flag that throws its result away and stops its search, and the worker's status
    // (0 off, 1 idle, 2 handed a request, 3 result ready, 4 searching, 5 suspended).
    inline static VLpathRequest* mlpPathRequest = nullptr;
    inline static std::atomic<bool> mbIgnore{false};
    inline static std::atomic<uint8_t> mubStatus{0};
    // Set by Suspend and TurnOff: the running search stops without cancelling its request.
    inline static std::atomic<bool> mbCutShort{false};

private:
    // The worker thread's loop.
    static int MainLoop(void*);
    // Hands the front request to the worker (status 2), a cancelled front deleted first; status 1
    // when the queue is empty.
    void Start();
    // Deletes the front request (its search done or never started) and clears the cancel flag.
    void DeleteFront();
    // The re-ranking of the requests behind the last of priority 0 or 1 by the visible box.
    void Rerank(const KXGeoBoundingBox2D& visibleBox);
    // The actor's first queued request, or null.
    VLpathRequest* FirstRequestOf(const VLElementActor* actor) const;

    SDL_Thread* mpThread = nullptr;
    // On: a thread runs, or (threadless) TurnOn was called.
    bool mbOn = false;
    uint8_t mubSpeed = 2;
    KXList<VLpathRequest*> mlistRequests;
    inline static KXEvent* meventWakeUp = nullptr;
    // The area of the handed request, looked up (and reported when unknown) on the main thread.
    inline static uint16_t muwHandedArea = 0;
    inline static std::atomic<bool> mbThreadDone{true};
    inline static SDL_semaphore* mpSemaphore = nullptr;
    inline static std::mutex mSearchLock;
    inline static bool mbThreadless = false;

    // A fatal report ends the process wherever it stands, a graph half read included, and the
    // statics above are torn down at its exit without what their lists point to: the owner of the
    // graph frees it first (FreeGraph), unless a worker thread is still running over it. Declared
    // after every static it frees, it is destroyed before them.
    struct GraphOwner {
        ~GraphOwner();
    };
    inline static GraphOwner mGraphOwner;

    // Frees the motion areas of the arrays and the arrays; null afterwards.
    static void FreeMoveLayers(VLmotionLayers*& layers);
};
