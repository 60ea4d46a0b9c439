/*
 * Queues argument bytes for the next activation record and gives access to those of the current
 * one.
 */
#include "virtualmachine/VMStack.h"

bool VMStack::PushParameter(const uint8_t* bytes, int32_t count) {
    if (!bytes || count <= 0) return false;
    mPending.Append(bytes, count);
    return true;
}

// Records are held by pointer, so references to them stay valid when the vector grows.
void VMStack::AddRecord() { mRecords.push_back(std::make_unique<VMActivationRecord>()); }

uint8_t* VMStack::GetParameter(int32_t offset) {
    // Without a live record, GetCurrent would index below the first element.
    return mlDepth > 0 ? GetCurrent().mParameters.GetPtr(offset) : nullptr;
}
