// The bow of a human: its weapons, and the shots that wait for the aiming pose.
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

constexpr uint32_t kNoBow = 0xFFFFFFFF;
// The aiming animations of the normal and the long shot.
constexpr VLanimation kAimNormal = VLanimation(89);
constexpr VLanimation kAimLong = VLanimation(92);

}  // namespace

void VLElementActorHuman::InitializeWeapons(uint32_t swordProfile, uint32_t bowProfile) {
    delete mpSword;
    mpSword = new VLSword(swordProfile);
    delete mpBow;
    mpBow = bowProfile != kNoBow ? new VLBow(bowProfile) : nullptr;
}

void VLElementActorHuman::AddSequenceToShootList(VLSequenceElementInteraction* element) {
    if (mlistShootList.Find(element, true) < 0) mlistShootList.InsertLast(element);
}

void VLElementActorHuman::ProcessShootList() {
    if (mlistShootList.GetSize() == 0) return;
    const VLanimation playing = mpSprite->GetCurrentAnimation();
    if (playing != kAimNormal && playing != kAimLong) return;
    VLSequenceElementInteraction* const first = mlistShootList[0];
    if (!Instruct(first)) return;
    // Taking the shot may have changed the list.
    const int32_t index = mlistShootList.Find(first, true);
    if (index >= 0) mlistShootList.Delete(index);
}

bool VLElementActorHuman::ClearShootList() {
    const bool held = mlistShootList.GetSize() > 0;
    mlistShootList.Destroy();
    return held;
}
