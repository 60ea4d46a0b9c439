// The menus that show the world's texts: dialogues, debriefings, pop-up scrolls and in-game
// texts (VLMenuDialogue, VLMenuDebriefing, VLMenuPopupScroll, VLMenuIngame).
#pragma once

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

    // The menus in use (null before they are installed).
    inline static VLMenusInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
