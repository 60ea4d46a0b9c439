/*
 * Builds a description of the machine in two stages: the constructor that takes features and a
 * name classifies the processor, and the default one delegates to it with probed values, then adds
 * speed and memory. Those two come from parsers that work on text alone and give 0 for what they
 * cannot use.
 */
#include "zozorev/core/KXHardware.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Built during static initialization, so a reader set once main runs reaches only objects
// constructed later.
KXHardware ghardwareDescription;

namespace {

KXHardwareFeatures ProbeFeatures() {
    KXHardwareFeatures features;
    features.mbMMX = SDL_HasMMX() == SDL_TRUE;
    features.mb3DNow = SDL_Has3DNow() == SDL_TRUE;
    features.mb3DNowExt = SDL_Has3DNowExt() == SDL_TRUE;
    features.mbSSE = SDL_HasSSE() == SDL_TRUE;
    features.mbAltiVec = SDL_HasAltiVec() == SDL_TRUE;
    return features;
}

std::string MachineName() {
    struct utsname name;
    return uname(&name) == 0 ? std::string(name.machine) : std::string();
}

// The whole of a small system file; empty when it cannot be read.
std::string ReadSystemFile(const char* path) {
    // Read through to its end, since files under /proc report a size of 0 and cannot be measured
    // beforehand.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Initialized with a constant address, so it is already set when the global description above is
// constructed.
KXHardware::SystemFileReader gSystemFileReader = &ReadSystemFile;

// The number after the colon of the first line whose key (the text before the colon, trailing
// blanks left out) is `key`; false when no such line holds a number.
bool ReadField(const std::string& text, const std::string& key, double& value) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // For a name of blanks only, the search gives npos, and adding 1 wraps to 0, which erases
        // it all.
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name != key) continue;
        const char* start = line.c_str() + colon + 1;
        char* stop = nullptr;
        value = std::strtod(start, &stop);
        // The first line with the key decides, even without a number. strtod stops at a unit such
        // as "kB" but accepts "inf" and "nan", hence the finite test.
        return stop != start && std::isfinite(value);
    }
    return false;
}

}  // namespace

KXHardware::KXHardware() : KXHardware(ProbeFeatures(), MachineName().c_str()) {
    musSpeed = ReadProcessorSpeed(gSystemFileReader("/proc/cpuinfo"));
    mulPhysicalMemory = ReadPhysicalMemory(gSystemFileReader("/proc/meminfo"));
}

void KXHardware::SetSystemFileReader(SystemFileReader reader) {
    gSystemFileReader = reader != nullptr ? reader : &ReadSystemFile;
}

uint16_t KXHardware::ReadProcessorSpeed(const std::string& cpuinfo) {
    double speed = 0;
    if (!ReadField(cpuinfo, "cpu MHz", speed) || speed < 0.5) return 0;
    // The limit is applied before the narrowing cast; 2399.6 gives 2400.
    return speed >= 65535.0 ? uint16_t{65535} : static_cast<uint16_t>(std::lround(speed));
}

uint32_t KXHardware::ReadPhysicalMemory(const std::string& meminfo) {
    double kilobytes = 0;
    // Less than one whole megabyte counts as unknown, which also keeps negative numbers from the
    // unsigned cast.
    if (!ReadField(meminfo, "MemTotal", kilobytes) || kilobytes < 1024.0) return 0;
    const double megabytes = std::floor(kilobytes / 1024.0);
    return megabytes >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(megabytes);
}

KXHardware::KXHardware(const KXHardwareFeatures& features, const char* machine) {
    mlMMX = features.mbMMX;
    ml3DNow = features.mb3DNow;
    ml3DNowExt = features.mb3DNowExt;
    mlSSE = features.mbSSE;
    mlAltiVec = features.mbAltiVec;
    if (machine != nullptr)
        mstrDescription = machine;

    // Any machine with none of these three takes this branch, whatever its name.
    if (!mlMMX && !mlSSE && !ml3DNow) {
        mulProcessorType = 17;
        if (mstrDescription.empty())
            mstrDescription = "Generic PowerPC";
        if (mlAltiVec) {
            mstrDescription += " G4/G5 (ALTIVEC)";
            mulProcessorType = 18;
        }
        return;
    }

    mulProcessorType = 1;
    if (mstrDescription.empty())
        mstrDescription = "Generic x86";
    if (mlMMX)
        mstrDescription += " MMX";
    // The tests run in ascending order of code and the last that holds wins: MMX with SSE gives 5,
    // and 3DNow besides raises it to 8, while the description gathers every name.
    if (mlSSE) {
        mstrDescription += " SSE";
        mulProcessorType = 5;
    }
    if (ml3DNow) {
        mstrDescription += " 3DNow";
        mulProcessorType = 8;
    }
    if (ml3DNowExt) {
        mstrDescription += " 3DNow2";
        mulProcessorType = 12;
    }
}

KXHardware::~KXHardware() = default;
