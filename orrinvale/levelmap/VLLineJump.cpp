/*
 * Reads jump lines and links them in pairs through a gate. Both lines must have their zones before
 * Pair runs, because each takes its layer and owner from the zone of the other.
 */
#include "orrinvale/levelmap/VLLineJump.h"

#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "zozorev/core/KXList.h"

uint32_t VLLineJump::InitializeFromProtoStream(KXFile& file, const KXList<VLSectorJump*>& zones) {
    VLRecordReader reader(file, "orrinvale/VLline", "jump line");
    mFirstPoint = reader.ReadPoint();
    mfStartHeight = reader.Read<int16_t>();
    mSecondPoint = reader.ReadPoint();
    mfEndHeight = reader.Read<int16_t>();
    mpZone = zones[reader.Index(reader.Read<uint16_t>(), zones.GetSize(), "jump zone")];
    mpZone->marrayLines.InsertLast(this);
    return reader.GetBytesRead();
}

VLGateJump* VLLineJump::Pair(VLLineJump* a, VLLineJump* b, bool pairFlag) {
    a->mpOpposite = b;
    b->mpOpposite = a;
    // Both mpOpposite links must be set before this loop, which follows them to the other zone.
    // With an owner that is null or no motion area, the line joins no list.
    for (VLLineJump* line : {a, b}) {
        line->mbPairFlag = pairFlag;
        const VLSectorJump* otherZone = line->mpOpposite->mpZone;
        line->musLayer = otherZone->musLayer;
        line->mpOwner = otherZone->mpTarget;
        if (auto* area = dynamic_cast<VLSectorMotionArea*>(line->mpOwner)) area->mlistJumpLines.InsertLast(line);
    }
    auto* gate = new VLGateJump(a, b);
    a->mpGate = gate;
    b->mpGate = gate;
    return gate;
}
