// The numbered values and small helpers that several of the mission engine's sources share.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXFloatToInt.h"

// Message subtypes without a name of their own: the mouse's move and buttons; simple ones (the add
// key pressed and released, the interface has the focus); the PC's (abort every quick action,
// drop the chosen action, the stature, the teleport).
constexpr uint32_t kMouseMoved = 1;
constexpr uint32_t kMouseButtons = 3;
constexpr uint32_t kSimpleAddPressed = 13;
constexpr uint32_t kSimpleAddReleased = 16;
constexpr uint32_t kSimpleUIHasFocus = 24;
constexpr uint32_t kPCAbortAllQuickActions = 4;
constexpr uint32_t kPCDropAction = 23;
constexpr uint32_t kPCStature = 37;
constexpr uint32_t kPCTeleport = 38;
// A single click.
constexpr uint16_t kClickSingle = 1;
// The lines a PC says: an order given, and cannot.
constexpr uint16_t kLineOrderGiven = 12;
constexpr uint16_t kLineCannot = 14;
// A ground marker still to be made.
constexpr uint32_t kNewMarker = 0xFFFFFFFF;
// The jump action; the walks' animations: walking, running, crouched.
constexpr VLaction kActionJump = VLaction(22);
constexpr VLanimation kWalk = VLanimation(6);
constexpr VLanimation kRun = VLanimation(10);
constexpr VLanimation kCrouchedWalk = VLanimation(16);

inline VLElementActor* ActorOf(VLPCInterface* pc) { return AsActor(pc->GetElement()); }
inline VLSpriteInterface& SpriteOf(VLPCInterface* pc) { return *pc->GetElement()->mpSprite; }
inline uint16_t Whole16(float value) { return static_cast<uint16_t>(KXFloatToInt<int32_t>(value)); }
