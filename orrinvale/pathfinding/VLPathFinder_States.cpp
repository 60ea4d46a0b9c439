// The area states of the path graph: one word of sixteen 2-bit switches per layer and area, and
// the moves that keep nodes, links and obstacle sectors in the lists of the words' conditions.
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "zozorev/core/KXError.h"

namespace {

constexpr uint32_t kDefaultState = 0x55555555;

bool Holds(uint32_t state, uint32_t condition) { return (state & condition) == condition; }

// The bit a toggle of the switch adds or takes away: 1 shifted by twice the index, 0 for a shift
// of 32 to 63, larger shifts by their low six bits.
uint32_t SwitchBit(uint16_t switchIndex) {
    const uint32_t shift = (2u * switchIndex) & 63u;
    return shift < 32 ? 1u << shift : 0u;
}

// Moves the entry at `index` to the end of `to`.
template <typename T>
void MoveToEnd(KXList<T>& from, int32_t index, KXList<T>& to) {
    to.InsertLast(from[index]);
    from.Delete(index);
}

// The links of a node that stays or comes back: those failing the word go to the end of the
// inactive list, then those of the inactive list holding it to the end of the active list.
void SortLinks(VLpathGraphNode& node, uint32_t state) {
    for (int32_t i = 0; i < node.mlistActiveLinks.GetSize();) {
        if (Holds(state, node.mlistActiveLinks[i]->mulStateCondition)) {
            ++i;
        } else {
            MoveToEnd(node.mlistActiveLinks, i, node.mlistInactiveLinks);
        }
    }
    for (int32_t i = 0; i < node.mlistInactiveLinks.GetSize();) {
        if (Holds(state, node.mlistInactiveLinks[i]->mulStateCondition)) {
            MoveToEnd(node.mlistInactiveLinks, i, node.mlistActiveLinks);
        } else {
            ++i;
        }
    }
}

// Whether the graph has the area (its word, graph lists and motion areas); reported when not.
bool HasArea(uint16_t layer, uint16_t area) {
    const VLmotionLayers* motion = VLPathFinder::mlpListMoveLayers;
    if (layer < VLPathFinder::marrayStates.GetSize() && area < VLPathFinder::marrayStates[layer].GetSize() &&
        motion != nullptr && VLPathFinder::mlpListAlternativeMoveLayers != nullptr && layer < motion->GetSize() &&
        area < (*motion)[layer]->GetSize())
        return true;
    KXError(false, VLPathFinder::kGraphSource, __LINE__, "SetStateArea: no area %u on layer %u", static_cast<unsigned>(area),
            static_cast<unsigned>(layer));
    return false;
}

}  // namespace

uint32_t VLPathFinder::ToggleState(uint32_t state, uint16_t switchIndex) {
    const uint32_t bit = SwitchBit(switchIndex);
    return (state & bit) != 0 ? state + bit : state - bit;
}

bool VLPathFinder::SetStateArea(uint16_t layer, uint16_t area, uint32_t state, KXList<VLSector*>& sectors) {
    if (!HasArea(layer, area)) return false;
    // 1. The word.
    marrayStates[layer][area] = state;

    // 2, 3. The nodes of every obstacle, the active ones then the switched-off ones, each from the
    // last.
    VLpathGraphObstacles& active = mListPathGraphLayers[layer][area];
    VLpathGraphObstacles& switchedOff = mListAlternativePathGraphLayers[layer][area];
    for (int32_t o = 0; o < active.GetSize(); ++o) {
        KXList<VLpathGraphNode*>& nodes = *active[o];
        for (int32_t n = nodes.GetSize() - 1; n >= 0; --n) {
            if (Holds(state, nodes[n]->mulStateCondition)) {
                SortLinks(*nodes[n], state);
            } else {
                MoveToEnd(nodes, n, *switchedOff[o]);
            }
        }
    }
    for (int32_t o = 0; o < switchedOff.GetSize(); ++o) {
        KXList<VLpathGraphNode*>& nodes = *switchedOff[o];
        for (int32_t n = nodes.GetSize() - 1; n >= 0; --n) {
            VLpathGraphNode* node = nodes[n];
            if (!Holds(state, node->mulStateCondition)) continue;
            MoveToEnd(nodes, n, *active[o]);
            SortLinks(*node, state);
        }
    }

    // 4, 5. The obstacle sectors: off into the twin, then back from it.
    VLmotionArea& motion = *(*(*mlpListMoveLayers)[layer])[area];
    VLmotionArea& twin = *(*(*mlpListAlternativeMoveLayers)[layer])[area];
    bool changed = false;
    for (int32_t i = 0; i < motion.mlistObstacles.GetSize();) {
        VLSector* sector = motion.mlistObstacles[i];
        if (Holds(state, sector->mulStateCondition)) {
            ++i;
            continue;
        }
        sector->mbActive = false;
        if (mlpFastFindGrid != nullptr) mlpFastFindGrid->SetLineForMotionSectorActive(false, layer, sector);
        MoveToEnd(motion.mlistObstacles, i, twin.mlistObstacles);
        changed = true;
    }
    for (int32_t i = 0; i < twin.mlistObstacles.GetSize();) {
        VLSector* sector = twin.mlistObstacles[i];
        if (!Holds(state, sector->mulStateCondition)) {
            ++i;
            continue;
        }
        sector->mbActive = true;
        if (mlpFastFindGrid != nullptr) mlpFastFindGrid->SetLineForMotionSectorActive(true, layer, sector);
        sectors.InsertLast(sector);
        MoveToEnd(twin.mlistObstacles, i, motion.mlistObstacles);
        changed = true;
    }
    return changed;
}

