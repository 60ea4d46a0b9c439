// What the world asks of a non-player human (element code & 15 == 4: civilians and soldiers),
// and of a soldier (code & 31 == 20) besides. The NPC classes implement them; callers reach
// them through AsNPC and AsSoldier.
#pragma once

#include <cstdint>

class VLElement;

class VLNPCInterface {
public:
    virtual ~VLNPCInterface() = default;

    virtual VLElement* GetElement() = 0;
    // Sets the view status; the view counts as changed when it differs.
    virtual void SetViewStatus(uint8_t status) = 0;
    // The money it carries (0 none).
    virtual uint32_t GetMoney() const = 0;
};

class VLSoldierInterface {
public:
    virtual ~VLSoldierInterface() = default;

    virtual VLElement* GetElement() = 0;
    // The rank of its soldier profile: 0 plain, 1 officer, 2 knight.
    virtual uint16_t GetRank() const = 0;
    // The stance its command 131 sets: it climbs ladders with the stance's animations.
    virtual bool IsInStance() const = 0;
    // Its brain (VLArtificialMalignity) hears that it enters (true) or leaves a building.
    virtual void PassHouseDoor(bool entering) = 0;
};

VLNPCInterface* AsNPC(VLElement* element);
VLSoldierInterface* AsSoldier(VLElement* element);
