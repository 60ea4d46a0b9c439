/*
 * Makes and frees the edges of the gate graph: a link is one heap record that Link puts in a side
 * list of both gates and in the global list, and the global list is the one that deletes it.
 */
#include "orrinvale/levelmap/VLGate.h"

#include <cmath>

#include "orrinvale/levelmap/VLLevelMapCommon.h"
#include "orrinvale/script/VLScriptInterface.h"

KXList<VLlinkGate*> glistAllGateLinks;

// The gates' own side lists keep their pointers, so no gate may follow its links after this.
void DeleteAllGateLinks() {
    for (int32_t i = 0; i < glistAllGateLinks.GetSize(); ++i) delete glistAllGateLinks[i];
    glistAllGateLinks.Destroy();
}

VLGate::VLGate() = default;

VLGate::~VLGate() { VLScriptInterface::Forget(this); }

bool VLGate::IsActorAutorized(bool, VLElement*, bool, bool, bool) { return false; }

bool VLGate::Serialize(KXFile&) { return true; }

void VLGate::Link(VLGate* other) {
    // This side, the other's side: true for side A.
    const struct {
        bool mbThisA, mbOtherA;
    } pairings[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& pairing : pairings) {
        // Sectors are compared by address: gates with the same A and the same B sector get two
        // links, B to B and A to A.
        if (GetSector(pairing.mbThisA) != other->GetSector(pairing.mbOtherA)) continue;
        auto* link = new VLlinkGate{other, this, GetSector(pairing.mbThisA),
                                    vllevelmap::Distance(GetPoint(pairing.mbThisA), other->GetPoint(pairing.mbOtherA))};
        (pairing.mbThisA ? mlistLinksA : mlistLinksB).InsertLast(link);
        (pairing.mbOtherA ? other->mlistLinksA : other->mlistLinksB).InsertLast(link);
        glistAllGateLinks.InsertLast(link);
    }
}
