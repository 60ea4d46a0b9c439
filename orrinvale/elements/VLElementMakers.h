// The makers of the elements that the mission loaders and the save-game loader create for classes
// of other parts of the game (non-player characters, characters to rescue, script targets,
// scrolls, bonuses, moving scenery, projectiles): each class puts its maker here, and a test puts
// its double's. A loader that meets a record of a kind whose maker is missing stops with a fatal
// report; the save-game loader reports a master code without a row and fails.
#pragma once

#include <cstdint>
#include <unordered_map>

class KXFile;
class VLElement;
class VLPCDescription;

struct VLElementMakers {
    // A new element built with its default constructor; the loader lets it read its record.
    using Plain = VLElement* (*)();
    // A new element that reads its own record from the file ("TOTO").
    using Reading = VLElement* (*)(KXFile& file);
    // A new bonus that reads its own record ("ZORG"); `ransom` receives its quantity when it is a
    // ransom (object type 23), else 0.
    using Bonus = VLElement* (*)(KXFile& file, uint32_t& ransom);
    // The element of a master code, re-created when a save game is loaded; the gang member's
    // description for a playable character (code 1), else null. Null when it cannot be made.
    using Master = VLElement* (*)(VLPCDescription* description);

    // "OILE", "BORG", "BOOM", "SKRO", "TING".
    inline static Plain mpCivilian = nullptr;
    inline static Plain mpSoldier = nullptr;
    inline static Plain mpTarget = nullptr;
    inline static Plain mpScroll = nullptr;
    inline static Plain mpMobile = nullptr;
    inline static Reading mpPCToRescue = nullptr;
    inline static Bonus mpBonus = nullptr;

    // The save-game factory's rows by master code.
    static void SetMasterRow(uint16_t code, Master maker) { Rows()[code] = maker; }
    static Master GetMasterRow(uint16_t code) {
        const auto found = Rows().find(code);
        return found != Rows().end() ? found->second : nullptr;
    }

    // Test seam: no maker and no row.
    static void Reset() {
        mpCivilian = mpSoldier = mpTarget = mpScroll = mpMobile = nullptr;
        mpPCToRescue = nullptr;
        mpBonus = nullptr;
        Rows().clear();
    }

private:
    static std::unordered_map<uint16_t, Master>& Rows() {
        static std::unordered_map<uint16_t, Master> rows;
        return rows;
    }
};
