// The seed corpus of the key set's fuzz target (fuzz/KeySet.cpp): the demo's two factory key sets
// as the key-set tool writes them. The test checks that the committed seeds are what the tool
// makes; run it with ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/KeySet.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/SeedCorpus.h"
#include "tools/keyset/KeySetManifest.h"

namespace {

TEST(KeySetCorpus, SeedsAreTheDemosKeySets) {
    zrtest::SeedCorpus corpus("KeySet");
    for (uint16_t set : {1, 2}) {
        const std::string name = "keyset" + std::to_string(set) + ".cfg";
        std::string error;
        ASSERT_TRUE(KeySetManifest::Build(zrtest::SourceTreePath("demo/configuration/keysets.txt").string(), set, name,
                                          error))
            << error;
        corpus.Check(name);
    }
    corpus.ExpectNothingElse();
}

}  // namespace
