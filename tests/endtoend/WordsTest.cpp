// What the game says and shows a player, played in the real program from input scripts
// (tests/endtoend/words), each in a fresh copy of the game folder with one seed, and checked by the
// world states the scripts write (launcher/WorldState.h): the bow aimed at bare ground stays drawn,
// shoots nothing and says so at the foot of the map; the farmer's wife's letter, taken, is read on
// the parchment; a click on the arrows by the well with a full quiver says why it takes nothing;
// the beggar, paid, tells where the innkeeper's note lies and the map of the level marks the place;
// the search hand shows over the whole of a knocked-out guard; at 640 x 480 the pause menu's
// objectives stand below the map's money and amulet lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/render/KXPictureTarga.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSeed = "7";
// The words of the demo's menu texts (demo/interface/menutexts.txt) the runs meet: a click the
// chosen action cannot use, a take the hero has no room for, the beggar's first answer.
constexpr const char* kUnusedClick = "The chosen action cannot be used there";
constexpr const char* kCarriesAll = "He carries all of these that he can";
constexpr const char* kBeggarTells = "The beggar: \"Thank you kindly! Listen...\" He tells where a scroll lies";
// The pointers: the bow aimed at nothing, the crossed hand (what cannot be taken), the search hand,
// the arrow.
constexpr int32_t kBowAtNothing = 53;
constexpr int32_t kCrossedHand = 92;
constexpr int32_t kSearchHand = 112;
constexpr int32_t kArrow = 17;
// The bow's action states (drawn: ready, raised for a long shot, ready kneeling).
constexpr int32_t kBowReady = 4;
constexpr int32_t kBowReadyKneeling = 6;
// The bonus type of arrows; where the innkeeper's note lies, by the inn's step.
constexpr uint32_t kArrowsBonus = 17;
constexpr int32_t kNoteX = 200, kNoteY = 650;

zrtest::ProgramRun Play(const std::string& name, const std::string& script) {
    return zrtest::PlayProgram(ZR_GAME_DIR, name, zrtest::SourceTreePath("tests/endtoend/words/" + script), kSeed);
}

bool Says(const zrtest::WorldState& state, const std::string& words) {
    for (const std::string& line : state.mvecMessage) {
        if (line.rfind(words, 0) == 0) return true;
    }
    return false;
}

bool Aiming(const zrtest::HumanState& human) {
    return human.mlActionState >= kBowReady && human.mlActionState <= kBowReadyKneeling;
}

// The scroll a townsman carries (the farmer's wife's letter); null when none is carried.
const zrtest::ScrollState* CarriedScroll(const zrtest::WorldState& state) {
    for (const zrtest::ScrollState& scroll : state.mvecScrolls) {
        if (scroll.mulCarrier != 0) return &scroll;
    }
    return nullptr;
}

// The scroll lying at the inn's step (the innkeeper's note).
const zrtest::ScrollState* Note(const zrtest::WorldState& state) {
    for (const zrtest::ScrollState& scroll : state.mvecScrolls) {
        if (scroll.mlX == kNoteX && scroll.mlY == kNoteY) return &scroll;
    }
    return nullptr;
}

const zrtest::BonusState* Arrows(const zrtest::WorldState& state) {
    for (const zrtest::BonusState& bonus : state.mvecBonuses) {
        if (bonus.mulType == kArrowsBonus) return &bonus;
    }
    return nullptr;
}

