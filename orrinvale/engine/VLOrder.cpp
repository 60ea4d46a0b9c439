/*
 * Ties an order's lifetime to the sequence manager: each constructor takes the next id from the
 * shared counter and registers the order, and the destructor takes it out again. One list of
 * fields serves both saving and loading.
 */
#include "orrinvale/engine/VLOrder.h"

#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceManager.h"

VLOrder::VLOrder() : mulID(mulNextID++) { VLSequenceManager::Register(this); }

// The element and owner pointers are shared with the source; the copy is not entered in the
// owner's order list here.
VLOrder::VLOrder(const VLOrder& source)
    : mfValue(source.mfValue),
      mv3D(source.mv3D),
      mptTarget(source.mptTarget),
      mvDirection(source.mvDirection),
      meAnimation(source.meAnimation),
      mbParam1(source.mbParam1),
      mbParam2(source.mbParam2),
      mbParam3(source.mbParam3),
      mbParam4(source.mbParam4),
      mbParam5(source.mbParam5),
      mbParam6(source.mbParam6),
      mpElement(source.mpElement),
      mulID(mulNextID++),
      mpSequenceElement(source.mpSequenceElement) {
    VLSequenceManager::Register(this);
}

VLOrder::~VLOrder() { VLSequenceManager::Forget(this); }

bool VLOrder::Serialize(KXFile& file, VLSequenceElement* owner) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLOrder")) {
        return false;
    }
    if (fields.IsLoading() && VLSequenceManager::mpInstance != nullptr) {
        VLSequenceManager::mpInstance->mlistLoadedOrders.InsertLast(this);
    }
    // This sequence is the save layout, with mbParam2 after mbParam5. On loading, the saved id
    // replaces the one the constructor took.
    if (!fields.Value(meAnimation) || !fields.Bool(mbParam1) || !fields.Bool(mbParam3) || !fields.Bool(mbParam4) ||
        !fields.Bool(mbParam5) || !fields.Bool(mbParam2) || !fields.Bool(mbParam6) || !fields.Value(mfValue) ||
        !fields.Value(mulID) || !fields.Point(mptTarget) || !fields.Vector(mv3D) || !fields.Point(mvDirection) ||
        !SerializeElementPointerForEngine(file, &mpElement)) {
        return false;
    }
    mpSequenceElement = owner;
    return true;
}

bool VLOrder::SerializeStaticStuff(KXFile& file) {
    VLSaveFields fields(file, kSource);
    return fields.Tag("VLOrder::SerializeStaticStuff") && fields.Value(mulNextID);
}
