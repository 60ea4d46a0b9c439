/*
 * Shows a mission's briefing and records what the player decides to do with it. Create fills
 * picture, title and text from the mission's level description, then takes one of two layouts
 * depending on whether the mission requires blazons. A button press arrives in HandleEvent and
 * goes to its handler. Each handler but the money one closes the window, leaving the choice for
 * the opener to read. The two that lead into a mission also set the campaign's selected mission
 * and the game's men-to-blazon mode.
 */
#include "orrinvale/menus/VLMenuMissionDescription.h"

#include <vector>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/menus/VLBlazonSet.h"
#include "orrinvale/menus/VLMenuBuyBlazons.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"

namespace {

void SetTooltip(KXWidget& widget, uint32_t text) {
    widget.mbTooltip = true;
    widget.mstrTooltipText = Toolbox::GetMenuText(text);
}

}  // namespace

VLMenuMissionDescription::VLMenuMissionDescription(VLMenuWindow* parent, VLMenuScreen* screen, VLMission* mission)
    : VLMenuWindowFocus(parent, screen, kBackground, VLFocusManager::Horizontal, false),
      mpMission(mission),
      mpBlazonSet(std::make_unique<VLBlazonSet>(mission, this)) {}

VLMenuMissionDescription::~VLMenuMissionDescription() {
    // The set was given this window, and its focus manager when laid out, so it goes first, while
    // the window's widgets are still in place.
    mpBlazonSet.reset();
    for (KXWidget* widget : std::initializer_list<KXWidget*>{&mConvertMoney, &mConvertPeasants, &mConvertMission,
                                                             &mStart, &mCancel, &mPicture, &mTitle, &mDescription})
        DeleteWidget(widget);
}

CResDescrManager::SResDescLevel* VLMenuMissionDescription::GetMissionLevel(const VLMission* mission) {
    if (mission == nullptr || VLEngine::mpEngine == nullptr) return nullptr;
    return VLEngine::mpEngine->GetDynResources(mission->GetMissionId());
}

int32_t VLMenuMissionDescription::GetMissionPicture(const VLMission* mission) {
    const CResDescrManager::SResDescLevel* level = GetMissionLevel(mission);
    return level != nullptr ? static_cast<int32_t>(level->mMission.mulPicture) : kDefaultPicture;
}

// A failure gives a message instead of an empty string, and the label then shows that message. The
// first means that no level description was found, the second that the text could not be read from
// the resources.
std::wstring VLMenuMissionDescription::GetMissionText(const VLMission* mission, uint32_t kind) {
    const CResDescrManager::SResDescLevel* level = GetMissionLevel(mission);
    if (level == nullptr) return L"Unable to find the mission resource...";
    std::wstring text;
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    if (resources == nullptr ||
        !resources->GetStringForResource(static_cast<int32_t>(level->mMission.mulText), kind, text))
        return L"Invalid resource ID...";
    return text;
}

