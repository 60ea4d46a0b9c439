// The loaded bytecode of the whole program, shared by every script object: loading by file
// name and the searches by name.
#ifndef VIRTUALMACHINE_VMCODEMANAGER_H
#define VIRTUALMACHINE_VMCODEMANAGER_H

#include <cstdint>
#include <string_view>

#include "virtualmachine/SCSerialize.h"

class VMCodeManager : public SCSerialize {
public:
    // Reads the path with ".scb" appended; 0 when it cannot be opened, else the items read.
    // Classes are appended behind those already loaded.
    int32_t Load(const char* path);
    // Reads from an open file at its position.
    int32_t Load(KXFile* file);

    // The first class, in load order, whose name is exactly `name`; null when none.
    ClassInformations* SearchClass(std::string_view name) const;
    // The first function of the class whose name is exactly `name`; null when none.
    static FunctionInformations* SearchFunction(const ClassInformations* c, std::string_view name);
};

#endif
