#include "orrinvale/engine/VLGameInputTranslator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RecordingMessenger.h"
#include "tests/support/ServiceDoubles.h"

namespace {

// The profile's key set binds entry n to the key code 100 + n; the bus and the game are doubles.
class TranslatorTest : public testing::Test {
protected:
    static constexpr uint16_t Code(uint16_t entry) { return static_cast<uint16_t>(100 + entry); }

    void SetUp() override {
        for (uint16_t entry = 0; entry < VLKeyConfig::RealKeyCount; ++entry) mProfile.mKeyConfig[entry] = Code(entry);
        mpTranslator = std::make_unique<VLGameInputTranslator>();
    }

    // One frame with the keys held (key codes), through the keyboard translation; what it posted,
    // as "S4" for a simple message, "P21:-:1" for a PC message with its character (- none) and
    // parameter.
    std::vector<std::string> Keys(std::initializer_list<uint16_t> held, uint32_t mask = VLGameInputTranslator::MaskAll,
                                  bool* posted = nullptr) {
        KXInputKeyboardState keys;
        for (uint16_t code : held) keys[code] = 1;
        mBus.mvecMessages.clear();
        const bool answer = mpTranslator->TranslateKeyboardInput(keys, mask);
        if (posted != nullptr) *posted = answer;
        return Posted();
    }
    // A key of an entry pressed in one frame and released in the next: what the release posted.
    std::vector<std::string> Tap(uint16_t code, uint32_t mask = VLGameInputTranslator::MaskAll) {
        Keys({code}, mask);
        return Keys({}, mask);
    }
    std::vector<std::string> Mouse(const KXGeoPoint2D& point, int16_t wheel = 0) {
        mBus.mvecMessages.clear();
        mpTranslator->TranslateMouseInput(point, wheel);
        return Posted();
    }
    std::vector<std::string> Posted() const {
        std::vector<std::string> posted;
        for (const zrtest::RecordedMessage& message : mBus.mvecMessages) {
            if (message.meType == VLtypeMessageSimple) {
                posted.push_back("S" + std::to_string(message.mulSubType));
            } else {
                posted.push_back("P" + std::to_string(message.mulSubType) + ":" +
                                 (message.mpPC == nullptr ? "-" : message.mpPC == mpPortraitPC ? "pc" : "?") + ":" +
                                 std::to_string(message.mulParameter));
            }
        }
        return posted;
    }
    using Texts = std::vector<std::string>;

