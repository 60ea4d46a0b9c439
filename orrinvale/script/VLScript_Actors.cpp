// The natives that act on single actors at once: damage and script messages, each launched at
// once in a sequence of its own.
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/script/VLScript.h"
#include "zozorev/core/KXError.h"

namespace {

constexpr char kSource[] = "orrinvale/VLScript";

constexpr VLcommand kDamage = VLcommand(38);
constexpr VLcommand kMessage = VLcommand(15);
// The fields of a script message: its id and its two arguments.
constexpr VLfield kMessageId = VLfield(3);
constexpr VLfield kFirstArgument = VLfield(4);
constexpr VLfield kSecondArgument = VLfield(5);

// A message to an actor (none: to the mission script) with its two arguments.
void Send(VMHandle receiver, int32_t message, int32_t first, int32_t second) {
    VLElement* actor = nullptr;
    if (receiver != 0) {
        actor = VLScript::GetScriptObject<VLElement>(receiver);
        if (actor == nullptr || (actor->mulCode & 3) != 0) {
            KXError(false, kSource, __LINE__, "Script Error : trying to send a message to non actor object.");
            return;
        }
    }
    VLSequenceManager* manager = VLSequenceManager::mpInstance;
    if (manager == nullptr) {
        return;
    }
    auto* element = new VLSequenceElementGeneric(1, kMessage, actor);
    element->SetProperty(kMessageId, message);
    element->SetProperty(kFirstArgument, first);
    element->SetProperty(kSecondArgument, second);
    auto* sequence = new VLSequence();
    element->AppendToSequence(sequence);
    manager->LaunchSequence("", 0, sequence);
}

}  // namespace

void VLScript::InflictPain(VMHandle victim, int32_t amount, bool concussing) {
    VLElement* actor = GetScriptElement(victim);
    VLSequenceManager* manager = VLSequenceManager::mpInstance;
    if (actor == nullptr || (actor->mulCode & 3) != 0) {
        KXError(false, kSource, __LINE__, "Script Error: You can only inflict pain to actor");
        return;
    }
    if (manager != nullptr) {
        manager->LaunchSequenceElement(
            "", 0, new VLSequenceElementDamage(1, kDamage, actor, static_cast<uint16_t>(amount), concussing ? 100 : 0));
    }
}

void VLScript::SendMessage(VMHandle receiver, int32_t message) { Send(receiver, message, 0, 0); }

void VLScript::SendMessageWithArguments(VMHandle receiver, int32_t message, int32_t first, int32_t second) {
    Send(receiver, message, first, second);
}
