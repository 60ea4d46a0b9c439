// The engine's side of the path requests: the path finder's worker turned on and off, the
// finished searches handed to the waiting movements one per frame, the failed ones kept back for
// 100 frames before they are given up, and the switching of the path graph when a patch changes
// state, with the actors standing in the switched area crushed when asked.
//
// Everything here runs on the main thread; the worker is met only through the path finder's own
// operations.
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPathFinderInterface.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"

namespace {

// Movement commands: the path became orders; waiting for a path.
constexpr VLcommand kPathTurnedIntoOrders = VLcommand(22);
// A failure is given up once this many frames have passed since its empty result.
constexpr uint32_t kFailureFrames = 100;
// The line a playable character says when it cannot get there.
constexpr uint16_t kCannotDoIt = 14;
// The damage that crushes an actor caught in a switched area.
constexpr VLcommand kCrushCommand = VLcommand(38);
constexpr uint16_t kCrushPoints = 1000;

}  // namespace

void VLEngine::TurnPathFinderOn() {
    if (mpPathFinder != nullptr) {
        mpPathFinder->TurnOn();
    }
}

void VLEngine::TurnPathFinderOff() {
    if (mpPathFinder != nullptr) {
        mpPathFinder->TurnOff();
    }
}

void VLEngine::ProcessPathRequests(const KXGeoBoundingBox2D& viewBox) {
    VLpathRequest* request = nullptr;
    KXGeoPolyLine2DList path;
    if (mpPathFinder != nullptr && mpPathFinder->ProcessPathRequests(&request, path, viewBox) && request != nullptr) {
        // A movement that ended while its search ran (its sequence since dropped) takes nothing.
        VLSequenceElement* element = request->mpSequenceElement;
        if (element == nullptr || !mSequenceManager.Exists(element)) {
            delete request;
        } else if (path.Size() == 0) {
            request->mulFailureFrame = mulFrameCounter;
            mlistPathRequests.InsertFirst(request);
        } else {
            element->meCommand = kPathTurnedIntoOrders;
            const KXList<KXGeoPoint2D>& points = path.GetPoints();
            const int32_t count = points.GetSize();
            // Point 0 is where the actor stands, unless its start had to be moved.
            const int32_t first = request->mulStartMoved != 0 ? 0 : 1;
            for (int32_t k = first; k < count; ++k) {
                VLOrder* order = nullptr;
                const bool reuse = k == first && element->mlistOrders.GetSize() > 0;
                if (reuse) {
                    // The hold order that translation left plays the first leg, as a new order.
                    order = element->mlistOrders[element->mlistOrders.GetSize() - 1];
                    order->NewID();
                } else {
                    order = new VLOrder();
                }
                order->meAnimation = request->meAnimation;
                order->mbParam2 = request->mulOrderFlag != 0;
                order->mptTarget = points[k];
                if (count > 1 && k == count - 1) {
                    order->mfValue = request->mfEndValue;
                    order->mpElement = request->mpTarget;
                }
                if (!reuse) {
                    element->InsertOrderAsLast(order);
                }
            }
            if (request->mpActor != nullptr) {
                request->mpActor->PostProcessPath(static_cast<VLSequenceElementMovement*>(element));
            }
            delete request;
        }
    }

    // Failures older than 100 frames are given up, oldest last in the list. Giving one up may end
    // elements and so cancel other requests: the count is read again on every pass.
    for (int32_t i = 0; i < mlistPathRequests.GetSize();) {
        VLpathRequest* failed = mlistPathRequests[i];
        if (failed->mulFailureFrame + kFailureFrames >= mulFrameCounter) {
            ++i;
            continue;
        }
        mlistPathRequests.Delete(i);
        VLElementActor* actor = failed->mpActor;
        if (actor != nullptr && actor->IsPlayableCharacter()) {
            if (VLHumanInterface* human = AsHuman(actor)) {
                human->HeroSpeaking(kCannotDoIt, 0, 255);
            }
        }
        VLSequenceElement* element = failed->mpSequenceElement;
        if (element != nullptr && mSequenceManager.Exists(element)) {
            element->meCommand = kPathTurnedIntoOrders;
            if (element->meState == VLSequenceElement::StateRunning) {
                element->SetState(VLSequenceElement::StateMerged, VLSequenceElement::LaterLevels);
            }
        }
        delete failed;
    }
}

void VLEngine::RemoveFailedPathRequest(VLElementActor* actor) {
    for (int32_t i = 0; i < mlistPathRequests.GetSize();) {
        VLpathRequest* request = mlistPathRequests[i];
        if (request->mpActor == actor) {
            mlistPathRequests.Delete(i);
            delete request;
        } else {
            ++i;
        }
    }
}

void VLEngine::PerformPathFinderStateChange(uint16_t layer, uint16_t state, uint32_t sector, bool bCrush) {
    KXList<VLSector*> switched;
    if (mpPathFinder != nullptr) {
        mpPathFinder->Suspend();
        // The path finder takes the area's sector before the switch.
        mpPathFinder->SetStateSector(layer, static_cast<uint16_t>(sector), state, switched);
        mpPathFinder->Resume();
    }
    if (!bCrush) {
        return;
    }
    const VLSector* area = sector == 0xFFFF ? mFastFindGrid.GetDefaultMotionArea()
                                            : mFastFindGrid.GetSectorById(static_cast<uint16_t>(sector));
    if (area == nullptr) {
        return;
    }
    for (int32_t i = 0; i < marrayActors.GetSize(); ++i) {
        VLElementActor* actor = marrayActors[i];
        const VLSpriteInterface& sprite = *actor->mpSprite;
        if (sprite.musLayer != layer || sprite.mpSector != area) {
            continue;
        }
        actor->InvalidateMovements();
        const KXGeoBoundingBox2D& moveBox = sprite.GetMoveBoxMap();
        for (int32_t s = 0; s < switched.GetSize(); ++s) {
            const VLSector* under = switched[s];
            if (under == nullptr || !under->mbox.IsIntersecting(moveBox) || !under->IsIntersecting(moveBox)) {
                continue;
            }
            actor->mbReserved = true;
            mSequenceManager.LaunchSequenceElement(
                "", 0, new VLSequenceElementDamage(1, kCrushCommand, actor, kCrushPoints, kCrushPoints));
        }
    }
}
