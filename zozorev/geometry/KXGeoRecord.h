// The transfer step shared by the geometry records.
#pragma once

#include <cstdint>
#include <initializer_list>

class KXFile;

namespace KXGeoRecord {

// Moves the floats in order through the file. At the first failed transfer it reports
// "Serialize failed reason is %s" (not fatal) from `source` at `line` and answers false.
bool SerializeFloats(KXFile& file, std::initializer_list<float*> values, const char* source, int32_t line);

// Reports the file's last error as a failed transfer from `source` at `line`; answers false.
bool ReportFailure(KXFile& file, const char* source, int32_t line);

}  // namespace KXGeoRecord
