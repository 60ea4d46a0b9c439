// Building the game object of a mission (the overlay, the translator, the engine and its world)
// and tearing it down.
#include <cstdarg>
#include <cstdio>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionStat.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/engine/VLGamePad.h"
#include "orrinvale/engine/VLMessenger.h"
#include "orrinvale/game/VLConsole.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLSelectionMark.h"
#include "orrinvale/game/VLShortBriefings.h"
#include "orrinvale/game/VLTitbits.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/mapview/VLDrawManager.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "orrinvale/menus/VLBlazonSet.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "orrinvale/menus/VLMinimap.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// The HUD frame's height that its construction first gives it (vlgame::kHUDHeight, once laid out).
constexpr float kFirstHUDHeight = 63.0f;
// Tooltip delay of the overlay, in input loops.
constexpr uint32_t kTooltipDelay = 25;
// Text numbers of the tooltips.
constexpr uint32_t kTooltipZoomUp = 289;
constexpr uint32_t kTooltipZoomDown = 290;
constexpr uint32_t kTooltipPreviousPortrait = 295;
constexpr uint32_t kTooltipNextPortrait = 296;
constexpr uint32_t kTooltipSelectAll = 294;
constexpr uint32_t kTooltipUpArrow = 284;
constexpr uint32_t kTooltipDownArrow = 283;
constexpr uint32_t kTooltipClock = 285;
constexpr uint32_t kTooltipHold = 288;
constexpr uint32_t kTooltipMissionTeam = 299;
constexpr uint32_t kTooltipCampaignMap = 297;
constexpr uint32_t kTooltipQuickStart = 287;
constexpr uint32_t kTooltipMinimap = 291;

// A line of the game's text console (when it is on), also kept in the log.
void Console(KXDrawManager* drawManager, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Console(KXDrawManager* drawManager, const char* format, ...) {
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    HDU::HercPrintf("%s", line);
    if (drawManager != nullptr && gGlobalOptions.mbTextConsole) drawManager->PrintConsoleEx("%s", line);
}

// A widget made at a point with a zero-size box (its picture gives its size).
template <typename W>
void Make(W& widget, const wchar_t* name, int32_t resource) {
    widget.Create(name, KXGeoBoundingBox2D(KXGeoPoint2D(0.0f, 0.0f), KXGeoPoint2D(0.0f, 0.0f)), 0, resource);
}

}  // namespace

