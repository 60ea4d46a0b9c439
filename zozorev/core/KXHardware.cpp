#include "zozorev/core/KXHardware.h"

#include <SDL.h>
#include <sys/utsname.h>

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

}  // namespace

KXHardware::KXHardware() : KXHardware(ProbeFeatures(), MachineName().c_str()) {}

KXHardware::KXHardware(const KXHardwareFeatures& features, const char* machine) {
    mlMMX = features.mbMMX;
    ml3DNow = features.mb3DNow;
    ml3DNowExt = features.mb3DNowExt;
    mlSSE = features.mbSSE;
    mlAltiVec = features.mbAltiVec;
    if (machine != nullptr)
        mstrDescription = machine;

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
