/*
 * Hands out pieces of large heap blocks and takes them back. Free pieces wait in lists by size
 * class, smallest first, and pieces in use are held in parallel lists ordered by address. An
 * allocation cuts the front off a free piece and lists the rest again; freeing moves the piece
 * back without joining it to its neighbours, so fragments build up until Optimize merges them.
 * Heap blocks are added on demand and released only by the destructor.
 */
#include "orrinvale/mapview/VLFrameMemoryManager.h"
#include "orrinvale/mapview/VLFrameHolder.h"

#include <algorithm>
#include <utility>

#include "zozorev/core/KXError.h"

namespace {

// Turns a byte distance into 16-bit elements: 100 bytes move the pointer by 50.
uint16_t* Advance(uint16_t* address, uint32_t bytes) { return address + bytes / 2; }

}  // namespace

VLFrameMemoryManager::VLFrameMemoryManager() { AddNewHeapBlock(); }

// The lists only point into the heap blocks, so deleting the blocks ends every piece, including
// those still in use by callers.
VLFrameMemoryManager::~VLFrameMemoryManager() {
    for (VLheapBlock& block : marrHeapBlocks) delete[] block.mpAddress;
    marrHeapBlocks.clear();
    for (PieceList& list : marrFreeLists) list.clear();
    for (PieceList& list : marrAllocatedLists) list.clear();
}

void VLFrameMemoryManager::AddNewHeapBlock() {
    VLheapBlock block;
    block.mpAddress = new uint16_t[kHeapBlockSize / 2];
    marrHeapBlocks.push_back(block);
    // The whole block enters the last class, which every allocation searches if the smaller ones
    // fail. Its index is taken after the push_back, so it names the block just added.
    InsertBlockSortedBySize(marrFreeLists[kClassCount - 1],
                            VLmemoryBlock{block.mpAddress, kHeapBlockSize,
                                          static_cast<uint16_t>(marrHeapBlocks.size() - 1)});
}

// Finds the smallest power of two not below size; up to 16 bytes is class 0, and each doubling
// adds one until the last class takes the rest. For 17 bytes bits ends at 5, giving class 1; for
// 100 it ends at 7, giving class 3 unless capped.
uint32_t VLFrameMemoryManager::GetIndexForSize(uint32_t size) {
    uint32_t bits = 0;
    while (bits < 32 && (uint64_t{1} << bits) < size) ++bits;
    return bits <= 4 ? 0 : std::min(bits - 4, kClassCount - 1);
}

uint16_t* VLFrameMemoryManager::AllocMem(uint32_t size) {
    if (size > kHeapBlockSize) {
        KXError(false, VLFrameHolder::kSource, __LINE__, "Unable to take %u bytes from the frame heap: pieces are at most %u bytes",
                size, kHeapBlockSize);
        return nullptr;
    }
    // Pieces keep an even length so that the next one starts on a whole 16-bit word: 101 bytes
    // take 102.
    const uint32_t taken = (size + 1) & ~1u;
    const uint32_t sizeClass = GetIndexForSize(size);
    for (;;) {
        for (uint32_t k = sizeClass; k < kClassCount; ++k) {
            PieceList& list = marrFreeLists[k];
            // A class spans a range of sizes, so its pieces may still be too small; as the list
            // runs by size, the first that fits is the tightest in it.
            const auto found = std::find_if(list.begin(), list.end(),
                                            [size](const VLmemoryBlock& piece) { return piece.mulSize >= size; });
            if (found == list.end()) continue;
            const VLmemoryBlock piece = *found;
            list.erase(found);
            // Listed under the class of the request, not of the piece it was cut from, because
            // FreeMem starts its search at the class of the size it is given.
            InsertBlockSortedByAddress(marrAllocatedLists[sizeClass],
                                       VLmemoryBlock{piece.mpAddress, taken, piece.muwHeapBlock});
            if (piece.mulSize > taken) {
                ++marrHeapBlocks[piece.muwHeapBlock].muwUseCount;
                const VLmemoryBlock rest{Advance(piece.mpAddress, taken), piece.mulSize - taken, piece.muwHeapBlock};
                InsertBlockSortedBySize(marrFreeLists[GetIndexForSize(rest.mulSize)], rest);
            }
            return piece.mpAddress;
        }
        // No free piece was large enough. A fresh block holds any size let through above, so the
        // next pass succeeds.
        AddNewHeapBlock();
    }
}

