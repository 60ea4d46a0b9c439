// Forward declarations of the polyline and polygon forms, for headers that only name them.
#pragma once

#include <cstdint>

class KXGeoPoint2D;
template <typename T> class KXList;
template <typename T> class KXArray;

template <typename Points, int32_t Type> class KXGeoPolyLine2D;
template <typename PolyLine> class KXGeoPolygon2D;

using KXGeoPolyLine2DList = KXGeoPolyLine2D<KXList<KXGeoPoint2D>, 1>;
using KXGeoPolyLine2DArray = KXGeoPolyLine2D<KXArray<KXGeoPoint2D>, 2>;
using KXGeoPolygon2DList = KXGeoPolygon2D<KXGeoPolyLine2DList>;
using KXGeoPolygon2DArray = KXGeoPolygon2D<KXGeoPolyLine2DArray>;
