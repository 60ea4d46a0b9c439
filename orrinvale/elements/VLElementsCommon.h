// The numbered values and small helpers that several of the world elements' sources share.
#pragma once

#include <cmath>
#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "zozorev/geometry/KXGeoVector3D.h"

// 1 / MapYScale: a map y measured on the ground; the same as the ground's y scale of the material
// distance.
constexpr float kGroundY = 1.7434468f;
constexpr float kGroundYScale = 1.7434468f;
// The farthest any body point (eyes, belt, crawling head) lies from its human's 3-D position.
constexpr float kBodyReach = 150.0f;
// No layer.
constexpr uint16_t kNoLayer = 0xFFFF;
// The blit through the colour key.
constexpr uint32_t kKeyed = 1;
// A ground marker still to be made.
constexpr uint32_t kNewMarker = 0xFFFFFFFF;
// The running animation, the seek command, and the seek part of a seek's movement flags.
constexpr VLanimation kRun = VLanimation(10);
constexpr VLcommand kSeek = VLcommand(21);
constexpr uint32_t kSeekPart = 0x4;

inline float Length(const KXGeoVector3D& v) { return std::sqrt(v * v); }
inline VLEngine* Engine() { return VLEngine::mpEngine; }

// An order of that animation appended to the element.
inline void Append(VLSequenceElement* element, uint32_t animation) {
    auto* order = new VLOrder();
    order->meAnimation = VLanimation(animation);
    element->InsertOrderAsLast(order);
}
