/*
 * Turns search records into search points, merges neighbouring ones, and tracks and saves how much
 * each point is worth searching. Interest is not counted up frame by frame: a point stores the
 * frame at which it is fully interesting again, and CalculateInterest derives the value from the
 * distance to the current frame. The methods that add, subtract or set interest therefore move
 * that frame. Times are frames of the engine reached through the global grid, so they compare only
 * while the same counter runs on.
 */
#include "orrinvale/levelmap/VLSeekPoint.h"

#include <cmath>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoRecord.h"

namespace {

// A search record lies near a point within this distance in x and in y.
constexpr float kNear = 10.0f;
// Frames per point of interest, and the frames of a whole recovery.
constexpr int32_t kFramesPerPoint = 100;
// Must stay 100 times kFramesPerPoint, or the value given to SetInterest would not come back from
// CalculateInterest.
constexpr int32_t kRecovery = 10000;

// The mission engine's frame counter; 0 without a running grid.
uint32_t Now() {
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    const VLLevelMapEngine* engine = grid != nullptr ? grid->GetEngine() : nullptr;
    return engine != nullptr ? engine->GetFrameCounter() : 0;
}

// The random sets of directions of a point made at a position.
constexpr uint16_t kRandomDirections[4][4] = {{0, 3, 7, 11}, {2, 5, 10, 14}, {2, 7, 13, 0xFFFF}, {4, 10, 15, 0xFFFF}};

// Reads the record's point, sector (resolved by `sector`), layer and direction.
template <typename Resolve>
uint32_t ReadRecord(KXFile& file, VLSeekPointDirection& record, const char* name, Resolve sector) {
    VLRecordReader reader(file, VLSeekPoint::kSource, name);
    const KXGeoPoint2D point = reader.ReadPoint();
    record.mPosition.mfX = point.x;
    record.mPosition.mfY = point.y;
    // Both record forms share this layout; the resolver passed in decides only what the id turns
    // into, above all for 0xFFFF.
    record.mPosition.mpSector = sector(reader, reader.Read<uint16_t>());
    record.mPosition.muwLayer = reader.Read<uint16_t>();
    record.muwDirection = reader.Read<uint16_t>();
    return reader.GetBytesRead();
}

}  // namespace

uint32_t VLSeekPointDirection::InitializeFromOldLevelFile(KXFile& file) {
    return ReadRecord(file, *this, "search",
                      [](const VLRecordReader& reader, uint16_t id) { return reader.SectorOrNone(id); });
}

uint32_t VLSeekPointDirection::InitializeFromMissionStream(KXFile& file) {
    return ReadRecord(file, *this, "search",
                      [](const VLRecordReader& reader, uint16_t id) { return reader.SectorOrDefault(id); });
}

VLSeekPoint::VLSeekPoint(const VLSeekPointDirection* record) : mPosition(record->mPosition) {
    marrayDirections.InsertLast(record->muwDirection);
}

VLSeekPoint::VLSeekPoint(const VLposition* position) : mPosition(*position) {
    // The low two bits choose the row, and 0xFFFF merely fills up the shorter rows. A draw of 6
    // gives row 2 and so the three directions 2, 7 and 13.
    for (const uint16_t direction : kRandomDirections[KXRandom::Draw() & 3])
        if (direction != 0xFFFF) marrayDirections.InsertLast(direction);
}

void VLSeekPoint::AddDirection(uint16_t direction) {
    // The one check that keeps directions unique, for merged records and for loaded ones alike.
    if (marrayDirections.Find(direction, true) < 0) marrayDirections.InsertLast(direction);
}

bool VLSeekPoint::AddIfNear(const VLSeekPointDirection* record) {
    const float dx = std::fabs(record->mPosition.mfX - mPosition.mfX);
    const float dy = std::fabs(record->mPosition.mfY - mPosition.mfY);
    // The larger of the two offsets counts, so the area is a square: 10 in both x and y is still
    // near, 10.5 in x alone is not. The point keeps its position when a record joins, so a chain
    // of merges cannot make it drift.
    if ((dx > dy ? dx : dy) > kNear) return false;
    AddDirection(record->muwDirection);
    return true;
}

int8_t VLSeekPoint::CalculateInterest() {
    // Subtracted unsigned and then read as signed, so a search time still ahead gives a negative
    // t. At frame 1000 with search time 3500, t is -2500 and the interest 100 - 25 = 75.
    const auto t = static_cast<int32_t>(Now() - mulSearchTime);
    if (t >= 0) {
        mcInterest = 100;
    } else if (t <= -kRecovery) {
        mcInterest = 0;
    } else {
        mcInterest = static_cast<int8_t>(100 + t * 100 / kRecovery);
    }
    return mcInterest;
}

