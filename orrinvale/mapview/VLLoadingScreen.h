// The loading screen: while a mission loads, a first picture turns grain by grain into a second
// one as the loading advances, the low parts of a height picture first and the high parts last,
// with the program's version at the top. The mission loading opens it, advances its progress and
// redraws it after each step, and closes it when the mission is loaded; the one instance is
// gLoadingScreen.
//
// Its data file holds three pictures in the engine's 16-bit format, back to back: the first
// picture, the second picture and the height picture, whose grey levels (stretched to 0..255)
// form the height field gpHeightField.
#pragma once

#include <cstdint>
#include <string>

class KXDrawManager;
class KXFile;
class KXFont;
class KXNativeRenderContext;
class VLMission;

class VLLoadingScreen {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLloadingscreen";

    static constexpr uint32_t kNoSurface = 0xFFFFFFFF;

    VLLoadingScreen() = default;
    // Closes the screen when it is open.
    virtual ~VLLoadingScreen();
    VLLoadingScreen(const VLLoadingScreen&) = delete;
    VLLoadingScreen& operator=(const VLLoadingScreen&) = delete;

    // Opens the screen for the mission on the program's draw manager: progress 0, the screen
    // black, the fonts "Loading" and "Version" of the font manager on a render context of the
    // screen, the two pictures and the height field read from the data file. Without a draw
    // manager the screen stays closed. Answers 1.
    uint32_t Initialize(const VLMission* mission, uint32_t ambiance, float total);
    // Redraws the screen for the progress: the sand of the two pictures at the threshold
    // 256 x (1 - progress / total)^2, the version text, a flip, the system events once. While
    // the application is in the background it waits until it is active again and draws nothing.
    // Answers 1.
    uint32_t Refresh();
    // Frees the surfaces, the height field, the fonts and the render context. Answers 1.
    uint32_t Close();

    // "Data/Levels/<ambiance as %02u>/<the mission's identifier>.pak", else
    // "Data/Interface/Loading.pak"; fatal when neither exists.
    std::string GetDataFile(const VLMission* mission, uint32_t ambiance) const;
    // The next picture of the file in a new surface of the screen's size and format: a picture
    // not larger than the screen at the top left, one larger centred (an odd extra pixel cut on
    // the left or top; an axis where it is not larger is not cut). kNoSurface after a report when
    // the picture cannot be read or the screen is neither 15 nor 16 bits deep.
    uint32_t CreateSurfaceForPicture(KXFile& file);
    // Reads the height picture and builds the height field: the grey levels stretched to 0..255
    // (all 0 for a picture of one grey level, or when it cannot be read).
    void GenerateSand(KXFile& file);
    // Every screen pixel whose height is above the threshold takes the second picture's pixel,
    // every other one the first picture's. Draws nothing when a picture is missing or a surface
    // cannot be locked.
    void RenderSand(uint32_t threshold);

    bool IsOpen() const { return mpDrawManager != nullptr; }

    float mfTotal = 0.0f;
    float mfProgress = 0.0f;
    KXFont* mpLoadingFont = nullptr;
    KXFont* mpVersionFont = nullptr;
    KXNativeRenderContext* mpRenderContext = nullptr;
    KXDrawManager* mpDrawManager = nullptr;
    uint32_t mulScreenWidth = 0;
    uint32_t mulScreenHeight = 0;
    uint32_t mulFirstSurface = kNoSurface;
    uint32_t mulSecondSurface = kNoSurface;
    // The caption the loading code sets before each redraw; the screen does not draw it.
    uint32_t mulCaption = 0;
};

extern VLLoadingScreen gLoadingScreen;
// Screen width x screen height heights, row after row; null while the screen is closed.
extern uint8_t* gpHeightField;
