// A subscriber of the input bus: the bus hands it every message it lets through.
#pragma once

class VLMessage;

class VLReceiverInterface {
public:
    virtual ~VLReceiverInterface() = default;
    virtual void ReceiveMessage(const VLMessage& message) = 0;
};
