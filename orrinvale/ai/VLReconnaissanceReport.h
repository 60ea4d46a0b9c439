// What a brain knows about an incident it may report: where, how serious, the humans found lying
// and the soldier missing from his post. Every brain holds one, empty at first; the soldiers'
// reports build and merge them. The report owns its list, not the elements.
#pragma once

#include "orrinvale/ai/VLAIVocabulary.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXList.h"

class KXFile;
class VLElementActorHuman;
class VLElementActorNPC;

class VLReconnaissanceReport {
public:
    // Its record in the brain's part of a save game, both directions.
    bool Serialize(KXFile& file);

    // Where the reported thing is.
    VLposition mPosition;
    // The kind of report: the higher, the more serious.
    VLreportType mReportType = VLreportType(0);
    // The humans the report is about (bodies found lying).
    KXList<VLElementActorHuman*> mlistReportedHumans;
    // The soldier reported missing from his post, and whether he has been found since.
    VLElementActorNPC* mpMissingSoldier = nullptr;
    bool mbMissingSoldierFound = false;
};
