#pragma once

#include <string>

// Converts a wide text to the platform's multibyte form in the current locale. A character that
// the locale cannot write leaves the result empty and answers false.
bool g_Wide2Ansi(const wchar_t* text, std::string& result);
