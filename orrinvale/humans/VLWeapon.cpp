/*
 * Saves and loads an optional weapon for both weapon kinds, with a presence flag ahead of the
 * weapon's own data.
 */
#include "orrinvale/humans/VLWeapon.h"

#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLSword.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

#include <memory>

template <typename Weapon>
bool VLWeapon::SerializeWeaponPointer(KXFile& file, Weapon*& weapon) {
    bool present = weapon != nullptr;
    if (file.Serialize(&present, 4) < 0) {
        KXError(false, "VLWeapon", __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    if (!present) return true;
    // When saving, the flag was taken from the pointer itself, so it cannot be null here.
    if (!file.IsLoading()) return weapon->Serialize(file);
    // Held until handed over: a read that fails or is refused leaves nothing behind.
    auto read = std::make_unique<Weapon>();
    if (!read->Serialize(file)) return false;
    weapon = read.release();
    return true;
}

// The template's body is visible only in this source, so each weapon kind needs its own
// instantiation here to link.
template bool VLWeapon::SerializeWeaponPointer<VLSword>(KXFile& file, VLSword*& weapon);
template bool VLWeapon::SerializeWeaponPointer<VLBow>(KXFile& file, VLBow*& weapon);
