// The seed corpus of the bus's fuzz target (fuzz/MessengerStream.cpp), written by the bus itself:
// its part and the user lock's byte, at the current stream version. The test checks that the
// committed seeds are what the bus writes; run it with ZR_WRITE_CORPUS=1 to write them again into
// fuzz/corpus/MessengerStream.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLMessenger.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"

namespace {

TEST(MessengerStreamCorpus, SeedsAreWhatTheBusWrites) {
    zrtest::SeedCorpus corpus("MessengerStream");
    const auto save = [](const char* name, VLMessenger& bus) {
        KXFile file(name, KXFile::ModeWrite);
        EXPECT_TRUE(bus.Serialize(file));
        EXPECT_TRUE(bus.SerializeLockUser(file));
    };
    VLMessenger idle;
    save("idle", idle);
    VLMessenger busy;
    busy.mbNoActionBlock = true;
    busy.mbMouseLocked = true;
    busy.muwLockedMouseLevel = 4;
    busy.muwChosenAction = 13;
    busy.mbOutlineDisplay = true;
    busy.mbUserLocked = true;
    save("locked", busy);
    corpus.Check("idle");
    corpus.Check("locked");
    corpus.ExpectNothingElse();
}

}  // namespace
