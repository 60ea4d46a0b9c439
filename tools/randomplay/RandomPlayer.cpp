#include "tools/randomplay/RandomPlayer.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace randomplay {

// The player's draws: SplitMix64, whose sequence is the same on every machine and with every
// compiler (the standard library's distributions are not).
class Draws {
public:
    explicit Draws(uint64_t seed) : mullState(seed) {}

    uint64_t Next() {
        uint64_t z = (mullState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, count); 0 when count is 0.
    uint32_t Below(uint32_t count) { return count == 0 ? 0 : static_cast<uint32_t>(Next() % count); }
    // In [low, high].
    int32_t Between(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
    }
    // True `percent` times in a hundred.
    bool Percent(uint32_t percent) { return Below(100) < percent; }
    template <typename T, size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(N)];
    }

private:
    uint64_t mullState;
};

// A point of the screen.
struct Spot {
    int32_t x, y;
};

// The commands of the key sets the player uses, and their keys in the first and the second
// factory key set (demo/configuration/keysets.txt); a digit by its symbol's number, which the
// script reads before a name.
enum Command { kSelectFirst, kSelectSecond, kSelectThird, kSelectAll, kUnselectAll, kAddHeld, kOutlines,
               kFirstAction, kSecondAction, kThirdAction, kHoldAction, kStartQuick, kAbortQuick, kLookHeld,
               kQuickSave, kQuickLoad, kZoomIn, kZoomOut, kScrollUp, kScrollDown, kScrollLeft, kScrollRight,
               kCommands };
constexpr const char* kKeySets[2][kCommands] = {
    {"f1", "f2", "f3", "space", "delete", "left shift", "x", "a", "s", "d", "left ctrl", "q", "w", "left alt", "f11",
     "f12", "[+]", "[-]", "up", "down", "left", "right"},
    {"49", "50", "51", "[0]", "[.]", "right shift", "h", "z", "c", "v", "right ctrl", "e", "r", "right alt", "f9", "f10",
     "page up", "page down", "[8]", "[2]", "[4]", "[6]"}};

// What the player believes he stands on.
enum class Screen { kMainMenu, kMission, kDebriefing, kCampaignMap };
// The mission he believes runs (or that the debriefing ends).
enum class Place { kThornbury, kCamp, kRaid, kUnknown };

const char* NameOf(Screen screen) {
    switch (screen) {
    case Screen::kMainMenu: return "the main menu";
    case Screen::kMission: return "a mission";
    case Screen::kDebriefing: return "a debriefing";
    case Screen::kCampaignMap: return "the campaign map";
    }
    return "";
}

const char* NameOf(Place place) {
    switch (place) {
    case Place::kThornbury: return "Thornbury";
    case Place::kCamp: return "the camp";
    case Place::kRaid: return "the tithe barn";
    case Place::kUnknown: return "somewhere";
    }
    return "";
}

// Thornbury won as demo/input/win.txt wins it, from the mission's first frame: its steps after
// the opening wait, one a line. The player may stop anywhere between two lines where he holds
// nothing.
// (Its places are given on 800 x 600; the posture's button is on the panel, every other place on
// the first screen.)
constexpr Spot kPostureButton = {14, 567};
constexpr const char* kThornburyWon[] = {
    "move 512 300", "wait 2", "click", "wait 3", "key print screen", "wait 5", "key f11", "wait 5",
    "move 14 567", "wait 2", "click", "wait 350", "move 490 62", "wait 2", "click", "wait 260", "key s", "wait 2",
    "move 520 35", "wait 2", "click", "wait 100", "click right", "wait 3", "move 528 54", "wait 3", "click",
    "wait 100", "click", "wait 60", "keydown right", "wait 10", "keyup right", "wait 20", "move 580 108", "wait 3",
    "click", "wait 3", "click", "wait 130", "keydown left", "wait 10", "keyup left", "wait 20", "move 80 360",
    "wait 2", "click", "wait 3", "click", "wait 20", "key f2", "wait 3", "move 80 360", "wait 2", "click", "wait 3",
    "click", "wait 830"};

// The tithe barn won as demo/input/campaign.txt wins it: the two sacks of gold taken, the whole
// band (Space) sent to the lane.
constexpr const char* kRaidWon[] = {"move 440 214", "wait 10", "click",       "wait 150", "move 475 224",
                                    "wait 10",      "click",   "wait 150",    "key space", "wait 5",
                                    "move 80 385",  "wait 10", "click",       "wait 500"};

// The screen's sizes the game offers (Options, Graphics), in the order of its buttons. A first
// start's player plays at 800 x 600.
struct ScreenSize {
    int32_t mlWidth, mlHeight;
};
constexpr ScreenSize kScreenSizes[] = {{640, 480}, {800, 600}, {1024, 768}};
constexpr uint32_t kFirstStartSize = 1;

// Places of the first screen of Thornbury where the watch walks its round or stands: the yard's
// north, the gate and its guard.
constexpr Spot kWatchedPlaces[] = {{470, 70}, {430, 80}, {380, 60}, {300, 90}, {520, 35}, {528, 54}, {560, 90}};
// The places of the shire's map (the campaign map's window, at 800 x 600): Farrowmere, which
// offers the raid, then the others.
constexpr Spot kShirePlaces[] = {{548, 160}, {246, 148}, {190, 297}, {428, 338}, {533, 438}, {346, 458},
                                 {314, 224}, {449, 216}, {341, 378}};
constexpr const char* kLetters = "abcdefghijklmnopqrstuvwxyz";

class Player {
public:
    Player(uint64_t seed, const RandomPlayOptions& options) : mDraws(seed), mOptions(options), mullSeed(seed) {}

    std::string Play() {
        // The screen's size the whole play starts at, one of the three alike.
        const uint32_t size = mDraws.Below(static_cast<uint32_t>(std::size(kScreenSizes)));
        Line("# The random player's script of seed " + std::to_string(mullSeed) + " (tools/randomplay), " +
             std::to_string(mOptions.mulMoves) + " moves, at " + SizeName(size) + ".");
        FirstStart(size);
        for (uint32_t move = 1; move <= mOptions.mulMoves; ++move) NextMove(move);
        WayOut();
        return mstrText;
    }

private:
    using Move = void (Player::*)();
    struct Choice {
        uint32_t mulWeight;
        const char* mszName;
        Move mMove;
    };

