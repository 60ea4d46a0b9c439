// The seed corpora of the resource readers' fuzz targets (fuzz/ResourceFile.cpp,
// fuzz/LevelDescription.cpp, fuzz/LevelResourceArchive.cpp), made with the resource-file writer,
// the level description manager and the level resource archive. The test checks that the
// committed seeds are what the writers make; run it with ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "tests/support/DemoSpeech.h"
#include "tests/support/SeedCorpus.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/KXPictureTarga.h"
#include "zozorev/render/levelresources/CResDataBase.h"
#include "zozorev/render/levelresources/CResDataPicture.h"
#include "zozorev/render/levelresources/CResDataSoundCollection.h"
#include "zozorev/render/levelresources/CResDataText.h"
#include "zozorev/render/levelresources/CResDescrManager.h"

namespace {

// The demo's level descriptions, written by the description writer into "demo-text/".
void WriteDemoDescriptions() {
    // Two seeds from different tables need these files, so whichever runs first writes them and
    // the other finds Level.res and returns at once.
    if (std::filesystem::exists("demo-text/Level.res")) return;
    std::string error;
    ASSERT_TRUE(zrtest::WriteDemoTexts("demo-text", error)) << error;
}

// One seed: write is handed the seed's own name as the path, relative to the working directory,
// and must leave the finished file there.
struct ResourceSeed {
    const char* name;
    std::function<void(const std::string& path)> write;
    // Taken off by CheckCorpus once write has returned, so a writer always makes a whole file; 0
    // keeps it whole.
    uint32_t cut;  // bytes cut off the end
};

// The pixels depend on nothing but their index, so each run gives the same bytes. They wrap at 16
// bits: pixel 23 is 63043, pixel 24 is 65784 - 65536 = 248.
KXPicture Sample(uint16_t width, uint16_t height) {
    KXPicture picture(width, height, KXPicturePixelRGB565);
    for (uint32_t i = 0; i < picture.GetSize() / 2; ++i) picture.GetPixels16()[i] = static_cast<uint16_t>(i * 2741);
    return picture;
}

// Compression is set before build runs, so a build can still change it for what it adds later.
// Finish comes after build has returned, when the pictures local to build are already gone.
void WriteResources(const std::string& path, const std::function<void(ResourceFileWriter&)>& build) {
    KXFile file(path, KXFile::ModeWrite);
    ResourceFileWriter writer(file);
    writer.SetCompression(KXPictureSixteen::kCompressionNone);
    build(writer);
    ASSERT_TRUE(writer.Finish()) << writer.GetError();
}

const ResourceSeed kResourceFileSeeds[] = {
    {"empty.res", [](const std::string& path) { WriteResources(path, [](ResourceFileWriter&) {}); }, 0},
    {"every-kind.res",
     [](const std::string& path) {
         WriteResources(path, [](ResourceFileWriter& w) {
             const KXPicture a = Sample(2, 2), b = Sample(3, 1);
             w.AddPicture(1, a);
             w.AddPictureCollection(2, {&a, &b});
             // A null keeps its position in the list without a picture: here the second of three,
             // and in the "RDO " widget below the first six of seven.
             w.AddWidget("BTTN", 3, {&a, nullptr, &b});
             w.AddWidget("TOGL", 4, {nullptr, &a});
             w.AddWidget("NPTF", 5, {&b});
             w.AddWidget("SLID", 6, {&a});
             w.AddWidget("RDO ", 7, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &a});
             w.AddCursor(8, 0x3, 1, 1, 2, {&a, &b});
             w.AddText(9, {L"one", L"", L"\u00e9t\u00e9"});
             w.AddSamples(10, {"a.wav", "b.wav"});
         });
     },
     0},
    {"on-demand.res",
     [](const std::string& path) {
         WriteResources(path, [](ResourceFileWriter& w) {
             const KXPicture a = Sample(4, 2);
             w.AddPicture(1, a, 1);
             w.AddPictureCollection(2, {&a}, 1);
             w.AddWidget("BTTN", 3, {&a}, 1);
             // Set after three resources have been added, so only picture 4 is added under bzip2.
             w.SetCompression(KXPictureSixteen::kCompressionBzip2);
             w.AddPicture(4, a, 1);
         });
     },
     0},
    {"duplicates.res",
     [](const std::string& path) {
         // Identifier 7 is shared by two kinds, a text and a picture, and 8 by two cursors.
         WriteResources(path, [](ResourceFileWriter& w) {
             const KXPicture a = Sample(1, 1);
             w.AddText(7, {L"first"});
             w.AddPicture(7, a, 1);
             w.AddCursor(8, 0, 0, 0, 1, {&a});
             w.AddCursor(8, 1, 1, 1, 1, {&a});
         });
     },
     0},
    {"truncated.res",
     [](const std::string& path) {
         WriteResources(path, [](ResourceFileWriter& w) {
             w.AddText(1, {L"kept"});
             w.AddPicture(2, Sample(3, 3));
         });
     },
     5},
};

