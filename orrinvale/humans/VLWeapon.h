// A weapon a human carries: a thin view on a design-table record, saved as the record's place in
// its table. The sword (VLSword) and the bow (VLBow) are its two kinds.
#pragma once

class KXFile;

class VLWeapon {
public:
    VLWeapon() = default;
    VLWeapon(const VLWeapon&) = default;
    VLWeapon& operator=(const VLWeapon&) = default;
    virtual ~VLWeapon() = default;

    // The record's place in the profile manager's table as a 32-bit word, -1 for none; false
    // after a report.
    virtual bool Serialize(KXFile& file) = 0;

protected:
    // The pointer form of the weapons (VLSword::SerializePointer): the presence byte, then the
    // weapon's own record; reading a true byte makes a new weapon of the kind that reads itself
    // (deleted again when that fails, the pointer left as it was), a false one leaves the pointer
    // as it was. A read never looks at the weapon the pointer held; its owner deletes it.
    template <typename Weapon>
    static bool SerializeWeaponPointer(KXFile& file, Weapon*& weapon);
};
