/*
 * Keeps row i of the list standing for profile i of the manager, which lets the handlers use the
 * selected row's index as the profile's index. Display runs the window, and HandleEvent passes
 * button presses and finished edits through RouteEvent to one handler each. The handlers change
 * the manager first and then bring the rows and buttons into line with it. Select, a finished
 * rename and a successful deletion call Save; OnNew makes no such call itself.
 */
#include "orrinvale/menus/VLMenuSelectPlayer.h"

#include <cwchar>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/menus/VLMenuNewPlayer.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/menus/VLMenusCommon.h"
#include "zozorev/core/Toolbox.h"

namespace {

constexpr uint32_t kSelectText = 5, kNewText = 6, kRenameText = 7, kDeletePlayerQuestion = 254;
const wchar_t* const kEmptiedName = L"Orrin";

}  // namespace

VLMenuSelectPlayer::VLMenuSelectPlayer(VLMenuScreen* screen)
    : VLMenuWindowFocus(nullptr, screen, VLFocusManager::Vertical, false), mpManager(&VLPlayerProfileManager::mInstance) {}

// The widgets are members and are destroyed before the base window, so they are taken off it here
// while both still exist.
VLMenuSelectPlayer::~VLMenuSelectPlayer() {
    DeleteWidget(&mSelect);
    DeleteWidget(&mNew);
    DeleteWidget(&mRename);
    DeleteWidget(&mDelete);
    for (auto& row : mRows) DeleteWidget(&row);
    DeleteWidget(&mHowToLeave);
}

bool VLMenuSelectPlayer::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 640, 480), 0)) return false;
    const struct {
        VLWidgetMenuButton* mpButton;
        uint32_t mulText;
    } buttons[] = {{&mSelect, kSelectText}, {&mNew, kNewText}, {&mRename, kRenameText}, {&mDelete, vlmenus::kDeleteText}};
    std::vector<KXWidget*> column;
    for (const auto& button : buttons) {
        button.mpButton->Create(mpMenuScreen, Toolbox::GetMenuText(button.mulText), vlmenus::kTextButton);
        AddWidget(button.mpButton);
        column.push_back(button.mpButton);
    }
    // Added in the order of the table, so focus runs through the buttons in the same order as the
    // column: Select, New, Rename, Delete.
    for (const auto& button : buttons) mFocusManager.AddGroupable(button.mpButton, true);
    AlignBottomRight(column, 2);

    column.clear();
    for (uint32_t i = 0; i < kRowCount; ++i) {
        VLWidgetMenuInputField& row = mRows[i];
        // All rows start at the same point; AlignOnFirstWidget below gives them their places once
        // the column is complete.
        row.Create(KXGeoPoint2D(30, 72), mpMenuScreen);
        // The model counts its end among its elements.
        row.GetInputFieldText().mulCharacterLimit = kNameLimit + 1;
        AddWidget(&row);
        // The remainder closes the ring: row 3 links to row 4, and row 9 to row 0.
        row.SetLinkedInputField(&mRows[(i + 1) % kRowCount]);
        column.push_back(&row);
    }
    AlignOnFirstWidget(column, 2);
    // No key leaves this window: the line under the rows says how to.
    const KXGeoBoundingBox2D& last = column.back()->GetPosition();
    // Placed from the last row's final position, so this must follow the alignment. The label
    // starts 6 below that row and ends at 476, inside the window's height of 480.
    AddLabel(mHowToLeave, Toolbox::GetMenuText(kHowToLeaveText),
             KXGeoBoundingBox2D(last.GetTopLeft().x, last.GetBottomRight().y + 6, last.GetBottomRight().x, 476),
             GetFont("Default"));

    InitializeProfiles();
    UpdateButtonState();
    return true;
}

