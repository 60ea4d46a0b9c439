// The demo mission drawn: Thornbury written by the level generator from its sources (its map
// picture of 2048 x 1376), loaded headless on a 1024 x 768 screen with the demo's sprite bank and
// scripts, the scenery animations on the game's own sprites and the band as the game's own playable
// characters, played for a fixed number of frames on a seeded generator and a driven clock, and
// drawn at each zoom: the screen equals its golden picture in both pixel modes.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "tests/orrinvale/engine/MissionLoadFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/MissionSource.h"
#include "tools/pathgraph/PathGraphCompiler.h"
#include "tools/screens/SlideShowWriter.h"
#include "tools/spritebank/SpriteBankManifest.h"
#include "tools/spritescript/SpriteScriptManifest.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/render/KXDrawManager.h"

namespace worldtest {
namespace {

constexpr const char* kFrameNames = "Data/orrinvale.frames";
constexpr uint16_t kScreenWidth = 1024;
constexpr uint16_t kScreenHeight = 768;
// The frames played before the picture, at 40 milliseconds each.
constexpr int kFrames = 12;

uint32_t gViewMilliseconds = 0;
uint32_t ViewClock() { return gViewMilliseconds; }

// The mission tests' sprite double for the objects, the target and the wagon, left out of the
// picture (the double's blit box is a placeholder): their drawing is other tests'.
class UndrawnSprite : public zrtest::ScriptedSprite {
public:
    using ScriptedSprite::ScriptedSprite;
    bool GenerateBlitBox(const KXGeoBoundingBox2D&, float, KXGeoBoundingBox2D&, KXGeoBoundingBox2D&) override {
        return false;
    }
    bool GenerateBlitBox(const KXGeoBoundingBox2D&, float, KXGeoBoundingBox2D&, KXGeoBoundingBox2D&,
                         const KXGeoVector2D&) override {
        return false;
    }
};

// The scenery animations (codes 1 and 5) and the team (code 12) on the game's sprites, the other
// elements on the undrawn double playing every animation in four frames.
VLSpriteInterface* MakeDemoSprite(uint32_t code) {
    if (code == 1 || code == 5 || code == 12) return VLSprite::Make(code);
    auto* sprite = new UndrawnSprite(code);
    sprite->PlayEveryAnimation();
    return sprite;
}

class DemoViewTest : public MissionLoadTest, public testing::WithParamInterface<uint16_t> {
public:
    static std::string ModeName(const testing::TestParamInfo<uint16_t>& info) {
        return info.param == 16 ? "RGB565" : "RGB555";
    }

protected:
    void SetUp() override {
        MissionLoadTest::SetUp();
        KXRandom::Seed(45);
        gViewMilliseconds = 0;
        KXClock::SetSource(&ViewClock);
        mpManager = std::make_unique<KXDrawManager>(false);
        if (GetParam() == 15) mpManager->SetForcedPixelMode(15);
        ASSERT_TRUE(mpManager->OpenScreen(kScreenWidth, kScreenHeight, 0));
        mProfile.mfScreenWidth = kScreenWidth;
        mProfile.mfScreenHeight = kScreenHeight;
        WriteDemoData();
        // The band as the campaign places it: in the first slot the hero in his town guise, in the
        // third a peasant, each a playable character made from its description and its slot.
        mProfiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
        for (const auto& [key, name] : {std::pair<const char*, const char*>{"OrrinTown", "Orrin des villes"},
                                        {"peasant", "Peasant"}}) {
            auto* profile = new VLCharacterProfile();
            profile->mlNumber = mProfiles.marrayCharacters.GetSize();
            profile->mstrKey = key;
            profile->mstrName = name;
            profile->mulHtHWeaponNumber = 1;
            mProfiles.marrayCharacters.InsertLast(profile);
            mvecBand.push_back(std::make_unique<VLPCDescription>(profile, true));
        }
        mCampaign.mvecDescriptions = {mvecBand[0].get(), mvecBand[1].get()};
        mCampaign.mPlaceTeam = [this](KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) {
            for (VLbeamMe& slot : slots) {
                if (slot.muwSlot != 0 && slot.muwSlot != 2) continue;
                auto* pc = new VLElementActorPC(mvecBand[slot.muwSlot == 0 ? 0 : 1].get());
                pc->InitializeFromTemplate(slot);
                elements.InsertLast(pc);
            }
        };
    }
    void TearDown() override {
        mpEngine.reset();
        VLSpriteScriptor::ResetInstance();
        mpHolder.reset();
        VLFrameHolder::ResetInstance();
        mpManager.reset();
        KXDrawManager::ResetInstance();
        KXClock::Reset();
        MissionLoadTest::TearDown();
        VLProfileManager::ResetInstance();
    }

