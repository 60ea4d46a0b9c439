#include "tests/support/ElementDoubles.h"

#include "orrinvale/levelmap/VLSector.h"

namespace zrtest {

MobileQueries::MobileQueries() : mpFootprint(new VLSector(0x42)) {}

MobileQueries::~MobileQueries() { delete mpFootprint; }

}  // namespace zrtest
