// The element that takes orders: every command for an actor (player input, the AI, the engine,
// a mission script) arrives as a sequence element that the sequence manager hands to its
// Instruct. The actor weighs it against the element it carries out, puts transition orders in
// front, has it translated into orders and executes one order per frame. Humans override most of
// its operations and call these versions from theirs; animals use them as they are.
//
// Priorities: a sequence element carries one (0 cannot be displaced ... 10, 11 not decided
// yet); the actor decides an undecided one by its command (DeterminePriority), and decides
// between its current element and a new one by both priorities (DecidePriorities): 0 the new one
// is absorbed (merged), 1 it waits behind the current one, 2 it interrupts (the current one waits
// behind it), 3 it replaces the current one (which is stopped). The sequence elements consult
// the same two when they are stopped or postponed.
//
// The class grows with the command pipeline: its construction and these declarations are here,
// the priority tables in VLElementActor_Priorities.cpp; the other operations of the virtual
// table (slots 27 to 37 before the priorities, 39 to 42 after) and the fields join in their
// places with the pipeline's own source files.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElement.h"

class VLSector;
class VLSequenceElement;

class VLElementActor : public VLElement {
public:
    // The element of that code (family 0); takes the engine's path finder.
    VLElementActor(uint32_t code, bool undiscovered);
    // Stops no sequence element: they belong to the sequence manager.
    ~VLElementActor() override;

    // Virtual operations added to the element's, in slot order ------------------------------------
    // 38: the priority of an element's command: 19 -> 0; 20 -> 0 with movement flag 0x2, else 8;
    // 1, 2, 10, 21, 25 to 28, 71, 160, 164 to 167, 169 -> 8; 172 -> 5; 173, 174 -> 7; others 10.
    virtual VLpriority DeterminePriority(VLSequenceElement* element);
    // 41: moves the actor to a layer and a sector (its sprite's); humans take along what they
    // carry.
    virtual void ChangeLayerAndSector(uint16_t layer, VLSector* sector);

    // Other operations -------------------------------------------------------------------------------
    // The decision between the current element and a new one, from the table of both
    // priorities (rows the current one's, columns the new one's; above 10 counts as 11).
    uint32_t DecidePriorities(VLSequenceElement* current, VLSequenceElement* next);
    // Whether two elements of the same command are kept apart whatever the table says; never.
    bool ShouldNotAccumulate(VLcommand) const { return false; }
};

// The actor of an element of family 0 (code & 3 == 0); null for any other element.
VLElementActor* AsActor(VLElement* element);
