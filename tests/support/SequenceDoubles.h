// Doubles of the command pipeline. A command taker is an element that records, in a journal it
// may share with others, every command it is handed (Instruct), carried out at once
// (ExecuteImmediately) or told the end of (SendCondolationCard), as "Instruct 12", "Immediate
// 12", "End 12" with the sequence element's id. It takes what it is instructed to (the element
// runs, state 2) unless told to finish it at once or leave it; it finishes what it carries out
// at once. CommandTaker is no actor (element code 3 by default); CommandActor is an actor (code
// 0), which decides priorities: its DeterminePriority answers from a table by command, else as
// the actor does. Making them needs a sprite factory (ScriptedSprite::Install).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "tests/support/ElementDoubles.h"

namespace zrtest {

using CommandJournal = std::vector<std::string>;

template <typename Base>
class CommandRecorder : public Base {
public:
    enum class OnInstruct { Take, Finish, Leave };

    using Base::Base;

    bool Instruct(VLSequenceElement* element) override {
        Note("Instruct", element);
        mvecInstructed.push_back(element);
        if (meOnInstruct == OnInstruct::Take) {
            element->SetState(VLSequenceElement::StateRunning, VLSequenceElement::LaterLevels);
        } else if (meOnInstruct == OnInstruct::Finish) {
            element->SetState(VLSequenceElement::StateFinished, VLSequenceElement::LaterLevels);
        }
        return true;
    }
    void ExecuteImmediately(VLSequenceElement* element) override {
        Note("Immediate", element);
        element->SetState(VLSequenceElement::StateFinished, VLSequenceElement::LaterLevels);
    }
    void SendCondolationCard(VLSequenceElement* element) override { Note("End", element); }

    // The journal, shared when several takers write into one.
    CommandJournal* mpJournal = &mJournal;
    CommandJournal mJournal;
    std::vector<VLSequenceElement*> mvecInstructed;
    OnInstruct meOnInstruct = OnInstruct::Take;

private:
    void Note(const char* what, const VLSequenceElement* element) {
        mpJournal->push_back(std::string(what) + " " + std::to_string(element->mulID));
    }
};

class CommandTaker : public CommandRecorder<TestElement> {
public:
    explicit CommandTaker(uint32_t code = 3) : CommandRecorder(code) {}
};

class CommandActor : public CommandRecorder<AnsweringElement<VLElementActor>> {
public:
    explicit CommandActor(uint32_t code = 0) : CommandRecorder(code, false) {}

    VLpriority DeterminePriority(VLSequenceElement* element) override {
        const auto answer = mmapPriorities.find(element->meCommand);
        return answer != mmapPriorities.end() ? answer->second : VLElementActor::DeterminePriority(element);
    }

    // Answers by command.
    std::map<uint32_t, VLpriority> mmapPriorities;
};

}  // namespace zrtest