void VLMenuSelectPlayer::Display(KXUI* ui) {
    // Declared before the window, so it is destroyed after the window that holds a pointer to it.
    VLMenuScreen screen(0, kBackground, 0, ui);
    VLMenuSelectPlayer window(&screen);
    window.Create();
    window.Show(true, true);
}

// Needs a profile, as it does not test for null. A level text "Easy" with progression 42 gives
// "Easy / 42 %"; the doubled sign in the format prints a single one.
std::wstring VLMenuSelectPlayer::GetProfileInfo(const VLPlayerProfile* profile) {
    std::vector<wchar_t> buffer(kInfoSize, L'\0');
    const int written =
        std::swprintf(buffer.data(), buffer.size(), L"%ls / %i %%",
                      VLPlayerProfile::ConvertDifficultyLevelToWideString(profile->GetDifficultyLevel()).c_str(),
                      static_cast<int>(profile->GetProgression()));
    // A text too long for the buffer keeps what was written.
    if (written < 0) buffer.back() = L'\0';
    return buffer.data();
}

// A row being edited or held counts as selected too. kNoRow lies outside the rows, so callers must
// test for it before they index mRows.
uint32_t VLMenuSelectPlayer::GetSelectedProfileIndex() const {
    for (uint32_t i = 0; i < kRowCount; ++i) {
        switch (mRows[i].GetInputState()) {
            case VLWidgetMenuInputField::kFocused:
            case VLWidgetMenuInputField::kSelected:
            case VLWidgetMenuInputField::kPressed:
            case VLWidgetMenuInputField::kEditing: return i;
            default: break;
        }
    }
    return kNoRow;
}

// Sets every field in both cases, so a row that loses its profile keeps neither the old name nor
// the old information and cannot be used.
void VLMenuSelectPlayer::FillRow(uint32_t index, const VLPlayerProfile* profile) {
    VLWidgetMenuInputField& row = mRows[index];
    row.SetText(profile != nullptr ? profile->GetName() : std::wstring());
    row.GetRenderer().mstrTrailingText = profile != nullptr ? GetProfileInfo(profile) : std::wstring();
    row.GetRenderer().mbTrailingTextShown = true;
    row.mbEnabled = profile != nullptr;
}

void VLMenuSelectPlayer::InitializeProfiles() {
    // No row of a former list stays selected.
    mRows[0].SpreadSelected(nullptr);
    for (uint32_t i = 0; i < kRowCount; ++i) {
        const VLPlayerProfile* profile = mpManager->GetProfile(i);
        FillRow(i, profile);
        // The null test matters when no profile is active: an empty row's null profile could
        // otherwise equal a null active profile and be selected.
        if (profile != nullptr && profile == mpManager->GetActiveProfile()) mRows[i].SetSelected();
    }
}

// Must run after each change in the number of profiles. At ten New is off, so a new profile has a
// row to go to; at zero only New is on.
void VLMenuSelectPlayer::UpdateButtonState() {
    const uint32_t count = mpManager->GetProfileCount();
    mNew.mbEnabled = count < kRowCount;
    mSelect.mbEnabled = count > 0;
    mRename.mbEnabled = count > 0;
    mDelete.mbEnabled = count > 0;
}

// The handlers reached through RouteEvent all return false, so the result here is 0.
uint32_t VLMenuSelectPlayer::HandleEvent(KXUIEvent* event) { return RouteEvent(event) ? 1 : 0; }

// The message is tested first, and the sender is only compared by address, never dereferenced.
bool VLMenuSelectPlayer::RouteEvent(KXUIEvent* event) {
    KXWidget* widget = static_cast<KXWidget*>(event->mpWidget);
    if (event->mMsg == KXUIMsgSelect) {
        if (widget == &mSelect) return OnSelect(event->mMsg, widget, nullptr);
        if (widget == &mNew) return OnNew(event->mMsg, widget, nullptr);
        if (widget == &mRename) return OnRename(event->mMsg, widget, nullptr);
        if (widget == &mDelete) return OnDelete(event->mMsg, widget, nullptr);
        return false;
    }
    if (event->mMsg == KXUIMsgEditEnd) {
        for (auto& row : mRows)
            if (widget == &row) return OnTextChanged(event->mMsg, widget, nullptr);
    }
    return false;
}

