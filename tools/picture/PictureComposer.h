// Composes the pictures of the interface (screen backgrounds, window pictures, cursors) from a text
// of drawing lines, read as the manifests read theirs (ManifestText.h). The first line makes the
// canvas; each later line draws over what is there, in order:
//
//   size <width> <height> [<colour>]      the canvas, filled with the colour (the key colour if none)
//   rect <x> <y> <width> <height> <colour>
//   ellipse <x> <y> <width> <height> <colour>
//                                         a filled rectangle, or the ellipse inside it
//   disc <x> <y> <radius> <colour>        the ellipse of the square of side 2 radius around (x, y)
//   gradient <x> <y> <width> <height> <from> <to> [down|across]
//                                         each row (down, the default) or column (across) of one
//                                         colour, every 5-6-5 field running from the first colour's
//                                         to the second's, rounded to the nearest
//   frame <x> <y> <width> <height> <thickness> <light> <dark>
//                                         a bevelled frame inside the box: the band along the top
//                                         and left edges light, along the bottom and right edges
//                                         dark, the corners split on their diagonal (light on it)
//   polygon <colour> <x>,<y> <x>,<y> <x>,<y>...
//                                         the pixels whose centres lie inside (even-odd rule)
//   caption <x> <y> <width> <height> <points> <colour> <text> [bold]
//                                         the text in DejaVu Sans, centred in the box and clipped
//                                         to it, blended over what is there by its coverage
//   line <x0> <y0> <x1> <y1> <width> <colour>
//                                         a stroke of that width with round ends between two
//                                         pixel centres, its edges smoothed
//   oval <x> <y> <width> <height> <colour>
//                                         the ellipse inside the box, its edge smoothed
//   ring <x> <y> <width> <height> <thickness> <colour>
//                                         the band of that thickness inside the oval's edge
//   shade <x> <y> <width> <height> <colour> <opacity>
//                                         the colour laid over the box at the opacity (0 to 255)
//   glow <x> <y> <width> <height> <colour> <opacity>
//                                         the colour laid over the ellipse inside the box, at the
//                                         opacity in its centre fading linearly to none at its edge
//   radial <x> <y> <width> <height> <inner> <outer>
//                                         a gradient from the box's centre (the inner colour) to
//                                         the ellipse inside it and beyond (the outer colour)
//   noise <x> <y> <width> <height> <seed> <amount> [<grain>]
//                                         value noise: every <grain> pixels (1 if none, counted
//                                         from the canvas's corner) an offset of -amount to amount
//                                         drawn from the seed (on a scale of 255), smoothly
//                                         interpolated between, added to each 5-6-5 field in its
//                                         own steps, rounded; the same seed the same pixels
//
// Smoothed edges blend by the share of 4 x 4 samples of a pixel that the shape covers; over a
// keyed pixel they draw at half the samples or more and never blend. Shade, glow and noise leave
// keyed pixels as they are. No blend yields the key colour: one that would takes its neighbour
// 0x07A0.
// Colours are ManifestCanvas.h's words; "key" leaves an area colour-keyed. Shapes are clipped to
// the canvas. A failure throws ManifestError naming the line.
#pragma once

#include <memory>
#include <string>

class KXPicture;

class PictureComposer {
public:
    PictureComposer() = delete;

    // The 5-6-5 picture that the text draws.
    static std::unique_ptr<KXPicture> Compose(const std::string& text);
    // The same from a file; the reason names the file and its line.
    static std::unique_ptr<KXPicture> ComposeFile(const std::string& path);
};
