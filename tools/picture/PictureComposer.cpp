/*
 * Draws a picture from text, one line at a time, onto a single canvas. Compose hands the words of
 * each line to one Composer, whose Record checks the order of the lines and passes them to the
 * method for their shape; Finish then turns the canvas into the picture. The canvas is the state
 * the methods share, so a blending shape reads what earlier lines left there. Hard-edged shapes
 * plot their pixels directly, line, oval and ring go through Cover, and shade, glow and noise
 * through ForEachUnkeyed. A malformed line stops the work through ManifestRequire, which throws.
 */
#include "tools/picture/PictureComposer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/ManifestCanvas.h"
#include "tools/ManifestText.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPixelFormat.h"
#include "zozorev/render/text/KXTrueTypeFiles.h"

namespace {

// A position may be negative or lie past the canvas, so that a shape can hang over an edge. An
// extent starts at 1, which keeps the half-axes that Oval, Glow and Radial divide by above zero.
long long Coordinate(const std::string& word) { return ParseManifestInteger(word, -65535, 65535); }
long long Extent(const std::string& word) { return ParseManifestInteger(word, 1, 65535); }

// A 5-6-5 field from a's to b's over `steps` steps, at step k, rounded to the nearest.
unsigned Blend(unsigned a, unsigned b, long long k, long long steps) {
    // A gradient of a single row or column has no steps; the first colour stands and the division
    // by zero below is avoided.
    if (steps == 0) return a;
    // Adding half the divisor rounds to the nearest: from 0 to 31 over 4 steps, step 1 gives (31 +
    // 2) / 4 = 8 for the exact 7.75. k must stay within 0 to steps, or a weight turns negative.
    return static_cast<unsigned>((a * (steps - k) + b * k + steps / 2) / steps);
}

// The fields are blended separately, since a blend of the packed 16-bit values would carry from
// one field into the next.
uint16_t GradientColor(uint16_t from, uint16_t to, long long k, long long steps) {
    return KXPixel565::Compose(Blend(KXPixel565::Red(from), KXPixel565::Red(to), k, steps),
                               Blend(KXPixel565::Green(from), KXPixel565::Green(to), k, steps),
                               Blend(KXPixel565::Blue(from), KXPixel565::Blue(to), k, steps));
}

// An 8-bit component widened from a field of `bits` bits, its top bits repeated below.
unsigned Widen(unsigned value, unsigned bits) { return (value << (8 - bits)) | (value >> (2 * bits - 8)); }

// Holds the canvas between lines. Record must see a size line before anything else, and Finish
// needs that line too; an empty pixel store is the mark that it has not come yet.
class Composer {
public:
    void Record(const std::vector<std::string>& words) {
        // The words must hold at least the kind of drawing; each branch or method checks its own
        // word count before reading further words.
        const std::string& kind = words[0];
        if (kind == "size") {
            ManifestRequire(mCanvas.GetPixels().empty(), "the size is given once, first");
            ManifestRequire(words.size() == 3 || words.size() == 4, "a size is a width, a height and a colour");
            // Replacing the empty canvas also ends the state in which a size is accepted. Without
            // a colour the canvas starts fully keyed, and shade, glow and noise then change
            // nothing until something is drawn.
            mCanvas = ManifestCanvas(static_cast<uint32_t>(ParseManifestInteger(words[1], 1, 4096)),
                                     static_cast<uint32_t>(ParseManifestInteger(words[2], 1, 4096)),
                                     words.size() == 4 ? ParseManifestColor(words[3]) : kManifestKeyColor);
            return;
        }
        ManifestRequire(!mCanvas.GetPixels().empty(), "the first line is the size");
        // The canvas tries the line first and answers whether it drew it. The kinds below are
        // those it leaves to this class, and a kind that nobody takes ends in the failure at the
        // bottom.
        if (mCanvas.DrawShape(words)) return;
        if (kind == "disc") {
            ManifestRequire(words.size() == 5, "a disc is a centre, a radius and a colour");
            const long long radius = Extent(words[3]);
            // The centre is a corner between pixels, not the middle of one: at x 10 with radius 3
            // the box runs from column 7 through 12, three columns on either side of the
            // coordinate 10. The ends of a line, by contrast, are pixel centres.
            mCanvas.FillBox(Coordinate(words[1]) - radius, Coordinate(words[2]) - radius, 2 * radius, 2 * radius,
                            ParseManifestColor(words[4]), ManifestEllipseCovers);
        } else if (kind == "gradient") {
            Gradient(words);
        } else if (kind == "frame") {
            Frame(words);
        } else if (kind == "polygon") {
            Polygon(words);
        } else if (kind == "caption") {
            Caption(words);
        } else if (kind == "line") {
            Line(words);
        } else if (kind == "oval" || kind == "ring") {
            Oval(words);
        } else if (kind == "shade") {
            Shade(words);
        } else if (kind == "glow") {
            Glow(words);
        } else if (kind == "radial") {
            Radial(words);
        } else if (kind == "noise") {
            Noise(words);
        } else {
            ManifestRequire(false, "unknown drawing '" + kind + "'");
        }
    }

