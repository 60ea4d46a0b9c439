// The stack of activation records of one script object, and the parameters pending for the
// next call. Records are kept for reuse once popped, so calls allocate nothing in steady state.
#ifndef VIRTUALMACHINE_VMSTACK_H
#define VIRTUALMACHINE_VMSTACK_H

#include <cstdint>
#include <memory>
#include <vector>

#include "virtualmachine/VMActivationRecord.h"

class VMStack {
public:
    // Appends bytes to the pending parameters.
    bool PushParameter(const uint8_t* bytes, int32_t count);
    void ClearPendingParameters() { mPending.Resize(0, false); }
    // Pushes a record whose parameters are the pending ones, with zero-filled locals of
    // `localsSize` bytes, empty temporaries and a return slot of 0. (Inline, with the pop: the
    // interpreter does both on every script call.)
    bool NewActivationRecord(uint32_t returnAddress, int32_t localsSize) {
        if (mlDepth == static_cast<int32_t>(mRecords.size())) AddRecord();
        VMActivationRecord& record = *mRecords[mlDepth++];
        record.mParameters.Swap(mPending);
        mPending.Resize(0, false);
        record.mlReturnSlot = 0;
        record.mulReturnAddress = returnAddress;
        record.mLocals.Resize(localsSize, false);
        record.mTemporaries.Resize(0, false);
        return true;
    }
    // Pops the current record and answers its return address.
    uint32_t DeleteActivationRecord() {
        if (mlDepth == 0) return VMActivationRecord::kReturnToGame;
        VMActivationRecord& record = *mRecords[--mlDepth];
        record.mParameters.Resize(0, false);
        record.mLocals.Resize(0, false);
        record.mTemporaries.Resize(0, false);
        return record.mulReturnAddress;
    }
    // The byte at an offset of the current record's parameters; null outside them.
    uint8_t* GetParameter(int32_t offset);

    int32_t GetDepth() const { return mlDepth; }
    VMActivationRecord& GetCurrent() { return *mRecords[mlDepth - 1]; }
    VMActivationRecord& GetRecord(int32_t index) { return *mRecords[index]; }
    int32_t GetPendingSize() const { return mPending.Size(); }

private:
    void AddRecord();

    VMArray mPending;
    std::vector<std::unique_ptr<VMActivationRecord>> mRecords;  // [0, mlDepth) are live
    int32_t mlDepth = 0;
};

#endif
