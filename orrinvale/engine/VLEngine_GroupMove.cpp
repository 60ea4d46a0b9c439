// Group move and orientation: sending the selection to a clicked point, one character's move
// (or its recording as a quick action), and the selection turning towards a resting mouse.
#include <list>
#include <vector>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXRandom.h"

namespace {

// A group stands gathered when each character has a neighbour closer than this, but not this
// close or closer.
constexpr float kNeighbourDistance = 70.0f;
constexpr float kCrowdedDistance = 10.0f;
// The circle a scattered group is spread on: the place of character i is this offset turned by
// i times the full turn over the count.
constexpr float kSpreadRadius = 23.0f;
constexpr float kFullTurn = 6.2831855f;

constexpr VLcommand kCommandJumpMove = VLcommand(20);
constexpr VLcommand kCommandRecordedMove = VLcommand(21);
constexpr VLcommand kCommandJump = VLcommand(83);
constexpr VLcommand kCommandMoveEnd = VLcommand(81);
constexpr VLposture kPostureCarried = VLposture(16);
// Handed on as the marker of a recorded move when no titbit was added for it.
constexpr uint32_t kNoMarker = 0xFFFFFFFF;


KXGeoVector2D AsVector(const KXGeoPoint2D& point) { return KXGeoVector2D(point.x, point.y); }

float Distance(const KXGeoPoint2D& a, const KXGeoPoint2D& b) { return KXGeoVector2D(b.x - a.x, b.y - a.y).Norm(1.0f); }

// The smaller index goes into the upper half, so the order of the pair does not matter: 2,5 and
// 5,2 both give 2 times 65536 plus 5, that is 131077.
uint32_t JunctionKey(uint16_t a, uint16_t b) {
    return a < b ? (static_cast<uint32_t>(a) << 16) | b : (static_cast<uint32_t>(b) << 16) | a;
}

void SayCannot(VLPCInterface* pc) {
    if (VLHumanInterface* human = AsHuman(pc->GetElement())) {
        human->HeroSpeaking(vlengine::kLineCannot, 0, 255);
    }
}

// A destination of the spread formation and the characters that want it, nearest last added
// first.
struct VLcandidate {
    // Position in the selection copy made by PerformGroupMove, and so also the index into its
    // placed flags.
    uint16_t muwIndex;
    float mfDistance;
};
struct VLdestinationCandidate {
    KXGeoPoint2D mpoint;
    std::list<VLcandidate> mlistCharacters;
};

}  // namespace

bool VLEngine::IsNotAnUsedJunction(uint16_t a, uint16_t b, const std::list<uint32_t>& junctions) {
    const uint32_t key = JunctionKey(a, b);
    for (uint32_t each : junctions) {
        if (each == key) {
            return false;
        }
    }
    return true;
}

void VLEngine::AddJunction(uint16_t a, uint16_t b, std::list<uint32_t>& junctions) {
    junctions.push_front(JunctionKey(a, b));
}

// Scales each draw by 2 to the power of minus 31, so draws from 0 to 2147483647 cover the box.
// Between 10 and 30 a draw of 1073741824 gives 20. It takes two draws, x first; changing their
// number or order would shift a repeatable random sequence.
void VLEngine::CalculateRandomPoint(const KXGeoBoundingBox2D& box, KXGeoPoint2D& point) const {
    constexpr float kScale = 1.0f / 2147483648.0f;
    const KXGeoPoint2D& low = box.GetTopLeft();
    const KXGeoPoint2D& high = box.GetBottomRight();
    point.x = low.x + (high.x - low.x) * static_cast<float>(KXRandom::Draw()) * kScale;
    point.y = low.y + (high.y - low.y) * static_cast<float>(KXRandom::Draw()) * kScale;
}