    std::unique_ptr<KXPicture> Finish() const {
        ManifestRequire(!mCanvas.GetPixels().empty(), "a composition gives its size");
        return mCanvas.ToPicture();
    }

private:
    void Gradient(const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 7 || words.size() == 8,
                        "a gradient is a box, two colours and down or across");
        // The direction is compared in two stages, so that a word other than "down" or "across" is
        // refused and does not fall back to the default.
        const bool bAcross = words.size() == 8 && words[7] == "across";
        ManifestRequire(words.size() == 7 || bAcross || words[7] == "down", "a gradient runs down or across");
        const long long x = Coordinate(words[1]), y = Coordinate(words[2]);
        const long long width = Extent(words[3]), height = Extent(words[4]);
        const uint16_t from = ParseManifestColor(words[5]), to = ParseManifestColor(words[6]);
        // One less than the number of rows or columns, so that the last one gets exactly the
        // second colour: 5 rows are 4 steps, and row 4 is blended at 4 of 4.
        const long long steps = (bAcross ? width : height) - 1;
        for (long long j = 0; j < height; ++j)
            for (long long i = 0; i < width; ++i) mCanvas.Plot(x + i, y + j, GradientColor(from, to, bAcross ? i : j, steps));
    }

    void Frame(const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 8, "a frame is a box, a thickness and two colours");
        const long long x = Coordinate(words[1]), y = Coordinate(words[2]);
        const long long width = Extent(words[3]), height = Extent(words[4]);
        const long long thickness = Extent(words[5]);
        const uint16_t light = ParseManifestColor(words[6]), dark = ParseManifestColor(words[7]);
        for (long long j = 0; j < height; ++j)
            for (long long i = 0; i < width; ++i) {
                // Distances to the nearer light edge (left or top) and to the nearer dark edge
                // (right or bottom), counted from 0 on the edge itself.
                const long long toLight = std::min(i, j), toDark = std::min(width - 1 - i, height - 1 - j);
                // The smaller distance decides whether the pixel is in the band, and a tie goes to
                // light. In a 10 x 6 box of thickness 2, pixel (9, 0) has distances 0 and 0 and is
                // light, while (9, 1) has 1 and 0 and is dark. Pixels further in are left
                // untouched; a thickness of half the shorter side or more leaves none.
                if (std::min(toLight, toDark) < thickness) mCanvas.Plot(x + i, y + j, toDark < toLight ? dark : light);
            }
    }

    void Polygon(const std::vector<std::string>& words) {
        ManifestRequire(words.size() >= 5, "a polygon is a colour and three corners or more");
        const uint16_t color = ParseManifestColor(words[1]);
        std::vector<std::pair<double, double>> corners;
        for (size_t k = 2; k < words.size(); ++k) {
            // The corners are whole numbers and so lie on pixel corners, half a pixel away from
            // the row centres used below. No corner can therefore fall exactly on a scanned line.
            const size_t comma = words[k].find(',');
            ManifestRequire(comma != std::string::npos, "a corner is <x>,<y>: '" + words[k] + "'");
            corners.emplace_back(static_cast<double>(Coordinate(words[k].substr(0, comma))),
                                 static_cast<double>(Coordinate(words[k].substr(comma + 1))));
        }
        double top = corners[0].second, bottom = top;
        for (const auto& corner : corners) top = std::min(top, corner.second), bottom = std::max(bottom, corner.second);
        std::vector<double> crossings;
        // The range is a row wider than the polygon at both ends; those rows cross no edge and
        // draw nothing.
        for (long long row = static_cast<long long>(top) - 1; row <= static_cast<long long>(bottom); ++row) {
            // The edges crossing the row's centre line, each counted once at its upper end.
            const double centre = static_cast<double>(row) + 0.5;
            crossings.clear();
            for (size_t k = 0; k < corners.size(); ++k) {
                const auto& a = corners[k];
                const auto& b = corners[(k + 1) % corners.size()];
                // Skips an edge whose ends are on the same side of the centre line. That includes
                // horizontal edges, so the division below has a height other than zero.
                if ((a.second <= centre) == (b.second <= centre)) continue;
                // The x at which the edge meets the centre line. For the triangle (0,0), (4,0),
                // (0,4) and row 1, the slanted edge gives 4 + 1.5 * -4 / 4 = 2.5 and the left edge
                // gives 0, which fills columns 0 and 1.
                crossings.push_back(a.first + (centre - a.second) * (b.first - a.first) / (b.second - a.second));
            }
            // Sorted from left to right, the crossings alternate between entering and leaving the
            // shape, whatever order the edges came in. A closed outline crosses a line an even
            // number of times, so the pairs come out whole.
            std::sort(crossings.begin(), crossings.end());
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // The pixels whose centres lie in [left, right).
                for (long long column = static_cast<long long>(std::ceil(crossings[k] - 0.5));
                     static_cast<double>(column) + 0.5 < crossings[k + 1]; ++column)
                    mCanvas.Plot(column, row, color);
            }
        }
    }

    void Caption(const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 8 || (words.size() == 9 && words[8] == "bold"),
                        "a caption is a box, a size in points, a colour, a text and bold or nothing");
        const long long x = Coordinate(words[1]), y = Coordinate(words[2]);
        const long long width = Extent(words[3]), height = Extent(words[4]);
        const auto points = static_cast<int>(ParseManifestInteger(words[5], 1, 400));
        const uint16_t color = ParseManifestColor(words[6]);
        // An empty text draws nothing and needs neither the library nor a font, but its other
        // words have been checked by now.
        if (words[7].empty()) return;
        // The library is started by the first caption that needs it; later captions find it
        // running.
        ManifestRequire(TTF_WasInit() != 0 || TTF_Init() == 0, "the TrueType library cannot start");
        TTF_Font* font = TTF_OpenFont(KXTrueTypeFiles::Resolve(words.size() == 9 ? "arialbd.ttf" : "arial.ttf").c_str(),
                                      points);
        ManifestRequire(font != nullptr, "the DejaVu face cannot be opened");
        // The blended rendering gives 32-bit pixels with the glyph coverage in their alpha. The
        // white is a placeholder, as only the alpha is read and the caption's own colour is
        // applied through Over.
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, words[7].c_str(), SDL_Color{255, 255, 255, 0});
        // The surface does not depend on the font. Closing the font before the check below also
        // releases it when that check throws.
        TTF_CloseFont(font);
        ManifestRequire(text != nullptr, "the caption cannot be drawn: '" + words[7] + "'");
        // A text larger than the box gets a negative margin and sticks out on both sides. With x
        // 10, width 20 and a text 30 wide, left is 5; the loops below then skip its first 5
        // columns and stop before column 25.
        const long long left = x + (width - text->w) / 2, top = y + (height - text->h) / 2;
        const SDL_PixelFormat* format = text->format;
        for (long long j = std::max(0LL, y - top); j < text->h && top + j < y + height; ++j) {
            // The pitch is in bytes and may include padding, so the row is found by byte address
            // before it is read as 32-bit pixels.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(text->pixels) + j * text->pitch);
            for (long long i = std::max(0LL, x - left); i < text->w && left + i < x + width; ++i) {
                const long long px = left + i, py = top + j;
                // The box itself may reach past the canvas. The test must come before GetPixel,
                // whose unsigned arguments would turn a negative position into a huge one.
                if (px < 0 || py < 0 || px >= mCanvas.GetWidth() || py >= mCanvas.GetHeight()) continue;
                const unsigned alpha = (row[i] & format->Amask) >> format->Ashift;
                if (alpha == 0) continue;
                const uint16_t below = mCanvas.GetPixel(static_cast<uint32_t>(px), static_cast<uint32_t>(py));
                mCanvas.Plot(px, py, Over(below, color, alpha));
            }
        }
        SDL_FreeSurface(text);
    }

    // Blends the colour over each pixel of the box by the share of its 4 x 4 samples, at
    // ((i + (2s + 1) / 8), (j + (2t + 1) / 8)) from the box's corner, for which inside(u, v) holds.
    // A pixel of the key colour takes the colour only when half its samples or more are inside, so
    // that an edge over a keyed area stays sharp and no blend with the key colour shows.
    // A convex shape covers a pixel whole when it holds the pixel's four corners: its samples are
    // then not counted.
    template <typename Inside>
    void Cover(long long x, long long y, long long width, long long height, uint16_t color, Inside inside,
               bool bConvex = false) {
        for (long long j = 0; j < height; ++j)
            for (long long i = 0; i < width; ++i) {
                const long long px = x + i, py = y + j;
                // The loops run over the whole box, so positions off the canvas are dropped here,
                // before the casts to unsigned below.
                if (px < 0 || py < 0 || px >= mCanvas.GetWidth() || py >= mCanvas.GetHeight()) continue;
                const auto u = static_cast<double>(i), v = static_cast<double>(j);
                unsigned samples = 0;
                // Only valid for a convex shape: a ring could hold the four corners of a pixel and
                // still have part of its hole between them. The short cut saves the sixteen tests
                // for the inner pixels of large shapes.
                if (bConvex && inside(u, v) && inside(u + 1.0, v) && inside(u, v + 1.0) && inside(u + 1.0, v + 1.0)) {
                    samples = 16;
                } else {
                    for (int t = 0; t < 4; ++t)
                        for (int s = 0; s < 4; ++s) samples += inside(u + (2 * s + 1) / 8.0, v + (2 * t + 1) / 8.0);
                }
                if (samples == 0) continue;
                const uint16_t below = mCanvas.GetPixel(static_cast<uint32_t>(px), static_cast<uint32_t>(py));
                if (below == kManifestKeyColor) {
                    if (samples >= 8) mCanvas.Plot(px, py, color);
                } else {
                    // Partial coverage of 1 to 15 samples becomes 16 to 240, so 8 samples give
                    // 128. Full coverage is set to 255 directly, because 16 * 16 = 256 is beyond
                    // the range Over accepts.
                    mCanvas.Plot(px, py, NotKey(Over(below, color, samples == 16 ? 255 : samples * 16)));
                }
            }
    }

    void Line(const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 7, "a line is two ends, a width and a colour");
        const double x0 = static_cast<double>(Coordinate(words[1])), y0 = static_cast<double>(Coordinate(words[2]));
        const double x1 = static_cast<double>(Coordinate(words[3])), y1 = static_cast<double>(Coordinate(words[4]));
        const double half = static_cast<double>(ParseManifestInteger(words[5], 1, 1000)) / 2.0;
        const uint16_t color = ParseManifestColor(words[6]);
        // The ends are pixel centres; the box holds the stroke with its round caps.
        const long long left = static_cast<long long>(std::floor(std::min(x0, x1) - half)) - 1;
        const long long top = static_cast<long long>(std::floor(std::min(y0, y1) - half)) - 1;
        const long long right = static_cast<long long>(std::ceil(std::max(x0, x1) + half)) + 2;
        const long long bottom = static_cast<long long>(std::ceil(std::max(y0, y1) + half)) + 2;
        const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        Cover(left, top, right - left, bottom - top, color, [&](double u, double v) {
            // Moves the sample from box coordinates to an offset from the first end. The 0.5 puts
            // that end in the middle of its pixel: the centre of column x0 gives px = 0.
            const double px = static_cast<double>(left) + u - 0.5 - x0, py = static_cast<double>(top) + v - 0.5 - y0;
            // The share of the way along the stroke at which the sample is nearest. Clamping it to
            // the two ends is what rounds the caps; when both ends coincide there is no direction
            // to divide by, and the stroke becomes a disc.
            const double along = length2 == 0.0 ? 0.0 : std::clamp((px * dx + py * dy) / length2, 0.0, 1.0);
            const double ex = px - along * dx, ey = py - along * dy;
            return ex * ex + ey * ey <= half * half;
        }, true);
    }

    // "oval": the ellipse inside the box with smoothed edges; "ring": the band of the given
    // thickness inside that ellipse's edge.
    void Oval(const std::vector<std::string>& words) {
        const bool bRing = words[0] == "ring";
        ManifestRequire(words.size() == (bRing ? 7u : 6u),
                        bRing ? "a ring is a box, a thickness and a colour" : "an oval is a box and a colour");
        const long long x = Coordinate(words[1]), y = Coordinate(words[2]);
        const long long width = Extent(words[3]), height = Extent(words[4]);
        const double thickness = bRing ? static_cast<double>(Extent(words[5])) : 0.0;
        const uint16_t color = ParseManifestColor(words[bRing ? 6 : 5]);
        const double a = static_cast<double>(width) / 2.0, b = static_cast<double>(height) / 2.0;
        // The half-axes of the hole, which may come out zero or negative for a thick ring.
        const double ia = a - thickness, ib = b - thickness;
        Cover(x, y, width, height, color, [&](double u, double v) {
            const double cu = u - a, cv = v - b;
            if (cu * cu / (a * a) + cv * cv / (b * b) > 1.0) return false;
            // With no hole left the ring is filled: a 10 x 6 box with thickness 3 has ib = 3 - 3 =
            // 0. Testing this first also keeps zero out of the divisions.
            return !bRing || ia <= 0.0 || ib <= 0.0 || cu * cu / (ia * ia) + cv * cv / (ib * ib) > 1.0;
        }, !bRing);
    }

    void Shade(const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 7, "a shade is a box, a colour and an opacity");
        const long long x = Coordinate(words[1]), y = Coordinate(words[2]);
        const long long width = Extent(words[3]), height = Extent(words[4]);
        const uint16_t color = ParseManifestColor(words[5]);
        const auto alpha = static_cast<unsigned>(ParseManifestInteger(words[6], 0, 255));
        // The opacity is the same everywhere, so the position is ignored.
        ForEachUnkeyed(x, y, width, height, [&](long long, long long, uint16_t below) { return Over(below, color, alpha); });
    }

    // The colour laid over the ellipse inside the box at the opacity in its centre, fading
    // linearly to nothing at its edge.
    void Glow(const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 7, "a glow is a box, a colour and an opacity");
        const long long x = Coordinate(words[1]), y = Coordinate(words[2]);
        const long long width = Extent(words[3]), height = Extent(words[4]);
        const uint16_t color = ParseManifestColor(words[5]);
        const auto opacity = static_cast<double>(ParseManifestInteger(words[6], 0, 255));
        const double a = static_cast<double>(width) / 2.0, b = static_cast<double>(height) / 2.0;
        ForEachUnkeyed(x, y, width, height, [&](long long px, long long py, uint16_t below) {
            // The pixel's centre relative to the middle of the box, in units of the half-axes, so
            // that the ellipse's edge is at distance 1 whatever its proportions. The positions
            // arrive in canvas coordinates, hence the subtraction of the box's corner.
            const double u = (static_cast<double>(px - x) + 0.5 - a) / a, v = (static_cast<double>(py - y) + 0.5 - b) / b;
            const double distance = std::sqrt(u * u + v * v);
            if (distance >= 1.0) return below;
            // At opacity 200 and distance 0.25 the colour is laid on at 150. In a box of even size
            // no pixel centre is at the middle, so the full opacity is not quite reached.
            return Over(below, color, static_cast<unsigned>(std::lround(opacity * (1.0 - distance))));
        });
    }

    void Radial(const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 7, "a radial gradient is a box and two colours");
        const long long x = Coordinate(words[1]), y = Coordinate(words[2]);
        const long long width = Extent(words[3]), height = Extent(words[4]);
        const uint16_t inner = ParseManifestColor(words[5]), outer = ParseManifestColor(words[6]);
        const double a = static_cast<double>(width) / 2.0, b = static_cast<double>(height) / 2.0;
        for (long long j = 0; j < height; ++j)
            for (long long i = 0; i < width; ++i) {
                const double u = (static_cast<double>(i) + 0.5 - a) / a, v = (static_cast<double>(j) + 0.5 - b) / b;
                // The box's corners lie outside the ellipse, at distances up to about 1.4. Capping
                // them at 1 gives them the outer colour and keeps the step below within its range.
                const double distance = std::min(1.0, std::sqrt(u * u + v * v));
                // The distance is turned into one of 1024 steps so that the whole-number blend of
                // Gradient can be reused; 0.5 becomes step 512.
                mCanvas.Plot(x + i, y + j, GradientColor(inner, outer, std::lround(distance * 1024.0), 1024));
            }
    }

    // Value noise: a lattice of `grain` pixels whose points (counted from the canvas's corner) hold
    // a hashed offset in [-amount, amount] (on a scale of 255), smoothly interpolated between them
    // and added to the three fields of every pixel of the box that is not keyed, each in its own
    // steps (offset x 31 / 255 for red and blue, x 63 / 255 for green), rounded to the nearest.
    void Noise(const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 7 || words.size() == 8, "a noise is a box, a seed, an amount and a grain");
        const long long x = Coordinate(words[1]), y = Coordinate(words[2]);
        const long long width = Extent(words[3]), height = Extent(words[4]);
        const auto seed = static_cast<uint32_t>(ParseManifestInteger(words[5], 0, 0xFFFFFFFF));
        const long long amount = ParseManifestInteger(words[6], 0, 255);
        const long long grain = words.size() == 8 ? ParseManifestInteger(words[7], 1, 4096) : 1;
        const auto lattice = [&](long long cx, long long cy) {
            // Unsigned arithmetic wraps around, which the mixing relies on. The result depends on
            // nothing but the seed and the lattice point, so a point shared by neighbouring cells
            // has the same value in both.
            uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(cx) * 0x85EBCA6Bu ^ static_cast<uint32_t>(cy) * 0xC2B2AE35u;
            h ^= h >> 16, h *= 0x7FEB352Du, h ^= h >> 15, h *= 0x846CA68Bu, h ^= h >> 16;
            // An amount of 10 takes the remainder by 21, 0 to 20, and shifts it to -10 to 10. An
            // amount of 0 divides by 1 and gives no offset.
            return static_cast<double>(static_cast<long long>(h % static_cast<uint32_t>(2 * amount + 1)) - amount);
        };
        // Level at 0 and at 1, so that the slope does not jump from one cell to the next; a
        // quarter of the way gives 0.15625.
        const auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
        ForEachUnkeyed(x, y, width, height, [&](long long px, long long py, uint16_t below) {
            // The positions are never negative here, because ForEachUnkeyed starts at 0, so
            // quotient and remainder name the right cell. Counting from the canvas lets adjoining
            // boxes with the same seed, amount and grain meet without a seam. With grain 1 the
            // remainders are 0 and each pixel takes its own lattice value.
            const long long cx = px / grain, cy = py / grain;
            const double fx = smooth(static_cast<double>(px % grain) / static_cast<double>(grain));
            const double fy = smooth(static_cast<double>(py % grain) / static_cast<double>(grain));
            const double top = lattice(cx, cy) + (lattice(cx + 1, cy) - lattice(cx, cy)) * fx;
            const double bottom = lattice(cx, cy + 1) + (lattice(cx + 1, cy + 1) - lattice(cx, cy + 1)) * fx;
            const double offset = top + (bottom - top) * fy;
            // Each field moves by the offset in its own steps, rounded, so that grey stays grey.
            const auto add = [offset](unsigned value, unsigned maximum) {
                // An offset of 10 moves red by 10 * 31 / 255, rounded to 1, and green by 10 * 63 /
                // 255, rounded to 2. The sum is signed, since it can drop below zero before it is
                // clamped.
                const long long moved = static_cast<long long>(value) + std::lround(offset * maximum / 255.0);
                return static_cast<unsigned>(std::clamp(moved, 0LL, static_cast<long long>(maximum)));
            };
            return KXPixel565::Compose(add(KXPixel565::Red(below), 31), add(KXPixel565::Green(below), 63),
                                       add(KXPixel565::Blue(below), 31));
        });
    }

    // Replaces each pixel of the box on the canvas that is not keyed by what `paint(x, y, pixel)`
    // answers, never the key colour.
    template <typename Paint>
    void ForEachUnkeyed(long long x, long long y, long long width, long long height, Paint paint) {
        // The box is cut to the canvas in the loop bounds, so `paint` and GetPixel get valid
        // positions, and a box wholly outside runs no turn.
        for (long long py = std::max(0LL, y); py < std::min<long long>(y + height, mCanvas.GetHeight()); ++py)
            for (long long px = std::max(0LL, x); px < std::min<long long>(x + width, mCanvas.GetWidth()); ++px) {
                const uint16_t below = mCanvas.GetPixel(static_cast<uint32_t>(px), static_cast<uint32_t>(py));
                if (below != kManifestKeyColor) mCanvas.Plot(px, py, NotKey(paint(px, py, below)));
            }
    }

    // A blend that lands on the key colour moves to its neighbour, so that it does not turn keyed.
    static uint16_t NotKey(uint16_t color) { return color == kManifestKeyColor ? static_cast<uint16_t>(0x07A0) : color; }

    // The colour over the pixel at the coverage (0 to 255), on 8-bit components.
    static uint16_t Over(uint16_t below, uint16_t color, unsigned alpha) {
        // Adding 127 rounds to the nearest: 255 over 0 at coverage 128 gives 32767 / 255 = 128. A
        // coverage above 255 would wrap 255 - alpha around. The fields are widened first so that
        // red, green and blue share one scale; the 5-bit 31 and the 6-bit 63 both become 255.
        const auto mix = [alpha](unsigned a, unsigned b) { return (a * (255 - alpha) + b * alpha + 127) / 255; };
        return KXPixel565::Pack(mix(Widen(KXPixel565::Red(below), 5), Widen(KXPixel565::Red(color), 5)),
                                mix(Widen(KXPixel565::Green(below), 6), Widen(KXPixel565::Green(color), 6)),
                                mix(Widen(KXPixel565::Blue(below), 5), Widen(KXPixel565::Blue(color), 5)));
    }

    ManifestCanvas mCanvas;
};

}  // namespace

std::unique_ptr<KXPicture> PictureComposer::Compose(const std::string& text) {
    Composer composer;
    std::string error;
    std::unique_ptr<KXPicture> picture;
    // Finish is passed along with the line handler, so that a text without a size is reported in
    // the same way as a bad line.
    const bool bDrawn = ForEachManifestLine(
        text, [&composer](const std::vector<std::string>& words) { composer.Record(words); }, error,
        [&] { picture = composer.Finish(); });
    // A failure that comes back as false with a reason is turned into the exception that callers
    // of Compose expect.
    ManifestRequire(bDrawn, error);
    return picture;
}

std::unique_ptr<KXPicture> PictureComposer::ComposeFile(const std::string& path) {
    std::string text, folder, error;
    // Outside the try block, so a reading failure keeps its reason as given; the path is put in
    // front of drawing failures alone.
    ManifestRequire(ReadManifestFile(path, text, folder, error), error);
    try {
        return Compose(text);
    } catch (const ManifestError& failure) {
        throw ManifestError{path + ": " + failure.mstrReason};
    }
}
