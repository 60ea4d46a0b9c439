/*
 * Moves a record's floats through a file one by one and turns a negative transfer result into a
 * report, so values ahead of a failure have already been moved.
 */
#include "zozorev/geometry/KXGeoRecord.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace KXGeoRecord {

bool SerializeFloats(KXFile& file, std::initializer_list<float*> values, const char* source, int32_t line) {
    for (float* value : values) {
        if (file.Serialize(value, 4) < 0) {
            return ReportFailure(file, source, line);
        }
    }
    return true;
}

bool ReportFailure(KXFile& file, const char* source, int32_t line) {
    KXError(false, source, line, "Serialize failed reason is %s", file.TranslateLastError());
    return false;
}

}  // namespace KXGeoRecord
