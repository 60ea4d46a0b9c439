/*
 * Loads bytecode through the inherited reader and finds classes and functions by scanning their
 * lists from the front.
 */
#include "virtualmachine/VMCodeManager.h"

int32_t VMCodeManager::Load(const char* path) {
    if (!OpenSCB(path, true)) return 0;
    const int32_t result = ReadSCB();
    CloseSCB();
    return result;
}

int32_t VMCodeManager::Load(KXFile* file) { return ReadSCB(file); }

ClassInformations* VMCodeManager::SearchClass(std::string_view name) const {
    for (const auto& c : GetClasses()) {
        if (c->mstrName == name) return c.get();
    }
    return nullptr;
}

FunctionInformations* VMCodeManager::SearchFunction(const ClassInformations* c, std::string_view name) {
    // A null class finds nothing, so the result of SearchClass can be passed in unchecked.
    if (!c) return nullptr;
    for (const auto& function : c->mlistFunctions) {
        if (function->mstrName == name) return function.get();
    }
    return nullptr;
}
