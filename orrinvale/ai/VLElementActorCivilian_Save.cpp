// The civilian's part of a save game: the NPC's part, then the next group of scrolls a beggar
// reveals. The profile, the scroll groups and the rest of the record come again from the mission.
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/engine/VLSaveFields.h"

bool VLElementActorCivilian::Serialize(KXFile& file) {
    if (!VLElementActorNPC::Serialize(file)) return false;
    VLSaveFields fields(file, "vlelementactorcivilian.cpp");
    return fields.Tag("VLElementActorCivilian") && fields.Value(mulNextGroup);
}