void VLSeekPoint::SubtractInterest(uint8_t amount) {
    const uint32_t now = Now();
    // A search time long past is brought up to now first, or the amount would be spent on frames
    // already gone. At frame 20000 with search time 5000, an amount of 50 gives 25000, an interest
    // of 50. The cached mcInterest does not follow until CalculateInterest runs.
    if (mulSearchTime < now) mulSearchTime = now;
    mulSearchTime += static_cast<uint32_t>(amount) * kFramesPerPoint;
    if (mulSearchTime > now + kRecovery) mulSearchTime = now + kRecovery;
}

void VLSeekPoint::SetInterest(int8_t value) {
    const int32_t clamped = value < 0 ? 0 : value > 100 ? 100 : value;
    // The inverse of CalculateInterest: a value of 30 puts the search time 7000 frames ahead,
    // which reads back as 100 - 70 = 30. The cached interest is set at once here.
    mulSearchTime = Now() + static_cast<uint32_t>((100 - clamped) * kFramesPerPoint);
    mcInterest = static_cast<int8_t>(clamped);
}

void VLSeekPoint::AddInterest(uint8_t amount) {
    const uint32_t now = Now();
    // Signed, because the result may fall before now. From 3000 frames ahead an amount of 20
    // leaves 1000, while 40 gives -1000 and the search time becomes now.
    const int32_t ahead = static_cast<int32_t>(mulSearchTime - now) - amount * kFramesPerPoint;
    mulSearchTime = ahead > 0 ? now + static_cast<uint32_t>(ahead) : now;
}

bool VLSeekPoint::SerializeStatus(KXFile& file) {
    if (Toolbox::ValidateStream(file, "VLSeekPoint") < 0 || file.Serialize(&mulSearchTime, 4) < 0 ||
        file.Serialize(static_cast<const void*>(&mcInterest), 1) < 0 || file.Serialize(&mbTaken, 4) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    return true;
}

bool VLSeekPoint::SerializeAllData(KXFile& file) {
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    if (Toolbox::ValidateStream(file, "VLSeekPoint::SerializeAllData") < 0 || file.Serialize(&mPosition.mfX, 4) < 0 ||
        file.Serialize(&mPosition.mfY, 4) < 0 || file.Serialize(&mPosition.muwLayer, 2) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    // The sector can only be transferred through the grid, which turns the pointer into its saved
    // form and back.
    if (grid == nullptr) {
        KXError(false, kSource, __LINE__, "A seek point is saved without a level map");
        return false;
    }
    if (!grid->SerializeSectorPointer(file, &mPosition.mpSector)) return false;
    auto count = static_cast<uint32_t>(marrayDirections.GetSize());
    if (file.Serialize(&mulSearchTime, 4) < 0 || file.Serialize(&count, 4) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    // On loading, count now holds the number read from the file. It is checked before the old
    // directions are destroyed, so a refused count leaves them as they were.
    if (count > kMaxDirections) {
        KXError(false, kSource, __LINE__, "A seek point with %u directions, more than %u", static_cast<unsigned>(count),
                static_cast<unsigned>(kMaxDirections));
        return false;
    }
    if (file.IsLoading()) marrayDirections.Destroy();
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t direction = file.IsLoading() ? 0 : marrayDirections[static_cast<int32_t>(i)];
        if (file.Serialize(&direction, 2) < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
        // Repeated directions in the file are dropped, so the list may end up shorter than count.
        if (file.IsLoading()) AddDirection(direction);
    }
    if (file.Serialize(static_cast<const void*>(&mcInterest), 1) < 0 || file.Serialize(&mbTaken, 4) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    // The status repeats the search time, the interest and the taken flag, so on loading its
    // values are the ones that remain. The repetition belongs to the saved format.
    return SerializeStatus(file);
}

VLSeekPoint* VLSeekPoint::AddToTable(KXArray<VLSeekPoint*>& table, const VLSeekPointDirection* record) {
    // The search stops at the first taker, so a record near several points joins only the latest
    // of them.
    for (int32_t i = table.GetSize() - 1; i >= 0; --i)
        if (table[i]->AddIfNear(record)) return table[i];
    auto* point = new VLSeekPoint(record);
    // Taken before the insertion, when the size still equals the place the point is about to get.
    // The index holds only while the table is not reordered.
    point->muwIndex = static_cast<uint16_t>(table.GetSize());
    table.InsertLast(point);
    return point;
}
