// The rows of the key configuration list (VLWidgetKeyConfigListBox): each row's text is an action
// name and a key name split by "|"; the action, followed by " : ", is drawn left-aligned in the
// left 70 % of the row, the key centred in the rest, both in one font chosen by the row's state.
// The bar and the knob are the list box renderer's.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/ui/KXUIRendererListbox.h"

class KXFont;

class VLUIRendererKeyConfigListBox : public KXUIRendererListbox {
public:
    // The share of a row's width that the action column takes.
    static constexpr float kActionColumn = 0.7f;

    // Draws the next row in its two columns; whether the row after it still fits in the box.
    bool RefreshItem(const std::wstring& text, uint32_t state);

    // The font of a row state: the alternate set with 0x2000, else the normal one; within a set
    // the highlight 0 takes the first font, 0x10 the third, 0x20 the second. Any other highlight,
    // or a font not given, takes the normal set's first font.
    const KXFont* GetKeyRowFont(uint32_t state) const;
    // The text split at its first "|": the action before it, the key after it (empty without one).
    static void SplitRow(const std::wstring& text, std::wstring& action, std::wstring& key);
};
