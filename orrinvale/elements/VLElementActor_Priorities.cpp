// The actor's priorities: the priority of a command, and the decision between the element the
// actor carries out and a new one.
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"

namespace {

// Rows: the current element's priority; columns: the new one's; index 11 stands for anything
// above 10.
constexpr uint8_t kDecisions[12][12] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 0
    {1, 1, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1},  // 1
    {1, 1, 0, 2, 2, 2, 1, 1, 1, 1, 1, 1},  // 2
    {0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 3
    {0, 1, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0},  // 4
    {1, 1, 3, 1, 1, 3, 1, 1, 1, 1, 1, 1},  // 5
    {1, 2, 3, 3, 3, 2, 1, 1, 1, 1, 1, 1},  // 6
    {3, 2, 3, 3, 3, 2, 3, 3, 3, 0, 0, 3},  // 7
    {2, 2, 3, 3, 3, 2, 3, 2, 3, 0, 0, 3},  // 8
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 3},  // 9
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},  // 10
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},  // above 10
};

uint32_t Row(VLpriority priority) { return priority > 10 ? 11u : static_cast<uint32_t>(priority); }

}  // namespace

VLpriority VLElementActor::DeterminePriority(VLSequenceElement* element) {
    switch (element->meCommand) {
    case 19:
        return VLpriority(0);
    case 20: {
        const bool offOrOntoMap = element->mucKind == VLSequenceElement::KindMovement &&
                                  (static_cast<VLSequenceElementMovement*>(element)->mulFlags & 0x2) != 0;
        return VLpriority(offOrOntoMap ? 0 : 8);
    }
    case 1: case 2: case 10: case 21: case 25: case 26: case 27: case 28: case 71: case 160: case 164: case 165:
    case 166: case 167: case 169:
        return VLpriority(8);
    case 172:
        return VLpriority(5);
    case 173: case 174:
        return VLpriority(7);
    default:
        return VLpriority(10);
    }
}

uint32_t VLElementActor::DecidePriorities(VLSequenceElement* current, VLSequenceElement* next) {
    // Equal commands are asked first: one that does not accumulate is absorbed. No command is
    // such, so the table decides.
    if (current->meCommand == next->meCommand && ShouldNotAccumulate(current->meCommand)) {
        return 0;
    }
    return kDecisions[Row(current->mePriority)][Row(next->mePriority)];
}
