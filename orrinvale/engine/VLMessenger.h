// The input bus of the mission: every key, mouse and gamepad input that reaches the mission, the
// overlay's buttons and a few notices of the world (a character killed, actions enabled or
// disabled, the user locked by a script) travel through it as messages (VLMessage). Before it
// hands a message to its subscribers it keeps the input state that the world reads directly (the
// modifier keys held, the chosen action, the recording of a quick action, the user and mouse
// locks, the mouse position and how long it stood still, the sword gesture's trail), and it
// rewrites, splits or swallows some messages. A message it lets through reaches every subscriber
// in subscription order: in a mission the engine first, then the game object.
//
// What it reads of the world: the engine's selection (its ordered list of selected characters),
// its list of playable characters, which of them may be selected and whether a selected one
// fights with the sword (VLEngine); of a character its actions by slot and their disabled
// flags, and its portrait's action buttons (VLPCInterface, VLPortraitInterface). Without an
// engine nothing is selected and no character is known.
//
// The sword gesture (VLMessenger_Gestures.cpp): while a selected character fights and a left drag
// armed the gesture, the mouse positions are kept as a trail of at most 350 screen points, each
// with an intensity that starts at 112.5 and fades as the trail is drawn each frame; the engine
// asks the bus to classify the trail's shape into a stroke when the next left click reaches it.
//
// One bus for the program (GetInstance), main thread only. The only value it shares with another
// thread is KXThreadedInput::mbMouseLocked, which it writes and the input thread reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

class KXDrawViewport;
class VLEngine;

// The stroke a trail is classified as: 0 none (fewer than two points, or a small trail), 1 not
// recognised, 2 to 10 the strokes A to I.
enum VLmouseWayPattern : uint32_t {};

