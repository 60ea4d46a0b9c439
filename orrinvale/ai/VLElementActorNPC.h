// The non-player human on the map, the common base of the civilian and soldier actors: the human
// actor joined to the brain (VLArtificialIntelligence, a virtual base, so that an NPC holds one
// brain whatever brain classes it also derives from). It owns what an NPC perceives with: its
// view record, its six lists of watched things with their suspicion levels, and its hearing. Its
// per-frame update drives perception, the brain's timers and the brain's stimulus queue; it
// draws itself, and dies telling its friends.
//
// The class is abstract: the civilian and soldier classes give the human's concussion healing
// speed, maximum life points and materials, and the brain's save record, mission attributes,
// SetState and attribute display.
//
// Phase: each frame, (low byte of the universal frame counter - low byte of the register number -
// 100) modulo 256; consecutive NPCs fall on consecutive phases, and an NPC's sixteenth frame comes
// when the low four bits of its phase are 0.
//
// One header; one source file per concern: construction, life and ammunition, timers, death
// (VLElementActorNPC.cpp), the frame (_Hourglass), drawing (_Refresh), sight (_Sight), detection
// (_Detection), hearing (_Hearing), orders (_Orders), the mouse (_Mouse).
#pragma once

#include <cstdint>

#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLDetectable.h"
#include "orrinvale/ai/VLviewParameters.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoVector2D.h"

class VLElementObject;
class VLElementScroll;
class VLSequenceElement;
class VLShadowPolygon;
class VLSightObstacle;

class VLElementActorNPC : public VLElementActorHuman, public virtual VLArtificialIntelligence {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLElementActorNPC";

    // The kinds of watched things.
    static constexpr int32_t kDetectableKinds = 6;
    // The titbit every NPC attaches to itself.
    static constexpr uint32_t kOwnTitbitKind = 9;

    // The human with (code, blip, status), then the NPC's fields; takes the next register number,
    // the engine's view-field renderer and the level's view radius, becomes its brain's owner and
    // attaches its titbit.
    VLElementActorNPC(uint32_t code, VLHumanStatus* status);
    ~VLElementActorNPC() override;

    // The statics (the register numbers never go back in the game; tests reset them).
    static void ResetStatics();
    // The view colours: yellow and red, and the 32-entry gradient from green towards yellow (entry
    // i at i/36 of the way). Each argument packs red in bits 0-7, green 8-15, blue 16-23.
    static void InitColors(uint32_t green, uint32_t yellow, uint32_t red);
    // Every NPC reads the engine's frame counter.
    static void SetUniversalFrameCounter(uint32_t& counter);

    // The element, the actor and the human -----------------------------------------------------
    // The per-frame update: patrol, the human's update, perception, the busy lock, the stuck check,
    // then (unlocked and unfrozen) the sixteenth frame, the timers and the queued stimuli. False
    // only when the human's update asks for the element's removal.
    bool Hourglass() override;
    // Draws the NPC; its sound as a change record.
    VLChange* Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
    // The civilian and the soldier read their records.
    void InitializeFromProtoStream(KXFile&) override {}
    void InitializeFromMissionStream(KXFile&) override {}
    // The NPC's part of a save game (its view, post, brain, hearing and watched things), then the
    // human's (_Save.cpp).
    bool Serialize(KXFile& file) override;
    // Green, asleep for good, eyes closing, the friends told of the body, out of the soldier and
    // Wendle lists, then the human's death.
    void Kill(VLElement* killer) override;
    VLElement* GetElement() override { return this; }
    // The NPC's own life and arrows (its only counted ammunition: any other action has 65535).
    void StoreLifePoints(int16_t life) override { mwLifePoints = life; }
    int16_t GetLifePoints() const override { return mwLifePoints; }
    void DecreaseAmmoAmount(VLaction action, uint16_t amount, bool show) override;
    uint16_t GetAmmoAmount(VLaction action) const override;
    void IncreaseAmmoAmount(VLaction action, uint16_t amount) override;
    void SetAmmoAmount(VLaction action, uint16_t amount) override;
    // To the brain's Say.
    void SayRemark(VLremark remark, uint16_t flags) override { Say(remark, flags); }
    uint16_t GetBloodAlcohol() const override { return mubBloodAlcohol; }

    // The actor's script core brings the script natives in as static members; a brain operation of
    // the same name would be ambiguous through the NPC, so the brain's one is named here.
    using VLArtificialIntelligence::SetAIState;

