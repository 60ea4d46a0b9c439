#ifndef ZOZOREV_CORE_KXCLOCK_H
#define ZOZOREV_CORE_KXCLOCK_H

#include <cstdint>

// The one millisecond clock of the engine. Every time read goes through GetTicks, which reads
// SDL's tick counter unless a source has been installed (tests install one to drive time), and
// every sleep goes through Sleep, which with an installed source advances it instead of waiting.
class KXClock {
public:
    using Source = uint32_t (*)();
    using Advance = void (*)(uint32_t milliseconds);

    static uint32_t GetTicks();
    // Waits that many milliseconds (SDL_Delay); with an installed source, calls its advance
    // instead, or does nothing when it has none.
    static void Sleep(uint32_t milliseconds);
    // Installs the source of GetTicks and what Sleep does with it; null restores SDL's tick
    // counter and SDL's wait.
    static void SetSource(Source source, Advance advance = nullptr);
    // Restores SDL's tick counter.
    static void Reset();

private:
    static Source mpSource;
    static Advance mpAdvance;
};

#endif
