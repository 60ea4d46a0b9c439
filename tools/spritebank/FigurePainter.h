// Paints the demo's figures: a person (or a rider on a horse) built from a few solid parts (legs,
// body, arms, head, hat, weapon, shield), posed, turned to one of the sixteen facings and seen
// from the map's height (the ground squeezed to half its depth), over a shadow in the marker
// colour and inside a dark outline. The same description always gives the same pixels.
//
// A figure's frames are named "<figure>-<pose><n>-<facing>": the pose's n-th frame (from 0) in
// the facing (0 north, counted clockwise to 15, as the sprites face), for every pose of kPoses.
//
// The bank manifest's "figure" record describes a figure by words after its name and frame size,
// each a key and a value:
//
//   skin hair tunic sleeves legs boots belt cloak trim tabard
//                                       colours (RRGGBB; hair, belt, cloak, trim (a band or an
//                                       apron down the front) and tabard (over the body, front
//                                       and back) "none" for none)
//   hat bare|hood|cap|helmet|plume|feather|cowl|wimple|straw|kerchief, hatcolour RRGGBB
//   garment tunic|robe|dress            how far down the body's cloth goes
//   weapon none|sword|bow|staff|lance|club|stick|axe, shield none|RRGGBB
//   horse none|RRGGBB                   a rider on a horse of that colour
//   size <percent>, build <percent>     the height, and the girth, beside a grown man's
//   beard none|RRGGBB, stoop <percent>  a beard; a bent back (a beggar, an old man)
//   quiver yes|no                       arrows on the back
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ManifestCanvas;

struct FigurePose {
    const char* mpName;
    uint32_t mulFrames;
};

// The poses every figure has, in the order its frames are added.
inline constexpr FigurePose kFigurePoses[] = {
    {"stand", 1}, {"walk", 4},  {"run", 4},   {"sneak", 4}, {"crouch", 1}, {"guard", 1},
    {"strike", 2}, {"aim", 1},  {"shoot", 1}, {"throw", 1}, {"reach", 1},  {"carry", 1},
    {"climb", 2}, {"struggle", 2}, {"kneel", 1}, {"fall", 1}, {"back", 1},  {"face", 1},
    {"carried", 1},
};
inline constexpr uint32_t kFigureFacings = 16;

struct FigureLook {
    uint16_t muwSkin = 0xE58C;
    uint16_t muwHair = 0x6A04;
    uint16_t muwTunic = 0x3AC6;
    uint16_t muwSleeves = 0x3AC6;
    uint16_t muwLegs = 0x49C5;
    uint16_t muwBoots = 0x3142;
    uint16_t muwBelt = 0x2945;
    uint16_t muwCloak = 0;
    uint16_t muwTrim = 0;
    uint16_t muwTabard = 0;
    uint16_t muwHat = 0x3AC6;
    uint16_t muwShield = 0;
    uint16_t muwHorse = 0;
    uint16_t muwBeard = 0;
    bool mbHasHair = true;
    bool mbHasCloak = false;
    bool mbHasTrim = false;
    bool mbHasTabard = false;
    bool mbHasBelt = true;
    bool mbHasShield = false;
    bool mbHasHorse = false;
    bool mbHasBeard = false;
    bool mbQuiver = false;
    std::string mstrHat = "bare";
    std::string mstrGarment = "tunic";
    std::string mstrWeapon = "none";
    int32_t mlSize = 100;
    int32_t mlBuild = 100;
    int32_t mlStoop = 0;
};

class FigurePainter {
public:
    FigurePainter() = delete;

    // Reads the key and value words of a "figure" record from `first` on; throws ManifestError.
    static FigureLook ReadLook(const std::vector<std::string>& words, size_t first);
    // Paints the pose's frame in the facing onto the canvas (of the frame's size, filled with the
    // key colour), the figure's feet at (footX, footY).
    static void Paint(const FigureLook& look, const std::string& pose, uint32_t frame, uint32_t facing,
                      ManifestCanvas& canvas, int32_t footX, int32_t footY);

    // The wood of the bows; a bow's pixels are of it or of its lit and dark edges.
    static constexpr uint16_t kBowWood = 0x8A44;
    static bool IsBowWood(uint16_t colour);

    // A line of the given width with round ends, for the manifest's "line" record.
    static void DrawLine(ManifestCanvas& canvas, float x0, float y0, float x1, float y1, float width,
                         uint16_t color);
    // Rings the figure: every key or shadow pixel beside (left, right, above, below) a pixel of
    // any other colour takes the colour.
    static void Outline(ManifestCanvas& canvas, uint16_t color);
};
