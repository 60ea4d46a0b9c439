// The opponents of a human's sword fights: a symmetric relation that both sides keep, each human
// listing the humans it fights, the first being its principal opponent.
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"

namespace {

constexpr VLstimulusType kQuitSwordfight = VLstimulusType(24);

}  // namespace

int32_t VLElementActorHuman::FindOpponent(const VLElementActorHuman* human) const {
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
        if (mlistOpponents[i].mpOpponent == human) return i;
    }
    return -1;
}

VLElementActorHuman* VLElementActorHuman::GetPrincipalOpponent() const {
    return mlistOpponents.GetSize() > 0 ? mlistOpponents[0].mpOpponent : nullptr;
}

bool VLElementActorHuman::HasAsOpponent(const VLElementActorHuman* human) const { return FindOpponent(human) >= 0; }

bool VLElementActorHuman::AddOpponent(VLElementActorHuman* human, VLLineJump* line) {
    const int32_t index = FindOpponent(human);
    if (index > 0) {
        const VLSwordfightOpponent principal = mlistOpponents[0];
        mlistOpponents[0] = mlistOpponents[index];
        mlistOpponents[index] = principal;
        mlistOpponents[0].mpJumpLine = line;
    }
    if (index >= 0) return false;
    mlistOpponents.InsertFirst(VLSwordfightOpponent{human, line});
    ComputeRelativeFightingAbility();
    if (human->mlistOpponents.GetSize() > 0) TakeSmalltalkInitiative();
    return true;
}

bool VLElementActorHuman::DeleteOpponent(VLElementActorHuman* human) {
    const int32_t index = FindOpponent(human);
    if (index < 0) return false;
    mlistOpponents.Delete(index);
    ComputeRelativeFightingAbility();
    if (mlistOpponents.GetSize() == 0) {
        QuitSwordFight();
    } else if (GetPrincipalOpponent()->mlistOpponents.GetSize() > 0) {
        TakeSmalltalkInitiative();
    }
    return true;
}

void VLElementActorHuman::QuitSwordFight() {
    // The opponents let go of this human first; one left alone quits in turn.
    const KXList<VLSwordfightOpponent> opponents = mlistOpponents;
    mlistOpponents.Destroy();
    for (int32_t i = 0; i < opponents.GetSize(); ++i) opponents[i].mpOpponent->DeleteOpponent(this);
    if (IsDead()) return;
    if (VLPCInterface* pc = AsPC(this)) pc->EnableAllActionsTemp();
    if ((mulCode & 31) == 20) TellBrain(MakeStimulus(kQuitSwordfight));
}

bool VLElementActorHuman::CheckOpponents() const {
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
        const VLElementActorHuman* opponent = mlistOpponents[i].mpOpponent;
        if (opponent->IsDead() || opponent->mbUnconscious) return false;
    }
    return true;
}
