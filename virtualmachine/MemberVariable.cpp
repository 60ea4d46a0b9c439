/*
 * Moves one member record through a stream in either direction and answers the items it counted.
 */
#include "virtualmachine/MemberVariable.h"

#include "virtualmachine/SCStream.h"

int32_t MemberVariable::Serialize(SCStream& stream) {
    const int32_t before = stream.GetCount();
    mType.Serialize(stream);
    stream.Serialize(mstrName, false, kMaxNameLength);
    stream.Serialize(mlOffset);
    return stream.GetCount() - before;
}
