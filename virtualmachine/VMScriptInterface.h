// What the event interfaces of scripted things share: the thing's script object, and the call
// of one handler (push each argument's 4 bytes in order, call by name, read the result).
#ifndef VIRTUALMACHINE_VMSCRIPTINTERFACE_H
#define VIRTUALMACHINE_VMSCRIPTINTERFACE_H

#include <cstdint>
#include <initializer_list>
#include <string_view>

class VMCore;

class VMScriptInterface {
public:
    explicit VMScriptInterface(VMCore* script = nullptr) : mpScript(script) {}

    VMCore* GetScript() const { return mpScript; }
    void SetScript(VMCore* script) { mpScript = script; }

protected:
    // Calls the handler with the arguments and answers the object's return value after it.
    // Without a script object, or when the call cannot be made (unbound object, missing
    // function), reports and answers 0.
    int32_t Invoke(std::string_view handler, std::initializer_list<uint32_t> arguments = {});
    // An int argument as the 4 bytes pushed for it.
    static uint32_t Word(int32_t value) { return static_cast<uint32_t>(value); }

    VMCore* mpScript;
};

#endif
