/*
 * Finds a sector's script zone interface, testing the kind bit first so that only script sectors
 * reach the dynamic cast.
 */
#include "orrinvale/levelmap/VLScriptZoneInterface.h"

#include "orrinvale/levelmap/VLSector.h"

VLScriptZoneInterface* AsScriptZone(VLSector* sector) {
    return sector != nullptr && sector->IsOfType(VLsectorTypeScript) ? dynamic_cast<VLScriptZoneInterface*>(sector)
                                                                      : nullptr;
}
