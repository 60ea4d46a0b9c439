// An elevation line: the boundary between two floor areas (projection areas, the raised floors and
// the ground) of different height. An element that crosses it passes from one area to the other.
#pragma once

#include "orrinvale/levelmap/VLLine.h"

class VLFastFindGrid;
class VLSightObstacle;
template <typename T> class KXArray;

class VLElevationLine : public VLLine {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLline";

    // Kind 0xC, no areas, not lit.
    VLElevationLine() : VLLine(VLlineTypeElevation | VLlineTypeCrossing) {}

    // Reads one record of the level's elevation chunk: i16 start x, start y, end x, end y, u16
    // floor area A, u16 floor area B, the areas being indices into the level's sight obstacles
    // (0xFFFF: none). Answers the bytes read, 12. A truncated record, or an index that is neither
    // 0xFFFF nor inside the array, is a fatal report.
    uint32_t InitializeFromProtoStream(KXFile& file, const KXArray<VLSightObstacle*>& obstacles);
    // The older record: the same fields, the areas being indices into the grid's projection areas
    // (0: none). Answers the bytes read; the same checks.
    uint32_t InitializeFromOldLevelFile(KXFile& file, VLFastFindGrid* grid);

    // Unlit, as VLLine::Display draws. Lit (the highlight frames not 0), counts one frame down and
    // draws the line shifted by +1 and by -1 in y, not the line itself, in the highlight colour.
    void Display(KXDrawManager* drawManager, const KXGeoBoundingBox2D& view, float zoom, uint16_t colour) override;

    // Set by the crossing check of elements: frames still lit, and the colour.
    uint16_t musHighlightFrames = 0;
    uint16_t musHighlightColour = 0;
    VLSightObstacle* mpAreaA = nullptr;
    VLSightObstacle* mpAreaB = nullptr;
};
