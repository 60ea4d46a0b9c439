/*
 * Reads a script line from the older record, the ends first because the values and flag byte
 * follow them; crossing it does nothing here.
 */
#include "orrinvale/levelmap/VLLineScript.h"

#include "orrinvale/levelmap/VLRecordReader.h"

uint32_t VLLineScript::InitializeFromOldLevelFile(KXFile& file) {
    VLRecordReader reader(file, "orrinvale/VLline", "script line");
    ReadEnds(reader);
    musFirstValue = reader.Read<uint16_t>();
    musSecondValue = reader.Read<uint16_t>();
    mulHasScript = reader.Read<bool>() ? 1 : 0;
    return reader.GetBytesRead();
}

void VLLineScript::Cross(VLElementActor*) {}
