// What the software cursor reads of the cursor resources: the frame surfaces of a cursor, its hot
// spot, drawing flags and frame length. The resource manager answers these; KXCursorPicturesOf
// forwards to any type with the same operations.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoPoint2D.h"

class KXCursorPictures {
public:
    virtual ~KXCursorPictures() = default;

    // The surface of frame `index`, which must be below GetNumberOfPictureOfCollection.
    virtual bool GetSurfaceForResource(int32_t id, uint32_t index, uint32_t& handle) = 0;
    virtual uint32_t GetNumberOfPictureOfCollection(int32_t id) = 0;
    virtual const KXGeoPoint2D& GetHotSpotForMouse(int32_t id) = 0;
    // The low four bits name the drawing mode.
    virtual uint16_t GetFlagsForMouse(int32_t id) = 0;
    // In steps of 25 ms.
    virtual uint16_t GetFrameLengthForMouse(int32_t id) = 0;
};

template <class Manager>
class KXCursorPicturesOf final : public KXCursorPictures {
public:
    explicit KXCursorPicturesOf(Manager& manager) : mManager(manager) {}

    bool GetSurfaceForResource(int32_t id, uint32_t index, uint32_t& handle) override {
        return mManager.GetSurfaceForResource(id, index, handle);
    }
    uint32_t GetNumberOfPictureOfCollection(int32_t id) override { return mManager.GetNumberOfPictureOfCollection(id); }
    const KXGeoPoint2D& GetHotSpotForMouse(int32_t id) override { return mManager.GetHotSpotForMouse(id); }
    uint16_t GetFlagsForMouse(int32_t id) override { return mManager.GetFlagsForMouse(id); }
    uint16_t GetFrameLengthForMouse(int32_t id) override { return mManager.GetFrameLengthForMouse(id); }

private:
    Manager& mManager;
};
