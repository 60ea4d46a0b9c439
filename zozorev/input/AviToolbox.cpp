// The movie entry points of Toolbox: the screen blacked, the player stepped until the movie file
// ends or the user stops it, and a movie that cannot play reported. Reports name "AviToolbox".
#include "zozorev/core/Toolbox.h"

#include <memory>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/input/KXInputCommon.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/input/VideoPlayer.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// The line that the report of a movie that cannot play carries.
constexpr int32_t kUnplayableLine = 187;

void ReportUnplayable(const char* name, const std::string& reason) {
    KXError(false, "AviToolbox", kUnplayableLine, "Unable to play cinematic %s: %s", name, reason.c_str());
}

}  // namespace

int32_t Toolbox::PlayBinkFile(const std::string& path) {
    std::string found = path;
    if (!KXFile::Exists(found)) {
        const int32_t result = KXFile::GetValidPath(found, false);
        if (result != KXFile::NoError) return result;
    }
    return PlayBink(found.c_str());
}

int32_t Toolbox::PlayBink(const char* name) {
    KXInputMouseState mouse;
    KXInputKeyboardState keyboard;
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    manager->Fill(0, nullptr, 0, 0);
    manager->Flip();
    manager->Fill(0, nullptr, 0, 0);

    std::unique_ptr<VideoPlayer> player;
    try {
        player = std::make_unique<VideoPlayer>(name);
        for (bool bStop = false; !bStop;) {
            while (KXThreadedInput::GetNumberOfInputs() != 0) {
                KXThreadedInput::PopInput(mouse, keyboard);
                if (mouse.left == 1 || keyboard[kxinput::kEscape] != 0) bStop = true;
            }
            player->do_frame();
            ProcessMessage();
            if (player->IsAtEnd()) bStop = true;
        }
    } catch (const std::string& reason) {
        player.reset();
        ReportUnplayable(name, reason);
        return 0;
    }
    return 1;
}
