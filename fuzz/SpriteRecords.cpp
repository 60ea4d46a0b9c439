// Fuzzes what an animated sprite reads: the sprite record of a scenery animation in a level file,
// and the sprite's part of a save stream. An input is a byte (even: a scenery record; odd: a
// save), a byte naming a progression mode, then the record or the save.
//
// The working folder of this process (entered for the input only) holds a small sprite bank of
// stamp 0x53505246 ("FRPS") and three scripts: the level animation "flag" (profile "Wave") by
// day, the character "walker" (profile "Walker", sixteen facings of animation 1) and its blip
// "blip00" ("Blip 00"). A scenery record is read into a new level-animation sprite; a save is
// loaded into a walker on a level grid whose engine reads every element as none. The sprite then
// plays a few ticks in the mode and answers its frame queries, which must stay inside the rows
// whatever the loaded row and frame. A fatal report throws back to the input frame.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzGameOptions.h"
#include "fuzz/FuzzInput.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "tools/spritescript/SpriteScriptWriter.h"
#include "zozorev/core/KXArray.h"

namespace {

constexpr uint32_t kStamp = 0x53505246;

// The mission as the bank and the level read it: a day level; every element pointer none.
struct Engine : VLSpriteBankEngine, VLLevelMapEngine {
    uint16_t GetShadowColor() const override { return 0x2964; }
    uint32_t GetAmbiance() const override { return 1; }
    bool IsFrozen() const override { return false; }
    bool IsPaused() const override { return false; }
    uint32_t GetFrameCounter() const override { return 0; }
    const KXArray<VLMobileInterface*>& GetMobiles() const override { return marrayMobiles; }
    bool SerializeElementPointer(KXFile& file, VLElement*& element) override {
        uint32_t id = 0xFFFFFFFF;
        element = nullptr;
        return file.Serialize(&id, 4) >= 0;
    }
    const KXArray<VLElementActor*>& GetActors() const override { return marrayActors; }
    void PerformPathFinderStateChange(uint16_t, uint16_t, uint32_t, bool) override {}
    void RequestFullRedraw() override {}
    KXArray<VLMobileInterface*> marrayMobiles;
    KXArray<VLElementActor*> marrayActors;
};

SpriteScriptRow Row(uint16_t animation, uint16_t frames, uint16_t done) {
    SpriteScriptRow row;
    row.muwAnimation = animation;
    row.muwActionDone = done;
    for (uint16_t f = 0; f < frames; ++f)
        row.mvectorFrames.push_back(SpriteScriptFrame{f % 3u, static_cast<uint16_t>(f % 2), 2, 0, 0, f});
    return row;
}

void Write(const std::string& path, const std::string& profile, const std::vector<SpriteScriptRow>& rows) {
    SpriteScriptWriter writer(kStamp, SpriteScriptWriter::Rules::FileLimitsOnly);
    SpriteScriptProfile script;
    script.mstrName = profile;
    script.muwMaxWidth = 12;
    script.muwMaxHeight = 16;
    script.mvectorRows = rows;
    std::string error;
    if (!writer.AddProfile(script, error) || !writer.Write(path, error)) std::abort();
}

// The working folder of the inputs with its bank and scripts, made on first use.
const std::filesystem::path& WorkingFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("zrfuzz-SpriteRecords-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "Data/Characters");
        std::filesystem::create_directories(path / "Data/Animations/Day");
        const std::filesystem::path home = std::filesystem::current_path();
        std::filesystem::current_path(path);
        SpriteBankWriter bank(kStamp);
        std::string error;
        for (uint16_t size : {4, 12, 1})
            if (!bank.AddFrame("f" + std::to_string(size), size, size,
                               std::vector<uint16_t>(size_t{size} * size, 0x1234), error))
                std::abort();
        if (!bank.Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, "orrinvale.frames", error)) std::abort();
        Write("Data/Animations/Day/flag.vls", "Wave", {Row(0, 3, 1), Row(0, 1, 0)});
        std::vector<SpriteScriptRow> walker;
        for (uint16_t facing = 0; facing < 16; ++facing) walker.push_back(Row(1, facing % 4, facing % 5));
        Write("Data/Characters/walker.vls", "Walker", walker);
        Write("Data/Characters/blip00.vls", "Blip 00", {Row(1, 2, 0)});
        std::filesystem::current_path(home);
        return path;
    }();
    return folder;
}

// A few ticks in the mode, and every query of the current frame.
void Exercise(VLSprite& sprite, uint8_t mode) {
    for (int i = 0; i < 4; ++i) {
        sprite.IncrementFrame(VLframeProgression(mode % 16));
        sprite.IncrementFrameModulated(1.5f, VLframeProgression(mode % 16));
        sprite.GetCurrentSoundID();
        sprite.GetFramesFromNowTillActionDone();
        sprite.GetCurrentSpriteWidth();
        sprite.GetCurrentOffset();
        sprite.GetCurrentPointMap();
        sprite.IsEmptyFrame();
        sprite.UpdateBoundingBox();
        sprite.LoadFrameForCurrentRow();
    }
    sprite.GetGlobalBoundingBox();
    sprite.SwitchAlternateProfile();
    sprite.GetFramesFromStartTillActionDone(sprite.meAnimation);
    sprite.GetTimeForAnim(sprite.meAnimation);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const bool save = (data[0] & 1) != 0;
    const uint8_t mode = data[1];
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(WorkingFolder());
    fuzzinput::GameOptions options;
    Engine engine;
    VLGlobalOptionsInterface::mpInstance = &options;
    {
        VLFrameHolder bank;
        VLFastFindGrid grid(&engine);
        grid.SizeMap(2, 2);
        grid.SetLayerCount(1);
        fuzzinput::ReadInput(data + 2, size - 2, [&](KXFile& file) {
            bank.InitializeSpriteBank();
            bank.SetEngine(&engine);
            if (save) {
                VLSprite sprite(4);
                sprite.LoadFrameInfo(VLframeKind(0), "walker", "Walker", false);
                sprite.LoadFrameInfo(VLframeKind(0), "blip00", "Blip 00", true);
                if (sprite.Serialize(file)) Exercise(sprite, mode);
            } else {
                VLSprite sprite(1);
                if (sprite.LoadSpriteFromFile(file, VLframeKind(2))) Exercise(sprite, mode);
            }
        });
        VLSpriteScriptor::ResetInstance();
    }
    VLFrameHolder::ResetInstance();
    VLGlobalOptionsInterface::ResetInstance();
    std::filesystem::current_path(home);
    return 0;
}
