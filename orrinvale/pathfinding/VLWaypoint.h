// A waypoint of a patrol path: a point of the map with either a short string of patrol macro
// commands (read by the NPC brain) or a script class of the mission's bytecode, whose
// "Initialize" runs when the waypoint is read and whose "ReachPoint" the brain calls. The hiking
// guide reads the waypoints from the mission's "RAIL" chunk and owns them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/script/VMCoreCustom.h"
#include "virtualmachine/IWaypointScript.h"

class KXFile;
class VLSector;

class VLWaypoint : public VMCoreCustom, public IWaypointScript {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLpath";

    // The size of a record without its data.
    static constexpr uint32_t kRecordSize = 11;

    // An empty waypoint: no data, no script.
    VLWaypoint();

    // Reads the record: i16 x, i16 y, u16 sector id (0xFFFF none), u16 layer, the is-script byte,
    // u16 data length n and, when n > 0, the n bytes (macro commands, or the class name without
    // terminator). A script waypoint with a name, while scripts are on, is bound to its class (a
    // class the bytecode lacks is fatal) and its "Initialize" runs. Answers 11 + n. A truncated
    // record, a data length past what the enclosing chunk holds, or a sector or layer the level
    // lacks is fatal.
    uint32_t LoadDataFromFile(KXFile& file);

    // The tag of "VLWayPoint", then, with scripts on and a script waypoint, the script object's
    // member variables. False when a transfer fails (reported).
    bool Serialize(KXFile& file);

    // A script waypoint with data, bound, while scripts are on.
    bool IsScripted() const;

    int16_t msX = 0;
    int16_t msY = 0;
    VLSector* mpSector = nullptr;
    uint16_t musLayer = 0;
    bool mbIsScript = false;
    uint16_t musDataLength = 0;
    // The macro commands of a plain waypoint.
    std::vector<uint8_t> mpucCommands;
    // The class name of a script waypoint.
    std::string mpcScriptClass;
};
