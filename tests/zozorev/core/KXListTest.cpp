/*
 * Exercises a list whose index access walks from element to element and remembers where it
 * stopped. KXListWalk::Plan picks the start of such a walk, and the list leaves its cursor on the
 * element reached, even when the list is const. Structural calls drop the cursor, while Find sets
 * it on a hit, drops it on a miss and notes the search in a record that survives assignment and
 * Destroy. Because reading moves the cursor, a check of the cursor has to come before any read
 * that would disturb it.
 */
#include "zozorev/core/KXList.h"

#include "tests/zozorev/core/SequenceContents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const auto Make = &MakeSequence<KXList<int>>;

TEST(KXList, WalkRulePicksTheNearestStart) {
    struct Case {
        int32_t target, count;
        bool valid;
        int32_t cursor;
        KXListWalk::Origin origin;
        // Signed: positive steps go towards the end, negative ones towards the first element. The
        // end is the position after the last element, so index 4 of 5 is one step back from it.
        int32_t steps;
    };
    // Ties have a fixed winner. With the cursor at 2 of 10, target 6 is four steps from both the
    // cursor and the end, and the end wins; with the cursor at 8, target 4 is four steps from both
    // the first element and the cursor, and the cursor wins. Without a cursor the split is not
    // strictly the shorter walk: index 3 of 5 takes three steps from the first element although
    // the end is two away.
    const Case cases[] = {
        // invalid cursor, 5 elements: 0 to 3 from the first element, 4 and 5 from the end
        {0, 5, false, 0, KXListWalk::kFirst, 0},
        {3, 5, false, 0, KXListWalk::kFirst, 3},
        {4, 5, false, 0, KXListWalk::kEnd, -1},
        {5, 5, false, 0, KXListWalk::kEnd, 0},
        {0, 0, false, 0, KXListWalk::kFirst, 0},
        // 10 elements, cursor at 2
        {0, 10, true, 2, KXListWalk::kFirst, 0},
        {1, 10, true, 2, KXListWalk::kCursor, -1},
        {2, 10, true, 2, KXListWalk::kStay, 0},
        {3, 10, true, 2, KXListWalk::kCursor, 1},
        {5, 10, true, 2, KXListWalk::kCursor, 3},
        {6, 10, true, 2, KXListWalk::kEnd, -4},
        {10, 10, true, 2, KXListWalk::kEnd, 0},
        // halfway between the first element and the cursor goes from the cursor
        {4, 10, true, 8, KXListWalk::kCursor, -4},
        {3, 10, true, 8, KXListWalk::kFirst, 3},
        // the cursor on the end position
        {9, 10, true, 10, KXListWalk::kCursor, -1},
    };
    for (const Case& c : cases) {
        const KXListWalk walk = KXListWalk::Plan(c.target, c.count, c.valid, c.cursor);
        EXPECT_EQ(walk.origin, c.origin) << "target " << c.target << " cursor " << c.cursor;
        EXPECT_EQ(walk.steps, c.steps) << "target " << c.target << " cursor " << c.cursor;
    }
}

