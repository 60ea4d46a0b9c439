// The seed corpus of the object records' fuzz target (fuzz/ObjectRecords.cpp), written by the
// object record writer: a selector byte, then a bonus, a scroll or a script target record. Run
// with ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/ObjectRecords.
#include <gtest/gtest.h>

#include "tests/support/SeedCorpus.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/ObjectRecordWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

template <typename Put>
void WriteSeed(const char* name, uint8_t selector, Put put) {
    KXFile file(name, KXFile::ModeWrite);
    DataWriter out(file);
    EXPECT_TRUE(out.Put(selector) && put(out));
    EXPECT_TRUE(out.Finish());
}

TEST(ObjectRecordsCorpus, SeedsAreWhatTheWriterWrites) {
    zrtest::SeedCorpus corpus("ObjectRecords");
    levelrecords::BonusRecord ransom;
    ransom.kind = 9;
    ransom.quantity = 3;
    ransom.x = 250;
    ransom.y = 260;
    ransom.direction = 5;
    ransom.obstacle = 0;
    WriteSeed("bonus", 0, [&](DataWriter& out) { return levelrecords::PutBonusRecord(out, ransom); });
    levelrecords::ScrollRecord scroll;
    scroll.x = 220;
    scroll.y = 240;
    scroll.obstacle = 0;
    scroll.present[0] = false;
    scroll.shown = true;
    WriteSeed("scroll", 1, [&](DataWriter& out) { return levelrecords::PutScrollRecord(out, scroll); });
    levelrecords::TargetRecord target;
    target.x = 240;
    target.y = 250;
    target.z = 20;
    target.facing = 0x00020003;
    target.animation = 60;
    target.obstacle = 0;
    target.scriptName = "lever";
    target.profileName = "Lever 01";
    target.filter = 0x214;
    target.mapX = 260;
    target.mapY = 280;
    target.mask = {{230, 270}, {250, 265}, {270, 275}};
    target.shadowTint = true;
    WriteSeed("target", 2, [&](DataWriter& out) { return levelrecords::PutTargetRecord(out, target); });
    corpus.Check("bonus");
    corpus.Check("scroll");
    corpus.Check("target");
    corpus.ExpectNothingElse();
}

}  // namespace
