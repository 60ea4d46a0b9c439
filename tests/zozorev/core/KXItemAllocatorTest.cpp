/*
 * Checks a pool that hands out item storage from fixed-size blocks, judging it by the addresses it
 * returns and by its block count. Requests walk through a block in order, a request that finds the
 * block full adds another, and FreeAll goes back to the start of the first block. The pool runs no
 * item destructors, so a type that needs one must be destroyed by the caller.
 */
#include "zozorev/core/KXItemAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

struct Record {
    double weight;
    int32_t tag;
    char name[20];
};

TEST(KXItemAllocator, HandsOutItemsInAscendingOrderOneBlockAtATime) {
    KXItemAllocator<Record> pool(500);
    EXPECT_EQ(pool.GetBlockCount(), 1);
    Record* first = pool.AllocMem();
    Record* previous = first;
    for (int i = 1; i < 500; ++i) {
        Record* item = pool.AllocMem();
        ASSERT_EQ(item, previous + 1) << "item " << i;
        item->tag = i;  // the storage is usable
        previous = item;
    }
    EXPECT_EQ(pool.GetBlockCount(), 1);
    Record* second = pool.AllocMem();
    EXPECT_EQ(pool.GetBlockCount(), 2);
    // A new block may lie below or above the first one in memory, so either side counts as
    // outside.
    EXPECT_TRUE(second < first || second >= first + 500) << "the 501st item lies outside the first block";
    EXPECT_EQ(pool.AllocMem(), second + 1);
}

TEST(KXItemAllocator, FreeAllKeepsOnlyTheFirstBlock) {
    struct Case {
        uint32_t blockSize;
        int items;
        int32_t blocksBefore;
    };
    // Growth waits for the request that needs it: with blocks of 4, 12 items fill three blocks and
    // the 13th opens a fourth.
    const Case cases[] = {
        {4, 0, 1},   // never used
        {4, 3, 1},   // never grew
        {4, 12, 3},  // three full blocks
        {4, 13, 4},
        {1, 5, 5},
    };
    for (const Case& c : cases) {
        KXItemAllocator<Record> pool(c.blockSize);
        Record* first = nullptr;
        std::set<Record*> distinct;
        for (int i = 0; i < c.items; ++i) {
            Record* item = pool.AllocMem();
            if (i == 0) {
                first = item;
            }
            distinct.insert(item);
        }
        EXPECT_EQ(static_cast<int>(distinct.size()), c.items);
        EXPECT_EQ(pool.GetBlockCount(), c.blocksBefore);
        pool.FreeAll();
        EXPECT_EQ(pool.GetBlockCount(), 1);
        Record* again = pool.AllocMem();
        if (first != nullptr) {
            EXPECT_EQ(again, first);
        }
        for (uint32_t i = 1; i < c.blockSize; ++i) {
            ASSERT_EQ(pool.AllocMem(), again + i);
        }
        EXPECT_EQ(pool.GetBlockCount(), 1);
    }
}

struct Loud {
    ~Loud() { ++destroyed; }
    static inline int destroyed = 0;
};

TEST(KXItemAllocator, RunsNoItemDestructor) {
    {
        KXItemAllocator<Loud> pool(2);
        new (pool.AllocMem()) Loud;
        new (pool.AllocMem()) Loud;
        // The third item lands in a second block, so FreeAll gives up a block that still holds a
        // live object.
        new (pool.AllocMem()) Loud;
        pool.FreeAll();
        new (pool.AllocMem()) Loud;
    }
    EXPECT_EQ(Loud::destroyed, 0);
}

}  // namespace
