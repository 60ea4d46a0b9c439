/*
 * Binds a script object to a loaded class, starts its functions and transfers its member
 * variables. NewClass finds the class and sizes the member data; parameters are then pushed, and
 * Call opens an activation record and hands over to Run. The binding is a raw pointer plus the
 * code manager's generation, which is checked before the class is used. The native table and the
 * type serializers are static, so all objects share them.
 */
#include "virtualmachine/VMCore.h"

#include <cstring>

#include "virtualmachine/ClassInformations.h"
#include "virtualmachine/VMCodeManager.h"
#include "virtualmachine/VMStaticArea.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

std::vector<VMNativeFunction> VMCore::mparrayNativeFunctions;
int32_t VMCore::mslNativeFunctionsCount = 0;
int32_t VMCore::mslVMCount = 0;
std::vector<VMTypeSerializer> VMCore::mlTypeSerializer;

VMCore::VMCore(VMCodeManager& codeManager, VMStaticArea& staticArea)
    : mCodeManager(codeManager), mStaticArea(staticArea) {}

VMCore::~VMCore() {
    // Only an object that InitializeExtensions counted in lowers the count, so an uncounted one
    // cannot clear the table under the others.
    if (mbCounted && --mslVMCount == 0) {
        mparrayNativeFunctions.clear();
        mslNativeFunctionsCount = 0;
    }
}

bool VMCore::InitializeStaticExtensions() { return false; }

bool VMCore::InitializeExtensions() {
    if (mbCounted) return true;
    bool result = true;
    // This virtual call is why the step is separate from VMCore's constructor: made there, it
    // would reach the base version, which answers false.
    if (mslVMCount == 0 && !InitializeStaticExtensions()) {
        KXError(false, kSource, 955, "VMCore::VMCore: InitializeStaticExtensions() unsuccessful.\n");
        result = false;
    }
    mslNativeFunctionsCount = static_cast<int32_t>(mparrayNativeFunctions.size());
    ++mslVMCount;
    mbCounted = true;
    return result;
}

bool VMCore::IsClassLoaded() const {
    // The pointer is tested but not followed, because after a change of generation the class
    // behind it may be gone.
    return mpClass && mlState == kBound && mulClassGeneration == mCodeManager.GetGeneration();
}

bool VMCore::NewClass(std::string_view name) {
    mpClass = mCodeManager.SearchClass(name);
    if (!mpClass) {
        mlState = kUnbound;
        return false;
    }
    mulClassGeneration = mCodeManager.GetGeneration();
    // Rebinding from 8 bytes of member data to 12 keeps the first 8 and zeroes the last 4.
    mMemberData.Resize(static_cast<int32_t>(mpClass->mulMemberDataSize), true);
    mlState = kBound;
    return true;
}

bool VMCore::DeleteClass() {
    mpClass = nullptr;
    mpFunction = nullptr;
    mMemberData.Release();
    mlState = kUnbound;
    return true;
}

bool VMCore::PushParameter(const uint8_t* bytes, int32_t count) { return mStack.PushParameter(bytes, count); }

bool VMCore::HasFunction(std::string_view name) {
    if (!IsClassLoaded()) {
        KXError(false, kSource, __LINE__, "VMCore::HasFunction: no class is bound to look for %.*s.\n",
                static_cast<int>(name.size()), name.data());
        return false;
    }
    return VMCodeManager::SearchFunction(mpClass, name) != nullptr;
}

bool VMCore::Call(std::string_view name) {
    const char* problem = nullptr;
    FunctionInformations* function = nullptr;
    if (!IsClassLoaded()) {
        problem = "no class is bound";
    } else if (!(function = VMCodeManager::SearchFunction(mpClass, name))) {
        problem = "the bound class has no such function";
    } else if (function->GetEntry() >= mpClass->marrayQuads.size()) {
        // This test needs both `function` and a valid class, so it must stay behind the two tests
        // above.
        problem = "the function's entry lies outside its class";
    } else if (mStack.GetDepth() >= kMaxCallDepth) {
        problem = "the calls are nested too deep";
    }
    if (problem) {
        KXError(false, kSource, __LINE__, "VMCore::Call: cannot call %.*s: %s.\n", static_cast<int>(name.size()),
                name.data(), problem);
        // Parameters pushed for the refused call are dropped, or they would lead the arguments of
        // the next one.
        mStack.ClearPendingParameters();
        return false;
    }
    // A native may call back into this object: the suspended run goes on where it was.
    const int32_t savedPC = mlPC;
    const VMQuad* savedQuad = mpCurrentQuad;
    mpFunction = function;
    // Only an outermost call refills the jump budget; a call made from inside a native draws on
    // what is left.
    if (mStack.GetDepth() == 0) mulJumpsLeft = mulJumpLimit;
    mStack.NewActivationRecord(VMActivationRecord::kReturnToGame, static_cast<int32_t>(function->GetLocalsSize()));
    mlPC = static_cast<int32_t>(function->GetEntry());
    Run();
    mlPC = savedPC;
    mpCurrentQuad = savedQuad;
    // True means that the function was started: a fault inside Run is reported there and still
    // ends here.
    return true;
}

uint8_t* VMCore::GetSymbolValuePtr(uint16_t symbol) {
    AreaView areas[4];
    GetAreas(areas);
    const AreaView& area = areas[VMSymbolArea(symbol)];
    const uint32_t offset = VMSymbolOffset(symbol);
    // In an area of 10 bytes, offset 6 is the last one accepted, as its cell covers bytes 6 to 9.
    return offset + 4 <= area.size ? area.data + offset : nullptr;
}

void VMCore::GetAreas(AreaView (&area)[4]) {
    // A view holds a raw pointer and size, so it goes stale once its array is resized or another
    // record comes on top.
    auto view = [](VMArray& array) { return AreaView{array.Data(), static_cast<uint32_t>(array.Size())}; };
    area[kAreaStatic] = view(mStaticArea);
    area[kAreaMember] = view(mMemberData);
    if (mStack.GetDepth() > 0) {
        VMActivationRecord& record = mStack.GetCurrent();
        area[kAreaLocal] = view(record.mLocals);
        area[kAreaTemporary] = view(record.mTemporaries);
    } else {
        area[kAreaLocal] = area[kAreaTemporary] = AreaView{nullptr, 0};
    }
}

void VMCore::RegisterSerializerForType(const std::string& typeName, VMTypeSerializeFunction function) {
    mlTypeSerializer.push_back(VMTypeSerializer{typeName, function});
}

bool VMCore::SerializeMemberVariable(KXFile& file) {
    if (!IsClassLoaded()) return false;
    const bool loading = file.IsLoading();
    for (const auto& member : mpClass->mlistMembers) {
        // A member whose cell lies outside the member data saves as 0 and loads into nothing.
        uint8_t* cell = mMemberData.GetCell(member->mlOffset);
        uint32_t value = 0;
        if (cell) std::memcpy(&value, cell, 4);
        if (member->mType.mucKind == SCType::kNativeType) {
            const VMTypeSerializer* serializer = nullptr;
            for (auto it = mlTypeSerializer.rbegin(); it != mlTypeSerializer.rend() && !serializer; ++it) {
                if (it->mstrTypeName == member->mType.mstrTypeName) serializer = &*it;
            }
            if (!serializer) {
                KXError(false, kSource, 67, "No serializer found for native type");
                return false;
            }
            serializer->mpFunction(file, value);
        } else if (file.Serialize(&value, 4) < 0) {
            KXError(false, kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
            // Members loaded before the failure keep their new values.
            return false;
        }
        if (loading && cell) std::memcpy(cell, &value, 4);
    }
    return true;
}
