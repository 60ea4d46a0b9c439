// The shared double of the sprite bank's view of the mission engine (VLSpriteBankEngine): a shadow
// colour and the freeze and pause flags that tests set, and the mission load's work on the bank
// replayed for an ambiance.
#pragma once

#include <cstdint>

#include "orrinvale/mapview/VLSpriteBankEngine.h"

class VLFrameHolder;

class VLSpriteBankEngineDouble : public VLSpriteBankEngine {
public:
    // The ambiance words of the mission header that change the bank's look.
    static constexpr uint32_t kAmbianceDay = 1;
    static constexpr uint32_t kAmbianceFog = 2;
    static constexpr uint32_t kAmbianceNight = 4;

    uint16_t GetShadowColor() const override { return muwShadowColor; }
    uint32_t GetAmbiance() const override { return mulAmbiance; }
    bool IsFrozen() const override { return mbFrozen; }
    bool IsPaused() const override { return mbPaused; }

    // The level's shadow colour for an ambiance, packed for the screen: (85, 77, 90) in fog,
    // black at night, (45, 45, 35) otherwise.
    static uint16_t ShadowColorOf(uint32_t ambiance);

    // What loading a mission of that ambiance does to the bank: takes the ambiance and its shadow
    // colour, becomes the bank's engine, brings the night and fog sets in line, sets the shadow
    // alpha and applies the colour law.
    void LoadMission(VLFrameHolder& holder, uint32_t ambiance);

    uint16_t muwShadowColor = 0;
    uint32_t mulAmbiance = kAmbianceDay;
    bool mbFrozen = false;
    bool mbPaused = false;
};
