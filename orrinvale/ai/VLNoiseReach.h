// How far a noise carries: its source point and its range, worked out once for all the NPCs that
// may hear it, and its volume at a listener's place before the listener's deafness.
#pragma once

#include <cmath>
#include <cstdint>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class VLNoiseReach {
public:
    // The source stands at the noise's height above its point (y raised by it too); the range is
    // the volume times the NPCs' hearing factor.
    explicit VLNoiseReach(const VLnoise& noise)
        : mSource(noise.mPosition.mfX, noise.mPosition.mfY + static_cast<float>(noise.muwHeight),
                  static_cast<float>(noise.muwHeight)),
          mfRange(noise.muwVolume * VLNPCInterface::mfHearingFactor) {}

    // The range less the distance to the listener, map y stretched to the ground's scale; 0 at the
    // source itself and beyond the range along any axis, and 0 or less where the distance is
    // larger. The tests that leave the noise out are all made, without a branch between them: most
    // listeners are out of range and which test tells is not foreseeable.
    int16_t At(const KXGeoVector3D& listener) const {
        const float dx = listener.x - mSource.x;
        const float dy = (listener.y - mSource.y) * GroundYScale;
        const float dz = listener.z - mSource.z;
        const bool bAtSource = (listener.x == mSource.x) & (listener.y == mSource.y) & (listener.z == mSource.z);
        const float ax = std::fabs(dx), ay = std::fabs(dy), az = std::fabs(dz);
        const bool bOut = (ax > mfRange) | (ay > mfRange) | (az > mfRange);
        if (bAtSource | bOut) return 0;
        return static_cast<int16_t>(mfRange - std::sqrt(dx * dx + dy * dy + dz * dz));
    }

private:

    KXGeoVector3D mSource;
    float mfRange;
};
