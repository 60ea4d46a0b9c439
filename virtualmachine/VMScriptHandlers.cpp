/*
 * Holds the list of mandatory handler names for each script kind and checks a class against it.
 * GetMissing walks the list that GetRequired picks and looks up each name with
 * VMCodeManager::SearchFunction, so an empty result means that none is lacking.
 */
#include "virtualmachine/VMScriptHandlers.h"

#include "virtualmachine/VMCodeManager.h"


const std::vector<std::string_view>& VMScriptHandlers::GetRequired(VMScriptKind kind) {
    // The lists are built once, on the first call, and returned by reference, so a caller need not
    // copy them.
    static const std::vector<std::string_view> kEngine = {VMHandlerName::kInitialize, VMHandlerName::kHourglass, VMHandlerName::kCheckVictoryCondition, VMHandlerName::kFinalize};
    static const std::vector<std::string_view> kActor = {VMHandlerName::kInitialize, VMHandlerName::kActionChange};
    static const std::vector<std::string_view> kTarget = {VMHandlerName::kInitialize};
    static const std::vector<std::string_view> kScroll = {VMHandlerName::kInitialize, VMHandlerName::kHourglass, VMHandlerName::kIsTaken};
    static const std::vector<std::string_view> kWaypoint = {VMHandlerName::kInitialize, VMHandlerName::kReachPoint};
    static const std::vector<std::string_view> kZone = {VMHandlerName::kInitialize, VMHandlerName::kEnterZone, VMHandlerName::kExitZone};
    switch (kind) {
    case VMScriptKind::kEngine: return kEngine;
    case VMScriptKind::kActor: return kActor;
    case VMScriptKind::kTarget: return kTarget;
    case VMScriptKind::kScroll: return kScroll;
    case VMScriptKind::kWaypoint: return kWaypoint;
    // Zones share the return after the switch, which also gives a value outside the enum a valid
    // list.
    case VMScriptKind::kZone: break;
    }
    return kZone;
}

std::vector<std::string_view> VMScriptHandlers::GetMissing(const ClassInformations& c, VMScriptKind kind) {
    std::vector<std::string_view> missing;
    for (std::string_view name : GetRequired(kind)) {
        if (!VMCodeManager::SearchFunction(&c, name)) missing.push_back(name);
    }
    return missing;
}