    zrtest::RecordingMessenger mBus;
    zrtest::ActiveProfileDouble mProfile;
    zrtest::RecordingGame mGame;
    zrtest::Installed<VLMessengerInterface> mInstalledBus{&mBus};
    zrtest::Installed<VLActiveProfileInterface> mInstalledProfile{&mProfile};
    zrtest::Installed<VLGameInterface> mInstalledGame{&mGame};
    std::unique_ptr<VLGameInputTranslator> mpTranslator;
    VLPCInterface* mpPortraitPC = reinterpret_cast<VLPCInterface*>(&mGame);  // only compared
};

TEST_F(TranslatorTest, TheKeyTableHoldsTheProfilesKeysAndTheFixedOnes) {
    EXPECT_EQ(VLGameInputTranslator::mpInstance, mpTranslator.get());
    for (uint16_t entry = 0; entry < 28; ++entry) EXPECT_EQ(mpTranslator->GetKey(entry), Code(entry));
    const uint16_t fixed[] = {0, 27, 0, 316, 96, 0, 0, 0, 0};
    for (uint16_t entry = 28; entry < 37; ++entry) EXPECT_EQ(mpTranslator->GetKey(entry), fixed[entry - 28]) << entry;
    mpTranslator->DeityCall();
    EXPECT_EQ(mpTranslator->GetKey(30), 156);
    EXPECT_EQ(mpTranslator->GetKey(33), 70);
    EXPECT_EQ(mpTranslator->GetKey(34), 207);
    EXPECT_EQ(mpTranslator->GetKey(35), 199);

    // The player changed the keys: the table follows when asked.
    mProfile.mKeyConfig[4] = 276;
    EXPECT_EQ(mpTranslator->GetKey(4), Code(4));
    mpTranslator->ReflectActiveKeyConfig();
    EXPECT_EQ(mpTranslator->GetKey(4), 276);
}

// Every key that fires on release, by itself: the message it posts.
TEST_F(TranslatorTest, EachReleasedKeyPostsItsMessage) {
    mpTranslator->DeityCall();
    const struct {
        uint16_t code;
        Texts posted;
    } rows[] = {
        {70, {"S21"}},            {316, {"S35"}},           {27, {"S38"}},           {Code(27), {"S12"}},
        {Code(26), {"S11"}},      {96, {"S36"}},            {156, {"S23"}},          {Code(16), {"S16"}},
        {Code(25), {"S17"}},      {Code(21), {"S18"}},      {199, {"P38:-:0"}},      {Code(17), {"S39"}},
        {Code(23), {"P1:-:0"}},   {Code(24), {"P4:-:0"}},   {Code(13), {"P18:-:0"}}, {Code(12), {"P13:-:0"}},
        {207, {"S19"}},           {Code(1), {"S6"}},        {Code(0), {"S5"}},       {Code(18), {"P21:-:0"}},
        {Code(19), {"P21:-:1"}},  {Code(20), {"P21:-:2"}},  {Code(6), {}},           {Code(14), {}},
        {Code(15), {}},           {Code(22), {}},
    };
    for (const auto& row : rows) {
        mpTranslator->ResetState();
        bool posted = true;
        Keys({row.code});
        EXPECT_EQ(Keys({}, VLGameInputTranslator::MaskAll, &posted), row.posted) << row.code;
        EXPECT_EQ(posted, !row.posted.empty()) << row.code;
    }
}

TEST_F(TranslatorTest, ScrollKeysPostWhileHeldAndZoomKeysOnRelease) {
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Keys({Code(4), Code(2)}), (Texts{"S4", "S2"}));
    EXPECT_EQ(Keys({}), Texts{});
    EXPECT_EQ(Keys({Code(5), Code(3)}), (Texts{"S3", "S1"}));

    EXPECT_EQ(Keys({Code(0)}), Texts{});
    EXPECT_EQ(Keys({Code(0)}), Texts{});
    EXPECT_EQ(Keys({}), Texts{"S5"});
}

TEST_F(TranslatorTest, SwitchKeysReportTheirPressOnceAndTheirRelease) {
    EXPECT_EQ(Keys({Code(16)}), Texts{"S13"});
    EXPECT_EQ(Keys({Code(16)}), Texts{});
    EXPECT_EQ(Keys({Code(16), Code(25), Code(21)}), (Texts{"S14", "S15"}));
    EXPECT_EQ(Keys({}), (Texts{"S16", "S17", "S18"}));
}