const ResourceSeed kLevelDescriptionSeeds[] = {
    {"empty.red",
     [](const std::string& path) {
         CResDescrManager manager;
         manager.ResizeLevels('1');
         ASSERT_TRUE(manager.Save('1'));
         // Save takes a level character, not a path, and its file is moved to the seed's name.
         std::filesystem::rename("VLLevel1.red", path);
     },
     0},
    {"full.red",
     [](const std::string& path) {
         CResDescrManager manager;
         // The level is reached through the manager, so it is filled and saved while the manager
         // is in scope.
         CResDescrManager::SResDescLevel* level = manager.ResizeLevels('1');
         level->mMission = {1, 2};
         // One dialogue with two entries in its inner list and one with none.
         level->mvectorDialogues = {{3, 4, {5, 6}}, {7, 8, {}}};
         level->mPopup = {9, {10, CResDescrManager::kNone}};
         level->mDebriefing = {2, 11, 1, 12};
         level->mShortBriefing = {3, 13};
         ASSERT_TRUE(manager.Save('1'));
         std::filesystem::rename("VLLevel1.red", path);
     },
     0},
    {"truncated.red",
     [](const std::string& path) {
         CResDescrManager manager;
         manager.ResizeLevels('1')->mvectorDialogues = {{3, 4, {5}}};
         ASSERT_TRUE(manager.Save('1'));
         std::filesystem::rename("VLLevel1.red", path);
     },
     8},
    {"demo-T1.red",
     [](const std::string& path) {
         WriteDemoDescriptions();
         // Copied, not renamed, so that demo-text stays complete for later use. copy_file throws
         // if the target already exists.
         std::filesystem::copy_file("demo-text/VLLevelT1.red", path);
     },
     0},
};

void WriteArchive(const std::string& path, bool bPicture) {
    // The base is static and outlives this call, so it is set before the objects are made and put
    // back to 0 at the end.
    CResDataBase::SetBaseIdentifier(20);
    uint32_t id = 0;
    auto* text = new CResDataText(id);
    text->AddString(0, L"Mission");
    text->AddString(1, L"Briefing");
    (new CResDataSoundCollection(id))->AddString(0, "voice.wav");
    if (bPicture) {
        KXPictureTarga targa;
        // Assigns only the KXPicture part; the object stays a KXPictureTarga, so SaveToFile is
        // called on that type. The file must exist before LoadFromTGA reads it.
        static_cast<KXPicture&>(targa) = Sample(3, 2);
        ASSERT_TRUE(targa.SaveToFile("picture.tga"));
        (new CResDataPicture(id))->LoadFromTGA(L"picture.tga");
    }
    // Save is static and is handed no objects: those made above are not passed on here.
    ASSERT_TRUE(CResDataBase::Save(path));
    CResDataBase::SetBaseIdentifier(0);
}

const ResourceSeed kLevelResourceArchiveSeeds[] = {
    {"empty.res",
     [](const std::string& path) {
         CResDataBase::SetBaseIdentifier(0);
         ASSERT_TRUE(CResDataBase::Save(path));
     },
     0},
    {"texts.res", [](const std::string& path) { WriteArchive(path, false); }, 0},
    {"with-picture.res", [](const std::string& path) { WriteArchive(path, true); }, 0},
    {"demo-level.res",
     [](const std::string& path) {
         WriteDemoDescriptions();
         std::filesystem::copy_file("demo-text/Level.res", path);
     },
     0},
};

void CheckCorpus(const char* target, const ResourceSeed* first, const ResourceSeed* last) {
    zrtest::SeedCorpus corpus(target);
    for (const ResourceSeed* seed = first; seed != last; ++seed) {
        SCOPED_TRACE(seed->name);
        seed->write(seed->name);
        // An ASSERT in a writer leaves only that function, so the failure is looked for here
        // before the file is resized. It counts for the whole test: after a fatal failure, a later
        // corpus stops after writing its first seed.
        if (testing::Test::HasFatalFailure()) return;
        // The subtraction is unsigned, so cut must not exceed the file's size.
        std::filesystem::resize_file(seed->name, std::filesystem::file_size(seed->name) - seed->cut);
        corpus.Check(seed->name);
    }
    corpus.ExpectNothingElse();
}

}  // namespace

TEST(ResourceCorpus, SeedsAreWhatTheWritersMake) {
    // The tables reuse names such as "empty.res", so each corpus is checked in full before the
    // next one writes its files.
    CheckCorpus("ResourceFile", std::begin(kResourceFileSeeds), std::end(kResourceFileSeeds));
    CheckCorpus("LevelDescription", std::begin(kLevelDescriptionSeeds), std::end(kLevelDescriptionSeeds));
    CheckCorpus("LevelResourceArchive", std::begin(kLevelResourceArchiveSeeds), std::end(kLevelResourceArchiveSeeds));
}
