// The occupants of the places actors walk into and out of (patches' trigger areas, script zones):
// an actor is listed once, in order of entry, and a playable character takes the body it carries
// along.
#pragma once

#include "zozorev/core/KXList.h"

class KXFile;
class VLElementActor;

// Lists an actor entering, or takes out an actor leaving; false, with the list unchanged, for an
// actor entering twice or leaving without having entered.
bool ChangeOccupants(KXList<VLElementActor*>& occupants, VLElementActor* actor, bool entering);
// The body a playable character carries, as an actor; null for none.
VLElementActor* GetCarriedActor(VLElementActor* actor);
// The occupants in a save stream: a u16 count, then each as an element pointer of the mission
// engine (its creation id). Loading replaces them; an id that names no actor leaves nobody. A failed
// transfer is reported ("Serialize failed reason is %s") and answers false.
bool SerializeOccupants(KXFile& file, KXList<VLElementActor*>& occupants);
