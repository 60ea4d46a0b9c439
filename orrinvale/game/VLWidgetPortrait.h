// The overlay panel of one playable character: a small parchment scroll at the bottom of the
// screen. Its top roll doubles as the life gauge; the character's face carries the name; the
// bottom roll closes it. Opened (the character selected), the scroll unrolls to show up to three
// action buttons with their ammunition counts. Three quick-action slots sit over the top roll.
// A dead or unconscious character's scroll lies rolled up, with the trumpet that calls a
// reinforcement, or the amulet that wakes him, or the guard who holds him.
//
// Each character makes its own panel through the maker this class registers
// (VLPortraitInterface::mpMaker) and deletes it with itself; the portrait bar places the panels
// in five slots along the bottom edge (Displace) and opens and closes them. The panel decides
// nothing about the game: clicks become messages on the input bus, and the character, the engine
// and the game object call back to keep it in step.
//
// One header, one source file per concern: _Layout (construction, the boxes of a slot, the
// display states), _Draw (Refresh), _Input (ProcessInput, the action buttons), _QuickActions (the
// slots' recording, collapse and blink), _Save (the save record).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/menus/VLUIRendererBlinking.h"
#include "orrinvale/menus/VLUIRendererCustom.h"
#include "orrinvale/menus/VLUIRendererShiftingTitbit.h"
#include "orrinvale/menus/VLWidgetButton.h"
#include "orrinvale/menus/VLWidgetFallingButton.h"
#include "orrinvale/menus/VLWidgetRadioButton.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"
#include "zozorev/ui/KXFrameWnd.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXWidgetButton.h"
#include "zozorev/ui/KXWidgetPicture.h"

class KXFont;
class KXNativeRenderContext;
class VLElement;
class VLMessage;
class VLPCInterface;

class VLWidgetPortrait : public KXFrameWnd, public VLPortraitInterface {
public:
    static constexpr const char* kSource = "VLWidgetPortrait";
    // A panel is 112 pixels wide; the bar has five slots between margins of 32.
    static constexpr float kWidth = 112.0f;
    static constexpr uint16_t kSlots = 5;
    // The places of the layout tables.
    enum Box : uint32_t {
        TopRoll = 0,
        BottomRoll = 1,
        Visage = 2,
        FirstAction = 3,  // 3 to 5
        FirstQuickAction = 6,  // 6 to 8
        BoxCount = 9,
    };
    // An action button without ammunition counter.
    static constexpr uint16_t kNoCount = 0xFFFF;
    // The hurry window, in input passes.
    static constexpr uint16_t kHurryPasses = 5;
    // Blinking of a failed quick action: six blocks of five frames.
    static constexpr uint16_t kBlinkBlocks = 6;
    static constexpr uint16_t kBlinkFrames = 5;
    // The jingle of a character falling into a coma.
    static constexpr uint32_t kComaJingle = 7;

    // --- Construction and layout (VLWidgetPortrait_Layout.cpp) ---------------------------------
    // The panel of a character at a bar slot. The name font "PCPortrait" must exist (a missing
    // one is a fatal report); the shadow font "Background" may be missing.
    VLWidgetPortrait(uint16_t slot, VLPCInterface* pc);
    ~VLWidgetPortrait() override;
    VLWidgetPortrait(const VLWidgetPortrait&) = delete;
    VLWidgetPortrait& operator=(const VLWidgetPortrait&) = delete;

    // The maker the characters use from now on; and back to none.
    static VLPortraitInterface* Make(uint16_t slot, VLPCInterface* pc);
    static void RegisterMaker() { VLPortraitInterface::mpMaker = &Make; }

