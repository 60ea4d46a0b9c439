// The global options the sound engine reads (sound switch, sample check, sounds and musics
// folders): the installed ones, else the program's own record.
#pragma once

#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/game/VLglobalOptions.h"

inline const VLGlobalOptionsInterface& GetSoundOptions() {
    return VLGlobalOptionsInterface::mpInstance != nullptr ? *VLGlobalOptionsInterface::mpInstance : gGlobalOptions;
}
