// Remarks and emoticons: whether an NPC may say a remark and what saying it does, the forbidden
// remarks, the speech display, and the emoticon over the NPC.
#include <algorithm>
#include <string>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"

namespace {

using AI = VLArtificialIntelligence;

// The remarks by speaker: soldiers' below 78, civilians' below 106, then the VIPs'.
constexpr uint32_t kFirstCivilianRemark = REMARK_OH_LE_PAUVRE;
// VoiceOf turns a remark into a voice index by subtracting the first remark of its block, so each
// kind's remarks must stay one unbroken run, in the order soldiers, civilians, VIPs.
constexpr uint32_t kFirstVIPRemark = REMARK_QU_ON_L_ECHARPE;
// The exclamation groups of the NPCs' voices: plain soldiers and civilians, VIPs.
constexpr VLexclamationGroup kVoiceGroup = VLexclamationGroup(2);
constexpr VLexclamationGroup kVIPVoiceGroup = VLexclamationGroup(3);
// Any variant of the voice.
constexpr uint16_t kAnyVariant = 0xFFFF;
constexpr uint16_t kVariants = 3;
// How long a remark is forbidden once said: most, and "Ouille!", for the same voice; the drunk's
// hiccup for himself too; the civilians' laments for everybody.
constexpr uint16_t kForbiddenFrames = 200;
constexpr uint16_t kOuchForbiddenFrames = 10;
constexpr uint16_t kHiccupSelfFrames = 1000;
// The remarks that nothing forbids once said (both ends included).
constexpr uint8_t kFreeRemarks[][2] = {{12, 24}, {30, 31}, {50, 50},   {57, 60},   {62, 72},
                                       {77, 77}, {84, 85}, {98, 102}, {109, 110}};
// The speech display: where its lines start and how they follow, their margins and colour, and
// the longest line.
constexpr float kFirstLineY = 30.0f;
// The step is smaller than the line height, so neighbouring boxes overlap by 4: the first runs
// from y 30 to 50, the second from 46 to 66.
constexpr float kLineStep = 16.0f;
constexpr float kLineHeight = 20.0f;
constexpr float kLeftMargin = 20.0f;
constexpr float kRightMargin = 50.0f;
constexpr uint32_t kScreenRemarkColour = 2;
constexpr size_t kLongestLine = 1023;
// The gauge: its size per point of suspicion, and the largest size and suspicion.
constexpr float kGaugeStep = 0.016f;
constexpr uint16_t kLargestGauge = 15;
constexpr uint32_t kOutOfAction = 18;


bool IsFreeRemark(VLremark remark) {
    // Remark 24 lies in the first range and is free, 25 lies in none. Say asks only for remarks
    // that have no case of their own in its switch.
    return std::any_of(std::begin(kFreeRemarks), std::end(kFreeRemarks),
                       [remark](const uint8_t(&range)[2]) { return remark >= range[0] && remark <= range[1]; });
}

// The voice's refusal of a remark of another kind of speaker (-1 for none), the exclamation's
// group and index otherwise.
int32_t VoiceOf(const VLElementActorNPC& npc, VLremark remark, VLexclamationGroup& group, uint16_t& index) {
    const bool soldier = npc.IsSoldier();
    const bool vip = soldier ? npc.IsVIP() : npc.IsCivilianVIP();
    // The blocks are tested from the highest down, so each branch needs only its lower bound. The
    // group and index are written only for an accepted remark; on a refusal the caller's values
    // stay as they were.
    if (remark >= kFirstVIPRemark) {
        if (!vip) return soldier ? AI::SpeechVIPRemarkForSoldier : AI::SpeechVIPRemarkForCivilian;
        group = kVIPVoiceGroup;
        index = static_cast<uint16_t>(remark - kFirstVIPRemark);
    } else if (remark >= kFirstCivilianRemark) {
        if (soldier) return AI::SpeechCivilianRemarkForSoldier;
        if (vip) return AI::SpeechCivilianRemarkForVIP;
        group = kVoiceGroup;
        // Numbering restarts in each block: REMARK_OH_LE_PAUVRE gives 0, the remark after it 1.
        // Soldiers' remarks use the same group, so group and index alone do not tell the two kinds
        // apart.
        index = static_cast<uint16_t>(remark - kFirstCivilianRemark);
    } else {
        if (!soldier) return AI::SpeechSoldierRemarkForCivilian;
        if (vip) return AI::SpeechSoldierRemarkForVIP;
        group = kVoiceGroup;
        index = static_cast<uint16_t>(remark);
    }
    return -1;
}

// The report of a remark of another kind of speaker; the VIPs' own refusals report nothing.
const char* WrongVoiceText(int32_t refusal) {
    // The texts all take two strings and two unsigned numbers, because Say passes the same
    // arguments whichever text it gets. On null Say skips the report but still refuses the remark.
    switch (refusal) {
    case AI::SpeechVIPRemarkForSoldier: return "%sTrying to play VIP remark [%s] for non-VIP soldier at (%u,%u)";
    case AI::SpeechVIPRemarkForCivilian: return "%sTrying to play VIP remark [%s] for non-VIP civilian at (%u,%u)";
    case AI::SpeechCivilianRemarkForSoldier: return "%sTrying to play civilian remark [%s] for soldier at (%u,%u)";
    case AI::SpeechSoldierRemarkForCivilian: return "%sTrying to play soldier remark [%s] for civilian at (%u,%u)";
    default: return nullptr;
    }
}

// A UTF-8 text as wide characters (a byte that starts no sequence stands for itself).
std::wstring Widen(const std::string& text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length, and the shifted mask strips its length bits. For C3 A9
        // the length is 2 and the mask 1F, which leaves 3; the loop then makes (3 << 6) | 29 hex =
        // E9 hex, an e with an acute accent.
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        size_t k = 1;
        for (; k < length && i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        // A sequence cut short, by the end of the text or by a byte that continues nothing, yields
        // its lead byte alone. Only that byte is stepped over, so the bytes after it are read
        // afresh and none is lost.
        if (k < length) code = lead;
        wide.push_back(static_cast<wchar_t>(code));
        i += k < length ? 1 : length;
    }
    return wide;
}

}  // namespace

