// An empty class of the mission engine with one lazily made instance; nothing uses it.
#pragma once

class VLSimulator {
public:
    virtual ~VLSimulator() = default;

    // Made on the first call and kept.
    static VLSimulator* GetInstance() {
        if (mpInstance == nullptr) {
            mpInstance = new VLSimulator();
        }
        return mpInstance;
    }
    // Test seam: deletes the instance.
    static void ResetInstance() {
        delete mpInstance;
        mpInstance = nullptr;
    }

    inline static VLSimulator* mpInstance = nullptr;
};
