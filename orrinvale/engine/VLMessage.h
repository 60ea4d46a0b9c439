// The messages of the input bus: small values that senders build on the stack and hand to
// VLMessengerInterface::ForwardMessage by reference. A message has a type (simple, mouse, or
// about a playable character), a parameter whose meaning depends on its subtype, and its
// subtype. Subtypes are numbers; those that handlers are named after have names here.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoPoint2D.h"

class VLPCInterface;

enum VLtypeMessage : uint32_t {
    VLtypeMessageSimple = 0,
    VLtypeMessageMouse = 1,
    VLtypeMessagePC = 2,
};

enum VLsubTypeSimpleMessage : uint32_t {
    MSG_SCROLL_DOWN = 1,
    MSG_SCROLL_UP = 2,
    MSG_SCROLL_RIGHT = 3,
    MSG_SCROLL_LEFT = 4,
    MSG_ZOOM_UP = 5,
    MSG_ZOOM_DOWN = 6,
    MSG_ZOOM_UP_START = 7,
    MSG_ZOOM_DOWN_START = 8,
    MSG_ZOOM_UP_END = 9,
    MSG_ZOOM_DOWN_END = 10,
    MSG_QUICK_SAVE = 11,
    MSG_QUICK_LOAD = 12,
    MSG_ADD_KEY_PRESSED = 13,
    MSG_ADD_KEY_RELEASED = 16,
    MSG_UI_HAS_FOCUS = 24,
    MSG_HOLD_ON = 26,
    MSG_HOLD_OFF = 27,
    MSG_LOCK_USER = 28,
    MSG_UNLOCK_USER = 29,
    MSG_STATURE = 33,
    MSG_STATURE_CHANGE_END = 34,
    MSG_PRINT_SCREEN = 35,
    MSG_DISPLAY_CONSOLE = 36,
    MSG_HIDE_CONSOLE = 37,
    MSG_DISPLAY_MENU = 38,
    MSG_SWITCH_MASKED_DISPLAY = 39,
    MSG_SWITCH_TASK = 40,
    MSG_CAMP_START = 41,
    MSG_MISSION_ACCOMPLISHED_ACKNOWLEDGED = 42,
    MSG_SHOW_CAMPAIGN_MAP = 44,
    MSG_RESET_INPUT = 46,
};

// A button event's parameter holds the button bits: 0x01 left click, 0x08 left double click, 0x40
// left drag, 0x02, 0x10, 0x80 the same on the right.
enum VLsubTypeMouseMessage : uint32_t {
    MSG_MOUSE_MOVED = 1,
    MSG_MOUSE_LOCKED_DIRECTION = 2,
    MSG_MOUSE_BUTTONS = 3,
};

// The button events of a mouse message 3, taken apart by side: each side acts only when exactly
// one of its events is set.
struct VLmouseButtons {
    static constexpr uint32_t LeftEvents = 0x49;
    static constexpr uint32_t RightEvents = 0x92;
    static constexpr uint32_t LeftClick = 0x01;
    static constexpr uint32_t LeftDoubleClick = 0x08;
    static constexpr uint32_t LeftDrag = 0x40;
    static constexpr uint32_t RightClick = 0x02;
    static constexpr uint32_t RightDoubleClick = 0x10;
    static constexpr uint32_t RightDrag = 0x80;
};

enum VLsubTypePCMessage : uint32_t {
    MSG_START_MACRO = 1,
    MSG_FIZZLE_MACRO = 2,
    MSG_DELETE_MACRO = 3,
    MSG_ABORT_ALL_MACROS = 4,
    MSG_START_RECORDING_MACRO = 5,
    MSG_STOP_RECORDING_MACRO = 6,
    MSG_UPDATE_RECORDING_MACRO = 7,
    MSG_DO_TETRIS_ON_MACRO = 8,
    MSG_CHANGE_QA_MEMORY = 9,
    MSG_BLINK_MACRO = 10,
    MSG_ENABLE_CHARACTER = 11,
    MSG_DISABLE_CHARACTER = 12,
    MSG_SELECT_CHARACTER = 13,
    MSG_SELECT_CHARACTER_WITH_ECHO = 14,
    MSG_ADD_CHARACTER = 15,
    MSG_ADD_CHARACTER_WITH_ECHO = 16,
    MSG_UNSELECT_CHARACTER = 18,
    MSG_SELECT_ACTION = 22,
    MSG_UNSELECT_ACTION = 23,
    MSG_FOCUS_ACTION = 24,
    MSG_DISABLE_ACTION = 26,
    MSG_ENABLE_ACTION = 27,
    MSG_DISABLE_SLOT = 28,
    MSG_ENABLE_SLOT = 29,
    MSG_DISABLE_ALL_ACTIONS = 30,
    MSG_ENABLE_ALL_ACTIONS = 31,
    MSG_DISABLE_ALL_ACTIONS_FOR_NOW = 32,
    MSG_DROP_ONE = 35,
    MSG_DROP_FIVE = 36,
    MSG_STATURE_CHANGE = 37,
    MSG_TELEPORT = 38,
    MSG_REINFORCEMENT_ARRIVES = 40,
    MSG_SHOW_PC_INFORMATION = 41,
    MSG_HIDE_PC_INFORMATION = 42,
};

class VLMessage {
public:
    explicit VLMessage(VLtypeMessage type, uint32_t parameter = 0) : meType(type), mulParameter(parameter) {}
    virtual ~VLMessage() = default;

    VLtypeMessage meType;
    uint32_t mulParameter;
};

class VLMessageSimple : public VLMessage {
public:
    explicit VLMessageSimple(VLsubTypeSimpleMessage subType, uint32_t parameter = 0)
        : VLMessage(VLtypeMessageSimple, parameter), meSubType(subType) {}

    VLsubTypeSimpleMessage meSubType;
};

class VLMessageMouse : public VLMessage {
public:
    VLMessageMouse(VLsubTypeMouseMessage subType, const KXGeoPoint2D& point, uint32_t parameter = 0)
        : VLMessage(VLtypeMessageMouse, parameter), meSubType(subType), mptPoint(point) {}

    VLsubTypeMouseMessage meSubType;
    // The mouse position on the screen.
    KXGeoPoint2D mptPoint;
};

// About a playable character, or with none about all of them. The character is carried as its
// query interface, which the playable character implements.
class VLMessagePC : public VLMessage {
public:
    VLMessagePC(VLsubTypePCMessage subType, VLPCInterface* pc, uint32_t parameter = 0)
        : VLMessage(VLtypeMessagePC, parameter), meSubType(subType), mpPC(pc) {}

    VLsubTypePCMessage meSubType;
    VLPCInterface* mpPC;
};
