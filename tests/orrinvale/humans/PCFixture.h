// The frame of the playable-character tests: the human tests' world with a character table whose
// first two records are the hero's forest and town guises ("OrrinVale", "OrrinTown") and whose
// others are a companion, a VIP and a peasant; the gang's descriptions kept by the fixture and
// listed in the campaign double; recording portraits made for every character.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "tests/support/ServiceDoubles.h"

namespace pctest {

// The character table's records.
enum Profile : int32_t { ForestHero = 0, TownHero = 1, Archer = 2, Lady = 3, Peasant = 4 };

class PCTest : public humantest::HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        VLPortraitInterface::mpMaker = [](uint16_t, VLPCInterface*) -> VLPortraitInterface* {
            return new zrtest::RecordingPortrait();
        };
        AddProfile("OrrinVale", "Orrin des champs", {1, 5, 12}, {6, 12, 10});
        AddProfile("OrrinTown", "Orrin des villes", {1, 4, 0}, {6, 0, 0});
        AddProfile("Archer", "Hal Redmayne", {1, 17, 11}, {12, 2, 6});
        AddProfile("Lady", "Lady Elowenne", {16, 0, 0}, {3, 0, 0}).mbVIP = true;
        AddProfile("Peasant", "Peasant", {5, 4, 0}, {8, 3, 0});
    }
    void TearDown() override {
        VLPortraitInterface::ResetMaker();
        HumanTest::TearDown();
    }

    // A character record with its three actions and their first ammunition; it fights with the
    // fixture's sword and has no bow.
    VLCharacterProfile& AddProfile(const std::string& key, const std::string& name, std::initializer_list<uint32_t> actions,
                                   std::initializer_list<uint16_t> ammunition) {
        auto* profile = new VLCharacterProfile();
        profile->mlNumber = mProfiles.marrayCharacters.GetSize() - 1;
        profile->mstrKey = key;
        profile->mstrName = name;
        profile->mulHtHWeaponNumber = 1;
        uint32_t slot = 0;
        for (uint32_t action : actions) profile->maeActions[slot++] = VLaction(action);
        slot = 0;
        for (uint16_t amount : ammunition) profile->mauwAmmunition[slot++] = amount;
        profile->muwConcussionHealingSpeed = 7;
        mProfiles.marrayCharacters.InsertLast(profile);
        return *profile;
    }
    VLCharacterProfile* ProfileAt(int32_t index) { return mProfiles.marrayCharacters[index]; }

    // A gang member of the profile (with its first ammunition), listed in the campaign.
    VLPCDescription* AddDescription(int32_t profile) {
        mDescriptions.emplace_back(ProfileAt(profile), true);
        VLPCDescription* description = &mDescriptions.back();
        mCampaign.mvecDescriptions.push_back(description);
        return description;
    }

    // A constructed character of a new gang member, owned by the engine.
    VLElementActorPC* Construct(int32_t profile) { return Make<VLElementActorPC>(AddDescription(profile)); }
    // The same, initialised and standing at `point`, its sprite playing every animation.
    VLElementActorPC* MakePC(int32_t profile, const KXGeoPoint2D& point = KXGeoPoint2D(100.0f, 100.0f)) {
        VLElementActorPC* pc = Construct(profile);
        actortest::ScriptActorAnimations(*pc);
        pc->Initialize();
        Place(*pc, point);
        pc->mpSprite->mulPosture = VLposture(1);
        return pc;
    }
    static zrtest::RecordingPortrait& PortraitOf(const VLElementActorPC& pc) {
        return *dynamic_cast<zrtest::RecordingPortrait*>(pc.GetPortrait());
    }

    // The double was asked exactly that (as its call log prints it).
    static bool Called(const zrtest::CallLog& log, const std::string& call) {
        return std::find(log.mCalls.begin(), log.mCalls.end(), call) != log.mCalls.end();
    }

    std::deque<VLPCDescription> mDescriptions;
};

}  // namespace pctest
