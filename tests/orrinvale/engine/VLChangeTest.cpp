/*
 * Pins how a change record is filled, cleared and chained. Each record carries a kind, the fields
 * of that kind and a pointer to the next record, which the setters and the linking call replace.
 * The setters answer whether the record was empty beforehand, but they write their values in
 * either case, so a false answer does not mean that nothing changed.
 */
#include <gtest/gtest.h>

#include "orrinvale/engine/VLChange.h"

namespace {

TEST(VLChangeTest, ANewRecordIsEmptyAndUnpositioned) {
    const VLChange change;
    EXPECT_EQ(change.mulKind, VLChange::KindEmpty);
    EXPECT_EQ(change.GetNextElement(), nullptr);
    EXPECT_FALSE(change.mbPositionedSound);
}

TEST(VLChangeTest, EachSetAsAnswersWhetherTheRecordWasEmptyAndChangesItEitherWay) {
    VLChange next;
    // The address of another record serves as a sound source; it is only stored and compared.
    auto* source = reinterpret_cast<VLSoundSource*>(&next);
    struct Row {
        const char* name;
        // One signature for every setter lets the loop treat them alike; each lambda ignores what
        // its setter does not take.
        bool (*set)(VLChange&, const VLChange*, VLSoundSource*);
        uint32_t kind;
        bool positioned;
    };
    // Both sound forms give kind 4, and only the positioned flag tells them apart.
    const Row rows[] = {
        {"mouse", [](VLChange& c, const VLChange* n, VLSoundSource*) { return c.SetAsMouseChange(7, 99, n); }, 1, false},
        {"sound at a point",
         [](VLChange& c, const VLChange* n, VLSoundSource*) { return c.SetAsSound(470, KXGeoPoint2D(3, 4), 5, n); }, 4,
         true},
        {"sound source", [](VLChange& c, const VLChange* n, VLSoundSource* s) { return c.SetAsSound(s, n); }, 4, false},
        {"sound stop", [](VLChange& c, const VLChange* n, VLSoundSource* s) { return c.SetAsSoundStop(s, n); }, 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new record for each row, since the first call must find it empty to answer true.
        VLChange change;
        EXPECT_TRUE(row.set(change, &next, source));
        EXPECT_EQ(change.mulKind, row.kind);
        EXPECT_EQ(change.mbPositionedSound, row.positioned);
        EXPECT_EQ(change.GetNextElement(), &next);
        // Set again over a record that is no longer empty: false, and changed all the same.
        EXPECT_FALSE(row.set(change, nullptr, source));
        // The null passed the second time has replaced the earlier link.
        EXPECT_EQ(change.GetNextElement(), nullptr);
    }
}

TEST(VLChangeTest, TheSetAsFormsFillTheirFields) {
    VLChange change;
    change.SetAsMouseChange(7, 99, nullptr);
    EXPECT_EQ(change.muwCursor, 7);
    EXPECT_EQ(change.mulCursorParameter, 99u);
    // Set over the mouse change without clearing, which works because a filled record is
    // overwritten.
    change.SetAsSound(470, KXGeoPoint2D(3, 4), 5, nullptr);
    EXPECT_EQ(change.muwSoundId, 470);
    EXPECT_EQ(change.mpointSound, KXGeoPoint2D(3, 4));
    EXPECT_EQ(change.mMaterial, 5u);
    auto* source = reinterpret_cast<VLSoundSource*>(&change);
    change.SetAsSoundStop(source, nullptr);
    EXPECT_EQ(change.mpSoundSource, source);
}

TEST(VLChangeTest, ARectangleOnAnEmptyRecordAnswersTrueAndLeavesKindZero) {
    VLChange change;
    VLChange next;
    EXPECT_TRUE(change.SetAsRectangle(KXGeoBoundingBox2D(1, 2, 3, 4), &next));
    // The box and the link are stored but the kind stays empty, so the kind alone does not reveal
    // a rectangle.
    EXPECT_EQ(change.mulKind, VLChange::KindEmpty);
    EXPECT_EQ(change.mBox, KXGeoBoundingBox2D(1, 2, 3, 4));
    EXPECT_EQ(change.GetNextElement(), &next);
    change.SetAsMouseChange(1, 0, nullptr);
    // The record is now a mouse change: the answer is false and that kind survives.
    EXPECT_FALSE(change.SetAsRectangle(KXGeoBoundingBox2D(0, 0, 1, 1), nullptr));
    EXPECT_EQ(change.mulKind, VLChange::KindMouse);
}

TEST(VLChangeTest, ClearDropsOnlyTheKindAndTheNextRecord) {
    VLChange next;
    VLChange change;
    change.SetAsSound(470, KXGeoPoint2D(3, 4), 5, &next);
    change.Clear();
    EXPECT_EQ(change.mulKind, VLChange::KindEmpty);
    EXPECT_EQ(change.GetNextElement(), nullptr);
    // The sound's fields outlive the clearing, so they mean something only while the kind says so.
    EXPECT_EQ(change.muwSoundId, 470);
    EXPECT_EQ(change.mpointSound, KXGeoPoint2D(3, 4));
    EXPECT_TRUE(change.mbPositionedSound);
}

TEST(VLChangeTest, LinkingAnswersWhetherThereWasNoNextRecordAndChains) {
    VLChange first, second, third;
    EXPECT_TRUE(first.AddLinkedElement(&second));
    EXPECT_TRUE(second.AddLinkedElement(&third));
    // The link to the second record is taken, hence false, yet the third replaces it.
    EXPECT_FALSE(first.AddLinkedElement(&third));
    EXPECT_EQ(first.GetNextElement(), &third);
    // Puts the second record back in the chain; without this the walk would count 2 instead of 3.
    first.AddLinkedElement(&second);
    int walked = 0;
    for (const VLChange* change = &first; change != nullptr; change = change->GetNextElement()) {
        ++walked;
    }
    EXPECT_EQ(walked, 3);
}

}  // namespace
