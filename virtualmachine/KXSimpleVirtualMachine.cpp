/*
 * Loads one bytecode file into a code manager and static area shared by all machines, and binds
 * each machine to a class by name. Load the file first, then construct with a class name or call
 * Bind; Destroy drops the shared data.
 */
#include "virtualmachine/KXSimpleVirtualMachine.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

VMCodeManager KXSimpleVirtualMachine::mCodeManager;
VMStaticArea KXSimpleVirtualMachine::mStaticArea;
bool KXSimpleVirtualMachine::mbIsCodeManagerInitialized = false;

// Builds the core without calling InitializeExtensions, which the default constructor does once
// this one has finished.
KXSimpleVirtualMachine::KXSimpleVirtualMachine(DeferExtensions) : VMCore(mCodeManager, mStaticArea) {}

KXSimpleVirtualMachine::KXSimpleVirtualMachine() : KXSimpleVirtualMachine(DeferExtensions()) {
    InitializeExtensions();
}

// An unknown class does not stop construction: the machine exists unbound, and mbBound records
// that.
KXSimpleVirtualMachine::KXSimpleVirtualMachine(const std::string& className) : KXSimpleVirtualMachine() {
    mbBound = NewClass(className);
    if (!mbBound) {
        HDU::HercPrintf("KXSimpleVirtualMachine::KXSimpleVirtualMachine: Unable to find the name of class %s\n",
                        className.c_str());
    }
}

KXSimpleVirtualMachine::~KXSimpleVirtualMachine() {
    // Only a successful NewClass is paired with DeleteClass.
    if (mbBound) DeleteClass();
}

bool KXSimpleVirtualMachine::Bind(std::string_view className) {
    mbBound = NewClass(className);
    if (!mbBound) {
        // The length is passed along because a string_view need not end in a null character.
        KXError(false, kSource, 103, "Bind failed, unable to find the class %.*s\n",
                static_cast<int>(className.size()), className.data());
    }
    return mbBound;
}

bool KXSimpleVirtualMachine::Initialize(const std::string& path) {
    // A load result of zero or less counts as failure.
    mbIsCodeManagerInitialized = mCodeManager.Load(path.c_str()) > 0;
    if (!mbIsCodeManagerInitialized) {
        HDU::HercPrintf("KXSimpleVirtualMachine::Initialize: Unable to load the bytecode file %s\n", path.c_str());
    }
    return mbIsCodeManagerInitialized;
}

bool KXSimpleVirtualMachine::Initialize(KXFile* file) {
    mbIsCodeManagerInitialized = mCodeManager.Load(file) > 0;
    if (!mbIsCodeManagerInitialized) {
        HDU::HercPrintf("KXSimpleVirtualMachine::Initialize: Unable to load the bytecode from kxfile\n");
    }
    return mbIsCodeManagerInitialized;
}

bool KXSimpleVirtualMachine::InitializeMission(const std::string& missionName) {
    // The name is appended to a folder path, so it must be a plain file name; a refusal also
    // clears the loaded flag.
    if (!KXFile::IsBareLeafName(missionName)) {
        KXError(false, kSource, __LINE__, "KXSimpleVirtualMachine::Initialize: invalid mission name %s\n",
                missionName.c_str());
        mbIsCodeManagerInitialized = false;
        return false;
    }
    return Initialize("Data/Levels/" + missionName);
}

// This affects every machine, as each refers to the same static manager and area.
bool KXSimpleVirtualMachine::Destroy() {
    mbIsCodeManagerInitialized = false;
    mCodeManager.Destroy();
    mStaticArea.Release();
    return true;
}
