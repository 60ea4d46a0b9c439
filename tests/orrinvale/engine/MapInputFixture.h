// The frame of the map input tests: the messenger tests' frame with the engine subscribed to the
// real bus first (the game's two stand-ins after it), the markers' double, the map's focus, and a
// level of one layer: two walkable areas side by side joined by a door, with a door sector
// between them. Characters and elements answer the focus kinds they are told, for every asker or
// for those listed, show a cursor and note the clicks they take.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/orrinvale/engine/MessengerFixture.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/ScriptedSprite.h"
#include "zozorev/input/KXThreadedInput.h"

namespace worldtest {

// An element that answers focus kinds (for everybody, or for the askers listed), shows a
// cursor, and notes the clicks it takes as "code:clicker".
template <typename Base>
class Focusing : public Base {
public:
    using Base::Base;

    bool IsFocusable(const KXGeoPoint2D&, VLPCInterface* asker, VLfocus focus) const override {
        const auto kind = mmapKinds.find(focus);
        if (kind == mmapKinds.end()) return false;
        return kind->second.empty() ||
               std::find(kind->second.begin(), kind->second.end(), asker) != kind->second.end();
    }
    VLChange* MouseFocus(VLPCInterface* asker) override {
        mvecFocusAskers.push_back(asker);
        this->mChange.muwCursor = muwCursor;
        return &this->mChange;
    }
    bool MouseClicked(const KXGeoPoint2D&, uint16_t code, VLPCInterface* clicker) override {
        mvecClicks.push_back({code, clicker});
        return true;
    }
    // Answers the kind, for the askers given or for everybody.
    void Answer(uint32_t focus, std::vector<VLPCInterface*> askers = {}) { mmapKinds[focus] = std::move(askers); }

    std::map<uint32_t, std::vector<VLPCInterface*>> mmapKinds;
    uint16_t muwCursor = 0;
    std::vector<VLPCInterface*> mvecFocusAskers;
    struct Click {
        uint16_t muwCode;
        VLPCInterface* mpClicker;
    };
    std::vector<Click> mvecClicks;
};

// A human of the input tests: focusing as above, answering as an archer double, its sword fight a
// flag and its belt a point the test sets.
template <typename Base>
class InputHuman : public zrtest::ArcherAnswers<Focusing<Base>> {
public:
    using zrtest::ArcherAnswers<Focusing<Base>>::ArcherAnswers;

    bool IsSwordfighting() const override { return mbSwordfighting; }
    void ComputeBeltPoint(KXGeoPoint3D& point) const override { point = mBelt; }

    bool mbSwordfighting = false;
    KXGeoPoint3D mBelt;
};

class MapInputTest : public MessengerTest {
protected:
    using InputPC = InputHuman<zrtest::TestPC>;
    using Thing = Focusing<zrtest::TestElement>;
    using InputSoldier = InputHuman<zrtest::TestSoldier>;

    void SetUp() override {
        MessengerTest::SetUp();
        mBus.Unsubscribe(&Engine());
        mBusUnderTest.Unsubscribe(&mFirst);
        mBusUnderTest.Unsubscribe(&mSecond);
        mBusUnderTest.Subscribe(&Engine());
        mBusUnderTest.Subscribe(&mFirst);
        mBusUnderTest.Subscribe(&mSecond);
        Engine().mpMessenger = &mBusUnderTest;
        VLMessengerInterface::mpInstance = &mBusUnderTest;
        Engine().SetFocus();
        Engine().mfMapWidth = 1024.0f;
        Engine().mfMapHeight = 1024.0f;
        BuildLevel();
        mTitbits.mCalls.clear();
    }
    void TearDown() override {
        VLTitbitsInterface::ResetInstance();
        MessengerTest::TearDown();
    }

