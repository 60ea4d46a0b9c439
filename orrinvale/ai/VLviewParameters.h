// An actor's view record: the NPC's eyes, and what the view field reads of it to draw the actor's
// cone. The NPC embeds one and keeps it up to date (head direction, cone width, radius); the
// player character builds one on the spot. The view field reads the wide-view flag (mulViewMode),
// the effective half-angle (mfHalfAngle), the view direction (mvFacing), the effective radius
// (musViewRadius) and the view status (mucViewStatus).
#pragma once

#include <cstdint>

#include "orrinvale/ai/VLAIVocabulary.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"

class VLElement;

struct VLviewParameters {
    // The view statuses: eyes closed, normal, looking left or right, wide view (posture 19),
    // closing the eyes, focused on an element or a point, opening the eyes.
    static constexpr uint8_t StatusClosed = 0;
    static constexpr uint8_t StatusNormal = 1;
    static constexpr uint8_t StatusLookLeft = 2;
    static constexpr uint8_t StatusLookRight = 3;
    static constexpr uint8_t StatusWide = 4;
    static constexpr uint8_t StatusClosing = 5;
    static constexpr uint8_t StatusFocusElement = 6;
    static constexpr uint8_t StatusFocusPoint = 7;
    static constexpr uint8_t StatusOpening = 8;

    // The wide-view flag: 0 for the ordinary cone; any other value (an NPC's wide view, which
    // multiplies suspicion gains) switches the view field's radius to its second rule.
    uint32_t mulViewMode = 0;
    // The NPC's alert level: the cone's colour, and attentive when not green.
    VLalert meAlert = ALERT_GREEN;
    // 0 and 5 show no cone.
    uint8_t mucViewStatus = StatusNormal;
    // The head still has to move; set by every status change.
    bool mbViewChanged = true;
    // Lowered by 5 each frame of closing eyes; nothing reads it.
    uint16_t muwClosingCounter = 154;
    // The head: its largest angle while following a focus (radians), a snap value nothing reads,
    // its step per frame (pi/8) and its angle to the body's facing (within +-pi/2).
    float mfHeadTurnLimit = 0.8f;
    float mfSnapValue = 0.0f;
    float mfSpareStep = 0.03927f;
    float mfHeadTurnStep = 0.3927f;
    float mfHeadAngle = 0.0f;
    // The cone's half-angle (1.5207964 in wide view), and the one after focus and drink; radians.
    float mfBaseHalfAngle = 0.5f;
    float mfHalfAngle = 0.5f;
    // Saved only.
    float mfSpareCosine = 0.87758255f;
    float mfSpareHalf = 0.5f;
    float mfSpareTenth = 0.1f;
    bool mbSpareFlag = false;
    float mfSpareZero = 0.0f;
    float mfSpareFactor = 1.4f;
    uint8_t mucSpareByte = 0;
    float mfSpareFraction = 0.15f;
    // The view direction on the ground (not squeezed; it need not be normalised), the cone's
    // edges (squeezed), and what it focuses on.
    KXGeoVector2D mvFacing;
    KXGeoVector2D mvLeftEdge;
    KXGeoVector2D mvRightEdge;
    KXGeoPoint2D mpointFocus;
    VLElement* mpFocusElement = nullptr;
    // The radius the eyes open up to, the radius of the open eyes, a spare, and how much the
    // target radius shrinks in the next frame of closing eyes.
    uint16_t muwTargetRadius = 0;
    uint16_t muwCurrentRadius = 0;
    uint16_t muwSpareRadius = 1000;
    uint16_t muwClosingStep = 10;
    float mfRadiusFactor = 1.0f;
    // The view radius every sight test uses, map units.
    uint16_t musViewRadius = 0;
    // The phases of the drunken wobble, radians.
    float mafDrunkPhases[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool mbFirstSpareFlag = false;
    bool mbSecondSpareFlag = false;
};
