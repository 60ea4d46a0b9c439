// A source of a debriefing text: the mission's statistics after a mission (VLMissionStat), the
// camp report after a return to the camp (VLElmswoldStat). Every wording is a menu text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zozorev/core/Toolbox.h"

class VLDebriefingStat {
public:
    virtual ~VLDebriefingStat() = default;
    virtual std::wstring GetText() const = 0;

    // Menu text `id` formatted with the arguments (a wide string is passed as its characters), at
    // most `limit` characters.
    template <typename... Args>
    static std::wstring FormatMenuText(uint32_t id, uint32_t limit, Args... args) {
        const std::wstring format = Toolbox::GetMenuText(id);
        std::vector<wchar_t> out(limit, L'\0');
        if (myswprintf(out.data(), limit, format.c_str(), args...) < 0) {
            out[limit - 1] = L'\0';
        }
        return out.data();
    }
    // The same, then a new line.
    template <typename... Args>
    static void AppendLine(std::wstring& text, uint32_t id, uint32_t limit, Args... args) {
        text += FormatMenuText(id, limit, args...);
        text += L'\n';
    }

    // A length of time as the player reads it, with its units: minutes and seconds, and hours
    // before them from the first hour on (menu texts 350 and 351).
    static std::wstring FormatDuration(uint32_t seconds) {
        const auto hours = static_cast<int>(seconds / 3600), minutes = static_cast<int>(seconds % 3600 / 60),
                   rest = static_cast<int>(seconds % 60);
        // Numbers only: filled without the formatter of the texts that hold strings, which says on
        // standard error how it rewrote each format.
        return hours == 0 ? Toolbox::FillNumbers(Toolbox::GetMenuText(kMinutesText), {minutes, rest})
                          : Toolbox::FillNumbers(Toolbox::GetMenuText(kHoursText), {hours, minutes, rest});
    }

    static constexpr uint32_t kMinutesText = 350, kHoursText = 351;
    static constexpr uint32_t kLineLimit = 2048;
    static constexpr uint32_t kShortLineLimit = 512;
};
