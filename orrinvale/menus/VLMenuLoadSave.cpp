/*
 * Runs the modal window in which the player picks a save game to load or names one to write, and
 * hands the outcome back as a game operation. Display runs the window and reads the action and
 * save game it recorded before closing. Events enter through HandleEvent and are matched by
 * message and widget to a handler. The list rows hold indexes into the profile's sorted save
 * games, so the list must be refilled whenever those change, followed by the buttons and the
 * thumbnail, which depend on the selection.
 */
#include "orrinvale/menus/VLMenuLoadSave.h"

#include <vector>

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/menus/VLMenusCommon.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace {

constexpr uint32_t kSaveText = 11;
constexpr uint32_t kDeleteQuestion = 32, kOverwriteQuestion = 33;

// Empty, or spaces only.
bool IsBlank(const std::wstring& text) { return text.find_first_not_of(L' ') == std::wstring::npos; }

}  // namespace

// The profile is looked up once and kept for the window's life. It may be null, so the methods
// that use it test it first; the list then stays empty.
VLMenuLoadSave::VLMenuLoadSave(VLMenuScreen* screen, bool bLoad)
    : VLMenuWindowFocus(nullptr, screen, VLFocusManager::Vertical, false),
      mpProfile(VLPlayerProfileManager::mInstance.GetActiveProfile()),
      mbLoad(bLoad) {}

VLMenuLoadSave::~VLMenuLoadSave() {
    DeleteWidget(&mAction);
    DeleteWidget(&mDelete);
    DeleteWidget(&mCancel);
    DeleteWidget(&mList);
    DeleteWidget(&mThumbnail);
    DeleteWidget(&mEmptyNote);
    if (!mbLoad) DeleteWidget(&mName);
    DeleteThumbnailSurface();
}

bool VLMenuLoadSave::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 640, 480), 0)) return false;
    KXFont* normal = GetFont("ListDefault");
    KXFont* focused = GetFont("ListFocused");
    KXFont* selected = GetFont("ListSelected");

    mAction.Create(mpMenuScreen, Toolbox::GetMenuText(mbLoad ? vlmenus::kLoadText : kSaveText), vlmenus::kTextButton);
    mDelete.Create(mpMenuScreen, Toolbox::GetMenuText(vlmenus::kDeleteText), vlmenus::kTextButton);
    mCancel.Create(mpMenuScreen, Toolbox::GetMenuText(vlmenus::kCancelText), vlmenus::kTextButton);
    AddWidget(&mAction);
    AddWidget(&mDelete);
    AddWidget(&mCancel);
    mFocusManager.AddGroupable(&mAction, true);
    mFocusManager.AddGroupable(&mDelete, true);
    mFocusManager.AddGroupable(&mCancel, true);
    mFocusManager.AddShortcut(&mAction, VLFocusManager::kKeyReturn);
    mFocusManager.AddShortcut(&mAction, VLFocusManager::kKeyKeypadEnter);
    mFocusManager.AddShortcut(&mCancel, VLFocusManager::kKeyEscape);
    AlignBottomRight({&mAction, &mDelete, &mCancel}, 2);
    // Nothing is selected yet. A selection enables both buttons, while typing a title enables the
    // action button alone.
    mDelete.mbEnabled = false;
    mAction.mbEnabled = false;

    mThumbnail.Create(std::wstring(), KXGeoBoundingBox2D(460, 0, 460, 0), 0, kDefaultThumbnail);
    AddWidget(&mThumbnail);
    AlignTopRight({&mThumbnail}, 2);

    // The save window gives up 30 pixels of list height: the list ends at y 430, 10 above the
    // title field at y 440.
    const KXGeoBoundingBox2D listBox(30, 10, 450, mbLoad ? 460 : 430);
    mList.Create(std::wstring(), listBox, 0, kListResource);
    mList.SetFont(normal, focused, selected, false);
    AddWidget(&mList);
    mFocusManager.AddFocusable(&mList);
    // An empty list would show its scroll bar alone: the note says that there is no save yet.
    AddLabel(mEmptyNote, Toolbox::GetMenuText(mbLoad ? kNoSaveLoadText : kNoSaveSaveText), listBox, normal);
    if (!mbLoad) {
        mName.Create(KXGeoPoint2D(30, 440), mpMenuScreen);
        // The model counts its end among its elements.
        mName.GetInputFieldText().mulCharacterLimit = kTitleLimit + 1;
        AddWidget(&mName);
        mName.SetEditMode(&mpMenuScreen->GetUI());
    }

    PopulateSaveGameList();
    UpdateThumbnail();
    return true;
}

VLGameOperation VLMenuLoadSave::Display(KXUI* ui, bool bLoad) {
    VLGameOperation operation;
    VLMenuScreen screen(0, kBackground, 0, ui);
    {
        VLMenuLoadSave window(&screen, bLoad);
        window.Create();
        window.Show(true, true);
        // The type is set only for a load or a save; after a cancel it keeps its constructed value
        // and the save game is null.
        if (window.GetAction() == kLoad) operation.mulType = VLGameOperation::kLoad;
        if (window.GetAction() == kSave) operation.mulType = VLGameOperation::kSave;
        operation.mpSaveGame = window.GetSaveGame();
    }
    return operation;
}

