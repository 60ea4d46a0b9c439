// The brain's part of an NPC's save record, its forms of element references, positions and lists,
// and the detectable objects given back after a knock-out.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"

bool VLArtificialIntelligence::SerializeThisAI(KXFile&) { return AI_PENDING("SerializeThisAI"); }
bool VLArtificialIntelligence::SerializePointerToElement(VLElement**, KXFile&) {
    return AI_PENDING("SerializePointerToElement");
}
bool VLArtificialIntelligence::SerializeListOfPointersToActorsNPC(KXList<VLElementActorNPC*>&, KXFile&) {
    return AI_PENDING("SerializeListOfPointersToActorsNPC");
}
bool VLArtificialIntelligence::SerializeListOfPointersToHumans(KXList<VLElementActorHuman*>&, KXFile&) {
    return AI_PENDING("SerializeListOfPointersToHumans");
}
bool VLArtificialIntelligence::SerializeListOfPointersToObjects(KXList<VLElementObject*>&, KXFile&) {
    return AI_PENDING("SerializeListOfPointersToObjects");
}
bool VLArtificialIntelligence::SerializePosition(VLposition&, KXFile&) { return AI_PENDING("SerializePosition"); }
void VLArtificialIntelligence::RestoreDetectableObjects() { AI_PENDING("RestoreDetectableObjects"); }

bool VLReconnaissanceReport::Serialize(KXFile&) { return AI_PENDING("SerializeReconnaissanceReport"); }