// Starts from where the sprite stands now and ends on the layer under the mouse. It reads
// mpMouseSector without a test once a move is launched, so it relies on PerformGroupMove having
// turned back when there is none.
void VLEngine::MoveToPlace(VLPCInterface* pc, VLanimation animation, const KXGeoPoint2D& point, VLSector* sector,
                           bool recording, bool groundMarks) {
    const VLSpriteInterface& sprite = vlengine::SpriteOf(pc);
    const bool launched = PerformMove(AsActor(pc->GetElement()), animation, sprite.mpointMap, sprite.mpSector,
                                      sprite.musLayer, point, sector, muwMouseLayer, recording);
    // PerformMove answers false for a recorded move, so recording leaves no ground marks. Doors
    // and patches get none either.
    if (launched && groundMarks && !mpMouseSector->IsOfType(VLsectorTypeDoor) && mpMousePatch == nullptr) {
        mGroundMark.AddGroundMark(point, muwMouseLayer);
    }
}

// Sends each selected character to its own place around the target. A gathered group keeps its
// formation and is shifted as a whole; a scattered one is spread on a circle and the places are
// shared out by distance. Characters without a place say so and stay. The result is true in every
// case, so it does not tell whether anybody moves.
bool VLEngine::PerformGroupMove(const KXGeoPoint2D& target, bool recording, VLanimation animation, bool groundMarks) {
    if (mpMouseSector == nullptr) {
        return true;
    }
    VLSector* destination = mpMousePatch != nullptr ? GetPatchSector(mpMousePatch) : mpMouseSector;
    const bool door = mpMouseSector->IsOfType(VLsectorTypeDoor);
    const bool lift = mpMouseSector->IsOfType(VLsectorTypeLift);
    // A copy, so that the indices used in the flags and lists below stay valid whatever happens to
    // the selection while moves are launched.
    const std::vector<VLPCInterface*> pcs = GetSelectionCopy();
    const auto count = static_cast<uint16_t>(pcs.size());
    std::vector<bool> placed(count, false);
    std::list<uint32_t> junctions;

    // Gathered: every character has a neighbour (the first in order closer than 70; the last
    // character is never ruled out by a pair already used) more than 10 away.
    bool gathered = true;
    // With fewer than two characters the test is skipped and the group counts as gathered; a
    // single character is then its own centre and goes straight to the target.
    for (uint16_t i = 0; count >= 2 && i < count && gathered; ++i) {
        const KXGeoPoint2D& position = vlengine::SpriteOf(pcs[i]).mpointMap;
        float distance = kNeighbourDistance;
        for (uint16_t j = 0; j < count; ++j) {
            // Used pairs are barred so that two characters cannot simply vouch for each other
            // while a third is far off. For three at 100,100, 140,100 and 120,130, the first takes
            // the second, the second finds that pair used and takes the third, and the third takes
            // the first: gathered.
            if (j == i || (j != count - 1 && !IsNotAnUsedJunction(j, i, junctions))) {
                continue;
            }
            const float between = Distance(position, vlengine::SpriteOf(pcs[j]).mpointMap);
            // The search stops at the first neighbour within reach, not the nearest one. If that
            // one is 8 away, the crowding test below fails although others may stand at 40.
            if (between < kNeighbourDistance) {
                distance = between;
                AddJunction(j, i, junctions);
                break;
            }
        }
        gathered = distance < kNeighbourDistance && distance > kCrowdedDistance;
    }

    // The box of a character at its place: its move box where it stands (the standing one for a
    // lift), which the formation moves.
    const auto boxOf = [lift](VLPCInterface* pc) {
        const VLSpriteInterface& sprite = vlengine::SpriteOf(pc);
        // GetMoveBox is relative to the character and needs its map point added; GetMoveBoxMap is
        // on the map already.
        return lift ? sprite.GetMoveBox(VLposture(1)) + AsVector(sprite.mpointMap) : sprite.GetMoveBoxMap();
    };
    // The box must find a free place near the target, except on a door.
    const auto fits = [this, door, &target](KXGeoBoundingBox2D& box) {
        // The box is passed by reference and the callers read its centre afterwards, so any shift
        // made by the search carries through to the destination. On a door the search is skipped
        // and the box stays as it was.
        return door || mFastFindGrid.FindAutorizedPosition(box, target, muwMouseLayer);
    };

    if (gathered) {
        KXGeoVector2D sum(0.0f, 0.0f);
        for (VLPCInterface* pc : pcs) {
            sum += AsVector(vlengine::SpriteOf(pc).mpointMap);
        }
        const KXGeoVector2D centre = sum * (1.0f / static_cast<float>(count));
        for (VLPCInterface* pc : pcs) {
            // Every box is moved by the same vector, which keeps the formation. Three characters
            // at 100,100, 140,100 and 120,130 have their centre at 120,110; for a target at
            // 300,200 each box moves by 180,90.
            KXGeoBoundingBox2D box = boxOf(pc) + (AsVector(target) - centre);
            if (!fits(box)) {
                // One character without room does not hold up the others, who still get their
                // orders.
                SayCannot(pc);
                continue;
            }
            MoveToPlace(pc, animation, box.GetCenter(), destination, recording, groundMarks);
        }
    } else {
        std::list<VLdestinationCandidate> candidates;
        for (uint16_t i = 0; i < count; ++i) {
            const float angle = static_cast<float>(i) * kFullTurn / static_cast<float>(count);
            // Character 0 gets the offset 0,-23 and the rest follow at equal angles. With four
            // characters the third is turned by half a circle and lies at 0,23 from the target.
            const KXGeoPoint2D place = target + KXGeoVector2D(0.0f, -kSpreadRadius).GetRotated(angle, 1.0f);
            KXGeoBoundingBox2D box = boxOf(pcs[i]);
            // Lays the centre of the box on the place, since the box need not be centred on the
            // sprite's map point.
            box += AsVector(place) - AsVector(box.GetCenter());
            if (!fits(box)) {
                // Marking the character as placed takes it out of the sharing. There are thus as
                // many places in the list as characters still waiting, and each assignment below
                // removes one of both.
                placed[i] = true;
                SayCannot(pcs[i]);
                continue;
            }
            candidates.push_front({box.GetCenter(), {}});
        }
        // Works in rounds. If A and B want place P and C wants Q, the farther of A and B gets P, C
        // gets Q, and the one left over asks again among the remaining places. A place is not
        // bound to the character whose box was tried on it.
        while (!candidates.empty()) {
            // Each character still to place asks for its nearest place (the first of equals).
            for (uint16_t i = 0; i < count; ++i) {
                if (placed[i]) {
                    continue;
                }
                const KXGeoPoint2D& position = vlengine::SpriteOf(pcs[i]).mpointMap;
                VLdestinationCandidate* nearest = nullptr;
                float best = 0.0f;
                for (VLdestinationCandidate& candidate : candidates) {
                    const float distance = Distance(position, candidate.mpoint);
                    if (nearest == nullptr || distance < best) {
                        nearest = &candidate;
                        best = distance;
                    }
                }
                // The loop runs only while places remain, so nearest is set here. The lists need
                // no clearing between rounds: every place that was asked for is handed out, and
                // those left over have empty lists.
                nearest->mlistCharacters.push_front({i, best});
            }
            // A place wanted by one goes to it; a place wanted by several goes to the farthest
            // still unplaced (the first of equals, and the first at all when they all stand on it).
            bool assigned = false;
            for (auto candidate = candidates.begin(); candidate != candidates.end();) {
                const std::list<VLcandidate>& wanting = candidate->mlistCharacters;
                const VLcandidate* chosen = nullptr;
                for (const VLcandidate& entry : wanting) {
                    if (!placed[entry.muwIndex] && (chosen == nullptr || entry.mfDistance > chosen->mfDistance)) {
                        chosen = &entry;
                    }
                }
                if (chosen == nullptr) {
                    ++candidate;
                    continue;
                }
                placed[chosen->muwIndex] = true;
                MoveToPlace(pcs[chosen->muwIndex], animation, candidate->mpoint,
                            wanting.size() == 1 ? destination : mpMouseSector, recording, groundMarks);
                // chosen and wanting refer into this entry, so it may be erased only after the
                // move has been given.
                candidate = candidates.erase(candidate);
                assigned = true;
            }
            // Ends the loop after a round that placed nobody, as another round would start from
            // the same state.
            if (!assigned) {
                // Nobody could take a place: those left stay where they are.
                for (uint16_t i = 0; i < count; ++i) {
                    if (!placed[i]) {
                        placed[i] = true;
                        SayCannot(pcs[i]);
                    }
                }
                break;
            }
        }
    }
    if (recording) {
        // Sent after the loops, so that recording stays open until every character's move has been
        // stored.
        PostPC(MSG_STOP_RECORDING_MACRO, nullptr);
    }
    return true;
}

