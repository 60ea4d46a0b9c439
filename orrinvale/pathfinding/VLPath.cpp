/*
 * Moves one walker back and forth along a patrol path and places the followers of its leader. Init
 * binds the state to a path; ++ and -- step the waypoint index, and LookupNextWaypoint foretells
 * the step. AddHistoryEntry appends the leader's places to a history whose distances grow along
 * the trail, and ComputePatrolPositions reads that history from its newest end and trims the old
 * part. SerializeStatus saves the path as its index in the guide, so on loading the guide must
 * already hold the mission's paths.
 */
#include "orrinvale/pathfinding/VLPath.h"

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/pathfinding/VLPathfindingCommon.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoVector2D.h"

namespace {

// The guide's path of an index; null for 0xFFFF, an index it lacks or no guide.
VLPath::Waypoints* GuidePath(uint16_t index) {
    VLHikingGuide* guide = VLHikingGuide::mpInstance;
    return guide != nullptr && index != 0xFFFF ? guide->GetPath(index) : nullptr;
}

KXGeoPoint2D PointOf(const VLWaypoint* waypoint) { return KXGeoPoint2D(waypoint->msX, waypoint->msY); }

// The ground length of a move, truncated.
int32_t GroundLength(const KXGeoVector2D& move) { return KXFloatToInt<int32_t>(move.Norm(MapYScale)); }

}  // namespace

uint16_t VLPath::GetSize() const { return mpWaypoints != nullptr ? static_cast<uint16_t>(mpWaypoints->GetSize()) : 0; }

void VLPath::Init(uint16_t index) {
    // The index is kept even when the guide lacks the path. Neither mucPrevious nor the history is
    // touched, so the old trail stays until ResetHistory.
    musHikingPathIndex = index;
    mpWaypoints = GuidePath(index);
    if (mpWaypoints == nullptr) return;
    mucCurrent = 0;
    mbForward = true;
}

void VLPath::Init(Waypoints* path) {
    const VLHikingGuide* guide = VLHikingGuide::mpInstance;
    musHikingPathIndex = guide != nullptr ? guide->GetHikingPathIndex(path) : 0xFFFF;
    mpWaypoints = path;
    if (path == nullptr) return;
    mucCurrent = 0;
    mbForward = true;
}

void VLPath::SetCurrentWaypointIndex(uint16_t index) {
    mucPrevious = mucCurrent;
    // Eight bits are enough for the guide's longest path, whose last index is 255. Nothing is
    // checked here, so the caller has to keep the index below the path's size.
    mucCurrent = static_cast<uint8_t>(index);
}

// A path of three waypoints is walked 0, 1, 2, 1, 0, 1. The turn happens within the step that
// leaves an end, so an end is not visited twice in a row.
VLPath& VLPath::operator++() {
    mucPrevious = mucCurrent;
    const uint16_t count = GetSize();
    if (count < 2) return *this;
    if (mbForward) {
        if (mucCurrent < count - 1) {
            ++mucCurrent;
        } else {
            --mucCurrent;
            mbForward = false;
        }
    } else if (mucCurrent > 0) {
        --mucCurrent;
    } else {
        mucCurrent = 1;
        mbForward = true;
    }
    return *this;
}

VLPath& VLPath::operator--() {
    // Turning, stepping and turning again lets ++ handle the ends: from waypoint 0 walking
    // forwards the result is waypoint 1 walking backwards, and a following ++ returns to 0.
    mbForward = !mbForward;
    ++*this;
    mbForward = !mbForward;
    return *this;
}

bool VLPath::HasRightDirection(VLdirectionFlag direction) const {
    if (direction == VLdirectionForward) return mbForward;
    if (direction == VLdirectionBackward) return !mbForward;
    return true;
}

VLWaypoint* VLPath::LookupNextWaypoint() const {
    const uint16_t count = GetSize();
    if (count == 0) return nullptr;
    if (count == 1) return (*mpWaypoints)[0];
    uint16_t next;
    if (mucCurrent == 0) {
        next = 1;
    } else if (mbForward && mucCurrent < count - 1) {
        next = mucCurrent + 1;
    } else {
        next = mucCurrent - 1;
    }
    // Covers a current index past the path: 10 on a path of 4 looks for 9 and yields null.
    return next < count ? (*mpWaypoints)[next] : nullptr;
}

void VLPath::ResetHistory() {
    if (GetSize() > 0) mlistHistory.Destroy();
}

void VLPath::InitializeHistoryEntriesOnPath() {
    const uint16_t count = GetSize();
    int32_t distance = 0;
    // For legs of 30 and 50 and the current waypoint 2, the entries get distances 0 and 30. They
    // are appended counting from 0, so the history should be empty beforehand; the current
    // waypoint gets no entry.
    for (uint16_t i = 0; i < mucCurrent && i + 1 < count; ++i) {
        const VLWaypoint* here = (*mpWaypoints)[i];
        const KXGeoVector2D leg = PointOf((*mpWaypoints)[i + 1]) - PointOf(here);
        VLpathHistoryEntry entry;
        entry.mPosition.mfX = here->msX;
        entry.mPosition.mfY = here->msY;
        entry.mPosition.mpSector = here->mpSector;
        entry.mPosition.muwLayer = here->musLayer;
        entry.mucFacing = leg.GetSector0to15(MapYScale);
        entry.msDistance = static_cast<int16_t>(distance);
        mlistHistory.InsertLast(entry);
        distance += GroundLength(leg);
    }
}