    // The resources, in the order the character sets them.
    void SetScrollResource(uint32_t background, uint32_t fill, uint32_t bottom) override;
    void SetVisageResource(uint32_t resource) override;
    void SetAmuletResource(uint32_t resource) override;
    void SetGuardResource(uint32_t resource) override;
    void SetTrumpetResource(uint32_t resource) override;
    // The gauge: the life, and the most unless it is 0.
    void SetLifeLevel(uint16_t life, uint16_t most) override;
    void EnableTrumpet() override;
    bool IsTrumpetEnabled() const { return mbuttonTrumpet.mbEnabled; }
    // The name written on the face: a peasant's first space becomes a line feed.
    std::wstring GetPCName() const;
    void GetPCName(std::wstring& name) const;
    // The hit area: the top roll's, the visage's and the bottom roll's boxes together.
    KXGeoBoundingBox2D GetBoundingBox() const;

    // Lays the panel out at a bar slot. True.
    bool Displace(uint16_t slot);
    bool Open();
    bool Close();
    // The scroll rolled up (dead or unconscious), and back.
    void Burn() override;
    bool UnBurn();
    void UpdateTrumpetWidget();
    void UpdateComaWidgets();
    void ResetComa();
    void BlinkGuard() override;

    // --- Drawing (VLWidgetPortrait_Draw.cpp) -----------------------------------------------------
    void Refresh() override;

    // --- Input and the action buttons (VLWidgetPortrait_Input.cpp) ------------------------------
    KXUIEvent* ProcessInput(const KXUIInput& input) override;
    // A shield, big shield or heal chosen on the bus and dropped on this panel: whether the input
    // was used (the window's event then tells the cursor or the window).
    bool HandlePortraitAction(VLaction action, VLfocus focus, uint16_t flags, bool notReady);
    void SetParametersForAction(uint16_t slot, uint32_t resource, VLMessagePC* select, VLMessagePC* reselect,
                                VLMessagePC* unselect, VLMessagePC* rightClick, VLMessagePC* rightDouble,
                                uint32_t tooltip) override;
    // The same with the tooltip's text itself.
    bool SetParametersForAction(uint16_t slot, uint32_t resource, const VLMessage* select, const VLMessage* reselect,
                                const VLMessage* unselect, const VLMessage* rightClick, const VLMessage* rightDouble,
                                const std::wstring& tooltip);
    void SelectActionWidget(uint16_t slot) override;
    void UnselectActionWidget(uint16_t slot);
    void UnselectAllActionWidgets() override;
    void SetTwoButtonsMode() override;
    void SetThreeButtonsMode();
    void EnableActionWidget(uint16_t slot) override;
    void DisableActionWidget(uint16_t slot) override;
    void EnableAllActionWidgets() override;
    void DisableAllActionWidgets() override;
    bool IsActionWidgetEnabled(uint16_t slot) const override;
    // Whether the button may be enabled: the purse needs 50 ransom money and a purse.
    bool CheckActionEnable(uint16_t slot) const;
    void SetAmmoCount(uint16_t slot, uint16_t count) override {
        if (slot < 3) mauwAmmo[slot] = count;
    }
    uint16_t GetAmmoCount(uint16_t slot) const { return slot < 3 ? mauwAmmo[slot] : kNoCount; }

    // --- Quick-action slots (VLWidgetPortrait_QuickActions.cpp) ---------------------------------
    void SetQuickActionResource(uint16_t slot, uint32_t normal, uint32_t alternative, VLMessagePC* focus,
                                VLMessagePC* select, VLMessagePC* unselect) override;
    bool StartRecordingQA(uint32_t slot);
    bool StopRecordingQA(uint32_t slot, bool keep);
    bool RemoveQA(uint32_t slot);
    bool DoTetrisQA(uint32_t slot);
    bool BlinkQA(uint32_t slot);
    void UpdateBlinkingWidgets();
    void ResetQuickActionResources();
    void EnableQAWidget(uint16_t slot, bool enable);

    // --- The save record (VLWidgetPortrait_Save.cpp) ---------------------------------------------
    bool Serialize(KXFile& file) override;

    bool IsShown() const override { return mbDisplayed; }
    void SetShown(bool shown) override { mbDisplayed = shown; }

