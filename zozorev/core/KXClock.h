#ifndef ZOZOREV_CORE_KXCLOCK_H
#define ZOZOREV_CORE_KXCLOCK_H

#include <cstdint>

// The one millisecond clock of the engine. Every time read goes through GetTicks, which reads
// SDL's tick counter unless a source has been installed (tests install one to drive time).
class KXClock {
public:
    using Source = uint32_t (*)();

    static uint32_t GetTicks();
    // Installs the source of GetTicks; null restores SDL's tick counter.
    static void SetSource(Source source);
    // Restores SDL's tick counter.
    static void Reset();

private:
    static Source mpSource;
};

#endif
