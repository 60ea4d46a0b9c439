/*
 * Builds, copies and saves the elements that bring a hurt to a victim. Each constructor fills the
 * fields its cause of harm needs and leaves the others at their header defaults, so a reader of
 * the element can tell the causes apart by null pointers and NoStrike. The sword has two ownership
 * cases: mpSword points either to a sword held elsewhere or to the one in mpOwnedSword, and
 * copying and loading keep the two members in step.
 */
#include "orrinvale/engine/VLSequenceElementDamage.h"

#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/humans/VLSword.h"
#include "zozorev/core/KXFile.h"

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

// Only the comparison with 3 survives from the action; the action itself is not stored.
VLSequenceElementDamage::VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim,
                                                 VLElement* origin, uint16_t concussion, VLaction action)
    : VLSequenceElement(KindDamage, level, command, victim),
      mpOrigin(origin),
      muwConcussionDamage(concussion),
      mbHitHarder(action == 3) {}

VLSequenceElementDamage::VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim,
                                                 VLElement* origin, VLSword* sword, VLswordStrike strike)
    : VLSequenceElement(KindDamage, level, command, victim), mpOrigin(origin), mpSword(sword), meSwordStrike(strike) {}

// Defaulted here rather than in the header, because destroying mpOwnedSword needs the full VLSword
// type.
VLSequenceElementDamage::~VLSequenceElementDamage() = default;

VLSequenceElement* VLSequenceElementDamage::CreateCopy() {
    auto* copy = new VLSequenceElementDamage(muwLevel, meCommand, mpActor, mpOrigin, mpSword, meSwordStrike);
    if (mpOwnedSword != nullptr) {
        // An owned sword is cloned, since sharing the pointer would leave the copy with a dangling
        // one once this element is deleted.
        copy->mpOwnedSword = std::make_unique<VLSword>(*mpOwnedSword);
        copy->mpSword = copy->mpOwnedSword.get();
    }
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
    // Saving and loading run through this same chain, so its order is the layout of the stream.
    if (!fields.Bool(mbHitHarder) || !fields.Value(meSwordStrike) || !fields.Value(muwConcussionDamage) ||
        !fields.Value(muwDamage) || !SerializeElementPointerForEngine(file, &mpOrigin)) {
        return false;
    }
    if (!file.IsLoading()) {
        if (!VLSword::SerializePointer(file, mpSword)) return false;
    } else {
        VLSword* read = nullptr;
        if (!VLSword::SerializePointer(file, read)) return false;
        // The element takes ownership of the sword just read, and any sword it owned before is
        // freed. If null was read, both pointers end up null.
        mpOwnedSword.reset(read);
        mpSword = read;
    }
    return SerializeElementPointerForEngine(file, &mpArrow);
}
