/*
 * Requests wait in mvecRequests, with no search run, until ProcessPathRequests hands them out or
 * they are cancelled or discarded. Ownership follows the queue: what is still in it is deleted
 * here, while a request handed out is no longer this object's to delete.
 */
#include "tests/support/SyncPathFinder.h"

#include "orrinvale/pathfinding/VLpathRequest.h"
#include "zozorev/core/KXList.h"

namespace zrtest {

SyncPathFinder::~SyncPathFinder() { DiscardRequests(); }

void SyncPathFinder::DiscardRequests() {
    for (VLpathRequest* request : mvecRequests) {
        delete request;
    }
    mvecRequests.clear();
}

void SyncPathFinder::Install() { VLPathFinderInterface::mpFactory = &SyncPathFinder::Make; }

// The numbers are only logged; the sectors appended are the same whatever they are.
void SyncPathFinder::SetStateSector(uint16_t layer, uint16_t sector, uint16_t switchIndex,
                                    KXList<VLSector*>& sectors) {
    Record("SetStateSector", layer, sector, switchIndex);
    for (VLSector* switched : mvecSwitchedSectors) {
        sectors.InsertLast(switched);
    }
}

void SyncPathFinder::AddPathRequest(VLpathRequest* request) {
    Record("AddPathRequest", request->mpActor);
    mvecRequests.push_back(request);
}

void SyncPathFinder::CancelPathRequest(VLElementActor* actor) {
    Record("CancelPathRequest", actor);
    for (auto entry = mvecRequests.begin(); entry != mvecRequests.end(); ++entry) {
        if ((*entry)->mpActor == actor) {
            // Only the actor's earliest request goes; returning at once also avoids using the
            // iterator that erase invalidates.
            delete *entry;
            mvecRequests.erase(entry);
            return;
        }
    }
}

bool SyncPathFinder::ProcessPathRequests(VLpathRequest** request, KXGeoPolyLine2DList& path,
                                         const KXGeoBoundingBox2D& visibleBox) {
    mboxLastVisible = visibleBox;
    // Polls of an empty queue count too, though they leave no log entry.
    ++mulAsked;
    if (mvecRequests.empty()) {
        return false;
    }
    *request = mvecRequests.front();
    mvecRequests.erase(mvecRequests.begin());
    const auto scripted = mPaths.find((*request)->mpActor);
    // A scripted path wins even when empty, without consulting the maker.
    if (scripted != mPaths.end()) {
        path = scripted->second;
    } else {
        path = mMaker ? mMaker(**request) : KXGeoPolyLine2DList();
    }
    Record("ProcessPathRequests", (*request)->mpActor);
    return true;
}

}  // namespace zrtest