// The table drops the value given in VL_REMARKS and goes by position, so the entries there must
// stand in the order of their values, without gaps. A value outside the table, REMARK_COUNT
// included, gives the row of dots.
std::string VLArtificialIntelligence::RemarkToString(VLremark remark) {
    static const char* const kLines[REMARK_COUNT] = {
#define VL_AI_REMARK_LINE(value, name, line) line,
        VL_REMARKS(VL_AI_REMARK_LINE)
#undef VL_AI_REMARK_LINE
    };
    return remark < REMARK_COUNT ? kLines[remark] : " ........... ";
}

// A refused remark still counts as finished: whoever asked for a talk event through the flags gets
// it, and so does not wait for a remark that was never said. The event is thought through before
// this returns.
void VLArtificialIntelligence::RefuseSpeech(SpeechRefusal code, uint16_t flags) {
    RegisterLogLine(LOG_SPEECH_REFUSAL, code);
    InformAIOnFinishedRemark(flags);
}

// The refusals come first and leave the current remark alone. The script's ban is tested before
// RemarkUnforbidden is looked at, so that flag lifts only the timed bans. An accepted remark is
// made current, voiced if the NPC has a voice, listed for the display and then forbidden for a
// while. An NPC whose speech id is 0 goes through all of this without a sound.
void VLArtificialIntelligence::Say(VLremark remark, uint16_t flags) {
    VLElementActorNPC& owner = *mpBrainOwner;
    RegisterLogLine(LOG_SPEECH, static_cast<uint16_t>(remark));
    if (owner.mbBlip) return RefuseSpeech(SpeechBlip, flags);
    if (mlistScriptForbiddenRemarks.Find(remark, true) >= 0) return RefuseSpeech(SpeechForbiddenByScript, flags);
    if ((flags & RemarkUnforbidden) == 0 && IsRemarkForbidden(remark)) return RefuseSpeech(SpeechForbidden, flags);
    if ((flags & RemarkInBuilding) == 0 && owner.IsInsideBuilding()) return RefuseSpeech(SpeechInBuilding, flags);

    VLAIStatics& statics = Statics();
    uint16_t variant = kAnyVariant;
    // The counter lives in the statics, not in the brain, so successive requests by different NPCs
    // run through 0, 1, 2 and back to 0.
    if ((flags & RemarkNextVariant) != 0) {
        statics.muwCurrentSpeechVariant = static_cast<uint16_t>((statics.muwCurrentSpeechVariant + 1) % kVariants);
        variant = statics.muwCurrentSpeechVariant;
    }
    VLSoundInterface* sound = VLSoundInterface::mpInstance;
    if (mCurrentRemark != REMARK_NONE) {
        if ((flags & RemarkInterrupts) == 0) return RefuseSpeech(SpeechUnderWay, flags);
        // The old exclamation is stopped while the remark fields still describe it; they are
        // overwritten just below.
        if (sound != nullptr) sound->StopExclamation(&owner);
    }
    muwCurrentRemarkFlags = flags;
    mCurrentRemark = remark;
    mulRemarkStartFrame = UniversalFrame();

    // Heard in the NPC's voice, when it has one of the remark's kind.
    if (const uint32_t speechId = owner.GetSpeechID()) {
        VLexclamationGroup group = kVoiceGroup;
        uint16_t index = 0;
        const int32_t refusal = VoiceOf(owner, remark, group, index);
        if (refusal >= 0) {
            if (const char* text = WrongVoiceText(refusal)) {
                const KXGeoPoint2D& at = owner.mpSprite->mpointMap;
                KXError(false, kSource, __LINE__, text,
                        (flags & RemarkFromScript) != 0 ? "Script error: " : "AI error: ", RemarkToString(remark).c_str(),
                        KXFloatToInt<uint32_t>(at.x), KXFloatToInt<uint32_t>(at.y));
            }
            // The remark was made current before its voice was checked, so it has to be taken
            // back. This must precede RefuseSpeech, which can reach Think: the brain would
            // otherwise still find this remark under way.
            mCurrentRemark = REMARK_NONE;
            muwCurrentRemarkFlags = 0;
            return RefuseSpeech(static_cast<SpeechRefusal>(refusal), flags);
        }
        if (sound != nullptr) sound->PlayExclamation(group, speechId, index, variant, owner.mpSprite->mpointMap, &owner);
    }

    // The speech display's line; nothing is kept for a display that is off, which would never
    // age it.
    if (statics.mbSpeechDisplay) {
        // The 100 is the number of times DisplayScreenRemarks will draw the line, as it takes one
        // off at each pass.
        statics.mlistScreenRemarks.InsertLast(new VLscreenRemark{100, owner.mpSprite->GetName(), remark});
    }

    // Nobody of the same voice repeats it for a while.
    switch (remark) {
    case REMARK_OUILLE:
        ForbidRemark(remark, kOuchForbiddenFrames, ForbidSameVoice);
        break;
    case REMARK_HUPS:
        ForbidRemark(remark, kForbiddenFrames, ForbidSameVoice);
        // Two entries work side by side: after 200 frames others of his voice may hiccup again,
        // while the second entry holds the speaker himself back until 1000 frames have passed.
        ForbidRemark(remark, kHiccupSelfFrames, ForbidSelf);
        break;
    case REMARK_OH_LE_PAUVRE:
    case REMARK_MAIS_IL_EST_MORT:
        // The two kinds together cover every speaker, whatever his voice.
        ForbidRemark(remark, kForbiddenFrames, ForbidNonSoldiers | ForbidSoldiers);
        break;
    default:
        if (!IsFreeRemark(remark)) ForbidRemark(remark, kForbiddenFrames, ForbidSameVoice);
        break;
    }
}

