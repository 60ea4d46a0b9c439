// The time a mission frame spends in its parts, told to a probe when one is installed (the
// whole-frame benchmark); without one, each mark costs a test of a null pointer. The parts may
// nest (the AI's inside the tick); a probe sums each part on its own.
#pragma once

#include <cstdint>

class VLFrameProbe {
public:
    enum Part : uint32_t {
        // The world's tick (VLEngine::PerformHourglass from the game's loop).
        PartTick,
        // The NPCs' own steps of their frame: the patrol, perception and the brain.
        PartAI,
        // The drawing of the frame (VLGame::Refresh from the game's loop).
        PartRedraw,
        PartCount
    };

    // The probe, or null.
    inline static VLFrameProbe* mpInstance = nullptr;

    virtual ~VLFrameProbe() = default;
    virtual void Begin(Part part) = 0;
    virtual void End(Part part) = 0;

    // Marks the part over its own life.
    class Scope {
    public:
        explicit Scope(Part part) : mpProbe(mpInstance), mePart(part) {
            if (mpProbe != nullptr) mpProbe->Begin(mePart);
        }
        ~Scope() {
            if (mpProbe != nullptr) mpProbe->End(mePart);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        VLFrameProbe* mpProbe;
        Part mePart;
    };
};
