// The menus the world and the game object open during a mission, as VLMenusInterface names them:
// each call forwards to the window's own entry point (the parchment pop-up, the debriefing, the
// pause menu). The program's start-up installs one as VLMenusInterface::mpInstance.
#pragma once

#include "orrinvale/menus/VLMenusInterface.h"

class VLMenus : public VLMenusInterface {
public:
    // VLMenuDialogue::DisplayAll and Display.
    void DisplayAllDialogues() override;
    void DisplayDialogue(VLSequenceElement* element) override;
    // VLMenuDebriefing::DisplayAll and Display; its statics.
    void DisplayAllDebriefings() override;
    void DisplayDebriefing(uint32_t text, bool won, bool flag) override;
    bool IsLoadingRequested() const override;
    VLGameOperation GetDebriefingOperation() const override;
    // VLMenuPopupScroll::DisplayAll and Display.
    void DisplayAllPopupScrolls() override;
    void DisplayPopupScroll(VLSequenceElement* element) override;
    // VLMenuIngame::DisplayAll and the pause menu; the operation of the last one shown.
    void DisplayAllIngameTexts() override;
    bool DisplayIngameMenu(KXUI* ui) override;
    VLGameOperation GetIngameOperation() const override { return mIngameOperation; }
    // VLMenuYesNo over a menu screen borrowing the window manager.
    bool AskForConfirmation(KXUI* ui, const std::wstring& question) override;

private:
    VLGameOperation mIngameOperation;
};