class VLMessenger : public VLMessengerInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLMessenger";

    // The trail's longest length, the intensity of a new point and the trail brush's resource.
    static constexpr uint32_t kMaxTrailPoints = 350;
    static constexpr float kNewPointIntensity = 112.5f;
    static constexpr int32_t kTrailBrushResource = 70;

    // The program's bus, built on first use; it is also the bus in use
    // (VLMessengerInterface::mpInstance).
    static VLMessenger* GetInstance();
    // Test seam: deletes the program's bus.
    static void DeleteInstance();

    // Every switch off, every number 0, every point (0, 0), the trail empty; the trail's colour
    // tables from the brush picture (resource 70) when the draw and resource managers have it.
    VLMessenger();
    // Stops being the bus in use.
    ~VLMessenger() override;
    VLMessenger(const VLMessenger&) = delete;
    VLMessenger& operator=(const VLMessenger&) = delete;

    void Subscribe(VLReceiverInterface* receiver) override;
    void Unsubscribe(VLReceiverInterface* receiver) override;
    // In this order: a locked user's mouse moves and button events are dropped; a message of an
    // unknown type is written to the error stream and dropped; the message's own rule runs (it
    // may change the state, send other messages through the bus first, or swallow the message);
    // the subscribers receive it; the follow-up messages of its rule are sent through the bus.
    // Re-entrant: receivers may send, subscribe and unsubscribe from inside.
    void ForwardMessage(const VLMessage& message) override;
    void BringDownState() override;
    void Reset() override;
    // The tag "VLMessenger", the no-action block, the mouse lock and its level, the chosen
    // action, from version 17 on the outline display, then a Reset; a stream of version 41 or
    // lower carries one more byte after it.
    bool Serialize(KXFile& file) override;
    // One byte, the user lock. Reading a value other than the current one sends simple 28 (lock)
    // or 29 (unlock) through the bus.
    bool SerializeLockUser(KXFile& file) override;

    // Gestures (VLMessenger_Gestures.cpp) --------------------------------------------------------
    // The stroke of the trail, against the reference direction (the fighting character's facing
    // as a unit screen vector); the point is not used. The trail is not changed.
    uint32_t EvaluateMouseWay(const KXGeoPoint2D& point, const KXGeoVector2D& reference) override;
    // Draws the whole trail onto the screen and fades its intensities; the argument is not used.
    void DisplayMouseWay(uint16_t frame) override;
    void SetMouseWay(const KXGeoPolyLine2DList& way) override { mMouseWay = way; }
    // One brush column at the point, with an intensity (0 to about 112), into the locked screen.
    void DrawMouseTrailPattern(const KXGeoPoint2D& point, uint16_t intensity, KXDrawViewport& viewport);
    // The five shape tests of the classifier (A, B the trail's ends; M the centre of its box;
    // a, b, c, d the indices of the first points reaching the smallest x + y, the largest x + y, the
    // largest x - y and the smallest x - y; maxNeg and maxPos the trail's largest distances on
    // either side of the chord); each answers its stroke or 0.
    static uint32_t CheckThrustAB(const KXGeoVector2D& reference, const KXGeoPoint2D& a, const KXGeoPoint2D& b);
    static uint32_t CheckThrustC(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    static uint32_t CheckThrustDE(const KXGeoVector2D& reference, const KXGeoPoint2D& a, const KXGeoPoint2D& b);
    static uint32_t CheckThrustFG(const KXGeoPoint2D& a, const KXGeoPoint2D& b, float maxNeg, float maxPos);
    static uint32_t CheckThrustHI(const KXGeoPoint2D& a, const KXGeoPoint2D& b, const KXGeoPoint2D& centre, uint32_t ia,
                                  uint32_t ib, uint32_t ic, uint32_t id);
    // Whether two segments of the trail that do not follow each other meet (the trail as a
    // polyline answers IsSelfIntersecting the same, more slowly).
    bool IsTrailCrossingItself();
    // The brush's height, its profile and the colours of its 32 levels (level k from 1, row i at
    // (k - 1) n + i).
    uint16_t GetTrailProfileLength() const { return muwTrailProfileLength; }
    const uint16_t* GetTrailProfile() const { return mpTrailProfile.get(); }
    const uint16_t* GetTrailColours() const { return mpTrailColours.get(); }
    // Builds the profile and the colour tables from a brush column (the blue channel of each
    // row's pixel), for a 5-6-5 screen (pixel mode 16) or a 5-5-5 one (any other).
    void BuildTrailTables(const std::vector<uint16_t>& brushColumn, uint16_t pixelMode);

    // Switches ---------------------------------------------------------------------------------
    VLaction GetChosenAction() const override { return VLaction(muwChosenAction); }
    bool IsRecordingQuickAction() const override { return mbRecordingQuickAction; }
    bool IsRecordingAtClick() const override { return mbRecordingAtClick; }
    uint16_t GetRecordedSlot() const override { return muwRecordedSlot; }
    bool IsModifierAdd() const override { return mbModifierAdd; }
    bool IsModifierView() const override { return mbModifierView; }
    bool IsActionSuspended() const override { return mbActionSuspended; }
    bool IsViewElement() const override { return mbViewElement; }
    bool IsGestureArmed() const override { return mbGestureArmed; }
    bool IsUserLocked() const override { return mbUserLocked; }
    bool IsOutlineDisplay() const override { return mbOutlineDisplay; }
    bool IsNoActionBlock() const override { return mbNoActionBlock; }
    bool IsUIHasFocus() const override { return mbUIHasFocus; }
    KXGeoPoint2D GetMousePosition() const override { return mptMouse; }
    uint32_t GetStillFrames() const override { return mulStillFrames; }
    void SetSkipNextClick(bool skip) override { mbSkipNextClick = skip; }
    // What a left click commits: the chosen action, the recording switch and the mouse position
    // at the click.
    void Commit() override;
    bool IsSlowFrames() const override { return mbSlowFrames; }
    bool IsNoFramePacing() const override { return mbNoFramePacing; }
    bool IsCapture() const override { return mbCapture; }
    bool IsShowInfo() const override { return mbShowInfo; }
    void SetShowInfoRequest(bool show) override { mbShowInfoRequest = show; }
    bool IsMouseLocked() const override { return mbMouseLocked; }
    uint16_t GetLockedMouseLevel() const override { return muwLockedMouseLevel; }

    // The subscribers in subscription order; one subscribed twice is called twice.
    std::vector<VLReceiverInterface*> mvecSubscribers;
    bool mbModifierAdd = false;
    bool mbModifierView = false;
    // The action-suspend key is held and dropped the chosen action.
    bool mbActionSuspended = false;
    bool mbOutlineDisplay = false;
    bool mbSlowFrames = false;
    bool mbViewElement = false;
    // Never set by the bus; saved.
    bool mbNoActionBlock = false;
    // Set by nothing in the game; Reset clears it.
    bool mbNoFramePacing = false;
    bool mbShowInfo = false;
    // Copied into mbShowInfo by Reset, then cleared.
    bool mbShowInfoRequest = false;
    bool mbGestureArmed = false;
    bool mbRecordingQuickAction = false;
    // mbRecordingQuickAction as it was at the last left click.
    bool mbRecordingAtClick = false;
    bool mbCapture = false;
    bool mbUserLocked = false;
    // The mouse is over the overlay this frame.
    bool mbUIHasFocus = false;
    uint16_t muwRecordedSlot = 0;
    bool mbMouseLocked = false;
    // 0 to 6.
    uint16_t muwLockedMouseLevel = 0;
    // The sword gesture's trail on the screen, oldest first, and the intensity of each point.
    KXGeoPolyLine2DList mMouseWay;
    KXList<float> mlistTrailIntensity;
    KXGeoPoint2D mptMouse;
    KXGeoPoint2D mptMousePrevious;
    KXGeoPoint2D mptMouseAtClick;
    uint32_t mulStillFrames = 0;
    uint16_t muwChosenAction = 0;
    uint16_t muwChosenActionAtClick = 0;
    uint16_t muwActionBeforeRecording = 0;
    bool mbSkipNextClick = false;

private:
    // The rules of the three types: false swallows the message.
    bool ApplySimpleRule(const VLMessageSimple& message);
    bool ApplyMouseRule(const VLMessageMouse& message);
    bool ApplyPCRule(const VLMessagePC& message);
    void ApplySelectRule(const VLMessagePC& message, bool& forward);
    void ApplyChooseActionRule(const VLMessagePC& message);
    void SendFollowUps(const VLMessage& message);
    // Hands the message to every subscriber, walking the live list: a receiver that unsubscribes
    // one already called, or itself, moves the walk back with the list.
    void Deliver(const VLMessage& message);

    // The engine's selection and characters; nothing without an engine.
    static VLEngine* Engine();
    static bool IsSelectable(VLPCInterface* pc);
    static bool IsSelected(VLPCInterface* pc);
    static int32_t GetSelectionSize();
    // A character's slot for the action is disabled (one without the action counts as disabled).
    static bool IsActionDisabled(const VLPCInterface* pc, uint16_t action);
    // Builds the trail tables from the brush resource, when there is one.
    void LoadTrailBrush();

    // The trail's segments and their boxes for the crossing test; the room is kept.
    struct TrailSegment {
        float mfMinX, mfMaxX, mfMinY, mfMaxY;
        KXGeoSegment2D mSegment;
    };
    std::vector<TrailSegment> mvecTrailSegments;
    // The next subscriber of each delivery running, innermost last.
    std::vector<std::size_t> mvecDeliveries;
    // The brush's height n, its n strengths and 32 x n colours.
    uint16_t muwTrailProfileLength = 0;
    std::unique_ptr<uint16_t[]> mpTrailProfile;
    std::unique_ptr<uint16_t[]> mpTrailColours;

    static VLMessenger* mpMessenger;
};
