// The portrait panel's construction, its resources, its boxes at a bar slot and its display
// states (closed, open, burnt dead, burnt in a coma).
#include <algorithm>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/text/KXFont.h"
#include "zozorev/render/text/KXNativeRenderContext.h"

namespace {

// The quick-action slots' tooltip.
constexpr uint32_t kQuickActionTooltip = 286;
// The trumpet's box, and the top roll's rest on the bottom roll of a burnt panel.
constexpr float kTrumpetWidth = 94.0f, kTrumpetHeight = 31.0f;
// Equal to the height of both rolls in ComputeBoxes, so the two touch without a gap when the face
// between them is gone.
constexpr float kRollHeight = 23.0f;
// The name's place on the face.
const KXGeoVector2D kNameOffset(45.0f, 10.0f);

// A placeholder for widgets that get their real place later, from Displace or one of the update
// methods.
const KXGeoBoundingBox2D kPointBox(0.0f, 0.0f, 0.0f, 0.0f);

// A widget made now draws where the panel draws.
void Attach(KXWidget& widget) {
    // Without a draw manager the widget exists but stays unattached.
    if (KXDrawManager::mpDrawManager != nullptr) widget.AttachToDisplay(0);
}

// The point that centres a box of that size on the area.
KXGeoPoint2D Centred(const KXGeoBoundingBox2D& area, const KXGeoBoundingBox2D& box) {
    // Half the spare room goes on each side. The trumpet, 31 high, on the 46 pixels of a rolled-up
    // scroll starts (46 - 31) / 2 = 7.5 below the top. A box larger than the area gives a negative
    // offset and sticks out equally on both sides.
    const float areaWidth = area.GetBottomRight().x - area.GetTopLeft().x;
    const float areaHeight = area.GetBottomRight().y - area.GetTopLeft().y;
    const float width = box.GetBottomRight().x - box.GetTopLeft().x;
    const float height = box.GetBottomRight().y - box.GetTopLeft().y;
    return area.GetTopLeft() + KXGeoVector2D((areaWidth - width) * 0.5f, (areaHeight - height) * 0.5f);
}

float Width(const KXGeoBoundingBox2D& box) { return box.GetBottomRight().x - box.GetTopLeft().x; }

}  // namespace

// The panel comes from a plain new, so whoever receives it must see to its deletion.
VLPortraitInterface* VLWidgetPortrait::Make(uint16_t slot, VLPCInterface* pc) { return new VLWidgetPortrait(slot, pc); }

// pc must not be null: its fighting resource is read here, and Displace asks it about the coma.
VLWidgetPortrait::VLWidgetPortrait(uint16_t slot, VLPCInterface* pc) : mpPC(pc) {
    // 1. The window; the flags and the hurry window start cleared.
    Create(L"", kPointBox, 0);
    // 2. The fonts and the context they draw through.
    VLFontManager* fonts = VLFontManager::GetInstance();
    mpFont.reset(fonts->GetFont("PCPortrait"));
    // This font is required and is used below without a test. The shadow font may be missing, and
    // each use of it checks for null.
    if (mpFont == nullptr) KXError(true, kSource, __LINE__, "Unable to find the font \"PCPortrait\" of the portraits");
    mpShadowFont.reset(fonts->GetFont("Background"));
    mpRenderContext = std::make_unique<KXNativeRenderContext>(0);
    if (KXDrawManager::mpDrawManager != nullptr) AttachToDisplay(0);
    // 3. The widgets in their order; the actions hidden and linked in a ring.
    AddWidget(&mbuttonVisage);
    AddWidget(&mbuttonBottomRoll);
    AddWidget(&mbuttonTopRoll);
    for (VLWidgetRadioButton<KXUIRendererBitmap>& button : mabuttonAction) {
        AddWidget(&button);
        // The actions stay hidden until Open includes them.
        ExcludeWidget(&button);
    }
    // The ring runs 0, 1, 2 and back to 0, and the third button stays linked in two-button mode as
    // well.
    for (int i = 0; i < 3; ++i) mabuttonAction[i].SetNext(&mabuttonAction[(i + 1) % 3]);
    for (auto& button : mabuttonQuickAction) AddWidget(&button);
    AddWidget(&mbuttonAmulet);
    AddWidget(&mbuttonGuard);
    AddWidget(&mbuttonTrumpet);
    mbuttonAmulet.SetEnable(false);
    mbuttonGuard.SetEnable(false);
    // Unlike the amulet and guard, the trumpet is disabled but not excluded, so EnableTrumpet has
    // nothing to include.
    mbuttonTrumpet.SetEnable(false);
    ExcludeWidget(&mbuttonAmulet);
    ExcludeWidget(&mbuttonGuard);
    for (auto& button : mabuttonQuickAction) {
        // The slots stay disabled until a quick action is kept in them or one of the other slot
        // methods enables them.
        button.SetEnable(false);
        button.mstrTooltipText = Toolbox::GetMenuText(kQuickActionTooltip);
        button.mbTooltip = true;
    }
    // 4. The fonts draw on the screen.
    mpFont->AttachToRenderContext(mpRenderContext.get(), 0);
    if (mpShadowFont != nullptr) mpShadowFont->AttachToRenderContext(mpRenderContext.get(), 0);
    // 5. The sword: only Refresh draws it.
    mpictureSword.Create(L"Sword", kPointBox, 0, static_cast<int32_t>(pc->GetFightingResourceForCharacter()));
    Attach(mpictureSword);
    // 6. and 7. The layout at the slot; the window's event.
    Displace(slot);
    meventWindow.Set(KXUIMsgWindow, this);
}

