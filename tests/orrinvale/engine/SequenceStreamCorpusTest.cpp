// The seed corpus of the sequence manager's fuzz target (fuzz/SequenceStream.cpp), written by the
// manager itself. The test checks that the committed seeds are what the manager writes; run it
// with ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/SequenceStream.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/SeedCorpus.h"

namespace {

using worldtest::WorldTest;

using SequenceStreamCorpus = WorldTest;

// Two seeds come out of one manager in turn, first untouched and then holding a launched sequence,
// so the order of the saves decides what each file contains.
TEST_F(SequenceStreamCorpus, SeedsAreWhatTheManagerWrites) {
    zrtest::SeedCorpus corpus("SequenceStream");
    auto save = [&](const char* name) {
        KXFile file(name, KXFile::ModeWrite);
        EXPECT_TRUE(Manager().Serialize(file));
    };
    // Saved before anything is launched, so this seed is a manager without sequences.
    save("empty");

    auto* actor = Make<zrtest::CommandActor>();
    actor->meOnInstruct = zrtest::CommandActor::OnInstruct::Leave;
    auto* sequence = new VLSequence();
    auto* plain = new VLSequenceElement(1, VLcommand(60), actor);
    auto* damage = new VLSequenceElementDamage(1, VLcommand(38), actor, 1000, 1000);
    auto* generic = new VLSequenceElementGeneric(2, VLcommand(15), nullptr);
    // The properties differ in value type: integers (one of them zero), an element pointer and a
    // bool. The cast hands over a VLElement pointer instead of one to the derived actor.
    generic->SetProperty(VLfield(3), 7);
    generic->SetProperty(VLfield(24), 0);
    generic->SetProperty(VLfield(33), static_cast<VLElement*>(actor));
    generic->SetProperty(VLfield(39), true);
    auto* interaction = new VLSequenceElementInteraction(3, VLcommand(84), actor, actor);
    auto* seek = new VLSequenceElementMovement(4, VLcommand(21), actor, VLanimation(6), actor, 4.0f, 0x4u);
    // A whole sequence hangs inside an element, so the stream has to nest one sequence in another.
    seek->mpPostSeekSequence = new VLSequence();
    (new VLSequenceElement(1, VLcommand(60), actor))->AppendToSequence(seek->mpPostSeekSequence);
    for (VLSequenceElement* element :
         std::initializer_list<VLSequenceElement*>{plain, damage, generic, interaction, seek}) {
        element->AppendToSequence(sequence);
    }
    Manager().LaunchSequence("", 0, sequence);
    auto* order = new VLOrder();
    order->meAnimation = VLanimation(2);
    order->mpElement = actor;
    plain->InsertOrderAsLast(order);
    // Links between elements are set after the launch and before the save. The last element
    // appended points back to the first, and the first to the second.
    plain->mpPostponed = damage;
    seek->mpLinkedElement = plain;
    save("every-kind");
    // Two entries, as many as the launched elements numbered 1: plain and damage.
    ASSERT_EQ(Manager().mlistToGo.GetSize(), 2);

    corpus.Check("empty");
    corpus.Check("every-kind");
    corpus.ExpectNothingElse();
}

}  // namespace
