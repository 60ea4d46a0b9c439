#ifndef ZOZOREV_CORE_KXARRAYAUTODELETE_H
#define ZOZOREV_CORE_KXARRAYAUTODELETE_H

#include <type_traits>
#include <utility>

#include "zozorev/core/KXArray.h"

// An array of pointers that owns the objects they point to: Destroy and the destructor delete
// them, in index order, skipping null elements. The other removals (Delete, Copy) leave the
// objects alive; whoever removes an element that way keeps or deletes its object. Ownership nests
// when the elements are owning arrays themselves. Owning arrays move but are never copied.
template <typename T>
class KXArrayAutoDelete : public KXArray<T> {
    static_assert(std::is_pointer<T>::value, "an owning array holds pointers");

public:
    KXArrayAutoDelete() = default;
    KXArrayAutoDelete(const KXArrayAutoDelete&) = delete;
    KXArrayAutoDelete& operator=(const KXArrayAutoDelete&) = delete;
    KXArrayAutoDelete(KXArrayAutoDelete&&) noexcept = default;

    KXArrayAutoDelete& operator=(KXArrayAutoDelete&& source) noexcept {
        if (&source != this) {
            Destroy();
            KXArray<T>::operator=(std::move(source));
        }
        return *this;
    }

    ~KXArrayAutoDelete() { Destroy(); }

    // Deletes every object, then removes the elements; the capacity stays.
    void Destroy() {
        for (T element : this->mElements) {
            delete element;
        }
        KXArray<T>::Destroy();
    }
};

#endif
