/*
 * Keeps the list of actors inside a place, finds the body an actor carries, and moves the list
 * through a save stream. One function serves saving and loading, with the file's direction
 * deciding whether the list is read or refilled.
 */
#include "orrinvale/levelmap/VLOccupants.h"

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoRecord.h"

bool ChangeOccupants(KXList<VLElementActor*>& occupants, VLElementActor* actor, bool entering) {
    const int32_t index = occupants.Find(actor, true);
    if (entering && index < 0) {
        occupants.InsertLast(actor);
        return true;
    }
    if (!entering && index >= 0) {
        occupants.Delete(index);
        return true;
    }
    return false;
}

VLElementActor* GetCarriedActor(VLElementActor* actor) {
    VLPCInterface* pc = AsPC(actor);
    return pc != nullptr ? AsActor(pc->GetCarriedBody()) : nullptr;
}

bool SerializeOccupants(KXFile& file, KXList<VLElementActor*>& occupants) {
    constexpr char kSource[] = "orrinvale/VLsector";
    auto count = static_cast<uint16_t>(occupants.GetSize());
    if (file.Serialize(&count, 2) < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    VLLevelMapEngine* engine = grid != nullptr ? grid->GetEngine() : nullptr;
    // Tested before the list is cleared, so loading without an engine fails with the occupants
    // unchanged; the count has already passed through the file.
    if (engine == nullptr) {
        KXError(false, kSource, __LINE__, "Occupants are saved without a mission");
        return false;
    }
    const bool loading = file.IsLoading();
    if (loading) occupants.Destroy();
    for (uint16_t i = 0; i < count; ++i) {
        VLElement* occupant = loading ? nullptr : occupants[i];
        // When saving, the call gets the listed actor; when loading, it starts from null and has
        // the pointer filled in. A failure part way through loading leaves the actors read so far
        // in the list.
        if (!engine->SerializeElementPointer(file, occupant)) return false;
        // An id that names no actor (a stream of another mission) leaves nobody inside.
        if (VLElementActor* actor = loading ? AsActor(occupant) : nullptr) occupants.InsertLast(actor);
    }
    return true;
}
