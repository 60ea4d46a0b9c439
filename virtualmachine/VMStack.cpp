#include "virtualmachine/VMStack.h"

bool VMStack::PushParameter(const uint8_t* bytes, int32_t count) {
    if (!bytes || count <= 0) return false;
    mPending.Append(bytes, count);
    return true;
}

bool VMStack::NewActivationRecord(uint32_t returnAddress, int32_t localsSize) {
    if (mlDepth == static_cast<int32_t>(mRecords.size())) mRecords.push_back(std::make_unique<VMActivationRecord>());
    VMActivationRecord& record = *mRecords[mlDepth++];
    record.mParameters.Swap(mPending);
    mPending.Resize(0, false);
    record.mlReturnSlot = 0;
    record.mulReturnAddress = returnAddress;
    record.mLocals.Resize(localsSize, false);
    record.mTemporaries.Resize(0, false);
    return true;
}

uint32_t VMStack::DeleteActivationRecord() {
    if (mlDepth == 0) return VMActivationRecord::kReturnToGame;
    VMActivationRecord& record = *mRecords[--mlDepth];
    record.mParameters.Resize(0, false);
    record.mLocals.Resize(0, false);
    record.mTemporaries.Resize(0, false);
    return record.mulReturnAddress;
}

uint8_t* VMStack::GetParameter(int32_t offset) {
    return mlDepth > 0 ? GetCurrent().mParameters.GetPtr(offset) : nullptr;
}
