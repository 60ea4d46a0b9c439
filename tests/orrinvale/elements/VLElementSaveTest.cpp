/*
 * Checks the byte layout of an element's saved part and how it loads back, across stream versions
 * and with damaged input. Fill gives the saved fields distinct values, Save turns an element into
 * bytes, and Load reads them into a second element that ExpectFilled compares with the same
 * values. Creation ids come from a shared counter, so a test that wants the loaded element to
 * match the saved one must call ResetCreationCounter before constructing it. The sprite writes its
 * own data after the element's part, which is why sizes and failure reports are split at byte 68.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/orrinvale/elements/ElementFixture.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"

namespace {

using elementtest::ElementTest;
using zrtest::TestElement;

// Fill, ExpectFilled and the offsets in the first test describe the same fields, so a change to
// the saved part has to be made in all three.
class VLElementSaveTest : public ElementTest {
protected:
    // An element whose every saved field holds a value of its own.
    static void Fill(VLElement& element) {
        for (uint16_t i = 0; i < 5; ++i) {
            // Gives 0x1111, 0x2222 up to 0x5555, so a swapped or skipped colour shows up; byte
            // order is shown by values such as 0x0405 instead.
            element.mauwOutlineColors[i] = static_cast<uint16_t>(0x1111 * (i + 1));
        }
        element.mOutlineColor = VLElement::OutlineColorName(3);
        element.muwOutlineWidth = 0x0405;
        element.muwMinimapDot = 222;
        element.mbActive = false;
        element.mbPendingMapPosition = true;
        element.mbPending3DPosition = true;
        element.muwMasterCode = 0x1003;
        element.mPendingMapPosition = KXGeoPoint2D(1.5f, -2.0f);
        element.mPending3DPosition = KXGeoVector3D(3.0f, 4.0f, 5.0f);
        element.mbOffMap = true;
        element.muwScriptSlot = 0x0A0B;
        element.mbBlip = true;
        element.mbReserved = true;
    }

    // The reserved flag is a parameter because streams of version 23 and below load it as false,
    // while the other fields come back the same.
    static void ExpectFilled(const VLElement& element, bool reserved) {
        for (uint16_t i = 0; i < 5; ++i) {
            EXPECT_EQ(element.mauwOutlineColors[i], 0x1111 * (i + 1));
        }
        EXPECT_EQ(element.mOutlineColor, 3u);
        EXPECT_EQ(element.muwOutlineWidth, 0x0405);
        EXPECT_EQ(element.muwMinimapDot, 222);
        EXPECT_FALSE(element.mbActive);
        EXPECT_TRUE(element.mbPendingMapPosition);
        EXPECT_TRUE(element.mbPending3DPosition);
        EXPECT_EQ(element.muwMasterCode, 0x1003);
        EXPECT_EQ(element.mPendingMapPosition, KXGeoPoint2D(1.5f, -2.0f));
        EXPECT_EQ(element.mPending3DPosition.z, 5.0f);
        EXPECT_TRUE(element.mbOffMap);
        EXPECT_EQ(element.muwScriptSlot, 0x0A0B);
        EXPECT_TRUE(element.mbBlip);
        EXPECT_EQ(element.mbReserved, reserved);
    }

    // Low byte first: 0x0405 at offset 34 puts 05 at 34 and 04 at 35. The vector must already
    // reach past the last byte written.
    static void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    }
    static void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    static void PutF32(std::vector<uint8_t>& bytes, size_t at, float value) {
        uint32_t bits;
        // Copies the bit pattern, since a numeric cast would turn 1.5 into 1; 1.5f is 0x3FC00000
        // and lands as 00 00 C0 3F.
        std::memcpy(&bits, &value, 4);
        PutU32(bytes, at, bits);
    }
};

TEST_F(VLElementSaveTest, TheSavePartIs68BytesBeforeTheSpritesAtVersion48) {
    // Takes creation id 0, so the element under test gets 1 and its id field can be told from
    // zeroed bytes.
    TestElement other(0);
    TestElement element(4);
    Fill(element);
    bool saved = false;
    const std::vector<uint8_t> bytes = Save(element, 48, &saved);
    ASSERT_TRUE(saved);
    // 68 bytes of element plus the 4-byte marker that the sprite writes.
    std::vector<uint8_t> expected(72, 0);
    const std::string tag = Toolbox::MD5_string("VLElement").raw_digest();
    ASSERT_EQ(tag.size(), 16u);
    std::memcpy(expected.data(), tag.data(), 16);
    PutU32(expected, 16, 1);
    for (uint16_t i = 0; i < 5; ++i) {
        PutU16(expected, 20 + 2 * i, static_cast<uint16_t>(0x1111 * (i + 1)));
    }
    PutU32(expected, 30, 3);
    PutU16(expected, 34, 0x0405);
    PutU16(expected, 36, 222);
    expected[38] = 0;
    expected[39] = 1;
    expected[40] = 1;
    // Fields are packed without padding, so this 16-bit value sits at the odd offset 41 and the
    // floats start at 43.
    PutU16(expected, 41, 0x1003);
    PutF32(expected, 43, 1.5f);
    PutF32(expected, 47, -2.0f);
    PutF32(expected, 51, 3.0f);
    PutF32(expected, 55, 4.0f);
    PutF32(expected, 59, 5.0f);
    expected[63] = 1;
    PutU16(expected, 64, 0x0A0B);
    expected[66] = 1;
    expected[67] = 1;
    PutU32(expected, 68, Sprite(element).mulSaveMarker);
    ASSERT_EQ(bytes.size(), expected.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
    }
}

TEST_F(VLElementSaveTest, APartLoadsBackIntoAFreshElementOfTheSameId) {
    TestElement element(4);
    Fill(element);
    const std::vector<uint8_t> bytes = Save(element, 48);
    // Without the reset the loaded element would get the next id, and the creation order report
    // would break the check for no reports.
    VLElement::ResetCreationCounter();
    TestElement loaded(4);
    zrtest::ReportLog reports;
    EXPECT_TRUE(Load(loaded, bytes, 48));
    EXPECT_TRUE(reports.mvecReports.empty());
    ExpectFilled(loaded, true);
    // Saving again also covers what ExpectFilled leaves out, such as x and y of the 3-D position.
    EXPECT_EQ(Save(loaded, 48), bytes);
}

TEST_F(VLElementSaveTest, Version23HasNoReservedFlag) {
    TestElement element(4);
    Fill(element);
    const std::vector<uint8_t> bytes = Save(element, 23);
    ASSERT_EQ(bytes.size(), 67u + 4u);
    VLElement::ResetCreationCounter();
    TestElement loaded(4);
    // Set beforehand so that false after loading proves the loader cleared it.
    loaded.mbReserved = true;
    EXPECT_TRUE(Load(loaded, bytes, 23));
    ExpectFilled(loaded, false);
}

TEST_F(VLElementSaveTest, Version3DropsTwoBytesAfterTheScriptSlot) {
    TestElement element(4);
    Fill(element);
    std::vector<uint8_t> bytes = Save(element, 23);
    // Offset 66 is just behind the script slot at 64 and 65. If the loader did not skip the two
    // bytes, 0xEE would be read as the blip flag and the sprite's marker would be read from the
    // wrong place.
    bytes.insert(bytes.begin() + 66, {0xEE, 0xEE});
    VLElement::ResetCreationCounter();
    TestElement loaded(4);
    EXPECT_TRUE(Load(loaded, bytes, 3));
    ExpectFilled(loaded, false);
}

TEST_F(VLElementSaveTest, ADifferentCreationIdIsReportedAndLoadingGoesOn) {
    TestElement element(4);
    Fill(element);
    const std::vector<uint8_t> bytes = Save(element, 48);
    // The counter is deliberately not reset: the stream holds id 0 and this element has id 1.
    TestElement loaded(4);
    zrtest::ReportLog reports;
    EXPECT_TRUE(Load(loaded, bytes, 48));
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    EXPECT_EQ(reports.mvecReports[0].mstrFile, "VLelement");
    EXPECT_EQ(reports.mvecReports[0].mstrMessage, "STRENG VERBOTEN ! Creation order error !");
    EXPECT_EQ(loaded.mulCreationId, 1u) << "the element keeps its own id";
    ExpectFilled(loaded, true);
}

TEST_F(VLElementSaveTest, AStreamCutAnywhereFailsWithAReport) {
    TestElement element(4);
    Fill(element);
    const std::vector<uint8_t> bytes = Save(element, 48);
    // Tries each proper prefix, from 0 to 71 bytes.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        VLElement::ResetCreationCounter();
        TestElement loaded(4);
        zrtest::ReportLog reports;
        EXPECT_FALSE(Load(loaded, std::vector<uint8_t>(bytes.begin(), bytes.begin() + length), 48));
        ASSERT_FALSE(reports.mvecReports.empty());
        const zrtest::Report& last = reports.mvecReports.back();
        EXPECT_FALSE(last.mbFatal);
        EXPECT_EQ(last.mstrMessage.rfind("Serialize failed reason is ", 0), 0u) << last.mstrMessage;
        // Cuts at 68 to 71 leave the element's part whole and hit the sprite's marker, so the
        // sprite is the one that reports.
        EXPECT_EQ(last.mstrFile, length < 68 ? "VLelement" : "VLsprite");
    }
}

TEST_F(VLElementSaveTest, TheResultIsTheSpritesOnceTheElementsPartIsDone) {
    TestElement element(4);
    Sprite(element).mbSerializeFails = true;
    bool saved = true;
    // The element's 68 bytes are already written when the sprite fails, and only the result tells
    // the caller about it.
    EXPECT_EQ(Save(element, 48, &saved).size(), 68u);
    EXPECT_FALSE(saved);
}

}  // namespace
