/*
 * Lets the player rebind keys in a list whose row i stands for key i of the bound configuration.
 * Each input pass runs the ordinary list box first, then compares the selection with the capture
 * row to cancel or start a capture, and finally scans the keyboard for a newly pressed key. The
 * capture row and the saved key carry a capture from pass to pass, and every edit goes to both the
 * configuration and the row text so that the two agree.
 */
#include "orrinvale/menus/VLWidgetKeyConfigListBox.h"

#include <array>

#include "orrinvale/engine/VLKeyConfig.h"
#include "orrinvale/menus/VLFocusManager.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/ui/KXUIKeyboard.h"

namespace {

constexpr uint16_t kKeyReturn = 13;
// One more than the highest named code, 316, so a key must be tested against it before it indexes
// the table.
constexpr uint16_t kNamedKeys = 317;

// The menu text of each named key code (0 for a key without one).
constexpr std::array<uint16_t, kNamedKeys> MakeKeyNames() {
    std::array<uint16_t, kNamedKeys> names{};
    // Code 0 needs a name because a row without a key holds 0, which would otherwise be shown as a
    // null character.
    names[0] = 233;    // no key
    names[8] = 189;    // backspace
    names[9] = 225;    // tab
    names[13] = 203;   // return
    names[19] = 232;   // pause
    names[27] = 190;   // escape
    names[32] = 188;   // space
    names[127] = 222;  // delete
    // The texts do not follow digit order, hence the table: code 256 (digit 0) gives 219, while
    // code 257 (digit 1) gives 216.
    constexpr uint16_t keypadDigits[10] = {219, 216, 217, 218, 213, 214, 215, 210, 211, 212};
    for (uint16_t i = 0; i < 10; ++i) names[256 + i] = keypadDigits[i];
    names[266] = 220;  // keypad period
    names[267] = 205;  // keypad divide
    names[268] = 206;  // keypad multiply
    names[269] = 207;  // keypad minus
    names[270] = 208;  // keypad plus
    names[271] = 209;  // keypad enter
    names[273] = 179;  // up
    names[274] = 180;  // down
    names[275] = 182;  // right
    names[276] = 181;  // left
    names[277] = 221;  // insert
    names[278] = 228;  // home
    names[279] = 229;  // end
    names[280] = 226;  // page up
    names[281] = 227;  // page down
    for (uint16_t i = 0; i < 12; ++i) names[282 + i] = static_cast<uint16_t>(191 + i);  // F1 to F12
    names[300] = 204;  // num lock
    names[301] = 185;  // caps lock
    names[302] = 231;  // scroll lock
    names[303] = 184;  // right shift
    names[304] = 183;  // left shift
    names[305] = 187;  // right ctrl
    names[306] = 186;  // left ctrl
    names[307] = 224;  // right alt
    names[308] = 223;  // left alt
    names[316] = 230;  // print
    return names;
}

constexpr std::array<uint16_t, kNamedKeys> kKeyNames = MakeKeyNames();

}  // namespace

VLWidgetKeyConfigListBox::VLWidgetKeyConfigListBox() { AddSound(kMsgKeyCaptured, VLNoisySelect); }

// Binding the same pointer again does nothing, so after outside edits to that configuration call
// ReflectKeyConfig instead. The list never frees the configuration, and null empties the list.
void VLWidgetKeyConfigListBox::SetKeyConfig(VLKeyConfig* keys) {
    if (keys == mpKeys) return;
    mpKeys = keys;
    ReflectKeyConfig();
}

void VLWidgetKeyConfigListBox::ReflectKeyConfig() {
    DeleteAllItems();
    if (mpKeys != nullptr) {
        for (uint16_t i = 0; i < mpKeys->GetKeyCount(); ++i) {
            const std::wstring action = Toolbox::GetMenuText(kActionNames + i);
            // The action name is also stored alone as the item's value, from which SetItemKey
            // rebuilds the row without the old key text.
            AddItem(action + L"|" + GetKeyString((*mpKeys)[i]), action, 0);
        }
    }
    mbChanged = false;
    mbListChanged[0] = mbListChanged[1] = true;
}

void VLWidgetKeyConfigListBox::SetItemKey(uint16_t row, const std::wstring& keyText) {
    if (row >= GetItemCount()) return;
    SetItemText(row, GetItem(row) + L"|" + keyText);
}

bool VLWidgetKeyConfigListBox::GetKeyString(uint16_t key, std::wstring& text) {
    // Codes from 317 up and unnamed ones fall through to the character: 97 gives "a", while 13
    // gives menu text 203.
    if (key < kNamedKeys && (kKeyNames[key] != 0)) {
        text = Toolbox::GetMenuText(kKeyNames[key]);
        return true;
    }
    // The key code is the character, as typed without shift: letters stay lower case.
    text.assign(1, static_cast<wchar_t>(key));
    return true;
}

