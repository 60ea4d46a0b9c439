/*
 * Runs a confirmation window that grows out of a button, asks a yes/no question and shrinks back.
 * The constructor prepares the widgets, the font and an off-screen work surface; Create centres
 * the box the window rests in. InitializeTransition renders the window once into that surface and
 * sets mfProgress, then each Refresh takes one step and stretches the picture between the button's
 * box and mBox. The last growth step hands over to DisplayMenu, whose answer either forwards the
 * message or starts the shrink.
 */
#include "orrinvale/menus/VLWindowMissionState.h"

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/render/text/KXFont.h"
#include "zozorev/ui/KXWidget.h"

namespace {

// A size cut to a whole number and kept to its low 16 bits.
int32_t Low16(float value) {
    // Going through a 64-bit integer makes the cut to 16 bits wrap, where converting an
    // out-of-range float directly would be undefined: 65546.0 gives 10.
    const int64_t whole = static_cast<int64_t>(value);
    return static_cast<int32_t>(static_cast<uint16_t>(whole));
}

}  // namespace

VLWindowMissionState::VLWindowMissionState() : mRenderContext(0) {
    mOK.Create(L"OK", KXGeoBoundingBox2D(150, 130, 150, 130), 0, kOKResource);
    mCancel.Create(L"Cancel", KXGeoBoundingBox2D(209, 130, 209, 130), 0, kCancelResource);
    mText.Create(L"Text", KXGeoBoundingBox2D(25, 50, 375, 120), 0, KXUIRenderer::kNoResource);
    mBackground.Create(L"Background", KXGeoBoundingBox2D(0, 0, 0, 0), 0, kBackground);
    if (KXResourceManager* resources = KXResourceManager::mpResourceManager) {
        resources->GetDimension(kBackground, mvBackground);
        resources->GetSurfaceForResource(kBackground, 0u, mulBackgroundSurface);
    }
    if (KXDrawManager* manager = KXDrawManager::mpDrawManager) {
        const uint16_t width = static_cast<uint16_t>(mvBackground.x), height = static_cast<uint16_t>(mvBackground.y);
        // An empty background leaves mulWorkSurface at 0xFFFFFFFF, the value by which the drawing
        // code and the destructor know that there is no surface.
        if (width != 0 && height != 0) {
            mulWorkSurface = manager->CreateSurface(width, height, 0, false);
            manager->SetColorKeyingForSurface(mulWorkSurface, manager->GetColorKeyingForSurface(0));
            // Filled with the key colour, so that pixels the widgets leave unpainted stay
            // transparent in the keyed blit of Refresh.
            manager->Fill(mulWorkSurface, nullptr, manager->GetColorKeyingForSurface(0), 0);
        }
    }
    if (VLFontManager* fonts = VLFontManager::GetInstance()) mpFont = fonts->GetFont("PopupScroll");
    if (mpFont != nullptr) {
        mpFont->AttachToRenderContext(&mRenderContext, 0);
        mText.GetRenderer().SetFont(mpFont, mpFont, mpFont, mpFont);
    }
    // Hidden until its first opening.
    mbEnabled = false;
}

VLWindowMissionState::~VLWindowMissionState() {
    DeleteWidget(&mBackground);
    DeleteWidget(&mText);
    DeleteWidget(&mOK);
    DeleteWidget(&mCancel);
    if (KXDrawManager* manager = KXDrawManager::mpDrawManager; manager != nullptr && mulWorkSurface != 0xFFFFFFFF)
        manager->DeleteSurface(mulWorkSurface);
    if (mpFont != nullptr) {
        mpFont->DetachFromRenderContext();
        delete mpFont;
    }
}

bool VLWindowMissionState::Create() {
    if (!KXFrameWnd::Create(L"Mission lost,won,start,interrupt", KXGeoBoundingBox2D(0, 0, 629, 480), 0)) return false;
    AddWidget(&mBackground);
    AddWidget(&mText);
    AddWidget(&mOK);
    AddWidget(&mCancel);
    const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    const int32_t w = Low16(mvBackground.x), h = Low16(mvBackground.y);
    const int32_t W = profile != nullptr ? Low16(profile->GetScreenWidth()) : 0;
    const int32_t H = profile != nullptr ? Low16(profile->GetScreenHeight()) : 0;
    // Half of the free space goes to each side, in whole pixels: a 400 by 201 picture on 800 by
    // 600 starts at 200, 199.
    const float left = static_cast<float>((W - w) / 2), top = static_cast<float>((H - h) / 2);
    mBox = KXGeoBoundingBox2D(left, top, left + static_cast<float>(w), top + static_cast<float>(h));
    SetPosition(mBox);
    return true;
}

