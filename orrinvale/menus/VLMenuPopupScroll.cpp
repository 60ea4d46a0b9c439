/*
 * Shows texts on a scroll, page after page, until nothing is left. The Display overloads make one
 * menu screen through OnPopupScreen, and DisplaySingle hands each text to Page. Page opens one
 * modal window per page and takes the text that did not fit from it as the next page. Texts and
 * pictures given by id come from the current level's description. Two statics link the calls:
 * strShownText holds the page on show, and ulLastFrame decides whether the next screen is tinted.
 */
#include "orrinvale/menus/VLMenuPopupScroll.h"

#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/menus/VLLevelTexts.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// An empty font name selects the default font.
KXFont* FontOf(VLMenuScreen* screen, const std::string& font) {
    return screen->GetFont(font.empty() ? VLMenuPopupScroll::kDefaultFont : font);
}

}  // namespace

VLMenuPopupScroll::VLMenuPopupScroll(VLMenuScreen* screen, const std::wstring& text, const std::string& font,
                                     uint32_t alignment)
    : VLMenuWindowFocus(nullptr, screen, kBackground, VLFocusManager::Vertical, false),
      mpFont(FontOf(screen, font)),
      mstrText(text),
      mulAlignment(alignment) {}

VLMenuPopupScroll::VLMenuPopupScroll(VLMenuScreen* screen, uint32_t id, const std::string& font, uint32_t alignment)
    : VLMenuWindowFocus(nullptr, screen, kBackground, VLFocusManager::Vertical, false),
      mpFont(FontOf(screen, font)),
      mstrText(GetText(id)),
      mlPicture(GetPicture(id)),
      mulAlignment(alignment) {}

// Takes the text apart from the id, which later pages need: they show only the remainder of the
// text but keep the picture that belongs to the id.
VLMenuPopupScroll::VLMenuPopupScroll(VLMenuScreen* screen, const std::wstring& text, uint32_t id,
                                     const std::string& font, uint32_t alignment)
    : VLMenuWindowFocus(nullptr, screen, kBackground, VLFocusManager::Vertical, false),
      mpFont(FontOf(screen, font)),
      mstrText(text),
      mlPicture(GetPicture(id)),
      mulAlignment(alignment) {}

VLMenuPopupScroll::~VLMenuPopupScroll() {
    DeleteWidget(&mOK);
    DeleteWidget(&mText);
    // Create makes the picture only for a resource other than 0, so the same test decides here
    // whether there is one to delete.
    if (mlPicture != 0) DeleteWidget(&mPicture);
}

bool VLMenuPopupScroll::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 496, 463), 0)) return false;
    mOK.Create(mpMenuScreen, std::wstring(), kOKResource);
    mOK.mbTooltip = true;
    mOK.mstrTooltipText = Toolbox::GetMenuText(kOKTooltip);
    mText.Create(mstrText, KXGeoBoundingBox2D(50, 50, 450, 375), 0, KXUIRenderer::kNoResource);
    VLUIRendererPopupScrollText& renderer = mText.GetRenderer();
    renderer.SetFont(mpFont, mpFont, mpFont, mpFont);
    renderer.mulLayoutFlags = mulAlignment;
    AddWidget(&mOK);
    AddWidget(&mText);
    mFocusManager.AddGroupable(&mOK, true);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyReturn);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyKeypadEnter);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyEscape);
    mOK.SetPosition(KXGeoPoint2D(0, 380));
    CenterHorizontally({&mOK}, 0);
    if (mlPicture != 0) {
        // The picture takes its own size; the text keeps its corner free.
        mPicture.Create(std::wstring(), KXGeoBoundingBox2D(50, 50, 50, 50), 0, mlPicture);
        AddWidget(&mPicture);
        const KXGeoBoundingBox2D& box = mPicture.GetPosition();
        const float width = box.GetBottomRight().x - box.GetTopLeft().x;
        const float height = box.GetBottomRight().y - box.GetTopLeft().y;
        // The picture's right edge lies at x 446. One of 100 x 80 goes to (346, 50), and the text
        // gives up 120 x 95 for it, the picture's size plus 20 and 15.
        mPicture.SetPosition(KXGeoPoint2D(446 - width, 50));
        renderer.SetDroppedInitialDimensions(static_cast<uint32_t>(width) + 20, static_cast<uint32_t>(height) + 15);
        mFocusManager.AddWidgetToIgnore(&mPicture);
    }
    return true;
}

uint32_t VLMenuPopupScroll::HandleEvent(KXUIEvent* event) {
    // Only a selection of OK reaches the base window's handler, and it does so after OnOK has run.
    // Other events end here with 0.
    if (!RouteEvent(event)) return 0;
    return VLMenuWindow::HandleEvent(event);
}

bool VLMenuPopupScroll::RouteEvent(KXUIEvent* event) {
    if (event->mMsg == KXUIMsgSelect && event->mpWidget == static_cast<KXWidget*>(&mOK))
        return OnOK(event->mMsg, &mOK, nullptr);
    return false;
}

bool VLMenuPopupScroll::OnOK(KXUIMsg, KXWidget*, void*) {
    // The renderer knows what it could not place. This is kept before the window closes, for Page
    // to collect once Show has returned.
    mstrTextLeft = mText.GetRenderer().GetTextLeft();
    Close();
    return true;
}

// ---- Entry points ----

uint32_t VLMenuPopupScroll::GetFrameCounter() { return VLLevelTexts::GetFrameCounter(); }

// Holds once the frame counter has moved since the last scroll ended. After a scroll that ended in
// frame 500, another in frame 500 gets no tint, and one in frame 501 does.
bool VLMenuPopupScroll::NeededBkgndColorization() { return GetFrameCounter() != ulLastFrame; }

