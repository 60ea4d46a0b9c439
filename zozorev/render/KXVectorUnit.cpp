#include "zozorev/render/KXVectorUnit.h"

#include <hwy/targets.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zozorev/render/KXVectorBlend.h"

namespace {

// Highway's name of a target bit; "Unknown" for a bit that names no unit of this processor's kind.
constexpr const char* kNoUnit = "Unknown";

// The target bit of a unit's name, or 0.
int64_t TargetNamed(const std::string& name) {
    if (name == kNoUnit) return 0;
    for (int bit = 0; bit < 63; ++bit) {
        const int64_t target = int64_t{1} << bit;
        if (name == hwy::TargetName(target)) return target;
    }
    return 0;
}

// The text of a setting as one line: control characters as \xNN.
std::string OneLine(const char* text) {
    std::string line;
    for (const char* c = text; *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        } else {
            line += *c;
        }
    }
    return line;
}

}  // namespace

const std::vector<std::string>& KXVectorUnit::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> found;
        for (int bit = 0; bit < 63; ++bit) {
            const char* name = hwy::TargetName(int64_t{1} << bit);
            if (std::strcmp(name, kNoUnit) != 0) found.emplace_back(name);
        }
        return found;
    }();
    return names;
}

bool KXVectorUnit::Cap(const std::string& name) {
    const int64_t target = TargetNamed(name);
    if (target == 0) return false;
    // Highway's lower bits are the wider units: every bit below the one named is left out. Where
    // that leaves none the processor has, Highway keeps its baseline, the scalar rules.
    hwy::DisableTargets(target - 1);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    return true;
}

void KXVectorUnit::Uncap() {
    hwy::DisableTargets(0);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

KXVectorUnit::Setting KXVectorUnit::CapFromEnvironment(std::string& error) {
    error.clear();
    const char* text = std::getenv(kVariable);
    if (text == nullptr) return Setting::kUnset;
    if (text[0] == '\0') {
        error = std::string(kVariable) + " is set empty: no vector unit";
        return Setting::kBad;
    }
    if (!Cap(text)) {
        error = std::string(kVariable) + " '" + OneLine(text) + "' is no vector unit";
        return Setting::kBad;
    }
    return Setting::kCapped;
}

const char* KXVectorUnit::InUse() { return KXVectorBlendTarget(); }
