// The animal's behaviour: the state machine and its stimuli, the 16th-frame look around, walks,
// startled jumps, restlessness and flight.
#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/elements/VLElementActorAnimal.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

using Stimulus = VLanimalStimulusType;

// What a stimulus does in a state.
enum class Act : uint8_t { None, Idle, Home, Walk, Startle, Restless, WalkOrIdle, IdleOrFlee, Flee5 };

// Rows: states 0 to 5; columns: stimuli 0 to 6.
constexpr Act kThink[6][7] = {
    {Act::None, Act::Home, Act::None, Act::Walk, Act::Startle, Act::Restless, Act::None},
    {Act::WalkOrIdle, Act::Home, Act::None, Act::Walk, Act::Startle, Act::Restless, Act::None},
    {Act::Idle, Act::Home, Act::None, Act::None, Act::Startle, Act::Restless, Act::None},
    {Act::Idle, Act::Home, Act::None, Act::None, Act::Startle, Act::Restless, Act::None},
    {Act::IdleOrFlee, Act::Home, Act::None, Act::None, Act::None, Act::None, Act::Flee5},
    {Act::IdleOrFlee, Act::Home, Act::None, Act::None, Act::None, Act::None, Act::Flee5},
};

// Movement flags of a walk.
constexpr uint16_t kRunFlag = 0x1;
constexpr uint16_t kForceWalk = 0x8;
constexpr uint16_t kStraightOnly = 0x10;
// 0x14 is the straight-line bit 0x10 plus 0x4, a bit GoTo does not test; 0x15 below adds the run
// bit 0x1.
constexpr uint16_t kWalkFlags = 0x14;
constexpr uint16_t kRunFlags = 0x15;

// Flight without a seek point: the tries, and the length of each.
constexpr int kFleeTries = 20;

// The cast to unsigned keeps the remainders taken from a draw at 0 or above, which the offsets and
// divisors below rely on.
uint32_t Draw() { return static_cast<uint32_t>(KXRandom::Draw()); }

// The sector is masked to 0 to 15, so callers may pass a running sum: 17 gives the same direction
// as 1.
KXGeoVector2D Compass(uint32_t sector, float length) {
    KXGeoVector2D unit;
    unit.SetSector0to15(static_cast<uint8_t>(sector & 15), 1.0f);
    return unit * length;
}

// The seek point's position as a map point.
KXGeoPoint2D SeekPointPlace(const VLSeekPoint& point) { return KXGeoPoint2D(point.mPosition.mfX, point.mPosition.mfY); }

}  // namespace

// Looks the stimulus up in the row of the current state and runs the action found there. The
// actions set mulState themselves; Home is the exception that moves the territory and leaves the
// state alone.
void VLElementActorAnimal::Think(VLanimalStimulusType stimulus) {
    // A stimulus that arrives while the animal is locked is dropped, not kept for later.
    if (mbLocked) {
        return;
    }
    if (mulState < 6 && stimulus < 7) {
        switch (kThink[mulState][stimulus]) {
        case Act::None: break;
        case Act::Idle: mulState = 0; break;
        case Act::Home: ThisIsYourNewHome(); break;
        case Act::Walk: WalkSomewhere(); break;
        case Act::Startle: Startle(); break;
        case Act::Restless: GetRestless(); break;
        case Act::WalkOrIdle:
            // WalkSomewhere leaves state 1 in place when it launches a walk inside the territory,
            // so the end of that walk comes back here and the animal keeps moving for as long as
            // the near flag holds.
            if (mbPCNear) {
                WalkSomewhere();
            } else {
                mulState = 0;
            }
            break;
        case Act::IdleOrFlee:
            // Species 0 and 7 settle after one flight. The others call Flee again at the end of
            // each movement, and it launches nothing once the threat is beyond muwFleeDistance.
            if (meSpecies == 0 || meSpecies == 7) {
                mulState = 0;
            } else {
                Flee(false);
            }
            break;
        case Act::Flee5:
            mulState = 5;
            Flee(false);
            break;
        }
    }
    // Outside the reference state the timer is held at 0. That cancels a pending stimulus 6,
    // because The16thFrame sends it only when a nonzero timer counts down to 0.
    if (mulState != mulReferenceState) {
        muwStimulusTimer = 0;
    }
}

