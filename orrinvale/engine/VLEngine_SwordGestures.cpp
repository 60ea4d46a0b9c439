// The sword fight by mouse gestures: a plain click on an opponent attacks it, a stroke drawn with
// the left button held chooses a strike, a right click parries.
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLMessenger.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"

namespace {

constexpr VLcommand kCommandParry = VLcommand(52);
constexpr VLanimation kFightingRun = VLanimation(304);
// A strike is struck from this share of its reach.
constexpr float kReachShare = 0.9f;
// Lies outside the strikes 0 to 8 that the table uses, so it cannot be taken for one of them.
constexpr VLswordStrike kNoStrike = VLswordStrike(10);

// The stroke shapes: their strikes and commands (index = shape 0 to 10).
struct StrokeRow {
    VLswordStrike meStrike;
    VLcommand meCommand;
};
// The row order is the mapping. From shape 2 on, the strike is the shape less 2 and the command
// the shape plus 57: shape 5 gives strike 3 and command 62. Shapes 0 and 1 have no strike and
// share command 59 with shape 2.
constexpr StrokeRow kStrokes[] = {
    {kNoStrike, VLcommand(59)},        {kNoStrike, VLcommand(59)},        {VLswordStrike(0), VLcommand(59)},
    {VLswordStrike(1), VLcommand(60)}, {VLswordStrike(2), VLcommand(61)}, {VLswordStrike(3), VLcommand(62)},
    {VLswordStrike(4), VLcommand(63)}, {VLswordStrike(5), VLcommand(64)}, {VLswordStrike(6), VLcommand(65)},
    {VLswordStrike(7), VLcommand(66)}, {VLswordStrike(8), VLcommand(67)},
};
constexpr uint32_t kShapes = sizeof(kStrokes) / sizeof(kStrokes[0]);
// Shapes: a click, a stroke of no known shape, the strokes struck after an approach, the others.
constexpr uint32_t kShapeClick = 0;
constexpr uint32_t kShapeUnknown = 1;
// Shapes 2 to 6 go through LaunchStrike; 7 to 10 are launched directly, without an approach.
constexpr uint32_t kLastApproachedShape = 6;

}  // namespace

VLswordStrike VLEngine::ConvertMousePatternToStrike(VLmouseWayPattern pattern) {
    // A pattern beyond the table has no strike, whereas its command falls back to that of the
    // click.
    return pattern < kShapes ? kStrokes[pattern].meStrike : kNoStrike;
}

VLcommand VLEngine::ConvertMousePatternToCommand(VLmouseWayPattern pattern) {
    return pattern < kShapes ? kStrokes[pattern].meCommand : kStrokes[0].meCommand;
}

// A plain click arrives here with kNoStrike, so GetStrikeMaximalDistance has to cope with that
// value as well.
void VLEngine::LaunchStrike(VLElementActorHuman* fighter, VLElementActorHuman* opponent, VLcommand command,
                            VLswordStrike strike) {
    auto* interaction = new VLSequenceElementInteraction(1, command, fighter, opponent);
    // Across sectors the interaction is launched by itself, with no approach.
    if (fighter->mpSprite->mpSector != opponent->mpSprite->mpSector) {
        mSequenceManager.LaunchSequenceElement("", 0, interaction);
        return;
    }
    // In the same sector the fighter first closes in to the strike's reach.
    const float reach = kReachShare * static_cast<float>(fighter->GetSwordOrNone().GetStrikeMaximalDistance(strike));
    // The interaction is handed to the seek, to follow the approach. A strike with a maximal
    // distance of 100 is approached to 90.
    mSequenceManager.LaunchSequenceElement("", 0, MakeSeek(fighter, kFightingRun, opponent, reach, interaction));
}

