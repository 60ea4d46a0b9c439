// The sword fight's decisions: the relative fighting ability and the initiative between two
// principal opponents.
#include "orrinvale/humans/VLElementActorHuman.h"

int16_t VLElementActorHuman::GetOpponentsFightingAbility() const {
    int32_t total = 0;
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) total += mlistOpponents[i].mpOpponent->GetFightingAbility();
    return static_cast<int16_t>(total);
}

void VLElementActorHuman::ComputeRelativeFightingAbility() {
    const int32_t own = GetFightingAbility();
    const int32_t others = GetOpponentsFightingAbility();
    muwRelativeFightingAbility = own == others ? 50 : static_cast<uint16_t>(own * 100 / (own + others));
}

void VLElementActorHuman::TakeSmalltalkInitiative() {
    VLElementActorHuman* const principal = GetPrincipalOpponent();
    if (principal == nullptr || principal->mlistOpponents.GetSize() == 0) return;
    mbSmalltalkStarted = true;
    mbSmalltalkInitiative = true;
    if (principal->GetPrincipalOpponent() == this) principal->mbSmalltalkInitiative = false;
}
