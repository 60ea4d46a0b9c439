/*
 * Checks KXArray's searches, changes, copies and storage against plain vectors. MakeArray builds
 * an array from a vector and Elements turns it back for comparison. Two pieces of state run
 * through the tests: Find makes the cursor valid and fills the search record, and each change in
 * the table makes the cursor invalid again. The record can outlive the elements it was made from,
 * so a valid cursor and a filled record are checked separately.
 */
#include "zozorev/core/KXArray.h"

#include "tests/zozorev/core/SequenceContents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const auto MakeArray = &MakeSequence<KXArray<int>>;

TEST(KXArray, FindRecordsItsSearch) {
    // The value v stands at positions 1 and 3 of the test arrays, so a forward search gives 1 and
    // a backward one 3. The index is counted from the front in both directions, and a miss gives
    // -1.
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
        {{a, v, b, v}, b, true, 2},
        {{a, v, b, v}, missing, true, -1},
        {{a, v, b, v}, missing, false, -1},
    };
    for (const Case& c : cases) {
        // The array is const: Find may be called on it and still updates the cursor and the search
        // record.
        const KXArray<int> array = MakeArray(c.values);
        EXPECT_FALSE(array.IsCursorValid());
        EXPECT_EQ(array.Find(c.value, c.forward), c.expected);
        EXPECT_TRUE(array.IsCursorValid());  // also after a miss
        const KXSearchRecord<int>& record = array.GetSearchRecord();
        EXPECT_EQ(record.GetFoundIndex(), c.expected);
        EXPECT_EQ(record.IsForward(), c.forward);
        EXPECT_EQ(record.GetKey(), c.value);
    }
}

TEST(KXArray, ChangesGiveTheExpectedElementsAndInvalidateTheCursor) {
    struct Case {
        const char* name;
        std::vector<int> before;
        // A std::function is needed because some of the lambdas capture xy or empty, which a plain
        // function pointer can't hold.
        std::function<void(KXArray<int>&)> change;
        std::vector<int> after;
    };
    const KXArray<int> xy = MakeArray({7, 8});
    const KXArray<int> empty;
    // Both ends of a Delete range are included, and a range whose start lies after its end removes
    // nothing. When an array is inserted into itself, its elements count as they were before the
    // call: {1, 2} at position 1 gives 1, then 1, 2, then 2.
    const std::vector<Case> cases = {
        {"Insert at 1", {1, 2, 3}, [&](KXArray<int>& a) { a.Insert(xy, 1); }, {1, 7, 8, 2, 3}},
        {"Insert at 0", {1, 2, 3}, [&](KXArray<int>& a) { a.Insert(xy, 0); }, {7, 8, 1, 2, 3}},
        {"Insert at count", {1, 2, 3}, [&](KXArray<int>& a) { a.Insert(xy, 3); }, {1, 2, 3, 7, 8}},
        {"Insert into empty", {}, [&](KXArray<int>& a) { a.Insert(xy, 0); }, {7, 8}},
        {"Insert itself at 1", {1, 2}, [](KXArray<int>& a) { a.Insert(a, 1); }, {1, 1, 2, 2}},
        {"InsertLast list", {1}, [&](KXArray<int>& a) { a.InsertLast(xy); }, {1, 7, 8}},
        {"InsertLast empty", {1, 2}, [&](KXArray<int>& a) { a.InsertLast(empty); }, {1, 2}},
        {"InsertLast itself", {1, 2}, [](KXArray<int>& a) { a.InsertLast(a); }, {1, 2, 1, 2}},
        {"InsertLast value", {1}, [](KXArray<int>& a) { a.InsertLast(5); }, {1, 5}},
        {"Delete 0", {1, 2, 3}, [](KXArray<int>& a) { a.Delete(0); }, {2, 3}},
        {"Delete 1..2", {1, 2, 3, 4}, [](KXArray<int>& a) { a.Delete(1, 2); }, {1, 4}},
        {"Delete 2..1", {1, 2, 3, 4}, [](KXArray<int>& a) { a.Delete(2, 1); }, {1, 2, 3, 4}},
        {"Delete 0..3", {1, 2, 3, 4}, [](KXArray<int>& a) { a.Delete(0, 3); }, {}},
        {"Copy", {1, 2, 3}, [&](KXArray<int>& a) { a.Copy(xy); }, {7, 8}},
        {"Copy empty", {1, 2, 3}, [&](KXArray<int>& a) { a.Copy(empty); }, {}},
        {"Copy itself", {1, 2}, [](KXArray<int>& a) { a.Copy(a); }, {1, 2}},
        {"Assign", {1}, [&](KXArray<int>& a) { a = xy; }, {7, 8}},
        {"Destroy", {1, 2}, [](KXArray<int>& a) { a.Destroy(); }, {}},
    };
    for (const Case& c : cases) {
        KXArray<int> array = MakeArray(c.before);
        // The search makes the cursor valid, even where 1 isn't found, so the check after the
        // change can't pass merely because the cursor was never set.
        array.Find(1, true);
        c.change(array);
        EXPECT_EQ(Elements(array), c.after) << c.name;
        // This holds even for changes that leave the elements as they were, such as inserting an
        // empty array or copying the array to itself.
        EXPECT_FALSE(array.IsCursorValid()) << c.name;
    }
}

TEST(KXArray, DestroyKeepsTheCapacityAndTheSearchRecord) {
    KXArray<std::string> array;
    EXPECT_EQ(array.GetSearchRecord().GetKey(), "");
    for (int i = 0; i < 100; ++i) {
        array.InsertLast(std::to_string(i));
    }
    array.Find("42", false);
    const int32_t capacity = array.GetCapacity();
    // The address is only compared later, to show whether the elements have moved.
    const std::string* storage = &array[0];
    array.Destroy();
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), capacity);
    EXPECT_EQ(array.GetSearchRecord().GetKey(), "42");
    // The recorded index now lies past the end of the emptied array, so it must not be used to
    // reach an element.
    EXPECT_EQ(array.GetSearchRecord().GetFoundIndex(), 42);
    for (int i = 0; i < 100; ++i) {
        array.InsertLast("again");
    }
    EXPECT_EQ(&array[0], storage);  // refilled without reallocating
}

TEST(KXArray, CopiesCarryNeitherCursorNorSearchRecord) {
    KXArray<int> source = MakeArray({4, 5});
    source.Find(5, false);
    const KXArray<int> copy(source);
    EXPECT_EQ(Elements(copy), (std::vector<int>{4, 5}));
    EXPECT_FALSE(copy.IsCursorValid());
    // The copy's key is the default 0 and not the 5 that was searched for in the source.
    EXPECT_EQ(copy.GetSearchRecord().GetKey(), 0);
    EXPECT_TRUE(source.IsCursorValid());
}

TEST(KXArray, DestroyingAnArrayOfPointersLeavesTheObjects) {
    int object = 3;
    {
        KXArray<int*> array;
        array.InsertLast(&object);
        array.Destroy();
        // The array is filled again so that its destructor, and not just Destroy, has a pointer to
        // leave alone. Deleting it would be an error, since the object is a local variable.
        array.InsertLast(&object);
    }
    EXPECT_EQ(object, 3);
}

}  // namespace
