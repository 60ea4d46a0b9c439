// The frame of the bus tests: a mission engine on the service doubles with playable characters
// of its own, a bus (VLMessenger) and two recording receivers subscribed to it in order. Each
// receiver notes what it receives as a short text: "S33" a simple message, "M3:1" a mouse message
// and its parameter, "P15:A:0" a PC message, its character's name ("-" for none) and parameter.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "orrinvale/engine/VLMessenger.h"
#include "orrinvale/engine/VLReceiverInterface.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ServiceDoubles.h"

namespace worldtest {

class MessengerTest : public WorldTest {
protected:
    // A receiver that notes every message, and may act on one while receiving it.
    class Receiver : public VLReceiverInterface {
    public:
        explicit Receiver(MessengerTest& test) : mTest(test) {}
        void ReceiveMessage(const VLMessage& message) override {
            mvecReceived.push_back(mTest.Describe(message));
            if (mOnReceive) mOnReceive(message);
        }

        std::vector<std::string> mvecReceived;
        std::function<void(const VLMessage&)> mOnReceive;

    private:
        MessengerTest& mTest;
    };

    struct PC : zrtest::TestPC {};

    void SetUp() override {
        WorldTest::SetUp();
        mBusUnderTest.Subscribe(&mFirst);
        mBusUnderTest.Subscribe(&mSecond);
    }

    // A playable character of the engine, named for the notes, with its portrait.
    template <typename T = PC>
    T* MakePC(const std::string& name) {
        T* pc = Make<T>();
        mmapNames[static_cast<VLPCInterface*>(pc)] = name;
        mvecPortraits.push_back(std::make_unique<zrtest::RecordingPortrait>());
        pc->mpPortrait = mvecPortraits.back().get();
        return pc;
    }
    void Select(std::initializer_list<VLPCInterface*> pcs) {
        Engine().mlistSelectedPCs.Destroy();
        for (VLPCInterface* pc : pcs) Engine().mlistSelectedPCs.InsertLast(pc);
    }

    std::string Describe(const VLMessage& message) const {
        if (const auto* simple = dynamic_cast<const VLMessageSimple*>(&message)) {
            return "S" + std::to_string(simple->meSubType) +
                   (message.mulParameter != 0 ? ":" + std::to_string(message.mulParameter) : "");
        }
        if (const auto* mouse = dynamic_cast<const VLMessageMouse*>(&message)) {
            return "M" + std::to_string(mouse->meSubType) + ":" + std::to_string(message.mulParameter);
        }
        const auto& pc = dynamic_cast<const VLMessagePC&>(message);
        const auto name = mmapNames.find(pc.mpPC);
        return "P" + std::to_string(pc.meSubType) + ":" +
               (pc.mpPC == nullptr ? "-" : name != mmapNames.end() ? name->second : "?") + ":" +
               std::to_string(message.mulParameter);
    }

    // Sending through the bus under test.
    void Simple(uint32_t subType, uint32_t parameter = 0) {
        mBusUnderTest.ForwardMessage(VLMessageSimple(VLsubTypeSimpleMessage(subType), parameter));
    }
    void Mouse(uint32_t subType, const KXGeoPoint2D& point, uint32_t parameter = 0) {
        mBusUnderTest.ForwardMessage(VLMessageMouse(VLsubTypeMouseMessage(subType), point, parameter));
    }
    void Buttons(uint32_t bits) { Mouse(3, mBusUnderTest.mptMouse, bits); }
    void Message(uint32_t subType, VLPCInterface* pc, uint32_t parameter = 0) {
        mBusUnderTest.ForwardMessage(VLMessagePC(VLsubTypePCMessage(subType), pc, parameter));
    }

    // What the first receiver got since the last call; the second must have got the same.
    std::vector<std::string> Received() {
        std::vector<std::string> received;
        received.swap(mFirst.mvecReceived);
        EXPECT_EQ(mSecond.mvecReceived, received) << "both receivers get every message";
        mSecond.mvecReceived.clear();
        return received;
    }

    VLMessenger mBusUnderTest;
    Receiver mFirst{*this};
    Receiver mSecond{*this};
    std::map<const VLPCInterface*, std::string> mmapNames;
    std::vector<std::unique_ptr<zrtest::RecordingPortrait>> mvecPortraits;
};

}  // namespace worldtest