bool VLPathFinder::SetStateArea(uint16_t layer, uint16_t area, uint16_t switchIndex, KXList<VLSector*>& sectors) {
    if (!HasArea(layer, area)) return false;
    const uint32_t state = marrayStates[layer][area];
    const uint32_t bit = SwitchBit(switchIndex);
    if (bit != 0) {
        // Only 01 and 10 are switch values; 00 or 11 would borrow from or carry into the next
        // switch.
        const uint32_t field = (state / bit) & 3u;
        if (field == 0 || field == 3) {
            KXError(false, kGraphSource, __LINE__, "SetStateArea: switch %u of area %u on layer %u is %u%u, not a state",
                    static_cast<unsigned>(switchIndex), static_cast<unsigned>(area), static_cast<unsigned>(layer),
                    static_cast<unsigned>(field >> 1), static_cast<unsigned>(field & 1));
            return false;
        }
    }
    return SetStateArea(layer, area, ToggleState(state, switchIndex), sectors);
}

void VLPathFinder::SetStateSector(uint16_t layer, uint16_t sector, uint16_t switchIndex, KXList<VLSector*>& sectors) {
    SetStateArea(layer, ConvertSector(sector), switchIndex, sectors);
}

void VLPathFinder::SetStatesAll() {
    for (int32_t l = 0; l < marrayStates.GetSize(); ++l) {
        for (int32_t a = 0; a < marrayStates[l].GetSize(); ++a) {
            KXList<VLSector*> scratch;
            SetStateArea(static_cast<uint16_t>(l), static_cast<uint16_t>(a), marrayStates[l][a], scratch);
        }
    }
}

void VLPathFinder::InitializeAllStates(uint32_t state) {
    for (int32_t l = 0; l < marrayStates.GetSize(); ++l)
        for (int32_t a = 0; a < marrayStates[l].GetSize(); ++a) marrayStates[l][a] = state;
}

void VLPathFinder::Initialize() {
    InitializeAllStates(kDefaultState);
    SetStatesAll();
}

void VLPathFinder::MergeStates() {
    InitializeAllStates(0);
    for (int32_t l = 0; l < mListPathGraphLayers.GetSize(); ++l) {
        for (int32_t a = 0; a < mListPathGraphLayers[l].GetSize(); ++a) {
            VLpathGraphObstacles& active = mListPathGraphLayers[l][a];
            VLpathGraphObstacles& switchedOff = mListAlternativePathGraphLayers[l][a];
            for (int32_t o = 0; o < switchedOff.GetSize(); ++o) {
                KXList<VLpathGraphNode*>& nodes = *switchedOff[o];
                for (int32_t n = nodes.GetSize() - 1; n >= 0; --n) {
                    VLpathGraphNode& node = *nodes[n];
                    MoveToEnd(nodes, n, *active[o]);
                    while (node.mlistInactiveLinks.GetSize() > 0)
                        MoveToEnd(node.mlistInactiveLinks, 0, node.mlistActiveLinks);
                }
            }
        }
    }
}
