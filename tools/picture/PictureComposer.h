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
//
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
