// The stores of the pixel kernels that keep part of what they write over, once per vector unit
// (a kernel that Highway's foreach_target compiles for each unit includes this after
// hwy/highway.h): the lanes a mask chooses, or the first lanes of a vector.
//
// AVX-512 stores lanes of every size under a mask in one instruction. The other units have none
// for 8- and 16-bit lanes, where Highway's masked store is a loop with a branch and a store per
// lane, and none at all on SSE4; AVX2's for 32-bit lanes is slow on AMD's processors (on a Zen 3,
// the zoomed map's keyed copy took three times as long through it). There, the vector's place is
// loaded, the lanes chosen, and the whole vector stored: the same bytes, as long as the vector lies
// within the destination's row (the destination is the game's own memory, which no other thread
// writes meanwhile). Past the end of a row nothing is written: the first lanes of a vector go
// through StoreFirst, a few whole stores of 8, 4, 2 and 1 bytes.
#if defined(ZOZOREV_RENDER_KXVECTORSTORES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ZOZOREV_RENDER_KXVECTORSTORES_INL_H_
#undef ZOZOREV_RENDER_KXVECTORSTORES_INL_H_
#else
#define ZOZOREV_RENDER_KXVECTORSTORES_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace kxstores {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Whether the unit stores lanes of every size under a mask in one instruction.
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
constexpr bool kMaskedStores = true;
#else
constexpr bool kMaskedStores = false;
#endif

// The lanes of `v` that `m` chooses written over `to`, the others left as they are. The whole
// vector at `to` lies within the destination's row.
template <class D, class V, class M>
HWY_INLINE void StoreWhere(D d, V v, M m, hn::TFromD<D>* HWY_RESTRICT to) {
    if constexpr (kMaskedStores)
        hn::BlendedStore(v, m, d, to);
    else
        hn::StoreU(hn::IfThenElse(m, v, hn::LoadU(d, to)), d, to);
}

// The lanes of `v` that `m` leaves out written over `to`, the others left as they are; as
// StoreWhere, one operation fewer where the mask at hand is of the lanes kept as they are.
template <class D, class V, class M>
HWY_INLINE void StoreExcept(D d, V v, M m, hn::TFromD<D>* HWY_RESTRICT to) {
    if constexpr (kMaskedStores)
        hn::BlendedStore(v, hn::Not(m), d, to);
    else
        hn::StoreU(hn::IfThenElse(m, hn::LoadU(d, to), v), d, to);
}

// The first `count` lanes of `v` written at `to` (at most a vector's), nothing after them.
template <class D, class V>
HWY_INLINE void StoreFirst(D d, V v, size_t count, hn::TFromD<D>* HWY_RESTRICT to) {
    if constexpr (kMaskedStores) {
        hn::BlendedStore(v, hn::FirstN(d, count), d, to);
    } else {
        using T = hn::TFromD<D>;
        alignas(64) T lanes[hn::MaxLanes(D())];
        hn::Store(v, d, lanes);
        const uint8_t* from = reinterpret_cast<const uint8_t*>(lanes);
        uint8_t* at = reinterpret_cast<uint8_t*>(to);
        size_t left = count * sizeof(T);
        for (; left >= 16; left -= 16, from += 16, at += 16) std::memcpy(at, from, 16);
        for (size_t size = 8; size > 0; size /= 2) {
            if ((left & size) == 0) continue;
            std::memcpy(at, from, size);
            from += size;
            at += size;
        }
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace kxstores
HWY_AFTER_NAMESPACE();

#endif  // ZOZOREV_RENDER_KXVECTORSTORES_INL_H_
