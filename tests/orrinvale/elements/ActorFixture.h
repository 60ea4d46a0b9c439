// The frame of the actor tests: a mission engine on the service doubles (WorldFixture), the
// level map's straight-walk and free-place questions as a double, the map markers as a double,
// and actors whose scripted sprites play the animations of the actor core. Helpers hand an actor
// commands through the sequence manager as the world does, and tick it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ReachabilityDouble.h"
#include "tests/support/ServiceDoubles.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace actortest {

using Element = VLSequenceElement;
using Movement = VLSequenceElementMovement;

// The animations the actor core plays (in place and moving), each of `frames` frames with its
// effect on the second; moves cover `distance` map units a frame.
inline void ScriptActorAnimations(VLElement& element, uint16_t frames = 4, int16_t distance = 10) {
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(element);
    for (uint32_t animation = 0; animation <= 328; ++animation) {
        zrtest::ScriptedSprite::Animation row;
        row.muwFrames = frames;
        row.muwEffectFrame = 1;
        row.mwDistance = distance;
        sprite.SetAnimation(VLanimation(animation), row);
    }
}

// One more animation of `frames` frames in the element's sprite script.
inline void ScriptAnimation(VLElement& element, uint32_t animation, uint16_t frames) {
    zrtest::ScriptedSprite::Animation row;
    row.muwFrames = frames;
    zrtest::ScriptedSprite::Of(element).SetAnimation(VLanimation(animation), row);
}

class ActorTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        KXRandom::Seed(KXRandom::kDefaultSeed);
        mpEngine->mFastFindGrid.SizeMap(16, 16);
        // The engine's grid made itself the level's free places and walks: the double stands in.
        VLReachabilityInterface::mpInstance = &mLevel;
    }
    void TearDown() override {
        // The actors go with the engine, before the classes their scripts are bound to.
        mpEngine.reset();
        KXSimpleVirtualMachine::Destroy();
        VMCore::ResetTypeSerializers();
        Toolbox::SetScriptsSwitch(nullptr);
        WorldTest::TearDown();
    }

    // An actor the engine owns, standing at `point` on layer 0, its sprite playing every
    // animation of the actor core.
    template <typename T = zrtest::TestActor, typename... Args>
    T* MakeActor(const KXGeoPoint2D& point = KXGeoPoint2D(100.0f, 100.0f), Args&&... args) {
        T* actor = Make<T>(std::forward<Args>(args)...);
        ScriptActorAnimations(*actor);
        Place(*actor, point);
        return actor;
    }

    static void Place(VLElement& element, const KXGeoPoint2D& point) {
        VLSpriteInterface& sprite = *element.mpSprite;
        sprite.mboxMove = KXGeoBoundingBox2D(-4.0f, -2.0f, 4.0f, 2.0f);
        sprite.musLayer = 0;
        sprite.mpointMap = point;
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
    }

    // Hands the element to its actor the way the world does: launched, then started by the
    // manager's tick.
    Element* Give(Element* element) {
        Manager().LaunchSequenceElement("", 0, element);
        Manager().Hourglass();
        return element;
    }
    Element* Give(VLElementActor& actor, uint32_t command, uint32_t priority = 11) {
        auto* element = new Element(1, VLcommand(command), &actor);
        element->mePriority = VLpriority(priority);
        return Give(element);
    }
    static Movement* Walk(VLElementActor& actor, const KXGeoPoint2D& to, uint32_t flags, uint32_t animation = 6,
                          uint32_t command = 20) {
        return new Movement(1, VLcommand(command), &actor, VLanimation(animation), to, nullptr, 0, 2.0f, flags);
    }
    static VLSequenceElementGeneric* Generic(VLElementActor& actor, uint32_t command) {
        return new VLSequenceElementGeneric(1, VLcommand(command), &actor);
    }

    // One frame of the world for the actor: its update, then the manager's.
    void Tick(VLElementActor& actor, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            actor.Hourglass();
            Manager().Hourglass();
        }
    }

    static VLanimation FrontAnimation(const Element* element) {
        return element->mlistOrders.GetSize() > 0 ? element->mlistOrders[0]->meAnimation : VLanimation(291);
    }
    static std::vector<uint32_t> Animations(const Element* element) {
        std::vector<uint32_t> animations;
        for (int32_t i = 0; i < element->mlistOrders.GetSize(); ++i) {
            animations.push_back(element->mlistOrders[i]->meAnimation);
        }
        return animations;
    }

    zrtest::ReachabilityDouble mLevel;
    zrtest::RecordingTitbits mTitbits;
    zrtest::Installed<VLReachabilityInterface> mInstalledLevel{&mLevel};
    zrtest::Installed<VLTitbitsInterface> mInstalledTitbits{&mTitbits};
};

}  // namespace actortest
