/*
 * Turns the mouse position, the wheel and keyboard records into messages forwarded to the
 * messenger. The keyboard side walks a fixed table of steps, most of which find their key code in
 * mauwKeys, a table filled from the active profile's key configuration, three fixed keys and,
 * after DeityCall, the debug keys. Presses and releases come from comparing the given record with
 * the one kept from the previous call, so each call changes what the next one sees. The mouse side
 * keeps no such memory and acts on the position alone, except along the segments added as dead
 * zones.
 */
#include "orrinvale/engine/VLGameInputTranslator.h"

#include <cstdio>
#include <cstring>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLKeyConfig.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGameInterface.h"

namespace {

// The fixed keys: Escape, Print Screen and the back quote, and the debug keys DeityCall binds.
constexpr uint16_t kEntryEscape = 29;
constexpr uint16_t kEntryPrintScreen = 31;
constexpr uint16_t kEntryBackQuote = 32;
constexpr uint16_t kKeyEscape = 27;
constexpr uint16_t kKeyPrintScreen = 316;
constexpr uint16_t kKeyBackQuote = 96;
constexpr uint16_t kKeyTab = 9;
constexpr uint16_t kKeyRightControl = 305;
constexpr uint16_t kKeyLeftControl = 306;
constexpr uint16_t kKeyLeftAlt = 308;
// Each entry here is read by a step of kSteps, so binding a code to it is enough to make that step
// fire.
constexpr struct {
    uint16_t muwEntry;
    uint16_t muwKey;
} kDebugKeys[] = {{30, 156}, {33, 70}, {34, 207}, {35, 199}};

// The PC message without a name of its own that chooses the action of a rank.
constexpr uint32_t kPCChooseActionRank = 21;

// Released and Pressed fire once per change of the key, while Held and PairHeld fire again on
// every call as long as the keys stay down.
enum class Event : uint8_t { Released, Pressed, Held, PairHeld };

// One test of the keyboard translation. The key is an entry of the key table, or for a pair two
// fixed key codes that must both be held. `mbLockOff`: the user lock must be off. A portrait row
// posts its PC message with the character of that portrait, and only when there is one.
struct Step {
    // An index into mauwKeys, except in a PairHeld step, where it is itself a key code, like
    // muwPairKey.
    uint16_t muwEntry;
    uint16_t muwPairKey;
    Event meEvent;
    // Every bit set here must also be in the caller's mask; 0 lets the step through under any
    // mask.
    uint32_t mulMask;
    bool mbLockOff;
    VLtypeMessage meType;
    // Read as a simple or a PC message according to meType, so the same number means different
    // messages in the two kinds: 21 is used in both.
    uint32_t mulSubType;
    uint32_t mulParameter;
    // The portrait's index, or -1 for a step that needs no character.
    int16_t mwPortrait;
    const char* mpLine;
};

constexpr uint32_t M1 = VLGameInputTranslator::MaskQuickLoad;
constexpr uint32_t M2 = VLGameInputTranslator::MaskQuickSave;
constexpr uint32_t M4 = VLGameInputTranslator::MaskMenu;
constexpr uint32_t M8 = VLGameInputTranslator::MaskOther;
constexpr VLtypeMessage S = VLtypeMessageSimple;
constexpr VLtypeMessage P = VLtypeMessagePC;
constexpr Event R = Event::Released;

// The tests in their order; the last two steps take a row per key (the action ranks, the
// portraits).
constexpr Step kSteps[] = {
    {33, 0, R, 0, false, S, 21, 0, -1, nullptr},
    {kEntryPrintScreen, 0, R, 0, false, S, MSG_PRINT_SCREEN, 0, -1, nullptr},
    {kEntryEscape, 0, R, M4, false, S, MSG_DISPLAY_MENU, 0, -1, nullptr},
    {27, 0, R, M1, false, S, MSG_QUICK_LOAD, 0, -1, nullptr},
    {26, 0, R, M2, false, S, MSG_QUICK_SAVE, 0, -1, nullptr},
    {kEntryBackQuote, 0, R, M8, false, S, MSG_DISPLAY_CONSOLE, 0, -1, "Display console\n"},
    {kKeyTab, kKeyLeftAlt, Event::PairHeld, M8, false, S, MSG_SWITCH_TASK, 0, -1, "ALTTAB\n"},
    {kKeyEscape, kKeyLeftControl, Event::PairHeld, M8, false, S, MSG_SWITCH_TASK, 0, -1, nullptr},
    {kKeyEscape, kKeyRightControl, Event::PairHeld, M8, false, S, MSG_SWITCH_TASK, 0, -1, nullptr},
    {30, 0, R, M8, false, S, 23, 0, -1, nullptr},
    // The add key (Left Shift) is also the quick load's: with it the quick-load key loads the
    // previous quick save, in a menu that lets only the quick load through too (the debriefing).
    {16, 0, Event::Pressed, M1, true, S, 13, 0, -1, nullptr},
    {25, 0, Event::Pressed, M8, true, S, 14, 0, -1, nullptr},
    {21, 0, Event::Pressed, M8, true, S, 15, 0, -1, nullptr},
    {16, 0, R, M1, true, S, 16, 0, -1, nullptr},
    {25, 0, R, M8, true, S, 17, 0, -1, nullptr},
    {21, 0, R, M8, true, S, 18, 0, -1, nullptr},
    {35, 0, R, M8, true, P, MSG_TELEPORT, 0, -1, nullptr},
    {17, 0, R, M8, true, S, MSG_SWITCH_MASKED_DISPLAY, 0, -1, nullptr},
    {36, 0, R, M8, true, S, 20, 0, -1, nullptr},
    {23, 0, R, M8, true, P, MSG_START_MACRO, 0, -1, nullptr},
    {24, 0, R, M8, true, P, MSG_ABORT_ALL_MACROS, 0, -1, nullptr},
    {13, 0, R, M8, true, P, MSG_UNSELECT_CHARACTER, 0, -1, nullptr},
    {12, 0, R, M8, true, P, MSG_SELECT_CHARACTER, 0, -1, nullptr},
    {34, 0, R, M8, true, S, 19, 0, -1, nullptr},
    {4, 0, Event::Held, M8, true, S, MSG_SCROLL_LEFT, 0, -1, nullptr},
    {5, 0, Event::Held, M8, true, S, MSG_SCROLL_RIGHT, 0, -1, nullptr},
    {2, 0, Event::Held, M8, true, S, MSG_SCROLL_UP, 0, -1, nullptr},
    {3, 0, Event::Held, M8, true, S, MSG_SCROLL_DOWN, 0, -1, nullptr},
    {1, 0, R, M8, true, S, MSG_ZOOM_DOWN, 0, -1, nullptr},
    {0, 0, R, M8, true, S, MSG_ZOOM_UP, 0, -1, nullptr},
    {18, 0, R, M8, true, P, kPCChooseActionRank, 0, -1, nullptr},
    {19, 0, R, M8, true, P, kPCChooseActionRank, 1, -1, nullptr},
    {20, 0, R, M8, true, P, kPCChooseActionRank, 2, -1, nullptr},
    {7, 0, R, M8, true, P, MSG_SELECT_CHARACTER_WITH_ECHO, 0, 0, nullptr},
    {8, 0, R, M8, true, P, MSG_SELECT_CHARACTER_WITH_ECHO, 0, 1, nullptr},
    {9, 0, R, M8, true, P, MSG_SELECT_CHARACTER_WITH_ECHO, 0, 2, nullptr},
    {10, 0, R, M8, true, P, MSG_SELECT_CHARACTER_WITH_ECHO, 0, 3, nullptr},
    {11, 0, R, M8, true, P, MSG_SELECT_CHARACTER_WITH_ECHO, 0, 4, nullptr},
};

// The state of a key code in a keyboard record; no key (0) and codes past the record are never
// down.
bool IsDown(const uint8_t* keys, uint16_t code) {
    // The range is tested before the read, so a configured code past the record never indexes it.
    return code != 0 && code < KXInputKeyboardState::kKeyCount && keys[code] != 0;
}

}  // namespace

