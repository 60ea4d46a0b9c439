/*
 * Serializes one parameter, type first, because when reading, the type just read decides whether a
 * name follows.
 */
#include "virtualmachine/FunctionParameters.h"

#include "virtualmachine/MemberVariable.h"
#include "virtualmachine/SCStream.h"

int32_t FunctionParameters::Serialize(SCStream& stream) {
    const int32_t before = stream.GetCount();
    mType.Serialize(stream);
    if (mType.mucKind != SCType::kVoid) stream.Serialize(mstrName, false, MemberVariable::kMaxNameLength);
    return stream.GetCount() - before;
}
