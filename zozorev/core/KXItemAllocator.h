#ifndef ZOZOREV_CORE_KXITEMALLOCATOR_H
#define ZOZOREV_CORE_KXITEMALLOCATOR_H

#include <cstdint>
#include <memory>

#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"

// A pool of storage for many small records of one type, taken from blocks of a fixed number of
// items, so that the heap is used once per block rather than once per item. Items come out of
// each block in ascending order and a block is added only when every item of every block is in
// use. Items are never given back one by one: FreeAll frees them all and keeps only the first
// block. No constructor or destructor of T ever runs here; the caller builds and destroys items.
template <typename T>
class KXItemAllocator {
public:
    // A run of free items inside one block.
    struct KXmemoryRange {
        uint32_t mFirst = 0;
        uint32_t mCount = 0;
    };

    // The bookkeeping of one block: its free count and its runs of free items, in list order.
    struct KXmemoryBlockDescriptor {
        uint32_t mFreeCount = 0;
        KXList<KXmemoryRange> mFreeRanges;
    };

    // blockSize is the number of items per block, at least 1.
    explicit KXItemAllocator(uint32_t blockSize) : mBlockSize(blockSize) { AddBlock(); }

    KXItemAllocator(const KXItemAllocator&) = delete;
    KXItemAllocator& operator=(const KXItemAllocator&) = delete;

    virtual ~KXItemAllocator() {
        for (int32_t i = 0; i < mBlocks.GetSize(); ++i) {
            ReleaseBlock(mBlocks[i]);
        }
    }

    // Storage for one item, never null.
    T* AllocMem() {
        int32_t block = 0;
        while (block < mBlocks.GetSize() && mDescriptors[block].mFreeCount == 0) {
            ++block;
        }
        if (block == mBlocks.GetSize()) {
            AddBlock();
        }
        KXmemoryBlockDescriptor& descriptor = mDescriptors[block];
        --descriptor.mFreeCount;
        KXmemoryRange& range = descriptor.mFreeRanges[0];
        const uint32_t item = range.mFirst++;
        if (--range.mCount == 0) {
            descriptor.mFreeRanges.DeleteFirst();
        }
        return mBlocks[block] + item;
    }

    // Every item handed out becomes free again; all blocks but the first are released. The first
    // block's bookkeeping is reset in place, so that a pool that never grew allocates nothing here.
    void FreeAll() {
        for (int32_t i = mBlocks.GetSize() - 1; i >= 1; --i) {
            ReleaseBlock(mBlocks[i]);
        }
        mBlocks.Delete(1, mBlocks.GetSize() - 1);
        mDescriptors.Delete(1, mDescriptors.GetSize() - 1);
        MarkFree(mDescriptors[0]);
    }

    uint32_t GetBlockSize() const { return mBlockSize; }
    int32_t GetBlockCount() const { return mBlocks.GetSize(); }

private:
    // A new block with every item free, and its descriptor.
    void AddBlock() {
        mBlocks.InsertLast(std::allocator<T>().allocate(mBlockSize));
        mDescriptors.InsertLast(KXmemoryBlockDescriptor());
        MarkFree(mDescriptors[mDescriptors.GetSize() - 1]);
    }

    // Every item of the block free: one range over the whole block.
    void MarkFree(KXmemoryBlockDescriptor& descriptor) {
        descriptor.mFreeCount = mBlockSize;
        if (descriptor.mFreeRanges.GetSize() != 1) {
            descriptor.mFreeRanges.Destroy();
            descriptor.mFreeRanges.InsertLast(KXmemoryRange());
        }
        descriptor.mFreeRanges[0] = KXmemoryRange{0, mBlockSize};
    }

    void ReleaseBlock(T* block) {
        if (block != nullptr) {
            std::allocator<T>().deallocate(block, mBlockSize);
        }
    }

    uint32_t mBlockSize;
    KXArray<KXmemoryBlockDescriptor> mDescriptors;
    KXArray<T*> mBlocks;
};

#endif
