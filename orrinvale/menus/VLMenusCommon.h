// The menu texts, buttons and helpers that several of the menus share.
#pragma once

#include <cstdint>

#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

// Menu texts: OK, cancel, load, delete.
constexpr uint32_t kOKText = 15, kCancelText = 16, kLoadText = 10, kDeleteText = 8;
// The renderers of a text button and of an option button.
constexpr int32_t kTextButton = 190, kOptionButton = 191;
// The top of the full-screen windows' first text (a title, the pause menu's objectives): clear
// of the screen's edge at 640 x 480, where the 640 x 480 window is the whole screen.
constexpr float kTitleTop = 10;

// The active profile's resolution; (0, 0) without a profile.
inline KXGeoPoint2D ActiveResolution() {
    const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    return profile != nullptr ? profile->mGraphicConfig.mpointResolution : KXGeoPoint2D(0, 0);
}

inline uint16_t Whole16(float value) { return static_cast<uint16_t>(KXFloatToInt<int32_t>(value)); }
