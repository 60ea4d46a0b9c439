/*
 * Computes the colour of a map pixel for a given surface from its coordinates and seeded noise
 * alone. Texture picks the function for the surface; the brick-like ones first ask BlockAt which
 * block the pixel falls in and take their tone from the block's key, so a whole plank or stone
 * shares one tone. No state is kept, so pixels may be asked for in any order. The noise calls use
 * different channel numbers to keep tones, speckles and patches from following one another, and a
 * new texture needs channels of its own.
 */
#include "tools/mappainter/GroundTextures.h"

namespace mappainter {

namespace {

// A brick-like layout: rows of `rowHeight`, each cut into blocks of `minimum` to `minimum` +
// `spread` pixels, the cuts moved per row. Answers the block's key and whether the pixel is a joint.
struct Block {
    int32_t row;
    int32_t column;
    bool joint;
    bool topEdge;
    bool leftEdge;
};

// The row is found by division, the column by walking eight hashed widths. Both depend only on the
// point and the noise, so neighbouring pixels agree on their block without any stored layout.
Block BlockAt(int32_t x, int32_t y, int32_t rowHeight, int32_t minimum, int32_t spread, const Noise& noise,
              uint32_t channel) {
    Block block{};
    // Rounds down for negative y as well: with rows of 7, y = -1 gives (-1 - 6) / 7 = row -1 and
    // inRow 6.
    const int32_t row = y >= 0 ? y / rowHeight : (y - rowHeight + 1) / rowHeight;
    const int32_t inRow = y - row * rowHeight;
    // Blocks of a row repeat over a span of 8 blocks, each of its own width.
    const int32_t shift = static_cast<int32_t>(noise.Hash(row, 0, channel) * static_cast<float>(minimum + spread));
    // The large offset keeps the position positive for x down to -100000, so the division by the
    // cycle length below rounds down.
    int32_t position = x + shift + 100000;
    int32_t column = 0;
    int32_t width = minimum;
    const int32_t period = 8;
    int32_t widths[period];
    int32_t total = 0;
    for (int32_t i = 0; i < period; ++i) {
        // Index 0 of the row was used for the shift, so the widths start at 1. For planks a hash
        // of 0.5 gives 28 + 20 = 48 pixels.
        widths[i] = minimum + static_cast<int32_t>(noise.Hash(row, i + 1, channel) * static_cast<float>(spread + 1));
        total += widths[i];
    }
    const int32_t cycle = position / total;
    position -= cycle * total;
    int32_t start = 0;
    // The position is now below the sum of the widths, so the loop breaks at a column from 0 to 7.
    for (column = 0; column < period; ++column) {
        width = widths[column];
        if (position < start + width) break;
        start += width;
    }
    const int32_t inBlock = position - start;
    block.row = row;
    // Widths repeat after eight blocks but the key does not: column 2 of cycle 3 is 26, so the
    // tones differ between cycles.
    block.column = cycle * period + column;
    // A joint pixel can also be a top or left edge, which is why the callers test the joint first.
    block.joint = inRow == 0 || inBlock == 0;
    block.topEdge = inRow == 1;
    block.leftEdge = inBlock == 1;
    return block;
}

float Speckle(int32_t x, int32_t y, const Noise& noise, uint32_t channel) { return noise.Hash(x, y, channel) - 0.5f; }

Colour Earth(int32_t x, int32_t y, const Noise& noise) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float broad = noise.Fractal(fx, fy, 96.0f, 10);
    Colour c = Mix(Hex(0x7A5E40), Hex(0x93754F), broad);
    // The weights add up to 1, so the fine noise frays the outline of the broad hollows without
    // raising the range.
    const float wet = noise.Smooth(fx, fy, 36.0f, 14) * 0.75f + noise.Smooth(fx, fy, 9.0f, 18) * 0.25f;
    if (wet > 0.7f) {
        // A muddy hollow: darker, and wetter at its heart.
        const float t = (wet - 0.7f) * 4.0f;
        // The mud thickens with wetness up to a cap: 0.8 mixes in 0.4 of it, and from about 0.89
        // on it stays at 0.75, so some earth shows through.
        c = Mix(c, Hex(0x5A4430), t > 0.75f ? 0.75f : t);
        if (wet > 0.82f && noise.Hash(x, y, 15) > 0.9f) c = Shade(c, 22.0f);
    }
    // Trodden and dusty in broad patches.
    c = Shade(c, (noise.Smooth(fx, fy, 20.0f, 19) - 0.5f) * 16.0f);
    // Small stones and footprints of the yard.
    const float grit = noise.Hash(x, y, 16);
    if (grit > 0.985f) c = Shade(c, 28.0f);
    else if (grit < 0.02f) c = Shade(c, -26.0f);
    return Shade(c, Speckle(x, y, noise, 17) * 14.0f);
}

Colour Gravel(int32_t x, int32_t y, const Noise& noise) {
    // Pebbles in cells of 3 x 3 pixels, each a tone of grey-brown, dark gaps between some.
    const int32_t cx = (x + 100002) / 3, cy = (y + 100002) / 3;
    // The offset 100002 divides by 3, so cells start at x = 0, and it keeps nearby negative
    // coordinates from being rounded toward zero.
    const float tone = noise.Hash(cx, cy, 20);
    Colour c = Mix(Hex(0x8C8070), Hex(0xC4B9A4), tone);
    const int32_t ix = (x + 100002) - cx * 3, iy = (y + 100002) - cy * 3;
    if (ix == 0 && iy == 0) c = Shade(c, 18.0f);
    // The gap lies on the cell's right column and bottom row, opposite the lit corner pixel, so
    // the light seems to come from the top left.
    if ((ix == 2 || iy == 2) && noise.Hash(cx, cy, 21) > 0.55f) c = Scale(c, 0.72f);
    return Shade(c, (noise.Smooth(static_cast<float>(x), static_cast<float>(y), 30.0f, 22) - 0.5f) * 20.0f);
}

Colour Planks(int32_t x, int32_t y, const Noise& noise) {
    const Block block = BlockAt(x, y, 7, 28, 40, noise, 30);
    const float tone = noise.Hash(block.row, block.column, 31);
    Colour c = Mix(Hex(0x8A6238), Hex(0xB38552), tone);
    // The grain runs along the plank.
    const float grain = noise.Smooth(static_cast<float>(x) * 0.12f, static_cast<float>(y) * 1.6f, 1.0f, 32);
    // The grain's noise is stretched: a step of it spans about 8 pixels in x and less than one in
    // y.
    c = Shade(c, (grain - 0.5f) * 26.0f);
    if (block.joint) c = Scale(c, 0.45f);
    else if (block.topEdge) c = Shade(c, 14.0f);
    if (noise.Hash(x, y, 33) > 0.995f) c = Scale(c, 0.6f);  // a knot or a nail
    return c;
}

// Stones laid in rows (BlockAt's channel, the block's tone on the next one, the speckle on the
// one after): each block a tone between two colours, speckled, its joints dark and its top edge
// (and its left one, for paving) lit.
struct StoneLaying {
    int32_t rowHeight, minimum, spread;
    uint32_t channel;
    uint32_t dark, light, joint;
    float speckle, edge;
    bool litLeftEdge;
};

// The speckle and the lit edge are left off the joints, which return early in one flat colour. A
// laying takes up three channels in a row, so two layings must start at least three apart.
Colour Stones(int32_t x, int32_t y, const Noise& noise, const StoneLaying& laying) {
    const Block block = BlockAt(x, y, laying.rowHeight, laying.minimum, laying.spread, noise, laying.channel);
    if (block.joint) return Hex(laying.joint);
    const float tone = noise.Hash(block.row, block.column, laying.channel + 1);
    Colour c = Mix(Hex(laying.dark), Hex(laying.light), tone);
    c = Shade(c, Speckle(x, y, noise, laying.channel + 2) * laying.speckle);
    if (block.topEdge || (laying.litLeftEdge && block.leftEdge)) c = Shade(c, laying.edge);
    return c;
}

Colour Flagstones(int32_t x, int32_t y, const Noise& noise) {
    return Stones(x, y, noise, {11, 12, 10, 40, 0x8E8A80, 0xB8B3A6, 0x57544C, 16.0f, 16.0f, true});
}

// The lawn and the meadow share channels and differ in patch size, base colours and flowers.
Colour Grass(int32_t x, int32_t y, const Noise& noise, bool meadow) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float cell = meadow ? 160.0f : 80.0f;
    const float broad = noise.Smooth(fx, fy, cell, 50) * 0.65f + noise.Smooth(fx, fy, cell * 0.25f, 51) * 0.35f;
    Colour c = meadow ? Mix(Hex(0x4C7A30), Hex(0x76A046), broad) : Mix(Hex(0x4F8A36), Hex(0x7AAE4C), broad);
    const float clump = noise.Smooth(fx, fy, 6.0f, 53);
    c = Shade(c, (clump - 0.5f) * 30.0f);
    // Blades: short upright strokes, lighter above and darker at the root.
    const float blade = noise.Hash(x, y / 3, 54);
    // Dividing y by 3 gives three pixels above each other the same hash, which makes the stroke;
    // its first row gets the stronger light.
    if (blade > 0.9f) c = Shade(c, y % 3 == 0 ? 30.0f : 12.0f);
    else if (blade < 0.07f) c = Scale(c, 0.72f);
    if (meadow) {
        const float flower = noise.Hash(x / 2, y / 2, 55);
        if (flower > 0.9965f) c = noise.Hash(x / 2, y / 2, 56) > 0.5f ? Hex(0xE8E2C0) : Hex(0xE0C040);
    }
    return c;
}

