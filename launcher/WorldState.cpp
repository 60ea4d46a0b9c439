#include "launcher/WorldState.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <typeindex>
#include <typeinfo>

#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMissionStat.h"
#include "orrinvale/campaign/VLPCStatus.h"
#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/elements/VLElementFXMasked.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLShortBriefings.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuIntro.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuWindow.h"
#include "orrinvale/menus/VLMinimap.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

const char* KindOf(const VLElementActorHuman& human) {
    if (human.IsPlayableCharacter()) return human.IsOrrin() ? "hero" : "character";
    if (human.IsSoldier()) return "soldier";
    return "civilian";
}

// The map point in whole map units.
void Place(std::ostringstream& text, const VLElement& element) {
    const KXGeoPoint2D& at = element.mpSprite->mpointMap;
    text << " at " << KXFloatToInt<int32_t>(at.x) << "," << KXFloatToInt<int32_t>(at.y);
}

void DescribeHuman(std::ostringstream& text, const VLEngine& engine, const VLElementActorHuman& human) {
    text << "human " << human.mulCreationId << " " << KindOf(human);
    Place(text, human);
    text << " facing " << (human.mpSprite->musDirection & 15) << " life " << human.GetLifePoints() << " concussion "
         << human.GetConcussion() << " unconscious " << human.IsConcussed() << " state "
         << static_cast<uint32_t>(human.mulActionState) << " animation "
         << (human.mpCurrentOrder != nullptr ? static_cast<int32_t>(human.mpCurrentOrder->meAnimation) : -1)
         << " posture " << human.mpSprite->mulPosture << " sprite "
         << static_cast<uint32_t>(human.mpSprite->GetCurrentAnimation()) << " arrows ";
    const auto* pc = dynamic_cast<const VLElementActorPC*>(&human);
    const bool member = pc != nullptr && pc->GetPCStatus() != nullptr;
    if (member) {
        text << pc->GetPCStatus()->mauwAmmunition[VLPCStatus::Bow] << " purses "
             << pc->GetPCStatus()->mauwAmmunition[VLPCStatus::Purse];
    } else {
        text << "- purses -";
    }
    text << " money ";
    const auto* npc = dynamic_cast<const VLElementActorNPC*>(&human);
    if (npc != nullptr) {
        text << npc->GetMoney();
    } else {
        text << "-";
    }
    // What an NPC's brain is about: its state and substate.
    if (npc != nullptr) {
        text << " mind " << static_cast<uint32_t>(npc->mState) << " substate " << static_cast<uint32_t>(npc->mSubstate);
    } else {
        text << " mind - substate -";
    }
    // In the band: enabled (playable) and selected, for its members.
    if (pc != nullptr) {
        bool selected = false;
        for (int32_t i = 0; i < engine.mlistSelectedPCs.GetSize(); ++i) {
            selected = selected || engine.mlistSelectedPCs[i]->GetElement() == &human;
        }
        const VLCharacterProfile* profile = pc->GetCharacterProfile();
        int32_t place = -1;
        const VLProfileManager* tables = VLProfileManager::GetInstance();
        for (int32_t i = 0; tables != nullptr && i < tables->marrayCharacters.GetSize(); ++i) {
            if (tables->marrayCharacters[i] == profile) place = i;
        }
        text << " band " << pc->IsEnabled() << " selected " << selected << " profile " << place;
        // In a coma (a lethal blow taken while the band held an amulet), and the soldier who
        // guards him.
        text << " coma " << pc->IsInComa() << " guard ";
        if (const VLElement* guard = pc->GetGuard()) {
            text << guard->mulCreationId;
        } else {
            text << "-";
        }
        // What his portrait shows in a coma: the amulet that wakes him, or his guard.
        const auto* portrait = dynamic_cast<const VLWidgetPortrait*>(pc->GetPortrait());
        text << " amulet-button " << (portrait != nullptr && portrait->mbuttonAmulet.mbEnabled) << " guard-button "
             << (portrait != nullptr && portrait->mbuttonGuard.mbEnabled);
    } else {
        text << " band - selected - profile - coma - guard - amulet-button - guard-button -";
    }
    text << " opponents";
    if (human.mlistOpponents.GetSize() == 0) text << " -";
    for (int32_t i = 0; i < human.mlistOpponents.GetSize(); ++i) {
        text << " " << human.mlistOpponents[i].mpOpponent->mulCreationId;
    }
    text << "\n";
}