VLWidgetPortrait::~VLWidgetPortrait() {
    // The fonts hold on to the render context, so they are detached here, while it still exists,
    // before the members are destroyed.
    mpFont->DetachFromRenderContext();
    if (mpShadowFont != nullptr) mpShadowFont->DetachFromRenderContext();
}

// --- Resources -----------------------------------------------------------------------------------

void VLWidgetPortrait::SetScrollResource(uint32_t background, uint32_t fill, uint32_t bottom) {
    // The rolls are made at their closed places. On an open or burnt panel a later layout has to
    // move them.
    mbuttonTopRoll.Create(L"", maboxClosed[TopRoll], 0, static_cast<int32_t>(background));
    // The fill is the second picture of the same renderer that SetLifeLevel gives the life gauge
    // to.
    mbuttonTopRoll.GetRenderer().mlSecondResource = static_cast<int32_t>(fill);
    mbuttonBottomRoll.Create(L"", maboxClosed[BottomRoll], 0, static_cast<int32_t>(bottom));
    Attach(mbuttonTopRoll);
    Attach(mbuttonBottomRoll);
}

void VLWidgetPortrait::SetVisageResource(uint32_t resource) {
    mbuttonVisage.Create(L"", maboxClosed[Visage], 0, static_cast<int32_t>(resource));
    Attach(mbuttonVisage);
}

void VLWidgetPortrait::SetAmuletResource(uint32_t resource) {
    // Made without a place; UpdateComaWidgets centres it between the rolls at the next layout.
    mbuttonAmulet.Create(L"Amulet", kPointBox, 0, static_cast<int32_t>(resource));
    Attach(mbuttonAmulet);
}

void VLWidgetPortrait::SetGuardResource(uint32_t resource) {
    mbuttonGuard.Create(L"Guard", kPointBox, 0, static_cast<int32_t>(resource));
    Attach(mbuttonGuard);
}

void VLWidgetPortrait::SetTrumpetResource(uint32_t resource) {
    // The size is given here because UpdateTrumpetWidget centres the trumpet by its own width and
    // height.
    mbuttonTrumpet.Create(L"Trumpet", KXGeoBoundingBox2D(0.0f, 0.0f, kTrumpetWidth, kTrumpetHeight), 0,
                          static_cast<int32_t>(resource));
    Attach(mbuttonTrumpet);
}

void VLWidgetPortrait::SetLifeLevel(uint16_t life, uint16_t most) {
    mbuttonTopRoll.GetRenderer().SetLevel(life, most);
}

void VLWidgetPortrait::EnableTrumpet() { mbuttonTrumpet.SetEnable(true); }

std::wstring VLWidgetPortrait::GetPCName() const {
    std::wstring name;
    GetPCName(name);
    return name;
}