VLGameInputTranslator::VLGameInputTranslator() {
    mpInstance = this;
    ReflectActiveKeyConfig();
    // Written after the profile's keys, so these three codes replace whatever the profile put in
    // their entries.
    mauwKeys[kEntryEscape] = kKeyEscape;
    mauwKeys[kEntryPrintScreen] = kKeyPrintScreen;
    mauwKeys[kEntryBackQuote] = kKeyBackQuote;
    ResetState();
}

VLGameInputTranslator::~VLGameInputTranslator() {
    // A translator constructed later has taken over the pointer, and must stay registered when
    // this one goes.
    if (mpInstance == this) {
        mpInstance = nullptr;
    }
}

// Makes every key count as up before the next record. A key held across the reset therefore reads
// as newly pressed, and one let go before the next call posts no release.
void VLGameInputTranslator::ResetState() { std::memset(maucPreviousKeys, 0, sizeof(maucPreviousKeys)); }

void VLGameInputTranslator::AddToDeadZone(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
    marraySegmentDeadZone.InsertLast(KXGeoSegment2D(a, b));
}

bool VLGameInputTranslator::IsInDeadZone(const KXGeoPoint2D& point) const {
    for (int32_t i = 0; i < marraySegmentDeadZone.GetSize(); ++i) {
        if (marraySegmentDeadZone[i].IsIntersecting(point)) {
            return true;
        }
    }
    return false;
}

