/*
 * Tests a list that refuses values it already holds, built on the plain list and sharing its
 * cursor. Each insertion first looks the value up: a hit leaves the cursor on the element held and
 * inserts nothing, while a new value goes in and drops the cursor. The filter belongs to the
 * unique list's own insertion methods, so calls made through the plain list type bypass it.
 */
#include "zozorev/core/KXListUnique.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string Text(const KXList<char>& list) {
    std::string out;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        out += list[i];
    }
    return out;
}

template <typename List>
void Fill(List& list, const std::string& values) {
    for (char c : values) {
        // The qualified call picks the plain insertion even for a unique list, so duplicates in
        // the text are kept.
        list.KXList<char>::InsertLast(c);
    }
}

TEST(KXListUnique, InsertionsRefuseValuesAlreadyHeld) {
    struct Case {
        const char* name;
        std::function<void(KXListUnique<char>&)> change;
        std::string after;
        int32_t cursor;  // where a refused value leaves the cursor, or -1 for invalid
    };
    KXList<char> source;
    Fill(source, "bccd");
    // A source list is filtered value by value, also against what it has just added. Inserting
    // "bccd" at 1 into "ab" skips b, adds c and d in order and skips the second c, giving "acdb".
    // List insertions drop the cursor even when every value is refused.
    const std::vector<Case> cases = {
        {"InsertLast held", [](KXListUnique<char>& l) { l.InsertLast('a'); }, "ab", 0},
        {"InsertLast new", [](KXListUnique<char>& l) { l.InsertLast('c'); }, "abc", -1},
        {"Insert held", [](KXListUnique<char>& l) { l.Insert('b', 0); }, "ab", 1},
        {"Insert new at 0", [](KXListUnique<char>& l) { l.Insert('c', 0); }, "cab", -1},
        {"Insert new at count", [](KXListUnique<char>& l) { l.Insert('c', 2); }, "abc", -1},
        {"InsertFirst held", [](KXListUnique<char>& l) { l.InsertFirst('b'); }, "ab", 1},
        {"InsertFirst new", [](KXListUnique<char>& l) { l.InsertFirst('z'); }, "zab", -1},
        {"InsertLast list", [&](KXListUnique<char>& l) { l.InsertLast(source); }, "abcd", -1},
        {"InsertLast itself", [](KXListUnique<char>& l) { l.InsertLast(l); }, "ab", -1},
        {"Insert list at 1", [&](KXListUnique<char>& l) { l.Insert(source, 1); }, "acdb", -1},
        {"Insert list at count", [&](KXListUnique<char>& l) { l.Insert(source, 2); }, "abcd", -1},
    };
    for (const Case& c : cases) {
        KXListUnique<char> list;
        Fill(list, "ab");
        c.change(list);
        EXPECT_EQ(list.IsCursorValid(), c.cursor != -1) << c.name;
        if (c.cursor != -1) {
            EXPECT_EQ(list.GetCursorIndex(), c.cursor) << c.name;
        }
        EXPECT_EQ(Text(list), c.after) << c.name;  // reading moves the cursor: check it first
    }
}

TEST(KXListUnique, APlainListReferenceTakesDuplicates) {
    KXListUnique<char> unique;
    unique.InsertLast('a');
    // The reference's type selects the plain insertions, which do not look for duplicates.
    KXList<char>& plain = unique;
    plain.InsertLast('a');
    plain.Insert('a', 0);
    EXPECT_EQ(Text(unique), "aaa");

    KXListUnique<char> copy;
    copy = unique;  // assignment is the plain list's: no filtering
    EXPECT_EQ(Text(copy), "aaa");
}

TEST(KXListUnique, PointersAreTheSameOnlyWhenTheyNameTheSameObject) {
    std::string first("same"), second("same");
    KXListUnique<std::string*> list;
    list.InsertLast(&first);
    // Equal text at another address is a different value here; only the repeated first address
    // below is refused.
    list.InsertLast(&second);
    list.InsertLast(&first);
    EXPECT_EQ(list.GetSize(), 2);
}

}  // namespace
