// The engine as a subscriber of the input bus.
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/humans/VLPCInterface.h"

// The handling of the map's messages (selection, mouse, the characters' messages) is the input's
// own work and joins with it; until then the engine takes no message.
void VLEngine::ReceiveMessage(const VLMessage&) {}

bool VLEngine::IsSelectable(VLPCInterface* pc) const { return pc->IsSelectable(); }

