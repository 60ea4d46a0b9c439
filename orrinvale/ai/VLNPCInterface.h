// What the world asks of a non-player human (element code & 15 == 4: civilians and soldiers),
// and of a soldier (code & 31 == 20) besides. The NPC classes implement them; callers reach
// them through AsNPC and AsSoldier. An NPC carries its brain (VLArtificialIntelligence): the
// brain's members the world uses are the NPC's here; the AI's level-wide side (its statics, the
// calls that reach every NPC) is VLAIInterface.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"

class VLElement;
class VLElementActorHuman;
class VLSoldierProfile;
struct VLStimulus;

// The remarks NPCs say, value, name and debug line: 0 to 77 soldiers', 78 to 105 civilians', 106
// to 119 VIPs' (soldiers or civilians whose profile marks them as VIP). The lines are UTF-8.
#define VL_REMARK_TABS "\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
#define VL_REMARKS(X) \
    X(0, CA_VA, "Ca va?") \
    X(1, LEVE_TOI, "Leve-toi!") \
    X(2, IL_EST_MORT, "Il est mort!") \
    X(3, DECLINEZ_VOTRE_IDENTITE, "Declinez votre identite! ") \
    X(4, HALTE, "Halte!") \
    X(5, DEFENDS_TOI, "Defends-toi !") \
    X(6, ALLEZ_VIENS, "Allez, viens!") \
    X(7, HAHAAAAA, "Hahaaaaa!") \
    X(8, GIBIER_DE_POTENCE, "Gibier de Potence!") \
    X(9, A_L_ASSAUT, "A l'assaut!") \
    X(10, UN_DE_MOINS, "Un de moins!") \
    X(11, IL_EST_TROP_FORT, "Il est trop fort !") \
    X(12, SIRE, "Sire!") \
    X(13, SIRE_UN_CADAVRE, "Sire, un cadavre, Sire!") \
    X(14, SIRE_DES_ENNEMIS, "Sire, des ennemis, Sire!") \
    X(15, SIRE_UN_PROBLEME, "Sire, un probleme, Sire !") \
    X(16, SIRE_UN_GARDE_MANQUE, "Sire, un garde manque a l'appel, Sire!") \
    X(17, SIRE_LA_BAS, "Sire, la-bas, Sire!") \
    X(18, SIRE_A_VOS_ORDRES, "Sire, A vos ordres, Sire!") \
    X(19, SIRE_IL_N_Y_A_RIEN, "Sire, il n'y a rien, Sire!") \
    X(20, SIRE_JE, "Sire, je...") \
    X(21, OU_EST_IL, "Où est-il?") \
    X(22, JE_NE_LE_TROUVE_PAS, "Je ne le trouve pas!") \
    X(23, OU_ETAIS_TU, "Où etais-tu?  ") \
    X(24, L_OFFICIER_TE_DEMANDE, "L'officier te demande!" VL_REMARK_TABS) \
    X(25, BON_SANG_DE_GUEPE, "Bon sang de guepe!" VL_REMARK_TABS) \
    X(26, SORTEZ_MOI_D_ICI, "Au secours! Sortez-moi d'ici!" VL_REMARK_TABS) \
    X(27, AIDONS_LES, "Aidons-les!") \
    X(28, QU_EST_CE, "Qu'est-ce ?") \
    X(29, OUILLE, "Ouille!") \
    X(30, AHHHH, "Ahhhh...") \
    X(31, ALAGRLL, " Alagrll mmf rgh") \
    X(32, MOHFEFOUR, "Mohfefour!") \
    X(33, QU_EST_CE_QUE_C_EST, "Qu'est-ce que c'est?") \
    X(34, CA_C_EST_GENTIL, "Hmm! Ca c'est gentil!") \
    X(35, ON_NE_BOIT_PAS_EN_SERVICE, "On ne boit pas en service !") \
    X(36, HUPS, " HUPS On ne boit pas HUPS pendant le s... HUPS service!") \
    X(37, QUI_A_LANCE_CA, "Qui a lance ca?") \
    X(38, ENCORE_CES_GAMINS, "Encore ces gamins!") \
    X(39, TU_VAS_VOIR_CHENAPAN, "Tu vas voir, chenapan !") \
    X(40, AH_DE_L_OR, "Ah, de l'or!") \
    X(41, CET_ARGENT_NE_M_APPARTIENT_PAS, "Cet argent ne m'appartient pas!") \
    X(42, C_EST_A_MOI, "Eh! C'est a moi!") \
    X(43, C_EST_DONC_LUI, "Ah! C'est donc lui qui l'avait!") \
    X(44, C_EST_PAS_LUI, "C'est pas lui...") \
    X(45, RETOURNER_A_MON_POSTE, "Il faut que je retourne a mon poste...") \
    X(46, ALLONS_CHERCHER_DES_SECOURS, "Allons chercher des secours!") \
    X(47, QUI_VA_LA, "Qui va la?...") \
    X(48, CONTROLE, "Controle!") \
    X(49, J_EN_TIENS_UN, "J'en tiens un!") \
    X(50, SIRE_IL_VOUS_A_INSULTE, "Sire, il vous a insulte, Sire!") \
    X(51, ALERTE, "Alerte!!! Alerte!!!") \
    X(52, A_COUVERT, "A couvert! Ils ont des arcs!" VL_REMARK_TABS) \
    X(53, EN_LIGNE, "En ligne!") \
    X(54, LES_ARCHERS_DERRIERE, "Les archers, derriere!") \
    X(55, MONTREZ_MOI, "Montrez-moi ce que vous savez faire!") \
    X(56, JE_VAIS_VOUS_MONTRER, "Je vais vous montrer moi...") \
    X(57, QU_EST_CE_QU_ILS_FONT, "Qu'est-ce qu'ils font, encore?") \
    X(58, HKHMMMM, "Hkhmmmm!" VL_REMARK_TABS) \
    X(59, HALTE_OFFICER, "Halte !") \
    X(60, EN_AVANT_MARCHE, "En avant, marche !") \
    X(61, BANDE_D_INCAPABLES, "Bande d'incapables !") \
    X(62, QU_Y_A_T_IL_SOLDAT, "Qu' y a-t-il, Soldat?") \
    X(63, OU, "Où ?") \
    X(64, ROMPEZ, "Rompez!") \
    X(65, SOLDAT, "Soldat!") \
    X(66, VA_VOIR_PAR_LA, "Va voir par la") \
    X(67, A_MOI_LA_GARDE, "A moi, la garde!") \
    X(68, EXAMINEZ_LES_ALENTOURS, "Examinez les alentours! Execution!") \
    X(69, TROUVEZ_MOI_CE_TIRE_AU_FLANC, "Trouvez-moi ce tire au flanc! Execution!") \
    X(70, ON_QUITTE_SON_POSTE, "Alors? On quitte son poste?") \
    X(71, TROIS_JOURS, "Tu me feras trois jours!") \
    X(72, A_L_ATTAQUE, "Soldats! A l'attaaaaque!!!") \
    X(73, J_AI_PLUS_DE_FLECHES, "J'ai plus de fleches!" VL_REMARK_TABS) \
    X(74, HAHAHA, "hahaha") \
    X(75, CA_RESSEMBLE_A_CA, "Alors ca ressemble a ca?") \
    X(76, IL_A_DISPARU, "Bon sang! Il a disparu!") \
    X(77, J_Y_VAIS, "J'y vais!") \
    X(78, OH_LE_PAUVRE, "Oh, le pauvre!") \
    X(79, MAIS_IL_EST_MORT, "Mais il est mort!") \
    X(80, EH_LE_GARDE, "Eh, le garde! ") \
    X(81, Y_SONT_PASSES_PAR_LA, "Y sont passes par la!") \
    X(82, QU_IL_EST_BEAU, "Qu'il est beau!") \
    X(83, A_L_AIDE, "A l'aide!") \
    X(84, PITIE, "Pitie!") \
    X(85, HENNNFFF, "hennnfff") \
    X(86, OH_MERCI_MERCI, "Oh, merci, merci") \
    X(87, C_EST_AFFREUX, "C'est affreux, affreux") \
    X(88, UNE_BONNE_CHOPINE, "Une bonne chopine, ca rechauffe...") \
    X(89, CA_ME_FERAIT_PERDRE_LA_TETE, "Non, ca me ferait perdre la tete...") \
    X(90, ELLE_A_FINI_PAR_EN_ATTRAPER_UN, "Tiens? Elle a fini par en attraper un?") \
    X(91, MAIS_QUI_A_FAIT_CA, "Mais qui a fait ca?") \
    X(92, LE_VILAIN_PETIT_GARCON, "Oh, le vilain petit garcon!") \
    X(93, AU_SECOURS_DES_GUEPES, "Au secours, des guepes!") \
    X(94, MON_MARI_VA_T_ENTENDRE, "Arretes, mon mari va t'entendre!") \
    X(95, QUELLE_BANDE_DE_BRUTES, "Quelle bande de brutes!") \
    X(96, QUELLE_CHANCE, "Oh! Quelle chance!") \
    X(97, L_ARGENT_NE_FAIT_PAS_LE_BONHEUR, "L'argent ne fait pas le bonheur...") \
    X(98, L_AUMONE, "L'aumone, mon bon seigneur, l'aumone!") \
    X(99, MERCI_BIEN, "Merci bien! Je vais vous dire...") \
    X(100, ENCORE_QUELQUES_SOUS, "Encore quelques sous, monseigneur?") \
    X(101, MON_DERNIER_CONSEIL, "Mon dernier conseil...") \
    X(102, OH_MERCI, "Oh, merci!") \
    X(103, VOILA_VOILA, "Voila, voila") \
    X(104, C_ETAIT_PAS_MOI, "C'etait pas moi") \
    X(105, TU_M_ATTRAPERAS_PAS, "Tu m'attraperas pas!") \
    X(106, QU_ON_L_ECHARPE, "Qu'on l'echarpe!") \
    X(107, POUSSEZ_VOUS, "Ahhh! Poussez-vous, bande d'incapables!") \
    X(108, JE_VAIS_T_ECRASER, "Je vais t'ecraser!") \
    X(109, ARGH, "Argh!") \
    X(110, NOIR_TOUT_EST_SI_NOIR, "Noir tout est si  noir") \
    X(111, CA_FAIT_MAL_HEIN, "Ca fait mal, hein?") \
    X(112, PAS_TOUT_DE_SUITE, "Je ne vais pas te tuer tout de suite...") \
    X(113, TROP_FACILE, "Pff trop facile") \
    X(114, QU_ON_ME_DONNE_UNE_BATAILLE, "Une bataille! Qu'on me donne une bataille!") \
    X(115, DE_LA_BIERE_TIEDE, "De la biere Tiede! Je ferait fouetter cet impudent!") \
    X(116, QUELLE_IDEE_GROTESQUE, "Ah! Quelle idee grotesque!") \
    X(117, UNE_POMME, "Une pomme? J'ai demande du CHEVREUIL que diable!") \
    X(118, DES_GUEPES_C_EST_UNE_IDEE, "Des guepes? Hmm C'est une idee...") \
    X(119, SI_UN_SERVITEUR_LA_RAMASSE, "Hmm Si un serviteur la ramasse, je le ferais fouetter..")