void VLPath::AddHistoryEntry(VLElementActor* leader) {
    const VLSpriteInterface* sprite = leader != nullptr ? leader->mpSprite : nullptr;
    if (sprite == nullptr) return;
    VLpathHistoryEntry entry;
    sprite->GetPosition(entry.mPosition);
    entry.mucFacing = static_cast<uint8_t>(sprite->musDirection & 15);
    const int32_t size = mlistHistory.GetSize();
    if (size == 0) {
        mlistHistory.InsertLast(entry);
        return;
    }
    const VLpathHistoryEntry& last = mlistHistory[size - 1];
    const int32_t walked = GroundLength(KXGeoVector2D(entry.mPosition.mfX - last.mPosition.mfX,
                                                      entry.mPosition.mfY - last.mPosition.mfY));
    // The last entry stays the reference, so small moves add up: at 0.4 units a call along a line,
    // the third call reaches 1.2 and is recorded as 1.
    if (walked == 0) return;
    int32_t distance = last.msDistance + walked;
    if (distance > kHistoryLength) {
        // Copied before the loop, which sets the first entry's own distance to 0. With a first
        // distance of 400, a last of 995 and 10 walked, 1005 becomes 605. No entry is dropped
        // here; the first distance rises above 0 when ComputePatrolPositions trims the history.
        const int16_t first = mlistHistory[0].msDistance;
        for (int32_t i = 0; i < size; ++i) mlistHistory[i].msDistance = static_cast<int16_t>(mlistHistory[i].msDistance - first);
        distance -= first;
    }
    entry.msDistance = static_cast<int16_t>(distance);
    mlistHistory.InsertLast(entry);
}

void VLPath::ComputePatrolPositions(KXList<VLposition>& positions, KXList<uint16_t>& directions, uint16_t count,
                                   VLElementActor* leader) {
    const int32_t size = mlistHistory.GetSize();
    const VLSpriteInterface* sprite = leader != nullptr ? leader->mpSprite : nullptr;
    if (size == 0 || sprite == nullptr) return;
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    const uint16_t total = static_cast<uint16_t>(mlistHistory[size - 1].msDistance);
    const KXGeoBoundingBox2D& move = sprite->GetMoveBox(sprite->mulPosture);
    const KXGeoBoundingBox2D testBox(move.GetTopLeft().x - 3.0f, move.GetTopLeft().y - 3.0f,
                                     move.GetBottomRight().x + 3.0f, move.GetBottomRight().y + 3.0f);
    static constexpr float kFractions[] = {1.0f, 0.6f, 0.3f};

    int32_t cursor = size - 1;
    uint16_t spacing = 0;
    KXGeoVector2D offset;
    for (uint16_t k = 0; k < count; ++k) {
        const VLpathHistoryEntry* entry = &mlistHistory[cursor];
        // An even k opens a new pair 30 units further back; the odd one after it reuses the same
        // entry on the other side.
        if (k % 2 == 0) {
            spacing = static_cast<uint16_t>(spacing + kFollowerSpacing);
            // Goes back to the nearest entry at least the spacing behind the newest. With
            // distances 0, 25, 50, 75 and 100, the first pair (30) takes 50 and the second (60)
            // takes 25.
            while (static_cast<uint16_t>(total - static_cast<uint16_t>(entry->msDistance)) < spacing) {
                // The history is too short: the caller gets fewer places than it asked for, and
                // nothing is trimmed.
                if (--cursor < 0) return;
                entry = &mlistHistory[cursor];
            }
            offset = KXGeoVector2D();
            // The last follower of an odd count has no partner and keeps a zero offset.
            if (k != count - 1) {
                offset.SetSector0to15(static_cast<uint8_t>(entry->mucFacing + 4), MapYScale);
                offset = offset * kSideOffset;
            }
        } else {
            offset = KXGeoVector2D() - offset;
        }
        const KXGeoPoint2D base(entry->mPosition.mfX, entry->mPosition.mfY);
        KXGeoPoint2D place = base;
        // Tries 20, 12 and 6 units aside; if the grid refuses all three, or there is no grid, the
        // follower stays on the trail.
        for (const float fraction : kFractions) {
            const KXGeoPoint2D trial = base + offset * fraction;
            if (grid != nullptr && grid->IsStraightMovementAutorized(base, trial, entry->mPosition.muwLayer, testBox)) {
                place = trial;
                break;
            }
        }
        VLposition position = entry->mPosition;
        position.mfX = place.x;
        position.mfY = place.y;
        positions.InsertLast(position);
        directions.InsertLast(entry->mucFacing);
    }
    mlistHistory.Delete(0, cursor - 1);
}

