// The animated sprite: motion along an order and flights. They come with the path finder's
// worker; until then a sprite asked to move or fly is a fatal report, never a silent stand-still.
#include <cstdlib>

#include "orrinvale/mapview/VLSprite.h"
#include "zozorev/core/KXError.h"

namespace {

const char* const kSource = "VLsprite";

[[noreturn]] void NotAvailable(const char* what, const std::string& name) {
    KXError(true, kSource, __LINE__, "%s of sprite %s is not available in this build", what, name.c_str());
    std::abort();  // a fatal report does not return
}

}  // namespace

int32_t VLSprite::PerformMotion(VLOrder*, VLOrder*, VLanimation, VLmotionMethod, float, VLframeProgression, bool) {
    NotAvailable("Motion", mstrName);
}

int32_t VLSprite::PerformFlight(VLOrder*, VLanimation, VLframeProgression, VLflightstyle, bool) {
    NotAvailable("Flight", mstrName);
}

void VLSprite::ReadyForTakeOff(VLanimation, const VLposition&, const KXGeoVector2D*, const KXGeoBoundingBox2D&,
                               VLflightstyle) {
    NotAvailable("Take-off", mstrName);
}