#define VL_AI_REMARK_ENUMERATOR(value, name, line) REMARK_##name = value,
enum VLremark : uint32_t {
    VL_REMARKS(VL_AI_REMARK_ENUMERATOR)
    // One beyond the last: the remarks a script may name are below it.
    REMARK_COUNT = 120,
    REMARK_NONE = 121,
};
#undef VL_AI_REMARK_ENUMERATOR
// The emoticon over an NPC: none, the suspicion gauge, or an icon (2 to 8).
enum VLemoticonType : uint32_t {
    EMOTICON_NONE = 0,
    EMOTICON_GAUGE = 1,
    EMOTICON_PANIC = 3,
    EMOTICON_ASLEEP = 4,
    EMOTICON_STRUGGLING = 7,
    EMOTICON_DRUNK = 8,
};

class VLNPCInterface {
public:
    virtual ~VLNPCInterface() = default;

    virtual VLElement* GetElement() = 0;
    // Sets the view status; the view counts as changed when it differs.
    virtual void SetViewStatus(uint8_t status) = 0;
    // The money it carries in its purse (0 none).
    virtual uint32_t GetMoney() const = 0;
    // Empties the purse (a character searching the body takes it).
    virtual void SetMoney(uint32_t money) = 0;

    // The brain ----------------------------------------------------------------------------------
    // Takes a stimulus (VLArtificialIntelligence::Think); its answer.
    virtual uint32_t Think(VLStimulus& stimulus) = 0;
    virtual void Say(VLremark remark, uint16_t value) = 0;
    virtual void SetEmoticon(VLemoticonType emoticon) = 0;
    // The mission script locked the brain (ScriptLockAI, until ScriptUnlockAI): a knocked-out
    // NPC's concussion then stays at 30 or more under sets that are not forced.
    virtual bool IsScriptLockedAI() const = 0;
    // Locks the brain at a level outside the script's (4 while strangled).
    virtual void NonScriptLockAI(uint8_t level) = 0;
    // The brain's flag byte (bit 0x4 cleared when a strangled soldier is knocked out).
    virtual uint8_t GetBrainFlags() const = 0;
    virtual void SetBrainFlags(uint8_t flags) = 0;
    // The flag RestoreDetectableObjects reads and the one after it (1 and 0 when an unconscious
    // NPC is hit by a soldier of his own camp).
    virtual void SetRestoreDetectableObjects(bool restore, bool next) = 0;
    // The reaction attribute of the mission file (0, 1, 3 or 4; an attack on a civilian sets 4).
    virtual uint32_t GetReactionAttribute() const = 0;
    virtual void SetReactionAttribute(uint32_t reaction) = 0;
    // The element a soldier fights or targets, or null.
    virtual VLElement* GetCurrentEnemy() const = 0;
    // The brain's alert level: 0 green, 1 yellow, 2 red.
    virtual uint32_t GetAlertLevel() const = 0;

