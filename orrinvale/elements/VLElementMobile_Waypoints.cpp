// Moving scenery: the mission record and the placement at the start waypoint, and the waypoint
// machine. A waypoint's command bytes are a direction header (u16 n, then n times {u8 direction
// flag, u16 offset}), branch tables (u16 m, then m times {u8 percentage, u16 offset}) and macros
// (u16 length, then the commands). Nothing is ever read past the waypoint's bytes: bytes that
// would lead there are reported and the cart departs.
#include <cstring>
#include <memory>

#include "orrinvale/elements/VLElementFXMasked.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXList.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The texts are ISO 8859-1: the letter after F is 0xC4.
#define VL_MOBILE_FATAL "DA F\xC4" "LLT MIR NICHTS MEHR EIN ! Element mobile (%d,%d) "

// Builds a cart from its mission record and then steers it from waypoint to waypoint. ReadRecord
// creates parts, obstacles and repulsive geometry, opens the path and hands over to Place, which
// shifts everything to the start waypoint and runs that waypoint at once. From then on
// ExecuteWayPoint chooses a macro, RunMacro runs it and Depart aims at the next waypoint. Three
// members carry the state between frames: mpReachedWaypoint, null while travelling;
// mulMacroCursor, kNoMacro until a macro is chosen; and muwMacroBytesLeft.
constexpr VLsectorType kFootprintType = 0x42;
constexpr float kRepulsiveBand = 15.0f;

// The lengths of the commands 0x80 to 0x86.
constexpr uint16_t kCommandLength[] = {3, 5, 7, 3, 1, 3, 3};
// These two bound the index into kCommandLength: 0x86 - 0x80 is 6, its last entry. A new command
// needs both the limit and the table extended. The lengths include the command byte itself.
constexpr uint8_t kFirstCommand = 0x80;
constexpr uint8_t kLastCommand = 0x86;

// A little-endian value of the bytes at an offset; false when it does not lie wholly inside.
template <typename T>
bool ReadAt(const std::vector<uint8_t>& bytes, uint32_t offset, T& value) {
    // The offset is compared first, so that the subtraction cannot wrap. Of 10 bytes, a 16-bit
    // value at offset 9 is refused because only 1 byte is left.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
        return false;
    }
    // Copied rather than read through a cast pointer, since the offsets need not be aligned for
    // the type.
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return true;
}

}  // namespace

// The record -----------------------------------------------------------------------------------

void VLElementMobile::InitializeFromMissionStream(KXFile& file) {
    ReadRecord(file);
}