    // State, for the bar, the game object and the tests.
    bool IsOpen() const { return mbOpen; }
    bool IsBurnt() const { return mbBurnt; }
    bool IsTwoButtons() const { return mbTwoButtons; }
    uint16_t GetSlot() const { return muwSlot; }
    uint16_t GetHurryCountdown() const { return muwHurry; }
    VLPCInterface* GetPC() const { return mpPC; }
    const KXGeoBoundingBox2D& GetOpenBox(uint32_t box) const { return maboxOpen[box]; }
    const KXGeoBoundingBox2D& GetClosedBox(uint32_t box) const { return maboxClosed[box]; }
    const KXGeoPoint2D& GetNameAnchor() const { return mpointName; }
    const KXFont* GetNameFont() const { return mpFont.get(); }

    // The member widgets (the window's, but for the sword, which only Refresh draws).
    VLWidgetButton<VLUIRendererCustom> mbuttonTopRoll;
    VLWidgetButton<KXUIRendererBitmap> mbuttonBottomRoll;
    VLWidgetButton<KXUIRendererBitmap> mbuttonVisage;
    VLWidgetRadioButton<KXUIRendererBitmap> mabuttonAction[3];
    KXWidgetButton<KXUIRendererBitmap> mbuttonAmulet;
    KXWidgetButton<VLUIRendererBlinking> mbuttonGuard;
    KXWidgetButton<KXUIRendererBitmap> mbuttonTrumpet;
    KXWidgetPicture<VLUIRendererBlinking> mpictureSword;
    VLWidgetFallingButton<VLUIRendererShiftingTitbit> mabuttonQuickAction[3];

private:
    // The boxes of the tables for the slot (Displace's first three steps).
    void ComputeBoxes(uint16_t slot);
    // The widgets moved to the open or closed table (Open's and Close's moves).
    void MoveToOpen();
    void MoveToClosed();
    void PlaceName(const KXGeoBoundingBox2D& visage);
    // The number of action buttons: 2 or 3.
    uint16_t ActionCount() const { return mbTwoButtons ? 2 : 3; }
    // The normal panel again: UnBurn's work but its Close.
    void BackToNormal();
    // A text drawn with the shadow font (moved by one pixel) and then the name font.
    void DrawText(const std::wstring& text, const KXGeoBoundingBox2D& box, uint16_t spacing);
    // A slot's picture and its alternative change places.
    void SwapQuickActionPictures(uint32_t slot);
    // Sends a character message of the subtype with the panel's character through the bus.
    void SendToBus(uint32_t subType, bool withPC, uint32_t parameter) const;
    // The hit test of the panel: its box, and over the top roll an opaque pixel of it.
    bool HitTest(const KXGeoPoint2D& point) const;

    VLPCInterface* mpPC;
    uint16_t muwSlot = 0;
    bool mbOpen = false;
    bool mbBurnt = false;
    bool mbTwoButtons = false;
    bool mbDisplayed = false;
    KXGeoBoundingBox2D maboxOpen[BoxCount];
    KXGeoBoundingBox2D maboxClosed[BoxCount];
    KXGeoPoint2D mpointName;
    std::unique_ptr<KXFont> mpFont;
    std::unique_ptr<KXFont> mpShadowFont;
    std::unique_ptr<KXNativeRenderContext> mpRenderContext;
    // The layout of the texts and their storage, kept from frame to frame.
    KXSimpleTextRenderer mTextRenderer;
    std::wstring mstrText;
    uint16_t mauwAmmo[3] = {0, 0, 0};
    // The quick-action slots' alternative pictures and whether they show them; their blinks.
    int32_t malAlternative[3] = {0, 0, 0};
    bool mabSwapped[3] = {false, false, false};
    uint16_t mauwBlinkCount[3] = {0, 0, 0};
    uint16_t mauwBlinkTimer[3] = {0, 0, 0};
    // The hurry window: passes left, the performer, whether it was recording and its slot.
    uint16_t muwHurry = 0;
    VLPCInterface* mpPerformer = nullptr;
    bool mbPerformerRecords = false;
    uint16_t muwPerformerSlot = 0;
};
