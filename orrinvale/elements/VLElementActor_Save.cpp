// The actor's save part: its fields in a fixed layout (100 bytes with the tag), the current and
// idle elements and the current order as the sequence manager's references, the post-seek
// sequence, the reserved points, the script class with the script's member variables, the tag
// again, then the element's part.
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "zozorev/core/Toolbox.h"

namespace {

const char* const kKey = "VLElementActor";

// The stream version from which the part holds mbElementStarted.
constexpr uint32_t kElementStartedVersion = 36;

// A sector as its id (0xFFFF none) through the level's form.
bool SectorPointer(VLSaveFields& fields, VLFastFindGrid* grid, VLSector*& sector) {
    if (grid != nullptr) {
        return grid->SerializeSectorPointer(fields.GetFile(), &sector);
    }
    // Without a level no sector can be named.
    uint16_t none = 0xFFFF;
    sector = nullptr;
    return fields.Value(none);
}

}  // namespace

bool VLElementActor::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    VLFastFindGrid* grid = mpGrid != nullptr ? mpGrid : VLFastFindGrid::mpFastFindGrid;
    if (!fields.Tag(kKey) || !fields.Value(mulLastOrderId) || !fields.Value(mulReportedAnimation) ||
        !fields.Value(mulActionState) || !fields.Bool(mbFrozen) || !fields.Bool(mbReservedA) ||
        !fields.Bool(mbAnticollisionDisabled) || !fields.Bool(mbReservedB) || !fields.Value(mfMaterialDistance) ||
        !fields.Bool(mbNewOrder) || !fields.Value(mfMaterialDistance) || !fields.Value(mulStatus) ||
        !fields.Value(mlCountdown) || !fields.Value(muwSeekLayer) || !fields.Bool(mbReservedD) ||
        !fields.Bool(mbReservedE) || !fields.Value(mfSeekDistance) || !fields.Bool(mbSeekToPoint) ||
        !fields.Bool(mbReservedC) || !fields.Bool(mbDoorSide) || !fields.Point(mReservedPoint) ||
        !fields.Point(mSeekTargetPosition) || !fields.Point(mMaterialDistancePoint) ||
        !SerializeElementPointerForEngine(file, &mpReservedNPC) ||
        !SerializeElementPointerForEngine(file, &mpSeekTarget) ||
        !SerializeElementPointerForEngine(file, &mpReservedElement) ||
        !SectorPointer(fields, grid, mpMaterialSector) || !SectorPointer(fields, grid, mpSeekSector)) {
        return false;
    }

    if (!VLSequenceManager::PreSerializePointer(file, &mpCurrentElement, false) ||
        !VLSequenceManager::PreSerializePointer(file, &mpIdleElement, false) ||
        !VLSequenceManager::PreSerializePointer(file, &mpCurrentOrder)) {
        return false;
    }
    if (file.GetStreamVersion() >= kElementStartedVersion) {
        if (!fields.Bool(mbElementStarted)) {
            return false;
        }
    } else if (loading) {
        mbElementStarted = false;
    }

    // The actor owns its post-seek sequence: a load replaces the one it held.
    bool postSeek = mpPostSeekSequence != nullptr;
    if (!fields.Bool(postSeek)) {
        return false;
    }
    if (loading) {
        delete mpPostSeekSequence;
        mpPostSeekSequence = postSeek ? new VLSequence() : nullptr;
    }
    if (postSeek && !mpPostSeekSequence->Serialize(file, false)) {
        return false;
    }

    uint16_t count = static_cast<uint16_t>(mlistReservedPoints.GetSize());
    if (!fields.Value(count)) {
        return false;
    }
    if (loading) {
        mlistReservedPoints.Destroy();
        // Appended as read: the count never sizes anything.
        for (uint16_t i = 0; i < count; ++i) {
            KXGeoPoint2D point;
            if (!fields.Point(point)) {
                return false;
            }
            mlistReservedPoints.InsertLast(point);
        }
    } else {
        for (int32_t i = 0; i < mlistReservedPoints.GetSize(); ++i) {
            KXGeoPoint2D point = mlistReservedPoints[i];
            if (!fields.Point(point)) {
                return false;
            }
        }
    }

    if (!Toolbox::SerializeString(file, mstrScriptClass)) {
        return false;
    }
    if (loading && !IsBound() && !mstrScriptClass.empty() && Toolbox::AreScriptsOn()) {
        mbScriptBound = true;
        BindScript();
    }
    if (IsBound() && !SerializeMemberVariable(file)) {
        return false;
    }
    if (!fields.Tag(kKey)) {
        return false;
    }
    return VLElement::Serialize(file);
}
