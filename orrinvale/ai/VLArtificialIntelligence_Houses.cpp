// Houses, doors and local alarms: the nearest door to flee to, the fight when enemies meet in a
// house, the civilians who panic around an NPC, and the soldiers an NPC may report to.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"

VLGate* VLArtificialIntelligence::GetNearestDoor(KXGeoPoint2D*, bool) { return AI_PENDING("GetNearestDoor"); }
void VLArtificialIntelligence::EnemyInHouseAlert() { AI_PENDING("EnemyInHouseAlert"); }
void VLArtificialIntelligence::InitBattleBeforeDoor(KXList<VLElementActorHuman*>&, KXList<VLElementActorHuman*>&) {
    AI_PENDING("InitBattleBeforeDoor");
}
void VLArtificialIntelligence::NearbyCiviliansPanic() { AI_PENDING("NearbyCiviliansPanic"); }
void VLArtificialIntelligence::CreateListOfSoldiersYouCanAlert(VLposition, VLreportType) {
    AI_PENDING("CreateListOfSoldiersYouCanAlert");
}
