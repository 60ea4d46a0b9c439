// The NPC's hearing: the volume of a noise as this NPC hears it, and its deafness, which decays
// and rises to the level's covering sounds.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLElementActorNPC.h"

void VLElementActorNPC::SetNoiseVolume(VLnoise&, VLElement*) { AI_PENDING("SetNoiseVolume"); }
uint16_t VLElementActorNPC::GetHearVolume(VLnoise*) { return AI_PENDING("GetHearVolume"); }
uint16_t VLElementActorNPC::GetDeafness() { return AI_PENDING("GetDeafness"); }
void VLElementActorNPC::UpdateHearing(uint8_t, uint16_t) { AI_PENDING("UpdateHearing"); }