// At most one event is sent, even with several flags set: the first match wins, in the order 1, 2,
// 3, 0. Without a talk flag the brain hears nothing. Think runs inside this call, so callers
// settle their own state first.
void VLArtificialIntelligence::InformAIOnFinishedRemark(uint16_t flags) {
    VLstimulusType type;
    if ((flags & RemarkMyTalk1) != 0) {
        type = EVENT_MYTALK_1;
    } else if ((flags & RemarkMyTalk2) != 0) {
        type = EVENT_MYTALK_2;
    } else if ((flags & RemarkMyTalk3) != 0) {
        type = EVENT_MYTALK_3;
    } else if ((flags & RemarkMyTalk0) != 0) {
        type = EVENT_MYTALK_0;
    } else {
        return;
    }
    VLStimulus ended = MakeStimulus(type);
    Think(ended);
}

// The entry goes into the list shared through the statics, with the speaker's voice, kind and
// creation id copied in, so that IsRemarkForbidden can compare any other NPC with it later.
// ForbidOwnKind is replaced here by the speaker's actual kind, because the check there does not
// know that bit.
void VLArtificialIntelligence::ForbidRemark(VLremark remark, uint16_t frames, uint16_t mode) {
    VLElementActorNPC& owner = *mpBrainOwner;
    const bool soldier = owner.IsSoldier();
    if ((mode & ForbidOwnKind) != 0) {
        mode = static_cast<uint16_t>((mode & ~ForbidOwnKind) | (soldier ? ForbidSoldiers : ForbidNonSoldiers));
    }
    Statics().mlistForbiddenRemarks.InsertLast(
        new VLforbiddenRemark{remark, mode, owner.GetSpeechID(), owner.mulCreationId, soldier, UniversalFrame() + frames});
}

