// The input bus as the world sees it. The bus (VLMessenger) interprets each message (it may
// change its switches, send other messages first, or swallow it) and hands it to every
// subscriber in subscription order, the engine first. It also keeps input state that the world
// reads directly: the switches below.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoPolyLine2DFwd.h"
#include "zozorev/geometry/KXGeoVector2D.h"

class KXFile;
class VLMessage;
class VLReceiverInterface;

class VLMessengerInterface {
public:
    virtual ~VLMessengerInterface() = default;

    virtual void Subscribe(VLReceiverInterface* receiver) = 0;
    // Removes the first entry equal to it; nothing when absent.
    virtual void Unsubscribe(VLReceiverInterface* receiver) = 0;
    // Interprets and forwards; re-entrant.
    virtual void ForwardMessage(const VLMessage& message) = 0;
    // End-of-frame upkeep: counts the frames the mouse stands still, drops the overlay focus.
    virtual void BringDownState() = 0;
    // Forgets the transient input state (keys held, gesture, mouse trail, skipped click).
    virtual void Reset() = 0;
    // The bus's part of a save game and its user-lock byte; false after a report.
    virtual bool Serialize(KXFile& file) = 0;
    virtual bool SerializeLockUser(KXFile& file) = 0;

    // The sword gesture's mouse trail: its shape relative to a screen point and a facing (0 no
    // stroke, 1 unknown, 2 to 10 the recognised strokes), drawing it, replacing it.
    virtual uint32_t EvaluateMouseWay(const KXGeoPoint2D& screenPoint, const KXGeoVector2D& facing) = 0;
    virtual void DisplayMouseWay(uint16_t level) = 0;
    virtual void SetMouseWay(const KXGeoPolyLine2DList& way) = 0;

    // Switches -----------------------------------------------------------------------------------
    // The action the player has chosen, 0 none.
    virtual VLaction GetChosenAction() const = 0;
    // The next order is being recorded into a quick-action slot, and which.
    virtual bool IsRecordingQuickAction() const = 0;
    // The recording switch as the last commit saved it.
    virtual bool IsRecordingAtClick() const = 0;
    virtual uint16_t GetRecordedSlot() const = 0;
    // Keys held: add to the selection, view, action suspended.
    virtual bool IsModifierAdd() const = 0;
    virtual bool IsModifierView() const = 0;
    virtual bool IsActionSuspended() const = 0;
    // View mode chosen on the overlay.
    virtual bool IsViewElement() const = 0;
    // A left drag has started a sword gesture.
    virtual bool IsGestureArmed() const = 0;
    virtual bool IsUserLocked() const = 0;
    // Elements hidden behind scenery are drawn as outlines.
    virtual bool IsOutlineDisplay() const = 0;
    // The no-action double click and drag selection do nothing.
    virtual bool IsNoActionBlock() const = 0;
    // The mouse is over the overlay this frame.
    virtual bool IsUIHasFocus() const = 0;
    // The last mouse position on the screen, and the frames it has not moved.
    virtual KXGeoPoint2D GetMousePosition() const = 0;
    virtual uint32_t GetStillFrames() const = 0;
    // The next left click is not committed (VLEngine::IgnoreMouseEvent / AcceptMouseEvent).
    virtual void SetSkipNextClick(bool skip) = 0;
    // The mission loop's switches: frames paced at 400 ms, no pacing at all, a frame captured
    // each frame, the information overlay shown.
    virtual bool IsSlowFrames() const = 0;
    virtual bool IsNoFramePacing() const = 0;
    virtual bool IsCapture() const = 0;
    virtual bool IsShowInfo() const = 0;
    // The console's frame-rate command: the information overlay shows from the next Reset on.
    virtual void SetShowInfoRequest(bool show) = 0;
    // The mouse is held in place and reports only directions, and the level they moved (0 to 6).
    virtual bool IsMouseLocked() const = 0;
    virtual uint16_t GetLockedMouseLevel() const = 0;
    // Commits now what a left click commits: the saved recording switch, chosen action and mouse
    // point take the current values.
    virtual void Commit() = 0;

    // The bus in use (null before one is installed); tests install the recording double.
    inline static VLMessengerInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