std::wstring VLWidgetKeyConfigListBox::GetKeyString(uint16_t key) {
    std::wstring text;
    GetKeyString(key, text);
    return text;
}

bool VLWidgetKeyConfigListBox::IsKeyReserved(uint16_t key) {
    return key == 27 || key == 309 || key == 310 || key == 316 || key == 319;
}

void VLWidgetKeyConfigListBox::EnableKeys(bool bEnable) {
    // Two separate switches are needed: the manager steps between the window's widgets, while the
    // list handles its own arrows and Return.
    if (mpFocusManager != nullptr) mpFocusManager->SetNavigationEnable(bEnable);
    SetKeysEnabled(bEnable);
}

// ProcessInput calls this only with a valid selected row that is not already being captured.
// Clicks on the scrollbar are left out, so scrolling does not start a capture.
bool VLWidgetKeyConfigListBox::WantsCapture(const KXUIInput& input) {
    const KXGeoPoint2D& point = input.mpointPosition;
    if (input.Has(KXUIMouseLeftClick) && mboxPosition.IsInside(point) &&
        !mrenderer.GetScrollbarPosition().IsInside(point))
        return true;
    const KXUIKeyboard* keyboard = input.mpKeyboard;
    const bool bReturnUp = keyboard != nullptr && keyboard->HasKeyChanged(kKeyReturn) &&
                           keyboard->GetStateOfKey(kKeyReturn) == KXUIKeyboard::kUp;
    if (!bReturnUp) return false;
    if (!mbEndedByReturn && IsActive()) return true;
    // The release of the Return that ended the last capture.
    if (mbEndedByReturn) mbEndedByReturn = false;
    return false;
}

// Needs a bound configuration and a running capture, since it indexes with the capture row
// unchecked.
void VLWidgetKeyConfigListBox::TakeKey(uint16_t key) {
    VLKeyConfig& keys = *mpKeys;
    if (IsKeyReserved(key)) {
        // The capture row and saved key are kept, so choosing another row can still restore the
        // old key.
        keys[muwCaptureRow] = 0;
        SetItemKey(muwCaptureRow, Toolbox::GetMenuText(kRefusedKeyText));
        return;
    }
    // Looked up before the key is written, while the capture row still holds 0, so the search
    // cannot find the capture row itself.
    const uint16_t other = keys.GetKeyIndex(key);
    if (other != kNone) {
        keys[other] = 0;
        SetItemKey(other, Toolbox::GetMenuText(kNoKeyText));
    }
    SetItemKey(muwCaptureRow, GetKeyString(key));
    keys[muwCaptureRow] = key;
    mbChanged = true;
    muwCaptureRow = kNone;
    muwSavedKey = kNone;
    // The capture ends on the press of Return; the mark lets WantsCapture ignore the release that
    // follows.
    mbEndedByReturn = key == kKeyReturn;
}

KXUIEvent* VLWidgetKeyConfigListBox::ProcessInput(const KXUIInput& input) {
    KXUIEvent* events = Base::ProcessInput(input);
    if (mpKeys == nullptr) return events;
    // Done after the list's own pass, so a captured Down does not also move the selection in the
    // pass that takes it.
    if (!IsCapturing()) EnableKeys(true);

    const uint16_t selected = GetIndexOfSelectedItem();
    if (selected != muwCaptureRow) {
        if (IsCapturing()) {
            // The saved key may itself be 0, in which case the row shows the no key text again.
            if ((*mpKeys)[muwCaptureRow] == 0) {
                (*mpKeys)[muwCaptureRow] = muwSavedKey;
                SetItemKey(muwCaptureRow, GetKeyString(muwSavedKey));
            }
            muwSavedKey = kNone;
            muwCaptureRow = kNone;
        }
        // Runs right after the cancellation above, so one click on another row both ends the old
        // capture and starts the new one.
        if (selected != kNone && selected < GetItemCount() && WantsCapture(input)) {
            muwCaptureRow = selected;
            muwSavedKey = (*mpKeys)[selected];
            SetItemKey(selected, std::wstring());
            (*mpKeys)[selected] = 0;
            EnableKeys(false);
        }
    }

    if (!IsCapturing() || input.mpKeyboard == nullptr) return events;
    // Only the lowest newly pressed code is handled in a pass: with 97 and 98 together, 97 is
    // taken. A Return release that has just started a capture is up, not held, and so is not
    // taken.
    for (uint16_t key = 0; key < kKeyCodes; ++key) {
        if (!input.mpKeyboard->HasKeyChanged(key) || input.mpKeyboard->GetStateOfKey(key) != KXUIKeyboard::kHeld)
            continue;
        TakeKey(key);
        meventKey.Set(kMsgKeyCaptured, this, 0);
        // The key event goes ahead of the list's own events, which stay chained behind it.
        meventKey.mpNext = events;
        ProcessEvents2MakeNoise(&meventKey, mulInputState, false);
        return &meventKey;
    }
    return events;
}
