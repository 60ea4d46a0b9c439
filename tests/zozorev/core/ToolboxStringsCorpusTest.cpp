// The seed corpus of the shared record readers' fuzz target (fuzz/ToolboxStrings.cpp), made with
// the engine's own string, vector and script reference serializers. The test checks that the
// committed seeds are what the serializers make; run it with ZR_WRITE_CORPUS=1 to write them
// again into fuzz/corpus/ToolboxStrings.
#include "zozorev/core/Toolbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"

namespace {

// The fuzz target's input: records, each a kind byte (string, wide string, vector, script
// reference) and the record.
class RecordWriter {
public:
    explicit RecordWriter(const std::string& path) : mFile(path, KXFile::ModeWrite) {}

    void String(std::string text) {
        Kind(0);
        EXPECT_TRUE(Toolbox::SerializeString(mFile, text));
    }
    void Wide(std::wstring text) {
        Kind(1);
        EXPECT_TRUE(Toolbox::SerializeWideString(mFile, text));
    }
    void Vector(std::vector<uint32_t> values) {
        Kind(2);
        EXPECT_TRUE(Toolbox::SerializeArray(mFile, values, "VLProfileManager"));
    }
    void Reference(std::string className) {
        Kind(3);
        Toolbox::SerializeScriptReference(mFile, className, "VLElementScroll");
    }

private:
    void Kind(uint8_t kind) { EXPECT_EQ(mFile.Serialize(static_cast<const void*>(&kind), 1), KXFile::NoError); }

    KXFile mFile;
};

void Mixed(RecordWriter& w) {
    w.Reference("Scroll_01");
    w.Wide(L"Briefing");
    w.Vector({42});
    w.String("Scroll_01");
}

struct StringsSeed {
    const char* name;
    void (*write)(RecordWriter&);
    uint32_t cut;  // bytes cut off the end
};

const StringsSeed kStringsSeeds[] = {
    {"strings",
     [](RecordWriter& w) {
         w.String("abc");
         w.String("");
         w.String("\xE9t\xE9");
     },
     0},
    {"wide-strings",
     [](RecordWriter& w) {
         w.Wide(L"A\u0141z");
         w.Wide(L"");
     },
     0},
    {"vectors",
     [](RecordWriter& w) {
         w.Vector({1, 2, 0xFFFFFFFF});
         w.Vector({});
     },
     0},
    {"script-references",
     [](RecordWriter& w) {
         w.Reference("Gate");
         w.Reference("");
         w.String("after");
     },
     0},
    {"mixed", Mixed, 0},
    {"truncated", Mixed, 33},  // cut in the wide string
};

}  // namespace

TEST(ToolboxStringsCorpus, SeedsAreWhatTheSerializersMake) {
    zrtest::SeedCorpus corpus("ToolboxStrings");
    for (const StringsSeed& seed : kStringsSeeds) {
        SCOPED_TRACE(seed.name);
        {
            RecordWriter writer(seed.name);
            seed.write(writer);
        }
        std::filesystem::resize_file(seed.name, std::filesystem::file_size(seed.name) - seed.cut);
        corpus.Check(seed.name);
    }

    // A set flag before an empty name, which the serializer never writes: the reference to
    // "Gate" with its name's length zeroed and the name cut off.
    std::vector<char> emptyName = zrtest::ReadFileBytes("script-references");
    ASSERT_GE(emptyName.size(), 4u);
    emptyName.resize(4);
    emptyName[2] = emptyName[3] = 0;
    corpus.CheckBytes("empty-class-name", emptyName);

    corpus.ExpectNothingElse();
}
