// The field transfers of the world's save parts. Each moves one value in the file's direction;
// a failed transfer reports "Serialize failed reason is %s" (not fatal) with the file's last
// error, from the part's source file, and answers false, so that a part ends at its first
// failure:
//
//     VLSaveFields fields(file, "VLsequence");
//     if (!fields.Tag("VLSequence") || !fields.Value(mulID) || !fields.Bool(mbLaunched)) return false;
//
// Integers and floats are little-endian; a bool is one byte on disk (1 or 0).
#pragma once

#include <cstdint>
#include <type_traits>

#include "zozorev/core/KXFile.h"

class KXGeoPoint2D;
class KXGeoVector2D;
class KXGeoVector3D;

class VLSaveFields {
public:
    VLSaveFields(KXFile& file, const char* source) : mFile(file), mpSource(source) {}

    bool IsLoading() const { return mFile.IsLoading(); }
    KXFile& GetFile() { return mFile; }

    // The 16-byte class tag of the key text. A stream cut inside the tag fails like a field; a
    // tag that differs from the key's is fatal.
    bool Tag(const char* key);
    // One integer or float of its own width; an enumeration as its underlying integer.
    template <typename T>
    bool Value(T& value) {
        if constexpr (std::is_enum_v<T>) {
            auto raw = static_cast<std::underlying_type_t<T>>(value);
            if (!Value(raw)) {
                return false;
            }
            value = static_cast<T>(raw);
            return true;
        } else if constexpr (sizeof(T) == 1) {
            return Check(mFile.Serialize(static_cast<const void*>(&value), 1));
        } else {
            return Check(mFile.Serialize(&value, static_cast<int32_t>(sizeof(T))));
        }
    }
    bool Bool(bool& value) { return Check(mFile.Serialize(&value, 4)); }
    // Raw bytes as they lie.
    bool Bytes(void* data, int32_t count) { return Check(mFile.Serialize(static_cast<const void*>(data), count)); }
    // x, y (and z).
    bool Point(KXGeoPoint2D& point);
    bool Vector(KXGeoVector2D& vector);
    bool Vector(KXGeoVector3D& vector);

    // Reports the file's last error; false.
    bool Fail();

private:
    bool Check(int32_t result) { return result >= 0 || Fail(); }

    KXFile& mFile;
    const char* mpSource;
};