TEST(KXList, IndexAccessReachesEveryElementFromEveryCursor) {
    const KXList<int> list = Make({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The cursor may also stand on the end position, 10 here, which holds no element but is a
    // valid start for a walk.
    for (int32_t cursor = 0; cursor <= 10; ++cursor) {
        for (int32_t target = 0; target < 10; ++target) {
            list.GoTo(cursor);
            ASSERT_EQ(list[target], target) << "from cursor " << cursor;
            EXPECT_TRUE(list.IsCursorValid());
            EXPECT_EQ(list.GetCursorIndex(), target);
        }
    }
    // walking downward and upward through a fresh list
    KXList<int> walked = Make({0, 1, 2, 3, 4, 5, 6});
    for (int32_t i = 6; i >= 0; --i) {
        ASSERT_EQ(walked[i], i);
    }
    for (int32_t i = 0; i < 7; ++i) {
        ASSERT_EQ(walked[i], i);
    }
}

TEST(KXList, FindRecordsItsSearchAndLeavesTheCursorOnTheHit) {
    enum { a = 10, v = 20, b = 30, missing = 99 };
    struct Case {
        std::vector<int> values;
        int value;
        bool forward;
        int32_t expected;
    };
    const Case cases[] = {
        {{}, v, true, -1},
        {{}, v, false, -1},
        {{a, v, b, v}, v, true, 1},
        {{a, v, b, v}, v, false, 3},
        {{a, v, b, v}, a, false, 0},
        {{a, v, b, v}, missing, true, -1},
        {{a, v, b, v}, missing, false, -1},
    };
    for (const Case& c : cases) {
        KXList<int> list = Make(c.values);
        // Gives the list a valid cursor first, so that a miss can be seen to drop it. In an empty
        // list position 0 is the end position.
        list.GoTo(0);
        EXPECT_EQ(list.Find(c.value, c.forward), c.expected);
        // The record is written on a miss too, with -1 as the index. The direction decides which
        // duplicate is found: for 20 in {10, 20, 30, 20}, forward gives 1 and backward gives 3,
        // both counted from the front.
        const KXSearchRecord<int>& record = list.GetSearchRecord();
        EXPECT_EQ(record.GetFoundIndex(), c.expected);
        EXPECT_EQ(record.IsForward(), c.forward);
        EXPECT_EQ(record.GetKey(), c.value);
        EXPECT_EQ(list.IsCursorValid(), c.expected != -1);
        if (c.expected != -1) {
            // Must come before the indexed read below, which would itself put the cursor on this
            // index and hide a wrong position left by Find.
            EXPECT_EQ(list.GetCursorIndex(), c.expected);
            EXPECT_EQ(list[c.expected], c.value);
        }
    }
}

TEST(KXList, FindComparesStringsByContents) {
    KXList<std::string> list;
    EXPECT_EQ(list.GetSearchRecord().GetKey(), "");
    list.InsertLast("north");
    list.InsertLast("south");
    // A separate string object with equal text, so a hit cannot come from comparing addresses.
    const std::string key("south");
    EXPECT_EQ(list.Find(key, true), 1);
    EXPECT_EQ(list.Find(std::string("west"), false), -1);
    EXPECT_EQ(list.GetSearchRecord().GetKey(), "west");
}

TEST(KXList, StructuralChangesGiveTheExpectedElements) {
    struct Case {
        const char* name;
        std::vector<int> before;
        std::function<void(KXList<int>&)> change;
        std::vector<int> after;
    };
    const KXList<int> xy = Make({7, 8});
    const KXList<int> empty;
    // Insert places the new elements at the given index, so an index equal to the count appends.
    // Delete includes both ends of its range: 1..2 of {1, 2, 3, 4} leaves {1, 4}, and a reversed
    // range removes nothing. A list inserted into itself contributes just the elements it held
    // before the call, so {1, 2} into itself at 1 gives {1, 1, 2, 2}. Elements added by Resize are
    // zero for int.
    const std::vector<Case> cases = {
        {"Insert list at 1", {1, 2, 3}, [&](KXList<int>& l) { l.Insert(xy, 1); }, {1, 7, 8, 2, 3}},
        {"Insert list at 0", {1, 2, 3}, [&](KXList<int>& l) { l.Insert(xy, 0); }, {7, 8, 1, 2, 3}},
        {"Insert list at count", {1, 2, 3}, [&](KXList<int>& l) { l.Insert(xy, 3); }, {1, 2, 3, 7, 8}},
        {"Insert empty list", {1, 2, 3}, [&](KXList<int>& l) { l.Insert(empty, 1); }, {1, 2, 3}},
        {"Insert into empty", {}, [&](KXList<int>& l) { l.Insert(xy, 0); }, {7, 8}},
        {"InsertLast list", {1}, [&](KXList<int>& l) { l.InsertLast(xy); }, {1, 7, 8}},
        {"Insert value at 0 of empty", {}, [](KXList<int>& l) { l.Insert(5, 0); }, {5}},
        {"Insert value at 2", {1, 2, 3}, [](KXList<int>& l) { l.Insert(9, 2); }, {1, 2, 9, 3}},
        {"Insert value at count", {1, 2, 3}, [](KXList<int>& l) { l.Insert(9, 3); }, {1, 2, 3, 9}},
        {"InsertFirst", {1, 2}, [](KXList<int>& l) { l.InsertFirst(9); }, {9, 1, 2}},
        {"Delete 0", {1, 2, 3}, [](KXList<int>& l) { l.Delete(0); }, {2, 3}},
        {"Delete last index", {1, 2, 3}, [](KXList<int>& l) { l.Delete(2); }, {1, 2}},
        {"Delete 1..2", {1, 2, 3, 4}, [](KXList<int>& l) { l.Delete(1, 2); }, {1, 4}},
        {"Delete 2..1", {1, 2, 3, 4}, [](KXList<int>& l) { l.Delete(2, 1); }, {1, 2, 3, 4}},
        {"Delete 0..3", {1, 2, 3, 4}, [](KXList<int>& l) { l.Delete(0, 3); }, {}},
        {"Delete 3..3", {1, 2, 3, 4}, [](KXList<int>& l) { l.Delete(3, 3); }, {1, 2, 3}},
        {"DeleteFirst", {1, 2, 3}, [](KXList<int>& l) { l.DeleteFirst(); }, {2, 3}},
        {"DeleteLast", {1, 2, 3}, [](KXList<int>& l) { l.DeleteLast(); }, {1, 2}},
        {"Destroy", {1, 2, 3}, [](KXList<int>& l) { l.Destroy(); }, {}},
        {"Resize shrinks", {1, 2, 3, 4}, [](KXList<int>& l) { l.Resize(2); }, {1, 2}},
        {"Resize grows", {1, 2}, [](KXList<int>& l) { l.Resize(4); }, {1, 2, 0, 0}},
        {"Resize to 0", {1, 2}, [](KXList<int>& l) { l.Resize(0); }, {}},
        {"Sort", {3, 1, 2}, [](KXList<int>& l) { l.Sort(); }, {1, 2, 3}},
        {"Append itself", {1, 2}, [](KXList<int>& l) { l.InsertLast(l); }, {1, 2, 1, 2}},
        {"Insert itself at 1", {1, 2}, [](KXList<int>& l) { l.Insert(l, 1); }, {1, 1, 2, 2}},
        {"Assign", {1, 2}, [&](KXList<int>& l) { l = xy; }, {7, 8}},
        {"Assign empty", {1, 2}, [&](KXList<int>& l) { l = empty; }, {}},
    };
    for (const Case& c : cases) {
        KXList<int> list = Make(c.before);
        list.GoTo(list.GetSize());  // a valid cursor, which the change must not follow
        c.change(list);
        EXPECT_EQ(Elements(list), c.after) << c.name;
    }
}

TEST(KXList, EveryStructuralChangeInvalidatesTheCursor) {
    const KXList<int> source = Make({7});
    const KXList<int> empty;
    // The call itself drops the cursor, whether or not it changes anything: an empty source, the
    // reversed range 2..1 and a Resize to the present count all count. Callers therefore need not
    // work out if a position survived.
    const std::vector<std::pair<const char*, std::function<void(KXList<int>&)>>> changes = {
        {"InsertFirst", [](KXList<int>& l) { l.InsertFirst(0); }},
        {"InsertLast", [](KXList<int>& l) { l.InsertLast(0); }},
        {"Insert", [](KXList<int>& l) { l.Insert(0, 1); }},
        {"InsertLast empty list", [&](KXList<int>& l) { l.InsertLast(empty); }},
        {"Insert empty list", [&](KXList<int>& l) { l.Insert(empty, 1); }},
        {"Insert list", [&](KXList<int>& l) { l.Insert(source, 2); }},
        {"Delete", [](KXList<int>& l) { l.Delete(1); }},
        {"Delete nothing", [](KXList<int>& l) { l.Delete(2, 1); }},
        {"DeleteFirst", [](KXList<int>& l) { l.DeleteFirst(); }},
        {"DeleteLast", [](KXList<int>& l) { l.DeleteLast(); }},
        {"Destroy", [](KXList<int>& l) { l.Destroy(); }},
        {"Resize to count", [](KXList<int>& l) { l.Resize(l.GetSize()); }},
        {"Sort", [](KXList<int>& l) { l.Sort(); }},
        {"Assign", [&](KXList<int>& l) { l = source; }},
        {"Find miss", [](KXList<int>& l) { l.Find(42, true); }},
    };
    for (const auto& change : changes) {
        KXList<int> list = Make({1, 2, 3, 4});
        list.GoTo(2);
        change.second(list);
        EXPECT_FALSE(list.IsCursorValid()) << change.first;
    }
}

TEST(KXList, AssignmentThroughIndexAndSelfAssignmentKeepTheCursor) {
    KXList<int> list = Make({1, 2, 3, 4});
    // Index access walks to element 2 and leaves the cursor there; writing the value changes no
    // structure, so the cursor stays valid.
    list[2] = 9;
    EXPECT_TRUE(list.IsCursorValid());
    EXPECT_EQ(list.GetCursorIndex(), 2);
    KXList<int>& alias = list;
    // Assigning a list to itself has to leave it untouched. Emptying the target before copying
    // would empty the source as well.
    list = alias;
    EXPECT_TRUE(list.IsCursorValid());
    EXPECT_EQ(list.GetCursorIndex(), 2);
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 9, 4}));
}

