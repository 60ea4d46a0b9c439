#include "orrinvale/engine/VLSequenceElementDamage.h"

#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/humans/VLSwordInterface.h"
#include "zozorev/core/KXFile.h"

namespace {

const char* const kSource = "VLSequenceElementDamage";

// The sword pointer form; without the weapons installed, only the form of no sword.
bool SerializeSword(VLSaveFields& fields, VLSword*& sword) {
    if (VLSwordInterface::mpInstance != nullptr) {
        return VLSwordInterface::mpInstance->SerializePointer(fields.GetFile(), sword);
    }
    bool present = sword != nullptr;
    if (!fields.Bool(present)) {
        return false;
    }
    // A sword cannot be written or read without the weapons.
    return !present || fields.Fail();
}

}  // namespace

VLSequenceElementDamage::VLSequenceElementDamage() : VLSequenceElement(KindDamage) {}

VLSequenceElementDamage::VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim,
                                                 VLElement* origin)
    : VLSequenceElement(KindDamage, level, command, victim), mpOrigin(origin) {}

VLSequenceElementDamage::VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim,
                                                 VLElement* origin, uint16_t damage, uint16_t concussion)
    : VLSequenceElement(KindDamage, level, command, victim),
      mpOrigin(origin),
      muwDamage(damage),
      muwConcussionDamage(concussion) {}

VLSequenceElementDamage::VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim,
                                                 uint16_t damage, uint16_t concussion)
    : VLSequenceElement(KindDamage, level, command, victim), muwDamage(damage), muwConcussionDamage(concussion) {}

VLSequenceElementDamage::VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim,
                                                 VLElement* origin, VLElement* arrow, uint16_t damage)
    : VLSequenceElement(KindDamage, level, command, victim), mpOrigin(origin), muwDamage(damage), mpArrow(arrow) {}

VLSequenceElementDamage::VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim,
                                                 VLElement* origin, uint16_t concussion, VLaction action)
    : VLSequenceElement(KindDamage, level, command, victim),
      mpOrigin(origin),
      muwConcussionDamage(concussion),
      mbHitHarder(action == 3) {}

VLSequenceElementDamage::VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim,
                                                 VLElement* origin, VLSword* sword, VLswordStrike strike)
    : VLSequenceElement(KindDamage, level, command, victim), mpOrigin(origin), mpSword(sword), meSwordStrike(strike) {}

VLSequenceElement* VLSequenceElementDamage::CreateCopy() {
    auto* copy = new VLSequenceElementDamage(muwLevel, meCommand, mpActor, mpOrigin, mpSword, meSwordStrike);
    copy->Copy(this);
    copy->muwDamage = muwDamage;
    copy->muwConcussionDamage = muwConcussionDamage;
    copy->mbHitHarder = mbHitHarder;
    copy->mpArrow = mpArrow;
    return copy;
}

bool VLSequenceElementDamage::Serialize(KXFile& file, bool links) {
    if (!VLSequenceElement::Serialize(file, links)) {
        return false;
    }
    VLSaveFields fields(file, kSource);
    return fields.Bool(mbHitHarder) && fields.Value(meSwordStrike) && fields.Value(muwConcussionDamage) &&
           fields.Value(muwDamage) && SerializeElementPointerForEngine(file, &mpOrigin) &&
           SerializeSword(fields, mpSword) && SerializeElementPointerForEngine(file, &mpArrow);
}