// A character without a description gets an empty name, not an error.
void VLWidgetPortrait::GetPCName(std::wstring& name) const {
    const VLPCDescription* description = mpPC->GetDescription();
    if (description != nullptr) {
        name.assign(description->mStatus.mstrName);
    } else {
        name.clear();
    }
    const VLHumanInterface* human = AsHuman(mpPC->GetElement());
    // Only the first space becomes a line break, so "A B C" is drawn as "A" over "B C". A VIP's
    // name keeps its spaces, while an element that is not a human is treated like an ordinary
    // character.
    if (human == nullptr || !human->IsVIP()) {
        const size_t space = name.find(L' ');
        if (space != std::wstring::npos) name[space] = L'\n';
    }
}

KXGeoBoundingBox2D VLWidgetPortrait::GetBoundingBox() const {
    // Taken from where the widgets stand now, not from the box tables, so it follows the rolls as
    // they move.
    KXGeoBoundingBox2D box = mbuttonTopRoll.GetPosition();
    box.Expand(mbuttonVisage.GetPosition());
    box.Expand(mbuttonBottomRoll.GetPosition());
    return box;
}

// --- Layout --------------------------------------------------------------------------------------

void VLWidgetPortrait::ComputeBoxes(uint16_t slot) {
    // Without a profile the layout falls back to a 640 by 480 screen.
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    const uint16_t width = static_cast<uint16_t>(KXFloatToInt<int32_t>(profile != nullptr ? profile->GetScreenWidth() : 640.0f));
    const uint16_t height =
        static_cast<uint16_t>(KXFloatToInt<int32_t>(profile != nullptr ? profile->GetScreenHeight() : 480.0f));
    // The bar leaves 32 pixels at each side and shares the rest among five slots in whole pixels:
    // at 640 wide, 576 / 5 gives 115.
    const int32_t step = (width - 64) / 5;
    // Each panel is centred in its share as if 112 wide. At 640, slot 0 starts at 0 + 1 + 32 = 33
    // and slot 2 at 230 + 1 + 32 = 263.
    const float x0 = static_cast<uint16_t>(slot * step + (step - 112) / 2 + 32);
    const float x1 = x0 + kWidth;
    const float h = height;
    // Everything is measured up from the bottom edge. At 480 high the open top roll starts at 346,
    // the face at 369, the actions at 419 and the bottom roll at 454. Closed, the top roll starts
    // at 381 and the face at 404, both 35 lower, which is the height of the action row.
    maboxOpen[TopRoll] = KXGeoBoundingBox2D(x0, h - 134, x1, h - 111);
    maboxOpen[Visage] = KXGeoBoundingBox2D(x0, h - 111, x1, h - 61);
    maboxOpen[BottomRoll] = KXGeoBoundingBox2D(x0, h - 26, x1, h - 3);
    maboxClosed[TopRoll] = KXGeoBoundingBox2D(x0, h - 99, x1, h - 76);
    maboxClosed[Visage] = KXGeoBoundingBox2D(x0, h - 76, x1, h - 26);
    // The bottom roll does not move between open and closed; the scroll unrolls upwards from it.
    maboxClosed[BottomRoll] = maboxOpen[BottomRoll];
    if (mbTwoButtons) {
        // The third action's box is not written in this mode and keeps its former value, so the
        // mode must be set before the boxes are computed.
        maboxOpen[FirstAction] = KXGeoBoundingBox2D(x0, h - 61, x0 + 56, h - 26);
        maboxOpen[FirstAction + 1] = KXGeoBoundingBox2D(x0 + 56, h - 61, x1, h - 26);
    } else {
        maboxOpen[FirstAction] = KXGeoBoundingBox2D(x0, h - 61, x0 + 40, h - 26);
        maboxOpen[FirstAction + 1] = KXGeoBoundingBox2D(x0 + 40, h - 61, x0 + 72, h - 26);
        maboxOpen[FirstAction + 2] = KXGeoBoundingBox2D(x0 + 72, h - 61, x1, h - 26);
    }
    // The quick-action slots hang on the top roll of each table, so its box must be filled in
    // first. They are 33 pixels square, side by side, reaching 20 above the roll's top and 13
    // below it.
    for (KXGeoBoundingBox2D* table : {maboxOpen, maboxClosed}) {
        const KXGeoPoint2D& top = table[TopRoll].GetTopLeft();
        for (int k = 0; k < 3; ++k) {
            const float left = top.x + 33.0f * k;
            table[FirstQuickAction + k] = KXGeoBoundingBox2D(left, top.y - 20, left + 33, top.y + 13);
        }
    }
}

