/*
 * Keeps a table of slots and a reverse map from object to slot, so a handle resolves by index and
 * an object finds its handle by hash. Add takes a freed slot before it grows the table; Unregister
 * frees one and moves its generation on, so handles given out earlier stop matching. The map, the
 * free list and the count must change together, and they do so in those two methods.
 */
#include "virtualmachine/VMHandleRegistry.h"

namespace {
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;

// Slot 0 of generation 0 gives 1, and slot 4 of generation 3 gives 0x00300005; the + 1 keeps 0
// free for none.
VMHandle MakeHandle(uint32_t slot, uint32_t generation) { return generation << kSlotBits | (slot + 1); }
}  // namespace

VMHandle VMHandleRegistry::Add(const void* object, TypeId type) {
    if (!object) return kNone;
    // An object registered before keeps its first handle and type, whatever type is passed now.
    if (const VMHandle existing = GetHandle(object)) return existing;
    uint32_t slot;
    if (!mFree.empty()) {
        slot = mFree.back();
        mFree.pop_back();
    } else {
        if (mSlots.size() >= kMaxSlots) return kNone;
        slot = static_cast<uint32_t>(mSlots.size());
        mSlots.push_back(Slot{nullptr, nullptr, 0});
    }
    mSlots[slot].object = object;
    mSlots[slot].type = type;
    mSlotOfObject[object] = slot;
    ++mulCount;
    return MakeHandle(slot, mSlots[slot].generation);
}

const VMHandleRegistry::Slot* VMHandleRegistry::SlotOf(VMHandle handle) const {
    const uint32_t index = handle & kSlotMask;
    // The index is slot + 1, so it may equal the slot count.
    if (index == 0 || index > mSlots.size()) return nullptr;
    const Slot& slot = mSlots[index - 1];
    return slot.object && slot.generation == handle >> kSlotBits ? &slot : nullptr;
}

const void* VMHandleRegistry::Find(VMHandle handle, TypeId type) const {
    const Slot* slot = SlotOf(handle);
    return slot && slot->type == type ? slot->object : nullptr;
}

VMHandle VMHandleRegistry::GetHandle(const void* object) const {
    const auto found = object ? mSlotOfObject.find(object) : mSlotOfObject.end();
    return found == mSlotOfObject.end() ? kNone : MakeHandle(found->second, mSlots[found->second].generation);
}

void VMHandleRegistry::Unregister(VMHandle handle) {
    if (!SlotOf(handle)) return;
    const uint32_t index = (handle & kSlotMask) - 1;
    Slot& slot = mSlots[index];
    mSlotOfObject.erase(slot.object);
    slot.object = nullptr;
    slot.type = nullptr;
    slot.generation = (slot.generation + 1) & kGenerationMask;
    mFree.push_back(index);
    --mulCount;
}

void VMHandleRegistry::Clear() {
    // The slots stay in the table, so their generations carry on instead of restarting at 0.
    for (uint32_t i = 0; i < mSlots.size(); ++i) {
        if (mSlots[i].object) Unregister(MakeHandle(i, mSlots[i].generation));
    }
}
