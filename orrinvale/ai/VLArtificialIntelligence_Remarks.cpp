// Remarks and emoticons: whether an NPC may say a remark and what saying it does, the forbidden
// remarks, the speech display, and the emoticon over the NPC.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"

void VLArtificialIntelligence::Say(VLremark, uint16_t) { AI_PENDING("Say"); }
void VLArtificialIntelligence::InformAIOnFinishedRemark(uint16_t) { AI_PENDING("InformAIOnFinishedRemark"); }
void VLArtificialIntelligence::ForbidRemark(VLremark, uint16_t, uint16_t) { AI_PENDING("ForbidRemark"); }
void VLArtificialIntelligence::ForbidRemarkScript(VLremark, bool) { AI_PENDING("ForbidRemarkScript"); }
bool VLArtificialIntelligence::IsRemarkForbidden(VLremark) { return AI_PENDING("IsRemarkForbidden"); }
void VLArtificialIntelligence::DisplayScreenRemarks() { AI_PENDING("DisplayScreenRemarks"); }
std::string VLArtificialIntelligence::RemarkToString(VLremark) { return AI_PENDING("RemarkToString"); }
void VLArtificialIntelligence::SetEmoticon(VLemoticonType) { AI_PENDING("SetEmoticon"); }
void VLArtificialIntelligence::SetTransientEmoticon(VLemoticonType, uint16_t) { AI_PENDING("SetTransientEmoticon"); }
void VLArtificialIntelligence::GetCurrentEmoticonTypeAndSize(VLemoticonType&, uint16_t&) {
    AI_PENDING("GetCurrentEmoticonTypeAndSize");
}