    // Perception ---------------------------------------------------------------------------------
    // Whether the NPC detects the element (the second only in the half-plane in front of it).
    virtual bool IsDetecting(VLElement* element) = 0;
    virtual bool IsDetecting180Degrees(VLElement* element) = 0;
    // Forgets that it heard or detected this enemy.
    virtual void BlinkEnemy(VLElementActorHuman* enemy) = 0;
    // Its status bar is shown.
    virtual bool IsStatusBarShown() const = 0;
    // Shows its double status bar at its next refresh (the refresh clears the request).
    virtual void ShowDoubleStatusBar() = 0;

    // Civilians ----------------------------------------------------------------------------------
    virtual bool IsBeggar() const = 0;
    virtual bool CanGiveMoneyToBeggar(VLElementActorHuman* beggar) = 0;
    virtual void GiveMoneyToBeggar(VLElementActorHuman* beggar) = 0;
    // A civilian the mission protects (VLElementActorCivilian::IsCivilianVIP): no net holds him.
    virtual bool IsCivilianVIP() const = 0;
    // The hearing threshold that covering noises raise (0 hears everything).
    virtual uint32_t GetDeafness() const = 0;
    // The brain's log of attributes and decisions, drawn on the screen (the console's "AI").
    virtual void DisplayLog() = 0;