Colour Water(int32_t x, int32_t y, const Noise& noise) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    Colour c = Mix(Hex(0x24507E), Hex(0x3A6E9E), noise.Fractal(fx, fy, 48.0f, 60));
    // Ripples: short bright dashes across the flow.
    const float ripple = noise.Smooth(fx * 0.35f, fy * 1.4f, 2.0f, 63);
    // The dash fades in from its edge: a ripple of 0.78 adds nothing, 0.9 mixes in 0.36 of the
    // bright colour.
    if (ripple > 0.78f) c = Mix(c, Hex(0x9CC4E4), (ripple - 0.78f) * 3.0f);
    return Shade(c, Speckle(x, y, noise, 64) * 6.0f);
}

Colour Straw(int32_t x, int32_t y, const Noise& noise) {
    // The hash is shared by three pixels of a row and changes with the row, which gives short
    // lying stalks.
    const float stalk = noise.Hash(x / 3 + y, y, 70);
    Colour c = Mix(Hex(0xB8943E), Hex(0xE2C66A), stalk);
    if (noise.Hash(x, y, 71) > 0.92f) c = Scale(c, 0.7f);
    return c;
}

Colour Masonry(int32_t x, int32_t y, const Noise& noise) {
    return Stones(x, y, noise, {6, 9, 8, 80, 0x6E6A60, 0x9A9586, 0x45423C, 12.0f, 12.0f, false});
}

