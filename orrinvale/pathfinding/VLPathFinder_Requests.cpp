// The path requests: their queue by priority, the per-frame hand-over of one finished path, the
// switching of a queued walk, and the worker thread that searches the front request.
//
// The status byte says who may touch what. The main thread changes it freely, but the worker's
// own changes (2 to 4 when it takes the handed request, 4 to 3 when its search is done) are
// compare-and-swaps under the semaphore, so a Suspend or a TurnOff in between is never
// overwritten. The front request is handed through mlpPathRequest before the status becomes 2 and
// is never deleted while the worker may read it: a cancelled front only raises the ignore flag and
// is deleted here once its search has returned (or before it started). The wake-up event latches,
// and the worker tests the status again after every wake, so no trigger is lost.
#include <SDL.h>
#include <SDL_thread.h>

#include <cstdio>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "zozorev/core/KXError.h"
#include "zozorev/input/KXEvent.h"

namespace {

// The status byte.
constexpr uint8_t kOff = 0;
constexpr uint8_t kIdle = 1;
constexpr uint8_t kHanded = 2;
constexpr uint8_t kReady = 3;
constexpr uint8_t kSearching = 4;
constexpr uint8_t kHeld = 5;

// Priorities: the poster's two, then the visible and not-visible ranks of the re-ranking.
constexpr uint8_t kVisible = 2;
constexpr uint8_t kNotVisible = 3;

// A walk switched by a Make operation: its animation, the new one and the posture whose size index
// the request takes (none: the index stays).
constexpr uint32_t kAnyAnimation = 0xFFFFFFFF;
constexpr uint32_t kSameSize = 0xFFFFFFFF;
struct WalkSwitch {
    uint32_t mulFrom;
    uint32_t mulTo;
    uint32_t mulPosture;
};
constexpr WalkSwitch kFast[] = {{6, 10, 1},   {16, 10, 1},  {305, 10, 1}, {303, 304, 1},
                                {35, 296, 4}, {38, 297, 4}, {20, 298, 5}, {21, 299, 5}};
constexpr WalkSwitch kSlow[] = {{10, 6, kSameSize}, {304, 303, kSameSize}, {296, 35, 4},
                                {297, 38, 4},       {298, 20, 5},          {299, 21, 5}};
constexpr WalkSwitch kUpright[] = {{16, 6, 1}};
constexpr WalkSwitch kCrouched[] = {{kAnyAnimation, 16, 10}};

// Holds the semaphore "pathfinder" for a scope, when there is one (without one no worker runs).
class Hold {
public:
    explicit Hold(SDL_sem* semaphore) : mpSemaphore(semaphore) {
        if (mpSemaphore != nullptr) SDL_SemWait(mpSemaphore);
    }
    ~Hold() {
        if (mpSemaphore != nullptr) SDL_SemPost(mpSemaphore);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    SDL_sem* mpSemaphore;
};

// The worker's lines go to the error stream: the logs behind KXError belong to the main thread.
void WorkerLine(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

// Under the semaphore: the worker may be copying the request's search fields.
template <size_t N>
void SwitchWalk(SDL_sem* semaphore, VLpathRequest* request, const VLElementActor* actor, const WalkSwitch (&table)[N]) {
    Hold hold(semaphore);
    if (request == nullptr) return;
    for (const WalkSwitch& entry : table) {
        if (entry.mulFrom != kAnyAnimation && entry.mulFrom != static_cast<uint32_t>(request->meAnimation)) continue;
        request->meAnimation = VLanimation(entry.mulTo);
        if (entry.mulPosture != kSameSize && actor->mpSprite != nullptr) {
            request->muwPathFinderIndex = actor->mpSprite->GetPathFinderIndex(VLposture(entry.mulPosture));
        }
        return;
    }
}

}  // namespace

void VLPathFinder::CreateSemaphore() {
    if (mpSemaphore == nullptr) mpSemaphore = SDL_CreateSemaphore(1);
}

void VLPathFinder::DestroySemaphore() {
    if (mpSemaphore != nullptr) SDL_DestroySemaphore(mpSemaphore);
    mpSemaphore = nullptr;
}

void VLPathFinder::AddPathRequest(VLpathRequest* request) {
    if (request == nullptr) return;
    // 1, 2. A start inside an obstacle is moved out of it first.
    request->mulStartMoved = 0;
    VLElementActor* actor = request->mpActor;
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    if (actor != nullptr && actor->mpSprite != nullptr && level != nullptr) {
        KXGeoBoundingBox2D box = actor->mpSprite->GetMoveBoxMap();
        if (!level->IsPositionAutorized(box, request->muwLayer)) {
            request->mulStartMoved = 1;
            if (!level->FindAutorizedPosition(box, request->muwLayer)) {
                actor->Stop(VLpriority(8));
                actor->Wait();
                const KXGeoPoint2D& at = actor->mpSprite->mpointMap;
                KXError(false, kSource, __LINE__,
                        "UNERH\xC3\x96RT : Path request impossible, character cannot be extracted from its obstacle "
                        "(%f,%f) !",
                        static_cast<double>(at.x), static_cast<double>(at.y));
                // Owned since the call, and never queued.
                delete request;
                return;
            }
            request->mpointStart = box.GetCenter();
        }
    }

    // 3. Behind the last request of a priority not greater; the front keeps its place while the
    // worker holds it or while it is cancelled.
    const int32_t count = mlistRequests.GetSize();
    if (count <= 1) {
        mlistRequests.InsertLast(request);
        return;
    }
    for (int32_t i = count - 1; i >= 1; --i) {
        if (mlistRequests[i]->mubPriority <= request->mubPriority) {
            mlistRequests.Insert(request, i + 1);
            return;
        }
    }
    const uint8_t status = mubStatus;
    if (status == kHanded || status == kReady || status == kSearching || mbIgnore) {
        mlistRequests.Insert(request, 1);
        if (request->mubPriority < mubSpeed) mubSpeed = request->mubPriority;
    } else {
        mlistRequests.InsertFirst(request);
    }
}

void VLPathFinder::CancelPathRequest(VLElementActor* actor) {
    const int32_t count = mlistRequests.GetSize();
    if (count > 0 && mlistRequests[0]->mpActor == actor) mbIgnore = true;
    for (int32_t i = 1; i < count; ++i) {
        if (mlistRequests[i]->mpActor == actor) {
            delete mlistRequests[i];
            mlistRequests.Delete(i);
            return;
        }
    }
}

bool VLPathFinder::ProcessPathRequests(VLpathRequest** request, KXGeoPolyLine2DList& path,
                                       const KXGeoBoundingBox2D& visibleBox) {
    const uint8_t status = mubStatus;
    if (status == kReady && mlistRequests.GetSize() > 0) {
        // 1. The worker waits: its route and the front are the main thread's now.
        GetPath(path);
        mlpPathRequest = nullptr;
        bool result = false;
        if (mbIgnore) {
            DeleteFront();
            path.Delete();
            if (request != nullptr) *request = nullptr;
        } else {
            VLpathRequest* front = mlistRequests[0];
            mlistRequests.Delete(0);
            if (request != nullptr) {
                *request = front;
                result = true;
            } else {
                delete front;
            }
        }
        if (mlistRequests.GetSize() > 0) {
            Rerank(visibleBox);
            Start();
        }
        return result;
    }
    // 2.
    if (status == kIdle && mlistRequests.GetSize() > 0) {
        if (mbIgnore) DeleteFront();
        Rerank(visibleBox);
        Start();
    }
    return false;
}

void VLPathFinder::Rerank(const KXGeoBoundingBox2D& visibleBox) {
    // 3. The covered part: the requests behind the last of priority 0 or 1; the front stays where
    // it is while it is cancelled.
    const int32_t count = mlistRequests.GetSize();
    int32_t first = count;
    bool changed = false;
    for (int32_t i = count - 1; i >= (mbIgnore ? 1 : 0); --i) {
        VLpathRequest* request = mlistRequests[i];
        if (request->mubPriority < kVisible) break;
        first = i;
        const bool inside = visibleBox.IsInside(request->mpointStart);
        if (request->mubPriority == kNotVisible && inside) {
            request->mubPriority = kVisible;
            changed = true;
        } else if (request->mubPriority != kNotVisible && !inside) {
            request->mubPriority = kNotVisible;
            changed = true;
        }
    }
    if (!changed) return;
    for (int32_t end = count - 1; end > first; --end) {
        bool swapped = false;
        for (int32_t i = first; i < end; ++i) {
            if (mlistRequests[i + 1]->mubPriority < mlistRequests[i]->mubPriority) {
                VLpathRequest* later = mlistRequests[i + 1];
                mlistRequests[i + 1] = mlistRequests[i];
                mlistRequests[i] = later;
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

void VLPathFinder::Start() {
    // 4. Only while the worker waits (status 1, off or held: it reads no request).
    if (mbIgnore && mlistRequests.GetSize() > 0) DeleteFront();
    if (mlistRequests.GetSize() == 0) {
        mlpPathRequest = nullptr;
        return;
    }
    mlpPathRequest = mlistRequests[0];
    mubSpeed = mlpPathRequest->mubPriority;
    muwHandedArea = ConvertSector(mlpPathRequest->muwSector);
    mubStatus = kHanded;
    if (meventWakeUp != nullptr) meventWakeUp->TriggerEvent();
}

void VLPathFinder::DeleteFront() {
    if (mlistRequests.GetSize() > 0) {
        if (mlistRequests[0] == mlpPathRequest) mlpPathRequest = nullptr;
        delete mlistRequests[0];
        mlistRequests.Delete(0);
    }
    mbIgnore = false;
}

VLpathRequest* VLPathFinder::FirstRequestOf(const VLElementActor* actor) const {
    for (int32_t i = 0; i < mlistRequests.GetSize(); ++i)
        if (mlistRequests[i]->mpActor == actor) return mlistRequests[i];
    return nullptr;
}

void VLPathFinder::MakeFast(VLElementActor* actor) { SwitchWalk(mpSemaphore, FirstRequestOf(actor), actor, kFast); }

void VLPathFinder::MakeSlow(VLElementActor* actor) { SwitchWalk(mpSemaphore, FirstRequestOf(actor), actor, kSlow); }

void VLPathFinder::MakeUpright(VLElementActor* actor) {
    SwitchWalk(mpSemaphore, FirstRequestOf(actor), actor, kUpright);
}

void VLPathFinder::MakeCrouched(VLElementActor* actor) {
    SwitchWalk(mpSemaphore, FirstRequestOf(actor), actor, kCrouched);
}

void VLPathFinder::RestartPathRequests() {
    if (mlistRequests.GetSize() == 0) return;
    // A copy searched anew; the front's running result is thrown away with the front.
    mlistRequests.Insert(new VLpathRequest(*mlistRequests[0]), 1);
    mbIgnore = true;
}

bool VLPathFinder::CheckSequenceElementPresent(uint32_t id) const {
    for (int32_t i = mbIgnore ? 1 : 0; i < mlistRequests.GetSize(); ++i) {
        const VLSequenceElement* element = mlistRequests[i]->mpSequenceElement;
        if (element != nullptr && element->mulID == id) return true;
    }
    return false;
}

// The worker --------------------------------------------------------------------------------------

bool VLPathFinder::TurnOn() {
    // 1.
    if (mbOn) {
        KXError(false, kSource, __LINE__, "PATHFINDER : already turned on !");
        return true;
    }
    // 2.
    CreateSemaphore();
    meventWakeUp = new KXEvent("");
    KXError(false, kSource, __LINE__, "PATHFINDER : Turned on !");
    // 3. A front cancelled while the worker was off is not searched.
    mbCutShort = false;
    if (mbIgnore) DeleteFront();
    if (mlistRequests.GetSize() > 0) {
        mlpPathRequest = mlistRequests[0];
        muwHandedArea = ConvertSector(mlpPathRequest->muwSector);
        mubStatus = kHanded;
    } else {
        mlpPathRequest = nullptr;
        mubStatus = kIdle;
    }
    // 4.
    if (!mbThreadless) {
        mbThreadDone = false;
        mpThread = SDL_CreateThread(&VLPathFinder::MainLoop, nullptr);
        if (mpThread == nullptr) {
            mbThreadDone = true;
            delete meventWakeUp;
            meventWakeUp = nullptr;
            KXError(false, kSource, __LINE__, "Pathfinder error : Cannot create thread.");
            return false;
        }
    }
    mbOn = true;
    return true;
}

void VLPathFinder::TurnOff() {
    // 1.
    if (!mbOn) {
        KXError(false, kSource, __LINE__, "PATHFINDER : Already turned off!");
        return;
    }
    // 2. The search stops at its next node; the front stays queued for the next TurnOn.
    KXError(false, kSource, __LINE__, "PATHFINDER : Turned off (status %d)!", static_cast<int>(mubStatus));
    {
        Hold hold(mpSemaphore);
        mubStatus = kOff;
        mbCutShort = true;
    }
    if (meventWakeUp != nullptr) meventWakeUp->TriggerEvent();
    // 3, 4. Joined, never killed.
    if (mpThread != nullptr) {
        std::fputs("Waiting thread...", stderr);
        SDL_WaitThread(mpThread, nullptr);
        std::fputs("Ok.\n", stderr);
    }
    mpThread = nullptr;
    mbCutShort = false;
    mlpPathRequest = nullptr;
    delete meventWakeUp;
    meventWakeUp = nullptr;
    mbOn = false;
}

void VLPathFinder::Suspend() {
    {
        Hold hold(mpSemaphore);
        mubStatus = kHeld;
    }
    // The worker takes no request now; a search it runs stops at its next node, and is over once
    // its lock is free.
    mbCutShort = true;
    { std::lock_guard<std::mutex> searchDone(mSearchLock); }
    mbCutShort = false;
    if (meventWakeUp != nullptr) meventWakeUp->TriggerEvent();
}

void VLPathFinder::Resume() {
    mubStatus = kIdle;
    if (meventWakeUp != nullptr) meventWakeUp->TriggerEvent();
}

bool VLPathFinder::SearchHandedRequest() {
    std::lock_guard<std::mutex> searching(mSearchLock);
    uint16_t layer = 0;
    uint16_t area = 0;
    uint16_t size = 0;
    KXGeoPoint2D start;
    KXGeoPoint2D goal;
    bool startMoved = false;
    {
        Hold hold(mpSemaphore);
        uint8_t expected = kHanded;
        if (!mubStatus.compare_exchange_strong(expected, kSearching)) return false;
        const VLpathRequest* request = mlpPathRequest;
        if (request == nullptr) {
            mubStatus = kIdle;
            return false;
        }
        layer = request->muwLayer;
        area = muwHandedArea;
        size = request->muwPathFinderIndex;
        start = request->mpointStart;
        goal = request->mpointGoal;
        startMoved = request->mulStartMoved != 0;
    }
    // Its result value is not looked at: an empty route is no path. Nothing here reports: the
    // logs belong to the main thread.
    FindPathInArea(layer, area, size, start, goal, startMoved);
    {
        Hold hold(mpSemaphore);
        uint8_t expected = kSearching;
        mubStatus.compare_exchange_strong(expected, kReady);
    }
    return true;
}

int VLPathFinder::MainLoop(void*) {
    WorkerLine("Entering pathfinder mainloop...\n");
    for (uint8_t status = mubStatus; status != kOff; status = mubStatus) {
        switch (status) {
            case kHanded:
                SearchHandedRequest();
                break;
            case kIdle:
            case kReady:
                if (!meventWakeUp->WaitForEvent(-1)) WorkerLine("Pathfinder error : WaitForEvent failed\n");
                break;
            case kHeld:
                WorkerLine("Pathfinder: entering sleep mode\n");
                while (mubStatus == kHeld) {
                    if (!meventWakeUp->WaitForEvent(-1)) WorkerLine("Pathfinder error : WaitForEvent failed\n");
                }
                WorkerLine("Pathfinder: exiting sleep mode\n");
                break;
            default:
                break;
        }
    }
    WorkerLine("COOL : Leaving pathfinder main loop\n");
    mbThreadDone = true;
    return 0;
}
