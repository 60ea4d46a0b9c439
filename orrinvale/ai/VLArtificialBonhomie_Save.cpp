// The civilian brain's record in an NPC's save record, after the shared brain's.
#include "orrinvale/ai/VLAIStreams.h"
#include "orrinvale/ai/VLArtificialBonhomie.h"
#include "zozorev/core/KXFile.h"

bool VLArtificialBonhomie::SerializeExactlyThisAI(KXFile& file) {
    const char* const source = "VLartificialbonhomie";
    VLSaveFields fields(file, source);
    if (!fields.Tag("VLArtificialBonhomie") || !fields.Value(muwHelpCries) || !fields.Value(muwBeggarSilence) ||
        !fields.Bool(mbStartFlag)) {
        return false;
    }
    if (!VLAIStreams::Element(fields, mpSavedElement)) return VLAIStreams::Fatal(source, __LINE__);
    return fields.Bool(mbMayGoAway);
}
