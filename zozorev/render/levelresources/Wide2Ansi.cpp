#include "zozorev/render/levelresources/Wide2Ansi.h"

#include <cwchar>

bool g_Wide2Ansi(const wchar_t* text, std::string& result) {
    result.clear();
    // The length first, so that the buffer fits however many bytes each character takes.
    std::mbstate_t state{};
    const wchar_t* source = text;
    const size_t length = std::wcsrtombs(nullptr, &source, 0, &state);
    if (length == static_cast<size_t>(-1)) return false;
    result.resize(length);
    state = std::mbstate_t{};
    source = text;
    std::wcsrtombs(result.data(), &source, length, &state);
    return true;
}
