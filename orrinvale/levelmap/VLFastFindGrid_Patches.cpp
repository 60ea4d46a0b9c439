// The level's patches: their registration, their chunks and the patch of a door.
#include <cstdio>
#include <memory>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLPatchElementInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "zozorev/core/Toolbox.h"

void VLFastFindGrid::AddPatch(VLPatch* patch, uint16_t layer, bool bLayerList) {
    VLgridLayerTemp& layerTemp = LayerTemp(layer);
    marrayPatches.InsertLast(patch);
    // The sector table takes the patch's sectors.
    patch->mbOwnsSectors = false;
    if (bLayerList) layerTemp.mPatches.push_back(patch);
    for (KXList<VLSector*>* sectors : {&patch->mlistSectorsOff, &patch->mlistSectorsOn})
        for (int32_t i = 0; i < sectors->GetSize(); ++i) AddSector((*sectors)[i], layer, true);
    VLSectorPatch* own = patch->GetTriggerArea();
    if (own == nullptr) return;
    AddSector(own, layer, true);
    if ((own->meType & VLsectorTypeEdgeLines) != 0) AddSectorLines(own, layer, true);
}

VLPatch* VLFastFindGrid::GetPatch(const VLDoor* door) const {
    if (door == nullptr) return nullptr;
    if (door->mpPatch != nullptr) return door->mpPatch;
    for (int32_t i = 0; i < marrayPatches.GetSize(); ++i)
        if (marrayPatches[i]->marrayDoors.Find(const_cast<VLDoor*>(door), true) >= 0) return marrayPatches[i];
    return nullptr;
}

void VLFastFindGrid::InitializePatchesFromStream(KXFile& file, bool bProtoLevel, KXList<VLElement*>& elements) {
    Toolbox::ChunkStart(file, bProtoLevel ? "TUPO" : "POUF", 3);
    VLRecordReader reader(file, kSource, "patch");
    const uint16_t count = reader.Read<uint16_t>();
    std::fprintf(stderr, "Initialize %u patches...", static_cast<unsigned>(count));
    for (uint16_t i = 0; i < count; ++i) {
        auto patch = std::make_unique<VLPatch>();
        // The element is the caller's from the moment it is made, even when the record fails; the
        // patch of a failed record is freed, so its element no longer points back to it.
        struct HandOver {
            VLPatch& patch;
            KXList<VLElement*>& elements;
            bool mbKept = false;
            ~HandOver() {
                if (patch.mpElement == nullptr) return;
                if (!mbKept) patch.mpElement->SetPatch(nullptr);
                elements.InsertLast(patch.mpElement->GetElement());
            }
        } handOver{*patch, elements};
        patch->InitializeFromProtoStream(file, this);
        AddPatch(patch.get(), patch->musLayer, true);
        patch.release();
        handOver.mbKept = true;
    }
    std::fprintf(stderr, " Ok.\n");
    Toolbox::ChunkEnd(file);
}
