// The world tick: one frame of the mission world, called by the game loop once every 40
// milliseconds unless a modal window is shown or the bus holds the world.
#include <cstddef>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/menus/VLMenusInterface.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// Results of PerformHourglass.
constexpr uint32_t kGoesOn = 0;
constexpr uint32_t kQuit = 1;
constexpr uint32_t kEndedWon = 2;
constexpr uint32_t kEndedLost = 3;

// The script's handler runs once a second, its victory check every third second.
constexpr uint32_t kFramesPerSecond = 25;
constexpr uint32_t kSecondsPerVictoryCheck = 3;
// Verdicts of the victory check.
constexpr int32_t kVerdictWon = 1;
constexpr int32_t kVerdictQuit = 2;
// Missions won without the accomplished state: ambushes and tactical missions.
constexpr uint32_t kMissionAmbush = 3;
constexpr uint32_t kMissionTactical = 6;

// The accomplished state's text and the simple message of its button (the player's
// acknowledgement, which quits the mission).
constexpr uint32_t kAccomplishedText = 235;
// The PC message that brings a reinforcement in.

// The square that shows a sword fight under way, on the screen.
constexpr uint16_t kSwordfightColour = 0x001F;

void HideMinimap() {
    if (VLMinimapInterface::mpInstance != nullptr) {
        VLMinimapInterface::mpInstance->DisplayMap(false, true);
    }
}

}  // namespace