    // Two areas of 400 x 400 on layer 0, "west" at (0, 0) and "east" at (500, 0), and the door
    // sector between them (400 to 500 across, 150 to 250 down); the door joins both areas.
    void BuildLevel() {
        VLFastFindGrid& grid = Engine().mFastFindGrid;
        grid.SizeMap(16, 16);
        grid.SetLayerCount(1);
        mpWest = Area(0.0f, 0.0f, 400.0f, 400.0f);
        mpEast = Area(500.0f, 0.0f, 900.0f, 400.0f);
        mpDoor = new VLDoor();
        mpDoor->mpSectorA = mpWest;
        mpDoor->mpSectorB = mpEast;
        mpDoor->mpointA = KXGeoPoint2D(395.0f, 200.0f);
        mpDoor->mpointB = KXGeoPoint2D(505.0f, 200.0f);
        mpDoor->mpointMiddle = KXGeoPoint2D(450.0f, 200.0f);
        mpWest->AddGate(mpDoor, true);
        mpEast->AddGate(mpDoor, false);
        grid.GetGates().InsertLast(mpDoor);
        mpDoorSector = levelmaptest::MakeSector<VLSectorDoor>(
            VLsectorTypeDoor | VLsectorTypeLayerGeometry, {{400, 150}, {500, 150}, {500, 250}, {400, 250}});
        mpDoorSector->mpOwner = mpDoor;
        mpDoorSector->musLayer = 0;
        mpDoor->mpDoorSector = mpDoorSector;
        grid.AddSector(mpDoorSector, 0, true);
    }
    VLSectorMotionArea* Area(float x0, float y0, float x1, float y1) {
        auto* area = levelmaptest::MakeSector<VLSectorMotionArea>(
            VLsectorTypeWalkable | VLsectorTypeMotion | VLsectorTypeLayerGeometry, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        area->musLayer = 0;
        Engine().mFastFindGrid.AddSector(area, 0, true);
        return area;
    }
    void Finalize() { Engine().mFastFindGrid.Finalize(); }
    // A sword and a bow whose two shots reach 1000 in `profiles`, and `human` armed with them.
    static void ArmWithLongBow(VLProfileManager& profiles, VLElementActorHuman& human) {
        profiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
        auto* bow = new VLBowProfile();
        bow->mShootTypes[0].muwRange = 1000;
        bow->mShootTypes[1].muwRange = 1000;
        profiles.marrayBows.InsertLast(bow);
        human.InitializeWeapons(0, 0);
    }

    // A jump zone over the west area (100 to 300 across, 250 to 350 down) whose target is the
    // east area, and one over the east area (500 to 700) whose target is the west area, their two
    // lines paired into a jump gate (the grid answers for zones with lines only).
    struct JumpZones {
        VLSectorJump* mpWestZone;
        VLSectorJump* mpEastZone;
        VLLineJump* mpWestLine;
        VLLineJump* mpEastLine;
    };
    JumpZones MakeJumpZones() {
        VLFastFindGrid& grid = Engine().mFastFindGrid;
        const auto zone = [&grid](float x0, VLSector* target, float lineX) {
            auto* made = levelmaptest::MakeSector<VLSectorJump>(
                VLsectorTypeJump | VLsectorTypeLayerGeometry, {{x0, 250}, {x0 + 200, 250}, {x0 + 200, 350}, {x0, 350}});
            made->musLayer = 0;
            made->mpTarget = target;
            auto* line = new VLLineJump(KXGeoPoint2D(lineX, 300), KXGeoPoint2D(lineX, 340));
            line->mpZone = made;
            made->marrayLines.InsertLast(line);
            grid.AddLine(line, 0, true);
            grid.AddSector(made, 0, true);
            return made;
        };
        JumpZones zones{};
        zones.mpWestZone = zone(100, mpEast, 290);
        zones.mpEastZone = zone(500, mpWest, 510);
        zones.mpWestLine = zones.mpWestZone->marrayLines[0];
        zones.mpEastLine = zones.mpEastZone->marrayLines[0];
        grid.GetGates().InsertLast(VLLineJump::Pair(zones.mpWestLine, zones.mpEastLine, false));
        return zones;
    }

    // A character of the engine named for the notes, standing at the point in the sector, its
    // move box 8 x 4 around it.
    InputPC* Character(const std::string& name, const KXGeoPoint2D& at, VLSector* sector = nullptr) {
        InputPC* pc = MakePC<InputPC>(name);
        Stand(*pc, at, sector != nullptr ? sector : mpWest);
        // The start and stop transitions the actor fits on a walk it translates.
        for (uint32_t transition : {5u, 8u, 9u, 11u, 12u, 13u, 15u, 17u, 18u, 51u, 81u, 82u, 83u, 84u, 156u, 160u,
                                    173u, 208u}) {
            zrtest::ScriptedSprite::Of(*pc).SetAnimation(VLanimation(transition), zrtest::ScriptedSprite::Animation());
        }
        return pc;
    }
    static void Stand(VLElement& element, const KXGeoPoint2D& at, VLSector* sector) {
        VLSpriteInterface& sprite = *element.mpSprite;
        sprite.mboxMove = KXGeoBoundingBox2D(-4.0f, -2.0f, 4.0f, 2.0f);
        sprite.musLayer = 0;
        sprite.mpSector = sector;
        sprite.mpointMap = at;
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
    }
    // Shown on the map, drawn after (over) what is shown already.
    template <typename T>
    T* Shown(T* element) {
        Engine().marrayDisplayedElements.InsertLast(element);
        return element;
    }

    // The mouse moves to the map point (the view's origin back at (0, 0), at zoom 1).
    void MouseAt(const KXGeoPoint2D& point) {
        Engine().mpointViewOrigin = KXGeoPoint2D();
        Mouse(1, point);
    }
    void Click(uint32_t buttons) { Buttons(buttons); }

    // The selection by the notes' names.
    std::vector<std::string> Selection() const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < mpEngine->mlistSelectedPCs.GetSize(); ++i) {
            names.push_back(mmapNames.at(mpEngine->mlistSelectedPCs[i]));
        }
        return names;
    }
    // The PC messages the game saw since the last call, as the notes write them.
    std::vector<std::string> PCMessages() {
        std::vector<std::string> messages;
        for (const std::string& note : Received()) {
            if (note[0] == 'P') messages.push_back(note);
        }
        return messages;
    }