    // New virtual operations: the soldier's side of a fight, tiredness and drink, the voice ------
    virtual KXList<VLElementActorHuman*>* GetUsList() { return nullptr; }
    virtual void SetTiredness(uint8_t) {}
    virtual void SetBloodAlcohol(uint8_t) {}
    virtual uint32_t GetSpeechID() { return 0; }

    // The brain's turns, not the human's.
    using VLArtificialIntelligence::Face;

    // Timers ---------------------------------------------------------------------------------------
    // The AI timer (macro false: it remembers the brain's substate) or the macro wait, for that
    // many universal frames from now. The brain's LaunchTimer(frames) logs and starts the AI timer.
    using VLArtificialIntelligence::LaunchTimer;
    void LaunchTimer(uint32_t frames, bool macro);
    void KillTimer(bool macro);
    // The post: where the NPC stands now, facing the way its sprite faces.
    void StoreInitialPositionParameters();
    // Nothing calls them: true only for none; nothing.
    bool IsMoreAlertedThan(VLElementActorNPC* other) const { return other == nullptr; }
    void AdjustSuspectLevels() {}
    // The phase of this frame.
    uint8_t GetPhase() const;

    // The world's questions (VLNPCInterface) -----------------------------------------------------
    uint32_t GetMoney() const override { return mulMoney; }
    void SetMoney(uint32_t money) override { mulMoney = money; }
    bool IsStatusBarShown() const override { return mbStatusBarRequest; }
    void ShowDoubleStatusBar() override { mbStatusBarRequest = true; }
    // A soldier is no beggar and no civilian VIP; the civilian answers for itself.
    bool IsBeggar() const override { return false; }
    bool IsCivilianVIP() const override { return false; }
    // The hearing threshold as it stands (the overlays').
    uint32_t GetDeafness() const override { return muwDeafness; }

    // Sight (_Sight.cpp) ----------------------------------------------------------------------------
    // The status; the view counts as changed when it differs.
    void SetViewStatus(uint8_t status) override;
    void CloseEyes();
    void SlowlyOpenEyes();
    void Focus(VLElement* element);
    void Focus(VLposition& position);
    void Unfocus();
    // The target and current radius from the level's view radius.
    void InitViewRadius();
    void RefreshView();
    float ComputeViewRadius(const KXGeoPoint3D& eye, VLSightObstacle* obstacle);
    bool IsDetecting(VLElement* element) override;
    bool IsDetecting(KXGeoPoint3D& point, bool checkRange);
    // Seen at all: its visibility is above 0.
    bool IsDetecting(VLElementActorHuman* human);
    bool IsDetecting360Degrees(VLElementActorHuman* human);
    bool IsDetecting360Degrees(const KXGeoPoint3D& point);
    bool IsDetecting180Degrees(VLElement* element) override;
    bool IsDetecting180Degrees(VLElementActorHuman* human);
    // Draws the view cone in the colour of the NPC's alert (nothing with closed or closing eyes,
    // out of order, out of the world or inside a building).
    void ShowDetectionPolygon(KXGeoBoundingBox2D& view, float zoom, uint32_t surface, bool) override;

    // Detection (_Detection.cpp) ------------------------------------------------------------------
    void AddDetectable(VLElement* element, VLdetectableType kind);
    bool FindDetectable(VLElement* element, VLdetectableType kind);
    bool DeleteDetectable(VLElement* element, VLdetectableType kind);
    void MyDearFriendsPleasePleaseDetectMe();
    void InformEveryoneOnMyResurrection();
    // Files away what is gone for good from the list of that kind: dead humans, objects taken
    // from the world, beggars no longer begging.
    void CleanUpDetectables(VLdetectableType kind);
    // Every frame: reveals a blip some character sees, listens to the characters, rates what is
    // watched into the six suspicion levels, turns them into glimpses and detections, and hands
    // the frame's stimuli to the brain in the order collected.
    void RefreshDetection();
    void BlinkEnemy(VLElementActorHuman* enemy) override;
    void ClearAllSuspects();
    void GetAlertColor(uint8_t& red, uint8_t& green, uint8_t& blue);
    // Shows the NPC's real sprite in place of its blip.
    void RevealBlip() override;
    // The weighted visibility of one entry this frame: the sight test of its kind, run on the
    // frames of the detection phase that kind is tested on, the last value on the others.
    float ComputeVisibility(VLDetectable& entry, uint16_t phase);
    // How well the NPC sees a human (0 to 1 before the activity factor, which multiplies it), an
    // object.
    float ComputeVisibility(VLElementActorHuman* human);
    float ComputeVisibility(VLElementObject* object);
    // The glimpse: a character rated visible while its kind's level stands above 99 gives one
    // EVENT-SEES-SHADOW until it drops out of sight.
    void HandlePredetection(VLDetectable& entry, uint16_t increase, KXList<VLStimulus>& stimuli);
    // The detection (or, for a human, the loss) of one entry; true when the entry is to be removed.
    bool HandleDetection(VLDetectable& entry, bool visible, KXList<VLStimulus>& stimuli);
    // The low 16 bits of the creation id plus the engine's frame counter.
    uint16_t GetDetectionPhase() const;
    // The distance falloff of a sight vector (y already stretched): 1 within 60 on the ground, then
    // falling through 0.95, 0.25 and 0.15 at 0.3, 0.7 and 1 effective radius, never below 0.
    float ComputeVisibility(const KXGeoVector3D& v) const;
    // One glance is enough for this kind in the brain's present state.
    bool InstantDetection(VLdetectableType kind) const;

