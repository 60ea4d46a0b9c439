// The interpreter of one script object: a three-address machine over 4-byte cells of four
// memory areas (static area, member data, locals, temporaries), with a stack of activation
// records for script calls and a small argument buffer for calls into the game's natives.
//
// Nothing a bytecode file holds is trusted at run time: a symbol or parameter offset outside
// its area, a jump or call outside the code, an unknown native, a full native buffer or a call
// deeper than kMaxCallDepth makes a non-fatal report and ends the call, leaving the record stack
// as it was before it. Integer arithmetic wraps; division by zero answers 0 and INT_MIN / -1
// answers INT_MIN. Float arithmetic is single precision.
#ifndef VIRTUALMACHINE_VMCORE_H
#define VIRTUALMACHINE_VMCORE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "virtualmachine/VMArray.h"
#include "virtualmachine/VMNativeStack.h"
#include "virtualmachine/VMStack.h"
#include "virtualmachine/VMTypeSerializer.h"

class ClassInformations;
class FunctionInformations;
class KXFile;
class VMCodeManager;
class VMStaticArea;
struct VMQuad;

// A native function: takes its arguments off the buffer and answers its result.
using VMNativeFunction = int32_t (*)(VMNativeStack* stack);

class VMCore {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/virtualmachine/VMCore";

    enum State : int32_t { kUnbound = 1, kBound = 2 };
    static constexpr int32_t kMaxCallDepth = 1024;

    VMCore(VMCodeManager& codeManager, VMStaticArea& staticArea);
    virtual ~VMCore();
    VMCore(const VMCore&) = delete;
    VMCore& operator=(const VMCore&) = delete;

    // Fills the process-wide native table; the plain machine has none and answers false.
    virtual bool InitializeStaticExtensions();
    bool InitializeDynamicExtensions() { return false; }
    // Builds the native table when this is the first live object, and counts the object in.
    // Called once by the constructor of the object's final class. False when the table failed.
    bool InitializeExtensions();

    // Binds to the first loaded class of that name, keeping the leading member data.
    bool NewClass(std::string_view name);
    bool DeleteClass();

    // Appends bytes to the parameters of the next call (4 per argument, in argument order).
    bool PushParameter(const uint8_t* bytes, int32_t count);
    // Runs the named function of the bound class to its end. False, after a report and with
    // nothing run, on an unbound object or a function the class lacks.
    bool Call(std::string_view name);
    // Whether the bound class has the function; false after a report on an unbound object.
    bool HasFunction(std::string_view name);
    // The value of the last ReturnVal this object executed.
    void GetReturnValue(int32_t& value) const { value = mlReturnValue; }

    // Saves or loads the member variables in the file's direction. False on an unbound object,
    // a failed transfer, or a native-typed member without a registered serializer.
    bool SerializeMemberVariable(KXFile& file);
    // Registers the save function of a native type; the newest registration of a name wins.
    static void RegisterSerializerForType(const std::string& typeName, VMTypeSerializeFunction function);

    // Executes from the program counter until the current record is popped.
    void Run();
    // The most jumps and script calls that one call from the game may make before it is ended
    // with a report; 0, the default, sets no limit. For running untrusted code.
    void SetJumpLimit(uint32_t limit) { mulJumpLimit = limit; }
    // The cell a symbol names; null when its 4 bytes do not lie inside the area.
    uint8_t* GetSymbolValuePtr(uint16_t symbol);

    int32_t GetBindingState() const { return mlState; }
    ClassInformations* GetClass() const { return mpClass; }
    VMArray& GetMemberData() { return mMemberData; }
    VMStack& GetStack() { return mStack; }
    VMNativeStack& GetNativeStack() { return mNativeStack; }
    int32_t GetNativeReturnValue() const { return mlNativeReturnValue; }

    static int32_t GetVMCount() { return mslVMCount; }
    static bool HasNativeFunctions() { return !mparrayNativeFunctions.empty(); }
    // Test seam: forgets the registered type serializers.
    static void ResetTypeSerializers() { mlTypeSerializer.clear(); }

protected:
    static std::vector<VMNativeFunction> mparrayNativeFunctions;
    static int32_t mslNativeFunctionsCount;

private:
    struct AreaView {
        uint8_t* data;
        uint32_t size;
    };

    bool IsClassLoaded() const;
    // The four memory areas as they are now; no locals or temporaries without a record.
    void GetAreas(AreaView (&area)[4]);
    // Reports a fault of the running code and pops the records of this run.
    void Abort(int32_t baseDepth, const char* problem);
    void Unwind(int32_t baseDepth);

    VMCodeManager& mCodeManager;
    VMStaticArea& mStaticArea;
    VMStack mStack;
    VMArray mMemberData;
    int32_t mlPC = 0;
    const VMQuad* mpCurrentQuad = nullptr;
    int32_t mlReturnValue = 0;
    VMNativeStack mNativeStack;
    int32_t mlNativeReturnValue = 0;
    int32_t mlState = kUnbound;
    ClassInformations* mpClass = nullptr;
    FunctionInformations* mpFunction = nullptr;
    uint32_t mulClassGeneration = 0;
    bool mbCounted = false;
    uint32_t mulJumpLimit = 0;
    uint32_t mulJumpsLeft = 0;

    static int32_t mslVMCount;
    static std::vector<VMTypeSerializer> mlTypeSerializer;  // oldest first; searched newest first
};

#endif