// Returns true only when a sequence was launched. A recorded move gives false even when it was
// stored, and MoveToPlace depends on this. A new sequence belongs to this method until it is
// handed to the character or to the sequence manager; the failure paths delete it.
bool VLEngine::PerformMove(VLElementActor* actor, VLanimation animation, const KXGeoPoint2D& from,
                           VLSector* fromSector, uint16_t fromLayer, const KXGeoPoint2D& to, VLSector* toSector,
                           uint16_t toLayer, bool recording) {
    VLPCInterface* pc = AsPC(actor);
    const uint16_t slot = mpMessenger != nullptr ? mpMessenger->GetRecordedSlot() : 0;
    KXGeoPoint2D point = to;
    VLSector* sector = toSector;
    VLLineJump* line = nullptr;
    auto* zone = mpMouseSector != nullptr && mpMouseSector->IsOfType(VLsectorTypeJump)
                     ? dynamic_cast<VLSectorJump*>(mpMouseSector)
                     : nullptr;
    const bool jumpZone = zone != nullptr;
    if (jumpZone) {
        // A jump line is looked for only for a live order to a PC that has the jump action. In the
        // other cases the move goes to the target sector of the zone instead.
        if (!recording && pc != nullptr && pc->HasContextualAction(VLactions::kJump)) {
            line = zone->GetNearestJumpableJumpLine(pc, actor->mpSprite->mpointMap, to, true);
        }
        if (line != nullptr) {
            // The walk now ends at the middle of the line, in the sector that owns it; the clicked
            // point is kept in `to` for the landing after the jump.
            point = line->GetMiddle();
            sector = line->mpOwner;
        } else {
            sector = zone->mpTarget;
        }
    }

    // Only a PC can store a quick action. The test stands before the sequences are made, so
    // nothing has to be released.
    if (recording && pc == nullptr) {
        return false;
    }
    if (recording) {
        // The move and its end are stored as two separate sequences; both are handed to the
        // character together with the slot and the marker.
        auto* move = new VLSequence();
        (new VLSequenceElementMovement(1, kCommandRecordedMove, actor, animation, point, sector, toLayer, 0.0f, 0))
            ->AppendToSequence(move);
        auto* end = new VLSequence();
        (new VLSequenceElement(1, kCommandMoveEnd, actor))->AppendToSequence(end);
        // A move into a jump zone has no marker: its id names none.
        uint32_t marker = kNoMarker;
        VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
        const uint16_t value = animation == VLanimations::kRun ? 1 : 0;
        const auto* doorSector = sector != nullptr && sector->IsOfType(VLsectorTypeDoor)
                                     ? dynamic_cast<const VLSectorDoor*>(sector)
                                     : nullptr;
        if (titbits != nullptr && doorSector != nullptr && doorSector->mpOwner != nullptr) {
            KXGeoPoint3D ground;
            // For a door the marker is set at the middle of the door, not at the clicked point. A
            // door sector without an owner falls through to the next case and is marked where the
            // click fell.
            mFastFindGrid.Convert2DTo3D(ground, doorSector->mpOwner->mpointMiddle, VLsightObstacleType(8));
            marker = titbits->AddTitbit(ground, toLayer, VLtitbitKind(3), nullptr, value, pc, value != 0, kNoMarker);
        } else if (titbits != nullptr && !jumpZone) {
            KXGeoPoint3D ground;
            mFastFindGrid.Convert2DTo3D(ground, to, VLsightObstacleType(4));
            marker = titbits->AddTitbit(ground, toLayer, VLtitbitKind(3), nullptr, value, pc, false, kNoMarker);
        }
        pc->SetQuickActionSequence(move, end, slot, marker);
        return false;
    }

    auto* sequence = new VLSequence();
    uint16_t level = 1;
    VLSequenceElement* closing = nullptr;
    if (line == nullptr) {
        if (!sequence->AppendMoveToSequence(level, actor, animation, from, fromSector, fromLayer, point, sector, toLayer,
                                            nullptr, 0.0f, 0, 1.0f)) {
            delete sequence;
            return false;
        }
        closing = new VLSequenceElement(level, kCommandMoveEnd, actor);
    } else {
        // A carried character jumps on its carrier's back.
        VLElementActor* mover = actor;
        // Only the approach to the line is handed to the carrier; the jump, the landing and the
        // spoken answer remain with the actor.
        if (actor->mpSprite->mulPosture == kPostureCarried) {
            if (const VLHumanInterface* human = AsHuman(actor)) {
                if (VLElementActor* carrier = AsActor(human->GetCarrier())) {
                    mover = carrier;
                }
            }
        }
        if (!sequence->AppendMoveToLineToSequence(level, mover, animation, from, fromSector, fromLayer, sector, toLayer,
                                                  nullptr, line, 0.0f, 0)) {
            delete sequence;
            return false;
        }
        auto* jump = new VLSequenceElementGeneric(level, kCommandJump, actor);
        // Both lines are cast to the base type before being stored, so code that reads these two
        // fields must take them back as VLLine pointers.
        jump->SetProperty(VLfield(23), static_cast<VLLine*>(line));
        jump->SetProperty(VLfield(24), static_cast<VLLine*>(line->mpOpposite));
        jump->AppendToSequence(sequence);
        // The landing gets the next level number, so that it is ordered after the jump instead of
        // sharing its level.
        ++level;
        // Uses the clicked point `to`, because `point` was replaced by the middle of the jump
        // line.
        auto* landing = new VLSequenceElementMovement(level, kCommandJumpMove, actor, animation, to, nullptr, 0.0f, 0);
        landing->mfSpeedFactor = 1.0f;
        closing = landing;
    }
    closing->AppendToSequence(sequence);
    if (pc != nullptr) {
        // Added after the closing element, so that the posture is recovered at the end of the
        // whole movement.
        pc->AppendPostureRecovery(sequence);
    }
    // The sequence is handed over here and must be complete by now; it is not touched again
    // afterwards.
    mSequenceManager.LaunchSequence("", 0, sequence);
    if (VLHumanInterface* human = AsHuman(actor)) {
        human->HeroSpeaking(vlengine::kLineOrderGiven, 0, 255);
    }
    return true;
}

