// The frame of the overlay panels' tests: the mission engine's world on the service doubles with
// its playable characters (TestPC), a headless screen of the profile's size (1024 x 768 unless a
// test opens another) with the demo's interface (its panel pictures and the "PCPortrait" font),
// and the titbits as a recording double. A panel is built for a character as the character
// builds its own: resources, action buttons with their messages, quick-action slots, life.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/DemoInterface.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXUIInput.h"

namespace gametest {

class PortraitTest : public worldtest::WorldTest {
protected:
    // A character whose answer to the panels' target question can be set.
    struct PC : zrtest::TestPC {
        bool IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const override { return mbTarget; }
        bool mbTarget = true;
    };

    void SetUp() override {
        WorldTest::SetUp();
        // The bus's messages are the panels' alone: the engine does not answer them here.
        mBus.mvecSubscribers.clear();
        OpenScreen(1024, 768);
    }
    void TearDown() override {
        mvecPanels.clear();
        VLFontManager::ResetInstance();
        mpResources.reset();
        KXResourceManager::ResetInstance();
        mpScreen.reset();
        WorldTest::TearDown();
    }

    void OpenScreen(uint16_t width, uint16_t height, uint16_t mode = 16) {
        mvecPanels.clear();
        mpResources.reset();
        mpScreen.reset();
        mProfile.mfScreenWidth = width;
        mProfile.mfScreenHeight = height;
        mpScreen = std::make_unique<KXDrawManager>(false);
        if (mode == 15) mpScreen->SetForcedPixelMode(15);
        ASSERT_TRUE(mpScreen->OpenScreen(width, height, 0));
        mpResources = std::make_unique<KXResourceManager>();
        if (mstrInterface.empty()) mstrInterface = zrtest::InstallDemoInterface();
        ASSERT_FALSE(mstrInterface.empty());
        ASSERT_TRUE(mpResources->AttachResourceFile(mstrInterface));
    }

    // A character of the world named `name`, with actions in its three slots (0 for none).
    PC* MakePC(const std::wstring& name, VLaction a = VLaction(1), VLaction b = VLaction(3), VLaction c = VLaction(4)) {
        PC* pc = Make<PC>();
        mvecDescriptions.push_back(std::make_unique<VLPCDescription>());
        mvecDescriptions.back()->mStatus.mstrName = name;
        pc->mpDescription = mvecDescriptions.back().get();
        pc->maeSlotActions[0] = a;
        pc->maeSlotActions[1] = b;
        pc->maeSlotActions[2] = c;
        pc->mulFightingResource = 299;
        return pc;
    }

    // The panel of the character, set up as the character sets up its own (the hero's pictures).
    VLWidgetPortrait& MakePanel(PC* pc, uint16_t slot = 0) {
        auto panel = std::make_unique<VLWidgetPortrait>(uint16_t{0}, pc);
        pc->mpPortrait = panel.get();
        panel->SetScrollResource(39, 40, 41);
        panel->SetVisageResource(71);
        panel->SetAmuletResource(165);
        panel->SetGuardResource(209);
        panel->SetTrumpetResource(224);
        const bool two = pc->maeSlotActions[2] == 0;
        const uint32_t buttons[3] = {two ? 192u : 76u, two ? 193u : 77u, 78};
        for (uint16_t i = 0; i < 3; ++i) {
            mMessages.push_back(std::make_unique<VLMessagePC>(MSG_SELECT_ACTION, pc, pc->maeSlotActions[i]));
            const VLMessagePC* select = mMessages.back().get();
            mMessages.push_back(std::make_unique<VLMessagePC>(MSG_SELECT_ACTION, pc, 0));
            const VLMessagePC* none = mMessages.back().get();
            mMessages.push_back(std::make_unique<VLMessagePC>(MSG_DROP_ONE, pc, pc->maeSlotActions[i]));
            const VLMessagePC* one = mMessages.back().get();
            mMessages.push_back(std::make_unique<VLMessagePC>(MSG_DROP_FIVE, pc, pc->maeSlotActions[i]));
            const VLMessagePC* five = mMessages.back().get();
            panel->SetParametersForAction(i, buttons[i], select, nullptr, none, one, five, L"");
        }
        if (two) panel->SetTwoButtonsMode();
        for (uint16_t k = 0; k < 3; ++k) {
            for (uint32_t subType : {10u, 1u, 3u})
                mMessages.push_back(std::make_unique<VLMessagePC>(VLsubTypePCMessage(subType), pc, k));
            const size_t n = mMessages.size();
            panel->SetQuickActionResource(k, 14, 15, mMessages[n - 3].get(), mMessages[n - 2].get(),
                                          mMessages[n - 1].get());
        }
        panel->SetLifeLevel(static_cast<uint16_t>(pc->mwLifePoints), 100);
        panel->Displace(slot);
        mvecPanels.push_back(std::move(panel));
        return *mvecPanels.back();
    }

    // One input pass of the panel at a point with the mouse flags.
    static KXUIEvent* Input(VLWidgetPortrait& panel, const KXGeoPoint2D& point, uint16_t flags) {
        KXUIInput input;
        input.mpointPosition = point;
        input.muwButtonState = flags;
        return panel.ProcessInput(input);
    }
    static KXGeoPoint2D Middle(const KXWidget& widget) { return widget.GetPosition().GetCenter(); }

    // The messages the bus was given since the last call, as "subtype:parameter".
    std::vector<std::string> Sent() {
        std::vector<std::string> sent;
        for (const auto& message : mBus.mvecMessages)
            sent.push_back(std::to_string(message.mulSubType) + ":" + std::to_string(message.mulParameter));
        mBus.mvecMessages.clear();
        return sent;
    }

    std::unique_ptr<KXDrawManager> mpScreen;
    std::unique_ptr<KXResourceManager> mpResources;
    std::string mstrInterface;
    zrtest::RecordingTitbits mTitbits;
    zrtest::Installed<VLTitbitsInterface> mInstalledTitbits{&mTitbits};
    std::vector<std::unique_ptr<VLPCDescription>> mvecDescriptions;
    std::vector<std::unique_ptr<VLMessagePC>> mMessages;
    std::vector<std::unique_ptr<VLWidgetPortrait>> mvecPanels;
};

}  // namespace gametest