VLGame::VLGame(VLMission* mission, KXThreadedInput* input, VLSoundInterface* sound) : mpMission(mission) {
    // 1. Flags (the member initialisers), no operation, the bus.
    mgameOperation = VLGameOperation();
    if (VLMessengerInterface::mpInstance == nullptr) VLMessenger::GetInstance();
    // 2. The play time counts this mission only.
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (campaign != nullptr) campaign->AddValue(VLCampaign::kPlayTime, -campaign->GetValue(VLCampaign::kPlayTime));
    // 3. The single instances.
    mpInstance = this;
    VLGameInterface::mpInstance = this;
    mpDrawManager = KXDrawManager::mpDrawManager;
    mpResourceManager = KXResourceManager::mpResourceManager;
    mpThreadedInput = input;
    mpSound = sound;
    // The characters the world makes get their portrait panels.
    VLWidgetPortrait::RegisterMaker();
    // The blazon bar's rows are the menus' blazon rows.
    VLBlazonSet::RegisterMaker();
    // 4. The camp.
    mbInElmswold = mission != nullptr && mission->GetLocation() == kCampLocation;
    // 5. The translator and the screen size (the portrait bar joins with its own work).
    mpInputTranslator = new VLGameInputTranslator();
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    muwScreenWidth = profile != nullptr ? static_cast<uint16_t>(profile->GetScreenWidth()) : 640;
    muwScreenHeight = profile != nullptr ? static_cast<uint16_t>(profile->GetScreenHeight()) : 480;
    const float width = muwScreenWidth;
    const float height = muwScreenHeight;
    // 6. The cursor draws on the screen.
    if (mpDrawManager != nullptr) KXThreadedInput::AttachToDisplay(0);
    // 7. The text console.
    if (gGlobalOptions.mbTextConsole && mpDrawManager != nullptr) {
        mpDrawManager->InitConsole(KXGeoBoundingBox2D(KXGeoPoint2D(0.0f, 0.0f), KXGeoPoint2D(width, height)));
        Console(mpDrawManager,
                "<COLOR=FF4488><FONT=arial><FONTSIZE=24><BOLD>Orrin Vale Engine</BOLD><COLOR=FFFFFF> "
                "<COLOR=FF0000>v%d.%d.%03d<COLOR=FFFFFF> %s",
                gGlobalOptions.muwMajorVersion, gGlobalOptions.muwMinorVersion, gGlobalOptions.muwBuildNumber,
                gGlobalOptions.mstrVersionSuffix.c_str());
    }
    // 8. The mission's script.
    const std::string script =
        gGlobalOptions.mstrLevelsPath + "/" + (campaign != nullptr ? campaign->GetMissionFileName(mission) : "");
    KXSimpleVirtualMachine::Initialize(script);
    if (!gGlobalOptions.mbScripts) {
        Console(mpDrawManager, "Not using script !");
    } else {
        Console(mpDrawManager, "Using script \"%s\"", script.c_str());
    }
    // 9. to 11. The game's drawing, the mouse off while the world loads, the engine.
    mpGameDrawManager = mpDrawManager != nullptr ? new VLDrawManager(mpDrawManager) : nullptr;
    KXThreadedInput::SetMouseEnabled(false);
    Console(mpDrawManager, "Disabling mouse...");
    mpEngine = new VLEngine(mpDrawManager, sound);
    // The mission's services that the world reaches through their interfaces.
    mpShortBriefings = std::make_unique<VLShortBriefings>(false);
    mpFormerShortBriefings = VLShortBriefingsInterface::mpInstance;
    VLShortBriefingsInterface::mpInstance = mpShortBriefings.get();
    mpSelectionMark = std::make_unique<VLSelectionMark>(mpEngine);
    mpFormerSelectionMark = VLSelectionMarkInterface::mpInstance;
    VLSelectionMarkInterface::mpInstance = mpSelectionMark.get();
    if (VLMinimapInterface::mpInstance == nullptr) mpMinimap = std::make_unique<VLMinimap>();
    mpPortraitBar = std::make_unique<VLPortraitBar>(&mui);
    mpTitbits = std::make_unique<VLTitbits>(mpEngine);
    mpFormerTitbits = VLTitbitsInterface::mpInstance;
    VLTitbitsInterface::mpInstance = mpTitbits.get();
    mpMissionStat = std::make_unique<VLMissionStat>();
    mpFormerMissionStat = VLMissionStatInterface::mpInstance;
    VLMissionStatInterface::mpInstance = mpMissionStat.get();
    // 12. The two frames over the bottom of the screen.
    const KXGeoBoundingBox2D hud(KXGeoPoint2D(0.0f, height - vlgame::kHUDHeight), KXGeoPoint2D(width, height));
    mframeCharacterSelection.Create(L"Character Selection", hud, 0);
    mframeBorder.Create(L"Border", hud, 0);
    mframeMissionButtons.Create(L"Mission Buttons", hud, 0);
    if (mpDrawManager != nullptr) {
        mframeCharacterSelection.AttachToDisplay(0);
        mframeBorder.AttachToDisplay(0);
        mframeMissionButtons.AttachToDisplay(0);
        mui.AttachToDisplay(0);
    }
    // 13. The HUD's buttons: each its name, picture and tooltip; the portrait arrows and the team
    // button start disabled.
    const struct {
        KXWidgetButton<KXUIRendererBitmap>* mpButton;
        const wchar_t* mpName;
        int32_t lPicture;
        uint32_t ulTooltip;
        bool mbEnabled;
    } buttons[] = {
        {&mbuttonClock, L"Clock", 1, kTooltipClock, true},
        {&mbuttonSelectAll, L"Select All", 240, kTooltipSelectAll, true},
        {&mbuttonPreviousPortrait, L"Previous portrait", 184, kTooltipPreviousPortrait, false},
        {&mbuttonNextPortrait, L"Next Portrait", 185, kTooltipNextPortrait, false},
        {&mtoggleUpArrow, L"Up Arrow", 3, kTooltipUpArrow, true},
        {&mtoggleDownArrow, L"Down Arrow", 2, kTooltipDownArrow, true},
        {&mbuttonZoomUp, L"Zoom+", 4, kTooltipZoomUp, true},
        {&mbuttonZoomDown, L"Zoom-", 5, kTooltipZoomDown, true},
        {&mbuttonHold, L"", 60, kTooltipHold, true},
        {&mbuttonMissionTeam, L"", 241, kTooltipMissionTeam, false},
    };
    for (const auto& button : buttons) {
        Make(*button.mpButton, button.mpName, button.lPicture);
        vlgame::SetTooltip(*button.mpButton, button.ulTooltip);
        if (!button.mbEnabled) button.mpButton->SetEnable(false);
    }
    Make(mbuttonCampaignMap, L"", 251);
    vlgame::SetTooltip(mbuttonCampaignMap, kTooltipCampaignMap);
    mbuttonCampaignMap.GetRenderer().SetBlinking(KXResourceWidgetID(1), KXResourceWidgetID(1), KXResourceWidgetID(2),
                                                  25);
    // 14. The zoom buttons, the frames in the window manager (the HUD above the border).
    mframeCharacterSelection.AddWidget(&mbuttonZoomUp);
    mframeCharacterSelection.AddWidget(&mbuttonZoomDown);
    mui.AddWindow(&mframeBorder);
    mui.AddWindow(&mframeCharacterSelection);
    mframeCharacterSelection.SetPosition(
        KXGeoBoundingBox2D(KXGeoPoint2D(0.0f, height - kFirstHUDHeight), KXGeoPoint2D(width, height)));
    // 15. The console hidden, the dead zones.
    VLConsole::Output().Show(false);
    GenerateDeadZoneForMouseInput();
    // 16. The stature toggles.
    mbZoomingIn = mbZoomingOut = mbStandingUp = mbCrouching = false;
    mframeCharacterSelection.AddWidget(&mtoggleDownArrow);
    mframeCharacterSelection.AddWidget(&mtoggleUpArrow);
    for (KXWidgetToggleButton<KXUIRendererBitmap>* toggle : {&mtoggleDownArrow, &mtoggleUpArrow}) {
        toggle->SetEnable(false);
        toggle->SetSelected(false);
    }
    // 17. The border pictures.
    Make(mpictureBorderTopLeft, L"Border top-left", 46);
    Make(mpictureBorderBottomLeft, L"Border bottom-left", 48);
    Make(mpictureBorderBottomRight, L"Border bottom-right", 49);
    Make(mpictureBorderBottomCenter, L"Border bottom-center", 50);
    for (KXWidget* picture : {static_cast<KXWidget*>(&mpictureBorderTopLeft), static_cast<KXWidget*>(&mpictureBorderBottomLeft),
                              static_cast<KXWidget*>(&mpictureBorderBottomRight),
                              static_cast<KXWidget*>(&mpictureBorderBottomCenter)})
        mframeBorder.AddWidget(picture);
    // 18. The quick start.
    Make(mbuttonQuickStart, L"Quick Start", 23);
    mbuttonQuickStart.SetEnable(false);
    vlgame::SetTooltip(mbuttonQuickStart, kTooltipQuickStart);
    // 19. Start and quit.
    Make(mbuttonStartMission, L"Start mission", 281);
    Make(mbuttonQuitMission, L"Quit mission", 282);
    UpdateStartQuitWidgetTooltip();
    mframeMissionButtons.AddWidget(&mbuttonStartMission);
    mframeMissionButtons.AddWidget(&mbuttonQuitMission);
    mbStartMissionTempDisabled = mbQuitMissionTempDisabled = false;
    // 20. The bus: after the engine.
    if (VLMessengerInterface::mpInstance != nullptr) VLMessengerInterface::mpInstance->Subscribe(this);
    // 21. and 22. The world.
    Console(mpDrawManager, "Using protolevel \"%s\"",
            campaign != nullptr ? campaign->GetProtoLevelName(mission).c_str() : "");
    if (VLFrameHolder::mpFrameHolder != nullptr) VLFrameHolder::mpFrameHolder->GoToNewMission();
    mpEngine->InitializeFromMission(mission);
    mpEngine->LoadStaticElementFromResource();
    if (!mbInElmswold) {
        // 23. The mission overlay.
        VLMinimapInterface* minimap = VLMinimapInterface::mpInstance;
        if (minimap != nullptr) {
            const KXGeoPoint2D corner(width - vlgame::kMinimapLeft, vlgame::kMinimapTop);
            minimap->Create(L"Minimap", KXGeoBoundingBox2D(corner, corner), 0);
            minimap->SetTooltip(Toolbox::GetMenuText(kTooltipMinimap));
            if (KXFrameWnd* window = minimap->GetWindow()) {
                if (mpDrawManager != nullptr) window->AttachToDisplay(0);
                mui.AddWindow(window);
            }
        }
        mframeBorder.AddWidget(&mbuttonQuickStart);
        mframeCharacterSelection.AddWidget(&mbuttonHold);
        mframeCharacterSelection.AddWidget(&mbuttonClock);
        EnableWidgetStartMission(false);
        const VLmissionType type = mission != nullptr ? mission->GetType() : VLMission::TypeHistorical;
        EnableWidgetQuitMission(type == VLMission::TypeAttack || type == VLMission::TypeAmbush ||
                                type == VLMission::TypeTactical);
    } else {
        // 24. The camp overlay: the information popup shows without taking input.
        minfoPopup.Create();
        minfoPopup.mbInput = false;
        minfoPopup.Update(nullptr);
        if (mpDrawManager != nullptr) minfoPopup.AttachToDisplay(0);
        mui.AddWindow(&minfoPopup);
        mframeCharacterSelection.AddWidget(&mbuttonMissionTeam);
        mframeCharacterSelection.AddWidget(&mbuttonCampaignMap);
        mframeCharacterSelection.AddWidget(&mbuttonSelectAll);
        mframeCharacterSelection.AddWidget(&mbuttonPreviousPortrait);
        mframeCharacterSelection.AddWidget(&mbuttonNextPortrait);
        EnableWidgetStartMission(false);
        EnableWidgetQuitMission(false);
        UpdateInformationBars();
    }
    // 25. Zoom as the engine allows.
    mbuttonZoomUp.SetEnable(mpEngine->IsZoomUpPossible());
    mbuttonZoomDown.SetEnable(mpEngine->IsZoomDownPossible());
    // 26. The mouse again.
    KXThreadedInput::SetMouseEnabled(true);
    KXThreadedInput::mbPulseMode = false;
    Console(mpDrawManager, "Enabling mouse again...");
    // 27. The layout; the start and quit buttons above every window made so far.
    ChangeResolution(muwScreenWidth, muwScreenHeight);
    mui.AddWindow(&mframeMissionButtons);
    // 28. The frame-time window.
    for (uint32_t& time : maulFrameTimes) time = 0;
    mulLastFrameTicks = KXClock::GetTicks();
    // 29. The path finder.
    mpEngine->TurnPathFinderOn();
    // 30. The tooltips.
    if (mpDrawManager != nullptr) {
        VLFontManager* fonts = VLFontManager::GetInstance();
        mpTooltipFont.reset(fonts->GetFont("Tooltips"));
        mpTooltipShadowFont.reset(fonts->GetFont("Background"));
        mui.SetFontForTooltip(mpTooltipFont.get(), mpTooltipShadowFont.get());
    }
    mui.mulTooltipDelay = kTooltipDelay;
    // 31. The pop-up scroll window.
    VLMenuPopupScroll::Initialize();
}