bool VLMenuMissionDescription::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 496, 463), 0)) return false;
    KXFont* titleFont = mpMenuScreen->GetFont("MissionTitle");
    KXFont* textFont = mpMenuScreen->GetFont("PopupScroll");

    // The box has no size, so the picture takes its own, which is read back to put its right edge
    // at x 450. A picture 120 wide and 90 high gets its left edge at 330 and its bottom at 130,
    // and the title then ends at 320.
    mPicture.Create(std::wstring(), KXGeoBoundingBox2D(50, 40, 50, 40), 0, GetMissionPicture(mpMission));
    const KXGeoBoundingBox2D natural = mPicture.GetPosition();
    const float pictureWidth = natural.GetBottomRight().x - natural.GetTopLeft().x;
    const float pictureHeight = natural.GetBottomRight().y - natural.GetTopLeft().y;
    mPicture.SetPosition(KXGeoPoint2D(450 - pictureWidth, 40));
    const float pictureLeft = 450 - pictureWidth;
    const float pictureBottom = 40 + pictureHeight;

    mCancel.Create(mpMenuScreen, std::wstring(), kCancelResource);
    SetTooltip(mCancel, kCancelTooltip);
    mTitle.Create(GetMissionText(mpMission, kTitle), KXGeoBoundingBox2D(50, 50, pictureLeft - 10, 125), 0,
                  KXUIRenderer::kNoResource);
    AddWidget(&mCancel);
    AddWidget(&mPicture);
    AddWidget(&mTitle);

    // The order in which buttons enter the row is their order on screen. Cancel is created early
    // but appended last, so it stands at the right end in both layouts.
    std::vector<KXWidget*> row;
    const auto addStart = [this, &row](int32_t resource) {
        mStart.Create(mpMenuScreen, std::wstring(), resource);
        mStart.SetPosition(KXGeoPoint2D(0, 384));
        SetTooltip(mStart, kStartTooltip);
        AddWidget(&mStart);
        mFocusManager.AddGroupable(&mStart, true);
        mFocusManager.AddShortcut(&mStart, VLFocusManager::kKeyReturn);
        mFocusManager.AddShortcut(&mStart, VLFocusManager::kKeyKeypadEnter);
        row.push_back(&mStart);
    };
    if (mpMission == nullptr || !mpMission->RequireBlazons()) {
        mDescription.Create(GetMissionText(mpMission, kLongDescription), KXGeoBoundingBox2D(50, 125, 450, 385), 0,
                            KXUIRenderer::kNoResource);
        AddWidget(&mDescription);
        // The picture reaches into the description's top-right corner: its first lines leave it
        // free, 10 pixels beside and 5 below it. A picture that ends above the description leaves
        // nothing free.
        const float reach = pictureBottom - 120;
        // With the picture's bottom at 130 the reach is 10: 5 of overlap below the description's
        // top at 125, and the gap of 5. The test also keeps a negative float from being cast to an
        // unsigned number, which has no defined result.
        if (reach > 0)
            mDescription.GetRenderer().SetDroppedInitialDimensions(static_cast<uint32_t>(pictureWidth + 10),
                                                                   static_cast<uint32_t>(reach));
        addStart(kStartResource);
    } else {
        // Here the text keeps clear of the picture altogether: with the picture's bottom at 130
        // the description starts at 135.
        mDescription.Create(GetMissionText(mpMission, kLongDescription),
                            KXGeoBoundingBox2D(50, pictureBottom + 5, 450, 385), 0, KXUIRenderer::kNoResource);
        AddWidget(&mDescription);
        mpBlazonSet->Create(KXGeoBoundingBox2D(50, 125, pictureLeft - 20, 463), &mFocusManager);
        mConvertPeasants.Create(mpMenuScreen, std::wstring(), kConvertPeasantsResource);
        SetTooltip(mConvertPeasants, kConvertPeasantsTooltip);
        mConvertPeasants.SetPosition(KXGeoPoint2D(0, 384));
        mConvertMoney.Create(mpMenuScreen, std::wstring(), kConvertMoneyResource);
        SetTooltip(mConvertMoney, kConvertMoneyTooltip);
        mConvertMission.Create(mpMenuScreen, std::wstring(), kConvertMissionResource);
        SetTooltip(mConvertMission, kConvertMissionTooltip);
        for (VLWidgetMenuButton* button : {&mConvertPeasants, &mConvertMoney, &mConvertMission}) {
            AddWidget(button);
            row.push_back(button);
        }
        const VLCampaign* campaign = VLCampaign::GetInstance();
        // The flags go in the order mission, money, peasants, unlike the row's peasants, money,
        // mission. Without a campaign all three buttons are off.
        SetConversionButtonsEnabled(campaign != nullptr && campaign->CanConvertMissionToBlazons(mpMission),
                                    campaign != nullptr && campaign->CanConvertMoneyToBlazons(mpMission),
                                    campaign != nullptr && campaign->CanConvertBandMenToBlazons(mpMission));
        for (VLWidgetMenuButton* button : {&mConvertPeasants, &mConvertMoney, &mConvertMission})
            mFocusManager.AddGroupable(button, true);
        // A pseudo mission gets no start button and so no Return or keypad Enter shortcut. With 0
        // peasants per blazon, converting peasants or the mission is off too, whatever the
        // campaign allowed above; the money button keeps its flag.
        if (mpMission->GetType() == VLMission::TypePseudo) {
            if (mpMission->GetPeasantsPerBlazon() == 0) {
                mConvertMission.mbEnabled = false;
                mConvertPeasants.mbEnabled = false;
            }
        } else {
            addStart(kBlazonStartResource);
        }
    }
    mFocusManager.AddGroupable(&mCancel, true);
    mFocusManager.AddShortcut(&mCancel, VLFocusManager::kKeyEscape);
    mFocusManager.AddWidgetToIgnore(&mPicture);
    row.push_back(&mCancel);
    CenterHorizontally(row, 8);

    mTitle.GetRenderer().SetFont(titleFont, titleFont, titleFont, titleFont);
    mTitle.GetRenderer().muwLineOverlap = 4;
    VLUIRendererPopupScrollText& description = mDescription.GetRenderer();
    description.SetFont(textFont, textFont, textFont, textFont);
    description.mulLayoutFlags = KXSimpleTextRenderer::kJustify;
    description.muwLineOverlap = 2;
    return true;
}

