// The path finder double: synchronous. It keeps the requests it is given (and owns them) in
// order, records every call, and hands back the front request at the next ProcessPathRequests
// with the path scripted for its actor, or else the one its path maker makes (neither: an empty
// path, a failed search).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "orrinvale/pathfinding/VLPathFinderInterface.h"
#include "tests/support/CallLog.h"
#include "tests/support/FixedRecord.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"

namespace zrtest {

class SyncPathFinder : public VLPathFinderInterface, public CallLog {
public:
    ~SyncPathFinder() override;

    // Makes the engine's path finder a SyncPathFinder (the factory of the interface).
    static void Install();
    static VLPathFinderInterface* Make() { return new SyncPathFinder(); }

    // The path handed back for the actor's requests.
    void SetPathFor(const VLElementActor* actor, const KXGeoPolyLine2DList& path) { mPaths[actor] = path; }
    // Makes the path of every request of an actor without a scripted one (empty: no way found).
    using PathMaker = std::function<KXGeoPolyLine2DList(const VLpathRequest&)>;
    void SetPathMaker(PathMaker maker) { mMaker = std::move(maker); }
    // Forgets (and deletes) the queued requests.
    void DiscardRequests();

    bool TurnOn() override {
        Record("TurnOn");
        return true;
    }
    void TurnOff() override { Record("TurnOff"); }
    void Suspend() override { Record("Suspend"); }
    void Resume() override { Record("Resume"); }
    uint8_t GetStatus() const override { return 1; }
    void Initialize() override { Record("Initialize"); }
    void InitializeGraphFromProtoStream(KXFile&) override { Record("InitializeGraphFromProtoStream"); }
    void SetStateSector(uint16_t layer, uint16_t sector, uint16_t switchIndex, KXList<VLSector*>& sectors) override;
    void AddPathRequest(VLpathRequest* request) override;
    void CancelPathRequest(VLElementActor* actor) override;
    bool ProcessPathRequests(VLpathRequest** request, KXGeoPolyLine2DList& path,
                             const KXGeoBoundingBox2D& visibleBox) override;
    void MakeCrouched(VLElementActor* actor) override { Record("MakeCrouched", actor); }
    void MakeUpright(VLElementActor* actor) override { Record("MakeUpright", actor); }
    void MakeSlow(VLElementActor* actor) override { Record("MakeSlow", actor); }
    void MakeFast(VLElementActor* actor) override { Record("MakeFast", actor); }
    uint16_t GetNumberOfHalfDiagonals() const override { return muwHalfDiagonals; }
    bool Serialize(KXFile& file) override {
        Record("Serialize");
        return SerializeFixedRecord(file, "SyncPathFinder");
    }
    void DrawGraph(const KXGeoBoundingBox2D&, float zoom, uint16_t sizeIndex) override {
        Record("DrawGraph", zoom, sizeIndex);
    }
    void DrawNodes(const KXGeoBoundingBox2D&, float zoom, uint16_t sizeIndex) override {
        Record("DrawNodes", zoom, sizeIndex);
    }

    // The queued requests, front first.
    std::vector<VLpathRequest*> mvecRequests;
    // The sectors SetStateSector lists.
    std::vector<VLSector*> mvecSwitchedSectors;
    uint16_t muwHalfDiagonals = 1;
    // What ProcessPathRequests was last asked with, and how often it was asked.
    KXGeoBoundingBox2D mboxLastVisible;
    uint32_t mulAsked = 0;

private:
    std::map<const VLElementActor*, KXGeoPolyLine2DList> mPaths;
    PathMaker mMaker;
};

}  // namespace zrtest