    // Multiplies every noise's volume into the distance it is heard at.
    inline static float mfHearingFactor = 1.0f;
};

class VLSoldierInterface {
public:
    // Bit of the soldier record's flag word: a strangled soldier dies instead of being knocked
    // out.
    static constexpr uint32_t FlagDiesWhenStrangled = 0x04000000;

    virtual ~VLSoldierInterface() = default;

    virtual VLElement* GetElement() = 0;
    // The rank of its soldier profile: 0 plain, 1 officer, 2 knight.
    virtual uint16_t GetRank() const = 0;
    // Its design record, and the flag word of its soldier record.
    virtual const VLSoldierProfile* GetSoldierProfile() const = 0;
    virtual uint32_t GetSoldierFlags() const = 0;
    // Declared a combat trainer by the mission script: it keeps no distance in a sword fight.
    virtual bool IsCombatTrainer() const = 0;
    // Its brain (VLArtificialMalignity) records the command of a sword strike that hit it.
    virtual void MakeBadSwordstrikeExperience(VLcommand command, bool flag) = 0;
    // The stance its command 131 sets: it climbs ladders with the stance's animations.
    virtual bool IsInStance() const = 0;
    // Its brain (VLArtificialMalignity) hears that it enters (true) or leaves a building.
    virtual void PassHouseDoor(bool entering) = 0;
    // The apple smell: SetAppleSmell(true) starts the counter that GetAppleSmell reads (nonzero
    // while he smells of apples); wasps chase such a soldier from further away.
    virtual void SetAppleSmell(bool smell) = 0;
    virtual uint16_t GetAppleSmell() const = 0;
    // A wasp chases him (set and cleared by the wasps, so that one wasp chases each soldier).
    virtual bool IsChasedByWasp() const = 0;
    // The company the soldier belongs to, from the mission file or the script.
    virtual uint16_t GetCompanyNumber() const = 0;
    virtual void SetChasedByWasp(bool chased) = 0;
};

VLNPCInterface* AsNPC(VLElement* element);
VLSoldierInterface* AsSoldier(VLElement* element);