// Judges the click or stroke separately for each selected character and returns whether at least
// one made use of it. It is false at once when no selected character is in a sword fight.
bool VLEngine::PerformSwordfight(KXGeoPoint2D& mapPoint, uint32_t clickKind) {
    if (!IsSelectedPCSwordfighting()) {
        return false;
    }
    bool used = false;
    // The element under the mouse that a click would act on, looked for once.
    bool searched = false;
    VLElement* clicked = nullptr;
    // The separate flag also remembers a search that found nothing, so the costlier lookup is not
    // repeated for each character. It fills clicked, which the code below reads directly.
    const auto underMouse = [&]() {
        if (!searched) {
            searched = true;
            IsFocusableGeneric(mapPoint, kFocusSingleClick, &clicked);
        }
        return clicked;
    };
    for (VLPCInterface* pc : GetSelectionCopy()) {
        auto* fighter = dynamic_cast<VLElementActorHuman*>(pc->GetElement());
        if (fighter == nullptr) {
            continue;
        }
        if (!fighter->IsSwordfighting()) {
            // A character out of the fight takes the click as usual.
            if (clickKind == vlengine::kClickSingle && underMouse() != nullptr) {
                clicked->MouseClicked(mapPoint, vlengine::kClickSingle, pc);
                mpClickFocusElement = clicked;
                used = true;
            }
            continue;
        }
        const VLSpriteInterface& sprite = *fighter->mpSprite;
        KXGeoPoint2D screen;
        // The result is ignored on purpose of the call: the point is filled even for a fighter
        // outside the view.
        MapToScreen(sprite.mpointMap, screen);
        KXGeoVector2D facing;
        facing.SetSector0to15(static_cast<uint8_t>(sprite.musDirection), MapYScale);
        // Position and facing differ from fighter to fighter, so the same stroke may yield
        // different shapes within one selection.
        const uint32_t shape = mpMessenger->EvaluateMouseWay(screen, facing);
        if (shape == kShapeClick) {
            if (clickKind != vlengine::kClickSingle || underMouse() == nullptr) {
                continue;
            }
            used = true;
            auto* opponent = dynamic_cast<VLElementActorHuman*>(clicked);
            // Something other than a current opponent gets an ordinary click instead of an attack.
            if (opponent == nullptr || !fighter->HasAsOpponent(opponent)) {
                clicked->MouseClicked(mapPoint, vlengine::kClickSingle, pc);
                mpClickFocusElement = clicked;
                continue;
            }
            LaunchStrike(fighter, opponent, ConvertMousePatternToCommand(VLmouseWayPattern(shape)), kNoStrike);
        } else if (shape == kShapeUnknown) {
            // The stroke is used up.
            used = true;
        } else if (shape < kShapes) {
            // The stroke counts as used even if the fighter has no principal opponent to strike. A
            // shape beyond the table matches no branch and leaves the result as it was.
            used = true;
            VLElementActorHuman* opponent = fighter->GetPrincipalOpponent();
            if (opponent == nullptr) {
                continue;
            }
            const auto pattern = VLmouseWayPattern(shape);
            if (shape <= kLastApproachedShape) {
                LaunchStrike(fighter, opponent, ConvertMousePatternToCommand(pattern),
                             ConvertMousePatternToStrike(pattern));
            } else {
                mSequenceManager.LaunchSequenceElement(
                    "", 0, new VLSequenceElementInteraction(1, ConvertMousePatternToCommand(pattern), fighter, opponent));
            }
        }
    }
    return used;
}

// Only selected characters who are in a sword fight get the command; the others are passed over.
void VLEngine::PerformParry() {
    for (VLPCInterface* pc : GetSelectionCopy()) {
        const VLHumanInterface* human = AsHuman(pc->GetElement());
        if (human != nullptr && human->IsSwordfighting()) {
            mSequenceManager.LaunchSequenceElement("", 0, new VLSequenceElement(1, kCommandParry, pc->GetElement()));
        }
    }
}

// Appends to the list without clearing it, in the order of the NPC array. Only soldiers who are
// not VIPs count, and the path need only cross the element's bounding box, not its exact outline.
void VLEngine::FindEnemyOnMouseWay(KXList<VLNPCInterface*>& result, const KXGeoPolyLine2DList& path) const {
    for (int32_t i = 0; i < marrayNPCs.GetSize(); ++i) {
        VLNPCInterface* npc = marrayNPCs[i];
        VLElement* element = npc->GetElement();
        const VLHumanInterface* human = AsHuman(element);
        if (element->IsSoldier() && human != nullptr && !human->IsVIP() &&
            path.IsIntersecting(element->GetBoundingBox())) {
            result.InsertLast(npc);
        }
    }
}
