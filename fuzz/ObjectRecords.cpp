// Fuzzes the readers of the mission file's object records. The first byte chooses the record
// (0 a bonus, 1 a scroll, 2 a script target), the rest is the record, read into a level of two
// layers with its default motion area, a floor over (200, 200)-(300, 300) and a wall (sight
// obstacles 0 and 1), and with the masters of the parchment and the bonuses. A record that cannot
// be read ends in a fatal report, which the frame catches; what was read is then placed and
// asked what the world asks of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzInput.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The animated sprite without sprite-script files: a target's script names are only recorded.
class FuzzSprite : public VLSprite {
public:
    using VLSprite::VLSprite;
    bool LoadFrameInfo(VLframeKind, const std::string&, const std::string&, bool) override { return true; }
};

VLSpriteInterface* MakeSprite(uint32_t code) { return new FuzzSprite(code); }

struct Level {
    Level() {
        VLElementLinks::mCurrent.mpSpriteFactory = &MakeSprite;
        Toolbox::SetScriptsSwitch([] { return false; });
        grid.SizeMap(8, 8);
        grid.SetLayerCount(2);
        grid.CreateDefaultMotionArea();
        floor.mboxScreen = KXGeoBoundingBox2D(200, 200, 300, 300);
        grid.GetSightObstacles().InsertLast(&floor);
        grid.GetSightObstacles().InsertLast(&wall);
        for (uint32_t type = 12; type <= 32; ++type) {
            if (type == 13) continue;
            VLElementObjectMaster::AddMasterObject(
                VLobjectType(type), new VLElementObjectMaster(static_cast<uint16_t>(0x3000 + type), VLobjectType(type)));
        }
    }
    VLFastFindGrid grid;
    VLSightObstacle floor{VLsightObstacleTypeFloor};
    VLSightObstacle wall{VLsightObstacleTypeStopsSight};
};

void Read(KXFile& file, uint8_t kind) {
    std::unique_ptr<VLElementObject> object;
    if (kind == 0) {
        object.reset(VLElementBonus::CreateBonusFromMissionStream(file));
    } else if (kind == 1) {
        auto scroll = std::make_unique<VLElementScroll>();
        scroll->InitializeFromMissionStream(file);
        scroll->Reveal();
        scroll->Hourglass();
        object = std::move(scroll);
    } else {
        VLElementTarget target;
        target.InitializeFromMissionStream(file);
        target.GetCommand(nullptr);
        target.GetQATitbit(nullptr);
        target.Hourglass();
        if (target.mfMaskTop < 1.0e15f && target.mpolyMask.Size() == 0) std::abort();
        return;
    }
    object->Hourglass();
    object->IsTakable(nullptr);
    const VLSpriteInterface& sprite = *object->mpSprite;
    if (sprite.musDirection > 15 || sprite.mulPositionValidity != VLPositionInterface::ValidAll) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Level* level = new Level();
    (void)level;
    if (size < 1) return 0;
    const uint8_t kind = static_cast<uint8_t>(data[0] % 3);
    fuzzinput::ReadInput(data + 1, size - 1, [kind](KXFile& file) { Read(file, kind); });
    VLElementScroll::ResetStatics();
    return 0;
}
