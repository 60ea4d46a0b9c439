// The seed corpus of the save lists' fuzz target (fuzz/SaveGameList.cpp), written by the list
// itself. Run with ZR_WRITE_CORPUS=1 to write the seeds again into fuzz/corpus/SaveGameList.
#include <gtest/gtest.h>

#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/campaign/VLSaveGameManager.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"

namespace {

class FuzzSaves : public VLSaveGameManager {
public:
    std::string GetSaveGameDirectory() const override { return "FuzzSaves"; }
};

TEST(SaveGameListCorpus, SeedsAreWhatTheListWrites) {
    zrtest::SeedCorpus corpus("SaveGameList");
    {
        FuzzSaves empty;
        KXFile file("empty", KXFile::ModeWrite);
        EXPECT_TRUE(empty.Serialize(file));
    }
    {
        FuzzSaves saves;
        saves.CreateSaveGame(L"Before the mill");
        saves.CreateSaveGame(L"Resume", "Continue");
        saves.CreateSaveGame(L"Quick", "QuickSave");
        saves.CreateSaveGame(L"Elmswold, spring");
        KXFile file("four", KXFile::ModeWrite);
        EXPECT_TRUE(saves.Serialize(file));
    }
    corpus.Check("empty");
    corpus.Check("four");
    corpus.ExpectNothingElse();
}

}  // namespace
