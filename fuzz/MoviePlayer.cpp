// Fuzzes the movie player: every input is opened as a movie file and stepped through to its end
// (256 steps at most). The mixer stays closed, so the player follows the engine's clock, which
// here runs a second per read: frames are late rather than early, and nothing waits.
#include <SDL.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zozorev/core/KXClock.h"
#include "zozorev/input/VideoPlayer.h"

namespace {

uint32_t gNow = 0;

uint32_t RunningClock() { return gNow += 1000; }

bool Start() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(64, 48, 16, 0) == nullptr) return false;
    KXClock::SetSource(&RunningClock);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bStarted = Start();
    static const std::string name = std::string(P_tmpdir) + "/movieplayer-" + std::to_string(getpid()) + ".ogg";
    if (!bStarted) return 0;
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return 0;
    const bool bWritten = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!bWritten) return 0;
    try {
        VideoPlayer player(name);
        for (int step = 0; step < 256 && !player.IsAtEnd(); ++step) player.do_frame();
    } catch (const std::string&) {
    }
    return 0;
}