Colour Timber(int32_t x, int32_t y, const Noise& noise) {
    // Upright planks, 6 wide.
    const int32_t plank = (x + 100002) / 6;
    // 100002 is a multiple of 6 too, so a plank starts at x = 0; x = 7 is pixel 1 of the next
    // plank.
    const int32_t inPlank = (x + 100002) - plank * 6;
    Colour c = Mix(Hex(0x5E4028), Hex(0x7C5634), noise.Hash(plank, 0, 90));
    c = Shade(c, (noise.Smooth(static_cast<float>(x) * 1.5f, static_cast<float>(y) * 0.15f, 1.0f, 91) - 0.5f) * 20.0f);
    if (inPlank == 0) c = Scale(c, 0.55f);
    return c;
}

Colour Tiles(int32_t x, int32_t y, const Noise& noise) {
    const Block block = BlockAt(x, y, 5, 6, 2, noise, 100);
    Colour c = Mix(Hex(0x8E3E26), Hex(0xB4583A), noise.Hash(block.row, block.column, 101));
    if (block.joint) c = Scale(c, 0.55f);
    else if (block.topEdge) c = Shade(c, 18.0f);
    // Moss and weathering in patches.
    const float moss = noise.Smooth(static_cast<float>(x), static_cast<float>(y), 14.0f, 102);
    // The moss covers at most half of the tile's colour, as 0.25 * 2 = 0.5.
    if (moss > 0.75f) c = Mix(c, Hex(0x6A6A3A), (moss - 0.75f) * 2.0f);
    return c;
}