VLGame::~VLGame() {
    // 1. Away from the camp the mission team goes.
    if (!mbInElmswold) {
        if (VLCampaignInterface* campaign = VLCampaignInterface::mpInstance) campaign->ResetMissionTeam();
    }
    // 2. The requirements panel and the blazon bar (the mission-state window joins with its own
    // work). 3. The bus.
    DeleteInformationBars();
    if (VLMessengerInterface::mpInstance != nullptr) VLMessengerInterface::mpInstance->Unsubscribe(this);
    // The panels leave the window manager while their characters still live.
    if (mpPortraitBar != nullptr) mpPortraitBar->Reset();
    // 4. The engine and what came with it.
    if (mpEngine != nullptr) {
        if (mpSound != nullptr) mpSound->Deactivate(true);
        mpEngine->TurnPathFinderOff();
        KXSimpleVirtualMachine::Destroy();
        delete mpEngine;
        mpEngine = nullptr;
        delete mpGameDrawManager;
        mpGameDrawManager = nullptr;
        delete mpInputTranslator;
        mpInputTranslator = nullptr;
    }
    // The mission's services go with the world.
    if (VLShortBriefingsInterface::mpInstance == mpShortBriefings.get())
        VLShortBriefingsInterface::mpInstance = mpFormerShortBriefings;
    mpShortBriefings.reset();
    if (VLSelectionMarkInterface::mpInstance == mpSelectionMark.get())
        VLSelectionMarkInterface::mpInstance = mpFormerSelectionMark;
    mpSelectionMark.reset();
    if (VLTitbitsInterface::mpInstance == mpTitbits.get()) VLTitbitsInterface::mpInstance = mpFormerTitbits;
    mpTitbits.reset();
    if (VLMissionStatInterface::mpInstance == mpMissionStat.get()) VLMissionStatInterface::mpInstance = mpFormerMissionStat;
    mpMissionStat.reset();
    // The characters are gone with their panels.
    if (VLPortraitInterface::mpMaker == &VLWidgetPortrait::Make) VLPortraitInterface::ResetMaker();
    if (VLBlazonSetInterface::mpMaker == &VLBlazonSet::Make) VLBlazonSetInterface::ResetMaker();
    // 7. The bus, the console and the sprite-script cache are made anew for the next mission.
    VLMessenger::DeleteInstance();
    VLConsole::DeleteInstance();
    VLSpriteScriptor::ResetInstance();
    // The minimap's window leaves the window manager before the members go.
    if (VLMinimapInterface* minimap = VLMinimapInterface::mpInstance) {
        if (KXFrameWnd* window = minimap->GetWindow()) mui.RemoveWindow(window);
    }
    mpMinimap.reset();
    mui.RemoveWindow(&minfoPopup);
    DeleteMissionStateWindow();
    if (mpInstance == this) mpInstance = nullptr;
    if (VLGameInterface::mpInstance == this) VLGameInterface::mpInstance = nullptr;
}

