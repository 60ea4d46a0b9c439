/*
 * Describes script types: setters choose the kind, queries classify and size it, and Serialize
 * stores the part a bytecode file keeps.
 */
#include "virtualmachine/SCType.h"

#include <utility>

#include "virtualmachine/SCFunctionArg.h"
#include "virtualmachine/SCStream.h"

// These are defined here because the header only declares SCFunctionArg, which itself holds an
// SCType; the argument vector needs the full type.
SCType::SCType() = default;
SCType::SCType(uint8_t kind, std::string typeName) : mucKind(kind), mstrTypeName(std::move(typeName)) {}
SCType::SCType(const SCType&) = default;
SCType& SCType::operator=(const SCType&) = default;
SCType::~SCType() = default;

void SCType::SetToVariable(uint8_t kind, uint8_t reference, int32_t arrayCount) {
    mucKind = kind;
    mucReference = reference;
    mlArrayCount = arrayCount;
}

// Changes the kind alone; the name, reference, array count and arguments stay as they were.
void SCType::SetToFunction() { mucKind = kFunction; }
void SCType::SetToEvent() { mucKind = kEvent; }
void SCType::SetToNativeFunction() { mucKind = kNativeFunction; }

void SCType::SetToNativeType(const std::string& name) {
    mucKind = kNativeType;
    mstrTypeName = name;
    mucReference = 0;
    // With a count of 0, the size is that of a single value, 4 bytes.
    mlArrayCount = 0;
}

bool SCType::IsAVariable() const {
    return mucKind == kBool || mucKind == kInt || mucKind == kFloat || mucKind == kNativeType;
}

bool SCType::IsAFunction() const {
    return mucKind == kEvent || mucKind == kFunction || mucKind == kNativeFunction;
}

int32_t SCType::GetSizeOfType() const {
    const bool fourBytes = mucReference != 0 || mucKind == kInt || mucKind == kFloat || mucKind == kNativeType;
    const int32_t size = fourBytes ? 4 : 0;
    // An int with array count 10 takes 40 bytes, and with count 0 it takes 4.
    return mlArrayCount != 0 ? size * mlArrayCount : size;
}

std::string SCType::GetTypeName() const {
    switch (mucKind) {
    case kBool: return "bool";
    case kInt: return "int";
    case kFloat: return "float";
    case kVoid: return "void";
    case kNativeType: return mstrTypeName;
    default: return "NotExpected";
    }
}

bool SCType::operator==(const SCType& other) const {
    // Arguments compare by name and type, so this recurses into their types.
    return mucKind == other.mucKind && mucReference == other.mucReference && mlArrayCount == other.mlArrayCount &&
           mlistArguments == other.mlistArguments && mstrTypeName == other.mstrTypeName;
}

// When reading, fields other than the kind and name keep their values. An empty name still counts
// 2 items, the kind and the length.
int32_t SCType::Serialize(SCStream& stream) {
    const int32_t before = stream.GetCount();
    stream.Serialize(mucKind);
    stream.Serialize(mstrTypeName, true, 255);
    return stream.GetCount() - before;
}
