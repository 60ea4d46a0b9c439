// Element pointers in the world's save streams: an element is saved as its creation id (u32,
// 0xFFFFFFFF for none) and read back as the first element of the mission engine's element array
// with that id (ConvertToPointer), none when there is none, or when that element is not of the
// slot's type. One body serves every element type. A read replaces the slot without looking at
// what it held: a load deletes the elements made during play (the band among them) before their
// slots are read, so the old value may name an element that is gone.
#pragma once

#include <cstdint>
#include <type_traits>

class KXFile;
class VLElement;

namespace VLElementPointers {

// Writes the element's creation id, or reads one into `element`. False after a report.
bool Serialize(KXFile& file, VLElement*& element);

// Whether the stream is being read (the header keeps KXFile to itself).
bool IsReading(const KXFile& file);

// The element of a creation id among the engine's elements, as ConvertToPointer answers it.
VLElement* Find(uint32_t creationId);

}  // namespace VLElementPointers

template <typename T>
bool SerializeElementPointerForEngine(KXFile& file, T** slot) {
    static_assert(std::is_base_of_v<VLElement, T>, "an element pointer");
    VLElement* element = VLElementPointers::IsReading(file) ? nullptr : *slot;
    if (!VLElementPointers::Serialize(file, element)) {
        return false;
    }
    if constexpr (std::is_same_v<T, VLElement>) {
        *slot = element;
    } else {
        *slot = dynamic_cast<T*>(element);
    }
    return true;
}
