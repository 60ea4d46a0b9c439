// The demo played in the test's own process as the program plays it: the game folder's data
// copied into the test's folder, the program started with a seed on a driven clock, the intro
// skipped, Start chosen on the main menu, then the player's steps over the demo mission, one call
// a frame, with the mouse and the keys as SDL events; after the last step the mission is left as
// the pause menu's Quit game leaves it, and the main menu answers Exit. The steps see the running
// world, so a test checks what an action changed in it (money, scrolls, bodies) where it happened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/levelgen/MissionSource.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class VLEngine;
class VLElement;
class VLElementActorPC;

namespace launchertest {

class DemoPlay {
public:
    // One step of the player: called at every frame of the mission from the frame after the step
    // before it ended, until it answers true.
    using Step = std::function<bool()>;

    // The frames a step that waits for something waits at most before the play fails.
    static constexpr uint32_t kPatience = 1500;

    explicit DemoPlay(uint32_t seed = 7);

    DemoPlay& Then(Step step);
    // Plays the demo: false, with the reason in `GetFailure`, when the mission ended before its
    // last step or a step ran out of patience.
    bool Run();
    const std::string& GetFailure() const { return mstrFailure; }

    // The running mission's world (valid inside the steps only).
    static VLEngine& Engine();
    static VLElementActorPC* Hero();
    // The element of a name of the demo mission's source (demo/levels/thornbury.mission).
    VLElement* Named(const std::string& name) const;
    // The band's money.
    static int32_t Money();
    // Where the element stands on the screen, lifted by `height` map units (a human's body is
    // some 20 above his feet).
    static KXGeoPoint2D ScreenOf(const VLElement* element, float height = 20.0f);
    // How far the element stands from a place of the map, or from another element, in map units.
    static float Distance(const VLElement* element, KXGeoPoint2D map);
    static float Distance(const VLElement* element, const VLElement* other);

    // Steps.
    // Lets the frames go by.
    static Step Wait(uint32_t frames);
    // Waits (at most kPatience frames) until the condition holds; `what` names it for a failure.
    Step Until(std::function<bool()> condition, std::string what);
    // Does something once.
    static Step Do(std::function<void()> action);
    // Centres the view on the element (as a click on the mini-map would).
    static Step Look(std::function<VLElement*()> element);
    // Points at the element, lifted by `height` (a frame for the game to see it), and clicks it
    // with the button.
    static Step ClickOn(std::function<VLElement*()> element, uint8_t button = 1, float height = 20.0f);
    // Points at a place of the map and clicks it.
    static Step ClickAt(KXGeoPoint2D map, uint8_t button = 1);
    // Points at the place of the screen.
    static Step PointAt(std::function<KXGeoPoint2D()> screen);
    static Step Key(uint16_t key);

private:
    static Step Click(std::function<KXGeoPoint2D()> screen, uint8_t button);
    // Where the hero stands and what he does, for a failure.
    static std::string HeroState();
    void OnFrame();

    uint32_t mulSeed;
    levelgen::Mission mIds;
    std::vector<Step> mvecSteps;
    size_t mulNext = 0;
    uint32_t mulFramesInStep = 0;
    bool mbLeft = false;
    std::string mstrFailure;
};

}  // namespace launchertest
