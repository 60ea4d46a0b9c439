/*
 * Thins and reorders, in place, the list of lines a step meets, so that a caller can apply them
 * from front to back. Twins have to go before chaining, since a second copy of a boundary could
 * lead the chain back to the floor it just left. The count that chaining returns serves as `first`
 * for SortAlongStep, which then leaves the chain untouched.
 */
#include "orrinvale/levelmap/VLLineCrossing.h"

#include <utility>

#include "orrinvale/levelmap/VLElevationLine.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoIntersection2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"

namespace VLLineCrossing {

namespace {

bool IsElevation(const VLLine* line) { return line->IsOfType(VLlineTypeElevation); }

bool SameEnds(const VLLine& a, const VLLine& b) {
    const KXGeoPoint2D& a1 = a.GetFirstPoint();
    const KXGeoPoint2D& a2 = a.GetSecondPoint();
    const KXGeoPoint2D& b1 = b.GetFirstPoint();
    const KXGeoPoint2D& b2 = b.GetSecondPoint();
    return (a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1);
}

// The line at `from` moves to `to` (to <= from), the lines between shift one place on.
void MoveTo(VLScratchList<VLLine*>& lines, int32_t from, int32_t to) {
    for (int32_t k = from; k > to; --k) {
        std::swap(lines[k], lines[k - 1]);
    }
}

}  // namespace

void DropTwins(VLScratchList<VLLine*>& lines, const char* source) {
    for (int32_t i = 0; i < lines.GetSize(); ++i) {
        const VLLine* line = lines[i];
        if (!IsElevation(line)) {
            continue;
        }
        // The first of the twins stays. After a deletion j keeps its value, because an entry not
        // yet compared now has that place.
        for (int32_t j = i + 1; j < lines.GetSize();) {
            const VLLine* twin = lines[j];
            if (twin->meType == line->meType && SameEnds(*line, *twin)) {
                KXError(false, source, __LINE__, "Double bond : (%f,%f) - (%f,%f) !\n",
                        static_cast<double>(twin->GetFirstPoint().x), static_cast<double>(twin->GetFirstPoint().y),
                        static_cast<double>(twin->GetSecondPoint().x), static_cast<double>(twin->GetSecondPoint().y));
                lines.Delete(j);
            } else {
                ++j;
            }
        }
    }
}

void DropGrazing(VLScratchList<VLLine*>& lines, const KXGeoPoint2D& start) {
    for (int32_t i = 0; i < lines.GetSize();) {
        const VLLine* line = lines[i];
        const KXGeoVector2D along(line->GetFirstPoint(), line->GetSecondPoint());
        const KXGeoVector2D towards(line->GetFirstPoint(), start);
        // Zero also comes out for a start beyond the line's ends but in line with it, and for a
        // line whose two ends coincide.
        if (along.Det(towards, 1.0f) == 0.0f) {
            lines.Delete(i);
        } else {
            ++i;
        }
    }
}

int32_t ChainElevationLines(VLScratchList<VLLine*>& lines, VLSightObstacle* floor) {
    int32_t count = 0;
    // Gathers the elevation lines at the front; both groups keep their relative order, so [x, E1,
    // y, E2] becomes [E1, E2, x, y].
    for (int32_t i = 0; i < lines.GetSize(); ++i) {
        if (IsElevation(lines[i])) {
            MoveTo(lines, i, count++);
        }
    }
    // Each slot takes the first remaining line that touches the current floor, and the floor
    // becomes its other side. From F1, the lines (F2,F3), (F1,F2) are reordered to (F1,F2),
    // (F2,F3), ending on F3. When none touches the floor, the slot keeps its line and the search
    // goes on from the same floor.
    for (int32_t slot = 0; slot < count; ++slot) {
        for (int32_t k = slot; k < count; ++k) {
            const auto* line = static_cast<const VLElevationLine*>(lines[k]);
            if (line->mpAreaA == floor || line->mpAreaB == floor) {
                floor = line->mpAreaA == floor ? line->mpAreaB : line->mpAreaA;
                MoveTo(lines, k, slot);
                break;
            }
        }
    }
    return count;
}

void SortAlongStep(VLScratchList<VLLine*>& lines, int32_t first, const KXGeoSegment2D& step) {
    const int32_t count = lines.GetSize() - first;
    if (count < 2) {
        return;
    }
    // At most a handful of lines: the keys live on the stack.
    constexpr int32_t kMost = 64;
    float keys[kMost];
    const int32_t sorted = count < kMost ? count : kMost;
    for (int32_t k = 0; k < sorted; ++k) {
        const KXGeoIntersection2D meeting = step ^ *lines[first + k];
        float key = 0.0f;
        if (meeting.GetType() == KXGeoIntersectionPoint) {
            key = KXGeoVector2D(step.GetFirstPoint(), meeting.GetPoint()).SquareNorm(1.0f);
        }
        keys[k] = key;
    }
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int32_t k = 0; k + 1 < sorted; ++k) {
            // Strictly greater, so equal keys keep their order and the passes come to an end. Each
            // line moves with its key, as the two arrays must stay in step.
            if (keys[k] > keys[k + 1]) {
                std::swap(keys[k], keys[k + 1]);
                std::swap(lines[first + k], lines[first + k + 1]);
                exchanged = true;
            }
        }
    }
}

}  // namespace VLLineCrossing
