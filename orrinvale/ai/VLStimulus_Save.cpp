// The stimulus's record in the brains' save streams.
#include "orrinvale/ai/VLAIStreams.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/elements/VLElement.h"

namespace {

const char* const kStimulusSource = "VLStimulus";

// Streams from this version on carry the relayed flag; above the second, the noise's place again
// in the standard form.
constexpr uint32_t kRelayedVersion = 9;
constexpr uint32_t kNoisePositionVersion = 21;

bool StreamElement(VLSaveFields& fields, VLElement*& element) {
    return VLAIStreams::Element(fields, element) || VLAIStreams::Fatal(kStimulusSource, __LINE__);
}

// The noise: its place as 16 bytes that carry no pointer (x, y, a zero word, the layer, two zero
// bytes), the sector, then the place again (x, y, layer, sector), its kind, volume and height.
// A reader takes the place from the second copy.
bool Noise(VLSaveFields& fields, VLnoise& noise, uint32_t version) {
    VLposition& position = noise.mPosition;
    uint32_t zero = 0;
    uint16_t padding = 0;
    VLposition image = position;
    if (!fields.Value(image.mfX) || !fields.Value(image.mfY) || !fields.Value(zero) || !fields.Value(image.muwLayer) ||
        !fields.Value(padding) || !VLAIStreams::Sector(fields, image.mpSector)) {
        return false;
    }
    if (version > kNoisePositionVersion) {
        if (!fields.Value(position.mfX) || !fields.Value(position.mfY) || !fields.Value(position.muwLayer) ||
            !VLAIStreams::Sector(fields, position.mpSector)) {
            return false;
        }
    } else if (fields.IsLoading()) {
        position = image;
    }
    return fields.Value(noise.meType) && fields.Value(noise.muwVolume) && fields.Value(noise.muwHeight);
}

}  // namespace

bool VLStimulus::Serialize(KXFile& file) {
    VLSaveFields fields(file, kStimulusSource);
    const uint32_t version = file.GetStreamVersion();
    if (!fields.Tag("VLStimulus")) return false;
    if (version > kRelayedVersion && !fields.Bool(mbRelayed)) return false;
    if (!fields.Value(meType) || !fields.Value(mlInfoKind)) return false;

    // Read, the sender is replaced unseen (the one it held may be gone with the load).
    VLElement* sender = !fields.IsLoading() && mpSender != nullptr ? mpSender->GetElement() : nullptr;
    if (!VLAIStreams::EngineElement(fields, sender)) return VLAIStreams::Fatal(kStimulusSource, __LINE__);
    if (fields.IsLoading()) mpSender = dynamic_cast<VLNPCInterface*>(sender);

    VLstimulusInfo& info = mInfo;
    switch (mlInfoKind) {
    case InfoNone:
        return true;
    case InfoNoise:
        return Noise(fields, info.mNoise, version);
    case InfoPosition:
        return VLAIStreams::StimulusPosition(fields, info.mPosition);
    case InfoElement:
    case InfoObject:
        return StreamElement(fields, info.mpElement);
    case InfoHint:
        return VLAIStreams::StimulusPosition(fields, info.mPosition) && StreamElement(fields, info.mpElement) &&
               fields.Value(info.muwValue);
    case InfoElementPair:
        return StreamElement(fields, info.mpElement) && StreamElement(fields, info.mpSecondElement);
    case InfoElementAtPosition:
        return VLAIStreams::StimulusPosition(fields, info.mPosition) && StreamElement(fields, info.mpElement);
    case InfoValuesPositionElement:
        return fields.Value(info.muwValue) && fields.Value(info.muwSecondValue) &&
               VLAIStreams::StimulusPosition(fields, info.mPosition) && StreamElement(fields, info.mpElement);
    case InfoValue:
        return fields.Value(info.muwValue);
    default:
        return false;
    }
}