uint32_t VLEngine::PerformHourglass() {
    VLGameInterface* game = VLGameInterface::mpInstance;
    const bool scripts = Toolbox::AreScriptsOn();

    // 1. Guard watch.
    const bool guarded = IsPCGarded();
    if (game != nullptr) {
        game->DisableWidgetStartMissionTemp(guarded);
        game->DisableWidgetQuitMissionTemp(guarded);
    }
    if (guarded && mbMissionWon) {
        for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
            VLPCInterface* pc = marrayPCs[i];
            if (pc->GetGuard() != nullptr && pc->GetPortrait() != nullptr) {
                pc->GetPortrait()->BlinkGuard();
            }
        }
    }

    // 2.
    if (guwChorusTimer != 0) {
        --guwChorusTimer;
    }

    // 3. The accomplished state waits for a frame without a guarded character.
    if (mbShowMissionAccomplished && !guarded) {
        mbShowMissionAccomplished = false;
        if (game != nullptr) {
            game->DisplayMissionState(Toolbox::GetMenuText(kAccomplishedText), MSG_MISSION_ACCOMPLISHED_ACKNOWLEDGED, true);
            game->EnableWidgetQuitMission(false);
        }
    }

    // 4. The mission ended outside the tick, or the console asks to quit.
    if (mbEndedWon) {
        HideMinimap();
        if (scripts) {
            Finalize(0);
        }
        return kEndedWon;
    }
    if (mbQuitRequested) {
        HideMinimap();
        QuitMission();
        return kQuit;
    }
    if (mbEndedLost) {
        HideMinimap();
        if (scripts) {
            Finalize(1);
        }
        return kEndedLost;
    }

    // 5. The console's show-all requests.
    if (VLMenusInterface* menus = VLMenusInterface::mpInstance) {
        if (mbShowAllDialogues) {
            menus->DisplayAllDialogues();
        }
        if (mbShowAllDebriefings) {
            menus->DisplayAllDebriefings();
        }
        if (mbShowAllPopupScrolls) {
            menus->DisplayAllPopupScrolls();
        }
        if (mbShowAllIngameTexts) {
            menus->DisplayAllIngameTexts();
        }
    }
    mbShowAllDialogues = false;
    mbShowAllDebriefings = false;
    mbShowAllPopupScrolls = false;
    mbShowAllIngameTexts = false;

    // 6. The script's rhythm, frame 0 included.
    if (mulFrameCounter % kFramesPerSecond == 0) {
        if (mfileCacheStatistics.IsOpen() && mpFrameHolder != nullptr) {
            mpFrameHolder->RecordFrameCacheInformation(mfileCacheStatistics);
        }
        if (scripts) {
            const int32_t seconds = static_cast<int32_t>(mulFrameCounter / kFramesPerSecond);
            Hourglass(seconds);
            if (seconds % kSecondsPerVictoryCheck == 0 || mbForceVictoryCheck) {
                mbForceVictoryCheck = false;
                const int32_t verdict = CheckVictoryCondition(seconds);
                if (verdict == kVerdictWon) {
                    if (!mbMissionWon) {
                        const uint32_t type = VLCampaignInterface::mpInstance != nullptr
                                                  ? VLCampaignInterface::mpInstance->GetCurrentMissionType()
                                                  : 0;
                        Win(type != kMissionAmbush && type != kMissionTactical);
                    }
                } else if (verdict == kVerdictQuit) {
                    HideMinimap();
                    QuitMission();
                    return kQuit;
                }
            }
        }
    }

    // 7.
    ++mulFrameCounter;

    // 8. A zoom transition, or the held world, stops everything else.
    if (mbZoomUpRunning || mbZoomDownRunning || mbWorldHeld) {
        return kGoesOn;
    }

    // 9. Loss conditions.
    if (VLGlobalOptionsInterface::mpInstance == nullptr || !VLGlobalOptionsInterface::mpInstance->IsLossCheckOff()) {
        bool anyoneFree = false;
        for (int32_t i = 0; i < marrayPCs.GetSize() && !anyoneFree; ++i) {
            anyoneFree = marrayPCs[i]->IsCharacterActive() && marrayPCs[i]->GetGuard() == nullptr;
        }
        if (!anyoneFree) {
            return LoseMission(scripts);
        }
        if (mpLostVIP != nullptr) {
            CenterOn(mpLostVIP->GetElement());
            return LoseMission(scripts);
        }
        for (int32_t i = 0; i < marrayNPCs.GetSize(); ++i) {
            VLElement* npc = marrayNPCs[i]->GetElement();
            if (npc->IsCivilian() && npc->IsDead()) {
                CenterOn(npc);
                return LoseMission(scripts);
            }
        }
    }

    // 10. Reinforcements.
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        if (marrayPCs[i]->IsReinforcementTime() && mpMessenger != nullptr) {
            mpMessenger->ForwardMessage(VLMessagePC(MSG_REINFORCEMENT_ARRIVES, marrayPCs[i]));
        }
    }

    // 11.
    if ((mulFrameCounter & 0xFF) == 0) {
        mSequenceManager.FridayEveningCleanUp();
    }

    // 12, 13. The map area visible above the overlay.
    const KXGeoBoundingBox2D viewBox(mpointViewOrigin.x, mpointViewOrigin.y,
                                     mpointViewOrigin.x + mfViewWidth / mfZoom,
                                     mpointViewOrigin.y + (mfViewHeight - kOverlayHeight) / mfZoom);
    ProcessPathRequests(viewBox);

    // 14.
    CheckForCollision();

    // 15. A sword fight under way shows as a square on the screen.
    const bool swordfighting = IsSelectedPCSwordfighting();
    if (swordfighting && mpDrawManager != nullptr) {
        const KXGeoBoundingBox2D square(20.0f, 70.0f, 70.0f, 120.0f);
        mpDrawManager->Fill(0, &square, kSwordfightColour, 0);
    }

    // 16. Every element, those registered on the way included; a finished one is deactivated.
    for (size_t i = 0; i < static_cast<size_t>(marrayElements.GetSize()); ++i) {
        VLElement* element = marrayElements[static_cast<int32_t>(i)];
        if (!element->Hourglass()) {
            RemoveElement(element, false, true);
        }
    }

    // 17.
    mSequenceManager.Hourglass();

    // 18. The fight ended while a gesture was being drawn: its mouse events are dropped.
    if (swordfighting && !IsSelectedPCSwordfighting() && mpMessenger != nullptr && mpMessenger->IsGestureArmed()) {
        IgnoreMouseEvent(true, true, true);
    }

    // 19.
    if (VLTitbitsInterface::mpInstance != nullptr) {
        VLTitbitsInterface::mpInstance->Update();
    }

    // 20. The dead and the concussed leave the selection, last selected first (the handler takes
    // them out of the list as the walk goes).
    for (int32_t i = mlistSelectedPCs.GetSize() - 1; i >= 0; --i) {
        if (i >= mlistSelectedPCs.GetSize()) {
            continue;
        }
        VLPCInterface* pc = mlistSelectedPCs[i];
        const VLHumanInterface* human = AsHuman(pc->GetElement());
        if (human != nullptr && (human->GetLifePoints() <= 0 || human->IsConcussed()) && mpMessenger != nullptr) {
            mpMessenger->ForwardMessage(VLMessagePC(MSG_UNSELECT_CHARACTER, pc));
        }
    }

    // 21. Delayed generic elements count down to 1 and end there (one entered with 0 or less ends
    // at the first count instead of never). Ending one may start the next element of its
    // sequence, and a delay among them enters the list at once: the walk covers the elements
    // listed when it began, in their order, and takes each ended one out by itself.
    mvecDelayedWalk.clear();
    for (int32_t i = 0; i < mlistDelayedGenerics.GetSize(); ++i) {
        mvecDelayedWalk.push_back(mlistDelayedGenerics[i]);
    }
    for (VLSequenceElementGeneric* delayed : mvecDelayedWalk) {
        const int32_t countdown = delayed->GetPropertyAsInteger(VLfield(2));
        if (countdown <= 1) {
            const int32_t place = mlistDelayedGenerics.Find(delayed, true);
            if (place >= 0) {
                mlistDelayedGenerics.Delete(place);
            }
            delayed->SetState(VLSequenceElement::StateFinished, VLSequenceElement::LaterLevels);
        } else {
            delayed->UpdateProperty(VLfield(2), static_cast<uint32_t>(countdown - 1));
        }
    }

    // 22.
    return kGoesOn;
}

uint32_t VLEngine::LoseMission(bool scripts) {
    // The mission's script settles a loss the world found as it settles one the player ended: it
    // sees the world as the loss left it (who fell, who stands free) and chooses the defeat's
    // words before the debriefing reads them.
    if (!mbMissionWon) {
        if (scripts) {
            Finalize(1);
        }
        HideMinimap();
        QuitMission();
        return kQuit;
    }
    // A mission already won stays won: the loss ends it as the player's acknowledgement would,
    // recorded won with the world as it stands (the fallen counted among the outlaws lost), its
    // script told of a win, and the won debriefing next.
    HideMinimap();
    QuitMission();
    if (scripts) {
        Finalize(0);
    }
    return kEndedWon;
}
