#include "zozorev/geometry/KXGeoPolyLine2D.h"

template class KXGeoPolyLine2D<KXList<KXGeoPoint2D>, 1>;
template class KXGeoPolyLine2D<KXArray<KXGeoPoint2D>, 2>;
