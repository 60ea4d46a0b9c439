/*
 * Transfers the door sector's active flag behind a stream tag; when the tag fails, the flag is not
 * touched.
 */
#include "orrinvale/levelmap/VLSectorDoor.h"

#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoRecord.h"

bool VLSectorDoor::Serialize(KXFile& file) {
    if (Toolbox::ValidateStream(file, "VLSectorDoor") < 0 || file.Serialize(&mbActive, 4) < 0)
        return KXGeoRecord::ReportFailure(file, "orrinvale/VLsector", __LINE__);
    return true;
}