// The action runs while the screen exists and must not keep the pointer, as the screen is
// destroyed on return. All scrolls shown by one action share this screen and its tint.
template <typename Action>
void VLMenuPopupScroll::OnPopupScreen(Action action) {
    // Has to be asked before the action, because Page moves ulLastFrame forward.
    const bool bTint = NeededBkgndColorization();
    KXUI* ui = VLGameInterface::mpInstance != nullptr ? VLGameInterface::mpInstance->GetUI() : nullptr;
    VLMenuScreen screen(0, 0, bTint, bTint, ui);
    screen.EnableGameInputTranslator(0);
    action(&screen);
}

// Takes the text by value because it is shortened from page to page. An empty text opens no
// window, yet still updates ulLastFrame.
template <typename Make>
void VLMenuPopupScroll::Page(std::wstring text, Make make) {
    while (!text.empty()) {
        // Declared outside the inner block, since the remainder must outlive the popup. The popup
        // itself is gone before the next one is made.
        std::wstring left;
        {
            VLMenuPopupScroll popup = make(text);
            popup.Create();
            strShownText = text;
            popup.Show(true, true);
            strShownText.clear();
            left = popup.GetTextLeft();
        }
        // A page that placed nothing (a word wider than the box, a picture filling it) would
        // come back for ever.
        if (left.size() >= text.size()) break;
        text = std::move(left);
    }
    // Read after the last page has closed, not when the first one opened, so a scroll that follows
    // in the same frame counts as a continuation.
    ulLastFrame = GetFrameCounter();
}

void VLMenuPopupScroll::DisplaySingle(VLMenuScreen* screen, const std::wstring& text, const std::string& font,
                                      uint32_t alignment) {
    Page(text, [&](const std::wstring& page) { return VLMenuPopupScroll(screen, page, font, alignment); });
}

void VLMenuPopupScroll::DisplaySingle(VLMenuScreen* screen, uint32_t id, const std::string& font,
                                      uint32_t alignment) {
    // The text is looked up once, and the id travels on only for the picture.
    Page(GetText(id), [&](const std::wstring& page) { return VLMenuPopupScroll(screen, page, id, font, alignment); });
}

void VLMenuPopupScroll::Display(const std::wstring& text, const std::string& font, uint32_t alignment) {
    OnPopupScreen([&](VLMenuScreen* screen) { DisplaySingle(screen, text, font, alignment); });
}

void VLMenuPopupScroll::Display(uint32_t id) {
    OnPopupScreen([&](VLMenuScreen* screen) { DisplaySingle(screen, id, kDefaultFont, kAlignJustified); });
}

void VLMenuPopupScroll::Display(const std::vector<uint32_t>& ids) {
    OnPopupScreen([&](VLMenuScreen* screen) {
        for (const uint32_t id : ids) DisplaySingle(screen, id, kDefaultFont, kAlignJustified);
    });
}

void VLMenuPopupScroll::Display(VLSequenceElement* command) {
    if (command == nullptr) return;
    // The kind is checked first because the static_cast below does not check the type itself.
    if (command->mucKind != VLSequenceElement::KindGeneric) {
        KXError(false, kSource, __LINE__, "The pop-up scroll needs a generic sequence element");
        return;
    }
    const auto* generic = static_cast<const VLSequenceElementGeneric*>(command);
    Display(static_cast<uint32_t>(generic->GetPropertyAsInteger(VLfield(kTextProperty))));
}

void VLMenuPopupScroll::DisplayAll() {
    const CResDescrManager::SResDescLevel* level = VLLevelTexts::CurrentLevel();
    if (level == nullptr || level->mPopup.mvectorPictures.empty()) return;
    // The number of entries in the picture table decides how many scrolls appear: three entries
    // give the ids 0, 1 and 2. An entry marked as none still counts and shows its text without a
    // picture.
    std::vector<uint32_t> ids(level->mPopup.mvectorPictures.size());
    for (uint32_t i = 0; i < ids.size(); ++i) ids[i] = i;
    Display(ids);
}

// A failed lookup returns a message instead of an empty string. Page would skip an empty text,
// whereas the message appears on the scroll. The three messages tell apart a missing level, a
// missing text resource and an unknown id.
std::wstring VLMenuPopupScroll::GetText(uint32_t id) {
    const CResDescrManager::SResDescLevel* level = VLLevelTexts::CurrentLevel();
    if (level == nullptr) return L"No popup texts for the current level !";
    if (!VLLevelTexts::HasTextResource(level->mPopup.mulText)) return L"Unable to find the text...";
    std::wstring text;
    if (!VLLevelTexts::GetString(level->mPopup.mulText, id, text)) return L"Invalid popup text ID...";
    return text;
}

// Two cases without a picture of their own differ: no level or an id past the table gives the
// default picture, while an entry marked as none gives 0, for which Create makes no picture
// widget.
int32_t VLMenuPopupScroll::GetPicture(uint32_t id) {
    const CResDescrManager::SResDescLevel* level = VLLevelTexts::CurrentLevel();
    if (level == nullptr || id >= level->mPopup.mvectorPictures.size()) return GetDefaultPicture();
    // The description's tables mark their gaps as none: no picture either.
    const uint32_t picture = level->mPopup.mvectorPictures[id];
    return picture == CResDescrManager::kNone ? 0 : static_cast<int32_t>(picture);
}

int32_t VLMenuPopupScroll::GetDefaultPicture() {
    const KXResourceManager* resources = KXResourceManager::mpResourceManager;
    // The default is offered only when the resource manager exists and has it, otherwise the
    // scroll goes without a picture.
    return resources != nullptr && resources->HasPictureResource(kDefaultPicture) ? kDefaultPicture : 0;
}