void VLWidgetPortrait::PlaceName(const KXGeoBoundingBox2D& visage) {
    mpointName = visage.GetTopLeft() + kNameOffset;
    // Fonts that are not native sit 2 pixels lower. For a face at (33, 404) the name goes to (78,
    // 414) with a native font and to (78, 416) otherwise.
    if (!mpFont->IsNativeFont()) mpointName = mpointName + KXGeoVector2D(0.0f, 2.0f);
}

void VLWidgetPortrait::MoveToOpen() {
    mbuttonBottomRoll.SetPosition(maboxOpen[BottomRoll].GetTopLeft());
    mbuttonTopRoll.SetPosition(maboxOpen[TopRoll].GetTopLeft());
    mbuttonVisage.SetPosition(maboxOpen[Visage].GetTopLeft());
    PlaceName(maboxOpen[Visage]);
    // The actions take a whole box because their width changes with the button mode; the other
    // widgets only move their corner.
    for (uint16_t i = 0; i < ActionCount(); ++i) mabuttonAction[i].SetPosition(maboxOpen[FirstAction + i]);
    for (int k = 0; k < 3; ++k) mabuttonQuickAction[k].SetPosition(maboxOpen[FirstQuickAction + k].GetTopLeft());
    mpictureSword.SetPosition(maboxOpen[Visage].GetTopLeft());
}

// The action buttons have no closed place and are left alone; Close excludes them instead.
void VLWidgetPortrait::MoveToClosed() {
    mbuttonBottomRoll.SetPosition(maboxClosed[BottomRoll].GetTopLeft());
    mbuttonTopRoll.SetPosition(maboxClosed[TopRoll].GetTopLeft());
    mbuttonVisage.SetPosition(maboxClosed[Visage].GetTopLeft());
    PlaceName(maboxClosed[Visage]);
    for (int k = 0; k < 3; ++k) mabuttonQuickAction[k].SetPosition(maboxClosed[FirstQuickAction + k].GetTopLeft());
    mpictureSword.SetPosition(maboxClosed[Visage].GetTopLeft());
}

// Recomputes the tables for the slot, then moves the widgets for the present state. The other
// methods that move the panel rely on the tables left by the last call.
bool VLWidgetPortrait::Displace(uint16_t slot) {
    ComputeBoxes(slot);
    if (mbOpen) {
        mboxPosition = maboxOpen[TopRoll];
        mboxPosition.Expand(maboxOpen[BottomRoll]);
        mboxPosition.Expand(maboxOpen[Visage]);
        MoveToOpen();
    } else if (!mbBurnt) {
        mboxPosition = maboxClosed[TopRoll];
        mboxPosition.Expand(maboxClosed[BottomRoll]);
        mboxPosition.Expand(maboxClosed[Visage]);
        MoveToClosed();
    } else {
        mbuttonBottomRoll.SetPosition(maboxClosed[BottomRoll].GetTopLeft());
        // The top roll is placed from the bottom one, which must therefore move first: at 480
        // high, 454 - 23 = 431.
        mbuttonTopRoll.SetPosition(mbuttonBottomRoll.GetPosition().GetTopLeft() - KXGeoVector2D(0.0f, kRollHeight));
    }
    // Kept so that a change of button mode can lay the panel out again at the same slot.
    muwSlot = slot;
    // Both updates centre their widgets between the rolls, so they come after the rolls have
    // moved.
    UpdateTrumpetWidget();
    UpdateComaWidgets();
    return true;
}

bool VLWidgetPortrait::Open() {
    mbOpen = true;
    MoveToOpen();
    for (uint16_t i = 0; i < ActionCount(); ++i) IncludeWidget(&mabuttonAction[i]);
    return true;
}

bool VLWidgetPortrait::Close() {
    mbOpen = false;
    // A burnt panel has its actions excluded already, and moving to the closed places would pull
    // its rolls apart.
    if (mbBurnt) return true;
    for (uint16_t i = 0; i < ActionCount(); ++i) {
        mabuttonAction[i].SetPosition(maboxOpen[FirstAction + i]);
        ExcludeWidget(&mabuttonAction[i]);
    }
    MoveToClosed();
    return true;
}

