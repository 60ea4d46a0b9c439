// The NPC's detection: its six lists of watched things, the rating of what it sees into suspicion
// and detection, the reports of bodies to friends, and the colour of its view cone.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLElementActorNPC.h"

void VLElementActorNPC::AddDetectable(VLElement*, VLdetectableType) { AI_PENDING("AddDetectable"); }
bool VLElementActorNPC::FindDetectable(VLElement*, VLdetectableType) { return AI_PENDING("FindDetectable"); }
bool VLElementActorNPC::DeleteDetectable(VLElement*, VLdetectableType) { return AI_PENDING("DeleteDetectable"); }
void VLElementActorNPC::MyDearFriendsPleasePleaseDetectMe() { AI_PENDING("MyDearFriendsPleasePleaseDetectMe"); }
void VLElementActorNPC::InformEveryoneOnMyResurrection() { AI_PENDING("InformEveryoneOnMyResurrection"); }
void VLElementActorNPC::RefreshDetection() { AI_PENDING("RefreshDetection"); }
void VLElementActorNPC::BlinkEnemy(VLElementActorHuman*) { AI_PENDING("BlinkEnemy"); }
void VLElementActorNPC::ClearAllSuspects() { AI_PENDING("ClearAllSuspects"); }
void VLElementActorNPC::GetAlertColor(uint8_t&, uint8_t&, uint8_t&) { AI_PENDING("GetAlertColor"); }
