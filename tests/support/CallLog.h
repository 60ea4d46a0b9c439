// What a recording double was asked: one line per call, the name and the arguments, as
// "PlayFx(470, (10, 20), 9)". Points print as "(x, y)", 3-D points as "(x, y, z)", pointers as
// "null" or "ptr".
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

namespace zrtest {

class CallLog {
public:
    template <typename... Args>
    void Record(const char* name, const Args&... args) {
        std::ostringstream text;
        text << name << '(';
        [[maybe_unused]] const char* separator = "";
        ((text << separator, Print(text, args), separator = ", "), ...);
        text << ')';
        mCalls.push_back(text.str());
    }

    // The calls of that name.
    std::size_t Count(const std::string& name) const {
        return static_cast<std::size_t>(std::count_if(mCalls.begin(), mCalls.end(), [&](const std::string& call) {
            return call.compare(0, name.size() + 1, name + "(") == 0;
        }));
    }

    std::vector<std::string> mCalls;

private:
    template <typename T>
    static void Print(std::ostringstream& text, const T& value) {
        if constexpr (std::is_pointer_v<T>) {
            text << (value == nullptr ? "null" : "ptr");
        } else if constexpr (std::is_same_v<T, bool>) {
            text << (value ? "true" : "false");
        } else if constexpr (std::is_enum_v<T>) {
            text << static_cast<unsigned long long>(value);
        } else if constexpr (std::is_integral_v<T>) {
            text << +value;
        } else if constexpr (std::is_base_of_v<KXGeoPoint2D, T>) {
            text << '(' << value.x << ", " << value.y << ')';
        } else if constexpr (std::is_same_v<T, KXGeoVector3D>) {
            text << '(' << value.x << ", " << value.y << ", " << value.z << ')';
        } else if constexpr (std::is_same_v<T, std::wstring>) {
            text << std::string(value.begin(), value.end());
        } else {
            text << value;
        }
    }
};

// Installs a double as the service in use for a scope, and forgets it at the end.
template <typename Interface>
class Installed {
public:
    explicit Installed(Interface* service) { Interface::mpInstance = service; }
    ~Installed() { Interface::ResetInstance(); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

}  // namespace zrtest
