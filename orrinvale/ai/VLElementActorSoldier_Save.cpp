// The soldier's part of a save game.
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/engine/VLSaveFields.h"

bool VLElementActorSoldier::Serialize(KXFile& file) {
    if (!VLElementActorNPC::Serialize(file)) return false;
    VLSaveFields fields(file, "VLElementActorSoldier.cpp");
    return fields.Tag("VLElementActorSoldier") && fields.Value(mulAppleSmell);
}
