// The 32-bit handles that stand for game objects in script values. A script cell is 4 bytes and
// never holds a pointer: the game registers an object and hands the script its handle; whatever
// the script hands back is resolved here, and a handle that is stale, forged, or names an
// object of another type resolves to null.
//
// A handle is (generation << 20) | (slot + 1); 0 is "none". A slot's generation changes when its
// object is unregistered, so an old handle never reaches the slot's next object.
#ifndef VIRTUALMACHINE_VMHANDLEREGISTRY_H
#define VIRTUALMACHINE_VMHANDLEREGISTRY_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "virtualmachine/VMHandle.h"

class VMHandleRegistry {
public:
    static constexpr VMHandle kNone = 0;
    static constexpr uint32_t kMaxSlots = (1u << 20) - 2;

    // The object's handle, registering it under its static type T when it is new. kNone for a
    // null object or a full registry. An object resolves only as the type it was registered as.
    template <typename T> VMHandle Register(T* object) { return Add(object, TypeTag<T>()); }
    // The object a handle names, or null when the handle is not a live handle of a T.
    template <typename T> T* Resolve(VMHandle handle) const {
        return static_cast<T*>(const_cast<void*>(Find(handle, TypeTag<T>())));
    }
    // The handle of a registered object, kNone when it is not registered.
    VMHandle GetHandle(const void* object) const;
    // Forgets an object; its handles resolve to null from then on.
    void Unregister(VMHandle handle);
    void Unregister(const void* object) { Unregister(GetHandle(object)); }
    // Forgets every object.
    void Clear();
    uint32_t GetCount() const { return mulCount; }

private:
    using TypeId = const void*;
    template <typename T> static TypeId TypeTag() {
        static const char tag = 0;
        return &tag;
    }

    struct Slot {
        const void* object;
        TypeId type;
        uint32_t generation;
    };

    VMHandle Add(const void* object, TypeId type);
    const void* Find(VMHandle handle, TypeId type) const;
    const Slot* SlotOf(VMHandle handle) const;

    std::vector<Slot> mSlots;
    std::vector<uint32_t> mFree;
    std::unordered_map<const void*, uint32_t> mSlotOfObject;
    uint32_t mulCount = 0;
};

#endif