void VLWidgetPortrait::Burn() {
    // The rolls meet first, since the trumpet and coma widgets below are centred on the area they
    // span.
    mbuttonTopRoll.SetPosition(mbuttonBottomRoll.GetPosition().GetTopLeft() - KXGeoVector2D(0.0f, kRollHeight));
    const bool coma = mpPC->IsInComa();
    // The rolls stay enabled for a comatose character and are disabled for a dead one.
    mbuttonTopRoll.SetEnable(coma);
    mbuttonBottomRoll.SetEnable(coma);
    if (coma) {
        const VLHumanInterface* human = AsHuman(mpPC->GetElement());
        // An element that is not a human shows an empty gauge.
        const int16_t life = human != nullptr ? human->GetLifePoints() : 0;
        // Until the next change of life the gauge's most is the roll's width, not 100.
        SetLifeLevel(static_cast<uint16_t>(life), static_cast<uint16_t>(KXFloatToInt<int32_t>(Width(mbuttonTopRoll.GetPosition()))));
    }
    UpdateTrumpetWidget();
    UpdateComaWidgets();
    // All three buttons go, whatever the button mode.
    for (auto& button : mabuttonAction) ExcludeWidget(&button);
    ExcludeWidget(&mbuttonVisage);
    mbOpen = false;
    mbBurnt = true;
}

void VLWidgetPortrait::BackToNormal() {
    mbOpen = mbBurnt = false;
    mbuttonTopRoll.SetEnable(true);
    mbuttonBottomRoll.SetEnable(true);
    UpdateTrumpetWidget();
    UpdateComaWidgets();
    // The actions are included although the scroll is not open; UnBurn calls Close straight after
    // to exclude them again.
    for (uint16_t i = 0; i < ActionCount(); ++i) IncludeWidget(&mabuttonAction[i]);
    IncludeWidget(&mbuttonVisage);
}

bool VLWidgetPortrait::UnBurn() {
    // The order matters: BackToNormal clears mbBurnt, without which Close would return before
    // moving anything.
    BackToNormal();
    return Close();
}

namespace {

// The area from the top roll's top-left corner to the bottom roll's bottom-right one.
KXGeoBoundingBox2D RollArea(const KXWidget& top, const KXWidget& bottom) {
    return KXGeoBoundingBox2D(top.GetPosition().GetTopLeft(), bottom.GetPosition().GetBottomRight());
}

}  // namespace

void VLWidgetPortrait::UpdateTrumpetWidget() {
    const KXGeoBoundingBox2D area = RollArea(mbuttonTopRoll, mbuttonBottomRoll);
    mbuttonTrumpet.SetPosition(Centred(area, mbuttonTrumpet.GetPosition()));
}

// In a coma it always starts from the amulet with the guard disabled; on a burnt panel Refresh
// then swaps in the guard if there is one.
void VLWidgetPortrait::UpdateComaWidgets() {
    const KXGeoBoundingBox2D area = RollArea(mbuttonTopRoll, mbuttonBottomRoll);
    mbuttonAmulet.SetPosition(Centred(area, mbuttonAmulet.GetPosition()));
    mbuttonGuard.SetPosition(Centred(area, mbuttonGuard.GetPosition()));
    if (mpPC->IsInComa()) {
        mbuttonAmulet.SetEnable(true);
        IncludeWidget(&mbuttonAmulet);
        mbuttonGuard.SetEnable(false);
        // Heard at every layout while the character lies in a coma.
        if (VLSoundInterface::mpInstance != nullptr) VLSoundInterface::mpInstance->PlayJingle(VLjingle(kComaJingle));
    } else {
        ResetComa();
    }
}

// Hides the two widgets only. The character's own coma is ended by mpPC->ResetComa(), which
// ProcessInput calls when the amulet is clicked.
void VLWidgetPortrait::ResetComa() {
    mbuttonAmulet.SetEnable(false);
    ExcludeWidget(&mbuttonAmulet);
    mbuttonGuard.SetEnable(false);
    ExcludeWidget(&mbuttonGuard);
}

void VLWidgetPortrait::BlinkGuard() {
    // The blinking lasts until Refresh removes it, when a guard next takes the amulet's place. The
    // last argument is the period, as for the sword.
    mbuttonGuard.GetRenderer().SetBlinking(KXResourceWidgetID(1), KXResourceWidgetID(1), KXResourceWidgetID(2), 25);
}
