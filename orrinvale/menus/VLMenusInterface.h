// The menus that show the world's texts: dialogues, debriefings, pop-up scrolls and in-game
// texts (VLMenuDialogue, VLMenuDebriefing, VLMenuPopupScroll, VLMenuIngame).
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/game/VLGameOperation.h"

class KXUI;
class VLSequenceElement;

class VLMenusInterface {
public:
    virtual ~VLMenusInterface() = default;

    // VLMenuDialogue::DisplayAll and Display.
    virtual void DisplayAllDialogues() = 0;
    virtual void DisplayDialogue(VLSequenceElement* element) = 0;
    // VLMenuDebriefing::DisplayAll.
    virtual void DisplayAllDebriefings() = 0;
    // VLMenuPopupScroll::DisplayAll and Display.
    virtual void DisplayAllPopupScrolls() = 0;
    virtual void DisplayPopupScroll(VLSequenceElement* element) = 0;
    // VLMenuIngame::DisplayAll.
    virtual void DisplayAllIngameTexts() = 0;

    // The mission's end: VLMenuDebriefing::Display with the text, the won flag and the third
    // flag; then whether the player asked for a load there, and the load (type 7, its save).
    virtual void DisplayDebriefing(uint32_t text, bool won, bool flag) = 0;
    virtual bool IsLoadingRequested() const = 0;
    virtual VLGameOperation GetDebriefingOperation() const = 0;
    // The pause menu (VLMenuIngame) over the mission's window manager, shown modally; true when
    // the options changed the screen and it must be built and shown again. Then the operation
    // chosen: 0 continue, 5 restart, 6 quit, 7 load, 8 save, with its save game.
    virtual bool DisplayIngameMenu(KXUI* ui) = 0;
    virtual VLGameOperation GetIngameOperation() const = 0;
    // A yes/no question over the mission's window manager (a menu screen borrowing it, the
    // question window shown modally); true for yes.
    virtual bool AskForConfirmation(KXUI* ui, const std::wstring& question) = 0;

    // The menus in use (null before they are installed).
    inline static VLMenusInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
