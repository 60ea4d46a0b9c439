// The soldiers' test world: the AI's field (AIWorld) with a small soldier-profile table, and
// soldiers read from records that the level generator's writer makes, as the mission loader reads
// them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/AIWorld.h"
#include "tests/support/ScriptedSprite.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/ObjectRecordWriter.h"
#include "zozorev/core/KXFile.h"

namespace soldiertest {

class SoldierWorld : public zrtest::AIWorld {
protected:
    // The profiles' places in the table.
    enum Profile : uint32_t { Hostile = 0, Royalist = 1, VIP = 2, Rider = 3 };

    void SetUp() override {
        AIWorld::SetUp();
        AddProfile(VLSoldierProfile::FlagCamp);
        AddProfile(0);
        AddProfile(VLSoldierProfile::FlagCamp | VLSoldierProfile::FlagVIP);
        AddProfile(VLSoldierProfile::FlagCamp | VLSoldierProfile::FlagRider);
        // A soldier's start builds his patrol.
    }

    VLSoldierProfile& AddProfile(uint32_t flags) {
        auto* profile = new VLSoldierProfile();
        profile->mstrKey = "soldier";
        profile->mstrName = "Soldier";
        profile->muwLifePoints = 100;
        profile->muwIQ = 40;
        profile->muwShootingLevel = 80;
        profile->muwFightingLevel = 50;
        profile->muwEndurance = 60;
        profile->muwOrderValue = 3;
        profile->mauwQuestionValues[0] = 30;
        profile->mulExclamationId = 0x53464F54;  // "SFOT"
        profile->mulHtHWeaponNumber = 1;
        profile->mulFlags = flags;
        mProfiles.marraySoldiers.InsertLast(profile);
        return *profile;
    }
    // An officer's and a knight's profiles, after the four of every world, at these places.
    static constexpr uint32_t Officer = 4;
    static constexpr uint32_t Knight = 5;
    void AddRankedProfiles() {
        AddProfile(VLSoldierProfile::FlagCamp).meRank = VLProfileRank(1);
        AddProfile(VLSoldierProfile::FlagCamp).meRank = VLProfileRank(2);
    }
    VLSoldierProfile& ProfileAt(uint32_t place) { return *mProfiles.marraySoldiers[static_cast<int32_t>(place)]; }

    // A record on the field at the point.
    levelrecords::SoldierRecord Record(uint16_t x, uint16_t y, uint32_t profile = Hostile) {
        levelrecords::SoldierRecord record;
        record.x = x;
        record.y = y;
        record.sector = static_cast<uint16_t>(LevelObject("field").sector);
        record.profile = profile;
        return record;
    }

    // The soldier of the record, read from the writer's bytes; the whole record read.
    VLElementActorSoldier* Read(const levelrecords::SoldierRecord& record) {
        return ReadRecord<VLElementActorSoldier>(record, &levelrecords::PutSoldierRecord);
    }

    // A soldier of the engine, standing, its sprite playing every animation in 4 frames.
    VLElementActorSoldier* AddSoldier(const levelrecords::SoldierRecord& record) {
        VLElementActorSoldier* soldier = Read(record);
        AddStanding(*soldier);
        return soldier;
    }
    VLElementActorSoldier* AddSoldier(uint16_t x, uint16_t y, uint32_t profile = Hostile) {
        return AddSoldier(Record(x, y, profile));
    }

    // The commands of the elements of the last sequence launched.
    static std::vector<uint32_t> LastSequence(VLElementActorSoldier& soldier) {
        std::vector<uint32_t> commands;
        const auto& sequences = soldier.mpSequenceManager->mlistSequences;
        if (sequences.GetSize() == 0) return commands;
        const VLSequence* last = sequences[sequences.GetSize() - 1];
        for (int32_t i = 0; i < last->mlistElements.GetSize(); ++i) commands.push_back(last->mlistElements[i]->meCommand);
        return commands;
    }
    // The look commands (134 to 136) in the soldier's sequences.
    static int32_t Looks(VLElementActorSoldier& soldier) {
        int32_t looks = 0;
        const auto& sequences = soldier.mpSequenceManager->mlistSequences;
        for (int32_t s = 0; s < sequences.GetSize(); ++s) {
            for (int32_t i = 0; i < sequences[s]->mlistElements.GetSize(); ++i) {
                const uint32_t command = sequences[s]->mlistElements[i]->meCommand;
                looks += command >= 134 && command <= 136;
            }
        }
        return looks;
    }
    // Whether the soldier's log shows that he tried to say the remark (a hidden soldier's remark
    // is refused as a blip, after the try).
    static bool Said(const VLElementActorSoldier& soldier, uint16_t remark) {
        for (int32_t i = 0; i < soldier.mLog.GetSize(); ++i) {
            if (soldier.mLog[i].meType == LOG_SPEECH && soldier.mLog[i].muwValue == remark) return true;
        }
        return false;
    }
    static int32_t SequenceCount(VLElementActorSoldier& soldier) {
        return soldier.mpSequenceManager->mlistSequences.GetSize();
    }
};

}  // namespace soldiertest
