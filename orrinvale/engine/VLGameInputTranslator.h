// The keyboard and the mouse of a frame turned into messages for the input bus: the keys of the
// player's key set (scrolling, zoom, selection, quick actions, quick save and load, the menu and
// console keys) and the mouse at the screen borders (scrolling) or on the wheel (zoom). Keys fire
// on release, except the four scroll keys and the three task-switch pairs, which fire every frame
// while held, and the three switch keys, which report both their press and their release.
//
// The mission loop calls it once a frame with every key group enabled; a menu may call the
// keyboard part with fewer groups. The game object makes the one translator with the mission;
// mpInstance reaches the latest.
#pragma once

#include <cstdint>

#include "zozorev/core/KXArray.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"
#include "zozorev/input/KXInputKeyboardState.h"

class VLGameInputTranslator {
public:
    // The key groups of the keyboard translation's mask: the quick load (with the add key, which
    // chooses the previous quick save), the quick save, the game menu, and everything else but the
    // two keys that always work (entries 33 and 31).
    static constexpr uint32_t MaskQuickLoad = 1;
    static constexpr uint32_t MaskQuickSave = 2;
    static constexpr uint32_t MaskMenu = 4;
    static constexpr uint32_t MaskOther = 8;
    static constexpr uint32_t MaskAll = 15;

    // The key table: entries 0 to 27 are the active profile's key set, 28 to 36 fixed keys (29
    // Escape, 31 Print Screen, 32 the back quote; 30, 33, 34 and 35 the debug keys once bound).
    static constexpr uint16_t KeyCount = 37;
    static constexpr uint16_t ProfileKeyCount = 28;

    // Becomes mpInstance; the key set of the active profile and the fixed keys; no key down.
    VLGameInputTranslator();
    ~VLGameInputTranslator();
    VLGameInputTranslator(const VLGameInputTranslator&) = delete;
    VLGameInputTranslator& operator=(const VLGameInputTranslator&) = delete;

    // The mouse at a screen border outside the dead zones scrolls that way (both ways in a
    // corner); the wheel zooms. Nothing while the user is locked.
    void TranslateMouseInput(const KXGeoPoint2D& screenPoint, int16_t wheel);
    // The key messages of the groups of the mask, compared with the previous call's keys; true
    // when a message was posted. The keys become the previous ones.
    bool TranslateKeyboardInput(const KXInputKeyboardState& keys, uint32_t mask);
    // No key down: keys held across a pause fire no release.
    void ResetState();

    // Screen segments where the mouse does not scroll.
    void ClearDeadZone() { marraySegmentDeadZone.Destroy(); }
    const KXArray<KXGeoSegment2D>& GetDeadZone() const { return marraySegmentDeadZone; }
    void AddToDeadZone(const KXGeoPoint2D& a, const KXGeoPoint2D& b);
    bool IsInDeadZone(const KXGeoPoint2D& point) const;

    // Entries 0 to 27 take the active profile's key codes (unchanged without a profile).
    void ReflectActiveKeyConfig();
    // Binds the debug keys of entries 30, 33, 34 and 35.
    void DeityCall();

    uint16_t GetKey(uint16_t entry) const { return entry < KeyCount ? mauwKeys[entry] : 0; }

    inline static VLGameInputTranslator* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }

private:
    uint8_t maucPreviousKeys[KXInputKeyboardState::kKeyCount] = {};
    KXArray<KXGeoSegment2D> marraySegmentDeadZone;
    uint16_t mauwKeys[KeyCount] = {};
};
