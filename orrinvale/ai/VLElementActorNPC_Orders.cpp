// The NPC's own orders: halting without telling the brain, the last real action of a sequence,
// the coin for a beggar, the scroll it carries, its enemies.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLElementActorNPC.h"

void VLElementActorNPC::Halt() { AI_PENDING("Halt"); }
bool VLElementActorNPC::IsLastRealAction(VLSequenceElement*) { return AI_PENDING("IsLastRealAction"); }
bool VLElementActorNPC::CanGiveMoneyToBeggar(VLElementActorHuman*) { return AI_PENDING("CanGiveMoneyToBeggar"); }
void VLElementActorNPC::GiveMoneyToBeggar(VLElementActorHuman*) { AI_PENDING("GiveMoneyToBeggar"); }
void VLElementActorNPC::AttachScroll(VLElementScroll*) { AI_PENDING("AttachScroll"); }
VLElementActorHuman* VLElementActorNPC::GetEnemy(uint16_t) { return AI_PENDING("GetEnemy"); }
bool VLElementActorNPC::IsBandManForest() const { return AI_PENDING("IsBandManForest"); }