// Orientation ----------------------------------------------------------------------------------------

namespace {

bool PlaysOneOf(VLanimation animation, std::initializer_list<uint32_t> animations) {
    for (uint32_t each : animations) {
        if (animation == each) {
            return true;
        }
    }
    return false;
}

// Sets the facing towards the vector (nothing for the null vector); with `turn` one step of the
// turn is made.
void FaceTowards(VLSpriteInterface& sprite, const KXGeoVector2D& direction, float scale, bool away, bool turn) {
    if (direction.x == 0.0f && direction.y == 0.0f) {
        return;
    }
    // Directions are sixteenths of a circle, and adding 8 is half a turn. Facing away turns 3 into
    // 11, and 12 into 20, which the remainder brings back to 4.
    sprite.musTargetDirection = static_cast<uint16_t>((direction.GetSector0to15(scale) + (away ? 8 : 0)) % 16);
    // Without `turn` only the wanted direction is set and the sprite keeps its present facing for
    // now.
    if (turn) {
        sprite.Turn();
    }
}

}  // namespace

// Turns the selection according to the chosen action while the mouse rests. Nothing happens during
// quick action recording, with an empty selection or while the mouse has no still frames. Each
// call makes at most one step of the turn per character, so a full turn needs repeated calls.
void VLEngine::PerformOrientation() {
    if (mpMessenger == nullptr || mpMessenger->IsRecordingQuickAction() || mlistSelectedPCs.GetSize() == 0 ||
        mpMessenger->GetStillFrames() == 0) {
        return;
    }
    KXGeoPoint2D point;
    GetMousePositionMap(point);
    const uint32_t action = mpMessenger->GetChosenAction();
    const std::vector<VLPCInterface*> selection = GetSelectionCopy();
    if (action == 1 || action == 4 || action == 5 || action == 11 || action == 17 || action == 19) {
        // The aimed actions face the target element under the mouse, else the ground there.
        const bool bow = action == 1;
        const VLfocus focus = VLfocus(bow ? 4 : action == 11 ? 7 : 8);
        VLElement* element = nullptr;
        KXGeoPoint3D target;
        // element is looked at only when the test succeeds; otherwise the point on the map is
        // converted to a ground position.
        if (IsFocusableGeneric(point, focus, &element)) {
            const VLHumanInterface* human = bow && element->IsHuman() ? AsHuman(element) : nullptr;
            if (human != nullptr) {
                human->ComputeBeltPoint(target);
            } else {
                target = element->mpSprite->mvPosition3D;
            }
        } else {
            mFastFindGrid.Convert2DTo3D(target, point, VLsightObstacleType(bow ? 8 : 4));
        }
        for (VLPCInterface* pc : selection) {
            VLSpriteInterface& sprite = vlengine::SpriteOf(pc);
            const VLanimation playing = RetrieveAction(pc);
            // This vector is taken between spatial positions and is therefore measured with
            // MapYScale. The last part of the method compares map points and uses a scale of 1.
            const KXGeoVector2D direction(target.x - sprite.mvPosition3D.x, target.y - sprite.mvPosition3D.y);
            if (!bow) {
                // A throw under way keeps its facing.
                if (!PlaysOneOf(playing, {124, 168, 218, 220, 243})) {
                    FaceTowards(sprite, direction, MapYScale, false, true);
                }
                continue;
            }
            const uint32_t state = AsActor(pc->GetElement())->mulActionState;
            VLHumanInterface* archer = AsHuman(pc->GetElement());
            // The bow follows the mouse only in action state 4 or 5, during one of these
            // animations and with no shots pending; otherwise both facing and aim stay as they
            // are. Facing is set before the aim.
            if ((state == 4 || state == 5) && PlaysOneOf(playing, {89, 92, 276, 279}) && archer != nullptr &&
                !archer->HasPendingShots()) {
                FaceTowards(sprite, direction, MapYScale, false, true);
                archer->AimWithBowAt(target);
            }
        }
        return;
    }
    if (action != 10 && action != 18) {
        return;
    }
    for (VLPCInterface* pc : selection) {
        VLSpriteInterface& sprite = vlengine::SpriteOf(pc);
        const uint32_t posture = sprite.mulPosture;
        const uint32_t state = AsActor(pc->GetElement())->mulActionState;
        const KXGeoVector2D direction(point.x - sprite.mpointMap.x, point.y - sprite.mpointMap.y);
        if (action == 18) {
            // For action 18 a character in another posture, or in an action state above 1, keeps
            // its facing.
            if (posture == 1 && state <= 1) {
                FaceTowards(sprite, direction, 1.0f, false, true);
            }
        } else if (posture == 15 && state <= 1 && !PlaysOneOf(RetrieveAction(pc), {200, 183})) {
            // The helper faces away from the mouse, without turning now.
            FaceTowards(sprite, direction, 1.0f, true, false);
        } else if (posture != 14 && posture != 15) {
            // Reached for action 10 only, and without a test of the action state. Posture 14 is
            // left alone, and so is posture 15 when the case above has refused it.
            FaceTowards(sprite, direction, 1.0f, false, true);
        }
    }
}
