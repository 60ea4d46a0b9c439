/*
 * Instantiates, for both polyline forms, the polygon members whose bodies the header holds.
 */
#include "zozorev/geometry/KXGeoPolygon2D.h"

template class KXGeoPolygon2D<KXGeoPolyLine2DList>;
template class KXGeoPolygon2D<KXGeoPolyLine2DArray>;
