// Fails the running test when a native that is not built yet (orrinvale/script/VLScriptPending.def)
// was called without the test declaring it, or when a native the test declares is pending no
// more (its row went: the test should now check what it does). Lives for the test's scope.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "orrinvale/script/VLScriptPending.h"

namespace zrtest {

class ScriptPendingCheck {
public:
    explicit ScriptPendingCheck(std::set<std::string> declared = {}) : mDeclared(std::move(declared)) {
        VLScriptPending::Reset();
    }
    ~ScriptPendingCheck() {
        for (const auto& [name, count] : VLScriptPending::GetCalls()) {
            if (mDeclared.count(name) == 0) {
                ADD_FAILURE() << "the pending native " << name << " was called " << count << " time(s)";
            }
        }
        for (const std::string& name : mDeclared) {
            if (!VLScriptPending::IsPending(name)) {
                ADD_FAILURE() << name << " is no longer pending";
            }
        }
        VLScriptPending::Reset();
    }
    // The test expects calls of that pending native.
    void Declare(const std::string& name) { mDeclared.insert(name); }

    ScriptPendingCheck(const ScriptPendingCheck&) = delete;
    ScriptPendingCheck& operator=(const ScriptPendingCheck&) = delete;

private:
    std::set<std::string> mDeclared;
};

}  // namespace zrtest
