// The seed corpus of the projectiles' save-part fuzz target (fuzz/ProjectileSaves.cpp), written by
// the projectiles' own save parts: a selector byte, then the part. Run with ZR_WRITE_CORPUS=1 to
// write them again into fuzz/corpus/ProjectileSaves.
#include <gtest/gtest.h>

#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/elements/VLElementWasp.h"
#include "orrinvale/elements/VLElementWaspNest.h"
#include "tests/orrinvale/elements/projectiles/ProjectileFixture.h"
#include "tests/support/SeedCorpus.h"

namespace {

using projectiletest::ProjectileTest;

TEST_F(ProjectileTest, SaveSeedsAreWhatTheSavePartsWrite) {
    // The grid has to be finished before the first trajectory is computed, since the flights are
    // traced against it.
    Finish();
    zrtest::SeedCorpus corpus("ProjectileSaves");
    const auto seed = [&](const char* name, uint8_t selector, VLElementProjectile& item) {
        // The bytes follow the current stream version, so a change to the save format makes the
        // stored seeds differ until they are written again.
        const std::vector<uint8_t> bytes = Save(item, KXFile::CurrentStreamVersion);
        std::vector<char> seedBytes;
        seedBytes.reserve(bytes.size() + 1);
        seedBytes.push_back(static_cast<char>(selector));
        for (const uint8_t byte : bytes) seedBytes.push_back(static_cast<char>(byte));
        corpus.CheckBytes(name, seedBytes);
    };
    const KXGeoPoint3D start(100.0f, 300.0f, 30.0f);
    // The order in which the items are made is part of the result: a save part contains the
    // element's creation id, so swapping two of them, or making another element earlier, changes
    // the bytes.
    auto* net = Throwable<VLElementNet>(nullptr);
    net->ComputeTrajectory(start, KXGeoVector3D(10.0f, 0.0f, 10.0f));
    net->mposThrow.mpSector = mpArea;
    auto* arrow = Throwable<VLElementArrow>(nullptr, nullptr);
    arrow->ComputeTrajectory(start, KXGeoVector3D(20.0f, 0.0f, 0.0f));
    auto* purse = Throwable<VLElementPurse>(nullptr);
    purse->muwCoins = 5;
    purse->ComputeTrajectory(start, KXGeoVector3D(5.0f, 0.0f, 5.0f));
    auto* coin = Throwable<VLElementCoin>(nullptr);
    coin->ComputeTrajectory(start, KXGeoVector3D(2.0f, 0.0f, 1.0f));
    auto* nest = Throwable<VLElementWaspNest>();
    nest->ComputeTrajectory(start, KXGeoVector3D(6.0f, 0.0f, 8.0f));
    // The wasp is built from the nest, which must therefore exist first. It gets a velocity
    // directly instead of a trajectory.
    auto* wasp = Throwable<VLElementWasp>(nest);
    wasp->mvVelocity = KXGeoVector3D(3.0f, 4.0f, 0.0f);
    // The selector must be the number under which the fuzz target reads that class. It is
    // independent of the order of these calls.
    seed("net", 4, *net);
    seed("arrow", 1, *arrow);
    seed("purse", 2, *purse);
    seed("coin", 3, *coin);
    seed("nest", 5, *nest);
    seed("wasp", 6, *wasp);
    // Comes last, because every seed has to be known before anything left over can be noticed.
    corpus.ExpectNothingElse();
}

}  // namespace
