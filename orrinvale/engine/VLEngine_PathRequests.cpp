// The engine's side of the path requests.
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/pathfinding/VLpathRequest.h"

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
