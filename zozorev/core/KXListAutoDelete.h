#ifndef ZOZOREV_CORE_KXLISTAUTODELETE_H
#define ZOZOREV_CORE_KXLISTAUTODELETE_H

#include <cstdint>
#include <type_traits>
#include <utility>

#include "zozorev/core/KXList.h"

// A list of pointers that owns the objects they point to: its removals and its destruction delete
// them (null elements are skipped). Resize and every insertion, search and sort leave the objects
// alive, as do the removals of a plain KXList reference to the list. An object belongs to at most
// one owning container. Owning lists move but are never copied.
template <typename T>
class KXListAutoDelete : public KXList<T> {
    static_assert(std::is_pointer<T>::value, "an owning list holds pointers");

public:
    KXListAutoDelete() = default;
    KXListAutoDelete(const KXListAutoDelete&) = delete;
    KXListAutoDelete& operator=(const KXListAutoDelete&) = delete;
    KXListAutoDelete(KXListAutoDelete&&) noexcept = default;

    KXListAutoDelete& operator=(KXListAutoDelete&& source) noexcept {
        if (&source != this) {
            Destroy();
            KXList<T>::operator=(std::move(source));
        }
        return *this;
    }

    ~KXListAutoDelete() { DeleteObjects(); }

    // Deletes the objects, first to last, then removes every element.
    void Destroy() {
        DeleteObjects();
        KXList<T>::Destroy();
    }

    void Delete(int32_t index) {
        delete (*this)[index];
        KXList<T>::Delete(index);
    }

    // Removes the elements from first to last, both included, deleting their objects.
    void Delete(int32_t first, int32_t last) {
        for (int32_t index = first; index <= last; ++index) {
            delete (*this)[index];
        }
        KXList<T>::Delete(first, last);
    }

    void DeleteFirst() {
        delete this->mElements.front();
        KXList<T>::DeleteFirst();
    }

    void DeleteLast() {
        delete this->mElements.back();
        KXList<T>::DeleteLast();
    }

private:
    void DeleteObjects() {
        for (T element : this->mElements) {
            delete element;
        }
    }
};

#endif