// This list belongs to the one brain, has no time limit and is saved with it. A remark is entered
// once at most, so a single release lifts the ban however often the script has set it; releasing a
// remark that is not listed does nothing.
void VLArtificialIntelligence::ForbidRemarkScript(VLremark remark, bool forbid) {
    const int32_t found = mlistScriptForbiddenRemarks.Find(remark, true);
    if (forbid && found < 0) {
        mlistScriptForbiddenRemarks.InsertLast(remark);
    } else if (!forbid && found >= 0) {
        mlistScriptForbiddenRemarks.Delete(found);
    }
}

// Besides answering, the walk clears out expired entries of any remark it passes. It stops at the
// first ban that applies, so expired entries behind that one stay until a later call.
bool VLArtificialIntelligence::IsRemarkForbidden(VLremark remark) {
    VLElementActorNPC& owner = *mpBrainOwner;
    const bool soldier = owner.IsSoldier();
    const uint32_t speechId = owner.GetSpeechID();
    const uint32_t now = UniversalFrame();
    KXListAutoDelete<VLforbiddenRemark*>& list = Statics().mlistForbiddenRemarks;
    for (int32_t i = 0; i < list.GetSize();) {
        const VLforbiddenRemark& entry = *list[i];
        // The end frame itself is still forbidden: a ban of 200 frames set at frame 1000 ends at
        // 1200 and is dropped from 1201 on. After the deletion the next entry has moved to i, so i
        // must not advance.
        if (entry.mulEndFrame < now) {
            list.Delete(i);
            continue;
        }
        ++i;
        if (entry.meRemark != remark) continue;
        // One matching mode is enough. The voice test also compares the kind, so a soldier and a
        // civilian with equal speech ids do not silence each other.
        if (((entry.muwMode & ForbidSameVoice) != 0 && entry.mbSoldier == soldier && entry.mulSpeechId == speechId) ||
            ((entry.muwMode & ForbidSelf) != 0 && entry.mulCreationId == owner.mulCreationId) ||
            ((entry.muwMode & ForbidSoldiers) != 0 && soldier) || ((entry.muwMode & ForbidNonSoldiers) != 0 && !soldier)) {
            return true;
        }
    }
    return false;
}