void VLElementMobile::ReadRecord(KXFile& file) {
    VLRecordReader reader(file, kSource, "moving scenery");
    Toolbox::ChunkStart(file, "FLIM", 2);
    const uint16_t parts = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < parts; ++i) {
        auto* part = new VLElementFXMasked();
        part->mpOwner = this;
        marrayParts.InsertLast(part);
        part->InitializeFromProtoStream(file);
    }
    Toolbox::ChunkEnd(file);

    Toolbox::ChunkStart(file, "WOAW", 3);
    const uint16_t obstacles = reader.Read<uint16_t>();
    const KXArray<VLSectorMaterial*> noMaterials;
    for (uint16_t i = 0; i < obstacles; ++i) {
        auto* obstacle = new VLSightObstacle();
        marrayObstacles.InsertLast(obstacle);
        obstacle->InitializeFromProtoStream(file, noMaterials);
        // Its footprint and its drawn height.
        mboxBounds.Expand(obstacle->mboxGround);
        mboxBounds.Expand(obstacle->mboxScreen);
    }
    Toolbox::ChunkEnd(file);

    mSector.meType = kFootprintType;
    mSector.InitializeFromProtoStream(file, false);
    // Without a grid the cart has no repulsive geometry. The lists are only local; the lines and
    // points pass into the member arrays, and the destructor frees them.
    if (mpGrid != nullptr) {
        KXList<VLRepulsiveLine*> lines;
        mpGrid->CreateRepulsiveLines(lines, &mSector);
        for (int32_t i = 0; i < lines.GetSize(); ++i) {
            lines[i]->SetForce(0.0f, kRepulsiveBand);
            marrayRepulsiveLines.InsertLast(lines[i]);
        }
        KXList<VLRepulsivePoint*> points;
        mpGrid->CreateRepulsivePoints(points, &mSector);
        for (int32_t i = 0; i < points.GetSize(); ++i) {
            points[i]->SetForce(0.0f, kRepulsiveBand);
            marrayRepulsivePoints.InsertLast(points[i]);
        }
    }

    // This value and the next are not used, but must be read to keep the stream in step with the
    // record.
    reader.Read<int16_t>();
    reader.Read<int16_t>();
    mbClickable = reader.Read<uint8_t>() != 0;
    if (mbClickable) {
        mptAnchor = reader.ReadPoint();
    }
    mbOriented = reader.Read<uint8_t>() != 0;
    if (!mbOriented) {
        mbModulatedParts = true;
    } else {
        // An oriented cart is clickable whatever its own flag said, and brings an anchor. When
        // both flags are set the record holds two anchors and this second one stays.
        mbClickable = true;
        mptAnchor = reader.ReadPoint();
    }
    const uint16_t path = reader.Read<uint16_t>();
    const uint32_t start = reader.Read<uint32_t>();
    reader.Read<int32_t>();
    const uint16_t obstacle = reader.Read<uint16_t>();

    const KXGeoPoint2D origin = Position().mpointMap;
    mpPath = new VLPath();
    mpPath->Init(path);
    // The path and the start index are checked here because Place uses the start waypoint without
    // testing it for null.
    if (mpPath->GetWaypoints() == nullptr) {
        KXError(true, kSource, __LINE__, VL_MOBILE_FATAL "patrol path %d does not exist !", static_cast<int>(origin.x),
                static_cast<int>(origin.y), static_cast<int>(path));
    }
    // Only the low 16 bits of the field count: 0x00010003 means waypoint 3.
    muwStartWaypoint = static_cast<uint16_t>(start & 0xFFFF);
    if (GetWaypoint(muwStartWaypoint) == nullptr) {
        KXError(true, kSource, __LINE__, VL_MOBILE_FATAL "start waypoint %d beyond its path !",
                static_cast<int>(origin.x), static_cast<int>(origin.y), static_cast<int>(muwStartWaypoint));
    }
    mpPath->SetCurrentWaypointIndex(muwStartWaypoint);
    Place(obstacle);
}