void VLWindowMissionState::SetText(const std::wstring& text) { mText.SetText(text); }

void VLWindowMissionState::EnableButton(bool enable) const {
    VLGameInterface* game = VLGameInterface::mpInstance;
    if (game == nullptr) return;
    if (mbStartMission) {
        game->EnableWidgetStartMission(enable);
    } else {
        game->EnableWidgetQuitMission(enable);
    }
}

void VLWindowMissionState::InitializeTransition(bool open) {
    if (open && mulWorkSurface != 0xFFFFFFFF) {
        AttachToDisplay(mulWorkSurface);
        mRenderContext.SetSurface(mulWorkSurface);
        // Refresh does nothing while the window is disabled and draws the widgets themselves only
        // without a transition, so both are set before the call below.
        SetEnable(true);
        mbTransition = false;
        const KXGeoBoundingBox2D box = GetPosition();
        // Moved to the origin because the work surface is just as large as the background; the
        // saved box brings the window back afterwards.
        KXFrameWnd::SetPosition(KXGeoPoint2D(0, 0));
        Refresh();
        KXFrameWnd::SetPosition(box.GetTopLeft());
        AttachToDisplay(0);
        mRenderContext.SetSurface(0);
    }
    mbOpening = open;
    mbTransition = true;
    if (open) {
        EnableButton(false);
        // The first step multiplies to about 1, the button's own box; the ninth gives 0.039 and
        // the tenth 0.026, which ends the growth.
        mfProgress = 1.5f;
    } else {
        // The steps run 0.075, 0.1125 and so on to 0.854 on the seventh, which ends the shrink.
        mfProgress = 0.05f;
    }
}

void VLWindowMissionState::Refresh() {
    if (!IsEnabled()) return;
    if (!mbTransition) {
        KXFrameWnd::Refresh();
        return;
    }
    if (mbOpening) {
        mfProgress *= kGrowth;
    } else {
        mfProgress *= kShrink;
        if (mfProgress >= 1.0f) mfProgress = 0.8f;
    }
    const KXGeoBoundingBox2D button = mpButton != nullptr ? mpButton->GetPosition() : mBox;
    const float t = 1.0f - mfProgress;
    // A progress of 1 is the button and 0 the full box. With the button's left at 40, the box's
    // left at 200 and a progress of 0.25, the left edge is 40 + 160 * 0.75 = 160.
    KXGeoBoundingBox2D target(button.GetTopLeft() + (mBox.GetTopLeft() - button.GetTopLeft()) * t,
                              button.GetBottomRight() + (mBox.GetBottomRight() - button.GetBottomRight()) * t);
    if (mbOpening && mfProgress < 0.03f) {
        // Cleared before DisplayMenu, which may start the shrink and set the flag again; clearing
        // it afterwards would cancel that.
        mbTransition = false;
        DisplayMenu();
        return;
    }
    if (!mbOpening && mfProgress >= 0.8f) {
        mbTransition = false;
        SetEnable(false);
        EnableButton(true);
    }
    if (mfProgress < 0.05f) target = mBox;
    mLastDrawn = target;
    if (mpDrawManager == nullptr || mulWorkSurface == 0xFFFFFFFF) return;
    KXGeoBoundingBox2D source(0, 0, mvBackground.x, mvBackground.y);
    mpDrawManager->Blit(mulWorkSurface, &source, mulSurface, &target, KXDrawManager::kBlitKeyed);
}

void VLWindowMissionState::DisplayMenu() {
    KXUI* ui = VLGameInterface::mpInstance != nullptr ? VLGameInterface::mpInstance->GetUI() : nullptr;
    VLMenuScreen screen(0, 0, false, true, ui);
    screen.EnableGameInputTranslator(0);
    uint32_t choice = 0;
    {
        // Kept in an inner block so that the question window is destroyed before the message goes
        // out or the shrink begins.
        VLMenuYesNo question(&screen, mText.GetRenderer().GetText());
        question.Create();
        question.Show(true, true);
        choice = question.GetChoice();
    }
    if (choice == 1) {
        SetEnable(false);
        EnableButton(true);
        if (VLMessengerInterface::mpInstance != nullptr)
            VLMessengerInterface::mpInstance->ForwardMessage(VLMessageSimple(mMessage));
    } else {
        InitializeTransition(false);
    }
}
