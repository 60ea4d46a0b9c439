// The numbered values and small helpers that several of the mission engine's sources share.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXFloatToInt.h"

namespace vlengine {

// A single click.
constexpr uint16_t kClickSingle = 1;
// The lines a PC says: an order given, and cannot.
constexpr uint16_t kLineOrderGiven = 12;
constexpr uint16_t kLineCannot = 14;

inline VLElementActor* ActorOf(VLPCInterface* pc) { return AsActor(pc->GetElement()); }
inline VLSpriteInterface& SpriteOf(VLPCInterface* pc) { return *pc->GetElement()->mpSprite; }

}  // namespace vlengine
