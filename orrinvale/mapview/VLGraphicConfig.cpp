/*
 * Saves and loads the options through one path, stopping at the first failed field.
 */
#include "orrinvale/mapview/VLGraphicConfig.h"

#include "orrinvale/engine/VLSaveFields.h"

bool VLGraphicConfig::Serialize(KXFile& file) {
    VLSaveFields fields(file, "VLgraphicconfig");
    if (!fields.Tag("VLGraphicConfig")) {
        return false;
    }
    for (bool* value : {&mbGroundAnimations, &mbTranslucentSprites, &mbMapMarkers, &mbViewConePattern}) {
        // Working on a copy leaves the option unchanged when its transfer fails.
        bool moved = *value;
        if (!fields.Bool(moved)) {
            return false;
        }
        *value = moved;
    }
    // The resolution reports its own failure.
    return mpointResolution.Serialize(file);
}
