// The frame of the tests of playable characters on the map and their quick actions: the
// character tests' world, characters whose sprites cover a box around their point (the tests
// click in it), and helpers that give a character's record its contextual actions, select
// characters and read what the sequence manager was given.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "tests/orrinvale/humans/PCFixture.h"

namespace pcmaptest {

class PCMapTest : public pctest::PCTest {
protected:
    // A character of the record standing at the point, its sprite covering 20 x 30 around it.
    template <typename T = VLElementActorPC>
    T* OnMap(int32_t profile, const KXGeoPoint2D& point = KXGeoPoint2D(100.0f, 100.0f)) {
        T* pc = MakePC<T>(profile, point);
        zrtest::ScriptedSprite::Of(*pc).mboxBounding =
            KXGeoBoundingBox2D(point.x - 10.0f, point.y - 20.0f, point.x + 10.0f, point.y + 10.0f);
        return pc;
    }
    // The character's record gets exactly these contextual actions.
    static void Contextual(VLElementActorPC* pc, std::initializer_list<uint32_t> actions) {
        auto& profile = const_cast<VLCharacterProfile&>(*pc->GetCharacterProfile());
        for (VLaction& action : profile.maeContextualActions) action = VLaction(0);
        uint32_t slot = 0;
        for (uint32_t action : actions) profile.maeContextualActions[slot++] = VLaction(action);
    }
    void Select(std::initializer_list<VLPCInterface*> pcs) {
        for (VLPCInterface* pc : pcs) mpEngine->mlistSelectedPCs.InsertLast(pc);
    }
    // The sequences the manager holds, oldest first.
    std::vector<VLSequence*> Launched() {
        std::vector<VLSequence*> sequences;
        auto& list = Manager().mlistSequences;
        for (int32_t i = 0; i < list.GetSize(); ++i) sequences.push_back(list[i]);
        return sequences;
    }
    static std::vector<uint32_t> CommandsOf(const VLSequence* sequence) {
        std::vector<uint32_t> commands;
        for (int32_t i = 0; sequence != nullptr && i < sequence->mlistElements.GetSize(); ++i) {
            commands.push_back(sequence->mlistElements[i]->meCommand);
        }
        return commands;
    }
};

}  // namespace pcmaptest