// Goes from row to save game in two steps, since the two numbers differ once a save game is left
// out of the list. With sorted save games Continue, A and B, the load window's rows 0 and 1 hold 1
// and 2, so row 1 gives index 2, which is B. A number out of range gives null.
VLSaveGame* VLMenuLoadSave::SelectedSaveGame() {
    const uint16_t row = mList.GetIndexOfSelectedItem();
    if (mpProfile == nullptr || row == SaveList::kNone || row >= mList.GetItemCount()) return nullptr;
    const uint32_t index = mList.GetItem(row);
    return index < mpProfile->GetSaveGameCount() ? mpProfile->GetSaveGame(index) : nullptr;
}

void VLMenuLoadSave::PopulateSaveGameList() {
    mList.DeleteAllItems();
    PopulateRows();
    UpdateEmptyListNote();
}

void VLMenuLoadSave::PopulateRows() {
    if (mpProfile == nullptr) return;
    // Sorting comes before the rows are made because each row stores the position i; a sort
    // afterwards would leave the rows pointing at other save games.
    mpProfile->SortSaveGames();
    for (uint32_t i = 0; i < mpProfile->GetSaveGameCount(); ++i) {
        const VLSaveGame* save = mpProfile->GetSaveGame(i);
        const bool bListed = mbLoad ? !save->IsContinue() && !save->IsRestart() : !save->IsSpecial();
        if (bListed) mList.AddItem(save->GetText(), i, 0);
    }
}

void VLMenuLoadSave::UpdateEmptyListNote() {
    if (mList.GetItemCount() == 0) {
        IncludeWidget(&mEmptyNote);
        ExcludeWidget(&mList);
    } else {
        IncludeWidget(&mList);
        ExcludeWidget(&mEmptyNote);
    }
}

void VLMenuLoadSave::UpdateButtonStatus() {
    const VLSaveGame* save = SelectedSaveGame();
    // With no row selected this empties the title field, so a title typed before is lost, and the
    // action button goes off with it.
    if (!mbLoad) mName.SetText(save != nullptr ? save->GetText() : std::wstring());
    mDelete.mbEnabled = save != nullptr;
    mAction.mbEnabled = save != nullptr;
}

// The handle is forgotten even without a draw manager, so a second call, such as the destructor's
// after UpdateThumbnail, does nothing.
void VLMenuLoadSave::DeleteThumbnailSurface() {
    if (mulThumbnail == kNoSurface) return;
    if (KXDrawManager::mpDrawManager != nullptr) KXDrawManager::mpDrawManager->DeleteSurface(mulThumbnail);
    mulThumbnail = kNoSurface;
}

void VLMenuLoadSave::UpdateThumbnail() {
    if (!mbLoad) {
        // The save window shows no thumbnails.
        mThumbnail.mbEnabled = false;
        return;
    }
    // The old surface goes before the selection is looked at, so each early return below leaves no
    // handle behind and no alternate picture set.
    if (mulThumbnail != kNoSurface) {
        DeleteThumbnailSurface();
        mThumbnail.ResetAlternatePicture();
    }
    const VLSaveGame* save = SelectedSaveGame();
    if (save == nullptr) {
        mThumbnail.mbEnabled = false;
        return;
    }
    // A save game without a readable thumbnail shows the default picture.
    mThumbnail.mbEnabled = true;
    KXDrawManager* draw = KXDrawManager::mpDrawManager;
    KXPictureSixteen picture;
    if (draw == nullptr || !picture.LoadFromFile(save->GetThumbFileName())) return;
    const uint32_t surface = draw->CreateSurface(picture.GetWidth(), picture.GetHeight(), 0, false);
    if (surface == KXDrawManager::kInvalidHandle) return;
    picture.SaveToSurface(draw, surface);
    mulThumbnail = surface;
    mThumbnail.SetAlternatePicture(surface);
}

// The action button, a double click in the list and Return in the title field all end here. The
// last two do not ask whether the button is enabled, so the selection and the title are checked
// again.
void VLMenuLoadSave::LoadSave() {
    if (mbLoad) {
        VLSaveGame* save = SelectedSaveGame();
        if (save == nullptr) return;
        mpSaveGame = save;
        mulAction = kLoad;
        Close();
        return;
    }
    if (mpProfile == nullptr) return;
    // The title is stored without surrounding spaces: "  Fort  " becomes "Fort", and one of spaces
    // only becomes empty and saves nothing.
    const std::wstring title = Toolbox::TrimWideString(mName.GetInputFieldText().GetText());
    if (title.empty()) return;
    // Typing does not change the selection. With A selected and B typed, A is written over and
    // renamed to B; a new entry is made only when no row is selected.
    VLSaveGame* selected = SelectedSaveGame();
    if (selected == nullptr) {
        mpSaveGame = mpProfile->GetSaveGame(mpProfile->CreateSaveGame(title));
        mulAction = kSave;
        VLPlayerProfileManager::mInstance.Save();
        Close();
        return;
    }
    const bool bYes = VLMenuYesNo::AskForConfirmation(mpMenuScreen, Toolbox::GetMenuText(kOverwriteQuestion));
    mpMenuScreen->Restore();
    if (bYes) {
        selected->SetText(title);
        mpSaveGame = selected;
        mulAction = kSave;
        Close();
    } else {
        // The window stays open after a no, so the result is put back to nothing in case the
        // player cancels next.
        mpSaveGame = nullptr;
        mulAction = kNoAction;
    }
}

