#include "virtualmachine/ClassInformations.h"

#include "virtualmachine/SCStream.h"
#include "zozorev/core/KXError.h"

namespace {

// Reads or writes a count; a negative count read means none.
int32_t SerializeCount(SCStream& stream, size_t listSize) {
    int32_t count = static_cast<int32_t>(listSize);
    stream.Serialize(count);
    return count < 0 || stream.Failed() ? 0 : count;
}

// Reads `count` records one at a time, so that a count the file cannot hold stops at the end
// of the file instead of reserving memory for it; writes the list.
template <typename T>
void SerializeItems(SCStream& stream, std::vector<std::unique_ptr<T>>& list, int32_t count) {
    if (!stream.IsReading()) {
        for (auto& item : list) item->Serialize(stream);
        return;
    }
    list.clear();
    for (int32_t i = 0; i < count && !stream.Failed(); ++i) {
        auto item = std::make_unique<T>();
        item->Serialize(stream);
        if (!stream.Failed()) list.push_back(std::move(item));
    }
}

}  // namespace

int32_t ClassInformations::Serialize(SCStream& stream) {
    const int32_t before = stream.GetCount();
    stream.Serialize(mstrFirstString, false, UINT32_MAX);
    stream.Serialize(mstrName, false, MemberVariable::kMaxNameLength);

    const int32_t memberCount = SerializeCount(stream, mlistMembers.size());
    stream.Serialize(mulMemberDataSize);
    if (mulMemberDataSize > kMaxAreaSize) stream.Fail();
    SerializeItems(stream, mlistMembers, memberCount);

    const int32_t functionCount = SerializeCount(stream, mlistFunctions.size());
    SerializeItems(stream, mlistFunctions, functionCount);
    for (const auto& function : mlistFunctions) {
        if (function->GetLocalsSize() > kMaxAreaSize) stream.Fail();
    }

    SerializeQuads(stream);
    return stream.GetCount() - before;
}

void ClassInformations::SerializeQuads(SCStream& stream) {
    // When writing, the compiler's instructions, when there are any, become the written ones.
    std::vector<VMQuad> converted(stream.IsReading() ? 0 : mlistSCQuads.size());
    for (size_t i = 0; i < converted.size(); ++i) SCQuad::InitializeVMQuadWithSCQuad(mlistSCQuads[i], converted[i]);
    const std::vector<VMQuad>& written = converted.empty() ? marrayQuads : converted;

    const int32_t count = SerializeCount(stream, written.size());
    if (stream.IsReading()) marrayQuads.clear();
    for (int32_t i = 0; i < count && !stream.Failed(); ++i) {
        VMQuad quad = stream.IsReading() ? VMQuad() : written[i];
        uint8_t operands[8];
        quad.StoreOperands(operands);
        stream.Serialize(quad.mOpcode);
        stream.Serialize(operands, 8);
        if (!stream.IsReading() || stream.Failed()) continue;
        if (quad.mOpcode >= kOpcodeCount) {
            KXError(true, "orrinvale/virtualmachine/SCSerialize", 255,
                    "ClassInformations::Serialize: Unexpected quad %d.\n", quad.mOpcode);
            stream.Fail();  // reached only when the fatal report is intercepted
            return;
        }
        quad.LoadOperands(operands);
        marrayQuads.push_back(quad);
    }
}