// Looks the piece up by address; size only chooses the class where the search begins. Returns 1
// when the piece was found and 0 when it was not.
uint32_t VLFrameMemoryManager::FreeMem(uint16_t* address, uint32_t size) {
    for (uint32_t k = GetIndexForSize(size); k < kClassCount; ++k) {
        PieceList& list = marrAllocatedLists[k];
        const auto found = std::find_if(list.begin(), list.end(),
                                        [address](const VLmemoryBlock& piece) { return piece.mpAddress == address; });
        if (found == list.end()) continue;
        const VLmemoryBlock piece = *found;
        list.erase(found);
        // The piece keeps its class, since rounding to even never crosses a class limit: 31 and 32
        // bytes both fall in class 1.
        InsertBlockSortedBySize(marrFreeLists[k], piece);
        --marrHeapBlocks[piece.muwHeapBlock].muwUseCount;
        return 1;
    }
    // A size given too large would skip the right list, so the search runs once more from class 0;
    // the zero size also ends the recursion.
    return size != 0 ? FreeMem(address, 0) : 0;
}

void VLFrameMemoryManager::InsertBlockSortedBySize(PieceList& list, const VLmemoryBlock& block) {
    list.insert(std::upper_bound(list.begin(), list.end(), block,
                                 [](const VLmemoryBlock& a, const VLmemoryBlock& b) { return a.mulSize < b.mulSize; }),
                block);
}

void VLFrameMemoryManager::InsertBlockSortedByAddress(PieceList& list, const VLmemoryBlock& block) {
    list.insert(std::upper_bound(list.begin(), list.end(), block, PrecAddress), block);
}

uint32_t VLFrameMemoryManager::RemoveBlock(PieceList& list, const VLmemoryBlock& block) {
    const auto found = std::find_if(
        list.begin(), list.end(), [&block](const VLmemoryBlock& piece) { return piece.mpAddress == block.mpAddress; });
    if (found == list.end()) return 0;
    list.erase(found);
    return 1;
}

// Joins free pieces that touch within one heap block and returns the number of joins, so three
// pieces in a row count as two. Pieces in use are not moved, and their addresses stay valid.
uint32_t VLFrameMemoryManager::Optimize() {
    // Every free piece with the class it is listed in, by address.
    std::vector<std::pair<VLmemoryBlock, uint32_t>> pieces;
    for (uint32_t k = 0; k < kClassCount; ++k)
        for (const VLmemoryBlock& piece : marrFreeLists[k]) pieces.emplace_back(piece, k);
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return PrecAddress(a.first, b.first); });

    uint32_t merges = 0;
    size_t runStart = 0;
    VLmemoryBlock run;
    // Ends the run before index end. A lone piece is still listed correctly; a longer run replaces
    // its first piece with the merged one, listed by its new size.
    const auto closeRun = [&](size_t end) {
        if (end - runStart < 2) return;
        RemoveBlock(marrFreeLists[pieces[runStart].second], pieces[runStart].first);
        InsertBlockSortedBySize(marrFreeLists[GetIndexForSize(run.mulSize)], run);
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const VLmemoryBlock& piece = pieces[i].first;
        // Blocks are allocated separately and must be deleted separately, so pieces of different
        // blocks stay apart even if their addresses happen to meet.
        if (i > runStart && piece.muwHeapBlock == run.muwHeapBlock &&
            piece.mpAddress == Advance(run.mpAddress, run.mulSize & ~1u)) {
            run.mulSize += piece.mulSize;
            // The pieces vector holds copies, so the lists can change during the walk.
            RemoveBlock(marrFreeLists[pieces[i].second], piece);
            ++merges;
            continue;
        }
        if (i > 0) closeRun(i);
        runStart = i;
        run = piece;
    }
    closeRun(pieces.size());
    return merges;
}

uint32_t VLFrameMemoryManager::GetMemoryAllocatedReal() const {
    return static_cast<uint32_t>(marrHeapBlocks.size()) * kHeapBlockSize;
}

// Sums the even, rounded sizes of the pieces in use, so the total can exceed what callers asked
// for.
uint32_t VLFrameMemoryManager::GetMemoryAllocated() const {
    uint32_t total = 0;
    for (const PieceList& list : marrAllocatedLists)
        for (const VLmemoryBlock& piece : list) total += piece.mulSize;
    return total;
}

uint32_t VLFrameMemoryManager::Count(const std::array<PieceList, kClassCount>& lists) {
    uint32_t total = 0;
    for (const PieceList& list : lists) total += static_cast<uint32_t>(list.size());
    return total;
}

void VLFrameMemoryManager::CountBySize(const std::array<PieceList, kClassCount>& lists, Counts& counts) {
    for (uint32_t k = 0; k < kClassCount; ++k) counts[k] = static_cast<uint32_t>(lists[k].size());
}

uint32_t VLFrameMemoryManager::GetNumberOfAllocatedBlocks() const { return Count(marrAllocatedLists); }
uint32_t VLFrameMemoryManager::GetNumberOfFreeBlocks() const { return Count(marrFreeLists); }
void VLFrameMemoryManager::GetNumberOfAllocatedBlocksBySize(Counts& counts) const {
    CountBySize(marrAllocatedLists, counts);
}
void VLFrameMemoryManager::GetNumberOfFreeBlocksBySize(Counts& counts) const { CountBySize(marrFreeLists, counts); }