    // The demo's bank and the scripts the drawn sprites play, then the level and the mission.
    void WriteDemoData() {
        std::string error;
        std::filesystem::create_directories("Data/Characters");
        std::filesystem::create_directories("Data/Interface");
        // The loading screen shown while the mission loads, as the demo's.
        {
            const char* arguments[] = {"slidemake", "Data/Interface/Loading.pak", "640", "480",
                                       "203050:000000", "806040:101010", "000000:FFFFFF"};
            ASSERT_EQ(SlideShowWriterMain(7, const_cast<char**>(arguments)), 0);
        }
        std::filesystem::create_directories("Data/Animations/Day");
        ASSERT_TRUE(SpriteBankManifest::Build(zrtest::SourceTreePath("demo/spritebank/orrinvale.bank").string(),
                                              VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, kFrameNames, error))
            << error;
        // As the demo's data: the hero's town guise wears the outlaw's animations under his own
        // name and figure, the companion waiting in the garden his own.
        const struct {
            const char* mpSource;
            const char* mpOutput;
            const char* mpProfile;
            const char* mpFigure;
        } scripts[] = {{"outlaw.txt", "Data/Characters/OrrinTown.vls", "Orrin des villes", "orrintown"},
                       {"peasant.txt", "Data/Characters/peasant.vls", "", ""},
                       {"piers.txt", "Data/Characters/TallPiers.vls", "", ""},
                       {"flag.txt", "Data/Animations/Day/flag.vls", "", ""},
                       {"wagon.txt", "Data/Animations/Day/wagon.vls", "", ""},
                       {"water.txt", "Data/Animations/Day/water.vls", "", ""}};
        for (const auto& script : scripts) {
            ASSERT_TRUE(SpriteScriptManifest::Build(
                zrtest::SourceTreePath(std::string("demo/spritescripts/") + script.mpSource).string(),
                VLFrameHolder::kIndexPath, kFrameNames, script.mpOutput, error, script.mpProfile, script.mpFigure))
                << error;
        }
        levelgen::Mission mission;
        WriteDemoMission(mission);
    }

    // A fresh engine drawing on the screen over the demo's bank, and the mission loaded.
    void LoadDemo() {
        NewEngine(true, mpManager.get(), [this] {
            // As the game starts it: the bank is read once the screen is open, in its pixel mode.
            mpHolder = std::make_unique<VLFrameHolder>();
            mpHolder->mpDrawManager = mpManager.get();
            mpHolder->InitializeSpriteBank();
            VLElementLinks::mCurrent.mpSpriteFactory = &MakeDemoSprite;
        });
        ASSERT_TRUE(Engine().InitializeFromMission(nullptr));
        Engine().Initialize();
        // The loading screen leaves the screen as the game finds it: black under the interface.
        mpManager->Fill(0, nullptr, 0, 0);
    }

    // The frames played: the world's tick, then the frame drawn.
    void Play(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            gViewMilliseconds += 40;
            Engine().PerformHourglass();
            Engine().Draw();
        }
    }

    std::string Golden(const char* zoom) const {
        return std::string("tests/orrinvale/engine/golden/thornbury-") + zoom + (GetParam() == 16 ? "-565" : "-555") +
               ".sxt";
    }

    std::unique_ptr<KXDrawManager> mpManager;
    std::unique_ptr<VLFrameHolder> mpHolder;
    VLProfileManager mProfiles;
    std::vector<std::unique_ptr<VLPCDescription>> mvecBand;
};

TEST_P(DemoViewTest, TheDemoMissionDrawsItsGoldenPicturesAtEachZoom) {
    zrtest::ReportLog reports;
    LoadDemo();
    // The band stands as its slots ask: each slot's first action is one a character knows.
    for (const std::string& message : reports.Messages())
        EXPECT_EQ(message.find("initial action"), std::string::npos) << message;
    // The map covers the screen at half size; the view field has the screen's size.
    EXPECT_EQ(Engine().mfMapWidth, 2048.0f);
    EXPECT_EQ(Engine().mfMapHeight, 1376.0f);
    EXPECT_TRUE(Engine().IsZoomDownPossible());
    // The stream's ripples lie flat in the ground.
    EXPECT_EQ(Engine().marrayFlatFX.GetSize(), 1);
    EXPECT_EQ(Engine().mpShadowPolygon->mulStencilWidth, kScreenWidth);

    Play(kFrames);
    zrtest::ExpectGoldenPicture(*mpManager, 0, Golden("zoom1"));

    // Zoomed in about the view's centre (eight transition frames), then out twice to half size.
    const VLMessageSimple aboutCentreIn(MSG_ZOOM_UP, 1);
    Engine().Process_MSG_ZOOM_UP(&aboutCentreIn);
    Play(kFrames);
    ASSERT_EQ(Engine().mfZoom, 2.0f);
    zrtest::ExpectGoldenPicture(*mpManager, 0, Golden("zoom2"));

    const VLMessageSimple aboutCentreOut(MSG_ZOOM_DOWN, 1);
    for (int zoom = 0; zoom < 2; ++zoom) {
        Engine().Process_MSG_ZOOM_DOWN(&aboutCentreOut);
        Play(kFrames);
    }
    ASSERT_EQ(Engine().mfZoom, 0.5f);
    zrtest::ExpectGoldenPicture(*mpManager, 0, Golden("zoomhalf"));
}

INSTANTIATE_TEST_SUITE_P(Modes, DemoViewTest, testing::Values(uint16_t{15}, uint16_t{16}), DemoViewTest::ModeName);

}  // namespace
}  // namespace worldtest