void VLArtificialIntelligence::DisplayScreenRemarks() {
    VLAIStatics* statics = VLAIStatics::GetInstalled();
    if (statics == nullptr || !statics->mbSpeechDisplay) return;
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    const VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    const float right = (profile != nullptr ? profile->GetScreenWidth() : 0.0f) - kRightMargin;
    float y = kFirstLineY;
    KXListAutoDelete<VLscreenRemark*>& lines = statics->mlistScreenRemarks;
    for (int32_t i = 0; i < lines.GetSize();) {
        VLscreenRemark& line = *lines[i];
        // A line is removed on the pass after its last drawing. The removed line takes no room, so
        // the lines below it move up.
        if (line.muwFramesLeft == 0) {
            lines.Delete(i);
            continue;
        }
        // The line ages even when there is no titbits interface to draw it, so the list empties
        // all the same.
        --line.muwFramesLeft;
        std::wstring text = L"(" + Widen(line.mstrSpeaker) + L") " + Widen(RemarkToString(line.meRemark));
        if (text.size() > kLongestLine) text.resize(kLongestLine);
        if (titbits != nullptr) {
            titbits->RenderText(text, KXGeoBoundingBox2D(kLeftMargin, y, right, y + kLineHeight), kScreenRemarkColour);
        }
        y += kLineStep;
        ++i;
    }
}

// Emoticons ----------------------------------------------------------------------------------------

void VLArtificialIntelligence::SetEmoticon(VLemoticonType emoticon) {
    // Clearing the flag keeps the end frame of an earlier transient emoticon from applying to this
    // one.
    mEmoticon = emoticon;
    mbTransientEmoticon = false;
}

void VLArtificialIntelligence::SetTransientEmoticon(VLemoticonType emoticon, uint16_t frames) {
    SetEmoticon(emoticon);
    // SetEmoticon has just cleared this flag, so it can be raised only after that call.
    mbTransientEmoticon = true;
    mulTransientEmoticonEnd = UniversalFrame() + frames;
}

// The answer is chosen by precedence: nothing for an NPC out of action, then drunkenness if no
// emoticon is set, then the gauge where the state lets it through, and last the emoticon that was
// set.
void VLArtificialIntelligence::GetCurrentEmoticonTypeAndSize(VLemoticonType& type, uint16_t& size) {
    const VLElementActorNPC& owner = *mpBrainOwner;
    type = EMOTICON_NONE;
    size = 0;
    if (owner.IsDead() || owner.muwConcussion != 0 || owner.mpSprite->mulPosture == kOutOfAction) return;
    if (mubBloodAlcohol != 0 && mEmoticon == EMOTICON_NONE) {
        type = EMOTICON_DRUNK;
        return;
    }
    const uint16_t suspicion = std::min(std::max(owner.muwTopSuspicion, muwCheckCounter), vlai::kFullSuspicion);
    // With no emoticon set the gauge is allowed in every state. The switch matters only when one
    // is set, and decides whether suspicion may cover it: freely while sleeping or in the default
    // state, by the most urgent kind in the next four, not at all in the others.
    bool gauge = mEmoticon == EMOTICON_NONE;
    switch (mState) {
    case AISTATE_SLEEPING:
    case AISTATE_DEFAULT:
        gauge = true;
        break;
    case AISTATE_WONDERING:
        gauge = gauge || owner.meMostUrgentKind > DETECTABLE_BODY;
        break;
    case AISTATE_SEEKING:
    case AISTATE_MENACING:
    case AISTATE_FLEEING:
        gauge = gauge || owner.meMostUrgentKind > DETECTABLE_HUMAN;
        break;
    default:
        break;
    }
    if (suspicion > 0 && gauge) {
        type = EMOTICON_GAUGE;
        // A suspicion of 200 gives 3.2 and so size 3; products above 15 are cut to 15. A suspicion
        // of 20 gives 0.32, which shows the gauge at size 0.
        size = std::min(static_cast<uint16_t>(KXFloatToInt<uint32_t>(suspicion * kGaugeStep)), kLargestGauge);
    } else {
        type = mEmoticon;
    }
}
