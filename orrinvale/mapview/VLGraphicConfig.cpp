#include "orrinvale/mapview/VLGraphicConfig.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace {

const char* const kSource = "VLgraphicconfig";

bool Failed(KXFile& file, int32_t line) {
    KXError(false, kSource, line, "Serialize failed reason is %s", file.TranslateLastError());
    return false;
}

}  // namespace

bool VLGraphicConfig::Serialize(KXFile& file) {
    // A stream cut inside the tag fails like a cut field (a tag that differs is fatal).
    if (file.IsLoading() && file.GetPosition() + 16 > file.GetSize()) {
        uint8_t tag[16] = {};
        file.Serialize(tag, 16);
        return Failed(file, __LINE__);
    }
    if (Toolbox::ValidateStream(file, "VLGraphicConfig") < 0) {
        return Failed(file, __LINE__);
    }
    for (bool* value : {&mbGroundAnimations, &mbTranslucentSprites, &mbMapMarkers, &mbViewConePattern}) {
        bool moved = *value;
        if (file.Serialize(&moved, 4) < 0) {
            return Failed(file, __LINE__);
        }
        *value = moved;
    }
    // The resolution reports its own failure.
    return mpointResolution.Serialize(file);
}
