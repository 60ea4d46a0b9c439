/*
 * Checks the resource manager against small files written on the spot. Each test writes records
 * with a ResourceFileWriter, attaches the file, and then asks by identifier for surfaces, texts,
 * sample names or cursor data. Attaching reads the records in order and stops at the first bad
 * one; pictures marked for loading on demand get their surface only when asked for. Surfaces
 * belong to the draw manager, so tests compare handles and pixels to see whether a picture was
 * loaded, dismissed or read again. Managers also share static state, the current instance and the
 * source of the menu texts, which several tests watch as managers come and go.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/zozorev/render/ResourceFixture.h"
#include "tools/DataWriter.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace {

class KXResourceManagerTest : public ResourceFixture {};

TEST_F(KXResourceManagerTest, RefusesForeignFilesAndOtherVersionsRegisteringNothing) {
    struct Case {
        const char* name;
        const char* magic;
        uint32_t version;
    };
    // Each case spoils one header field only: the first has a wrong magic with version 256, the
    // second the right magic with version 512.
    for (const Case& c : {Case{"foreign.res", "SREZ", 256}, Case{"version.res", "SRES", 512}}) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends the writing file object before the same name is attached for
            // reading.
            KXFile file(c.name, KXFile::ModeWrite);
            ASSERT_EQ(file.Serialize(c.magic, 4), 0);
            // The header is a four-byte magic followed by two 32-bit words, the version and the
            // number of records.
            uint32_t fields[] = {c.version, 1};
            for (uint32_t& field : fields) file.Serialize(&field, 4);
            const char* text = "TEXT";
            file.Serialize(text, 4);
        }
        EXPECT_FALSE(mpResources->AttachResourceFile(c.name));
    }
    EXPECT_FALSE(mpResources->AttachResourceFile("missing.res"));

    Write("empty.res", [](ResourceFileWriter&) {});
    // A file without records is just its header, 4 + 4 + 4 = 12 bytes, and counts as a proper file
    // when attached.
    EXPECT_EQ(std::filesystem::file_size("empty.res"), 12u);
    EXPECT_TRUE(mpResources->AttachResourceFile("empty.res"));
    EXPECT_FALSE(mpResources->HasPictureResource(1));
    EXPECT_FALSE(mpResources->HasTextResource(1));
}

TEST_F(KXResourceManagerTest, WidgetStatesWithoutPictureGiveHandleZeroAndStatesBeyondFail) {
    const KXPicture disabled = Solid(6, 4, 0x001F), hovered = Solid(8, 3, 0xF800);
    // The position in the list is the state number: pictures for states 0 and 2, and a null
    // pointer for state 1, which has none.
    Write("button.res", [&](ResourceFileWriter& w) { w.AddWidget("BTTN", 40, {&disabled, nullptr, &hovered}); });
    ASSERT_TRUE(mpResources->AttachResourceFile("button.res"));

    // The count is the number of states of a button, not the number of pictures stored, which is 2
    // here.
    EXPECT_EQ(mpResources->GetNumberOfPictureOfCollection(40), 4u);
    const uint32_t state0 = Handle(40, 0), state2 = Handle(40, 2);
    ASSERT_NE(state0, 0u);
    ASSERT_NE(state2, 0u);
    EXPECT_EQ(Read(state0), std::vector<uint16_t>(24, 0x001F));
    EXPECT_EQ(Read(state2), std::vector<uint16_t>(24, 0xF800));
    EXPECT_EQ(Handle(40, 1), 0u);
    EXPECT_EQ(Handle(40, 3), 0u);

    // The odd starting value proves that a failing call writes 0 itself. Callers may therefore
    // rely on the handle after a failure, instead of keeping an old one.
    uint32_t handle = 0xDEAD;
    EXPECT_FALSE(mpResources->GetSurfaceForResource(40, static_cast<KXResourceWidgetID>(4), handle));
    EXPECT_EQ(handle, 0u);
    handle = 0xDEAD;
    EXPECT_FALSE(mpResources->GetSurfaceForResource(40, KXResourceWidgetNone, handle));
    EXPECT_EQ(handle, 0u);
    EXPECT_TRUE(mpResources->GetSurfaceForResource(40, static_cast<KXResourceWidgetID>(2), handle));
    EXPECT_EQ(handle, state2);

    KXGeoVector2D size;
    EXPECT_TRUE(mpResources->GetDimension(40, size));
    // Width and height are taken separately: 8 comes from the 8 x 3 picture and 4 from the 6 x 4
    // one, so no single state needs to have the reported size.
    EXPECT_EQ(size, KXGeoVector2D(8, 4));
}

TEST_F(KXResourceManagerTest, EveryWidgetKindHasItsNumberOfStates) {
    const KXPicture picture = Solid(2, 2);
    const char* const tags[] = {"BTTN", "TOGL", "NPTF", "SLID", "RDO "};
    Write("widgets.res", [&](ResourceFileWriter& w) {
        for (int32_t i = 0; i < 5; ++i) w.AddWidget(tags[i], 10 + i, {nullptr, &picture});
        // A mask bit above the kind's last state has no picture: the next record still reads.
        w.PutRecordHeader("BTTN", 20, 0);
        // 0x31 has bits 0, 4 and 5 set, but a button has states 0 to 3 only. One picture follows,
        // for bit 0. A reader that expected pictures for bits 4 and 5 as well would run into the
        // text record behind it, which is why text 21 is read back at the end.
        w.Put<uint32_t>(0x31);
        w.PutPicture(picture);
        w.AddText(21, {L"after"});
    });
    ASSERT_TRUE(mpResources->AttachResourceFile("widgets.res"));
    EXPECT_EQ(mpResources->GetResourceIdentifiers(), (std::vector<int32_t>{10, 11, 12, 13, 14, 20, 21}));
    // States per kind, in the order of the tags above. They hold although each widget was given a
    // picture for state 1 alone.
    const uint32_t expected[] = {4, 5, 6, 6, 7};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mpResources->GetNumberOfPictureOfCollection(10 + i), expected[i]) << tags[i];
        EXPECT_NE(Handle(10 + i, 1), 0u) << tags[i];
    }
    EXPECT_EQ(mpResources->GetNumberOfPictureOfCollection(20), 4u);
    std::wstring text;
    EXPECT_TRUE(mpResources->GetStringForResource(21, 0, text));
    EXPECT_EQ(text, L"after");
}

TEST_F(KXResourceManagerTest, OnDemandPicturesLoadWhenAskedAndDismissedOnesComeBack) {
    const KXPicture big = Solid(16, 8), frame = Solid(2, 2);
    Write("demand.res", [&](ResourceFileWriter& w) {
        w.AddPicture(1, big, KXResourceManager::kLoadOnDemand);
        w.AddPictureCollection(2, {&frame, &big}, KXResourceManager::kLoadOnDemand);
    });
    const uint32_t before = NextHandle();
    ASSERT_TRUE(mpResources->AttachResourceFile("demand.res"));
    // NextHandle takes a handle itself, so exactly one more than before means that attaching took
    // none in between.
    EXPECT_EQ(NextHandle(), before + 1) << "an on-demand picture made a surface while attaching";
    // The picture is known from its record alone, before any surface exists for it.
    EXPECT_TRUE(mpResources->HasPictureResource(1));

    const uint32_t first = Handle(1, 0);
    EXPECT_EQ(mpManager->GetWidth(first), 16);
    EXPECT_EQ(Handle(1, 0), first);  // loaded once
    // Dismissing frees the surface but keeps the record, so the next request reads the file again
    // and gets a new handle. Code that stores a handle must not use it after a dismissal.
    mpResources->DismissResource(1);
    EXPECT_FALSE(IsLiveSurface(first));
    const uint32_t second = Handle(1, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(Read(second), std::vector<uint16_t>(128, 0xF800));

    EXPECT_EQ(mpResources->GetNumberOfPictureOfCollection(2), 2u);
    EXPECT_EQ(mpManager->GetWidth(Handle(2, 1)), 16);
    uint32_t handle = 0xDEAD;
    // The collection has frames 0 and 1, so index 2 is the first one beyond it and fails with
    // handle 0.
    EXPECT_FALSE(mpResources->GetSurfaceForResource(2, 2u, handle));
    EXPECT_EQ(handle, 0u);
}

// DismissResource acts by kind: it passes over cursors, texts, sliders and radios without an error
// and frees the pictures of a toggle. The same handle before and after shows that nothing was
// loaded anew.
TEST_F(KXResourceManagerTest, DismissingLeavesCursorsTextsSlidersAndRadiosLoaded) {
    const KXPicture picture = Solid(3, 3);
    Write("kept.res", [&](ResourceFileWriter& w) {
        w.AddCursor(1, 0x12, 4, 5, 3, {&picture, &picture});
        w.AddText(2, {L"kept"});
        w.AddWidget("SLID", 3, {&picture});
        w.AddWidget("RDO ", 4, {&picture});
        w.AddWidget("TOGL", 5, {&picture});
    });
    ASSERT_TRUE(mpResources->AttachResourceFile("kept.res"));
    for (const int32_t id : {1, 3, 4}) {
        const uint32_t handle = Handle(id, 0);
        mpResources->DismissResource(id);
        EXPECT_TRUE(IsLiveSurface(handle)) << id;
        EXPECT_EQ(Handle(id, 0), handle) << id;
    }
    mpResources->DismissResource(2);
    EXPECT_EQ(mpResources->GetNumberOfStringOfCollection(2), 1u);

    const uint32_t toggle = Handle(5, 0);
    mpResources->DismissResource(5);
    EXPECT_FALSE(IsLiveSurface(toggle));
    // Identifiers that no file holds, negative ones included, must be accepted quietly.
    mpResources->DismissResource(-1);
    mpResources->DismissResource(99);
}

TEST_F(KXResourceManagerTest, CursorsTellHotSpotFlagsAndFrameLengthAndOtherKindsFail) {
    const KXPicture frame = Solid(4, 4);
    Write("cursor.res", [&](ResourceFileWriter& w) {
        // The arguments after the identifier are the flags, the hot spot's x and y, the frame
        // length and the frames. The length 3 and the three frames are separate values that happen
        // to agree.
        w.AddCursor(17, 0x23, 7, 9, 3, {&frame, &frame, &frame});
        w.AddPicture(18, frame);
        w.AddSamples(19, {"step.wav"});
    });
    ASSERT_TRUE(mpResources->AttachResourceFile("cursor.res"));
    EXPECT_EQ(mpResources->GetHotSpotForMouse(17), KXGeoPoint2D(7, 9));
    EXPECT_EQ(mpResources->GetFlagsForMouse(17), 0x23);
    EXPECT_EQ(mpResources->GetFrameLengthForMouse(17), 3);
    EXPECT_EQ(mpResources->GetNumberOfPictureOfCollection(17), 3u);
    EXPECT_NE(Handle(17, 2), 0u);

    // A query of another kind, or of an identifier no file holds, gives its failure value.
    for (const int32_t id : {18, 19, 99, -1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(mpResources->GetHotSpotForMouse(id), KXGeoPoint2D(0, 0));
        EXPECT_EQ(mpResources->GetFlagsForMouse(id), 0);
        EXPECT_EQ(mpResources->GetFrameLengthForMouse(id), 0);
        // A failed text query leaves the caller's string alone, whereas a failed surface query
        // sets the handle to 0.
        std::wstring text = L"untouched";
        EXPECT_FALSE(mpResources->GetStringForResource(id, 0, text));
        EXPECT_EQ(text, L"untouched");
        EXPECT_EQ(mpResources->GetNumberOfStringOfCollection(id), 0u);
    }
    std::string name;
    EXPECT_FALSE(mpResources->GetSampleForResource(17, 0, name));
    uint32_t handle = 0xDEAD;
    EXPECT_FALSE(mpResources->GetSurfaceForResource(19, 0u, handle));
    EXPECT_EQ(handle, 0u);
    EXPECT_FALSE(mpResources->HasPictureResource(99));
    // True even for a table of samples: the answer tells that the identifier is known, not that it
    // has a picture. A caller who needs a picture still has to check the result of
    // GetSurfaceForResource.
    EXPECT_TRUE(mpResources->HasPictureResource(19));  // known at all
}

TEST_F(KXResourceManagerTest, StringsAndSampleNamesAreCutAndStopAtZero) {
    const std::wstring longText(5000, L'x');
    Write("texts.res", [&](ResourceFileWriter& w) {
        // The length 10 is given explicitly, 3 + 1 + 6 characters, because building the string
        // from the literal alone would stop at the zero and never write the hidden part.
        w.AddText(1000507, {L"New game", longText, std::wstring(L"cut\0hidden", 10), L"\u00e9t\u00e9"});
        w.AddSamples(8, {"a.wav", std::string(5000, 's'), std::string("b\0c", 3), "last.wav"});
    });
    ASSERT_TRUE(mpResources->AttachResourceFile("texts.res"));

    EXPECT_EQ(mpResources->GetNumberOfStringOfCollection(1000507), 4u);
    std::wstring text;
    ASSERT_TRUE(mpResources->GetStringForResource(1000507, 1, text));
    EXPECT_EQ(text, std::wstring(KXResourceManager::kMaxStringLength, L'x'));
    ASSERT_TRUE(mpResources->GetStringForResource(1000507, 2, text));
    EXPECT_EQ(text, L"cut");
    // Reading the fourth string correctly shows that the reader steps over the full stored length
    // of the ones before it, the cut 5000 characters and the part behind the zero included.
    ASSERT_TRUE(mpResources->GetStringForResource(1000507, 3, text));
    EXPECT_EQ(text, L"\u00e9t\u00e9");
    EXPECT_FALSE(mpResources->GetStringForResource(1000507, 4, text));
    // Index 4 is one past the end; the string keeps the value of the previous successful call.
    EXPECT_EQ(text, L"\u00e9t\u00e9");

    EXPECT_EQ(mpResources->GetNumberOfSampleOfCollection(8), 4u);
    std::string name;
    ASSERT_TRUE(mpResources->GetSampleForResource(8, 1, name));
    EXPECT_EQ(name, std::string(KXResourceManager::kMaxStringLength, 's'));
    ASSERT_TRUE(mpResources->GetSampleForResource(8, 2, name));
    EXPECT_EQ(name, "b");
    ASSERT_TRUE(mpResources->GetSampleForResource(8, 3, name));
    EXPECT_EQ(name, "last.wav");
    EXPECT_FALSE(mpResources->GetSampleForResource(8, 4, name));

    // The engine core's menu texts come from this string table while the manager lives.
    EXPECT_EQ(Toolbox::GetMenuText(0), L"New game");
    // An ID for which there is no text gives this fixed sentence, not an empty string or an error.
    EXPECT_EQ(Toolbox::GetMenuText(9), L"Bad menu text ID...");
    // A manager made later serves them; the end of the older one leaves it so.
    auto later = std::make_unique<KXResourceManager>();
    ASSERT_TRUE(later->AttachResourceFile("texts.res"));
    // The older manager goes first here. Its end must not remove the text source, which by now
    // belongs to the later one; only when that one goes as well does the fallback sentence appear.
    mpResources.reset();
    EXPECT_EQ(Toolbox::GetMenuText(0), L"New game");
    later.reset();
    EXPECT_EQ(Toolbox::GetMenuText(0), L"Bad menu text ID...");
}

TEST_F(KXResourceManagerTest, DimensionIsTheLargestOverThePicturesPresent) {
    const KXPicture wide = Solid(12, 2), tall = Solid(3, 9);
    Write("sizes.res", [&](ResourceFileWriter& w) {
        // The toggle has pictures in states 2 and 3 only. 12 x 2 and 3 x 9 together give 12 x 9,
        // and the states without a picture add nothing.
        w.AddWidget("TOGL", 1, {nullptr, nullptr, &wide, &tall});
        w.AddWidget("TOGL", 2, {});
    });
    ASSERT_TRUE(mpResources->AttachResourceFile("sizes.res"));
    KXGeoVector2D size(5, 5);
    EXPECT_TRUE(mpResources->GetDimension(1, size));
    EXPECT_EQ(size, KXGeoVector2D(12, 9));
    // Without any picture the call fails and also clears the size, which still held 12 x 9 from
    // the call before.
    EXPECT_FALSE(mpResources->GetDimension(2, size));
    EXPECT_EQ(size, KXGeoVector2D(0, 0));
    EXPECT_FALSE(mpResources->GetDimension(3, size));
}

TEST_F(KXResourceManagerTest, ReleasingTheLastReferenceDismisses) {
    const KXPicture picture = Solid(2, 2);
    Write("refs.res", [&](ResourceFileWriter& w) { w.AddPicture(5, picture); });
    ASSERT_TRUE(mpResources->AttachResourceFile("refs.res"));
    // The count starts at 0 and is separate from loading: the picture has a surface although
    // nobody holds a reference.
    EXPECT_EQ(mpResources->GetReferenceCount(5), 0u);
    const uint32_t handle = Handle(5, 0);

    EXPECT_TRUE(mpResources->AddReference(5));
    EXPECT_TRUE(mpResources->AddReference(5));
    // Two references were added, so this release leaves one and the surface stays. The next one
    // reaches 0 and dismisses the picture.
    EXPECT_TRUE(mpResources->ReleaseReference(5));
    EXPECT_TRUE(IsLiveSurface(handle));
    EXPECT_TRUE(mpResources->ReleaseReference(5));
    EXPECT_FALSE(IsLiveSurface(handle));
    EXPECT_FALSE(mpResources->ReleaseReference(5));  // the count is already 0
    EXPECT_EQ(mpResources->GetReferenceCount(5), 0u);
    // Asking for the surface loads it again without a reference being added first.
    EXPECT_NE(Handle(5, 0), 0u);  // read again

    EXPECT_FALSE(mpResources->AddReference(6));
    EXPECT_FALSE(mpResources->ReleaseReference(6));
}

// Two rules meet when files share an identifier: the texts in memory are replaced by the file
// attached last, while the directory keeps pointing to the first file. A recovery therefore brings
// back the older text, so the order of attaching matters twice.
TEST_F(KXResourceManagerTest, TheLastFileGivesTheTextsAndTheDirectoryKeepsTheFirst) {
    Write("first.res", [](ResourceFileWriter& w) { w.AddText(7, {L"first"}); });
    Write("second.res", [](ResourceFileWriter& w) { w.AddText(7, {L"second", L"more"}); });
    ASSERT_TRUE(mpResources->AttachResourceFile("first.res"));
    ASSERT_TRUE(mpResources->AttachResourceFile("second.res"));
    std::wstring text;
    ASSERT_TRUE(mpResources->GetStringForResource(7, 0, text));
    EXPECT_EQ(text, L"second");

    ASSERT_TRUE(mpResources->RecoverResource(7));  // read again where the directory says
    ASSERT_TRUE(mpResources->GetStringForResource(7, 0, text));
    EXPECT_EQ(text, L"first");
    // One string and not two or three: recovering replaces the whole table, and \"more\" from the
    // second file does not linger.
    EXPECT_EQ(mpResources->GetNumberOfStringOfCollection(7), 1u);
}

TEST_F(KXResourceManagerTest, AManagerGoneLeavesNoStringTableSourceNorInstanceBehind) {
    // Being constexpr, it can be named inside the lambda below without a capture.
    constexpr int32_t kMenuTexts = 1000507;  // the menu texts' table
    Write("menu.res", [](ResourceFileWriter& w) { w.AddText(kMenuTexts, {L"Start"}); });
    ASSERT_TRUE(mpResources->AttachResourceFile("menu.res"));
    EXPECT_EQ(Toolbox::GetMenuText(0), L"Start");
    // A later manager serves the texts while it lives; once it goes, so do its texts.
    {
        KXResourceManager later;
        // The later manager has attached no file, yet the menu text is gone: the newest manager is
        // the only source, and the fixture's older one is not asked although it still holds the
        // string.
        EXPECT_EQ(Toolbox::GetMenuText(0), L"Bad menu text ID...");
    }
    // When the later manager ends, the instance becomes null and does not fall back to the older
    // manager, which is still alive.
    EXPECT_EQ(KXResourceManager::mpResourceManager, nullptr);
    EXPECT_EQ(Toolbox::GetMenuText(0), L"Bad menu text ID...");
    // A manager whose instance a reset forgot still takes its texts away when it goes.
    auto forgotten = std::make_unique<KXResourceManager>();
    ASSERT_TRUE(forgotten->AttachResourceFile("menu.res"));
    // After this the instance pointer no longer leads to the manager, so its destructor cannot
    // depend on that pointer to decide whether to withdraw its texts.
    KXResourceManager::ResetInstance();
    forgotten.reset();
    EXPECT_EQ(Toolbox::GetMenuText(0), L"Bad menu text ID...");
}

TEST_F(KXResourceManagerTest, RecoveringSampleTablesAndUnknownIdentifiersFails) {
    Write("wave.res", [](ResourceFileWriter& w) { w.AddSamples(3, {"a.wav"}); });
    ASSERT_TRUE(mpResources->AttachResourceFile("wave.res"));
    // Sample tables cannot be read again. The attempt fails but must not harm the table already in
    // memory, whose single name is counted below.
    EXPECT_FALSE(mpResources->RecoverResource(3));
    EXPECT_FALSE(mpResources->RecoverResource(4));
    EXPECT_EQ(mpResources->GetNumberOfSampleOfCollection(3), 1u);
}

// A failing attach is not undone. Whatever came before the bad record stays registered, so a
// caller that gets false may still find resources of that file.
TEST_F(KXResourceManagerTest, ABadRecordFailsTheAttachAndKeepsTheRecordsBeforeIt) {
    const KXPicture picture = Solid(4, 2, 0x07E0);
    struct Case {
        const char* name;
        void (*bad)(ResourceFileWriter&);
    };
    const Case cases[] = {
        {"unknown tag", [](ResourceFileWriter& w) { w.PutRecordHeader("JUNK", 30, 0); }},
        {"bad compression",
         [](ResourceFileWriter& w) {
             w.PutRecordHeader("PIC ", 30, 0);
             // The second word is the compression. 7 is none of the known values, which are 0, 1
             // and 2, as the identifiers 1 to 3 in the last test show.
             for (const uint32_t field : {0x00020002u, 7u, 8u, 0u, 0u}) w.Put(field);
         }},
        {"picture cut short",
         [](ResourceFileWriter& w) {
             w.PutRecordHeader("PIC ", 30, 0);
             // Only three words are written where the case above has five, so the file ends inside
             // the picture's record.
             for (const uint32_t field : {0x00020002u, 0u, 8u}) w.Put(field);
         }},
        {"collection count beyond the file",
         [](ResourceFileWriter& w) {
             w.PutRecordHeader("PICC", 30, 0);
             // The count of a collection is 32 bits wide and that of a text table, in the next
             // case, 16 bits. Both promise far more entries than the file has bytes for.
             w.Put<uint32_t>(1000);
         }},
        {"string count beyond the file",
         [](ResourceFileWriter& w) {
             w.PutRecordHeader("TEXT", 30, 0);
             w.Put<uint16_t>(900);
         }},
    };
    int32_t base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same manager, so each gets identifiers of its own: 101 and 102, then
        // 201 and 202. Otherwise records kept from an earlier case could answer for a later one.
        base += 100;
        const std::string path = std::to_string(base) + ".res";
        Write(path, [&](ResourceFileWriter& w) {
            // Loading on demand matters here: the pixels are first read after the attach has
            // failed, which works only while the file is still open.
            w.AddPicture(base + 1, picture, KXResourceManager::kLoadOnDemand);
            w.AddText(base + 2, {L"kept"});
            c.bad(w);
        });
        EXPECT_FALSE(mpResources->AttachResourceFile(path));
        // The records before the bad one stay, read from the file, which stays open for them.
        std::wstring text;
        EXPECT_TRUE(mpResources->GetStringForResource(base + 2, 0, text));
        EXPECT_EQ(text, L"kept");
        EXPECT_EQ(Read(Handle(base + 1, 0)), std::vector<uint16_t>(8, 0x07E0));
    }
}

// Unlike a bad record, an impossible record count refuses the file as a whole: even the first
// record, which is written out before the file ends, is not registered.
TEST_F(KXResourceManagerTest, ARecordCountBeyondTheFileRegistersNothing) {
    {
        KXFile file("count.res", KXFile::ModeWrite);
        DataWriter writer(file);
        writer.PutBytes("SRES", 4);
        for (const uint32_t field : {256u, 0x0FFFFFFFu}) writer.Put(field);
        writer.PutBytes("TEXT", 4);
        for (const uint32_t field : {1u, 0u, 0u}) writer.Put(field);
        // Makes sure that the file was written in full, so that the refusal below is due to the
        // count.
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_FALSE(mpResources->AttachResourceFile("count.res"));
    EXPECT_FALSE(mpResources->HasTextResource(1));
}

TEST_F(KXResourceManagerTest, APictureThatGetsNoSurfaceFailsTheAttach) {
    const KXPicture picture = Solid(4, 2);
    Write("eager.res", [&](ResourceFileWriter& w) {
        w.AddText(1, {L"before"});
        w.AddPicture(2, picture);
        w.AddText(3, {L"after"});
    });
    // A manager made without a draw manager can make no surface for the eager picture.
    KXDrawManager* const drawManager = KXDrawManager::mpDrawManager;
    KXDrawManager::mpDrawManager = nullptr;
    // The pointer is null only while this manager is constructed. Attaching happens after it is
    // restored and still fails, so the draw manager is taken at construction and not looked up
    // later. Restoring it at once leaves the fixture's state as it was.
    KXResourceManager resources;
    KXDrawManager::mpDrawManager = drawManager;

    EXPECT_FALSE(resources.AttachResourceFile("eager.res"));
    EXPECT_TRUE(resources.HasTextResource(1));
    // Reading stopped at the picture: the text before it is there, the one after it was never
    // reached.
    EXPECT_FALSE(resources.HasTextResource(3));
    uint32_t handle = 0xDEAD;
    EXPECT_FALSE(resources.GetSurfaceForResource(2, 0u, handle));
    EXPECT_EQ(handle, 0u);
}

TEST_F(KXResourceManagerTest, PicturesOfEveryCompressionBecomeSurfaces) {
    const KXPicture picture = Solid(5, 3, 0x1234);
    Write("compressions.res", [&](ResourceFileWriter& w) {
        for (const uint32_t compression : {KXPictureSixteen::kCompressionNone, KXPictureSixteen::kCompressionZlib,
                                           KXPictureSixteen::kCompressionBzip2}) {
            // The setting applies to the pictures added after it, so one file carries all three
            // compressions. The identifier is the compression plus 1, hence 1, 2 and 3 below, and
            // each picture must give the same 5 * 3 = 15 pixels.
            w.SetCompression(compression);
            w.AddPicture(static_cast<int32_t>(compression) + 1, picture);
        }
    });
    ASSERT_TRUE(mpResources->AttachResourceFile("compressions.res"));
    for (const int32_t id : {1, 2, 3}) EXPECT_EQ(Read(Handle(id, 0)), std::vector<uint16_t>(15, 0x1234)) << id;
}

}  // namespace