TEST_F(TranslatorTest, TaskSwitchPairsPostOnEveryFrameWhileHeld) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Keys({9, 308}), Texts{"S40"});
    EXPECT_EQ(Keys({9, 308}), Texts{"S40"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ALTTAB\nALTTAB\n");
    EXPECT_EQ(Keys({9}), Texts{});
    EXPECT_EQ(Keys({27, 306}), Texts{"S40"});
    EXPECT_EQ(Keys({27, 305}), Texts{"S40"});
    EXPECT_EQ(Keys({}), Texts{"S38"});  // Escape released: the menu
    testing::internal::CaptureStderr();
    EXPECT_EQ(Tap(96), Texts{"S36"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Display console\n");
}

TEST_F(TranslatorTest, WithTheUserLockedOnlyTheFirstTenStepsAct) {
    mpTranslator->DeityCall();
    mBus.mbUserLocked = true;
    // Neither the held scroll key nor the pressed switch acts.
    EXPECT_EQ(Keys({70, 316, 27, Code(27), Code(26), 96, 156, Code(4), Code(16), Code(0), Code(12), Code(7)}), Texts{});
    // Released, the first ten steps' keys act in their order, the task switch among them; the
    // zoom, selection, portrait and action keys do not.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Keys({9, 308}), (Texts{"S21", "S35", "S38", "S12", "S11", "S36", "S40", "S23"}));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Keys({}), Texts{});
    EXPECT_EQ(Mouse(KXGeoPoint2D(0, 0), 1), Texts{});
    mBus.mbUserLocked = false;
    EXPECT_EQ(Mouse(KXGeoPoint2D(500, 400), -1), Texts{"S6"});
}

// The add key (Left Shift) goes with the quick load: held, the quick load takes the previous
// quick save, in a menu that lets only the quick load through as in play.
TEST_F(TranslatorTest, AMaskOfTheQuickLoadLetsThroughOnlyItItsAddKeyTheScreenshotAndEntry33) {
    mpTranslator->DeityCall();
    mProfile.mKeyConfig[7] = Code(7);
    mGame.mapPortraitCharacters[0] = mpPortraitPC;
    const std::initializer_list<uint16_t> all = {70, 316, 27, Code(27), Code(26), 96, 156, Code(16), Code(1),
                                                 Code(12), Code(7), Code(18), 199, 207};
    EXPECT_EQ(Keys(all, VLGameInputTranslator::MaskQuickLoad), (Texts{"S13"}));
    EXPECT_EQ(Keys({9, 308}, VLGameInputTranslator::MaskQuickLoad), (Texts{"S21", "S35", "S12", "S16"}));
    Keys(all, VLGameInputTranslator::MaskQuickSave | VLGameInputTranslator::MaskMenu);
    EXPECT_EQ(Keys({}, VLGameInputTranslator::MaskQuickSave | VLGameInputTranslator::MaskMenu),
              (Texts{"S21", "S35", "S38", "S11"}));
}

TEST_F(TranslatorTest, PortraitKeysSelectTheCharacterShownThereWhenThereIsOne) {
    mGame.mapPortraitCharacters[2] = mpPortraitPC;
    EXPECT_EQ(Tap(Code(9)), Texts{"P14:pc:0"});
    EXPECT_EQ(Tap(Code(8)), Texts{});
    EXPECT_EQ(Tap(Code(11)), Texts{});
}

TEST_F(TranslatorTest, KeysHeldAcrossAResetFireNoRelease) {
    Keys({Code(0), Code(12)});
    mpTranslator->ResetState();
    EXPECT_EQ(Keys({}), Texts{});
}

TEST_F(TranslatorTest, TheMouseScrollsAtTheBordersOutsideTheDeadZonesAndZoomsOnTheWheel) {
    // 1024 x 768: the borders are x <= 1, x >= 1022, y <= 1, y >= 766.
    EXPECT_EQ(Mouse(KXGeoPoint2D(0, 0)), (Texts{"S4", "S2"}));
    EXPECT_EQ(Mouse(KXGeoPoint2D(1023, 767)), (Texts{"S3", "S1"}));
    EXPECT_EQ(Mouse(KXGeoPoint2D(1022, 300)), Texts{"S3"});
    EXPECT_EQ(Mouse(KXGeoPoint2D(1021, 2)), Texts{});
    EXPECT_EQ(Mouse(KXGeoPoint2D(500, 766), 3), (Texts{"S1", "S5"}));

    mpTranslator->AddToDeadZone(KXGeoPoint2D(0, 0), KXGeoPoint2D(0, 100));
    EXPECT_TRUE(mpTranslator->IsInDeadZone(KXGeoPoint2D(0, 50)));
    EXPECT_FALSE(mpTranslator->IsInDeadZone(KXGeoPoint2D(1, 50)));
    EXPECT_EQ(Mouse(KXGeoPoint2D(0, 0)), Texts{});
    EXPECT_EQ(Mouse(KXGeoPoint2D(0, 101)), Texts{"S4"});
    mpTranslator->ClearDeadZone();
    EXPECT_EQ(Mouse(KXGeoPoint2D(0, 50)), Texts{"S4"});
}

}  // namespace
