// The civilians' test world: the AI's field (AIWorld) with a small civilian-profile table, and
// civilians read from records that the level generator's writer makes, as the mission loader reads
// them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/campaign/VLCivilianProfile.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/AIWorld.h"
#include "tests/support/ScriptedSprite.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/ObjectRecordWriter.h"
#include "zozorev/core/KXFile.h"

namespace civiliantest {

class CivilianWorld : public zrtest::AIWorld {
protected:
    // The profiles' places in the table: a townsman of the band's side (camp 0), a hostile
    // townsman (camp 1), a child, a beggar, a hostile VIP.
    enum Profile : uint32_t { Townsman = 0, Hostile = 1, Child = 2, Beggar = 3, VIP = 4 };

    void SetUp() override {
        AIWorld::SetUp();
        AddProfile(0, 1, 0x4D525446);  // "FTRM"
        AddProfile(0, 0, 0x4E4E4943);  // "CINN"
        AddProfile(3, 0, 0);
        AddProfile(4, 1, 0x47454243);  // "CBEG"
        AddProfile(5, 0, 0);
    }

    void AddProfile(uint32_t type, uint32_t attitude, uint32_t speech) {
        auto* profile = new VLCivilianProfile();
        profile->mstrKey = "peasant";
        profile->mstrName = "Peasant";
        profile->mstrThirdName = "Someone";
        profile->meType = VLcivilianType(type);
        profile->meAttitude = VLcivilianAttitude(attitude);
        profile->mulExclamationId = speech;
        mProfiles.marrayCivilians.InsertLast(profile);
    }
    const VLCivilianProfile* ProfileAt(uint32_t place) { return mProfiles.marrayCivilians[static_cast<int32_t>(place)]; }

    // A record on the field at the point; a beggar's with empty groups.
    levelrecords::CivilianRecord Record(uint16_t x, uint16_t y, uint32_t profile = Hostile) {
        levelrecords::CivilianRecord record;
        record.x = x;
        record.y = y;
        record.sector = static_cast<uint16_t>(LevelObject("field").sector);
        record.profile = profile;
        record.beggar = profile == Beggar;
        return record;
    }

    // The civilian of the record, read from the writer's bytes; the whole record read.
    VLElementActorCivilian* Read(const levelrecords::CivilianRecord& record) {
        return ReadRecord<VLElementActorCivilian>(record, &levelrecords::PutCivilianRecord);
    }

    // A civilian of the engine, standing, its sprite playing every animation in 4 frames.
    VLElementActorCivilian* AddCivilian(const levelrecords::CivilianRecord& record) {
        VLElementActorCivilian* civilian = Read(record);
        AddStanding(*civilian);
        return civilian;
    }
    VLElementActorCivilian* AddCivilian(uint16_t x, uint16_t y, uint32_t profile = Hostile) {
        return AddCivilian(Record(x, y, profile));
    }

    // A hidden scroll of the mission, present at every difficulty, on the field.
    VLElementScroll* AddScroll(const KXGeoPoint2D& point) {
        auto* scroll = new VLElementScroll();
        Engine().AddElement(scroll, true, true);
        Place(*scroll, point, 0);
        for (bool& present : scroll->mabPresentAtDifficulty) present = true;
        scroll->mbActive = true;
        scroll->mStatus = VLElementScroll::Status(0);
        return scroll;
    }

    // Whether the NPC's log shows that it tried to say the remark (a hidden NPC's remark is refused
    // as a blip, after the try), and the remarks tried in order.
    static std::vector<uint16_t> Remarks(const VLElementActorNPC& npc) {
        std::vector<uint16_t> remarks;
        for (int32_t i = 0; i < npc.mLog.GetSize(); ++i) {
            if (npc.mLog[i].meType == LOG_SPEECH) remarks.push_back(npc.mLog[i].muwValue);
        }
        return remarks;
    }
    static bool Said(const VLElementActorNPC& npc, uint16_t remark) {
        const std::vector<uint16_t> remarks = Remarks(npc);
        return std::find(remarks.begin(), remarks.end(), remark) != remarks.end();
    }
    static size_t TimesSaid(const VLElementActorNPC& npc, uint16_t remark) {
        const std::vector<uint16_t> remarks = Remarks(npc);
        return static_cast<size_t>(std::count(remarks.begin(), remarks.end(), remark));
    }

};

}  // namespace civiliantest
