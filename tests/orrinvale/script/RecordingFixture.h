// What the recording natives leave in the sequence being recorded, one line per element, for the
// recording tests:
//
//     plain 4 - L1                      class, command, owner ("-" the engine), level
//     generic 146 civilian L2 P6 quick  a priority decided, the mission script's mark
//         {15:119 16:12 17:0}           a generic element's fields by key
//     interaction 13 - L1 > pc          an interaction's second element
//     move 20 pc L3 a6 (150,620) d0 f2  a movement's animation, target (point or element),
//                                       distance and flags
//
// Elements are named by the test (Name); an unnamed one is "?".
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/script/VLScript.h"

namespace scripttest {

class ElementNames {
public:
    void Name(const VLElement* element, const std::string& name) { mmapNames[element] = name; }
    std::string operator()(const VLElement* element) const {
        if (element == nullptr) return "-";
        const auto found = mmapNames.find(element);
        return found != mmapNames.end() ? found->second : "?";
    }

private:
    std::map<const VLElement*, std::string> mmapNames;
};

inline std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}
inline std::string PointText(const KXGeoPoint2D& point) { return "(" + Number(point.x) + "," + Number(point.y) + ")"; }

// The keys whose value is a point, and a float.
inline bool IsPointKey(uint32_t key) { return key == 8; }
inline bool IsFloatKey(uint32_t key) { return key == 9; }

inline std::string Describe(const VLSequenceElement& element, const ElementNames& names) {
    static const char* const kKinds[] = {"plain", "damage", "generic", "interaction", "move"};
    std::string text = std::string(element.mucKind < 5 ? kKinds[element.mucKind] : "kind?") + " " +
                       std::to_string(static_cast<uint32_t>(element.GetCommand())) + " " + names(element.GetActor()) +
                       " L" + std::to_string(element.GetLevel());
    if (element.GetPriority() != VLSequenceElement::PriorityUndecided) {
        text += " P" + std::to_string(static_cast<uint32_t>(element.GetPriority()));
    }
    if (element.mbQuickAction) text += " quick";
    if (const auto* generic = dynamic_cast<const VLSequenceElementGeneric*>(&element)) {
        text += " {";
        bool first = true;
        for (const auto& [key, value] : generic->mmapProperties) {
            text += (first ? "" : " ") + std::to_string(key) + ":";
            first = false;
            if (value.mpElement != nullptr) {
                text += names(value.mpElement);
            } else if (IsPointKey(key)) {
                text += PointText(generic->GetPropertyAs2DPoint(VLfield(key)));
            } else if (IsFloatKey(key)) {
                text += Number(generic->GetPropertyAsFloat(VLfield(key)));
            } else {
                text += std::to_string(generic->GetPropertyAsInteger(VLfield(key)));
            }
        }
        text += "}";
    } else if (const auto* interaction = dynamic_cast<const VLSequenceElementInteraction*>(&element)) {
        text += " > " + names(interaction->mpTarget);
    } else if (const auto* move = dynamic_cast<const VLSequenceElementMovement*>(&element)) {
        text += " a" + std::to_string(static_cast<uint32_t>(move->meAnimation)) + " " +
                (move->mpTargetElement != nullptr ? names(move->mpTargetElement) : PointText(move->mptTarget)) + " d" +
                Number(move->mfDistance) + " f" + std::to_string(move->mulFlags);
    }
    return text;
}

// The elements of a sequence, described.
inline std::vector<std::string> Described(const VLSequence* sequence, const ElementNames& names) {
    std::vector<std::string> lines;
    if (sequence == nullptr) return lines;
    for (int32_t i = 0; i < sequence->mlistElements.GetSize(); ++i) {
        lines.push_back(Describe(*sequence->mlistElements[i], names));
    }
    return lines;
}

// The elements recorded so far.
inline std::vector<std::string> Recorded(const ElementNames& names) { return Described(VLScript::mpSequence, names); }

}  // namespace scripttest