Colour Plaster(int32_t x, int32_t y, const Noise& noise) {
    Colour c = Mix(Hex(0xC8B894), Hex(0xE0D2B0), noise.Fractal(static_cast<float>(x), static_cast<float>(y), 12.0f, 110));
    return Shade(c, Speckle(x, y, noise, 111) * 8.0f);
}

}  // namespace

// Kind 0 and kinds above 8 give earth here. The level's own default is not looked up, so a caller
// that wants it must replace the kind first.
Surface SurfaceOfMaterial(uint32_t kind) {
    switch (kind) {
        case 1: return Surface::Planks;
        case 2: return Surface::Flagstones;
        case 3: return Surface::Grass;
        case 4: return Surface::Leaves;
        case 5: return Surface::Water;
        case 6: return Surface::Bush;
        case 7: return Surface::Ice;
        case 8: return Surface::Hole;
        default: return Surface::Earth;
    }
}

// Surfaces coloured here directly are a line or two long; the others have their own function.
Colour Texture(Surface surface, int32_t x, int32_t y, const Noise& noise) {
    switch (surface) {
        case Surface::Earth: return Earth(x, y, noise);
        case Surface::Gravel: return Gravel(x, y, noise);
        case Surface::Planks: return Planks(x, y, noise);
        case Surface::Flagstones: return Flagstones(x, y, noise);
        case Surface::Grass: return Grass(x, y, noise, false);
        case Surface::Meadow: return Grass(x, y, noise, true);
        case Surface::Leaves: {
            Colour c = Mix(Hex(0x5A6A28), Hex(0x8A7A30), noise.Hash(x / 2, y / 2, 120));
            return noise.Hash(x, y, 121) > 0.8f ? Scale(c, 0.7f) : c;
        }
        case Surface::Water: return Water(x, y, noise);
        case Surface::Bush: {
            const float leaf = noise.Smooth(static_cast<float>(x), static_cast<float>(y), 4.0f, 130);
            return Mix(Hex(0x23461E), Hex(0x4C7A32), leaf);
        }
        case Surface::Ice: return Shade(Hex(0xC8DCEA), Speckle(x, y, noise, 140) * 14.0f);
        case Surface::Hole: return Shade(Hex(0x1E1814), Speckle(x, y, noise, 150) * 8.0f);
        case Surface::Straw: return Straw(x, y, noise);
        case Surface::Masonry: return Masonry(x, y, noise);
        case Surface::Timber: return Timber(x, y, noise);
        case Surface::Tiles: return Tiles(x, y, noise);
        case Surface::Plaster: return Plaster(x, y, noise);
    }
    // Reached only for a value outside the enum, as every enumerator returns above.
    return Earth(x, y, noise);
}

}  // namespace mappainter
