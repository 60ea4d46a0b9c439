/*
 * Loads an archery zone from the mission stream and saves its changing state. Loading ties the
 * zone to a motion area, reads the polygon through the base class and then collects the path,
 * recording where its shooting points lie. IsInside later needs both the area, for the layer, and
 * the polygon.
 */
#include "orrinvale/levelmap/VLSectorArchery.h"

#include <memory>

#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoRecord.h"

uint32_t VLSectorArchery::InitializeFromMissionStream(KXFile& file) {
    VLRecordReader reader(file, kSource, "archery zone");
    const uint16_t id = reader.Read<uint16_t>();
    mpArea = dynamic_cast<VLSectorMotionArea*>(reader.SectorOrDefault(id));
    if (mpArea == nullptr)
        KXError(true, kSource, __LINE__, "An archery zone record names sector %u, which is no motion area",
                static_cast<unsigned>(id));
    reader.Read<uint16_t>();
    // The nested reads move the same file, so GetBytesRead, a difference of file positions, counts
    // them too.
    VLSector::InitializeFromProtoStream(file, false);
    const uint16_t count = reader.Read<uint16_t>();
    marrayPoints.Destroy();
    for (uint16_t i = 0; i < count; ++i) {
        auto point = std::make_unique<VLPointArchery>();
        point->InitializeFromMissionStream(file);
        if (point->mbShootingPoint) {
            // In a path of five points only indices 1 to 3 may be shooting points.
            if (i == 0 || i + 1 == count)
                KXError(true, kSource, __LINE__, "Archery path with shooting point at end detected - this is not allowed!");
            // 0xFFFF means none found yet. Shooting points at 1 and 3 give first 1, last 3 and
            // count 2.
            if (muwFirstShootingPoint == 0xFFFF) muwFirstShootingPoint = i;
            muwLastShootingPoint = i;
            ++muwShootingPoints;
        }
        marrayPoints.InsertLast(point.release());
    }
    return reader.GetBytesRead();
}

bool VLSectorArchery::Serialize(KXFile& file) {
    if (Toolbox::ValidateStream(file, "VLSectorArchery") < 0 || file.Serialize(&muwArchers, 2) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    // The number of points is not stored, so the path must already be built, with the same length,
    // before a load.
    for (int32_t i = 0; i < marrayPoints.GetSize(); ++i)
        if (!marrayPoints[i]->Serialize(file)) return false;
    return true;
}

bool VLSectorArchery::IsInside(const VLposition& position) const {
    return mpArea != nullptr && position.muwLayer == mpArea->musLayer &&
           KXGeoPolygon2DArray::IsInside(KXGeoPoint2D(position.mfX, position.mfY));
}
