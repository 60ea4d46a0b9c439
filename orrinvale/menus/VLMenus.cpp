/*
 * Passes the mission's calls on to the static functions of the menu windows, so the only state
 * kept here is the pause menu's operation.
 */
#include "orrinvale/menus/VLMenus.h"

#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuDialogue.h"
#include "orrinvale/menus/VLMenuIngame.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuYesNo.h"

void VLMenus::DisplayAllDialogues() { VLMenuDialogue::DisplayAll(); }

void VLMenus::DisplayDialogue(VLSequenceElement* element) { VLMenuDialogue::Display(element); }

void VLMenus::DisplayAllDebriefings() { VLMenuDebriefing::DisplayAll(); }

void VLMenus::DisplayDebriefing(uint32_t text, bool won, bool flag) { VLMenuDebriefing::Display(text, won, flag); }

// Read from the debriefing's statics, not from this object, so it is to be asked after
// DisplayDebriefing.
bool VLMenus::IsLoadingRequested() const { return VLMenuDebriefing::IsLoadingRequested(); }

VLGameOperation VLMenus::GetDebriefingOperation() const { return VLMenuDebriefing::GetGameOperation(); }

void VLMenus::DisplayAllPopupScrolls() { VLMenuPopupScroll::DisplayAll(); }

void VLMenus::DisplayPopupScroll(VLSequenceElement* element) { VLMenuPopupScroll::Display(element); }

void VLMenus::DisplayAllIngameTexts() { VLMenuIngame::DisplayAll(); }

// The pause menu is given mIngameOperation, which GetIngameOperation returns afterwards.
bool VLMenus::DisplayIngameMenu(KXUI* ui) { return VLMenuIngame::Display(ui, mIngameOperation); }

bool VLMenus::AskForConfirmation(KXUI* ui, const std::wstring& question) {
    // A local is enough: the question is modal, so its answer is known before the screen is
    // destroyed on return.
    VLMenuScreen screen(0, 0, true, true, ui);
    return VLMenuYesNo::AskForConfirmation(&screen, question);
}
