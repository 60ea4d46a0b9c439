// The distractions' test world: the soldiers' field with an officer's profile, a child's civilian
// profile, and coins, ale and nets laid on the field.
#pragma once

#include <gtest/gtest.h>

#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/campaign/VLCivilianProfile.h"
#include "orrinvale/elements/VLElementAle.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/elements/VLElementNet.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {

// Gives distraction tests a field with soldiers, children, coins, ale and nets, and short ways to
// push a soldier through his reactions. SetUp extends the soldiers' world with the profiles that
// the helpers refer to by place. A test then places its people and objects, sends events straight
// into Think, and looks at the soldier's state or sequences. No clock has to run, because Expire
// delivers the timer event by hand.
class DistractionWorld : public SoldierWorld {
protected:
    void SetUp() override {
        // Must come first: it adds the four profiles at places 0 to 3, so that the ranked ones
        // land at 4 and 5, where Officer and Knight point.
        SoldierWorld::SetUp();
        AddRankedProfiles();
        auto* child = new VLCivilianProfile();
        child->mstrKey = "child";
        child->mstrName = "Child";
        child->mstrThirdName = "Someone";
        child->meType = VLcivilianType(3);
        child->meAttitude = VLcivilianAttitude(0);
        // Child() asks for profile 0, so this entry has to stay the first of the civilians.
        mProfiles.marrayCivilians.InsertLast(child);
    }

    VLSector* Field() { return Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("field").sector)); }
    VLposition At(float x, float y) { return VLposition{x, y, Field(), 0}; }

    // A soldier who sees far, facing that way.
    VLElementActorSoldier* Soldier(uint16_t x, uint16_t y, uint32_t profile = Hostile, uint16_t facing = 4) {
        VLElementActorSoldier* soldier = AddSoldier(x, y, profile);
        // Set after the soldier is read and added, so the test's radius and direction replace what
        // he started with.
        soldier->mView.musViewRadius = 1000;
        soldier->mpSprite->musDirection = facing;
        return soldier;
    }
    // A child of the village standing on the field.
    VLElementActorCivilian* Child(uint16_t x, uint16_t y) {
        levelrecords::CivilianRecord record;
        record.x = x;
        record.y = y;
        record.sector = static_cast<uint16_t>(LevelObject("field").sector);
        record.profile = 0;
        // Goes through the record's bytes, so the child is built by the same reading code as one
        // from a level.
        auto* child = ReadRecord<VLElementActorCivilian>(record, &levelrecords::PutCivilianRecord);
        AddStanding(*child);
        return child;
    }
    // The template hands back the object's own type, so Coin, Ale and NetOver need no cast.
    template <typename Object>
    Object* Lay(Object* object, float x, float y) {
        Engine().AddElement(object, false, true);
        Place(*object, KXGeoPoint2D(x, y), 0);
        return object;
    }
    VLElementCoin* Coin(float x, float y) {
        auto* coin = new VLElementCoin(nullptr);
        coin->Create(true);
        return Lay(coin, x, y);
    }
    VLElementAle* Ale(float x, float y) {
        auto* ale = new VLElementAle();
        ale->Create();
        return Lay(ale, x, y);
    }
    // A net lying over the human.
    VLElementNet* NetOver(VLElementActorHuman& victim, float x, float y) {
        auto* net = new VLElementNet(nullptr);
        net->Create(true);
        Lay(net, x, y);
        // The net's list and the victim's count describe the same fact and are changed together,
        // since no throw takes place here to do it.
        net->mlistVictims.InsertFirst(&victim);
        ++victim.muwNetCount;
        return net;
    }

    static uint32_t Event(VLElementActorSoldier& soldier, VLstimulusType type, VLElement* element = nullptr) {
        // Without an element the stimulus is made by the shorter call, not with a null element.
        VLStimulus stimulus = element != nullptr ? MakeStimulus(type, element) : MakeStimulus(type);
        return soldier.Think(stimulus);
    }
    // His timer runs out (a timer of the substate he is in).
    static uint32_t Expire(VLElementActorSoldier& soldier) {
        // Launched first so that the event finds a timer belonging to his present substate.
        soldier.LaunchTimer(1);
        return Event(soldier, EVENT_TIMER);
    }
    // Knocked out in a brawl.
    static void KnockOut(VLElementActorSoldier& soldier) {
        soldier.SetState(AISTATE_SLEEPING, SUBSTATE_SLEEPING_UNCONSCIOUS);
        // The flags are set by hand because no blow is struck; mbMoneyFight is what marks the
        // brawl.
        soldier.mbUnconscious = true;
        soldier.mbMoneyFight = true;
    }
    static bool Launched(VLElementActorSoldier& soldier, uint32_t command) {
        const auto& sequences = soldier.mpSequenceManager->mlistSequences;
        for (int32_t s = 0; s < sequences.GetSize(); ++s) {
            for (int32_t i = 0; i < sequences[s]->mlistElements.GetSize(); ++i) {
                const VLSequenceElement* element = sequences[s]->mlistElements[i];
                // The actor is compared too, as a sequence may hold elements for somebody else.
                // Only sequences still in the manager's list are seen.
                if (element->meCommand == command && element->GetActor() == &soldier) return true;
            }
        }
        return false;
    }
};

}  // namespace soldiertest
