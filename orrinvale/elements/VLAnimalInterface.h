// What the world asks of an animal (element code & 7 == 0). The animal actor implements it;
// callers reach it through AsAnimal.
#pragma once

#include <cstdint>

class VLElement;

// The species of an animal, 0 to 8. Lifts walked through admit species 1; species 7 passes doors
// on the civilians' rights.
enum VLspecies : uint32_t {};

class VLAnimalInterface {
public:
    virtual ~VLAnimalInterface() = default;

    virtual VLElement* GetElement() = 0;
    virtual VLspecies GetSpecies() const = 0;
};

// The animal queries of an element; null for an element that is not an animal.
VLAnimalInterface* AsAnimal(VLElement* element);