void VLElementMobile::Place(uint16_t obstacleIndex) {
    VLPositionInterface& position = Position();
    // Marks the start as reached, so that ExecuteWayPoint below treats the cart as having just
    // arrived there.
    mpReachedWaypoint = GetWaypoint(mpPath->GetCurrentWaypointIndex());
    const VLWaypoint& start = *mpReachedWaypoint;
    const KXGeoPoint2D p(start.msX, start.msY);
    const KXGeoVector2D toP(p.x, p.y);
    position.musLayer = start.musLayer;
    position.mpSector = start.mpSector;

    // The checks are made at the start waypoint, where the element is about to stand.
    VLSightObstacle* obstacle = nullptr;
    // The index 0xFFFF means that the cart stands on no obstacle, and null is then passed on to
    // the cart and its parts.
    if (obstacleIndex != 0xFFFF) {
        KXArray<VLSightObstacle*>* table = mpGrid != nullptr ? &mpGrid->GetSightObstacles() : nullptr;
        if (table == nullptr || obstacleIndex >= table->GetSize()) {
            KXError(true, kSource, __LINE__, VL_MOBILE_FATAL "standing on sight obstacle %d the level lacks !",
                    static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(obstacleIndex));
        }
        obstacle = (*table)[obstacleIndex];
        if (!obstacle->IsOfType(VLsightObstacleTypeFloor)) {
            KXError(true, kSource, __LINE__, VL_MOBILE_FATAL "not lying on projection area !", static_cast<int>(p.x),
                    static_cast<int>(p.y));
        }
        if (!obstacle->mboxScreen.IsInside(p)) {
            KXError(true, kSource, __LINE__, VL_MOBILE_FATAL "map position not lying in projection area screen box !",
                    static_cast<int>(p.x), static_cast<int>(p.y));
        }
    }
    position.SetObstacle(obstacle);

    position.mpointMap = p;
    position.mboxMoveMap = position.GetMoveBox(position.mulPosture) + toP;
    position.mulPositionValidity = VLPositionInterface::ValidMap;
    position.ComputePositionAll();

    // The record gives this geometry relative to the waypoint, so the whole waypoint position is
    // added. This may happen only once: a second call would shift it again.
    TranslateGeometry(toP);
    mptAnchor += toP;

    for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
        VLElementFXMasked& part = *marrayParts[i];
        part.SetPosture(VLposture(1));
        VLPositionInterface& at = *part.mpSprite;
        at.mboxMove = KXGeoBoundingBox2D(-50.0f, -50.0f, 50.0f, 50.0f);
        // Added rather than assigned, so that each part keeps its own offset from the cart.
        at.mpointMap += toP;
        at.mboxMoveMap = at.mboxMove + KXGeoVector2D(at.mpointMap.x, at.mpointMap.y);
        at.mulPositionValidity = VLPositionInterface::ValidMap;
        at.SetObstacle(obstacle);
        at.ComputePositionAll();
        part.mpSprite->ComputeDisplayOrder(nullptr, true);
        at.musLayer = start.musLayer;
        at.mpSector = start.mpSector;
        // One entry for each part; the save part stores this list with its length.
        marrayPartOffsets.InsertLast(KXGeoVector2D(0.0f, 0.0f));
    }

    // Runs the start waypoint now, so that its speed, animation and next goal are set before the
    // first frame.
    ExecuteWayPoint();
    // A clickable cart waits here with its goal already set until the start command clears the
    // flag.
    if (mbClickable) {
        mbStopped = true;
    }
    // Follows the macro because that may have changed mfSpeed.
    for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
        marrayParts[i]->mfAnimationSpeed = mfSpeed != 0.0f ? 1.0f / mfSpeed : VLElementFXMasked::kHeld;
    }
    if (mbOriented) {
        // The facing comes from the line between the path's first and last waypoint, and replaces
        // the one Depart may have set towards the next waypoint.
        const VLWaypoint& first = *GetWaypoint(0);
        const VLWaypoint& last = *GetWaypoint(static_cast<uint32_t>(mpPath->GetWaypoints()->GetSize() - 1));
        const KXGeoVector2D along(static_cast<float>(last.msX - first.msX), static_cast<float>(last.msY - first.msY));
        SetDirectionInstantlyAll(along.GetSector0to15(1.0f));
    }
}

// The waypoint machine ---------------------------------------------------------------------------

const std::vector<uint8_t>& VLElementMobile::Commands() const { return mpReachedWaypoint->mpucCommands; }

bool VLElementMobile::BadBytes(uint32_t offset) {
    // Reported before departing: Commands() reads through mpReachedWaypoint, which Depart sets to
    // null. The result is false so that ExecuteMacroCommand can return it directly.
    KXError(false, kSource, __LINE__, "VERBOTEN : Mobile element waypoint commands read past their %d bytes (at %d) !",
            static_cast<int>(Commands().size()), static_cast<int>(offset));
    Depart();
    return false;
}