TEST(KXList, FillingByResizeThenIndexAssignment) {
    KXList<std::string> list;
    // The elements must exist before they are assigned by index, so the list is brought to its
    // full size first.
    list.Resize(3);
    for (int32_t i = 0; i < 3; ++i) {
        list[i] = std::string(1, static_cast<char>('a' + i));
    }
    EXPECT_EQ(Elements(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(KXList, SortKeepsEqualElementsInOrder) {
    struct Entry {
        int key;
        char tag;
        // Compares the key alone, which leaves the tag to show the order among equals. The input
        // 2a 1b 2c 1d 0e must become 0e 1b 1d 2a 2c, hence the tags "ebdac"; an unstable sort
        // could swap b with d or a with c.
        bool operator<(const Entry& other) const { return key < other.key; }
    };
    KXList<Entry> list;
    for (Entry e : {Entry{2, 'a'}, Entry{1, 'b'}, Entry{2, 'c'}, Entry{1, 'd'}, Entry{0, 'e'}}) {
        list.InsertLast(e);
    }
    list.Sort();
    std::string tags;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        tags += list[i].tag;
    }
    EXPECT_EQ(tags, "ebdac");
}

TEST(KXList, CopiesCarryNeitherCursorNorSearchRecord) {
    KXList<int> source = Make({1, 2, 3});
    source.Find(3, true);
    // Moves the cursor away from the hit at index 2, so the cursor and the search record now hold
    // different positions.
    source.GoTo(1);

    const KXList<int> copy(source);
    EXPECT_EQ(Elements(copy), (std::vector<int>{1, 2, 3}));
    // The copy starts with a default key, 0 for int, and not with the 3 searched for in the
    // source.
    EXPECT_EQ(copy.GetSearchRecord().GetKey(), 0);
    EXPECT_EQ(source.GetCursorIndex(), 1);  // copying does not read through the source's cursor
    EXPECT_TRUE(source.IsCursorValid());

    KXList<int> target = Make({5});
    target.Find(5, false);
    target = source;
    EXPECT_FALSE(target.IsCursorValid());
    // Assignment replaces the elements but keeps the target's own record. Its found index 0 now
    // names an element with the value 1, not 5, so a record tells about a past search and is no
    // lasting position.
    EXPECT_EQ(target.GetSearchRecord().GetKey(), 5);
    EXPECT_FALSE(target.GetSearchRecord().IsForward());
    EXPECT_EQ(target.GetSearchRecord().GetFoundIndex(), 0);

    target.Destroy();
    EXPECT_EQ(target.GetSearchRecord().GetKey(), 5);  // Destroy keeps the search record
}

TEST(KXList, ReadingASourceMovesItsCursor) {
    const KXList<int> source = Make({1, 2, 3});
    KXList<int> list;
    // Unlike the copy constructor, this reads the source by its cursor, which ends on the last
    // element, index 2, although the source is const.
    list.InsertLast(source);
    EXPECT_TRUE(source.IsCursorValid());
    EXPECT_EQ(source.GetCursorIndex(), 2);
    EXPECT_EQ(source[0], 1);
    EXPECT_EQ(source.GetCursorIndex(), 0);
}

TEST(KXList, MovingHandsTheElementsOver) {
    KXList<int> source = Make({1, 2});
    KXList<int> moved(std::move(source));
    EXPECT_EQ(Elements(moved), (std::vector<int>{1, 2}));
    EXPECT_EQ(source.GetSize(), 0);  // NOLINT(bugprone-use-after-move): the source is left empty
    // A list that was moved from is empty but still usable, and can take elements again by
    // assignment.
    source = std::move(moved);
    EXPECT_EQ(Elements(source), (std::vector<int>{1, 2}));
    EXPECT_EQ(moved.GetSize(), 0);  // NOLINT(bugprone-use-after-move)
}

TEST(KXList, DestroyingAListOfPointersLeavesTheObjects) {
    int object = 7;
    {
        // The list does not own what its pointers name. The object lives on the stack, so deleting
        // it with the list would be an error, and a null pointer is held like any other value.
        KXList<int*> list;
        list.InsertLast(&object);
        list.InsertLast(nullptr);
    }
    EXPECT_EQ(object, 7);
}

}  // namespace