// Each handler returns false, so the result is 0 even for an event that was acted on.
uint32_t VLMenuLoadSave::HandleEvent(KXUIEvent* event) { return RouteEvent(event) ? 1 : 0; }

bool VLMenuLoadSave::RouteEvent(KXUIEvent* event) {
    const KXUIMsg msg = event->mMsg;
    KXWidget* widget = static_cast<KXWidget*>(event->mpWidget);
    if (msg == KXUIMsgSelect && widget == &mCancel) return OnCancel(msg, widget, nullptr);
    if (msg == KXUIMsgSelect && widget == &mDelete) return OnDelete(msg, widget, nullptr);
    if (msg == KXUIMsgSelect && widget == &mAction) return OnLoadSave(msg, widget, nullptr);
    if (msg == KXUIMsgFocus && widget == &mCancel) return OnFocus(msg, widget, nullptr);
    if (msg == KXUIMsgFocus && widget == &mDelete) return OnFocus(msg, widget, nullptr);
    if (msg == KXUIMsgFocus && widget == &mAction) return OnFocus(msg, widget, nullptr);
    if (msg == KXUIMsgFocus && widget == &mName) return OnInputFocus(msg, widget, nullptr);
    if (msg == KXUIMsgSelect && widget == &mList) return OnListDbl(msg, widget, nullptr);
    if (msg == KXUIMsgSelectionChanged && widget == &mList) return OnSelChange(msg, widget, nullptr);
    if (msg == KXUIMsgTextChanged && widget == &mName) return OnTextChange(msg, widget, nullptr);
    if (msg == KXUIMsgEditEnd && widget == &mName) return OnTextChange(msg, widget, nullptr);
    // Return typed in the name field validates it (its edit end, then its select): the name saves
    // as the Save button would, the field holding the keys while it is edited.
    if (msg == KXUIMsgSelect && widget == &mName) return OnLoadSave(msg, widget, nullptr);
    return false;
}

bool VLMenuLoadSave::OnCancel(KXUIMsg, KXWidget*, void*) {
    Close();
    return false;
}

bool VLMenuLoadSave::OnDelete(KXUIMsg, KXWidget*, void*) {
    const uint16_t row = mList.GetIndexOfSelectedItem();
    if (mpProfile != nullptr && row != SaveList::kNone && row < mList.GetItemCount() &&
        VLMenuYesNo::AskForConfirmation(mpMenuScreen, Toolbox::GetMenuText(kDeleteQuestion))) {
        // Its entry and its files go together, or neither: the player is told why it is kept, or
        // what of it could not be removed.
        KXTextFitting::Listing words;
        if (VLPlayerProfileManager::mInstance.DeleteSaveGame(mpProfile, mList.GetItem(row), words)) {
            // The deletion can shift the indexes the rows hold, so the list is rebuilt first. The
            // buttons and the thumbnail then follow the new selection, which is none.
            PopulateSaveGameList();
            UpdateButtonStatus();
            UpdateThumbnail();
        }
        if (!words.IsEmpty()) {
            // The list as it now stands behind the notice.
            mpMenuScreen->Restore();
            VLMenuYesNo::Tell(mpMenuScreen, words);
        }
    }
    mpMenuScreen->Restore();
    return false;
}

bool VLMenuLoadSave::OnLoadSave(KXUIMsg, KXWidget*, void*) {
    LoadSave();
    return false;
}

// Moving the focus to a button ends the editing of the title, since the field holds the keys while
// it is edited. The load window never creates the field, so mbLoad is tested first.
bool VLMenuLoadSave::OnFocus(KXUIMsg, KXWidget*, void*) {
    if (!mbLoad && mName.GetInputState() == VLWidgetMenuInputField::kEditing)
        mName.LeaveEditMode(true, &mpMenuScreen->GetUI());
    return false;
}

bool VLMenuLoadSave::OnInputFocus(KXUIMsg, KXWidget*, void*) { return false; }

bool VLMenuLoadSave::OnListDbl(KXUIMsg, KXWidget*, void*) {
    LoadSave();
    return false;
}

bool VLMenuLoadSave::OnSelChange(KXUIMsg, KXWidget*, void*) {
    UpdateButtonStatus();
    UpdateThumbnail();
    return false;
}

// Enables the action button without needing a selection, which is how a new save game gets made: "
// " keeps it off, " a " turns it on.
bool VLMenuLoadSave::OnTextChange(KXUIMsg, KXWidget*, void*) {
    if (mbLoad) return false;
    const std::wstring text = mName.GetInputFieldText().GetText();
    mName.SetName(text);
    mAction.mbEnabled = !IsBlank(text);
    return false;
}