bool VLPath::TestIfPathIsFine(VLElementActor* walker) {
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    const VLSpriteInterface* sprite = walker != nullptr ? walker->mpSprite : nullptr;
    const uint16_t count = GetSize();
    if (grid == nullptr || sprite == nullptr || count < 2) return true;
    VLLevelMapEngine* engine = grid->GetEngine();
    const KXGeoBoundingBox2D& box = sprite->GetMoveBox(sprite->mulPosture);
    bool fine = true;
    for (uint16_t i = 1; i < count; ++i) {
        const VLWaypoint* from = (*mpWaypoints)[i - 1];
        const VLWaypoint* to = (*mpWaypoints)[i];
        // Both tests below take a single layer, so a leg that changes layer or sector is passed
        // over without a report.
        if (from->musLayer != to->musLayer || from->mpSector != to->mpSector) continue;
        const KXGeoPoint2D a = PointOf(from), b = PointOf(to);
        const unsigned x0 = static_cast<uint16_t>(from->msX), y0 = static_cast<uint16_t>(from->msY);
        const unsigned x1 = static_cast<uint16_t>(to->msX), y1 = static_cast<uint16_t>(to->msY);
        const char* text = nullptr;
        // The bare line is tried first, so that a crossed obstacle is reported as such and not as
        // lack of room for the move box.
        if (!grid->IsReachable(a, b, from->musLayer)) {
            text = "Path intersects obstacle between waypoints (%u, %u) and (%u, %u).";
        } else if (!grid->IsStraightMovementAutorized(a, b, from->musLayer, box)) {
            KXGeoBoundingBox2D pcBox;
            // When the first PC's box passes where the rider's does not, the message names the
            // rider. GetFirstPCMoveBox must come before the test that uses pcBox.
            const bool rider = walker->mulCode == vlpathfinding::kRiderCode && engine != nullptr && engine->GetFirstPCMoveBox(pcBox) &&
                               grid->IsStraightMovementAutorized(a, b, from->musLayer, pcBox);
            text = rider ? "Path too near to obstacle (for a rider) between waypoints (%u, %u) and (%u, %u)."
                         : "Path too near to obstacle between waypoints (%u, %u) and (%u, %u).";
        }
        if (text == nullptr) continue;
        if (engine != nullptr) engine->AddBadPathToDisplay(*mpWaypoints, static_cast<uint16_t>(i - 1));
        KXError(false, kSource, __LINE__, text, x0, y0, x1, y1);
        fine = false;
    }
    return fine;
}

bool VLPath::SerializeStatus(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    // The same calls serve reading and writing, so their order is the save format. On a load these
    // members are already overwritten when a later check fails, so false can leave a partly loaded
    // state.
    if (!fields.Tag("VLPath::SerializeStatus") || !fields.Value(mucCurrent) || !fields.Value(mucPrevious) ||
        !fields.Bool(mbForward))
        return false;
    // A walker without waypoints saves 0xFFFF, whatever index Init kept; on a load the value read
    // replaces this one.
    uint16_t index = GetSize() == 0 ? 0xFFFF : musHikingPathIndex;
    if (!fields.Value(index)) return false;
    if (loading) {
        Waypoints* path = GuidePath(index);
        if (index != 0xFFFF && path == nullptr) {
            KXError(false, kSource, __LINE__, "Serializing unknown patrol path (%u).", static_cast<unsigned>(index));
            return false;
        }
        if (path != nullptr && (mucCurrent >= path->GetSize() || mucPrevious >= path->GetSize())) {
            KXError(false, kSource, __LINE__, "Serializing waypoints (%u, %u) past a patrol path of %d.",
                    static_cast<unsigned>(mucCurrent), static_cast<unsigned>(mucPrevious), path->GetSize());
            return false;
        }
        musHikingPathIndex = index;
        mpWaypoints = path;
    }

    uint16_t entries = static_cast<uint16_t>(mlistHistory.GetSize());
    if (!fields.Value(entries)) return false;
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    // Each entry's sector pointer goes through the grid, so entries need a level; an empty history
    // does not.
    if (entries > 0 && grid == nullptr) {
        KXError(false, kSource, __LINE__, "A patrol history cannot be serialized without a level");
        return false;
    }
    if (loading) mlistHistory.Destroy();
    for (uint16_t i = 0; i < entries; ++i) {
        VLpathHistoryEntry entry = loading ? VLpathHistoryEntry() : mlistHistory[i];
        VLposition& position = entry.mPosition;
        uint16_t distance = static_cast<uint16_t>(entry.msDistance);
        if (!fields.Value(position.mfX) || !fields.Value(position.mfY) ||
            !grid->SerializeSectorPointer(file, &position.mpSector) || !fields.Value(position.muwLayer) ||
            !fields.Value(entry.mucFacing) || !fields.Value(distance))
            return false;
        entry.msDistance = static_cast<int16_t>(distance);
        if (loading) mlistHistory.InsertLast(entry);
    }
    return true;
}