// Three steps in a fixed order: the search for neighbours, the stimulus timer, the idle countdown.
// A neighbour can change the state first, and the countdown then runs only if the animal is still
// idle.
void VLElementActorAnimal::The16thFrame(uint8_t) {
    // The old flag is kept so that stimulus 5 is sent on arrival and not again at each pass while
    // the character stays in the box.
    const bool wasNear = mbPCNear;
    mbPCNear = false;
    const VLSpriteInterface& me = *mpSprite;
    if (mboxRestless.IsSomewhere() && VLEngine::mpEngine != nullptr) {
        const KXGeoVector2D here(me.mpointMap);
        // The boxes are stored relative to the animal and shifted to its map position at each
        // pass. An unset startle box stays unset and is tested again with IsSomewhere before use.
        const KXGeoBoundingBox2D startle = mboxStartle.IsSomewhere() ? mboxStartle + here : KXGeoBoundingBox2D();
        const KXGeoBoundingBox2D restless = mboxRestless + here;
        const bool small = GetAnimalSize() == 0;
        const KXArray<VLElement*>& elements = VLEngine::mpEngine->marrayElements;
        for (int32_t i = 0; i < elements.GetSize(); ++i) {
            VLElement* other = elements[i];
            if (other == this || other->mpSprite == nullptr) {
                continue;
            }
            const VLSpriteInterface& it = *other->mpSprite;
            if (it.mpSector != me.mpSector || it.musLayer != me.musLayer) {
                continue;
            }
            const bool actor = other->IsActor();
            // An animal of size 0 reacts to an actor of whatever size; a larger one ignores actors
            // of size 0.
            if (actor && (small || other->GetAnimalSize() != 0) && startle.IsSomewhere() &&
                startle.IsInside(it.mpointMap)) {
                // The point is stored before Think runs, since Startle and Flee read it to choose
                // their direction.
                mptStimulusPoint = it.mpointMap;
                Think(Stimulus(4));
                // The first match in the engine's array ends the search. The near flag is still
                // false here, so a playable character found at the next pass counts as a new
                // arrival.
                break;
            }
            if (AsPC(other) != nullptr && restless.IsInside(it.mpointMap)) {
                mbPCNear = true;
                if (!wasNear) {
                    mptStimulusPoint = it.mpointMap;
                    Think(Stimulus(5));
                }
                break;
            }
        }
    }
    // 0 means no timer. A value of 3 is counted down to 2, 1 and 0, so stimulus 6 comes at the
    // third pass.
    if (muwStimulusTimer != 0 && --muwStimulusTimer == 0) {
        Think(Stimulus(6));
    }
    if (mulState == 0 && meSpecies != 7) {
        if (muwIdleCountdown == 0) {
            Think(Stimulus(3));
        } else {
            // A pass spent waiting clears the failures. A refused walk leaves the countdown at 0
            // and skips this branch, so its failures add up over the passes that follow.
            muwWalkFailures = 0;
            --muwIdleCountdown;
        }
    }
}

// True means that the movement was launched, not that the animal arrived. The state is left to the
// caller.
bool VLElementActorAnimal::GoTo(const KXGeoPoint2D& point, uint16_t flags) {
    const VLEngine* engine = VLEngine::mpEngine;
    // The test is written as a negated "inside", so a coordinate that is not a number is refused
    // too.
    if (engine == nullptr || !(point.x > 0.0f && point.x < engine->mfMapWidth && point.y > 0.0f &&
                               point.y < engine->mfMapHeight)) {
        return false;
    }
    VLSpriteInterface& me = *mpSprite;
    // The line is tested with the move box of the present posture; without a grid it counts as
    // blocked.
    if ((flags & kStraightOnly) != 0 &&
        (mpGrid == nullptr ||
         !mpGrid->IsStraightMovementAutorized(me.mpointMap, point, me.musLayer, me.GetMoveBox(me.mulPosture)))) {
        return false;
    }
    uint32_t animation = 6;
    const uint16_t* conversion = me.GetCurrentConversion();
    // Animation 10 needs an entry other than 0xFFFF in the sprite's conversion table; otherwise
    // the request falls back to the walk, 6.
    if ((flags & kRunFlag) != 0 && (flags & kForceWalk) == 0 && conversion != nullptr && conversion[10] != 0xFFFF) {
        animation = 10;
    }
    if (mpSequenceManager == nullptr) {
        return false;
    }
    auto* element = new VLSequenceElementMovement(1, VLcommand(20), this, VLanimation(animation), point, nullptr,
                                                  0.0f, 0);
    mpSequenceManager->LaunchSequenceElement("", 0, element);
    return true;
}

