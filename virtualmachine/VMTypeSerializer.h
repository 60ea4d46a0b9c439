// A registered save function for the members of one native script type ("Actor", "Location",
// "Scroll"). The member's 4-byte value is a handle (VMHandleRegistry), never a pointer: the
// function saves what the handle names and, on loading, sets the handle it restores.
#ifndef VIRTUALMACHINE_VMTYPESERIALIZER_H
#define VIRTUALMACHINE_VMTYPESERIALIZER_H

#include <cstdint>
#include <string>

class KXFile;

using VMTypeSerializeFunction = void (*)(KXFile& file, uint32_t& handle);

struct VMTypeSerializer {
    std::string mstrTypeName;
    VMTypeSerializeFunction mpFunction;
};

#endif
