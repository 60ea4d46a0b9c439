// Whether the application is in the foreground. The game owns the flag: it is 1 at start, and the
// game's switch-to-desktop message sets it to 0. The engine keeps the variable because its waits
// (Toolbox::WaitAndProcessMessage and the key waits) set it back to 1 as soon as the platform
// reports the application active. Loops draw only while it is 1. Main thread only.
#pragma once

#include <cstdint>

extern int32_t active;