    // Hearing (_Hearing.cpp) --------------------------------------------------------------------------
    static void SetNoiseVolume(VLnoise& noise, VLElement* emitter);
    uint16_t GetHearVolume(VLnoise* noise);
    // Brings the deafness up to date and answers it.
    uint16_t GetDeafness();
    void UpdateHearing(uint8_t index, uint16_t volume);

    // Orders (_Orders.cpp) ------------------------------------------------------------------------------
    // The end of an element of this NPC: the human's end, then, for the last real action of its
    // sequence (and not while the NPC halts), the condolence card: EVENT-REACHPOINT,
    // EVENT-COULDNT-REACHPOINT, EVENT-DONE, EVENT-IMPOSSIBLE or EVENT-WASP-AWAY to the brain.
    void SendCondolationCard(VLSequenceElement* element) override;
    // Carried out at once: 127 and 128 the script's lock and unlock, 129 the blip revealed, 146 a
    // remark (fields 15 and 16).
    void ExecuteImmediately(VLSequenceElement* element) override;
    // The NPC's own commands: 119 points (206), 122 takes the post's stance (158), 143 a
    // gesture (267), 144 the post's stance in posture 24 (268).
    void Translate(VLSequenceElement* element, VLcommand command) override;
    void GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                            uint32_t& finalAction) override;
    // From posture 8 the NPC stands up by itself (160).
    bool MakePostureTransition(uint32_t flags, VLSequenceElement* element) override;
    // Animations 122, 158, 159, 160, 206 and 267; the others the human's.
    uint32_t Execute(VLOrder* order) override;
    // The priority of an element not decided yet: 8 for the NPC's gestures and stances, 3 for
    // 123, 1 for 131 to 133; the human's rule for the others.
    VLpriority DeterminePriority(VLSequenceElement* element) override;
    // Tells the brain when the NPC is knocked out (EVENT-LOSE-CONSCIOUSNESS: the human became
    // unconscious; a lighter stun leaves the brain awake) and when an unconscious NPC is well again
    // (EVENT-FITAGAIN).
    void SetConcussionOfTheBrain(uint16_t value, VLElement* by, bool forced) override;
    // The cry of a hurt or dying NPC, heard as a noise.
    void SayOuch() override;
    // The end of the exclamation of the remark under way.
    void SoundIsFinished(uint16_t soundNumber) override;
    // Stops the NPC without a condolence card to its brain.
    void Halt();
    // No real action follows the element in its sequence (plain movements and idle waits do not
    // count), and nothing waits behind it.
    bool IsLastRealAction(VLSequenceElement* element);
    // A walking civilian with 200 or more in the purse throws a coin once to the beggar who faces
    // it in its way.
    bool CanGiveMoneyToBeggar(VLElementActorHuman* beggar) override;
    void GiveMoneyToBeggar(VLElementActorHuman* beggar) override;
    // The scroll the NPC carries (its map marker with it).
    void AttachScroll(VLElementScroll* scroll);
    // The n-th human the NPC detects, or null.
    VLElementActorHuman* GetEnemy(uint16_t n);
    // One of the band on its own forest level: camp 0, not a rider.
    bool IsBandManForest() const;

    // The mouse (_Mouse.cpp) -----------------------------------------------------------------------------
    // What every NPC offers under the mouse besides the human's rules: a scroll to take, a purse
    // to loot, a knocked-out body to kill on the ground or to tie up, and the target of the
    // action tools (bow, hit, apple, stone). Kinds it has no rule for go to the human's.
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const override;
    // The cursors of taking its scroll (248), looting (112), killing on the ground (65) and tying
    // up (102), outlined; else the human's.
    VLChange* MouseFocus(VLPCInterface* selected) override;
    // Sends the clicker to take its scroll (a locked brain and the scroll's hand-over), to loot it,
    // to kill it on the ground or to tie it up; else the human's.
    bool MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) override;
    // Asks for the outline that marks an NPC offering a use under the mouse (colour 2, width 2).
    void RequestMouseOutline();

    // Statics -------------------------------------------------------------------------------------------
    inline static uint16_t guwNPCRegisterNumber = 0;
    inline static uint8_t mubYellowAlertColorR = 0;
    inline static uint8_t mubYellowAlertColorG = 0;
    inline static uint8_t mubYellowAlertColorB = 0;
    inline static uint8_t mubRedAlertColorR = 0;
    inline static uint8_t mubRedAlertColorG = 0;
    inline static uint8_t mubRedAlertColorB = 0;
    inline static uint8_t marrayGreenAlertColorR[32] = {};
    inline static uint8_t marrayGreenAlertColorG[32] = {};
    inline static uint8_t marrayGreenAlertColorB[32] = {};

    // Fields, in declaration order -------------------------------------------------------------------
    // The custom values, 0 to 9, that only mission scripts read and write; saved with the NPC.
    int32_t malReservedCounters[10] = {};
    int16_t mwLifePoints = 100;
    uint16_t muwArrows = 20;
    // The engine's view-field renderer; not owned.
    VLShadowPolygon* mpShadowPolygon = nullptr;
    // The sprite's facing at the last view refresh.
    int16_t mwLastFacing = 0;
    // Where the NPC stands on duty, and the unit vector of its facing there.
    KXGeoVector2D mvPostDirection;
    VLposition mPost{0.0f, 0.0f, nullptr, 0};
    uint16_t muwRegisterNumber = 0;
    // A playable character downed the NPC; its next frame tells its friends.
    bool mbKnockedOutByPC = false;
    // Coins carried.
    uint32_t mulMoney = 0;
    // Cleared by the soldier when an element of command 137 ends.
    bool mbSoldierFlag = false;
    // Cleared when the NPC tells its friends; nothing else reads it.
    uint16_t muwFriendsValue = 0;
    // Frames spent walking (posture 4) without a walking command.
    uint16_t muwStuckCounter = 0;
    // The hearing threshold, and the frame of its last update.
    uint16_t muwDeafness = 0;
    uint32_t mulDeafnessFrame = 0;
    VLElementScroll* mpAttachedScroll = nullptr;
    // The watched things, a list per kind, with their suspicion levels; the highest level of kinds
    // 0 to 2 this frame, the lowest kind that gained suspicion (7 none), and the largest gain.
    KXList<VLDetectable> mlistDetectables[kDetectableKinds];
    uint16_t mauwSuspicion[kDetectableKinds] = {};
    uint16_t muwTopSuspicion = 0;
    VLdetectableType meMostUrgentKind = DETECTABLE_NONE;
    uint16_t muwTopIncrease = 0;
    // A coin went to a beggar already.
    bool mbHasGivenMoney = false;
    VLviewParameters mView;
    // Draw the double status bar once at the next Refresh.
    bool mbStatusBarRequest = false;
    // Frozen by the mission script (the native Freeze); not saved.
    bool mbFrozenByScript = false;

private:
    // The light of the level's lamps around the cone lengthens a radius on dark levels.
    float LightenViewRadius(const KXGeoPoint3D& eye, const VLSightObstacle* obstacle, float radius);
    bool InBuildingSector() const;
    bool HasLineOfSight(const KXGeoPoint3D& eye, const KXGeoPoint3D& target) const;
    // The target lies within the effective radius, measured on the ground in 3-D.
    bool WithinReach(const KXGeoPoint3D& eye, const KXGeoPoint3D& target) const;
    // The remark under way ends: the brain is told as its flags ask.
    void FinishRemark();
    // A playable character's current order strangles this NPC.
    bool IsStrangled() const;
};