// Without a profile the table keeps its present codes. A configuration shorter than
// ProfileKeyCount changes only its own entries, and a longer one is cut there.
void VLGameInputTranslator::ReflectActiveKeyConfig() {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if (profile == nullptr) {
        return;
    }
    const VLKeyConfig& keys = profile->GetKeyConfig();
    const uint16_t count = keys.GetKeyCount() < ProfileKeyCount ? keys.GetKeyCount() : ProfileKeyCount;
    for (uint16_t entry = 0; entry < count; ++entry) {
        mauwKeys[entry] = keys[entry];
    }
}

// Entry 35, for example, takes code 199, after which releasing that key posts MSG_TELEPORT if the
// mask has MaskOther and the user lock is off.
void VLGameInputTranslator::DeityCall() {
    for (const auto& debug : kDebugKeys) {
        mauwKeys[debug.muwEntry] = debug.muwKey;
    }
}

void VLGameInputTranslator::TranslateMouseInput(const KXGeoPoint2D& screenPoint, int16_t wheel) {
    VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if (bus == nullptr || bus->IsUserLocked()) {
        return;
    }
    const float width = profile != nullptr ? static_cast<float>(static_cast<uint16_t>(profile->GetScreenWidth())) : 0.0f;
    const float height = profile != nullptr ? static_cast<float>(static_cast<uint16_t>(profile->GetScreenHeight())) : 0.0f;
    // Posts on each call while the pointer stays at the border, so scrolling goes on without
    // movement; in a corner two directions are posted.
    const auto scroll = [&](bool atBorder, VLsubTypeSimpleMessage message) {
        if (atBorder && !IsInDeadZone(screenPoint)) {
            bus->ForwardMessage(VLMessageSimple(message));
        }
    };
    // Without a profile the width would be 0 and the right border test x >= -2, true across the
    // whole screen, so the border tests need a profile.
    if (profile != nullptr) {
        scroll(screenPoint.x <= 1.0f, MSG_SCROLL_LEFT);
        // With a width of 800 this starts at x = 798, two pixels wide like the left border's 0 and
        // 1.
        scroll(screenPoint.x >= width - 2.0f, MSG_SCROLL_RIGHT);
        scroll(screenPoint.y <= 1.0f, MSG_SCROLL_UP);
        scroll(screenPoint.y >= height - 2.0f, MSG_SCROLL_DOWN);
    }
    // Only the sign of the wheel counts: a larger turn still posts one zoom step per call.
    if (wheel > 0) {
        bus->ForwardMessage(VLMessageSimple(MSG_ZOOM_UP));
    } else if (wheel < 0) {
        bus->ForwardMessage(VLMessageSimple(MSG_ZOOM_DOWN));
    }
}

// Several steps may fire in one call, in table order; the result tells whether at least one
// message was forwarded.
bool VLGameInputTranslator::TranslateKeyboardInput(const KXInputKeyboardState& keys, uint32_t mask) {
    VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    bool posted = false;
    for (const Step& step : kSteps) {
        // Leaves the loop rather than the method, so the record is still saved below and keys
        // already held do not look newly pressed once a messenger exists.
        if (bus == nullptr) {
            break;
        }
        if ((mask & step.mulMask) != step.mulMask || (step.mbLockOff && bus->IsUserLocked())) {
            continue;
        }
        bool fires = false;
        if (step.meEvent == Event::PairHeld) {
            fires = IsDown(keys.keys, step.muwEntry) && IsDown(keys.keys, step.muwPairKey);
        } else {
            // The same code is looked up in both records, so a change is always that of the
            // currently bound key.
            const uint16_t code = mauwKeys[step.muwEntry];
            const bool down = IsDown(keys.keys, code);
            const bool wasDown = IsDown(maucPreviousKeys, code);
            fires = step.meEvent == Event::Held      ? down
                    : step.meEvent == Event::Pressed ? down && !wasDown
                                                     : !down && wasDown;
        }
        if (!fires) {
            continue;
        }
        VLPCInterface* pc = nullptr;
        if (step.mwPortrait >= 0) {
            VLGameInterface* game = VLGameInterface::mpInstance;
            pc = game != nullptr ? game->GetCharacterForPortraitIndex(static_cast<uint16_t>(step.mwPortrait)) : nullptr;
            // An empty portrait drops the step before its line or message, and does not count as
            // posted.
            if (pc == nullptr) {
                continue;
            }
        }
        if (step.mpLine != nullptr) {
            std::fputs(step.mpLine, stderr);
        }
        if (step.meType == VLtypeMessageSimple) {
            bus->ForwardMessage(VLMessageSimple(VLsubTypeSimpleMessage(step.mulSubType), step.mulParameter));
        } else {
            // The character is null for PC steps without a portrait.
            bus->ForwardMessage(VLMessagePC(VLsubTypePCMessage(step.mulSubType), pc, step.mulParameter));
        }
        posted = true;
    }
    // Saved even when steps were masked or locked out, so a key released meanwhile is not reported
    // later.
    std::memcpy(maucPreviousKeys, keys.keys, sizeof(maucPreviousKeys));
    return posted;
}
