// The script compiler's globals: where its messages go, the serializer being written, and the
// place in the source being compiled.
#ifndef VIRTUALMACHINE_SCGLOBAL_H
#define VIRTUALMACHINE_SCGLOBAL_H

#include <cstdint>
#include <cstdio>
#include <string>

class SCSerialize;

class SCGlobal {
public:
    static FILE* mpfileOutput;
    static SCSerialize* mpSerialize;
    static std::string mstrSourcePath;
    static std::string mstrFileName;
    static int32_t mlLine;
    static int32_t mlRow;
};

#endif
