/*
 * Loads a waypoint as macro bytes or a bound script object; the flag, length and binding set there
 * decide, through IsScripted, whether Serialize moves script variables after the tag, so loading
 * comes first.
 */
#include "orrinvale/pathfinding/VLWaypoint.h"

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

VLWaypoint::VLWaypoint() = default;

uint32_t VLWaypoint::LoadDataFromFile(KXFile& file) {
    VLRecordReader reader(file, kSource, "waypoint");
    msX = reader.Read<int16_t>();
    msY = reader.Read<int16_t>();
    mpSector = reader.SectorOrNone(reader.Read<uint16_t>());
    musLayer = reader.Layer(reader.Read<uint16_t>());
    mbIsScript = reader.Read<bool>();
    musDataLength = reader.Read<uint16_t>();
    // Checked before the buffer is sized and filled, because the length comes straight from the
    // record.
    if (musDataLength > Toolbox::ChunkBytesLeft(file))
        KXError(true, kSource, __LINE__, "A waypoint record of %u data bytes runs past its chunk",
                static_cast<unsigned>(musDataLength));
    mpucCommands.clear();
    mpcScriptClass.clear();
    if (musDataLength == 0) return reader.GetBytesRead();

    std::vector<uint8_t> data(musDataLength);
    for (uint8_t& byte : data) byte = reader.Read<uint8_t>();
    if (!mbIsScript) {
        mpucCommands = std::move(data);
        return reader.GetBytesRead();
    }
    mpcScriptClass.assign(data.begin(), data.end());
    // With scripts off the class name is kept but nothing is bound here, and the byte count is the
    // same.
    if (!Toolbox::AreScriptsOn()) return reader.GetBytesRead();
    if (!Bind(mpcScriptClass))
        KXError(true, kSource, __LINE__,
                "Structural error in VLD, a Waypoint has got a script reference that does not exist !");
    SetScript(this);
    IWaypointScript::Initialize();
    return reader.GetBytesRead();
}

bool VLWaypoint::IsScripted() const { return mbIsScript && musDataLength > 0 && IsBound() && Toolbox::AreScriptsOn(); }

bool VLWaypoint::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    // Plain waypoints transfer the tag alone, so scripts must be on or off alike at save and load
    // for the fields to line up.
    if (!fields.Tag("VLWayPoint")) return false;
    return !IsScripted() || SerializeMemberVariable(file);
}
