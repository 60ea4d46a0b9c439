// Recording a sequence: Start opens a recording, the recorders append one command each at the
// current level (VLScript_RecordedCommands.cpp, VLScript_RecordedMoves.cpp), Then closes a step,
// Thanx hands the sequence to the sequence manager. Commands of one level start together; the
// next level starts when all of them have finished. One recording exists at a time, whichever
// script opened it.
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScript.h"
#include "zozorev/core/KXError.h"

namespace {

// The highest level a step can reach: Then climbs no further, so the level never wraps to 0
// while a sequence is held.
constexpr uint16_t kTopLevel = 0xFFFF;

}  // namespace

bool VLScript::Start() {
    if (mpSequence != nullptr) {
        KXError(false, kSource, __LINE__,
                "Script error in Start: you cannont start a new record sequence while another is still being "
                "recorded.");
        return false;
    }
    mpSequence = new VLSequence();
    muwSequenceLevel = 1;
    mlistMotionTargets.Destroy();
    mlistMovingActors.Destroy();
    return true;
}

uint16_t VLScript::Then() {
    if (muwSequenceLevel == 0) {
        KXError(false, kSource, __LINE__, "Trying to increment the sequence level without starting a sequence");
        return 0;
    }
    const KXListAutoDelete<VLSequenceElement*>& elements = mpSequence->mlistElements;
    // Only a step that holds something is closed: no empty step is ever made.
    if (elements.GetSize() > 0 && elements[elements.GetSize() - 1]->GetLevel() == muwSequenceLevel &&
        muwSequenceLevel < kTopLevel) {
        ++muwSequenceLevel;
    }
    return muwSequenceLevel;
}

bool VLScript::Thanx() {
    if (muwSequenceLevel == 0) {
        KXError(false, kSource, __LINE__, "Script Error in Thanx: End a sequence recording without ever started it.");
        return false;
    }
    VLSequence* sequence = mpSequence;
    mpSequence = nullptr;
    muwSequenceLevel = 0;
    mlistMotionTargets.Destroy();
    mlistMovingActors.Destroy();
    VLSequenceManager* manager = VLSequenceManager::mpInstance;
    if (sequence->mlistElements.GetSize() == 0) {
        KXError(false, kSource, __LINE__, "Script Error: Trying to launch an empty sequence.");
        delete sequence;
    } else if (manager != nullptr) {
        manager->LaunchSequence("", 0, sequence);
    } else {
        // No world to run it in.
        delete sequence;
    }
    return true;
}

bool VLScript::AddToSequence(VLSequenceElement* element, const char* name) {
    if (mpSequence == nullptr) {
        KXError(false, kSource, __LINE__,
                "Script error in %s: trying to record in a sequence without having started one.", name);
        delete element;
        return false;
    }
    element->AppendToSequence(mpSequence);
    return true;
}

void VLScript::UpdateMotionStartPosition(VLElementActor* actor, VLposition& start, VLPointScript* target) {
    const VLposition end{target->x, target->y, target->mpSector, target->musLayer};
    const int32_t index = mlistMovingActors.Find(actor, true);
    if (index >= 0) {
        start = mlistMotionTargets[index];
        mlistMotionTargets[index] = end;
        return;
    }
    if (actor->mpSprite != nullptr) {
        actor->mpSprite->GetPosition(start);
    } else {
        start = end;
    }
    mlistMotionTargets.InsertLast(end);
    mlistMovingActors.InsertLast(actor);
}
