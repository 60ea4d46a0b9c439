// What the world asks of an object or a projectile (element code & 3 == 3). Their classes
// implement it; callers reach it through AsObject.
#pragma once

class VLElement;

class VLObjectInterface {
public:
    virtual ~VLObjectInterface() = default;

    virtual VLElement* GetElement() = 0;
    // The radius within which it turns walkers aside; 0 for an object that lets them pass.
    virtual float GetRadius() const = 0;
};

VLObjectInterface* AsObject(VLElement* element);