// Overwrites all three flags, so a rule that switches a button off, such as the pseudo mission's
// in Create, has to come after this call.
void VLMenuMissionDescription::SetConversionButtonsEnabled(bool bMission, bool bMoney, bool bPeasants) {
    mConvertMission.mbEnabled = bMission;
    mConvertMoney.mbEnabled = bMoney;
    mConvertPeasants.mbEnabled = bPeasants;
}

uint32_t VLMenuMissionDescription::HandleEvent(KXUIEvent* event) {
    if (event->mMsg != KXUIMsgSelect) return 0;
    auto* widget = static_cast<KXWidget*>(event->mpWidget);
    if (widget == static_cast<KXWidget*>(&mCancel)) return OnCancel(event->mMsg, widget, nullptr);
    if (widget == static_cast<KXWidget*>(&mConvertMission)) return OnConvertMission(event->mMsg, widget, nullptr);
    if (widget == static_cast<KXWidget*>(&mConvertMoney)) return OnConvertMoney(event->mMsg, widget, nullptr);
    if (widget == static_cast<KXWidget*>(&mConvertPeasants)) return OnConvertPeasants(event->mMsg, widget, nullptr);
    if (widget == static_cast<KXWidget*>(&mStart)) return OnStartMission(event->mMsg, widget, nullptr);
    return 0;
}

// The choice is still kChoiceNone here, since each handler that changes it closes the window at
// once.
uint32_t VLMenuMissionDescription::OnCancel(KXUIMsg, KXWidget*, void*) {
    Close();
    return 1;
}

// Only the choice is recorded: the conversion is left to the opener, and neither the selected
// mission nor the conversion mode is touched.
uint32_t VLMenuMissionDescription::OnConvertMission(KXUIMsg, KXWidget*, void*) {
    mulUserChoice = kChoiceConvertMission;
    Close();
    return 1;
}

// The one button that keeps the briefing open. The shop runs modally with the same blazon set, so
// afterwards the set's status and the money button are brought up to date; the other two
// conversion buttons keep their flags.
uint32_t VLMenuMissionDescription::OnConvertMoney(KXUIMsg, KXWidget*, void*) {
    {
        VLMenuBuyBlazons shop(this, mpMenuScreen);
        shop.Create(mpMission, mpBlazonSet.get());
        shop.Show(true, true);
        shop.Dispose();
    }
    mpBlazonSet->UpdateBlazonStatus(0);
    const VLCampaign* campaign = VLCampaign::GetInstance();
    mConvertMoney.mbEnabled = campaign != nullptr && campaign->CanConvertMoneyToBlazons(mpMission);
    mpMenuScreen->Restore();
    return 1;
}

// Reports the same choice as starting the mission. The conversion mode, switched on here, is what
// tells the two apart.
uint32_t VLMenuMissionDescription::OnConvertPeasants(KXUIMsg, KXWidget*, void*) {
    if (VLGameInterface* game = VLGameInterface::mpInstance) game->SetMenToBlazonConversionMode(true);
    if (VLCampaign* campaign = VLCampaign::GetInstance()) campaign->SetSelectedMission(mpMission);
    mulUserChoice = kChoiceMission;
    Close();
    return 1;
}

uint32_t VLMenuMissionDescription::OnStartMission(KXUIMsg, KXWidget*, void*) {
    if (VLCampaign* campaign = VLCampaign::GetInstance()) campaign->SetSelectedMission(mpMission);
    // The mode is switched off explicitly because it may still be on from an earlier peasant
    // conversion.
    if (VLGameInterface* game = VLGameInterface::mpInstance) game->SetMenToBlazonConversionMode(false);
    mulUserChoice = kChoiceMission;
    Close();
    return 1;
}
