#pragma once

#include <functional>

// The milestones of a run that a driven session waits for: the start picture, the slides, each
// movie, the new-player window, the main menu, a mission's first frame, the debriefing and the
// program's exit. Reaching one writes "Checkpoint <name>" to standard error and tells the observer,
// if one is installed (the input-script player of headless runs, a test). Main thread only.
class KXCheckpoint {
public:
    using Observer = std::function<void(const char* name)>;

    // The names a run reaches, in the order the demo meets them.
    static constexpr const char* kStartPicture = "start-picture";
    static constexpr const char* kSlides = "slides";
    // Reached once per movie, before it plays.
    static constexpr const char* kMovie = "movie";
    static constexpr const char* kNewPlayer = "new-player";
    static constexpr const char* kMainMenu = "main-menu";
    static constexpr const char* kMissionFrame = "mission";
    static constexpr const char* kDebriefing = "debriefing";
    static constexpr const char* kExit = "exit";

    static void Reach(const char* name);
    // Null removes the observer.
    static void SetObserver(Observer observer);

private:
    static Observer& GetObserver();
};
