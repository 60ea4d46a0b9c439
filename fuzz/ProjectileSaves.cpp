// Fuzzes the readers of the projectiles' save parts. The first byte chooses the class (0 a plain
// projectile, 1 an arrow, 2 a purse, 3 a coin, 4 a net, 5 a wasp nest, 6 a wasp), the rest is
// its save part, read on a level of one layer whose only sector is the default motion area. The
// element's sprite is a stand-in whose own save part is one 32-bit word (as the tests' sprite
// double writes it). No mission engine runs: element pointers read as none. A part that cannot
// be read ends in a report (a fatal one is caught by the frame); what was read is then ticked
// and asked what the world asks of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzInput.h"
#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/elements/VLElementWasp.h"
#include "orrinvale/elements/VLElementWaspNest.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSprite.h"

namespace {

class FuzzSprite : public VLSprite {
public:
    using VLSprite::VLSprite;
    bool Serialize(KXFile& file) override { return file.Serialize(&mulMarker, 4) >= 0; }
    uint32_t mulMarker = 0;
};

VLSpriteInterface* MakeSprite(uint32_t code) { return new FuzzSprite(code); }

class Plain : public VLElementProjectile {
public:
    Plain() : VLElementProjectile(VLaction(0), nullptr) {}
};

struct Level {
    Level() {
        VLElementLinks::mCurrent.mpSpriteFactory = &MakeSprite;
        grid.SizeMap(8, 8);
        grid.SetLayerCount(1);
        grid.CreateDefaultMotionArea();
        grid.Finalize();
        VLElementLinks::mCurrent.mpGrid = &grid;
    }
    VLFastFindGrid grid;
};

std::unique_ptr<VLElementProjectile> Make(uint8_t kind) {
    switch (kind) {
    case 0: return std::make_unique<Plain>();
    case 1: return std::make_unique<VLElementArrow>();
    case 2: return std::make_unique<VLElementPurse>(nullptr);
    case 3: return std::make_unique<VLElementCoin>(nullptr);
    case 4: return std::make_unique<VLElementNet>();
    case 5: return std::make_unique<VLElementWaspNest>();
    default: return std::make_unique<VLElementWasp>();
    }
}

void Read(KXFile& file, uint8_t kind) {
    std::unique_ptr<VLElementProjectile> item = Make(kind);
    if (!item->Serialize(file)) return;
    // What was read must be usable: its flight ticks along the points read.
    const uint32_t frames = item->ComputeNumberOfFramesLeft();
    (void)frames;
    if (kind != 6) {
        for (int tick = 0; tick < 8; ++tick) item->Hourglass();
    }
    if (auto* net = dynamic_cast<VLElementNet*>(item.get())) {
        net->mlistVictims.Destroy();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Level* level = new Level();
    (void)level;
    if (size < 1) return 0;
    const uint8_t kind = static_cast<uint8_t>(data[0] % 7);
    fuzzinput::ReadInput(data + 1, size - 1, [kind](KXFile& file) { Read(file, kind); });
    return 0;
}
