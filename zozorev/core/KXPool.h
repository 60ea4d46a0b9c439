// Recycled memory for the small objects that come and go every frame: the world's sequences,
// their elements and orders, the nodes of the engine's lists and of the sequence registries. A
// freed block waits in the free list of its size class (16-byte steps up to 512 bytes) and serves
// the next request of that class; blocks are carved from 64 KB chunks, which are never given
// back. Larger requests go to the global operator new. The lists are shared by every thread
// under one lock. Under a sanitizer every request goes to the global operator new, so that
// misuse of a freed block is still caught.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KX_POOL_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KX_POOL_PASS_THROUGH 1
#endif
#endif

class KXPool {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargest = 512;
    static constexpr std::size_t kChunk = 64 * 1024;

    static void* Allocate(std::size_t size) {
#ifdef KX_POOL_PASS_THROUGH
        return ::operator new(size);
#else
        if (size > kLargest) return ::operator new(size);
        const std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kGranule;
        std::lock_guard<std::mutex> hold(Lock());
        Block*& head = Heads()[sizeClass];
        if (head == nullptr) Carve(sizeClass, head);
        Block* block = head;
        head = block->mpNext;
        return block;
#endif
    }

    static void Free(void* memory, std::size_t size) noexcept {
        if (memory == nullptr) return;
#ifdef KX_POOL_PASS_THROUGH
        (void)size;
        ::operator delete(memory);
#else
        if (size > kLargest) {
            ::operator delete(memory);
            return;
        }
        const std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kGranule;
        std::lock_guard<std::mutex> hold(Lock());
        Block*& head = Heads()[sizeClass];
        auto* block = static_cast<Block*>(memory);
        block->mpNext = head;
        head = block;
#endif
    }

private:
    struct Block {
        Block* mpNext;
    };
    static constexpr std::size_t kClasses = kLargest / kGranule;

    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static Block** Heads() {
        static Block* heads[kClasses] = {};
        return heads;
    }
    // A new chunk cut into blocks of the class, all on its free list.
    static void Carve(std::size_t sizeClass, Block*& head) {
        const std::size_t block = (sizeClass + 1) * kGranule;
        const std::size_t count = kChunk / block;
        char* chunk = static_cast<char*>(::operator new(block * count));
        for (std::size_t i = count; i-- > 0;) {
            auto* free = reinterpret_cast<Block*>(chunk + i * block);
            free->mpNext = head;
            head = free;
        }
    }
};

// The standard allocator interface over the pool, for node-based containers.
template <typename T>
struct KXPoolAllocator {
    using value_type = T;

    KXPoolAllocator() noexcept = default;
    template <typename U>
    KXPoolAllocator(const KXPoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if constexpr (alignof(T) > KXPool::kGranule) {
            return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t(alignof(T))));
        } else {
            return static_cast<T*>(KXPool::Allocate(count * sizeof(T)));
        }
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        if constexpr (alignof(T) > KXPool::kGranule) {
            ::operator delete(memory, std::align_val_t(alignof(T)));
        } else {
            KXPool::Free(memory, count * sizeof(T));
        }
    }

    template <typename U>
    bool operator==(const KXPoolAllocator<U>&) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const KXPoolAllocator<U>&) const noexcept {
        return false;
    }
};

// Class-level operator new and delete over the pool, for the classes whose instances come and go
// every frame; derived classes inherit them (a virtual destructor hands delete the true size).
#define KX_POOLED_CLASS                                                                              \
    static void* operator new(std::size_t size) { return KXPool::Allocate(size); }                \
    static void operator delete(void* memory, std::size_t size) noexcept { KXPool::Free(memory, size); }
