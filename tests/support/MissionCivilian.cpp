/*
 * Fills a test civilian from its mission record and writes the chunk that holds such records.
 * Writer and reader must agree on the field order x, y, layer, money, because a record carries no
 * field names: a change on one side needs the same change on the other.
 */
#include "tests/support/MissionCivilian.h"

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tools/chunk/ChunkWriter.h"
#include "zozorev/core/KXFile.h"

namespace zrtest {

void MissionCivilian::InitializeFromMissionStream(KXFile& file) {
    float x = 0.0f;
    float y = 0.0f;
    uint16_t layer = 0;
    file.Serialize(&x, 4);
    file.Serialize(&y, 4);
    file.Serialize(&layer, 2);
    file.Serialize(&mulMoney, 4);
    mpSprite->mpointMap = KXGeoPoint2D(x, y);
    mpSprite->musLayer = layer;
    // The box reaches 5 to each side of the place: (100, 50) gives (95, 45) to (105, 55).
    mpSprite->mboxMoveMap = KXGeoBoundingBox2D(KXGeoPoint2D(x - 5.0f, y - 5.0f), KXGeoPoint2D(x + 5.0f, y + 5.0f));
}

bool PutCivilianChunk(ChunkWriter& out, const std::vector<CivilianRecord>& civilians) {
    if (!out.Begin("OILE", 3) || !out.Put(static_cast<uint16_t>(civilians.size()))) return false;
    for (const CivilianRecord& civilian : civilians) {
        if (!out.Put(civilian.x) || !out.Put(civilian.y) || !out.Put(civilian.layer) || !out.Put(civilian.money)) {
            return false;
        }
    }
    return out.End();
}

}  // namespace zrtest
