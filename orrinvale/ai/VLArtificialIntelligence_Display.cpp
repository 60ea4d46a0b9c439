// The brain's log and the AI's debug display: the log drawn for the view-cone NPC, the suspicion
// bar over an NPC, and the small drawing functions they share.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"

void VLArtificialIntelligence::RegisterLogLine(VLlogLineType type, uint16_t value) {
    mLog.Add(VLlogLine{type, value, UniversalFrame()});
}

void VLArtificialIntelligence::DisplayLog() { AI_PENDING("DisplayLog"); }
void VLArtificialIntelligence::DisplayOnScreenInfo() { AI_PENDING("DisplayOnScreenInfo"); }
uint16_t VLArtificialIntelligence::Color(uint8_t, uint8_t, uint8_t, uint8_t) { return AI_PENDING("Color"); }
void VLArtificialIntelligence::FillBox(KXGeoBoundingBox2D*, uint8_t, uint8_t, uint8_t, KXDrawManager*, bool) {
    AI_PENDING("FillBox");
}
void VLArtificialIntelligence::DrawOutline(KXGeoBoundingBox2D*, uint8_t, uint8_t, uint8_t, KXDrawManager*, uint8_t,
                                           bool) {
    AI_PENDING("DrawOutline");
}
