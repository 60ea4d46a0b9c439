// The level and debug displays over the map: the records of the bad boxes and patrol paths.
#include "orrinvale/engine/VLEngine.h"

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"

void VLEngine::AddBadBoxToDisplay(const KXGeoBoundingBox2D& box) {
    const KXGeoPoint2D& min = box.GetTopLeft();
    const KXGeoPoint2D& max = box.GetBottomRight();
    const KXGeoPoint2D corners[] = {min, KXGeoPoint2D(min.x, max.y), max, KXGeoPoint2D(max.x, min.y), min};
    auto record = std::make_unique<VLdisplayPolyLine>();
    for (int i = 0; i < 4; ++i) {
        record->marraySegments.InsertLast(KXGeoSegment2D(corners[i], corners[i + 1]));
        record->marrayColours.InsertLast(kBadColour);
    }
    mvecDisplayPolyLines.push_back(std::move(record));
    mulDisplayPolyLineAdded = 1;
}

void VLEngine::AddBadPathToDisplay(KXArrayAutoDelete<VLWaypoint*>& path, uint16_t index) {
    for (const std::unique_ptr<VLdisplayPolyLine>& record : mvecDisplayPolyLines) {
        if (record->mpSource != &path) continue;
        if (index < record->marrayColours.GetSize()) record->marrayColours[index] = kBadColour;
        return;
    }
    auto record = std::make_unique<VLdisplayPolyLine>();
    record->mpSource = &path;
    for (int32_t i = 1; i < path.GetSize(); ++i) {
        const VLWaypoint* from = path[i - 1];
        const VLWaypoint* to = path[i];
        record->marraySegments.InsertLast(KXGeoSegment2D(KXGeoPoint2D(from->msX, from->msY), KXGeoPoint2D(to->msX, to->msY)));
        record->marrayColours.InsertLast(i - 1 == index ? kBadColour : kFineColour);
    }
    mvecDisplayPolyLines.push_back(std::move(record));
    mulDisplayPolyLineAdded = 1;
}

bool VLEngine::GetFirstPCMoveBox(KXGeoBoundingBox2D& box) const {
    if (marrayPCs.GetSize() == 0) return false;
    const VLElement* element = marrayPCs[0]->GetElement();
    if (element == nullptr || element->mpSprite == nullptr) return false;
    box = element->mpSprite->GetMoveBox(element->mpSprite->mulPosture);
    return true;
}
