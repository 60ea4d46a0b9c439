#include "zozorev/render/Reference.h"

#include <new>
#include <stdexcept>

#include "zozorev/core/KXFloatToInt.h"

Reference::Reference(int n, int m) {
    if (!build_ref(n, m)) throw std::runtime_error("No memory for reference");
}

bool Reference::build_ref(int n, int m) {
    mvectorCount.clear();
    if (n <= 0 || m <= 0) return false;
    try {
        mvectorCount.assign(static_cast<size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* count = mvectorCount.data();

    // Destination pixel k falls on source pixel trunc(k n / m); the product is taken in single
    // precision, and the last destination pixel may fall just past the end.
    const float ratio = static_cast<float>(n) / static_cast<float>(m);
    for (int k = 1; k <= m; ++k) {
        const int i = KXFloatToInt<int>(ratio * static_cast<float>(k));
        if (i < n) ++count[i];
    }
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += count[i];
    for (int i = 0; i < n && sum < m; ++i, ++sum) ++count[i];
    for (int i = 0; i < n && sum > m; ++i) {
        if (count[i] != 0) {
            --count[i];
            --sum;
        }
    }
    return true;
}