void VLElementActorAnimal::WalkSomewhere() {
    const uint32_t s = Species();
    const VLSpriteInterface& me = *mpSprite;
    const uint32_t wait = marrWaitTime[s];
    // Outside its territory the animal heads for the centre. The flags are 0, so neither a run nor
    // a free straight line is asked for.
    if (!mboxTerritory.IsInside(me.mpointMap)) {
        GoTo(mboxTerritory.GetCenter(), 0);
        mulState = 2;
        muwIdleCountdown = static_cast<uint16_t>(Draw() % wait);
        return;
    }
    // Each failed walk widens the turn by one sector on both sides. With a table value of 2 and 3
    // failures the turn is 5, r runs from 0 to 10, and the direction lies up to 5 sectors either
    // way.
    const auto turn = static_cast<uint8_t>(marrMaxTurnAngle[s] + (muwWalkFailures & 0xFF));
    const uint32_t r = Draw() % (2u * turn + 1u);
    // The unsigned subtraction may wrap, but the mask still gives the right sector: direction 1, r
    // 0 and turn 3 make -2, which becomes 14.
    const uint32_t direction = (me.musDirection + r - turn) & 15;
    const uint32_t walk = marrWalkDistance[s];
    // With a walk distance of 50 the length is 10 to 59; a run adds another 50, giving 60 to 109.
    uint32_t length = walk / 5 + Draw() % walk;
    uint16_t flags = kWalkFlags;
    if (mbPCNear || Draw() % 100 < marrRunProbability[s]) {
        length += walk;
        flags = kRunFlags;
    }
    const KXGeoPoint2D goal = me.mpointMap + Compass(direction, static_cast<float>(length));
    if (GoTo(goal, flags)) {
        // Only an idle animal passes to state 2 and draws a new wait. A restless one keeps its
        // state, so that the end of the walk is handled by its own row.
        if (mulState == 0) {
            mulState = 2;
            muwIdleCountdown = static_cast<uint16_t>(Draw() % wait);
        } else {
            muwWalkFailures = 0;
        }
    } else if (muwWalkFailures <= 7) {
        // A countdown of 0 makes an idle animal try again at the next pass. The failures stop at
        // 8, where the turn is at least 8 and the draw reaches all 16 sectors.
        muwIdleCountdown = 0;
        ++muwWalkFailures;
    }
}

void VLElementActorAnimal::ThisIsYourNewHome() {
    const float half = static_cast<float>(marrTerritoryEdgeLength[Species()] / 2);
    const KXGeoPoint2D& here = mpSprite->mpointMap;
    mboxTerritory = KXGeoBoundingBox2D(here.x - half, here.y - half, here.x + half, here.y + half);
}

void VLElementActorAnimal::Startle() {
    if (!IsSkittish()) {
        return;
    }
    const KXGeoPoint2D& here = mpSprite->mpointMap;
    KXGeoVector2D away(mptStimulusPoint, here);
    // An actor standing on the very same point gives no direction to normalize, so the state stays
    // as it was.
    if (away.x == 0.0f && away.y == 0.0f) {
        return;
    }
    away.Normalize(1.0f);
    GoTo(here + away * static_cast<float>(marrWalkDistance[Species()]), kRunFlags);
    mulState = 3;
}

void VLElementActorAnimal::GetRestless() {
    if (!IsSkittish()) {
        return;
    }
    if (VLAIInterface* ai = VLAIInterface::mpInstance) {
        VLSpriteInterface& me = *mpSprite;
        // The position is computed before it is read, as both GetPosition and the height passed to
        // Noise take it from the sprite.
        me.ComputePositionAll();
        VLposition at;
        me.GetPosition(at);
        ai->Noise(VLnoiseType(marrRestlessNoise[Species()]), at, me.mvPosition3D.z, nullptr);
    }
    // The state must be 1 before stimulus 0 is sent: that row walks while a character is near,
    // whereas the row of state 0 does nothing with it.
    mulState = 1;
    Think(Stimulus(0));
}

// Takes over the sequence: it goes to the manager, or is deleted here when there is none.
void VLElementActorAnimal::Launch(VLSequence* sequence) {
    if (mpSequenceManager != nullptr) {
        mpSequenceManager->LaunchSequence("", 0, sequence);
    } else {
        delete sequence;
    }
}