// With no row selected the window stays open. The choice is made active before Save is called.
bool VLMenuSelectPlayer::OnSelect(KXUIMsg, KXWidget*, void*) {
    const uint32_t index = GetSelectedProfileIndex();
    if (index == kNoRow) return false;
    mpManager->SetActiveProfile(index);
    mpManager->Save();
    Close();
    return false;
}

bool VLMenuSelectPlayer::OnNew(KXUIMsg, KXWidget*, void*) {
    VLMenuNewPlayer window(mpMenuScreen);
    window.Create();
    window.Show(true, true);
    if (window.IsOK()) {
        const VLPlayerProfile* profile = mpManager->AddProfile(window.GetName(), window.GetDifficultyLevel());
        // The new profile is the last one: with three before, the count is now 4 and its row is 3.
        // A count of 0 would wrap to a huge number, which the row test below rejects.
        const uint32_t row = mpManager->GetProfileCount() - 1;
        if (profile != nullptr && row < kRowCount) {
            FillRow(row, profile);
            mRows[row].SetSelected();
        }
        UpdateButtonState();
    }
    window.Dispose();
    mpMenuScreen->Restore();
    return false;
}

// Only starts the editing. The name reaches the profile in OnTextChanged, when the row sends
// KXUIMsgEditEnd.
bool VLMenuSelectPlayer::OnRename(KXUIMsg, KXWidget*, void*) {
    const uint32_t index = GetSelectedProfileIndex();
    if (index == kNoRow) return false;
    mRows[index].SetEditMode(&mpMenuScreen->GetUI());
    return false;
}

// Finds the row by its address; a widget that is none of the rows leaves index at kRowCount and
// nothing is changed.
bool VLMenuSelectPlayer::OnTextChanged(KXUIMsg, KXWidget* widget, void*) {
    uint32_t index = 0;
    while (index < kRowCount && widget != static_cast<KXWidget*>(&mRows[index])) ++index;
    VLPlayerProfile* profile = index < kRowCount ? mpManager->GetProfile(index) : nullptr;
    if (profile == nullptr) return false;
    VLWidgetMenuInputField& row = mRows[index];
    std::wstring name = Toolbox::TrimWideString(row.GetInputFieldText().GetText());
    // Text of "  Ann " is stored as "Ann", while blanks alone become "Orrin".
    if (name.empty()) name = kEmptiedName;
    profile->SetName(name);
    // Writes the stored name back, so the row shows the trimmed or replaced text and not what was
    // typed.
    FillRow(index, profile);
    row.SetSelected();
    mpManager->SetActiveProfile(index);
    mpManager->Save();
    return false;
}

bool VLMenuSelectPlayer::OnDelete(KXUIMsg, KXWidget*, void*) {
    const uint32_t index = GetSelectedProfileIndex();
    if (index == kNoRow) return false;
    if (VLMenuYesNo::AskForConfirmation(mpMenuScreen, Toolbox::GetMenuText(kDeletePlayerQuestion))) {
        // A player whose files are held back is kept, and the window tells why; one deleted whose
        // folder stays tells what it holds.
        KXTextFitting::Listing words;
        if (mpManager->DeleteProfile(index, &words)) {
            // Done before InitializeProfiles, which selects the active profile's row. When the
            // last profile is gone this is skipped, the rows come out empty and only New stays
            // enabled.
            if (mpManager->GetProfileCount() > 0) mpManager->SetActiveProfile(0u);
            // Refills the whole list, since a deletion can change which profile belongs to the
            // rows after it.
            InitializeProfiles();
            UpdateButtonState();
            mpManager->Save();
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
