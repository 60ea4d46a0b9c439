// A script line: an edge of a script zone, whose crossing the zone hears.
#pragma once

#include "orrinvale/levelmap/VLLine.h"
#include "orrinvale/levelmap/VLObjectScript.h"

class VLElementActor;
class VLSectorScript;

class VLLineScript : public VLLine, public VLObjectScript {
public:
    // Kind 0x10; script kind 1 (line) without a script.
    VLLineScript() : VLLine(VLlineTypeScript), VLObjectScript(kLine) {}

    // Reads the older record: i16 start x, start y, end x, end y, u16 first value, u16 second value,
    // a bool byte into the script flag word. Answers the bytes read; a truncated record is a fatal
    // report.
    uint32_t InitializeFromOldLevelFile(KXFile& file);

    // Called when an actor crosses a script line without a zone: nothing.
    virtual void Cross(VLElementActor* actor);

    uint16_t musFirstValue = 0;
    uint16_t musSecondValue = 0;
    VLSectorScript* mpZone = nullptr;
};
