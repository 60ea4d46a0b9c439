/*
 * Defines the compiler's shared state, which starts with no output file and no serializer.
 */
#include "virtualmachine/SCGlobal.h"

FILE* SCGlobal::mpfileOutput = nullptr;
SCSerialize* SCGlobal::mpSerialize = nullptr;
std::string SCGlobal::mstrSourcePath;
std::string SCGlobal::mstrFileName;
int32_t SCGlobal::mlLine = 0;
int32_t SCGlobal::mlRow = 0;
