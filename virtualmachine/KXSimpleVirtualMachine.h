// A script object: an interpreter bound by name to one class of the bytecode loaded into the
// program's one code manager, with its own member data.
//
// The process-wide code manager and static area live here, with the loading of a mission's
// bytecode and its release at the mission's end.
//
// Classes derived from this one build on the protected constructor and call
// InitializeExtensions() from their own constructor, once the object has its final type, so
// that their InitializeStaticExtensions() fills the native table.
#ifndef VIRTUALMACHINE_KXSIMPLEVIRTUALMACHINE_H
#define VIRTUALMACHINE_KXSIMPLEVIRTUALMACHINE_H

#include <string>
#include <string_view>

#include "virtualmachine/VMCodeManager.h"
#include "virtualmachine/VMCore.h"
#include "virtualmachine/VMStaticArea.h"

class KXFile;

class KXSimpleVirtualMachine : public VMCore {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/virtualmachine/KXSimpleVirtualMachine";

    // An unbound object.
    KXSimpleVirtualMachine();
    // An object bound to the class of that name, when the loaded bytecode has one.
    explicit KXSimpleVirtualMachine(const std::string& className);
    ~KXSimpleVirtualMachine() override;

    // Binds to the class of that name; false, after a report, when no loaded class has it.
    bool Bind(std::string_view className);
    bool IsBound() const { return mbBound; }

    // Loads the bytecode file at `path` + ".scb" behind the classes already loaded.
    static bool Initialize(const std::string& path);
    // Loads the bytecode from an open file at its position.
    static bool Initialize(KXFile* file);
    // Loads the bytecode of a mission: "Data/Levels/" + name + ".scb". The name may come from a
    // save game, so only a bare leaf name is accepted.
    static bool InitializeMission(const std::string& missionName);
    // Forgets every loaded class and releases the static area. Returns true.
    static bool Destroy();

    static VMCodeManager mCodeManager;
    static VMStaticArea mStaticArea;
    static bool mbIsCodeManagerInitialized;

protected:
    struct DeferExtensions {};
    explicit KXSimpleVirtualMachine(DeferExtensions);

private:
    bool mbBound = false;
};

#endif
