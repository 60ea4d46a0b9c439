// The frame of the map markers' tests: a mission engine on the service doubles, the demo's fonts,
// and a marker manager on that engine (installed as the interface's instance). Humans and playable
// characters answer the queries the markers ask from their fields.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/game/VLTitbits.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/mapview/VLSprite.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/DemoInterface.h"
#include "tests/support/ElementDoubles.h"

namespace titbitstest {

// The markers with a spy on the drawing: each marker drawn, in order, with the row, frame and
// screen point its sprite took and whether a test of its kind hid it.
class SpyTitbits : public VLTitbits {
public:
    using VLTitbits::VLTitbits;
    struct Drawn {
        uint32_t mulId;
        VLtitbitKind meKind;
        bool mbShown;
        uint16_t muwRow;
        uint16_t muwFrame;
        KXGeoPoint2D mpointSprite;
    };
    bool RefreshOne(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t index) override {
        const uint16_t row = GetSprite().GetCurrentRow();
        const bool shown = VLTitbits::RefreshOne(surface, zoom, view, index);
        const VLtitbitInfo& titbit = GetTitbits()[index];
        const VLSprite& sprite = GetSprite();
        mvecDrawn.push_back({titbit.mulId, titbit.meKind, shown, shown ? sprite.GetCurrentRow() : row,
                             sprite.GetCurrentFrame(), sprite.mpointSprite});
        return shown;
    }
    std::vector<Drawn> mvecDrawn;
};

// A human (a civilian: code 4 names an NPC) whose death can be set.
struct Human : zrtest::TestActor, zrtest::HumanQueries, zrtest::NPCQueries {
    Human() : TestActor(4) {}
    VLElement* GetElement() override { return this; }
    bool IsDead() const override { return mbDead; }
    bool mbDead = false;
};

// A playable character (a human of code 12).
struct PC : zrtest::TestActor, zrtest::HumanQueries, zrtest::PCQueries {
    PC() : TestActor(12) {}
    VLElement* GetElement() override { return this; }
};

class TitbitsTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        mstrInterface = zrtest::InstallDemoInterface();
        ASSERT_FALSE(mstrInterface.empty());
        BeforeTitbits();
        mpTitbits = std::make_unique<SpyTitbits>(&Engine());
        VLTitbitsInterface::mpInstance = mpTitbits.get();
    }
    // What the markers need before they are made (the drawing tests' screen and frames).
    virtual void BeforeTitbits() {}
    void TearDown() override {
        VLTitbitsInterface::ResetInstance();
        mpTitbits.reset();
        VLFontManager::ResetInstance();
        WorldTest::TearDown();
    }

    SpyTitbits& Titbits() { return *mpTitbits; }
    uint32_t Add(VLtitbitKind kind, VLElement* element = nullptr, uint16_t phase = 0,
                 const KXGeoPoint3D& point = KXGeoPoint3D(100.0f, 200.0f, 0.0f), bool run = false,
                 VLPCInterface* pc = nullptr) {
        return mpTitbits->AddTitbit(point, 0, kind, element, phase, pc, run, VLTitbits::NoId);
    }
    std::vector<uint32_t> Kinds() const {
        std::vector<uint32_t> kinds;
        for (const VLtitbitInfo& titbit : mpTitbits->GetTitbits()) kinds.push_back(titbit.meKind);
        return kinds;
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) mpTitbits->Update();
    }
    // A human at a display depth.
    template <typename T = Human>
    T* HumanAt(float depth) {
        T* human = Make<T>();
        Sprite(*human).mfDisplayDepth = depth;
        return human;
    }

    std::unique_ptr<SpyTitbits> mpTitbits;
    // The demo's resource file (its fonts serve the markers).
    std::string mstrInterface;
};

}  // namespace titbitstest
