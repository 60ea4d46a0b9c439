// The civilian on the mission map: a townsman, child, beggar or VIP. An NPC actor whose second base
// is the civilian brain (VLArtificialBonhomie); both share one VLArtificialIntelligence. Its kind,
// camp and voice come from its civilian profile of the design tables; it reads its own mission
// record; a beggar holds groups of scroll identifiers (places in VLElementScroll::aAllScrolls)
// that it reveals, a group a payment, when a playable character pays it; it plays one standing
// animation for every basic movement; a civilian carrying a scroll is neither wounded nor knocked
// out.
//
// One header; one source file per concern: construction, the profile's queries, the record and
// the scrolls (VLElementActorCivilian.cpp), the orders and wounds (_Orders), the save part (_Save), the mouse (_Mouse).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orrinvale/ai/VLArtificialBonhomie.h"
#include "orrinvale/ai/VLElementActorNPC.h"

class VLCivilianProfile;
class VLFastFindGrid;
class VLHumanStatus;

class VLElementActorCivilian : public VLElementActorNPC, public VLArtificialBonhomie {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "vlelementactorcivilian.cpp";

    static constexpr uint32_t kCode = 4;
    // The display option word: the civilian's master code. No save rebuilds a civilian, who comes
    // from the mission file only.
    static constexpr uint16_t kMasterCode = 0x102;
    // A beggar's groups of scrolls.
    static constexpr uint32_t kScrollGroups = 10;
    // The civilian kinds of the profile.
    static constexpr uint32_t kChild = 3;
    static constexpr uint32_t kBeggar = 4;
    static constexpr uint32_t kVIP = 5;
    // A beggar is paid with this command; the three animations it plays then, the middle one
    // revealing the scrolls.
    static constexpr uint32_t kPayCommand = 118;
    static constexpr uint32_t kBeggingStart = 264;
    static constexpr uint32_t kBeggingReveal = 265;
    static constexpr uint32_t kBeggingEnd = 266;
    // What the player reads of a paid beggar's answer: the menu text of each of his four answers,
    // MERCI_BIEN to OH_MERCI, in the remarks' order, from this one on.
    static constexpr uint32_t kBeggarAnswerText = 343;
    static constexpr uint32_t kBeggarAnswers = 4;

    // Code 4, a default status, master code 0x102, present; no scroll groups, the next group 0, no
    // profile; outlined in (0, 190, 255).
    VLElementActorCivilian();
    ~VLElementActorCivilian() override;

    // The maker the mission loader calls for each civilian record.
    static VLElement* Make();

    // The element, the actor, the human ---------------------------------------------------------
    // The record (fields 1 to 14): place, initial action, profile, route, money, a beggar's scroll
    // groups, the script. A profile, sector or projection area the game does not have is fatal.
    void InitializeFromMissionStream(KXFile& file) override;
    // The NPC's part, then the tag and the next group (_Save.cpp); the groups come from the mission.
    bool Serialize(KXFile& file) override;
    // A beggar takes only commands 118, 143 and 161; others take everything.
    bool Instruct(VLSequenceElement* element) override;
    void Translate(VLSequenceElement* element, VLcommand command) override;
    void GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                            uint32_t& finalAction) override;
    uint32_t Execute(VLOrder* order) override;
    VLpriority DeterminePriority(VLSequenceElement* element) override;
    // Nothing while it carries a scroll; else the human's.
    void GetWounded(uint32_t damage, VLElement* by) override;
    void AddConcussionOfTheBrain(int16_t delta, VLElement* by) override;
    uint16_t GetConcussionHealingSpeed() const override { return 500; }
    int16_t GetMaxLifePoints() override { return 100; }
    VLWeaponMaterial GetWeaponMaterial() const override { return VLWeaponMaterial(0); }
    VLArmorMaterial GetArmorMaterial() const override { return VLArmorMaterial(0); }
    // 1 when the profile's camp value is 0, else 0.
    uint32_t GetCamp() const override;
    uint32_t GetSpeechID() override;

    // The mouse (_Mouse.cpp): a beggar paid by one of the named band, then the NPC's rules ----------
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const override;
    // A beggar before one of the named band: the purse cursor (103, outlined) with 50 or more in
    // the band's money, else the empty purse (104). The cursor lives in one record shared by every
    // civilian, made on first use.
    VLChange* MouseFocus(VLPCInterface* selected) override;
    // With 50 or more in the band's money, the clicker walks to the beggar and pays (command 113)
    // and the beggar falls silent for three chances; with less nothing happens.
    bool MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) override;

    // The civilian's own operations ------------------------------------------------------------------
    // Allocates the ten groups and reads them: each a u16 count and that many u16 identifiers.
    void InitializeScrollIDFromMissionStream(KXFile& file);
    // A group from the next one to the last holds a revealable scroll.
    bool AreThereRevealableScrolls() const;
    bool ContainRevealableScrolls(const std::vector<uint16_t>& list) const;
    // The scroll with that place in the table of all scrolls is revealable; an identifier that
    // names no scroll is not.
    static bool IsScrollRevealable(uint32_t id);
    // Reveals it and highlights what shows on the minimap; nothing for an identifier that names
    // no scroll.
    static void RevealScroll(uint32_t id);
    // A payment's reward: the next group revealed and the remark that tells what is left.
    void RevealScrolls();
    // The paid beggar's answer (one of his four payment remarks) shown to the player as text.
    static void TellPlayer(VLremark answer);
    bool IsChild() const;
    bool IsBeggar() const override;
    bool IsCivilianVIP() const override;
    void SetOutlineColors();

    // The script natives are static members of every actor: the brain's operations of the same
    // names are named here.
    using VLArtificialBonhomie::SetState;
    using VLArtificialBonhomie::Think;
    using VLElementActorNPC::Face;
    using VLElementActorNPC::SetAIState;

    // A beggar's scroll groups (allocated only for a beggar); the next group to reveal, 0 to 10.
    std::unique_ptr<std::vector<uint16_t>[]> mpScrollGroups;
    uint32_t mulNextGroup = 0;
    const VLCivilianProfile* mpProfile = nullptr;

private:
    // The sprite's size box from the level's first size, and its two drawing surfaces (the
    // outline's 6 pixels wider than the largest frame).
    void SizeSpriteAndMakeSurfaces(VLFastFindGrid* grid);

    std::unique_ptr<VLHumanStatus> mpOwnStatus;
};
