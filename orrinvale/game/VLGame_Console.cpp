// The game object's rows of the debug console: opening it with the console key, and closing it.
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLConsole.h"
#include "orrinvale/game/VLGame.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"

void VLGame::DisplayConsole() {
    VLConsole* console = VLConsole::GetInstance();
    if (console->IsLocked()) {
        // The mouse rests over the down arrow, unselected or selected.
        const uint32_t state = mtoggleDownArrow.GetInputState();
        if (state != KXWidgetToggleButton<KXUIRendererBitmap>::kHover &&
            state != KXWidgetToggleButton<KXUIRendererBitmap>::kHover + KXWidgetToggleButton<KXUIRendererBitmap>::kSelectedOffset)
            return;
        VLConsole::Output().Clear();
        console->Print("Enter Code:");
    }
    mbMouseEnabledBeforeConsole = KXThreadedInput::mbMouseEnabled;
    KXThreadedInput::SetMouseEnabled(false);
    VLConsole::Output().Show(true);
    if (mpDrawManager != nullptr) mpDrawManager->Flip();
    while (console->HandleCharacter(static_cast<uint16_t>(KXThreadedInput::GetChar()))) {
        if (mpDrawManager != nullptr) mpDrawManager->Flip();
    }
    if (VLMessengerInterface* bus = VLMessengerInterface::mpInstance) {
        bus->ForwardMessage(VLMessageSimple(MSG_HIDE_CONSOLE));
    } else {
        HideConsole();
    }
}

void VLGame::HideConsole() {
    KXThreadedInput::SetMouseEnabled(mbMouseEnabledBeforeConsole);
    KXThreadedInput::CleanUpInputs();
    VLConsole::Output().Show(false);
}
