// The type of a script member, parameter or argument. Only the kind and the type name are
// stored in a bytecode file; the reference flag, the array count and the argument list serve
// the compiler.
#ifndef VIRTUALMACHINE_SCTYPE_H
#define VIRTUALMACHINE_SCTYPE_H

#include <cstdint>
#include <string>
#include <vector>

class SCFunctionArg;
class SCStream;

class SCType {
public:
    enum Kind : uint8_t {
        kUndefined = 0,
        kBool = 1,
        kInt = 2,
        kFloat = 3,
        kVoid = 4,
        kEvent = 5,
        kFunction = 6,
        kNativeType = 7,
        kNativeFunction = 8
    };

    SCType();
    explicit SCType(uint8_t kind, std::string typeName = std::string());
    SCType(const SCType&);
    SCType& operator=(const SCType&);
    ~SCType();

    void SetToVariable(uint8_t kind, uint8_t reference, int32_t arrayCount);
    void SetToFunction();
    void SetToEvent();
    void SetToNativeType(const std::string& name);
    void SetToNativeFunction();
    // Kinds 1, 2, 3 and 7.
    bool IsAVariable() const;
    // Kinds 5, 6 and 8.
    bool IsAFunction() const;
    // 4 bytes for ints, floats, native types and references, 0 otherwise, times the array count
    // when it is not 0.
    int32_t GetSizeOfType() const;
    // "bool", "int", "float", "void", the type name of a native type, else "NotExpected".
    std::string GetTypeName() const;
    bool operator==(const SCType& other) const;
    bool operator!=(const SCType& other) const { return !(*this == other); }

    // The kind byte, then the type name after a one-byte length.
    int32_t Serialize(SCStream& stream);

    uint8_t mucKind = kUndefined;
    uint8_t mucReference = 0;
    int32_t mlArrayCount = -1;
    std::vector<SCFunctionArg> mlistArguments;
    std::string mstrTypeName;
};

#endif
