// The start picture and the slide shows, drawn straight onto the screen before any window exists.
#include "zozorev/core/Toolbox.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/input/KXInputCommon.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace {

// The handle under which the draw manager's calls below address the screen itself.
constexpr uint32_t kScreen = 0;
// Milliseconds slept between two looks at the input, and so roughly how late a slide can react to
// a key or to its time running out.
constexpr uint32_t kSlideCheckDelay = 20;
// The lines that these reports carry, wherever the code that makes them stands.
constexpr int32_t kUnloadablePictureLine = 1058;
constexpr int32_t kUnsupportedDepthLine = 1076;
constexpr int32_t kMissingSlideShowLine = 1165;

bool IsAnyKeyDown(const KXInputKeyboardState& keyboard) {
    return std::any_of(std::begin(keyboard.keys), std::end(keyboard.keys), [](uint8_t key) { return key != 0; });
}

}  // namespace

void Toolbox::DisplayPicture(const char* name, bool wait) {
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    // The manager is used unchecked, so it must exist before a picture is shown.
    const uint16_t screenWidth = manager->GetWidth(kScreen);
    const uint16_t screenHeight = manager->GetHeight(kScreen);
    KXFile file;
    KXPictureSixteen picture;
    if (file.Open(name, KXFile::ModeRead) != KXFile::NoError || !picture.LoadFromStream(file)) {
        KXError(false, "Toolbox", kUnloadablePictureLine, "Unable to load picture from pak file");
        return;
    }
    const uint32_t surface = manager->CreateSurface(screenWidth, screenHeight, 0, false);
    const uint16_t depth = manager->GetPixelMode();
    // Only the two 16-bit layouts can be written. The surface exists by now, so this way out has
    // to delete it.
    if (depth != 15 && depth != 16) {
        KXError(false, "Toolbox", kUnsupportedDepthLine, "Unsupported bit depth for loading screen !");
        manager->DeleteSurface(surface);
        return;
    }
    // Set before the picture is cropped or saved, so that its pixels are written in the screen's
    // layout.
    picture.SetPixelFormat(depth == 15 ? KXPicturePixelRGB555 : KXPicturePixelRGB565);

    const uint16_t width = picture.GetWidth(), height = picture.GetHeight();
    if (width > screenWidth || height > screenHeight) {
        // Centred, and cut only along the sides where the picture is larger than the screen, so
        // the cut stays inside the picture. Only a cut of the screen's own size is copied.
        const uint16_t cutWidth = std::min(width, screenWidth), cutHeight = std::min(height, screenHeight);
        // Adding one before halving puts an odd surplus pixel on the left or top: a picture 803
        // wide on an 800 screen loses two columns on the left and one on the right. A side that
        // fits gives (0 + 1) / 2 = 0.
        const KXGeoPoint2D corner(static_cast<float>((width - cutWidth + 1) / 2),
                                  static_cast<float>((height - cutHeight + 1) / 2));
        const std::unique_ptr<KXPicture> cut = picture.GetCroppedPicture(corner, KXGeoVector2D(cutWidth, cutHeight));
        if (cut) cut->SaveToSurface(manager, surface);
    } else {
        picture.SaveToSurface(manager, surface);
    }
    manager->Blit(surface, nullptr, kScreen, nullptr, KXDrawManager::kUpdateNow);
    file.Close();
    manager->DeleteSurface(surface);
    // Waits for input after the file and the surface have been let go, with the picture already on
    // the screen.
    if (wait) KXThreadedInput::GetChar();
}

// The file is a run of pictures stored back to back. Each load starts where the previous one
// stopped, and `seconds` is the time allowed for each slide.
void Toolbox::PlaySlide(const std::string& name, uint16_t seconds) {
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    KXFile file;
    if (file.Open("Data/Interface/" + name, KXFile::ModeRead) != KXFile::NoError) {
        KXError(true, "Toolbox", kMissingSlideShowLine, "Unable to open the specified slide show file");
        return;
    }
    manager->Fill(kScreen, nullptr, 0, 0);
    manager->Flip();
    // Filled again after the flip, so that a screen with two buffers holds the fill in both. The
    // slides below are drawn twice for the same reason.
    manager->Fill(kScreen, nullptr, 0, 0);

    bool bEnded = false;
    while (file.GetPosition() < file.GetSize() && !bEnded) {
        // Fresh states for every slide, so a key or button read during the last one does not skip
        // this one.
        KXInputMouseState mouse;
        KXInputKeyboardState keyboard;
        bool bNext = false;
        // A record that does not load ends the show: what follows it cannot be found.
        KXPictureSixteen picture;
        if (!picture.LoadFromStream(file)) break;
        const uint32_t surface = manager->CreateSurface(picture.GetWidth(), picture.GetHeight(), 0, false);
        if (surface == KXDrawManager::kInvalidHandle) break;
        picture.SaveToSurface(manager, surface);
        manager->Blit(surface, nullptr, kScreen, nullptr, 0);
        manager->Flip();
        manager->Blit(surface, nullptr, kScreen, nullptr, 0);

        const uint32_t start = KXClock::GetTicks();
        while (!bNext) {
            KXClock::Sleep(kSlideCheckDelay);
            while (KXThreadedInput::GetNumberOfInputs() != 0) {
                KXThreadedInput::PopInput(mouse, keyboard);
                // Escape has to leave both loops. The queue is still drained to its end, so
                // presses already waiting do not carry over to a later slide.
                if (keyboard[kxinput::kEscape] != 0) bEnded = bNext = true;
                if (IsAnyKeyDown(keyboard) || mouse.left == 1 || mouse.right == 1) bNext = true;
            }
            // Moves system events into the queue that the next round reads. It ends the process if
            // the user asks to quit.
            ProcessMessage();
            // The unsigned difference stays right when the tick counter wraps. The comparison is
            // strict, so five seconds end at the first check past 5000 ms.
            if (static_cast<float>(KXClock::GetTicks() - start) / 1000.0 > static_cast<float>(seconds)) bNext = true;
        }
        manager->DeleteSurface(surface);
    }
    file.Close();
}