// Species 0 flees by a sequence that opens with command 145. The others make short runs through
// GoTo, or go to the nearest seek point when toSafety is set.
void VLElementActorAnimal::Flee(bool toSafety) {
    if (!mbActive) {
        return;
    }
    VLSpriteInterface& me = *mpSprite;
    const KXGeoPoint2D here = me.mpointMap;
    const KXGeoVector2D threat(mptStimulusPoint, here);
    if (meSpecies == 0) {
        VLSeekPoint* target = nullptr;
        if (toSafety) {
            target = GetNearestSeekPoint(50);
        } else {
            const auto maximum = static_cast<uint16_t>((Draw() + 50) & 1000);
            target = GetFarestSeekPoint(mptStimulusPoint, maximum);
        }
        mbFled = true;
        mulState = 5;
        auto* sequence = new VLSequence();
        (new VLSequenceElement(1, VLcommand(145), this))->AppendToSequence(sequence);
        uint16_t level = 2;
        if (target != nullptr) {
            // The added 1 keeps the divisor above 0. A threat with a norm of 60 gives a reach of
            // 31 and so a distance of 0 to 30.
            const auto reach = static_cast<uint32_t>(0.5f * threat.MaxNorm(1.0f)) + 1;
            const auto distance = static_cast<float>(Draw() % reach);
            if (!sequence->AppendMoveToSequence(level, this, VLanimation(10), here, me.mpSector, me.musLayer,
                                                SeekPointPlace(*target), target->mPosition.mpSector,
                                                target->mPosition.muwLayer, nullptr, distance, 0, 1.0f)) {
                // The sequence has not been handed to the manager yet, so it must be deleted here.
                delete sequence;
                return;
            }
        } else {
            // The tries start from the direction of the threat vector and drift, each one turning
            // from the sector of the try before. If none finds a free line, the sequence is
            // launched with command 145 alone.
            uint32_t sector = threat.GetSector0to15(1.0f);
            for (int k = 0; k < kFleeTries; ++k) {
                sector += Draw() % 3 + 15;  // -1, 0 or +1 of 16
                const KXGeoPoint2D goal = here + Compass(sector, static_cast<float>(50 + Draw() % 50));
                if (mpGrid != nullptr &&
                    mpGrid->IsStraightMovementAutorized(here, goal, me.musLayer, me.GetMoveBox(me.mulPosture))) {
                    (new VLSequenceElementMovement(level, VLcommand(20), this, VLanimation(10), goal, nullptr, 0.0f,
                                                   kRunFlag))
                        ->AppendToSequence(sequence);
                    break;
                }
            }
        }
        Launch(sequence);
        return;
    }
    if (!toSafety) {
        mulState = 5;
        // Far enough away, the animal stays in state 5 without a new movement.
        if (threat.MaxNorm(1.0f) > muwFleeDistance) {
            return;
        }
        uint32_t sector = threat.GetSector0to15(1.0f);
        for (int k = 0; k < kFleeTries; ++k) {
            sector += Draw() % 3 + 15;
            // GoTo tests the map border and the straight line and launches at once, so the first
            // accepted try ends the flight.
            if (GoTo(here + Compass(sector, static_cast<float>(50 + Draw() % 50)), kRunFlags)) {
                return;
            }
        }
        return;
    }
    VLSeekPoint* target = GetNearestSeekPoint(50);
    mbFled = true;
    mulState = 5;
    if (target == nullptr) {
        return;
    }
    auto* sequence = new VLSequence();
    uint16_t level = 1;
    if (!sequence->AppendMoveToSequence(level, this, VLanimation(10), here, me.mpSector, me.musLayer, SeekPointPlace(*target),
                                        target->mPosition.mpSector, target->mPosition.muwLayer, nullptr, 0.0f, 0,
                                        1.0f)) {
        delete sequence;
        return;
    }
    Launch(sequence);
}

VLSeekPoint* VLElementActorAnimal::GetNearestSeekPoint(uint16_t jitter) {
    VLAIInterface* ai = VLAIInterface::mpInstance;
    if (ai == nullptr) {
        return nullptr;
    }
    const VLSpriteInterface& me = *mpSprite;
    KXGeoPoint2D from = me.mpointMap;
    if (jitter != 0) {
        const int32_t span = 2 * jitter;
        // A jitter of 50 moves the coordinate by -50 to 49.
        from.x += static_cast<float>(static_cast<int32_t>(Draw() % static_cast<uint32_t>(span)) - jitter);
        from.y += static_cast<float>(static_cast<int32_t>(Draw() % static_cast<uint32_t>(span)) - jitter);
    }
    const KXArray<VLSeekPoint*>& points = ai->GetSeekPoints();
    VLSeekPoint* best = nullptr;
    float bestDistance = 65535.0f;
    for (int32_t i = 0; i < points.GetSize(); ++i) {
        VLSeekPoint* point = points[i];
        const float distance = KXGeoVector2D(from, SeekPointPlace(*point)).MaxNorm(1.0f);
        // The cheap distance test comes first, so gates are searched only for points that would
        // beat the best so far. Equal distances keep the earlier point, and 65535 or more is never
        // chosen.
        if (distance >= bestDistance) {
            continue;
        }
        // A point in another sector counts only if a path through gates leads to it. The search
        // starts from the animal's real position, not from the jittered one.
        if (point->mPosition.mpSector != me.mpSector) {
            KXList<VLGate*> gates;
            if (mpGrid == nullptr || !mpGrid->FindPathGates(gates, this, me.mpointMap, me.mpSector, me.musLayer,
                                                            SeekPointPlace(*point), point->mPosition.mpSector,
                                                            point->mPosition.muwLayer, false)) {
                continue;
            }
        }
        best = point;
        bestDistance = distance;
    }
    return best;
}

void VLElementActorAnimal::UnlockAI() {
    // The lock is lifted first, since Think ignores stimuli while it is set. Stimulus 3 then
    // starts a walk at once from state 0 or 1 and does nothing in the others.
    mbLocked = false;
    ThisIsYourNewHome();
    Think(Stimulus(3));
}