TEST(Words, TheBowAimedAtBareGroundStaysDrawnShootsNothingAndSaysSo) {
    const zrtest::ProgramRun run = Play("bow", "bow.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    std::vector<zrtest::WorldState> states;
    for (const char* name : {"pointed.txt", "clicked.txt", "held.txt", "away.txt"}) {
        states.push_back(zrtest::ReadWorldState(run.mFolder / name));
        ASSERT_TRUE(states.back().mbRead) << name;
        ASSERT_NE(states.back().Hero(), nullptr) << name;
        EXPECT_EQ(states.back().Hero()->mlArrows, 12) << name << ": no arrow leaves";
        EXPECT_TRUE(states.back().mvecArrows.empty()) << name;
    }
    const zrtest::WorldState &pointed = states[0], &clicked = states[1], &held = states[2], &away = states[3];
    // Drawn and aimed at nothing: the bow's grey pointer.
    EXPECT_TRUE(Aiming(*pointed.Hero()));
    EXPECT_EQ(pointed.mlPointer, kBowAtNothing);
    EXPECT_TRUE(pointed.mvecMessage.empty());
    // The click: nothing shot, the aim held, and the foot of the map says why and what to do.
    EXPECT_TRUE(Aiming(*clicked.Hero()));
    EXPECT_TRUE(Says(clicked, kUnusedClick));
    // A hundred frames on the bow is still drawn; the words are gone.
    EXPECT_TRUE(Aiming(*held.Hero()));
    EXPECT_TRUE(held.mvecMessage.empty());
    // The right click puts it away.
    EXPECT_FALSE(Aiming(*away.Hero()));
    EXPECT_NE(away.mlPointer, kBowAtNothing);
}

TEST(Words, TheTownsfolkGiveTheirLetterAndTellTheirNewsInWordsAndOnTheMap) {
    const zrtest::ProgramRun run = Play("townsfolk", "townsfolk.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);

    // The farmer's wife carries her letter; taken, it is read on the parchment, and it is the band's.
    const zrtest::WorldState before = zrtest::ReadWorldState(run.mFolder / "letter0.txt");
    ASSERT_TRUE(before.mbRead);
    const zrtest::ScrollState* carried = CarriedScroll(before);
    ASSERT_NE(carried, nullptr);
    const uint32_t wifesLetter = carried->mulId;
    const zrtest::HumanState* wife = before.Find(carried->mulCarrier);
    ASSERT_NE(wife, nullptr);
    EXPECT_EQ(wife->mstrKind, "civilian");
    EXPECT_EQ(before.mstrParchment, "");
    const std::vector<zrtest::WorldState> letter = zrtest::ReadWorldStates(run.mFolder, "letter");
    ASSERT_EQ(letter.size(), 15u);
    bool read = false;
    for (const zrtest::WorldState& state : letter) {
        ASSERT_TRUE(state.mbRead);
        read = read || state.mstrParchment.rfind("A letter for the farmer's wife, from her brother the miller", 0) == 0;
    }
    EXPECT_TRUE(read) << "the letter's words on the parchment";
    const zrtest::WorldState pointed = zrtest::ReadWorldState(run.mFolder / "pointed.txt");
    ASSERT_TRUE(pointed.mbRead);
    ASSERT_NE(pointed.Scroll(wifesLetter), nullptr);
    EXPECT_EQ(pointed.Scroll(wifesLetter)->mulStatus, 2u) << "taken";
    EXPECT_EQ(pointed.Scroll(wifesLetter)->mulCarrier, 0u);
    EXPECT_EQ(pointed.mstrParchment, "") << "the parchment closed";

    // The arrows by the well, the quiver full: the crossed hand over them; a click takes nothing
    // and says why.
    ASSERT_NE(pointed.Hero(), nullptr);
    EXPECT_EQ(pointed.Hero()->mlArrows, 12);
    EXPECT_EQ(pointed.mlPointer, kCrossedHand);
    const zrtest::WorldState arrows = zrtest::ReadWorldState(run.mFolder / "arrows.txt");
    ASSERT_TRUE(arrows.mbRead);
    ASSERT_NE(Arrows(arrows), nullptr);
    EXPECT_FALSE(Arrows(arrows)->mbTaken);
    EXPECT_EQ(arrows.Hero()->mlArrows, 12);
    EXPECT_TRUE(Says(arrows, kCarriesAll));

    // The beggar paid: fifty of the band's money; he tells where the innkeeper's note lies, in words
    // at the foot of the map; the note shows, the map of the level marks it as revealed, and once
    // the reveal is over its own mark stays.
    const std::vector<zrtest::WorldState> beggar = zrtest::ReadWorldStates(run.mFolder, "beggar");
    ASSERT_EQ(beggar.size(), 25u);
    ASSERT_NE(Note(beggar.front()), nullptr);
    const uint32_t note = Note(beggar.front())->mulId;
    EXPECT_EQ(Note(beggar.front())->mulStatus, 0u) << "hidden until he tells";
    EXPECT_EQ(Note(beggar.front())->mulDot, 0u);
    EXPECT_EQ(beggar.front().mlBandMoney, 100);
    bool told = false, marked = false;
    for (const zrtest::WorldState& state : beggar) {
        ASSERT_TRUE(state.mbRead);
        told = told || Says(state, kBeggarTells);
        for (const uint32_t mark : state.mvecMinimapMarks) {
            marked = marked || (mark == note && state.mbMinimapShown);
        }
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(marked) << "the note's place marked on the map of the level";
    const zrtest::WorldState& after = beggar.back();
    EXPECT_EQ(after.mlBandMoney, 50);
    ASSERT_NE(after.Scroll(note), nullptr);
    EXPECT_EQ(after.Scroll(note)->mulStatus, 1u) << "shown where it lies";
    EXPECT_EQ(after.Scroll(note)->mulDot, 1u) << "and marked on the map";
    EXPECT_TRUE(after.mvecMinimapMarks.empty()) << "the reveal over";
    for (const zrtest::WorldState& state : beggar) EXPECT_FALSE(state.mbWon || state.mbLost);
}

// The gate's guard knocked out: the search hand shows wherever the pointer is over his lying body,
// head, middle, feet, top and bottom rows alike, and not off it.
TEST(Words, TheSearchHandShowsOverTheWholeLyingGuard) {
    const zrtest::ProgramRun run = Play("lying", "lying.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const zrtest::WorldState ko = zrtest::ReadWorldState(run.mFolder / "ko.txt");
    ASSERT_TRUE(ko.mbRead);
    const std::vector<zrtest::WorldState> over = zrtest::ReadWorldStates(run.mFolder, "over");
    ASSERT_EQ(over.size(), 7u);
    for (size_t i = 0; i < over.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(over[i].mbRead);
        // The guard, the first soldier, still lies knocked out with his purse.
        const zrtest::HumanState* guard = nullptr;
        for (const zrtest::HumanState& human : over[i].mvecHumans) {
            if (guard == nullptr && human.mstrKind == "soldier") guard = &human;
        }
        ASSERT_NE(guard, nullptr);
        EXPECT_TRUE(guard->mbUnconscious);
        EXPECT_GT(guard->mlMoney, 0);
        EXPECT_EQ(over[i].mlPointer, i < 5 ? kSearchHand : kArrow);
    }
}

// The objectives' glyphs (the "ActiveShortBriefing" font's light sand colour) in a band of rows of
// the left part of a screenshot: how many pixels of it.
int32_t ObjectivePixels(const fs::path& shot, uint32_t top, uint32_t bottom) {
    KXPictureTarga picture;
    if (!picture.LoadFromFile(shot.string()) || !picture.SetPixelFormat(KXPicturePixelRGB24)) return -1;
    int32_t count = 0;
    for (uint32_t y = top; y < bottom && y < picture.GetHeight(); ++y) {
        const uint8_t* row = picture.GetDataPointer() + static_cast<size_t>(y) * picture.GetPitch();
        for (uint32_t x = 15; x < 440; ++x) {
            const uint8_t r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
            count += r >= 220 && g >= 200 && b >= 160 && r > b + 30;
        }
    }
    return count;
}

// At 640 x 480 the pause menu's window is the whole screen: its objectives start below the money
// and amulet lines the map shows at the screen's top left.
TEST(Words, ThePauseMenusObjectivesAt640x480StandBelowTheMoneyAndAmuletLines) {
    const zrtest::ProgramRun run = Play("pause", "pause640.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const zrtest::WorldState pause = zrtest::ReadWorldState(run.mFolder / "pause.txt");
    ASSERT_TRUE(pause.mbRead);
    EXPECT_TRUE(pause.mbMission);
    KXPictureTarga shot;
    ASSERT_TRUE(shot.LoadFromFile((run.mFolder / "pause.tga").string()));
    EXPECT_EQ(shot.GetWidth(), 640u);
    EXPECT_EQ(shot.GetHeight(), 480u);
    EXPECT_EQ(ObjectivePixels(run.mFolder / "pause.tga", 0, 31), 0) << "over the money and amulet lines";
    EXPECT_GT(ObjectivePixels(run.mFolder / "pause.tga", 31, 64), 0) << "the first objective below them";
}

}  // namespace
