// Interim answers of the interface operations whose concern is still to be built. Each block
// names the concern (and its source file) that takes it over: the owner moves the operation out
// of this file; the file goes when it is empty. The answers are the neutral ones: nothing happens,
// nothing is offered, the stored state is kept as it is given.
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLElementActorPC.h"

// Life, coma and damage (VLElementActorPC_Life.cpp) -----------------------------------------------------
void VLElementActorPC::ResetComa() { mpPCStatus->mbInComa = false; }
