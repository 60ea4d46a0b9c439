#include "orrinvale/levelmap/VLRecordReader.h"

#include <cstdlib>

#include "zozorev/core/KXError.h"

void VLRecordReader::Truncated() const {
    KXError(true, mpSource, __LINE__, "Truncated %s record", mpRecord);
    std::abort();  // a fatal report does not return
}
