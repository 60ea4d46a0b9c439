/*
 * Checks a heap that takes memory in large blocks and cuts them into pieces, which it lists by
 * size class. AllocMem takes a free piece that fits, hands out its front and puts the rest back on
 * a free list; a new block is added when nothing fits. FreeMem moves a piece to the free lists,
 * and Optimize later joins free neighbours of the same block. Every test builds its own heap, so
 * none depends on another.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "orrinvale/mapview/VLFrameMemoryManager.h"

namespace {

constexpr uint32_t kBlock = VLFrameMemoryManager::kHeapBlockSize;

VLFrameMemoryManager::Counts Allocated(const VLFrameMemoryManager& heap) {
    VLFrameMemoryManager::Counts counts{};
    heap.GetNumberOfAllocatedBlocksBySize(counts);
    return counts;
}

VLFrameMemoryManager::Counts Free(const VLFrameMemoryManager& heap) {
    VLFrameMemoryManager::Counts counts{};
    heap.GetNumberOfFreeBlocksBySize(counts);
    return counts;
}

// Comparing with a full table also catches a piece that turns up in a class where none belongs.
VLFrameMemoryManager::Counts Only(uint32_t sizeClass, uint32_t count) {
    VLFrameMemoryManager::Counts counts{};
    counts[sizeClass] = count;
    return counts;
}

// Sizes are in bytes but addresses point to 16-bit values, so adding 100 to one directly would
// move it by 200 bytes.
uint8_t* Bytes(uint16_t* address) { return reinterpret_cast<uint8_t*>(address); }

TEST(VLFrameMemoryManagerTest, SizeClasses) {
    const struct {
        // Class k takes sizes up to 16 << k: 100 is above 64 and within 128, so it is class 3.
        // Class 15 ends at 512 KB, and anything larger is class 16.
        uint32_t size, sizeClass;
    } rows[] = {{0, 0}, {1, 0}, {16, 0}, {17, 1}, {32, 1}, {100, 3}, {512 * 1024, 15}, {512 * 1024 + 1, 16},
                {kBlock, 16}, {0xFFFFFFFF, 16}};
    for (const auto& row : rows) EXPECT_EQ(VLFrameMemoryManager::GetIndexForSize(row.size), row.sizeClass) << row.size;
}

TEST(VLFrameMemoryManagerTest, AFreshHeapIsOneFreeBlock) {
    VLFrameMemoryManager heap;
    EXPECT_EQ(heap.GetMemoryAllocatedReal(), kBlock);
    EXPECT_EQ(heap.GetMemoryAllocated(), 0u);
    EXPECT_EQ(heap.GetNumberOfFreeBlocks(), 1u);
    EXPECT_EQ(heap.GetNumberOfAllocatedBlocks(), 0u);
    EXPECT_EQ(Free(heap), Only(16, 1));
    EXPECT_EQ(heap.Optimize(), 0u);
}

TEST(VLFrameMemoryManagerTest, APieceComesFromTheBlockAndTheRestGoesBack) {
    VLFrameMemoryManager heap;
    uint16_t* piece = heap.AllocMem(100);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece, heap.GetHeapBlocks()[0].mpAddress);
    EXPECT_EQ(Allocated(heap), Only(3, 1));
    EXPECT_EQ(Free(heap), Only(16, 1));
    EXPECT_EQ(heap.GetFreeList(16)[0].mulSize, kBlock - 100);
    EXPECT_EQ(Bytes(heap.GetFreeList(16)[0].mpAddress), Bytes(piece) + 100);
    EXPECT_EQ(heap.GetMemoryAllocated(), 100u);

    // Freed with a size of another class, it is still found; an unknown address is not.
    EXPECT_EQ(heap.FreeMem(piece, 5000), 1u);
    EXPECT_EQ(Free(heap)[3], 1u);
    EXPECT_EQ(heap.FreeMem(piece, 100), 0u);
    EXPECT_EQ(heap.GetMemoryAllocated(), 0u);
    // A free piece that fits is used again.
    EXPECT_EQ(heap.AllocMem(64), piece);
}

TEST(VLFrameMemoryManagerTest, OptimizeMergesNeighbouringFreePieces) {
    VLFrameMemoryManager heap;
    uint16_t* a = heap.AllocMem(100);
    uint16_t* b = heap.AllocMem(100);
    heap.AllocMem(100);  // stays allocated between b and the rest of the block
    EXPECT_EQ(heap.FreeMem(a, 100), 1u);
    EXPECT_EQ(heap.FreeMem(b, 100), 1u);
    EXPECT_EQ(heap.GetNumberOfFreeBlocks(), 3u);
    // Optimize returns the number of merges. Joining a and b gives 200 bytes, which moves the
    // piece from class 3 to class 4.
    EXPECT_EQ(heap.Optimize(), 1u);
    EXPECT_EQ(heap.GetNumberOfFreeBlocks(), 2u);
    ASSERT_EQ(heap.GetFreeList(3).size(), 0u);
    ASSERT_EQ(heap.GetFreeList(4).size(), 1u);
    EXPECT_EQ(heap.GetFreeList(4)[0].mpAddress, a);
    EXPECT_EQ(heap.GetFreeList(4)[0].mulSize, 200u);
    EXPECT_EQ(heap.Optimize(), 0u);
}

// An odd request takes the next even size, so the rest of the piece starts after it and freeing
// and merging gives the whole block back.
TEST(VLFrameMemoryManagerTest, AnOddSizeLeavesTheRestApartFromThePiece) {
    VLFrameMemoryManager heap;
    uint16_t* piece = heap.AllocMem(101);
    EXPECT_EQ(Bytes(heap.GetFreeList(16)[0].mpAddress), Bytes(piece) + 102);
    EXPECT_EQ(heap.GetMemoryAllocated(), 102u);
    uint16_t* next = heap.AllocMem(7);
    EXPECT_EQ(Bytes(next), Bytes(piece) + 102);
    heap.FreeMem(piece, 101);
    heap.FreeMem(next, 7);
    // Free are 102 bytes, 8 bytes and the rest, all touching, so two merges restore the block.
    EXPECT_EQ(heap.Optimize(), 2u);
    EXPECT_EQ(Free(heap), Only(16, 1));
    EXPECT_EQ(heap.GetFreeList(16)[0].mulSize, kBlock);
}

TEST(VLFrameMemoryManagerTest, ABlockIsAddedWhenNothingFitsAndMoreThanABlockIsRefused) {
    VLFrameMemoryManager heap;
    EXPECT_EQ(heap.AllocMem(kBlock + 1), nullptr);
    EXPECT_EQ(heap.GetHeapBlocks().size(), 1u);
    uint16_t* whole = heap.AllocMem(kBlock);
    EXPECT_EQ(whole, heap.GetHeapBlocks()[0].mpAddress);
    // Taking a whole block leaves no empty rest on the free lists.
    EXPECT_EQ(heap.GetNumberOfFreeBlocks(), 0u);
    uint16_t* second = heap.AllocMem(kBlock / 2);
    ASSERT_EQ(heap.GetHeapBlocks().size(), 2u);
    EXPECT_EQ(second, heap.GetHeapBlocks()[1].mpAddress);
    EXPECT_EQ(heap.GetMemoryAllocatedReal(), 2 * kBlock);
    EXPECT_EQ(heap.GetFreeList(16)[0].muwHeapBlock, 1);
    // Pieces of two blocks are never merged, even when they free.
    heap.FreeMem(whole, kBlock);
    heap.FreeMem(second, kBlock / 2);
    // The one merge joins the two halves of the second block; the first block stays a piece of its
    // own.
    EXPECT_EQ(heap.Optimize(), 1u);
    EXPECT_EQ(heap.GetNumberOfFreeBlocks(), 2u);
}

}  // namespace
