// The thunders of the map view in a plain list: what a test strikes, and what the display left.
#pragma once

#include <cstdint>
#include <list>

#include "orrinvale/engine/VLThunderListInterface.h"

class ThunderListDouble : public VLThunderListInterface {
public:
    struct Thunder {
        int16_t mwFramesLeft;
        KXGeoPoint2D mpointTarget;
    };

    void Strike(const KXGeoPoint2D& target) { mlistThunders.push_back({4, target}); }

    void RefreshThunders(const std::function<bool(const KXGeoPoint2D&, int16_t&)>& refresh) override {
        for (auto it = mlistThunders.begin(); it != mlistThunders.end();) {
            it = refresh(it->mpointTarget, it->mwFramesLeft) ? std::next(it) : mlistThunders.erase(it);
        }
    }

    std::list<Thunder> mlistThunders;
};