    // ---- The script's lines ----
    void Line(const std::string& line) { mstrText += line + "\n"; }
    void Wait(int32_t pumps) { Line("wait " + std::to_string(std::max(pumps, 1))); }
    void MoveTo(Spot spot) {
        const int32_t x = std::clamp(spot.x, 0, Width() - 1);
        const int32_t y = std::clamp(spot.y, 0, Height() - 1);
        Line("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void Key(const std::string& name) { Line("key " + name); }
    void Key(Command command) { Key(kKeySets[mulKeySet][command]); }
    void KeyDown(Command command) { Line(std::string("keydown ") + kKeySets[mulKeySet][command]); }
    void KeyUp(Command command) { Line(std::string("keyup ") + kKeySets[mulKeySet][command]); }
    // Points at the spot, lets the game see it, clicks (twice for a double click).
    void ClickAt(Spot spot, const char* button = "left", bool bDouble = false) {
        MoveTo(spot);
        Wait(mDraws.Between(2, 4));
        Line(std::string("click ") + button);
        if (bDouble) {
            Wait(2);
            Line(std::string("click ") + button);
        }
    }
    // Types a word of `length` letters, after the first now and then a digit or a blank.
    void Type(int32_t length) {
        for (int32_t i = 0; i < length; ++i) {
            if (i > 0 && mDraws.Percent(10)) {
                Key(mDraws.Percent(50) ? "space" : std::to_string('0' + mDraws.Below(10)));
            } else {
                Key(std::string(1, kLetters[mDraws.Below(26)]));
            }
        }
    }

    // ---- The screen's size ----
    static std::string SizeName(uint32_t size) {
        return std::to_string(kScreenSizes[size].mlWidth) + " x " + std::to_string(kScreenSizes[size].mlHeight);
    }
    // The screen changes to that size: every place from now on is placed for it.
    void SetSize(uint32_t size) {
        if (size != mulSize) Line("# The screen is " + SizeName(size) + " from here on.");
        mulSize = size;
    }
    int32_t Width() const { return kScreenSizes[mulSize].mlWidth; }
    int32_t Height() const { return kScreenSizes[mulSize].mlHeight; }

    // ---- Places of the screen ----
    // Every place is given as it stands on 800 x 600 and moved as the part of the screen it
    // belongs to moves on the screen's size.
    // A place of the menus' windows, centred on the screen (the front end, the pause menu, the
    // questions, the debriefing, the campaign map).
    Spot Menu(int32_t x, int32_t y) const { return {x + (Width() - 800) / 2, y + (Height() - 600) / 2}; }
    // The mission's interface: its panel along the bottom, its buttons at the top right.
    Spot BottomLeft(int32_t x, int32_t y) const { return {x, y + Height() - 600}; }
    Spot BottomRight(int32_t x, int32_t y) const { return {x + Width() - 800, y + Height() - 600}; }
    Spot TopRight(int32_t x, int32_t y) const { return {x + Width() - 800, y}; }
    // The first character's panel on the bottom of the screen, whose slots share the screen's
    // width (VLWidgetPortrait's boxes): his face, his actions.
    Spot Portrait(int32_t x, int32_t y) const { return {x + PortraitLeft(Width()) - PortraitLeft(800), y + Height() - 600}; }
    static int32_t PortraitLeft(int32_t width) {
        const int32_t step = (width - 64) / 5;
        return (step - 112) / 2 + 32;
    }
    // A place of a mission's first screen: the view opens on the hero, against the map's left
    // edge, halfway down the screen above its panel.
    Spot FirstScreen(int32_t x, int32_t y) const { return {x, y + (Height() - 600) / 2}; }
    Spot FirstScreen(Spot place) const { return FirstScreen(place.x, place.y); }
    // Whether the first screen shows the places the openings play on: at 640 x 480 its top rows
    // (the gate, the watch's round) lie above the screen.
    bool OpeningsFit() const { return Width() >= 800; }
    // Anywhere on the map above the panel, away from where the main menu's buttons stand: a
    // player who believes he is on the map while the main menu shows (a fight was lost meanwhile)
    // clicks on nothing there.
    Spot OnTheMap() { return AwayFromTheMenu({mDraws.Between(10, Width() - 10), mDraws.Between(10, Height() - 180)}); }
    Spot AwayFromTheMenu(Spot spot) const {
        const Spot top = Menu(530, 285), bottom = Menu(730, 545);
        if (spot.x >= top.x && spot.x <= bottom.x && spot.y >= top.y && spot.y <= bottom.y) spot.x = top.x - 10 - (spot.x - top.x);
        return spot;
    }
    // Where the people of the first screen mostly stand: the well, the yard's north, the gate.
    Spot AmongThePeople() {
        if (!OpeningsFit() || mDraws.Percent(30)) return OnTheMap();
        return FirstScreen(mDraws.Between(180, 600), mDraws.Between(20, 200));
    }

    // ---- The run ----
    // A fresh game folder: the slides and the intro ended with Escape, the first player named, the
    // screen set to the play's size.
    void FirstStart(uint32_t size) {
        Line("# The first start: the slides and the intro skipped, the first player named.");
        Checkpoint("slides");
        Wait(mDraws.Between(2, 30));
        Key("escape");
        Checkpoint("movie");
        Wait(mDraws.Between(2, 30));
        Key("escape");
        Checkpoint("main-menu");
        Checkpoint("new-player");
        Wait(3);
        Type(mDraws.Between(1, mDraws.Percent(10) ? 40 : 12));
        Key("return");
        Wait(2);
        Key("return");
        Wait(5);
        meScreen = Screen::kMainMenu;
        if (size == mulSize) return;
        Line("# The screen set to " + SizeName(size) + ": Options, Graphics, its size, OK, and Back from the options");
        Line("# shown again at that size.");
        ClickAt(Menu(600, 415));
        Wait(25);
        ClickAt(Menu(630, 414));
        Wait(20);
        ChooseSize(size);
        ClickAt(Menu(630, 522));
        Wait(25);
    }

    // A checkpoint step, with the most frames the run may take to reach it: a run that does not
    // reach it by then has stopped moving, and ends at once with what it was doing.
    void Checkpoint(const char* name) { Line(std::string("checkpoint ") + name + " " + std::to_string(kCheckpointFrames)); }
    static constexpr int32_t kCheckpointFrames = 3000;

    // In the graphics options: the size's button, then OK. Another size than the screen's changes
    // the screen, and the player's (his profile keeps it); the options are shown again at once at
    // that size, above the menu that opened them.
    void ChooseSize(uint32_t size) {
        ClickAt(Menu(320, 175 + 34 * static_cast<int32_t>(size)));
        Wait(3);
        ClickAt(Menu(630, 486));
        Wait(40);
        if (size == mulSize) return;
        SetSize(size);
        if (mlActive >= 0) mvecPlayerSizes[static_cast<size_t>(mlActive)] = size;
    }

    void NextMove(uint32_t number) {
        std::vector<Choice> choices;
        switch (meScreen) {
        case Screen::kMainMenu: choices = MainMenuChoices(); break;
        case Screen::kMission: choices = MissionChoices(); break;
        case Screen::kDebriefing: choices = DebriefingChoices(); break;
        case Screen::kCampaignMap: choices = CampaignMapChoices(); break;
        }
        uint32_t total = 0;
        for (const Choice& choice : choices) total += choice.mulWeight;
        uint32_t draw = mDraws.Below(total);
        const Choice* chosen = &choices.front();
        for (const Choice& choice : choices) {
            if (draw < choice.mulWeight) {
                chosen = &choice;
                break;
            }
            draw -= choice.mulWeight;
        }
        char head[32];
        std::snprintf(head, sizeof head, "%03u", number);
        std::string where = NameOf(meScreen);
        if (meScreen != Screen::kMainMenu) where += std::string(", ") + NameOf(mePlace);
        where += ", " + SizeName(mulSize);
        Line("");
        Line(std::string("# ") + head + " (" + where + "): " + chosen->mszName);
        mbDoubt = false;
        (this->*chosen->mMove)();
        // After a move that may have lost the mission meanwhile, the player now and then makes
        // sure where he stands.
        if (mbDoubt && meScreen == Screen::kMission && mDraws.Percent(25)) LookAgain();
        if (mOptions.mbLooks) {
            Line(std::string("# look ") + head + ": the player believes " + NameOf(meScreen) + " at " + SizeName(mulSize) + ".");
            Line(std::string("screenshot look-") + head + ".tga");
            Line(std::string("state look-") + head + ".txt");
        }
    }

    // The main menu from a mission, its pause menu or a debriefing, and from the main menu itself:
    // Return closes a debriefing's pages (and does nothing on the map or the main menu), Start
    // takes up a mission from the main menu (on the map the click walks), and the pause menu's
    // Quit game, answered yes, leaves the mission.
    void LookAgain() {
        Line("# Where does he stand? A debriefing on its way given time, Return four times, Start, then");
        Line("# Quit game: the main menu.");
        MoveTo(Menu(400, 250));
        Wait(150);
        for (int i = 0; i < 4; ++i) {
            Key("return");
            Wait(10);
        }
        Wait(40);
        TakeUpTheMission();
        Key("escape");
        Wait(10);
        ClickAt(Menu(600, 522));
        Wait(10);
        Key("return");
        Wait(30);
        meScreen = Screen::kMainMenu;
        meLeft = Place::kUnknown;
        mbFresh = false;
    }

    // The frames from Start to a map that takes the player's keys: the mission's loading, then its
    // opening, whose first frames let no Escape through.
    static constexpr int32_t kMissionOpening = 200;

    // Start at the main menu, then the map: a mission begun (again) opens on its map, one left by
    // Quit game comes back with its pause menu open, which the click on its Continue closes (on the
    // map that click walks).
    void TakeUpTheMission() {
        ClickAt(Menu(600, 307));
        Wait(kMissionOpening);
        ClickAt(Menu(600, 342));
        Wait(10);
    }

    // The map for sure: the main menu (LookAgain), then Start, which takes up the mission left.
    void BackToTheMap() {
        LookAgain();
        Line("# The mission taken up again: Start, and Continue should its pause menu show.");
        TakeUpTheMission();
        meScreen = Screen::kMission;
        mePlace = Place::kUnknown;
    }

    // Rounds that leave any screen for the main menu and the main menu for the program's end.
    // First the clicks no key stands for: the players' window, which nothing but Select closes, is
    // left by the active player's row and Select, which keeps the screen's size (after a new player,
    // in two late rounds, should none be left); at the main menu that click opens the options. Then
    // a click where the windows' Cancel stands (the options' Back, the shortcut options' Cancel, for
    // which there is no key), and the keyboard: Escape (closes a window, a movie or the credits,
    // answers no, opens the pause menu), Up (the focus on the column's last button: Quit game, Exit,
    // Back, Cancel), Return pressed and released on it (on a debriefing, its next page), and Return
    // again (yes to the question). Every click is placed for the screen's size.
    void WayOut() {
        Line("");
        Line("# The way out, from wherever the player stands: the players' window's active row and Select,");
        Line("# Cancel's place, Escape, Up to Quit game or Exit (or Back, or Cancel), Return on it, Return to");
        Line("# say yes; again until the program has left.");
        for (int round = 0; round < 14; ++round) {
            if (round == 10 || round == 11) {
                // Late rounds for a players' window that has no player left: a new one first.
                ClickAt(Menu(630, 450));
                Wait(20);
                Key("x");
                Key("return");
                Wait(3);
                Key("return");
                Wait(15);
            }
            ClickAt(PlayerRowPlace(std::max(mlActive, 0)));
            Wait(5);
            ClickAt(Menu(630, 414));
            Wait(20);
            ClickAt(Menu(630, 522));
            Wait(10);
            MoveTo({10, 10});
            Key("escape");
            Wait(10);
            Key("up");
            Wait(3);
            Line("keydown return");
            Wait(2);
            Line("keyup return");
            Wait(10);
            Key("return");
            Wait(40);
            if (mOptions.mbLooks) Line("screenshot out-" + std::to_string(round) + ".tga");
        }
        Checkpoint("exit");
    }

    // ---- The main menu ----
    std::vector<Choice> MainMenuChoices() {
        // The first mission first: its checkpoint, which the openings count their frames from,
        // is sure to come only from the main menu the first start leaves.
        if (!mbStarted) return {{1, "Start", &Player::Start}};
        return {{30, "Start", &Player::Start},
                {10, "Load, the load window", &Player::MainMenuLoad},
                {7, "Choose a player", &Player::ChooseAPlayer},
                {8, "Options", &Player::MainMenuOptions},
                {3, "Movies", &Player::Movies},
                {3, "Credits", &Player::Credits},
                {3, "Exit, answered no", &Player::ExitAnsweredNo},
                {2, "stray keys and clicks", &Player::Stray}};
    }

    void Start() {
        meScreen = Screen::kMission;
        if (!mbStarted) {
            // The first start's Start always plays Thornbury from its beginning.
            ClickAt(Menu(600, 307));
            mbStarted = true;
            Checkpoint("mission");
            mePlace = Place::kThornbury;
            mbFresh = true;
        } else {
            // Start takes up the mission left last, or begins it again.
            TakeUpTheMission();
            mePlace = meLeft;
            mbFresh = false;
        }
    }

    void MainMenuLoad() {
        ClickAt(Menu(600, 343));
        Wait(15);
        if (LoadWindow()) {
            meScreen = Screen::kMission;
            mePlace = Place::kUnknown;
            mbFresh = false;
        }
    }

    // In the load window: a save chosen and loaded (true), one deleted, or the window left.
    bool LoadWindow() {
        const uint32_t rows = std::min(mulSaves, 5u);
        const uint32_t draw = mDraws.Below(100);
        if (rows > 0 && draw < 60) {
            const Spot row = Menu(300, 80 + 18 * static_cast<int32_t>(mDraws.Below(rows)));
            if (mDraws.Percent(30)) {
                // A double click on the row loads it.
                ClickAt(row, "left", true);
            } else {
                ClickAt(row);
                Wait(mDraws.Between(2, 20));
                if (mDraws.Percent(50)) {
                    Key("return");
                } else {
                    ClickAt(Menu(630, 450));
                }
            }
            Wait(mDraws.Between(60, 120));
            return true;
        }
        if (rows > 0 && draw < 75) {
            ClickAt(Menu(300, 80 + 18 * static_cast<int32_t>(mDraws.Below(rows))));
            Wait(5);
            ClickAt(Menu(630, 486));
            Wait(10);
            if (mDraws.Percent(50)) {
                Key("return");
                --mulSaves;
            } else {
                Key("escape");
            }
            Wait(10);
        }
        if (mDraws.Percent(50)) {
            Key("escape");
        } else {
            ClickAt(Menu(630, 522));
        }
        Wait(15);
        return false;
    }

    // The players' window, which only Select closes: a player made (New, named, Return), renamed,
    // deleted (asked first) or just chosen, then a row chosen and Select. Each player keeps the
    // screen's size he last played at: the screen takes the chosen one's as the window closes.
    void ChooseAPlayer() {
        // A visit that may end with a player who plays at another size starts from the main menu for
        // sure: the clicks after it are placed for his size. Another ends with one at the screen's.
        const bool bResize = mDraws.Percent(40);
        if (bResize) LookAgain();
        ClickAt(Menu(600, 379));
        Wait(20);
        switch (mDraws.Below(5)) {
        case 0:
        case 1: NewPlayer(); break;
        case 2: {
            // A player renamed (his row put into editing, a few letters off and on, Return): he is
            // the active player from then on.
            const int32_t row = PlayerRow();
            ClickAt(Menu(630, 486));
            Wait(10);
            for (int32_t i = mDraws.Between(0, 4); i > 0; --i) Key("backspace");
            Type(mDraws.Between(1, 6));
            Key("return");
            Wait(10);
            mlActive = row;
            break;
        }
        case 3: {
            // A player's deletion asked for, answered yes or no; the first one left is the active
            // player then, and with the last one gone a new player is the only way out.
            const int32_t row = PlayerRow();
            ClickAt(Menu(630, 522));
            Wait(10);
            if (mDraws.Percent(60)) {
                Key("return");
                Wait(15);
                mvecPlayerSizes.erase(mvecPlayerSizes.begin() + row);
                mlActive = mvecPlayerSizes.empty() ? -1 : 0;
                if (mvecPlayerSizes.empty()) NewPlayer();
            } else {
                Key("escape");
                Wait(15);
            }
            break;
        }
        default: break;
        }
        // The player to play as: after a sure start, often one who plays at another size than the
        // screen's; else one at the screen's size (any, should none be left).
        std::vector<int32_t> all, same, others;
        for (size_t i = 0; i < mvecPlayerSizes.size(); ++i) {
            all.push_back(static_cast<int32_t>(i));
            (mvecPlayerSizes[i] == mulSize ? same : others).push_back(static_cast<int32_t>(i));
        }
        const std::vector<int32_t>& rows =
            bResize ? (!others.empty() && mDraws.Percent(50) ? others : all) : (same.empty() ? all : same);
        const int32_t row = rows[mDraws.Below(static_cast<uint32_t>(rows.size()))];
        ClickAt(PlayerRowPlace(row));
        Wait(5);
        ClickAt(Menu(630, 414));
        Wait(20);
        mlActive = row;
        SetSize(mvecPlayerSizes[static_cast<size_t>(row)]);
    }

    // A new player, named: Return ends the typing, Return again is OK. The new row is the last; he
    // plays at the screen's size. (With every row taken, New does nothing.)
    void NewPlayer() {
        ClickAt(Menu(630, 450));
        Wait(20);
        Type(mDraws.Between(1, 12));
        Key("return");
        Wait(3);
        Key("return");
        Wait(15);
        if (mvecPlayerSizes.size() < kPlayerRows) mvecPlayerSizes.push_back(mulSize);
    }
    static constexpr size_t kPlayerRows = 10;

    // A click on the row of one of the players; answers the row.
    int32_t PlayerRow() {
        const int32_t row = static_cast<int32_t>(mDraws.Below(static_cast<uint32_t>(mvecPlayerSizes.size())));
        ClickAt(PlayerRowPlace(row));
        Wait(5);
        return row;
    }
    Spot PlayerRowPlace(int32_t row) const { return Menu(320, 148 + 34 * row); }

    // What a visit to the options does: one of its windows, and whether the graphics options change
    // the screen's size. Every click after a change of size is placed for the new size, so that the
    // player makes it only where he is sure of the screen he stands on: the main menu, or a
    // mission taken up again from it.
    struct OptionsVisit {
        uint32_t mulWindow = 3;
        bool mbResize = false;
    };
    OptionsVisit PlanOptions() {
        OptionsVisit visit;
        visit.mulWindow = mDraws.Below(4);
        visit.mbResize = visit.mulWindow == 0 && mDraws.Percent(50);
        return visit;
    }

    void MainMenuOptions() {
        const OptionsVisit visit = PlanOptions();
        if (visit.mbResize) LookAgain();
        ClickAt(Menu(600, 415));
        Wait(25);
        Options(visit);
    }

    // In the options window (of the main menu, or of the pause menu in a mission): one of its
    // windows, then Back.
    void Options(const OptionsVisit& visit) {
        switch (visit.mulWindow) {
        case 0: Graphics(visit.mbResize); break;
        case 1: Sounds(); break;
        case 2: Shortcuts(); break;
        default: break;
        }
        if (mDraws.Percent(70)) {
            ClickAt(Menu(630, 522));
        } else {
            Key("escape");
        }
        Wait(20);
    }

    // The display's switches, then one of the screen's sizes chosen (OK), which the play goes on
    // at; or the window left (OK, or Cancel).
    void Graphics(bool bResize) {
        ClickAt(Menu(630, 414));
        Wait(20);
        for (int32_t i = mDraws.Between(0, 3); i > 0; --i) {
            ClickAt(Menu(320, 325 + 34 * mDraws.Between(0, 3)));
            Wait(3);
        }
        if (bResize) {
            ChooseSize(mDraws.Below(static_cast<uint32_t>(std::size(kScreenSizes))));
            return;
        }
        ClickAt(Menu(630, mDraws.Percent(75) ? 486 : 522));
        Wait(20);
    }

    void Sounds() {
        ClickAt(Menu(630, 450));
        Wait(20);
        for (int32_t i = mDraws.Between(1, 4); i > 0; --i) {
            if (mDraws.Percent(60)) {
                // A step of one of the five bars: the volumes, how often the hero speaks.
                ClickAt(Menu(120 + 20 * mDraws.Between(0, 9), 362 + 40 * mDraws.Between(0, 4)));
            } else {
                constexpr int32_t kSwitches[] = {145, 179, 245, 279};
                ClickAt(Menu(320, mDraws.Pick(kSwitches)));
            }
            Wait(3);
        }
        ClickAt(Menu(630, mDraws.Percent(75) ? 486 : 522));
        Wait(20);
    }

    void Shortcuts() {
        ClickAt(Menu(630, 486));
        Wait(20);
        uint32_t set = mulKeySet;
        if (mDraws.Percent(60)) {
            set = mDraws.Below(2);
            ClickAt(Menu(630, set == 0 ? 414 : 450));
            Wait(5);
        }
        if (mDraws.Percent(75)) {
            ClickAt(Menu(630, 378));
            mulKeySet = set;
        } else {
            ClickAt(Menu(630, 522));
        }
        Wait(20);
    }

    void Movies() {
        ClickAt(Menu(600, 451));
        Wait(15);
        if (mDraws.Percent(70)) {
            ClickAt(Menu(320, 171));
            Wait(mDraws.Between(5, 200));
            Key("escape");
            Wait(15);
        }
        Key("escape");
        Wait(15);
    }

    void Credits() {
        ClickAt(Menu(600, 487));
        Wait(mDraws.Between(20, 400));
        if (mDraws.Percent(50)) {
            Key("escape");
        } else {
            Line("click left");
        }
        Wait(15);
    }

    void ExitAnsweredNo() {
        ClickAt(Menu(600, 523));
        Wait(8);
        if (mDraws.Percent(50)) {
            Key("escape");
        } else {
            ClickAt(Menu(459, 350));
        }
        Wait(8);
    }

    // Keys and clicks that mean nothing much where they land.
    void Stray() {
        constexpr const char* kKeys[] = {"return", "backspace", "tab", "f1", "f5", "f9", "f10", "49", "z", "up", "pause"};
        for (int32_t i = mDraws.Between(1, 4); i > 0; --i) {
            if (mDraws.Percent(50)) {
                Key(mDraws.Pick(kKeys));
            } else {
                ClickAt(AwayFromTheMenu({mDraws.Between(0, Width() - 1), mDraws.Between(0, Height() - 1)}),
                        mDraws.Percent(70) ? "left" : "right");
            }
            Wait(mDraws.Between(1, 10));
        }
    }

    // ---- The mission ----
    std::vector<Choice> MissionChoices() {
        // A mission just begun is mostly opened as the demo's scripts open it.
        if (mbFresh && OpeningsFit() && mePlace == Place::kThornbury) {
            return {{50, "Thornbury played as the briefing says, to the end or cut off", &Player::WinThornbury},
                    {15, "into the watch's round, left to the fight", &Player::IntoTheFight},
                    {10, "at the footman of the round", &Player::AtTheFootman},
                    {8, "arrows at the archer of the round", &Player::AtTheArcher},
                    {7, "a purse thrown before the watch", &Player::Purse},
                    {20, "walks or runs", &Player::Walk}};
        }
        if (mbFresh && OpeningsFit() && mePlace == Place::kRaid) {
            return {{80, "the tithe taken and the lane reached", &Player::WinRaid}, {20, "walks or runs", &Player::Walk}};
        }
        std::vector<Choice> choices;
        if (mePlace == Place::kCamp) {
            choices.push_back({12, "the campaign map", &Player::OpenCampaignMap});
            choices.push_back({10, "the raid chosen, the band put into its team, set out", &Player::SetOut});
        } else {
            choices.push_back({4, "into the watch's view", &Player::IntoTheView});
        }
        const Choice always[] = {{14, "walks or runs", &Player::Walk},
                                 {10, "a click on somebody", &Player::ClickSomebody},
                                 {10, "an action used", &Player::Action},
                                 {4, "sword strokes", &Player::Strokes},
                                 {6, "the selection", &Player::Selection},
                                 {6, "the view", &Player::View},
                                 {3, "crouching or standing", &Player::Posture},
                                 {3, "the quick actions", &Player::QuickActions},
                                 {6, "quick save", &Player::QuickSave},
                                 {6, "quick load", &Player::QuickLoad},
                                 {3, "the previous quick save loaded", &Player::PreviousQuickLoad},
                                 {11, "the pause menu", &Player::PauseMenu},
                                 {10, "waits", &Player::WaitAWhile},
                                 {1, "a screenshot", &Player::Screenshot},
                                 {2, "stray keys and clicks", &Player::Stray}};
        choices.insert(choices.end(), std::begin(always), std::end(always));
        return choices;
    }

    // The steps of an opening from the mission's first frame, the whole of them or up to a place
    // where nothing is held; answers how many were played.
    template <size_t N>
    size_t Opening(const char* const (&steps)[N]) {
        Wait(70);
        size_t end = N;
        if (mDraws.Percent(25)) {
            // Cut off where no key and no button is held.
            end = mDraws.Below(N);
            while (end > 0 && IsHolding(steps, end)) --end;
        }
        for (size_t i = 0; i < end; ++i) OpeningStep(steps[i]);
        mbFresh = false;
        return end;
    }

    // A step of an opening, its place (given on 800 x 600) moved for the screen's size: the
    // posture's button on the panel, or a place of the first screen.
    void OpeningStep(const std::string& step) {
        int32_t x = 0, y = 0;
        if (std::sscanf(step.c_str(), "move %d %d", &x, &y) != 2) {
            Line(step);
        } else if (x == kPostureButton.x && y == kPostureButton.y) {
            MoveTo(BottomLeft(x, y));
        } else {
            MoveTo(FirstScreen(x, y));
        }
    }

    // Whether a key or a button is held after the first `count` steps.
    template <size_t N>
    static bool IsHolding(const char* const (&steps)[N], size_t count) {
        int held = 0;
        for (size_t i = 0; i < count; ++i) {
            const std::string step = steps[i];
            if (step.rfind("keydown", 0) == 0 || step.rfind("press", 0) == 0) ++held;
            if (step.rfind("keyup", 0) == 0 || step.rfind("release", 0) == 0) --held;
        }
        return held != 0;
    }

    void WinThornbury() {
        const size_t played = Opening(kThornburyWon);
        mbDoubt = true;
        // Its seventh step is a quick save.
        if (played > 6) RecordQuickSave();
        if (played == std::size(kThornburyWon)) {
            // The mission accomplished: "Leave the map?" answered yes.
            Key("return");
            Wait(20);
            EnterDebriefing(true);
        }
    }

    void WinRaid() {
        if (Opening(kRaidWon) == std::size(kRaidWon)) {
            Key("return");
            Wait(20);
            EnterDebriefing(true);
        }
    }

    void EnterDebriefing(bool bWon) {
        meScreen = Screen::kDebriefing;
        mbWon = bWon;
        mulPages = bWon ? 3 : 2;
    }

    // The hero walked into the open on the watch's round (demo/input/fight.txt): they see him,
    // fight him and beat him, and the mission is lost.
    void IntoTheFight() {
        Wait(70);
        ClickAt(FirstScreen(470, 70));
        mbFresh = false;
        if (mDraws.Percent(80)) {
            Wait(950);
            EnterDebriefing(false);
        } else {
            Wait(mDraws.Between(200, 600));
            mbDoubt = true;
        }
    }

    // Sent at the footman of the round, halted at the gate (tests/endtoend/fights/attack.txt).
    void AtTheFootman() {
        mbDoubt = mePlace != Place::kCamp;
        Wait(375);
        ClickAt(FirstScreen(496, 45), "left", mDraws.Percent(30));
        Wait(mDraws.Between(50, 500));
        mbFresh = false;
    }

    // Arrows at the archer of the round, halted at the gate (tests/endtoend/fights/bow.txt).
    void AtTheArcher() {
        mbDoubt = mePlace != Place::kCamp;
        Wait(368);
        Key(kFirstAction);
        Wait(5);
        ClickAt(FirstScreen(518, 75));
        for (int32_t i = mDraws.Between(0, 2); i > 0; --i) {
            Wait(mDraws.Between(50, 60));
            ClickAt(FirstScreen(518, 90));
        }
        Wait(mDraws.Between(50, 300));
        mbFresh = false;
    }

    // A purse thrown on the open ground beside the watch (tests/endtoend/purse/throw.txt).
    void Purse() {
        Wait(70);
        Key(kThirdAction);
        Wait(5);
        const int32_t x = mDraws.Between(500, 580);
        ClickAt(FirstScreen(x, mDraws.Between(90, 130)));
        Wait(mDraws.Between(100, 400));
        mbFresh = false;
    }

    void IntoTheView() {
        mbDoubt = mePlace != Place::kCamp;
        const Spot watched = OpeningsFit() ? FirstScreen(mDraws.Pick(kWatchedPlaces)) : OnTheMap();
        ClickAt(watched, "left", mDraws.Percent(40));
        Wait(mDraws.Between(200, 900));
        mbFresh = false;
    }

    void Walk() {
        ClickAt(OnTheMap(), "left", mDraws.Percent(30));
        Wait(mDraws.Between(10, 150));
        mbFresh = false;
    }

    void ClickSomebody() {
        mbDoubt = mePlace != Place::kCamp;
        ClickAt(AmongThePeople(), "left", mDraws.Percent(30));
        Wait(mDraws.Between(10, 200));
        mbFresh = false;
    }

    // One of the three actions chosen (its key or its button on the portrait's scroll) and used.
    void Action() {
        mbDoubt = mePlace != Place::kCamp;
        const int32_t slot = mDraws.Between(0, 2);
        if (mDraws.Percent(60)) {
            Key(static_cast<Command>(kFirstAction + slot));
        } else {
            ClickAt(Portrait(70 + 35 * slot, 555));
        }
        Wait(mDraws.Between(2, 10));
        ClickAt(mDraws.Percent(60) ? AmongThePeople() : OnTheMap());
        Wait(mDraws.Between(10, 120));
        if (mDraws.Percent(40)) {
            Line("click right");
            Wait(3);
        }
        mbFresh = false;
    }

    // Strokes drawn with the left button held, as a sword fight takes them.
    void Strokes() {
        mbDoubt = mePlace != Place::kCamp;
        const Spot centre = AmongThePeople();
        for (int32_t i = mDraws.Between(1, 5); i > 0; --i) {
            const int32_t dx = mDraws.Between(-20, 20), dy = mDraws.Between(-12, 12);
            MoveTo(centre);
            Wait(1);
            Line("press left");
            for (int32_t step = 1; step <= 4; ++step) {
                Wait(1);
                MoveTo({centre.x + dx * step, centre.y + dy * step});
            }
            Wait(1);
            Line("release left");
            Wait(mDraws.Between(4, 20));
        }
        mbFresh = false;
    }

    void Selection() {
        switch (mDraws.Below(7)) {
        case 0: Key(kSelectAll); break;
        case 1: Key(kUnselectAll); break;
        case 2: Key(static_cast<Command>(kSelectFirst + mDraws.Below(3))); break;
        case 3: ClickAt(Portrait(100, 515)); break;
        case 4:
            // Added to the selection with Left Shift held.
            KeyDown(kAddHeld);
            ClickAt(AmongThePeople());
            Wait(2);
            KeyUp(kAddHeld);
            break;
        default: {
            // A box drawn with the left button (selects) or the right (unselects).
            const char* button = mDraws.Percent(70) ? "left" : "right";
            const Spot from = OnTheMap();
            MoveTo(from);
            Wait(1);
            Line(std::string("press ") + button);
            const Spot to = {from.x + mDraws.Between(-200, 200), from.y + mDraws.Between(-150, 150)};
            for (int32_t step = 1; step <= 3; ++step) {
                Wait(1);
                MoveTo({from.x + (to.x - from.x) * step / 3, from.y + (to.y - from.y) * step / 3});
            }
            Wait(1);
            Line(std::string("release ") + button);
            break;
        }
        }
        Wait(mDraws.Between(3, 20));
        mbFresh = false;
    }

    void View() {
        switch (mDraws.Below(8)) {
        case 0: {
            const Command scroll = static_cast<Command>(kScrollUp + mDraws.Below(4));
            KeyDown(scroll);
            Wait(mDraws.Between(5, 40));
            KeyUp(scroll);
            break;
        }
        case 1: Key(mDraws.Percent(50) ? kZoomIn : kZoomOut); break;
        case 2: ClickAt(TopRight(785, mDraws.Percent(50) ? 22 : 65)); break;
        // The unfolded minimap's map (Thornbury's, 156 x 134, under its folded button).
        case 3: ClickAt(TopRight(mDraws.Between(634, 754), mDraws.Between(97, 207))); break;
        case 4:
            // Looking at somebody with the view key held.
            KeyDown(kLookHeld);
            MoveTo(AmongThePeople());
            Wait(mDraws.Between(2, 30));
            KeyUp(kLookHeld);
            break;
        case 5: Key(kOutlines); break;
        case 6:
            // The view mode's hand (the campaign map's button at the camp).
            ClickAt(TopRight(735, 18));
            if (mePlace == Place::kCamp) {
                meScreen = Screen::kCampaignMap;
                Wait(20);
                return;
            }
            break;
        default:
            // The pointer at an edge of the screen scrolls the view.
            MoveTo(mDraws.Percent(50) ? Spot{mDraws.Percent(50) ? 0 : Width() - 1, mDraws.Between(0, Height() - 200)}
                                      : Spot{mDraws.Between(0, Width() - 1), 0});
            Wait(mDraws.Between(5, 40));
            MoveTo(OnTheMap());
            break;
        }
        Wait(mDraws.Between(3, 20));
        mbFresh = false;
    }

    void Posture() {
        ClickAt(BottomLeft(14, mDraws.Percent(50) ? 567 : 505));
        Wait(mDraws.Between(5, 60));
        mbFresh = false;
    }

    // An order recorded by the clock, then the quick actions started or aborted.
    void QuickActions() {
        if (mDraws.Percent(60)) {
            ClickAt(BottomRight(760, 552));
            Wait(3);
            ClickAt(mDraws.Percent(50) ? AmongThePeople() : OnTheMap());
            Wait(3);
        }
        if (mDraws.Percent(70)) {
            Key(mDraws.Percent(70) ? kStartQuick : kAbortQuick);
        } else {
            ClickAt(BottomRight(760, 515));
        }
        Wait(mDraws.Between(10, 150));
        mbFresh = false;
    }

    void QuickSave() {
        Key(kQuickSave);
        Wait(mDraws.Between(5, 30));
        RecordQuickSave();
        mbFresh = false;
    }

    // A quick save taken where the player believes he is: the one before it becomes the previous.
    void RecordQuickSave() {
        if (mulQuickSaves < 2) {
            ++mulQuickSaves;
            ++mulSaves;
        }
        mePreviousQuickSave = meQuickSave;
        meQuickSave = mePlace;
    }

    // A quick load (F12) or the previous one's (Left Shift with F12); a load from another mission
    // than the one running asks first.
    void QuickLoad() { Load(false); }
    void PreviousQuickLoad() { Load(true); }
    void Load(bool bPrevious) {
        if (bPrevious) {
            Line("keydown left shift");
            Key(kQuickLoad);
            Line("keyup left shift");
        } else {
            Key(kQuickLoad);
        }
        Wait(15);
        // Return answers the question when there is one, and does nothing otherwise.
        Key("return");
        Wait(mDraws.Between(20, 60));
        if (mulQuickSaves > (bPrevious ? 1u : 0u)) {
            meScreen = Screen::kMission;
            mePlace = bPrevious ? mePreviousQuickSave : meQuickSave;
        }
        mbFresh = false;
    }

    void WaitAWhile() {
        const bool bLong = mDraws.Percent(40);
        Wait(bLong ? mDraws.Between(200, 1500) : mDraws.Between(10, 100));
        mbDoubt = bLong && mePlace != Place::kCamp;
        mbFresh = false;
    }

    void Screenshot() {
        Key("print screen");
        Wait(5);
    }

    // ---- The pause menu (Escape), at a mission or over the campaign map ----
    void PauseMenu() {
        const uint32_t draw = mDraws.Below(100);
        OptionsVisit visit;
        if (draw >= 55 && draw < 65) {
            visit = PlanOptions();
            if (visit.mbResize) BackToTheMap();
        }
        Key("escape");
        Wait(10);
        mbFresh = false;
        if (draw < 20) {
            // Continue (or Escape).
            if (mDraws.Percent(50)) {
                ClickAt(Menu(600, 342));
            } else {
                Key("escape");
            }
        } else if (draw < 35) {
            ClickAt(Menu(600, 378));
            Wait(15);
            if (LoadWindow()) {
                meScreen = Screen::kMission;
                mePlace = Place::kUnknown;
                return;
            }
            Key("escape");
        } else if (draw < 55) {
            SaveWindow();
        } else if (draw < 65) {
            ClickAt(Menu(600, 450));
            Wait(25);
            Options(visit);
            Key("escape");
        } else if (draw < 80 && mePlace != Place::kCamp) {
            ClickAt(Menu(600, 486));
            Wait(10);
            if (mDraws.Percent(80)) {
                // Restart, answered yes: the mission from its beginning.
                Key("return");
                Wait(5);
                meScreen = Screen::kMission;
                mbFresh = mePlace != Place::kUnknown;
                return;
            }
            Key("escape");
            Wait(5);
            Key("escape");
        } else {
            ClickAt(Menu(600, 522));
            Wait(10);
            if (mDraws.Percent(75)) {
                // Quit game, answered yes.
                Key("return");
                Wait(20);
                meScreen = Screen::kMainMenu;
                meLeft = mePlace;
                return;
            }
            Key("escape");
            Wait(5);
            Key("escape");
        }
        Wait(10);
    }

    // The save window of the pause menu: a title typed and saved (Return or Save), or Cancel.
    void SaveWindow() {
        ClickAt(Menu(600, 414));
        Wait(15);
        const uint32_t draw = mDraws.Below(100);
        if (draw < 70) {
            if (mulSaves > 0 && mDraws.Percent(25)) {
                // Over a save of the list (its title taken), answered yes.
                ClickAt(Menu(300, 80 + 18 * static_cast<int32_t>(mDraws.Below(std::min(mulSaves, 5u)))));
                Wait(5);
                ClickAt(Menu(630, 450));
                Wait(10);
                Key("return");
            } else {
                Type(mDraws.Between(1, mDraws.Percent(10) ? 60 : 12));
                if (mDraws.Percent(50)) {
                    Key("return");
                } else {
                    ClickAt(Menu(630, 450));
                }
                Wait(10);
                // A title already in the list asks whether to write over it.
                Key("return");
                ++mulSaves;
            }
            Wait(20);
            return;
        }
        // Cancelled: Escape leaves the title field, Cancel the window; the pause menu closed.
        if (draw < 85) {
            Type(mDraws.Between(1, 5));
            Key("escape");
            Wait(3);
        }
        ClickAt(Menu(630, 522));
        Wait(10);
        Key("escape");
        Wait(10);
    }

    // ---- The camp ----
    void OpenCampaignMap() {
        ClickAt(TopRight(735, 18));
        Wait(20);
        meScreen = Screen::kCampaignMap;
        mbFresh = false;
    }

    // The raid chosen on the campaign map (Farrowmere, its briefing's tick), the whole band put
    // into its team (Space, the team button), the green flag, answered yes (demo/input/campaign.txt).
    void SetOut() {
        OpenCampaignMap();
        ChooseTheRaid();
        Key(kSelectAll);
        Wait(10);
        ClickAt(TopRight(735, 18));
        Wait(10);
        ClickAt(TopRight(775, 125));
        Wait(30);
        Key("return");
        Wait(100);
        meScreen = Screen::kMission;
        mePlace = Place::kRaid;
        mbFresh = true;
    }

    void ChooseTheRaid() {
        ClickAt(Menu(548, 160));
        Wait(20);
        ClickAt(Menu(345, 470));
        Wait(20);
        meScreen = Screen::kMission;
    }

    std::vector<Choice> CampaignMapChoices() {
        return {{20, "Farrowmere, its briefing's tick", &Player::ChooseTheRaid},
                {10, "Farrowmere's briefing, left", &Player::BriefingLeft},
                {10, "the places pointed at and clicked", &Player::ShirePlaces},
                {10, "the pause menu", &Player::PauseMenu},
                {5, "quick save", &Player::QuickSave},
                {5, "quick load", &Player::QuickLoad},
                {3, "stray keys and clicks", &Player::Stray}};
    }

    void BriefingLeft() {
        ClickAt(Menu(548, 160));
        Wait(20);
        Key("escape");
        Wait(10);
    }

    void ShirePlaces() {
        for (int32_t i = mDraws.Between(1, 5); i > 0; --i) {
            const Spot place = mDraws.Pick(kShirePlaces);
            if (mDraws.Percent(50)) {
                MoveTo(Menu(place.x, place.y));
                Wait(mDraws.Between(5, 40));
            } else {
                ClickAt(Menu(place.x, place.y));
                Wait(15);
                // Farrowmere's briefing, if it opened, left.
                if (place.x == kShirePlaces[0].x) {
                    Key("escape");
                    Wait(10);
                }
            }
        }
    }

    // ---- The debriefing ----
    std::vector<Choice> DebriefingChoices() {
        return {{mbWon ? 80u : 25u, "the next page", &Player::NextPage},
                {8, "Restart", &Player::DebriefingRestart},
                {6, "Load, the load window", &Player::DebriefingLoad},
                {5, "quick load", &Player::QuickLoad},
                {3, "the previous quick save loaded", &Player::PreviousQuickLoad},
                {2, "quick save", &Player::QuickSave},
                {2, "stray keys and clicks", &Player::Stray}};
    }

    void NextPage() {
        if (mDraws.Percent(50)) {
            Key("return");
        } else {
            ClickAt(Menu(400, 472));
        }
        Wait(10);
        if (mulPages > 1) {
            --mulPages;
            return;
        }
        if (!mbWon) {
            meScreen = Screen::kMainMenu;
            meLeft = mePlace;
        } else if (mePlace == Place::kRaid) {
            // The campaign's end: the outro, ended with Escape, then the main menu.
            Wait(mDraws.Between(20, 100));
            Key("escape");
            Wait(20);
            meScreen = Screen::kMainMenu;
        } else {
            Wait(60);
            meScreen = Screen::kMission;
            mePlace = Place::kCamp;
        }
    }

    void DebriefingRestart() {
        ClickAt(Menu(222, 472));
        Wait(10);
        meScreen = Screen::kMission;
        mbFresh = mePlace != Place::kUnknown;
    }

    void DebriefingLoad() {
        ClickAt(Menu(272, 472));
        Wait(15);
        if (LoadWindow()) {
            meScreen = Screen::kMission;
            mePlace = Place::kUnknown;
        }
    }

    Draws mDraws;
    RandomPlayOptions mOptions;
    uint64_t mullSeed;
    std::string mstrText;

    Screen meScreen = Screen::kMainMenu;
    Place mePlace = Place::kUnknown;
    // The mission last left for the main menu, which Start takes up again.
    Place meLeft = Place::kUnknown;
    // The mission stands at its first frame: an opening may follow.
    bool mbFresh = false;
    // The last move may have ended the mission (a fight lost, the watch's round met).
    bool mbDoubt = false;
    bool mbStarted = false;
    // The debriefing: won or lost, and its pages still to close.
    bool mbWon = false;
    uint32_t mulPages = 0;
    // The saves the load window lists, the quick saves among them, and where the last quick
    // save and the one before it were taken.
    uint32_t mulSaves = 0;
    uint32_t mulQuickSaves = 0;
    Place meQuickSave = Place::kUnknown, mePreviousQuickSave = Place::kUnknown;
    // The players of the players' window, each by the screen's size he plays at (an index of
    // kScreenSizes), in the window's order; the active one's row (-1 for none).
    std::vector<uint32_t> mvecPlayerSizes{kFirstStartSize};
    int32_t mlActive = 0;
    // The key set in use (0 the first, 1 the second).
    uint32_t mulKeySet = 0;
    // The screen's size (an index of kScreenSizes).
    uint32_t mulSize = kFirstStartSize;
};

}  // namespace randomplay

std::string RandomPlayer::Write(uint64_t seed, const RandomPlayOptions& options) {
    randomplay::Player player(seed, options);
    return player.Play();
}

int RandomPlayerMain(int argc, char** argv) {
    RandomPlayOptions options;
    bool bSeed = false;
    uint64_t seed = 0;
    const auto number = [](const std::string& text, uint64_t& value) {
        if (text.empty() || text.size() > 19) return false;
        value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<uint64_t>(c - '0');
        }
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        uint64_t value = 0;
        if (argument == "--looks") {
            options.mbLooks = true;
        } else if (argument == "--moves" && i + 1 < argc && number(argv[i + 1], value) && value <= 10000) {
            options.mulMoves = static_cast<uint32_t>(value);
            ++i;
        } else if (!bSeed && number(argument, seed)) {
            bSeed = true;
        } else {
            bSeed = false;
            break;
        }
    }
    if (!bSeed) {
        std::cerr << "usage: randomplay [--moves N] [--looks] <seed>\n";
        return 2;
    }
    std::cout << RandomPlayer::Write(seed, options);
    return 0;
}
