// Moving scenery (a cart, to the scripts): a piece of scenery that travels back and forth along a
// patrol path, made of masked scenery animations (its parts, registered with the engine beside it)
// with a footprint sector, sight obstacles and repulsive lines and points that travel with it, so
// that walkers steer around it, the grid sees it and its obstacles block sight. At each waypoint
// it runs the waypoint's macro bytes (direction header, branch table by chance, macro commands),
// which set its speed, acceleration, animation and facing. Scripts start, stop, activate and
// deactivate it (commands 156 to 159).
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"

class VLElementFXMasked;
class VLElementActorAnimal;
class VLPath;
class VLPositionInterface;
class VLWaypoint;

class VLElementMobile : public VLElement, public VLMobileInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLelementmobile";

    static constexpr uint16_t kMasterCode = 0x1003;
    // The macro cursor when no macro runs.
    static constexpr uint32_t kNoMacro = 0xFFFFFFFF;
    // The script commands.
    static constexpr uint32_t kStart = 156;
    static constexpr uint32_t kStop = 157;
    static constexpr uint32_t kActivate = 158;
    static constexpr uint32_t kDeactivate = 159;

    VLElementMobile();
    // Deletes the sight obstacles, the repulsive geometry and the path; the engine deletes the
    // parts it was given with the element.
    ~VLElementMobile() override;

    // Element slots.
    // Only under focus kind 9, while active, clickable and stopped, on an opaque pixel of a part.
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const override;
    // Pointer 17 for anyone but the carried actor.
    VLChange* MouseFocus(VLPCInterface* asker) override;
    bool MouseClicked(const KXGeoPoint2D&, uint16_t, VLPCInterface*) override { return false; }
    // The railroad debug display only; never a change record.
    VLChange* Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
    // Travels, crosses elevation lines, and runs the waypoint machine; always true.
    bool Hourglass() override;
    void InitializeFromProtoStream(KXFile&) override {}
    // The mission record, then the placement at the start waypoint.
    void InitializeFromMissionStream(KXFile& file) override;
    // Commands 156 (start), 157 (stop), 158 (activate), 159 (deactivate); others are left alone.
    void ExecuteImmediately(VLSequenceElement* element) override;
    bool Serialize(KXFile& file) override;

    // VLMobileInterface.
    VLElement* GetElement() override { return this; }
    bool IsStopped() const override { return mbStopped; }
    uint32_t GetPartCount() const override { return static_cast<uint32_t>(marrayParts.GetSize()); }
    VLElement* GetPart(uint32_t index) const override;
    const VLSector& GetFootprint() const override { return mSector; }
    const KXGeoBoundingBox2D& GetBounds() const override { return mboxBounds; }
    const KXArray<VLSightObstacle*>& GetObstacles() const override { return marrayObstacles; }
    const KXArray<VLRepulsivePoint*>& GetRepulsivePoints() const override { return marrayRepulsivePoints; }
    const KXArray<VLRepulsiveLine*>& GetRepulsiveLines() const override { return marrayRepulsiveLines; }
    void InitializeSound() override {}

    void SetActiveAll(bool active);
    void SetDirectionInstantlyAll(uint16_t direction);
    void SetAnimationAll(VLanimation animation);
    void SetObstacleAll(VLSightObstacle* obstacle);
    void Hook(VLElementActor* actor) { mpHookedActor = actor; }
    void Unhook() { mpHookedActor = nullptr; }

    // Acceleration, then one frame of travel at the speed; nothing while the way of that step is
    // barred (the first step from a stop as any other).
    void Update();
    // Whether a human on the cart's layer, standing or lying, is in the way of the step v: across
    // the lane he overlaps the footprint's width (touching its side is not enough), and along it
    // some of him lies beyond the footprint's front, within the step. Whom the footprint already
    // covers, who stands behind it or beside it, the carried actor and a body carried by someone
    // (his carrier counts) do not bar it.
    bool IsWayBarred(const KXGeoVector2D& v) const;
    // Moves the cart, what it carries and its parts by `s` along the motion direction.
    void Move(float s);
    // Crosses the elevation lines of the last move.
    void CheckForLineCrossing();
    // Runs or resumes the reached waypoint's macro, or departs to the next waypoint.
    void ExecuteWayPoint();
    // Runs the command at the cursor; true to go on, false to pause (or when the macro has to
    // end: then the bytes left are 0).
    bool ExecuteMacroCommand();
    void YouWillNotKillAnyAnimalsWillYou() {}

    // The path's waypoint of that index, null when it has none.
    VLWaypoint* GetWaypoint(uint32_t index) const;

    bool mbStopped = false;
    KXArray<VLElementFXMasked*> marrayParts;
    KXArray<VLSightObstacle*> marrayObstacles;
    VLSector mSector;
    KXArray<VLRepulsivePoint*> marrayRepulsivePoints;
    KXArray<VLRepulsiveLine*> marrayRepulsiveLines;
    uint16_t muwStartWaypoint = 0;
    VLPath* mpPath = nullptr;
    VLWaypoint* mpReachedWaypoint = nullptr;
    // The offset in the reached waypoint's command bytes of the next macro command; kNoMacro
    // when no macro runs.
    uint32_t mulMacroCursor = kNoMacro;
    uint16_t muwMacroBytesLeft = 0;
    uint32_t mulPauseOperand = 0;
    float mfSpeed = 10.0f;
    float mfTargetSpeed = 0.0f;
    float mfAcceleration = 0.0f;
    bool mbModulatedParts = false;
    KXGeoBoundingBox2D mboxBounds;
    KXArray<KXGeoVector2D> marrayPartOffsets;
    VLanimation mulAnimation = VLanimation(0);
    bool mbOriented = false;
    bool mbClickable = false;
    KXGeoPoint2D mptAnchor;
    VLElementActor* mpHookedActor = nullptr;
    uint32_t mulTimer = 10;
    uint32_t mulTimerPeriod = 5;
    KXGeoPoint2D mptTrackA;
    KXGeoPoint2D mptTrackB;
    bool mbSoundFlagA = true;
    // The three sound-source slots, held by the sound sources' ids (-1 for an empty slot): nothing
    // of this system fills them; the save part keeps them.
    int16_t mawSoundSources[3] = {-1, -1, -1};
    bool mbSoundFlagB = false;
    KXList<VLElementActorAnimal*> mlistAnimals;

private:
    // The sprite's position record.
    VLPositionInterface& Position() const;
    // Moves a part's or the carried actor's sprite by v and recomputes its positions.
    static void Carry(VLElement& element, const KXGeoVector2D& v);
    // Moves the geometry that does not follow the sprite: bounds, footprint, obstacles (2-D),
    // repulsive lines and points.
    void TranslateGeometry(const KXGeoVector2D& v);
    // Moves the footprint, the repulsive geometry and the obstacles (by `obstacleShift`, 2-D or 3-D).
    template <typename Shift>
    void TranslateFootprint(const KXGeoVector2D& v, const Shift& obstacleShift);
    // Moves the repulsive lines' ends and the repulsive points.
    void TranslateRepulsive(const KXGeoVector2D& v);
    // The reached waypoint's command bytes.
    const std::vector<uint8_t>& Commands() const;
    // Runs commands until one pauses or the macro is done; departs when done.
    void RunMacro();
    // The macro bytes are bad: reported, the macro ends and the cart departs.
    void Depart();
    bool BadBytes(uint32_t offset);
    void ReadRecord(KXFile& file);
    void Place(uint16_t obstacle);
    bool SerializeState(KXFile& file);
};
