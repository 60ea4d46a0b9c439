// The frame of the mission-engine and command-pipeline tests: the element tests' frame (fresh
// counters, the scripted sprite), every service of the world as its recording double, fresh
// order, element and sequence counters, and a mission engine built on them
// (its sequence manager is the running one). Helpers write a save stream to a file and read it
// back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLPatchElementInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/orrinvale/elements/ElementFixture.h"
#include "tests/support/CallLog.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SequenceDoubles.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXRandom.h"

namespace worldtest {

class WorldTest : public elementtest::ElementTest {
protected:
    void SetUp() override {
        ElementTest::SetUp();
        zrtest::SyncPathFinder::Install();
        VLOrder::ResetCounter();
        VLSequenceElement::ResetCounter();
        VLSequence::ResetCounter();
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
    }
    void TearDown() override {
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        VLPatchElementInterface::ResetFactory();
        ElementTest::TearDown();
    }

    // A fresh engine, every id counter back at 0 and the draws seeded: for runs that must play
    // alike. Humans save their repulsive point with its program-wide id.
    void NewSeededWorld(uint32_t seed) {
        mpEngine.reset();
        VLOrder::ResetCounter();
        VLSequenceElement::ResetCounter();
        VLSequence::ResetCounter();
        VLRepulsivePoint::ResetCounter();
        KXRandom::Seed(seed);
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
    }

    VLEngine& Engine() { return *mpEngine; }
    VLSequenceManager& Manager() { return mpEngine->mSequenceManager; }
    zrtest::SyncPathFinder& PathFinder() { return *static_cast<zrtest::SyncPathFinder*>(mpEngine->mpPathFinder); }

    // An element the engine owns (registered as the mission loaders do).
    template <typename T, typename... Args>
    T* Make(Args&&... args) {
        T* element = new T(std::forward<Args>(args)...);
        mpEngine->AddElement(element, true, true);
        return element;
    }

    // What `serialize` writes, as bytes.
    static std::vector<uint8_t> Write(const std::function<bool(KXFile&)>& serialize, bool* result = nullptr,
                                      uint32_t version = KXFile::CurrentStreamVersion) {
        {
            KXFile file("world.sav", KXFile::ModeWrite);
            file.SetStreamVersion(version);
            const bool written = serialize(file);
            if (result != nullptr) {
                *result = written;
            }
        }
        std::ifstream in("world.sav", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // `serialize` run over the bytes in the reading direction.
    static bool Read(const std::vector<uint8_t>& bytes, const std::function<bool(KXFile&)>& serialize,
                     uint32_t version = KXFile::CurrentStreamVersion) {
        {
            std::ofstream out("world.sav", std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        KXFile file("world.sav", KXFile::ModeRead);
        file.SetStreamVersion(version);
        return serialize(file);
    }

    zrtest::RecordingMessenger mBus;
    zrtest::RecordingScriptSide mScriptSide;
    zrtest::RecordingAI mAI;
    zrtest::RecordingCampaign mCampaign;
    zrtest::ActiveProfileDouble mProfile;
    zrtest::RecordingGame mGame;
    zrtest::GlobalOptionsDouble mOptions;
    zrtest::RecordingSound mSound;
    zrtest::Installed<VLMessengerInterface> mInstalledBus{&mBus};
    zrtest::Installed<VLScriptInterface> mInstalledScript{&mScriptSide};
    zrtest::Installed<VLAIInterface> mInstalledAI{&mAI};
    zrtest::Installed<VLCampaignInterface> mInstalledCampaign{&mCampaign};
    zrtest::Installed<VLActiveProfileInterface> mInstalledProfile{&mProfile};
    zrtest::Installed<VLGameInterface> mInstalledGame{&mGame};
    zrtest::Installed<VLGlobalOptionsInterface> mInstalledOptions{&mOptions};
    zrtest::Installed<VLSoundInterface> mInstalledSound{&mSound};
    std::unique_ptr<VLEngine> mpEngine;
};

}  // namespace worldtest
