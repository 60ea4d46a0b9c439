// The brain's log and the AI's debug display: the log drawn for the view-cone NPC, the suspicion
// bar over an NPC, and the small drawing functions they share.
#include <algorithm>
#include <cwchar>
#include <string>

#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// The bevel's light edges brighten each channel by half (at most 255); the dark edges and the
// outline's shadow keep seven tenths of it.
uint8_t Light(uint8_t channel) { return static_cast<uint8_t>(std::min(255, static_cast<int32_t>(channel * 1.5f))); }
// The product can't exceed the channel, so unlike Light this needs no clamp; the cast drops the
// fraction, so 255 becomes 178.
uint8_t Dark(uint8_t channel) { return static_cast<uint8_t>(static_cast<int32_t>(channel * 0.7f)); }

// The debug drawing goes to the screen.
constexpr uint32_t kScreen = 0;

// The log's text lines: their colour, height and spacing, and the longest text.
constexpr uint32_t kLogTextColour = 1;
constexpr float kLogBoxHeight = 20.0f;
// Smaller than the box height, so neighbouring boxes overlap by 4: the first spans y 30 to 50, the
// second 46 to 66.
constexpr float kLogLineStep = 16.0f;
constexpr size_t kLogTextLength = 1024;

// Draws the log's lines one under the other, from a top y, in boxes ending at the right x.
class LogWriter {
public:
    // Only a reference to the interface is kept, so it must outlive the writer.
    LogWriter(const VLTitbitsInterface& titbits, float right, float top) : mTitbits(titbits), mfRight(right), mfY(top) {}

    // The arguments go on to a C variadic call, so each must match its format specifier: callers
    // pass c_str() instead of a string object, and cast frame numbers to int32_t for %i.
    template <typename... Args>
    void Line(float left, const wchar_t* format, Args... args) {
        wchar_t text[kLogTextLength];
        std::swprintf(text, kLogTextLength, format, args...);
        mTitbits.RenderText(text, KXGeoBoundingBox2D(left, mfY, mfRight, mfY + kLogBoxHeight), kLogTextColour);
        mfY += kLogLineStep;
    }

private:
    const VLTitbitsInterface& mTitbits;
    float mfRight;
    float mfY;
};

}  // namespace

// Stamps the entry with the current frame, from which DisplayLog later works out how long a speech
// took. What the 16-bit value means depends on the type: a stimulus, substate, decision, remark,
// refusal code or number of frames.
void VLArtificialIntelligence::RegisterLogLine(VLlogLineType type, uint16_t value) {
    mLog.Add(VLlogLine{type, value, UniversalFrame()});
}

// Goes through the log twice: first to learn whether a state change is in it, then to draw the
// entries in order, followed by the running timers. Without the drawing interface or the profile
// that gives the screen width, nothing is drawn.
void VLArtificialIntelligence::DisplayLog() {
    const VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if (titbits == nullptr || profile == nullptr) return;
    const float right = static_cast<uint16_t>(static_cast<int32_t>(profile->GetScreenWidth()) - 30);
    bool stateChanges = false;
    for (int32_t i = 0; i < mLog.GetSize(); ++i) stateChanges = stateChanges || mLog[i].meType == LOG_STATE_CHANGE;
    // Without a state change, the substate heads the log in place of its oldest line.
    LogWriter writer(*titbits, right, 30.0f);
    int32_t first = 0;
    if (!stateChanges) {
        writer.Line(20.0f, L"[%s]", SubstateToString(mSubstate).c_str());
        // Skipping entry 0 makes up for the heading, so the number of lines stays that of the log.
        // An empty log still gets its heading.
        first = 1;
    }
    bool spoken = false;
    // Holds a frame only once spoken is true; until then 0 is just a filler and must not be used
    // for a duration.
    uint32_t speechStart = 0;
    for (int32_t i = first; i < mLog.GetSize(); ++i) {
        const VLlogLine& line = mLog[i];
        const int32_t value = line.muwValue;
        switch (line.meType) {
            // Events start at x 20 and the other entries at 50, so what follows an event appears
            // indented beneath it.
            case LOG_EVENT:
                writer.Line(20.0f, L"Event in frame %i: %s", static_cast<int32_t>(line.mulFrame),
                            StimulusToString(VLstimulusType(value)).c_str());
                break;
            case LOG_REFUSAL:
                writer.Line(50.0f, L"     refused! Code #%i", value);
                break;
            case LOG_STATE_CHANGE:
                writer.Line(50.0f, L"State change: %s", SubstateToString(VLsubstate(value)).c_str());
                break;
            case LOG_DECISION:
                writer.Line(50.0f, L"Decision: %s", DecisionToString(VLdecision(value)).c_str());
                break;
            case LOG_SPEECH:
                writer.Line(50.0f, L"Speak: \"%s\"", RemarkToString(VLremark(value)).c_str());
                spoken = true;
                speechStart = line.mulFrame;
                break;
            case LOG_SPEECH_REFUSAL:
                writer.Line(50.0f, L"Speak impossible! Code #%i", value);
                break;
            case LOG_SPEECH_FINISHED:
                // The log may hold the end of a speech without its start, for instance when the
                // heading took the place of that entry; the duration is then unknown.
                if (spoken) {
                    // Counts from the latest speech drawn above: started in frame 120 and finished
                    // in 165 gives 45.
                    writer.Line(50.0f, L"Speak finished after %i frames", static_cast<int32_t>(line.mulFrame - speechStart));
                } else {
                    writer.Line(50.0f, L"Speak finished after ??? frames");
                }
                break;
            case LOG_TIMER:
                writer.Line(50.0f, L"Timer launched: %i frames", value);
                break;
            default:
                writer.Line(50.0f, L"unknown log entry");
                break;
        }
    }
    const uint32_t now = UniversalFrame();
    // The unsigned difference is cast to signed, so a timer past its end shows as negative: end
    // 100 at frame 103 gives -3.
    if (mbTimer) writer.Line(5.0f, L"Timer: %i", static_cast<int32_t>(mulTimerEnd - now));
    if (mbMacroTimer) writer.Line(5.0f, L"Macro Timer: %i", static_cast<int32_t>(mulMacroTimerEnd - now));
}
void VLArtificialIntelligence::DisplayOnScreenInfo() { AI_PENDING("DisplayOnScreenInfo"); }

