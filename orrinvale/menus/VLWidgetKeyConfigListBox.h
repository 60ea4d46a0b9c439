// The key configuration list of the shortcut options: one row per key of a key configuration
// (VLKeyConfig), the action's name (menu texts 151 to 178) on the left and its key's name on the
// right. It edits the configuration it is bound to in place.
//
// Choosing a row with the mouse, or releasing Return while the list has the keyboard, starts a
// capture: the row's key is put aside and the row shows no key, and while the capture runs
// neither the arrows nor the window's focus keys act. The next key pressed becomes the row's key,
// and another row that had that key loses it (menu text 233, no key). The reserved keys (Escape,
// both Meta keys, Print and Menu) are refused: the row shows menu text 234, holds no key, and the
// capture goes on. Choosing another row ends the capture, the first row getting its old key back
// if it still holds none. A Return that ends a capture does not start one again on its release.
// A key taken or refused reports code 9 (which makes the select sound).
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/menus/VLUIRendererKeyConfigListBox.h"
#include "orrinvale/menus/VLWidgetListBox.h"

class VLKeyConfig;

class VLWidgetKeyConfigListBox : public VLWidgetListBox<VLUIRendererKeyConfigListBox, std::wstring> {
    using Base = VLWidgetListBox<VLUIRendererKeyConfigListBox, std::wstring>;

public:
    // No capture, no saved key: 65535.
    static constexpr uint16_t kNone = 0xFFFF;
    // The first action name; row i shows menu text kActionNames + i.
    static constexpr uint32_t kActionNames = 151;
    // Shown for a key taken by another row, and for a refused key.
    static constexpr uint32_t kNoKeyText = 233;
    static constexpr uint32_t kRefusedKeyText = 234;
    // Key codes the capture looks at: 0 to 322.
    static constexpr uint16_t kKeyCodes = 323;
    // The event of a key taken or refused.
    static constexpr KXUIMsg kMsgKeyCaptured = KXUIMsgEditEnd;

    VLWidgetKeyConfigListBox();

    // Binds the list; a configuration other than the bound one fills the list from it.
    void SetKeyConfig(VLKeyConfig* keys);
    VLKeyConfig* GetKeyConfig() const { return mpKeys; }
    // Fills the list from the bound configuration, forgets the changed mark, redraws.
    void ReflectKeyConfig();
    // The row's text becomes its action name, "|" and the key text.
    void SetItemKey(uint16_t row, const std::wstring& keyText);
    // The name of a key code: a menu text for the named keys, else the code's own character, not
    // upper-cased. Always true.
    static bool GetKeyString(uint16_t key, std::wstring& text);
    static std::wstring GetKeyString(uint16_t key);
    // Escape (27), right and left Meta (309, 310), Print (316), Menu (319).
    static bool IsKeyReserved(uint16_t key);

    // The list box's pass, then the capture.
    KXUIEvent* ProcessInput(const KXUIInput& input) override;

    // A capture took a key since the list was last filled.
    bool HasChanged() const { return mbChanged; }
    uint16_t GetCaptureRow() const { return muwCaptureRow; }
    uint16_t GetSavedKey() const { return muwSavedKey; }
    bool WasEndedByReturn() const { return mbEndedByReturn; }
    bool IsCapturing() const { return muwCaptureRow != kNone; }

private:
    // Whether this pass starts a capture on the selected row (a click on the rows, or Return's
    // release with the keyboard); clears the Return mark on a release it swallows.
    bool WantsCapture(const KXUIInput& input);
    // The arrows and the window's focus keys on or off.
    void EnableKeys(bool bEnable);
    // The capture row takes the key (or refuses it): the event to report.
    void TakeKey(uint16_t key);

    VLKeyConfig* mpKeys = nullptr;
    bool mbChanged = false;
    uint16_t muwSavedKey = kNone;
    uint16_t muwCaptureRow = kNone;
    bool mbEndedByReturn = false;
    KXUIEvent meventKey;
};

// Compiled once in VLWidgetInstances.cpp.
extern template class KXWidgetListBox<VLUIRendererKeyConfigListBox, std::wstring>;
extern template class VLWidgetListBox<VLUIRendererKeyConfigListBox, std::wstring>;
