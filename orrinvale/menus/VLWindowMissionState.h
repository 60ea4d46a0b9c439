// The overlay window that confirms the mission commands of the start-mission and quit-mission
// buttons: it grows out of the pressed button to the middle of the screen, asks its question as a
// yes/no window, and then either sends its simple message to the bus (yes) or shrinks back into
// the button. It is drawn once into a work surface at each opening (background 237, the question,
// the pictures of 145 and 146) and that picture is stretched over the steps. While it is out, the
// button it belongs to is disabled. A window of the game's window manager, drawn by its refresh.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/engine/VLMessage.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/text/KXNativeRenderContext.h"
#include "zozorev/ui/KXFrameWnd.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetButton.h"
#include "zozorev/ui/KXWidgetLabel.h"
#include "zozorev/ui/KXWidgetPicture.h"

class KXFont;
class KXWidget;

class VLWindowMissionState : public KXFrameWnd {
public:
    static constexpr int32_t kBackground = 237;
    static constexpr int32_t kOKResource = 145;
    static constexpr int32_t kCancelResource = 146;
    // The factor steps: a growth from 1.5 by 2/3 until below 0.03; a shrink from 0.05 by 1.5
    // until 0.8 (a factor of 1 or more becomes 0.8).
    static constexpr float kGrowth = 0.6666667f;
    static constexpr float kShrink = 1.5f;

    // The widgets, the work surface in the screen's colour key, the "PopupScroll" font.
    VLWindowMissionState();
    ~VLWindowMissionState() override;

    // Centred on the active profile's resolution; false, nothing added, when the frame cannot be
    // made.
    bool Create();
    using KXFrameWnd::Create;
    // The question.
    void SetText(const std::wstring& text);
    void SetMessage(VLsubTypeSimpleMessage message) { mMessage = message; }
    // The button it grows from and which of the two it is.
    void SetButton(KXWidget* button, bool startMission) {
        mpButton = button;
        mbStartMission = startMission;
    }
    // Starts the growth (drawing the window into the work surface first) or the shrink.
    void InitializeTransition(bool open);
    // The window, or one step of its transition.
    void Refresh() override;
    // The yes/no question; yes sends the message, anything else shrinks the window.
    void DisplayMenu();

    bool IsTransitionRunning() const { return mbTransition; }
    // The message its confirmation posts, and the button it grows out of.
    VLsubTypeSimpleMessage GetMessage() const { return mMessage; }
    const KXWidget* GetButton() const { return mpButton; }
    bool IsOpening() const { return mbOpening; }
    float GetProgress() const { return mfProgress; }
    const KXGeoBoundingBox2D& GetBox() const { return mBox; }
    uint32_t GetWorkSurface() const { return mulWorkSurface; }
    // The box the last transition step was drawn in.
    const KXGeoBoundingBox2D& GetLastDrawnBox() const { return mLastDrawn; }
    KXWidgetButton<KXUIRendererShadow>& GetOKButton() { return mOK; }
    KXWidgetButton<KXUIRendererShadow>& GetCancelButton() { return mCancel; }

private:
    // Enables or disables the button the window belongs to.
    void EnableButton(bool enable) const;

    uint32_t mulWorkSurface = 0xFFFFFFFF;
    KXGeoVector2D mvBackground;
    uint32_t mulBackgroundSurface = 0xFFFFFFFF;
    VLsubTypeSimpleMessage mMessage = VLsubTypeSimpleMessage(0);
    bool mbStartMission = false;
    KXWidget* mpButton = nullptr;
    bool mbTransition = false;
    bool mbOpening = false;
    float mfProgress = 0.0f;
    KXGeoBoundingBox2D mBox;
    KXFont* mpFont = nullptr;
    KXNativeRenderContext mRenderContext;
    KXWidgetButton<KXUIRendererShadow> mOK;
    KXWidgetButton<KXUIRendererShadow> mCancel;
    KXWidgetLabel<KXUIRendererText> mText;
    KXWidgetPicture<KXUIRendererBitmap> mBackground;
    KXGeoBoundingBox2D mLastDrawn;
};
