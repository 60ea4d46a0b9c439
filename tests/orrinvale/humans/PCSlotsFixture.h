// The frame of the tests of a playable character's actions, speech and look on the map: the
// character tests' world (PCFixture) with characters made of a profile of the test's own actions,
// maxima, contextual actions and name, their portraits' and the bus's records emptied of what
// Initialize did.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/orrinvale/humans/PCFixture.h"

namespace pctest {

class PCSlotsTest : public PCTest {
protected:
    // A character of a new profile: the actions of slots 0 to 2 with their maxima (its first
    // ammunition too), the contextual actions, the name.
    VLElementActorPC* MakeCharacter(std::initializer_list<uint32_t> actions, std::initializer_list<uint16_t> maxima,
                                    std::initializer_list<uint32_t> contextual = {},
                                    const std::string& name = "Peasant") {
        VLCharacterProfile& profile = AddProfile("Slots", name, actions, maxima);
        uint32_t slot = 0;
        for (uint32_t action : contextual) profile.maeContextualActions[slot++] = VLaction(action);
        VLElementActorPC* pc = MakePC(mProfiles.marrayCharacters.GetSize() - 1);
        PortraitOf(*pc).mCalls.clear();
        mBus.mvecMessages.clear();
        return pc;
    }
    // The bus's PC messages so far: subtype and parameter.
    std::vector<std::pair<uint32_t, uint32_t>> PCMessages() const {
        std::vector<std::pair<uint32_t, uint32_t>> messages;
        for (const zrtest::RecordedMessage& m : mBus.mvecMessages) {
            if (m.meType == VLtypeMessagePC) messages.emplace_back(m.mulSubType, m.mulParameter);
        }
        return messages;
    }
};

}  // namespace pctest
