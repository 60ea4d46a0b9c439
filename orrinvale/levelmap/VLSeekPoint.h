// Search points of the mission's tactical map: places that soldiers visit and look around from
// when they search for an intruder, each with the directions to look in. The mission's "HOLE"
// records are read as search records (VLSeekPointDirection) and offered to the AI's level-wide
// table, where records that lie near a point merge into it (AddToTable).
//
// A point's interest says how much it is worth searching now: 100 from its search time on, less
// before it, down to 0 for 10000 frames (400 seconds) before. Searching a point moves its search
// time 5000 frames (50 x 100) into the future, at most 10000 frames beyond now. "Now" is the
// mission engine's frame counter.
#pragma once

#include <cstdint>

#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXArray.h"

class KXFile;

// A place to search and a direction (0 to 15) to look in from there.
struct VLSeekPointDirection {
    // Reads a "HOLE" record: i16 x, i16 y, the sector in the saved sector-pointer form (0xFFFF:
    // none), the u16 layer and the u16 direction. Answers the bytes read. A truncated record or a
    // sector id the level does not have is a fatal report.
    uint32_t InitializeFromOldLevelFile(KXFile& file);
    // The other form, whose u16 sector id 0xFFFF names the grid's default motion area.
    uint32_t InitializeFromMissionStream(KXFile& file);

    VLposition mPosition;
    uint16_t muwDirection = 0;
};

class VLSeekPoint {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLline";

    // The most directions a saved point may carry.
    static constexpr uint32_t kMaxDirections = 16;

    // Nowhere, no direction (before loading a saved one).
    VLSeekPoint() = default;
    // At the record's position with its one direction.
    explicit VLSeekPoint(const VLSeekPointDirection* record);
    // At the position with a random set of directions: one of {0, 3, 7, 11}, {2, 5, 10, 14},
    // {2, 7, 13}, {4, 10, 15}, by the low two bits of a draw.
    explicit VLSeekPoint(const VLposition* position);
    virtual ~VLSeekPoint() = default;

    // Whether the record lies within 10 map units of the point in x and in y; its direction then
    // joins the point's unless the point has it already.
    bool AddIfNear(const VLSeekPointDirection* record);
    // The interest now, 0 to 100, also kept in mcInterest.
    int8_t CalculateInterest();
    // The point was searched: its search time moves to now when it lies before, then `amount`
    // times 100 frames later, at most 10000 frames beyond now.
    void SubtractInterest(uint8_t amount);
    // Makes the interest `value` (clamped to 0 .. 100): the search time becomes now + (100 -
    // value) x 100.
    void SetInterest(int8_t value);
    // Moves the search time `amount` times 100 frames earlier, not before now.
    void AddInterest(uint8_t amount);

    // The status that the AI saves for each point of its table: the tag "VLSeekPoint", u32 search
    // time, the interest as one raw byte, the taken flag. A failed transfer is reported
    // ("Serialize failed reason is %s") and answers false.
    bool SerializeStatus(KXFile& file);
    // The whole point, for the points a soldier holds: the tag "VLSeekPoint::SerializeAllData",
    // f32 x, f32 y, u16 layer, the sector (the grid's sector-pointer form), u32 search time, u32
    // direction count and the u16 directions, the interest byte, the taken flag, then the status.
    // Loading empties the directions and appends each one read unless present. More than 16
    // directions are refused either way (reported, false).
    bool SerializeAllData(KXFile& file);

    // Offers the record to the points of the table from the last to the first; when none takes
    // it, appends a new point made from it whose index is its place. Answers the point that took
    // it (the table owns the new point; the record stays the caller's).
    static VLSeekPoint* AddToTable(KXArray<VLSeekPoint*>& table, const VLSeekPointDirection* record);

    VLposition mPosition;
    uint32_t mulSearchTime = 0;
    // Never holds a value twice.
    KXArray<uint16_t> marrayDirections;
    // The last value CalculateInterest gave; 100 until then.
    int8_t mcInterest = 100;
    // A soldier is on his way to the point or searching it.
    bool mbTaken = false;
    // Its place in the AI's table.
    uint16_t muwIndex = 0;

private:
    void AddDirection(uint16_t direction);
};
