/*
 * Serializes one function record in the stream's direction and returns the bytes passed, taken as
 * the difference between two stream counts.
 */
#include "virtualmachine/FunctionInformations.h"

#include "virtualmachine/MemberVariable.h"
#include "virtualmachine/SCStream.h"

int32_t FunctionInformations::Serialize(SCStream& stream) {
    const int32_t before = stream.GetCount();
    stream.Serialize(mstrName, false, MemberVariable::kMaxNameLength);
    for (uint32_t& word : mulWord) stream.Serialize(word);
    return stream.GetCount() - before;
}