// Each line of a text shown to the player as a line of its own after the word; characters beyond
// ASCII as '?'.
void DescribeWords(std::ostringstream& text, const char* word, const std::wstring& words) {
    std::string line;
    for (const wchar_t character : words + L"\n") {
        if (character != L'\n') {
            line += character > 0 && character < 128 ? static_cast<char>(character) : '?';
            continue;
        }
        if (!line.empty()) text << word << " " << line << "\n";
        line.clear();
    }
}

void DescribeStatistics(std::ostringstream& text) {
    const auto* statistics = dynamic_cast<const VLMissionStat*>(VLMissionStatInterface::mpInstance);
    const VLCampaign* campaign = VLCampaign::GetInstance();
    if (campaign != nullptr) {
        text << "band money " << campaign->GetValue(VLCampaign::kMoney) << " amulets "
             << campaign->GetValue(VLCampaign::kAmulets) << "\n";
        // The figures the main menu sums the campaign up by.
        text << "campaign score " << campaign->GetValue(VLCampaign::kScore) << " money "
             << campaign->GetValue(VLCampaign::kMoney) << " spared "
             << VLPlayerProfile::SparedShare(campaign->GetValue(VLCampaign::kSoldiersSpared),
                                             campaign->GetValue(VLCampaign::kSoldiersKilled))
             << " progression " << campaign->GetProgression() << "\n";
    }
    if (statistics == nullptr) return;
    // The money gained is what the band's money changed by, spending counted: it may be below 0.
    text << "statistics gained " << static_cast<int32_t>(statistics->mulMoneyGained) << " lying " << statistics->mulMoneyInBonuses
         << " carried " << statistics->mulMoneyCarried << " spared " << statistics->mulSoldiersSpared << " of "
         << statistics->mulEnemySoldiers << " recruits " << statistics->mulRecruits << " joined "
         << statistics->mvecNewCharacters.size() << " lost " << statistics->mulCharactersLost << " killed "
         << statistics->mulSoldiersKilled << " score " << static_cast<int32_t>(statistics->mulScoreGained) << " seconds "
         << (campaign != nullptr ? campaign->GetValue(VLCampaign::kPlayTime) : 0) << "\n";
    DescribeWords(text, "text", statistics->GetText());
}

void DescribeProfile(std::ostringstream& text) {
    const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    if (profile == nullptr) return;
    text << "profile score " << profile->GetScore() << " money " << profile->GetMoney() << " spared "
         << profile->GetSparedShare() << " progression " << profile->GetProgression() << " seconds "
         << profile->GetPlayTime() << "\n";
    DescribeWords(text, "summary", VLMenuIntro::GetProfileSummary(*profile));
}

// A window by its class's name ("VLMenuOptions"), each class demangled once: a scripted run asks
// for the shown window's every frame (main thread only).
const std::string& ClassOf(const VLMenuWindow& window) {
    static std::map<std::type_index, std::string> names;
    const auto [at, bAdded] = names.try_emplace(std::type_index(typeid(window)));
    if (bAdded) {
        const char* mangled = typeid(window).name();
        int status = 0;
        const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                               &std::free);
        at->second = status == 0 && name != nullptr ? name.get() : mangled;
    }
    return at->second;
}

// The window heading the screen's top layer; null while it has none.
const VLMenuWindow* TopWindow(const VLMenuScreen& screen) {
    const size_t layers = screen.GetLayerCount();
    if (layers == 0 || screen.GetLayer(layers - 1).empty()) return nullptr;
    return screen.GetLayer(layers - 1).front();
}

}  // namespace