    // The sequences launched, one text each: per element "name:command", or for a movement
    // "name:command>(x, y)".
    std::vector<std::string> Launched() const {
        std::vector<std::string> launched;
        for (int32_t i = 0; i < mpEngine->mSequenceManager.mlistSequences.GetSize(); ++i) {
            launched.push_back(Describe(*mpEngine->mSequenceManager.mlistSequences[i]));
        }
        return launched;
    }
    std::string Describe(const VLSequence& sequence) const {
        std::string text;
        for (int32_t k = 0; k < sequence.mlistElements.GetSize(); ++k) {
            const VLSequenceElement& element = *sequence.mlistElements[k];
            VLPCInterface* pc = AsPC(element.GetActor());
            const auto name = mmapNames.find(pc);
            text += (text.empty() ? "" : " ") + (name != mmapNames.end() ? name->second : std::string("?")) + ":" +
                    std::to_string(element.GetCommand());
        }
        return text;
    }
    // The movement elements of the sequences launched, in order.
    std::vector<const VLSequenceElementMovement*> Movements() const {
        std::vector<const VLSequenceElementMovement*> movements;
        for (int32_t i = 0; i < mpEngine->mSequenceManager.mlistSequences.GetSize(); ++i) {
            const VLSequence& sequence = *mpEngine->mSequenceManager.mlistSequences[i];
            for (int32_t k = 0; k < sequence.mlistElements.GetSize(); ++k) {
                if (const auto* move = dynamic_cast<const VLSequenceElementMovement*>(sequence.mlistElements[k])) {
                    movements.push_back(move);
                }
            }
        }
        return movements;
    }

    zrtest::RecordingTitbits mTitbits;
    zrtest::Installed<VLTitbitsInterface> mInstalledTitbits{&mTitbits};
    VLSectorMotionArea* mpWest = nullptr;
    VLSectorMotionArea* mpEast = nullptr;
    VLDoor* mpDoor = nullptr;
    VLSectorDoor* mpDoorSector = nullptr;
};

}  // namespace worldtest
