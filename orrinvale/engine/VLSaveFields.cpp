/*
 * Moves class tags, points and vectors through the file; in the multi-part transfers && stops at
 * the first component that fails.
 */
#include "orrinvale/engine/VLSaveFields.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

bool VLSaveFields::Tag(const char* key) {
    // At position 90 of 100, 90 + 16 passes the size, so the cut tag is reported here without
    // reaching ValidateStream; at 84 the tag just fits.
    if (mFile.IsLoading() && mFile.GetPosition() + 16 > mFile.GetSize()) {
        uint8_t tag[16] = {};
        mFile.Serialize(static_cast<const void*>(tag), 16);
        return Fail();
    }
    return Check(Toolbox::ValidateStream(mFile, key));
}

bool VLSaveFields::Point(KXGeoPoint2D& point) { return Value(point.x) && Value(point.y); }

bool VLSaveFields::Vector(KXGeoVector2D& vector) { return Value(vector.x) && Value(vector.y); }

bool VLSaveFields::Vector(KXGeoVector3D& vector) { return Value(vector.x) && Value(vector.y) && Value(vector.z); }

bool VLSaveFields::Fail() {
    KXError(false, mpSource, __LINE__, "Serialize failed reason is %s", mFile.TranslateLastError());
    return false;
}
