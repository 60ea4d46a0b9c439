/*
 * Checks the resource archive from creating records to reading them back. Constructing a record
 * enters it in the static archive of CResDataBase and gives it the next identifier; Save writes
 * them all to a file, and Load reads them at once or leaves the file open and reads each when
 * asked. Further tests read the same file through the resource manager, patch it to provoke
 * errors, and check the entries of collections and tables. Tests that need a sample archive build
 * and verify it with Fill and ExpectFilled.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/zozorev/render/ResourceFixture.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPictureTarga.h"
#include "zozorev/render/levelresources/CResDataBase.h"
#include "zozorev/render/levelresources/CResDataPicture.h"
#include "zozorev/render/levelresources/CResDataPictureCollection.h"
#include "zozorev/render/levelresources/CResDataSoundCollection.h"
#include "zozorev/render/levelresources/CResDataText.h"
#include "zozorev/render/levelresources/Wide2Ansi.h"

namespace {

// Pictures go through TGA files in 5-5-5, so they are drawn in colours that keep their bits.
// The archive is one per program: every test starts and ends with an empty one at base 0. A
// resource manager stands by to read the archive's files.
class CResDataBaseTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // Setting the base also empties the archive, even when the base stays the same.
        CResDataBase::SetBaseIdentifier(0);
    }
    void TearDown() override {
        CResDataBase::SetBaseIdentifier(0);
        ResourceFixture::TearDown();
    }

    // 0xF800 is full red in 5-6-5 with green and blue at zero, so the bit of green lost in 5-5-5
    // changes nothing. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
    static void WriteTarga(const std::string& path, uint16_t width, uint16_t height) {
        KXPictureTarga targa;
        // Assigns only the KXPicture part, which gives the targa its size and pixel format.
        static_cast<KXPicture&>(targa) = KXPicture(width, height, KXPicturePixelRGB565);
        std::fill_n(targa.GetPixels16(), uint32_t{width} * height, uint16_t{0xF800});
        ASSERT_TRUE(targa.SaveToFile(path));
    }

    // An archive of a text, a picture and a sample table, from base 10.
    static void Fill() {
        CResDataBase::SetBaseIdentifier(10);
        // Each constructor writes its identifier here: 10 for the text, 11 for the picture, 12 for
        // the sample table.
        uint32_t id = 0;
        // No delete follows: the constructor has entered the record in the archive.
        auto* text = new CResDataText(id);
        text->AddString(0, L"Mission");
        // Index 1 is skipped on purpose and must come back as an empty string. The accented
        // letters show that more than ASCII survives the file.
        text->AddString(2, L"\u00c9t\u00e9");
        WriteTarga("picture.tga", 4, 3);
        (new CResDataPicture(id))->LoadFromTGA(L"picture.tga");
        (new CResDataSoundCollection(id))->AddString(1, "voice.wav");
    }

    static void ExpectFilled() {
        ASSERT_EQ(CResDataBase::GetResourceCnt(), 3u);
        EXPECT_EQ(CResDataBase::GetBaseIdentifier(), 10u);
        // dynamic_cast passes a null pointer through, so the assertion after it catches both a
        // missing record and one of the wrong type.
        const auto* text = dynamic_cast<const CResDataText*>(CResDataBase::GetResource(10));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetStrings(), (std::vector<std::wstring>{L"Mission", L"", L"\u00c9t\u00e9"}));
        const auto* picture = dynamic_cast<const CResDataPicture*>(CResDataBase::GetResource(11));
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->CheckIntegrity());
        EXPECT_EQ(picture->GetPicture()->GetWidth(), 4);
        // Pixel 11 is the last of 4 x 3, so the whole picture has been read.
        EXPECT_EQ(picture->GetPicture()->GetPixels16()[11], 0xF800);
        const auto* samples = dynamic_cast<const CResDataSoundCollection*>(CResDataBase::GetResource(12));
        ASSERT_NE(samples, nullptr);
        EXPECT_EQ(samples->GetStrings(), (std::vector<std::string>{"", "voice.wav"}));
    }
};

TEST_F(CResDataBaseTest, NewRecordsTakeConsecutiveIdentifiersFromTheBase) {
    uint32_t ids[3];
    for (uint32_t& id : ids) new CResDataText(id);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 3), (std::vector<uint32_t>{0, 1, 2}));
    CResDataBase::SetBaseIdentifier(100);
    // The three earlier records are gone, and numbering starts over from the new base.
    EXPECT_EQ(CResDataBase::GetResourceCnt(), 0u);
    for (uint32_t& id : ids) new CResDataText(id);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 3), (std::vector<uint32_t>{100, 101, 102}));
    EXPECT_EQ(CResDataBase::GetResource(101)->GetIdentifier(), 101u);
    // Identifiers 100 to 102 exist; these lie just outside, at zero and at the 32-bit maximum.
    for (const uint32_t outside : {0u, 99u, 103u, 0xFFFFFFFFu}) EXPECT_EQ(CResDataBase::GetResource(outside), nullptr);
}

TEST_F(CResDataBaseTest, SavedArchivesLoadBackEagerlyOrOneRecordAtATime) {
    Fill();
    ASSERT_TRUE(CResDataBase::Save("level.res"));

    ASSERT_TRUE(CResDataBase::Load("level.res", false));
    EXPECT_FALSE(CResDataBase::IsArchiveOpen());
    ExpectFilled();

    // The position table and its trailer follow the records.
    KXFile file("level.res", KXFile::ModeRead);
    // The last four bytes of the file hold the position of the table.
    ASSERT_EQ(file.Skip(-4, KXFile::FromEnd), 0);
    uint32_t table = 0, first = 0;
    ASSERT_EQ(file.Serialize(&table, 4), 0);
    // Three positions of 4 bytes, then the trailer of 4, end exactly at the end of the file.
    EXPECT_EQ(table + 3 * 4 + 4, file.GetSize());
    ASSERT_EQ(file.Skip(static_cast<int32_t>(table), KXFile::FromStart), 0);
    ASSERT_EQ(file.Serialize(&first, 4), 0);
    // The first record starts right after a 12-byte header.
    EXPECT_EQ(first, 12u);

    ASSERT_TRUE(CResDataBase::Load("level.res", true));
    EXPECT_TRUE(CResDataBase::IsArchiveOpen());
    ExpectFilled();

    // Saving over the archive being read keeps every record.
    ASSERT_TRUE(CResDataBase::Load("level.res", true));
    // After the fresh lazy load no record has been asked for yet, so Save has to fetch them all
    // from the very file it replaces.
    ASSERT_TRUE(CResDataBase::Save("level.res"));
    EXPECT_FALSE(CResDataBase::IsArchiveOpen());
    ASSERT_TRUE(CResDataBase::Load("level.res", false));
    ExpectFilled();
}

TEST_F(CResDataBaseTest, TheResourceManagerReadsTheArchivesFile) {
    Fill();
    ASSERT_TRUE(CResDataBase::Save("level.res"));
    ASSERT_TRUE(mpResources->AttachResourceFile("level.res"));
    std::wstring text;
    ASSERT_TRUE(mpResources->GetStringForResource(10, 2, text));
    EXPECT_EQ(text, L"\u00c9t\u00e9");
    EXPECT_EQ(mpResources->GetNumberOfStringOfCollection(10), 3u);
    // 4 x 3 pixels make the 12 values expected.
    EXPECT_EQ(Read(Handle(11, 0)), std::vector<uint16_t>(12, 0xF800));
    std::string name;
    ASSERT_TRUE(mpResources->GetSampleForResource(12, 1, name));
    EXPECT_EQ(name, "voice.wav");
}

TEST_F(CResDataBaseTest, FilesThatCannotBeReadThrowAndLeaveTheArchiveEmpty) {
    Fill();
    ASSERT_TRUE(CResDataBase::Save("level.res"));
    std::vector<char> saved;
    uint32_t positions[3] = {};
    {
        KXFile file("level.res", KXFile::ModeRead);
        saved.resize(file.GetSize());
        file.Serialize(saved.data(), static_cast<int32_t>(saved.size()));
        // 16 bytes back from the end is the start of the table: 3 positions of 4 bytes and the
        // 4-byte trailer.
        file.Skip(-16, KXFile::FromEnd);
        for (uint32_t& position : positions) file.Serialize(&position, 4);
    }
    const auto size = static_cast<uint32_t>(saved.size());
    struct Case {
        const char* name;
        uint32_t offset;  // of the value patched
        uint32_t value;
        bool lazy;
        uint32_t asked;  // the record asked for after loading
    };
    // Offsets 4 and 8 are in the header: version and record count. A record's identifier lies 4
    // bytes into it, so the third case turns 11 into 40. The table starts at size - 16, which
    // makes size - 12 the position of record 11 and size - 4 the trailer.
    const Case cases[] = {
        {"version 512", 4, 512, false, 10},
        {"record count beyond the file", 8, 1000, false, 10},
        {"identifiers not consecutive", positions[1] + 4, 40, false, 10},
        {"position table beyond the file", size - 4, 0x7FFFFFF0, true, 10},
        {"position off its record", size - 12, positions[1] + 1, true, 11},
        {"record of another identifier", size - 12, positions[2], true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes = saved;
        // Writes the value lowest byte first: 512 becomes 0, 2, 0, 0.
        for (uint32_t i = 0; i < 4; ++i) bytes[c.offset + i] = static_cast<char>(c.value >> (8 * i));
        {
            KXFile out("patched.res", KXFile::ModeWrite);
            ASSERT_EQ(out.Serialize(bytes.data(), static_cast<int32_t>(bytes.size())), 0);
        }
        // Both calls stand in one block because a lazy load may succeed and the error come only
        // when the record is asked for.
        EXPECT_THROW(
            {
                CResDataBase::Load("patched.res", c.lazy);
                CResDataBase::GetResource(c.asked);
            },
            CResDataBase::SSerializeError);
        if (!c.lazy) {
            EXPECT_EQ(CResDataBase::GetResourceCnt(), 0u);
        }
    }
    // A file that isn't there is answered with false, not with an exception.
    EXPECT_FALSE(CResDataBase::Load("missing.res", true));
}

TEST_F(CResDataBaseTest, AnEmptyArchiveLoadsEmpty) {
    ASSERT_TRUE(CResDataBase::Save("empty.res"));
    // The 12-byte header and the 4-byte trailer, with no table between them.
    EXPECT_EQ(std::filesystem::file_size("empty.res"), 16u);
    for (const bool lazy : {false, true}) {
        ASSERT_TRUE(CResDataBase::Load("empty.res", lazy));
        EXPECT_EQ(CResDataBase::GetResourceCnt(), 0u);
        // Even a lazy load closes the file here, as there is no record left to read.
        EXPECT_FALSE(CResDataBase::IsArchiveOpen());
    }
}

TEST_F(CResDataBaseTest, RecordsThatCannotBeSavedRemoveTheFile) {
    uint32_t id = 0;
    new CResDataPicture(id);  // no picture
    EXPECT_FALSE(CResDataBase::Save("level.res"));
    EXPECT_FALSE(KXFile::Exists("level.res"));

    // Clears the failing picture record, so that the next Save can fail only because of the
    // collection. The collection then takes identifier 0 itself, and its entry 0 names that
    // identifier: a record that is not a picture.
    CResDataBase::SetBaseIdentifier(0);
    (new CResDataPictureCollection(id))->AddPicture(0, 0);
    EXPECT_FALSE(CResDataBase::Save("level.res"));
    EXPECT_FALSE(KXFile::Exists("level.res"));
}

TEST_F(CResDataBaseTest, CollectionsAndStringTablesCheckTheirEntries) {
    uint32_t collectionId = 0, pictureId = 0, emptyId = 0;
    auto* collection = new CResDataPictureCollection(collectionId);
    EXPECT_TRUE(collection->AddPicture(3, 42));
    const uint32_t none = CResDataBase::m_scuInvalidIdx;
    // Adding at index 3 first fills the gap at 0 to 2 with the invalid index.
    EXPECT_EQ(collection->GetPictures(), (std::vector<uint32_t>{none, none, none, 42}));
    EXPECT_FALSE(collection->CheckIntegrity());
    // This index plus one wraps to 0 in 32 bits; the entry is refused.
    EXPECT_FALSE(collection->AddPicture(0xFFFFFFFF, 1));

    WriteTarga("a.tga", 2, 2);
    (new CResDataPicture(pictureId))->LoadFromTGA(L"a.tga");
    new CResDataPicture(emptyId);
    // Overwrites the gaps and the unknown 42. The same picture may stand at several indexes.
    for (uint32_t i = 0; i < 4; ++i) collection->AddPicture(i, pictureId);
    EXPECT_TRUE(collection->CheckIntegrity());
    collection->AddPicture(1, emptyId);  // a picture record without picture
    EXPECT_FALSE(collection->CheckIntegrity());
    collection->AddPicture(1, collectionId);  // not a picture
    EXPECT_FALSE(collection->CheckIntegrity());

    uint32_t textId = 0, soundId = 0;
    auto* text = new CResDataText(textId);
    EXPECT_TRUE(text->CheckIntegrity());
    // An empty table passes, but a gap before the last string does not, until index 0 is filled
    // below.
    text->AddString(1, L"second");
    EXPECT_FALSE(text->CheckIntegrity());
    text->AddString(0, L"first");
    EXPECT_TRUE(text->CheckIntegrity());
    EXPECT_FALSE(text->AddString(0xFFFF, L"beyond"));

    auto* sounds = new CResDataSoundCollection(soundId);
    // A picture file passes here: the check is that the file exists, not that it holds sound.
    sounds->AddString(0, "a.tga");
    EXPECT_TRUE(sounds->CheckIntegrity());
    sounds->AddString(1, "missing.wav");
    EXPECT_FALSE(sounds->CheckIntegrity());
}

TEST_F(CResDataBaseTest, PicturesRememberTheirFileUntilDeleted) {
    WriteTarga("portrait.tga", 3, 3);
    uint32_t id = 0, found = 0, other = 0;
    (new CResDataPicture(other))->LoadFromTGA(L"missing.tga");
    // A load that fails leaves no file name behind to be found.
    EXPECT_FALSE(CResDataPicture::GetIdentifier(L"missing.tga", found));
    auto* picture = new CResDataPicture(id);
    picture->LoadFromTGA(L"portrait.tga");
    ASSERT_TRUE(CResDataPicture::GetIdentifier(L"portrait.tga", found));
    EXPECT_EQ(found, id);
    EXPECT_TRUE(picture->CheckIntegrity());
    picture->LoadFromTGA(L"");  // changes nothing
    EXPECT_TRUE(picture->CheckIntegrity());

    // Removing the record also removes its file name from the lookup.
    CResDataBase::RemoveAll();
    EXPECT_FALSE(CResDataPicture::GetIdentifier(L"portrait.tga", found));
}

TEST(Wide2Ansi, TheBufferFitsTheMultibyteForm) {
    // Starts with other text to show that the result replaces it instead of being appended.
    std::string narrow = "old";
    EXPECT_TRUE(g_Wide2Ansi(L"plain/path.tga", narrow));
    EXPECT_EQ(narrow, "plain/path.tga");

    // Copied into a string, since a later setlocale call may overwrite the text it returned.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_TRUE(g_Wide2Ansi(L"\u00e9t\u00e9\u20ac", narrow));
    // Four wide characters become eight bytes: 2 for each accented e, 1 for t and 3 for the euro
    // sign.
    EXPECT_EQ(narrow, "\xC3\xA9t\xC3\xA9\xE2\x82\xAC");
    std::setlocale(LC_CTYPE, "C");
    // The "C" locale has no form for the euro sign: the conversion fails and empties the old text.
    EXPECT_FALSE(g_Wide2Ansi(L"\u20ac", narrow));
    EXPECT_EQ(narrow, "");
    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