void VLElementMobile::ExecuteWayPoint() {
    if (mpReachedWaypoint == nullptr) {
        return;
    }
    // A cursor already set belongs to a paused macro; the choice below is then skipped and the
    // macro goes on where it stopped.
    if (mulMacroCursor == kNoMacro) {
        VLWaypoint& waypoint = *mpReachedWaypoint;
        // A script waypoint runs no macro. The script is told first, while the cart still counts
        // as being there, and then the cart departs.
        if (waypoint.mbIsScript) {
            if (waypoint.IsScripted()) {
                VLScriptInterface* script = VLScriptInterface::mpInstance;
                waypoint.ReachPoint(script != nullptr ? script->GetElementHandle(this) : 0);
            }
            Depart();
            return;
        }
        const std::vector<uint8_t>& bytes = Commands();
        if (bytes.empty()) {
            Depart();
            return;
        }
        // The direction header: the first entry, and the second when there are exactly two.
        uint16_t directions = 0;
        if (!ReadAt(bytes, 0, directions)) {
            BadBytes(0);
            return;
        }
        uint16_t table = 0;
        bool found = false;
        for (uint32_t k = 0; k < directions && k < 2 && !found; ++k) {
            if (k == 1 && directions != 2) {
                break;
            }
            // An entry is 3 bytes after the 2-byte count, so the two entries start at 2 and 5.
            const uint32_t at = 2 + 3 * k;
            uint8_t flag = 0;
            if (!ReadAt(bytes, at, flag) || !ReadAt(bytes, at + 1, table)) {
                BadBytes(at);
                return;
            }
            found = mpPath->HasRightDirection(flag);
        }
        // No entry for the present travel direction means nothing to do here, and the cart goes
        // straight on.
        if (!found) {
            Depart();
            return;
        }
        // The branch table, walked with a draw of 1 to 100.
        uint16_t branches = 0;
        if (!ReadAt(bytes, table, branches)) {
            BadBytes(table);
            return;
        }
        int32_t roll = KXRandom::Draw() % 100 + 1;
        uint16_t macro = 0;
        found = false;
        for (uint32_t k = 0; k < branches && !found; ++k) {
            const uint32_t at = table + 2u + 3u * k;
            uint8_t percentage = 0;
            if (!ReadAt(bytes, at, percentage) || !ReadAt(bytes, at + 1, macro)) {
                BadBytes(at);
                return;
            }
            // With percentages 30 and 50, a draw of 60 misses the first, becomes 30 and takes the
            // second. A draw of 90 becomes 60, then 10, and finds nothing: percentages summing to
            // 80 leave 20 draws in 100 in which the cart departs without a macro.
            if (roll <= percentage) {
                found = true;
            } else {
                roll -= percentage;
            }
        }
        if (!found) {
            Depart();
            return;
        }
        uint16_t length = 0;
        // The length is read first; when that succeeds, macro + 2 lies within the bytes and the
        // subtraction cannot wrap.
        if (!ReadAt(bytes, macro, length) || bytes.size() - (macro + 2u) < length) {
            BadBytes(macro);
            return;
        }
        muwMacroBytesLeft = length;
        mulMacroCursor = macro + 2u;
    }
    RunMacro();
}

// The loop ends when the bytes are used up, when a command pauses, or when bad bytes have cleared
// the cursor. In the last case the byte count is 0 as well, so the test for a null waypoint is
// what prevents a second Depart, which would skip a waypoint.
void VLElementMobile::RunMacro() {
    while (muwMacroBytesLeft != 0 && mulMacroCursor != kNoMacro && ExecuteMacroCommand()) {
    }
    // A command that ended the macro on bad bytes has departed already.
    if (muwMacroBytesLeft == 0 && mpReachedWaypoint != nullptr) {
        Depart();
    }
}

