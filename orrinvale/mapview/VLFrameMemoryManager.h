// A size-class heap for frame data: memory taken from the system in blocks of 2 MB, handed out
// and taken back in pieces kept in 17 free and 17 allocated lists by size class. Class 0 holds
// sizes up to 16 bytes, class k sizes up to 2^(k+4) bytes, class 16 everything above 512 KB, the
// fresh blocks included.
//
// The sprite bank builds one with itself; its only users are the debug console's status and
// optimise commands. Pieces are handed out at even sizes (an odd request takes the next even
// size), so that what is left of a free piece never overlaps the piece handed out.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// One piece of a heap block.
struct VLmemoryBlock {
    uint16_t* mpAddress = nullptr;
    uint32_t mulSize = 0;  // bytes
    uint16_t muwHeapBlock = 0;
};

// One block taken from the system.
struct VLheapBlock {
    uint16_t* mpAddress = nullptr;
    uint16_t muwUseCount = 0;  // raised by each split, lowered by each free; nothing reads it
};

class VLFrameMemoryManager {
public:
    static constexpr uint32_t kHeapBlockSize = 1u << 21;
    static constexpr uint32_t kClassCount = 17;
    using Counts = std::array<uint32_t, kClassCount>;
    using PieceList = std::vector<VLmemoryBlock>;

    // Empty lists, then one heap block.
    VLFrameMemoryManager();
    // Returns every heap block to the system.
    ~VLFrameMemoryManager();
    VLFrameMemoryManager(const VLFrameMemoryManager&) = delete;
    VLFrameMemoryManager& operator=(const VLFrameMemoryManager&) = delete;

    // Takes 2 MB from the system and enters it as one free piece of class 16.
    void AddNewHeapBlock();
    // ceil(log2(size)) - 4, kept within 0 to 16.
    static uint32_t GetIndexForSize(uint32_t size);

    // The first free piece large enough, from the request's class up, split when larger; a new
    // heap block when none is. More than 2 MB is refused with a report: null.
    uint16_t* AllocMem(uint32_t size);
    // Moves the allocated piece at the address to the free lists: 1, or 0 when no allocated piece
    // starts there. The size only tells where to look first.
    uint32_t FreeMem(uint16_t* address, uint32_t size);

    // Before the first piece of greater size (after equal ones).
    static void InsertBlockSortedBySize(PieceList& list, const VLmemoryBlock& block);
    // Before the first piece of greater address.
    static void InsertBlockSortedByAddress(PieceList& list, const VLmemoryBlock& block);
    // 1 when a piece with the block's address was found and removed, else 0.
    static uint32_t RemoveBlock(PieceList& list, const VLmemoryBlock& block);
    static bool PrecAddress(const VLmemoryBlock& a, const VLmemoryBlock& b) { return a.mpAddress < b.mpAddress; }

    // Merges free pieces that follow each other within a heap block; the number of pieces merged
    // into another.
    uint32_t Optimize();
    uint32_t Reset() { return 1; }

    // Heap blocks x 2 MB.
    uint32_t GetMemoryAllocatedReal() const;
    // The sizes of all allocated pieces.
    uint32_t GetMemoryAllocated() const;
    uint32_t GetNumberOfAllocatedBlocks() const;
    uint32_t GetNumberOfFreeBlocks() const;
    void GetNumberOfAllocatedBlocksBySize(Counts& counts) const;
    void GetNumberOfFreeBlocksBySize(Counts& counts) const;

    const PieceList& GetFreeList(uint32_t sizeClass) const { return marrFreeLists[sizeClass]; }
    const PieceList& GetAllocatedList(uint32_t sizeClass) const { return marrAllocatedLists[sizeClass]; }
    const std::vector<VLheapBlock>& GetHeapBlocks() const { return marrHeapBlocks; }

private:
    static uint32_t Count(const std::array<PieceList, kClassCount>& lists);
    static void CountBySize(const std::array<PieceList, kClassCount>& lists, Counts& counts);

    std::array<PieceList, kClassCount> marrFreeLists;
    std::array<PieceList, kClassCount> marrAllocatedLists;
    std::vector<VLheapBlock> marrHeapBlocks;
};