std::string DescribeScreen() {
    std::ostringstream text;
    const KXDrawManager* draw = KXDrawManager::mpDrawManager;
    const bool open = draw != nullptr && draw->IsScreenOpen();
    text << "screen " << (open ? draw->GetScreenWidth() : 0) << " " << (open ? draw->GetScreenHeight() : 0) << "\n";
    for (const VLMenuScreen* screen : VLMenuScreen::GetOpenScreens()) {
        if (const VLMenuWindow* window = TopWindow(*screen)) text << "window " << ClassOf(*window) << "\n";
    }
    return text.str();
}

std::string DescribeShown() {
    const std::vector<const VLMenuScreen*>& screens = VLMenuScreen::GetOpenScreens();
    for (auto screen = screens.rbegin(); screen != screens.rend(); ++screen) {
        if (const VLMenuWindow* window = TopWindow(**screen)) return ClassOf(*window);
    }
    return VLEngine::mpEngine != nullptr ? "map" : std::string();
}

std::string DescribeWorldState(const VLEngine* engine) {
    std::ostringstream text;
    if (engine == nullptr) {
        text << "mission none\n";
        DescribeProfile(text);
        DescribeWords(text, "asked", VLMenuYesNo::GetShownText());
        text << DescribeScreen();
        return text.str();
    }
    // Won once the engine declared it (the game may still ask whether to leave the map).
    text << "mission frame " << engine->mulFrameCounter << " won " << (engine->mbMissionWon || engine->mbEndedWon) << " lost "
         << engine->mbEndedLost << " name " << (engine->mstrMissionName.empty() ? "-" : engine->mstrMissionName) << "\n";
    // An ended mission's words: the victory or defeat text the mission's script chose, and what it
    // reads (the debriefing's first page), on one line.
    const bool won = engine->mbMissionWon || engine->mbEndedWon;
    if (won || engine->mbEndedLost) {
        const uint32_t number = static_cast<uint32_t>(engine->mlVictoryDefeatText);
        std::string words;
        for (const wchar_t character : VLMenuDebriefing::GetText(number, won)) {
            words += character == L'\n' ? ' ' : character > 0 && character < 128 ? static_cast<char>(character) : '?';
        }
        text << "ending " << number << " " << words << "\n";
    }
    const KXArray<VLElementActor*>& actors = engine->marrayActors;
    for (int32_t i = 0; i < actors.GetSize(); ++i) {
        if (const VLElementActorHuman* human = AsHumanActor(actors[i])) DescribeHuman(text, *engine, *human);
    }
    const KXArray<VLMobileInterface*>& mobiles = engine->marrayMobiles;
    for (int32_t i = 0; i < mobiles.GetSize(); ++i) {
        const auto* cart = dynamic_cast<const VLElementMobile*>(mobiles[i]);
        if (cart == nullptr) continue;
        text << "cart " << cart->mulCreationId;
        Place(text, *cart);
        text << " stopped " << cart->mbStopped << " active " << cart->mbActive << " parts";
        for (int32_t part = 0; part < cart->marrayParts.GetSize(); ++part) {
            const VLSpriteInterface& sprite = *cart->marrayParts[part]->mpSprite;
            text << " " << sprite.GetName() << " " << sprite.GetCurrentFrame();
        }
        text << "\n";
    }
    const KXArray<VLElement*>& elements = engine->marrayElements;
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        const auto* arrow = dynamic_cast<const VLElementArrow*>(elements[i]);
        if (arrow == nullptr || !arrow->mbActive) continue;
        text << "arrow " << arrow->mulCreationId;
        Place(text, *arrow);
        text << " from " << (arrow->mpThrower != nullptr ? arrow->mpThrower->mulCreationId : 0) << "\n";
    }
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        const auto* coin = dynamic_cast<const VLElementCoin*>(elements[i]);
        if (coin == nullptr || !coin->mbActive) continue;
        text << "coin " << coin->mulCreationId;
        Place(text, *coin);
        text << "\n";
    }
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        const auto* bonus = dynamic_cast<const VLElementBonus*>(elements[i]);
        if (bonus == nullptr) continue;
        text << "bonus " << bonus->mulCreationId << " type " << static_cast<uint32_t>(bonus->mObjectType);
        Place(text, *bonus);
        text << " worth " << bonus->muwQuantity << " hidden " << bonus->mbBlip << " taken " << bonus->mbPickedUp << "\n";
    }
    // The scrolls: shown or not, taken, and their mark on the map of the level; who carries one.
    for (const VLElementScroll* scroll : VLElementScroll::aAllScrolls) {
        text << "scroll " << scroll->mulCreationId;
        Place(text, *scroll);
        text << " status " << static_cast<uint32_t>(scroll->GetStatus()) << " dot " << scroll->muwMinimapDot
             << " carried ";
        uint32_t bearer = 0;
        for (int32_t i = 0; i < actors.GetSize(); ++i) {
            const auto* npc = dynamic_cast<const VLElementActorNPC*>(actors[i]);
            if (npc != nullptr && npc->mpAttachedScroll == scroll) bearer = npc->mulCreationId;
        }
        if (bearer == 0) {
            text << "-";
        } else {
            text << bearer;
        }
        text << "\n";
    }
    // The map of the level: unfolded or not, where its unfolded map stands on the screen, and the
    // elements it marks as revealed.
    if (const auto* minimap = dynamic_cast<const VLMinimap*>(VLMinimapInterface::mpInstance)) {
        const KXGeoPoint2D& corner = minimap->GetMapBox().GetTopLeft();
        text << "minimap shown " << minimap->IsDisplayed() << " at " << KXFloatToInt<int32_t>(corner.x) << ","
             << KXFloatToInt<int32_t>(corner.y) << " marks";
        if (minimap->GetHighlighted().empty()) text << " -";
        for (const VLMinimap::HighlightedElement& entry : minimap->GetHighlighted()) {
            text << " " << entry.mpElement->mulCreationId;
        }
        text << "\n";
    }
    // The actor whose view cone the map shows, and the two switches that let the pointer choose
    // it: the view key held, the view mode of the hand button.
    text << "view ";
    if (engine->mpViewConeActor != nullptr) {
        text << engine->mpViewConeActor->mulCreationId;
    } else {
        text << "-";
    }
    const VLMessengerInterface* bus = engine->mpMessenger;
    text << " key " << (bus != nullptr && bus->IsModifierView()) << " mode " << (bus != nullptr && bus->IsViewElement())
         << "\n";
    DescribeStatistics(text);
    // The doors, by their place among the level's gates: whether the band finds them locked.
    KXArray<VLGate*>& gates = const_cast<VLEngine*>(engine)->mFastFindGrid.GetGates();
    for (int32_t i = 0; i < gates.GetSize(); ++i) {
        if (const auto* door = dynamic_cast<const VLDoor*>(gates[i])) {
            text << "door " << i << " locked " << door->mRights.mbLockedPC << "\n";
        }
    }
    // The words shown at the foot of the map, while they are shown; the parchment open, from the
    // start of its page; the mouse pointer shown.
    if (const auto* game = dynamic_cast<const VLGame*>(VLGameInterface::mpInstance)) {
        if (game->mulMessageFrames > 0) DescribeWords(text, "message", game->mstrMessage);
        // The start and quit buttons shown (enabled, they are drawn and take the mouse), and the
        // mission-state window out (growing, asking or shrinking).
        const VLWindowMissionState* window = game->mpWindowMissionState;
        text << "buttons start " << game->mbuttonStartMission.mbEnabled << " quit "
             << game->mbuttonQuitMission.mbEnabled << " question " << (window != nullptr && window->IsEnabled()) << "\n";
    }
    DescribeWords(text, "parchment", VLMenuPopupScroll::GetShownText());
    DescribeWords(text, "asked", VLMenuYesNo::GetShownText());
    text << "pointer " << KXThreadedInput::GetCurrentCursor() << "\n";
    // The objectives the pause menu lists, the main ones first, and whether each is met.
    if (const auto* briefings = dynamic_cast<const VLShortBriefings*>(VLShortBriefingsInterface::mpInstance)) {
        for (const bool primary : {true, false}) {
            for (const VLShortBriefings::ShortBriefing& entry : briefings->GetList(primary)) {
                text << "objective " << entry.mulTextId << " main " << primary << " done " << entry.mbDone << "\n";
            }
        }
    }
    text << DescribeScreen();
    return text.str();
}