// Packs a colour into one 16-bit pixel by dropping each channel's low bits: 5-5-5 at 15 bits,
// 5-6-5 at 16. For (255, 128, 64) that gives 0x7E08 and 0xFC08. At another depth the result is 0,
// whatever the channels.
uint16_t VLArtificialIntelligence::Color(uint8_t r, uint8_t g, uint8_t b, uint8_t bitsPerPixel) {
    if (bitsPerPixel == 15) return static_cast<uint16_t>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
    if (bitsPerPixel == 16) return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
    return 0;
}

void VLArtificialIntelligence::FillBox(KXGeoBoundingBox2D* box, uint8_t r, uint8_t g, uint8_t b,
                                       KXDrawManager* screen, bool bevel) {
    if (box == nullptr || screen == nullptr) return;
    // The pixel mode serves as the bits per pixel that Color compares with 15 and 16.
    const uint8_t depth = static_cast<uint8_t>(screen->GetPixelMode());
    screen->Fill(kScreen, box, Color(r, g, b, depth), 0);
    if (!bevel) return;
    const KXGeoPoint2D& topLeft = box->GetTopLeft();
    const KXGeoPoint2D& bottomRight = box->GetBottomRight();
    // The box gives two corners only; the other two mix their coordinates: (10,20) and (50,40)
    // give (50,20) and (10,40).
    const KXGeoPoint2D topRight(bottomRight.x, topLeft.y);
    const KXGeoPoint2D bottomLeft(topLeft.x, bottomRight.y);
    const uint16_t light = Color(Light(r), Light(g), Light(b), depth);
    const uint16_t dark = Color(Dark(r), Dark(g), Dark(b), depth);
    // The edges come after the fill, which would otherwise cover them. Light on the top and left
    // and dark on the bottom and right make the box look raised.
    screen->DrawLine(kScreen, topLeft, topRight, light);
    screen->DrawLine(kScreen, topLeft, bottomLeft, light);
    screen->DrawLine(kScreen, bottomLeft, bottomRight, dark);
    screen->DrawLine(kScreen, topRight, bottomRight, dark);
}

void VLArtificialIntelligence::DrawOutline(KXGeoBoundingBox2D* box, uint8_t r, uint8_t g, uint8_t b,
                                           KXDrawManager* screen, uint8_t margin, bool shadow) {
    if (box == nullptr || screen == nullptr) return;
    const uint8_t depth = static_cast<uint8_t>(screen->GetPixelMode());
    const KXGeoPoint2D& topLeft = box->GetTopLeft();
    const KXGeoPoint2D& bottomRight = box->GetBottomRight();
    // Built as a new box, so the caller's stays unchanged. The top left moves out by one more than
    // the margin: with margin 2, (10,20)-(50,40) becomes (7,17)-(52,42).
    KXGeoBoundingBox2D outline(topLeft.x - margin - 1.0f, topLeft.y - margin - 1.0f, bottomRight.x + margin,
                               bottomRight.y + margin);
    if (shadow) {
        // The shadow is the outline moved by 1 right and down, and is drawn first so that the
        // outline lies over it where they cross.
        KXGeoBoundingBox2D moved(outline.GetTopLeft().x + 1.0f, outline.GetTopLeft().y + 1.0f,
                                 outline.GetBottomRight().x + 1.0f, outline.GetBottomRight().y + 1.0f);
        screen->DrawBoundingBox(kScreen, moved, Color(Dark(r), Dark(g), Dark(b), depth), 0);
    }
    screen->DrawBoundingBox(kScreen, outline, Color(r, g, b, depth), 0);
}
