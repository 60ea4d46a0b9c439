#include "zozorev/core/KXHardware.h"

#include <gtest/gtest.h>

namespace {

struct HardwareCase {
    KXHardwareFeatures features;
    const char* machine;
    const char* description;
    uint32_t type;
};

KXHardwareFeatures Features(bool mmx, bool threeDNow, bool threeDNowExt, bool sse, bool altiVec) {
    KXHardwareFeatures features;
    features.mbMMX = mmx;
    features.mb3DNow = threeDNow;
    features.mb3DNowExt = threeDNowExt;
    features.mbSSE = sse;
    features.mbAltiVec = altiVec;
    return features;
}

TEST(KXHardware, DescribesTheProcessorFromItsFeatures) {
    const HardwareCase cases[] = {
        {Features(false, false, false, false, true), "ppc", "ppc G4/G5 (ALTIVEC)", 18},
        {Features(false, false, false, false, false), nullptr, "Generic PowerPC", 17},
        {Features(true, false, false, true, false), nullptr, "Generic x86 MMX SSE", 5},
        {Features(true, true, true, true, false), "i686", "i686 MMX SSE 3DNow 3DNow2", 12},
        {Features(true, false, false, false, false), "i586", "i586 MMX", 1},
        {Features(true, true, false, false, false), "k6", "k6 MMX 3DNow", 8},
        // Extended 3DNow! alone does not make an x86 machine.
        {Features(false, false, true, false, false), "x", "x", 17},
    };
    for (const HardwareCase& c : cases) {
        KXHardware hardware(c.features, c.machine);
        EXPECT_EQ(hardware.mstrDescription, c.description);
        EXPECT_EQ(hardware.mulProcessorType, c.type) << c.description;
        EXPECT_EQ(hardware.musSpeed, 0);
        EXPECT_EQ(hardware.msL2Cache, 0);
    }
}

TEST(KXHardware, ProbedMachineAgreesWithItsFlagsAndFixedMemory) {
    KXHardware hardware;
    EXPECT_FALSE(hardware.mstrDescription.empty());
    KXHardware same(Features(hardware.mlMMX, hardware.ml3DNow, hardware.ml3DNowExt, hardware.mlSSE,
                             hardware.mlAltiVec),
                    nullptr);
    EXPECT_EQ(hardware.mulProcessorType, same.mulProcessorType);
    EXPECT_EQ(KXHardware::GetAmountOfPhysicalMemory(), 512u);
    EXPECT_EQ(KXHardware::GetAmountOfFreePhysicalMemory(), 256u);
    EXPECT_EQ(KXHardware::GetAmountOfPageMemory(), 256u);
    EXPECT_EQ(KXHardware::GetAmountOfFreePageMemory(), 128u);
}

}  // namespace