bool VLElementMobile::ExecuteMacroCommand() {
    const std::vector<uint8_t>& bytes = Commands();
    const uint32_t at = mulMacroCursor;
    uint8_t opcode = 0;
    if (!ReadAt(bytes, at, opcode)) {
        return BadBytes(at);
    }
    if (opcode < kFirstCommand || opcode > kLastCommand) {
        KXError(false, kSource, __LINE__, "VERBOTEN : Unknown mobile element waypoint command !");
        ++mulMacroCursor;
        return false;
    }
    const uint16_t length = kCommandLength[opcode - kFirstCommand];
    // A command must fit both in what is left of its macro and in the waypoint's bytes, as the two
    // limits can differ.
    if (length > muwMacroBytesLeft || bytes.size() - at < length) {
        return BadBytes(at);
    }
    // Moved on before the command runs, so that after a pause the macro resumes behind it and not
    // at the pause again.
    mulMacroCursor += length;
    muwMacroBytesLeft = static_cast<uint16_t>(muwMacroBytesLeft - length);
    uint16_t word = 0;
    float value = 0.0f;
    // Both readings of the operand are tried for every command. Near the end of the bytes one may
    // fail and leave 0, which does no harm: the length check above covers the operand the command
    // really uses.
    ReadAt(bytes, at + 1, word);
    ReadAt(bytes, at + 1, value);
    switch (opcode) {
    case 0x80:
    case 0x85:
        // Both start the animation on every part from its first frame.
        SetAnimationAll(VLanimation(word));
        return true;
    case 0x81:
        mfSpeed = value;
        // Speed zero also deactivates the cart and its parts. The macro still runs on in this
        // loop, but afterwards Hourglass does nothing until the cart is activated again.
        SetActiveAll(value != 0.0f);
        return true;
    case 0x82: {
        uint16_t index = 0;
        ReadAt(bytes, at + 5, index);
        const VLWaypoint* target = GetWaypoint(index);
        if (target == nullptr) {
            KXError(true, kSource, __LINE__,
                    "VERBOTEN : Mobile element waypoint command referencing non-existing waypoint (%d) !",
                    static_cast<int>(index));
            return false;
        }
        // A target of zero becomes 0.1, so that a braking cart keeps creeping on instead of
        // standing still short of the waypoint.
        mfTargetSpeed = value == 0.0f ? 0.1f : value;
        const KXGeoPoint2D& here = Position().mpointMap;
        const float distance = KXGeoVector2D(target->msX - here.x, target->msY - here.y).Norm(1.0f);
        // Already there: the target speed at once.
        if (distance < 1.0e-6f) {
            mfSpeed = mfTargetSpeed;
            mfAcceleration = 0.0f;
        } else {
            // The constant acceleration that reaches the target speed over the distance, (target²
            // - speed²) / (2 * distance). From 10 to 20 over 300: 10 * 0.5 * 30 / 300 = 0.5, that
            // is 20 frames at 15 on average.
            mfAcceleration = (mfTargetSpeed - mfSpeed) * 0.5f * (mfTargetSpeed + mfSpeed) / distance;
        }
        return true;
    }
    case 0x83:
        mulPauseOperand = word;
        for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
            marrayParts[i]->mfAnimationSpeed = VLElementFXMasked::kHeld;
        }
        // False ends the loop in RunMacro with the waypoint still reached, and the next Hourglass
        // that runs takes up the command behind the pause.
        return false;
    case 0x84:
        KXError(false, kSource, __LINE__,
                "WARNUNG : \"Flip extremities\" command of moving elements was declared deprecated !");
        return true;
    // Only 0x86 comes here, since other values were turned away above.
    default:
        SetDirectionInstantlyAll(word);
        return true;
    }
}

void VLElementMobile::Depart() {
    // Cleared first, so that the cart counts as travelling even when there is no path or next
    // waypoint and the function leaves early.
    mulMacroCursor = kNoMacro;
    muwMacroBytesLeft = 0;
    mpReachedWaypoint = nullptr;
    if (mpPath == nullptr || mpPath->GetWaypoints() == nullptr) {
        return;
    }
    // Advances the path's own position; the index read below is already that of the next waypoint.
    // Each call is therefore one step along the path.
    ++*mpPath;
    const VLWaypoint* next = GetWaypoint(mpPath->GetCurrentWaypointIndex());
    if (next == nullptr) {
        return;
    }
    VLPositionInterface& position = Position();
    position.mpointGoal = KXGeoPoint2D(next->msX, next->msY);
    const KXGeoVector2D towards = position.mpointGoal - position.mpointMap;
    KXGeoVector2D unit(0.0f, 0.0f);
    // When the next waypoint is at the same spot there is no direction to normalize, and the
    // increment stays zero.
    if (towards.x != 0.0f || towards.y != 0.0f) {
        unit = towards.GetNormalized(1.0f);
    }
    auto aim = [&unit](VLPositionInterface& at) {
        at.mvIncrementMap = unit;
        // Marks the map increment as the valid one before ComputeIncrementAll derives the others
        // from it. The cart and its parts all get the same unit vector.
        at.mulIncrementValidity = VLPositionInterface::IncrementMapValid;
        at.ComputeIncrementAll(false);
    };
    aim(position);
    if (mbOriented) {
        SetDirectionInstantlyAll(towards.GetSector0to15(MapYScale));
    }
    for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
        aim(*marrayParts[i]->mpSprite);
    }
}
