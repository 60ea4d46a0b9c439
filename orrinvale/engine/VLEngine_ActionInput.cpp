// Action input: the selection queries that the click handling and the tick ask.
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"

bool VLEngine::IsSelectedPCSwordfighting() const {
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        const VLHumanInterface* human = AsHuman(mlistSelectedPCs[i]->GetElement());
        if (human != nullptr && human->IsSwordfighting()) {
            return true;
        }
    }
    return false;
}
