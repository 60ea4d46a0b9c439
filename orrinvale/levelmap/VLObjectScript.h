// The part of a map object that scripts address by a handle: script points, script lines and
// script zones. The script machine finds the whole object from this part by its kind word.
#pragma once

#include <cstdint>
#include <string>

class VLObjectScript {
public:
    // The kinds of script object.
    static constexpr uint32_t kPoint = 0;
    static constexpr uint32_t kLine = 1;
    static constexpr uint32_t kZone = 2;

    explicit VLObjectScript(uint32_t kind) : mulKind(kind) {}
    // Scripts no longer reach the object.
    virtual ~VLObjectScript();

    // Non-zero when the object has a script of its own, whose class name is mstrScriptClass.
    uint32_t mulHasScript = 0;
    uint32_t mulKind;
    std::string mstrScriptClass;
};
