/*
 * Reads or writes a player's sound options through one && chain, whose left-to-right order is the
 * record's layout and which stops at the first failure.
 */
#include "orrinvale/sound/VLSoundConfig.h"

#include "orrinvale/engine/VLSaveFields.h"

bool VLSoundConfig::Serialize(KXFile& file) {
    VLSaveFields fields(file, "VLSoundConfig");
    return fields.Tag("VLSoundConfig") && fields.Bool(mb3DSound) && fields.Bool(mbDeviceOption) &&
           fields.Value(muwDialogueLevel) && fields.Value(muwSpeechLevel) && fields.Value(muwEffectsLevel) &&
           fields.Value(muwMusicLevel) && fields.Value(muwRemarksLevel);
}
