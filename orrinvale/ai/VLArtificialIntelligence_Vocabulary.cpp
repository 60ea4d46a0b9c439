// The words of the brains: the scripts' state codes, the debug names, where the brain takes an
// element to be, and friend or foe.
#include <array>

#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// A table of debug names by value, made once from one of the vocabulary's lists: the prefix, then
// the words with their underscores turned into hyphens.
template <size_t Size>
class NameTable {
public:
    // The callable receives the table itself and fills it through Add; the names are already
    // constructed, as members are before a constructor's body runs.
    template <typename Fill>
    explicit NameTable(Fill fill) {
        fill(*this);
    }
    // The value is not checked and must be below Size. With the prefix "SUBSTATE-", the words
    // UNDER_NET become "SUBSTATE-UNDER-NET". A second name for the same value replaces the first.
    void Add(uint32_t value, const char* prefix, const char* words) {
        std::string name = prefix;
        for (const char* c = words; *c != '\0'; ++c) name += *c == '_' ? '-' : *c;
        mNames[value] = name;
    }
    // The range is tested before the array is read; a value inside it that was given no name holds
    // an empty string and gets the fallback too.
    std::string Get(uint32_t value, const char* unnamed) const {
        return value < Size && !mNames[value].empty() ? mNames[value] : std::string(unnamed);
    }

private:
    std::array<std::string, Size> mNames;
};

// A character carried on a companion's shoulders.
constexpr uint32_t kPostureOnShoulders = 16;

}  // namespace

uint32_t VLArtificialIntelligence::AIStateCode(VLaIState state) {
    // Indexed by the state's value, so the entries must follow the enumeration's order. The codes
    // leave that order at the end: state 4 gives 6, 5 gives 4 and 6 gives 5. States past
    // AISTATE_FLEEING give 0.
    static constexpr uint32_t kCodes[] = {0, 1, 2, 3, 6, 4, 5};
    return state <= AISTATE_FLEEING ? kCodes[state] : 0;
}

std::string VLArtificialIntelligence::SubstateToString(VLsubstate substate) {
    // Built on the first call and kept. The size must exceed the highest value in the list, since
    // Add writes without a check.
    static const NameTable<254> table([](auto& names) {
#define VL_AI_NAME(value, words) names.Add(value, "SUBSTATE-", #words);
        VL_SUBSTATES(VL_AI_NAME)
#undef VL_AI_NAME
    });
    return table.Get(substate, "SUBSTATE-???");
}

std::string VLArtificialIntelligence::StimulusToString(VLstimulusType type) {
    // No prefix is added here, so a name is just the list's word with hyphens.
    static const NameTable<71> table([](auto& names) {
#define VL_AI_NAME(value, words) names.Add(value, "", #words);
        VL_STIMULUS_TYPES(VL_AI_NAME)
#undef VL_AI_NAME
    });
    return table.Get(type, "EVENT-???");
}

std::string VLArtificialIntelligence::DecisionToString(VLdecision decision) {
    static const NameTable<22> table([](auto& names) {
#define VL_AI_NAME(value, words) names.Add(value, "DECISION-", #words);
        VL_DECISIONS(VL_AI_NAME)
#undef VL_AI_NAME
    });
    return table.Get(decision, "DECISION-???");
}

// Tries the door, then the carrier, then the sprite. The door counts only if the caller asks for
// it, the actor is passing one and its sprite has a gate; otherwise the next case is tried.
VLposition VLArtificialIntelligence::Position(VLElement* element, bool throughDoors) {
    VLposition position;
    const VLElementActor* actor = element->IsActor() ? AsActor(element) : nullptr;
    const VLGate* gate = element->mpSprite->mpGate;
    if (throughDoors && actor != nullptr && actor->IsPassingDoor() && gate != nullptr) {
        const bool sideB = actor->mbDoorSide;
        const KXGeoPoint2D& point = gate->GetPoint(!sideB);
        position = VLposition{point.x, point.y, gate->GetSector(!sideB), sideB ? gate->musLayerB : gate->musLayerA};
    } else if (element->IsPlayableCharacter() && element->mpSprite->mulPosture == kPostureOnShoulders &&
               AsHumanActor(element)->GetCarrier() != nullptr) {
        // Someone on another's shoulders is taken to be where the carrier is.
        AsHumanActor(element)->GetCarrier()->mpSprite->GetPosition(position);
    } else {
        element->mpSprite->GetPosition(position);
    }
    // The layer is unsigned, so a negative one shows only when read as signed: 0xFFFF is -1 and
    // becomes 0.
    if (static_cast<int16_t>(position.muwLayer) < 0) position.muwLayer = 0;
    return position;
}

// Reads the sprite's position at the moment of the call, without Position's treatment of doors,
// carriers and negative layers.
VLposition VLArtificialIntelligence::LastKnownPosition(VLElement* element) {
    VLposition position;
    element->mpSprite->GetPosition(position);
    return position;
}

// Friendship is nothing more than an equal camp, so the owner counts as its own friend.
bool VLArtificialIntelligence::IsFriend(VLElementActorHuman* human) const {
    return human->GetCamp() == mpBrainOwner->GetCamp();
}
