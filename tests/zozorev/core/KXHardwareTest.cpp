#include "zozorev/core/KXHardware.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

TEST(KXHardware, ReadsTheSpeedAndTheMemoryThatLinuxTells) {
    const struct {
        const char* text;
        uint16_t speed;
    } cpuinfos[] = {
        {"processor\t: 0\nmodel name\t: Some CPU @ 2.10GHz\ncpu MHz\t\t: 2096.024\ncache size\t: 512 KB\n", 2096},
        // The first processor's; a half rounds up.
        {"cpu MHz : 1799.5\ncpu MHz : 3600.000\n", 1800},
        {"cpu MHz\t: 99999.0\n", 65535},
        // No speed line (some processors give none), a key that only begins alike, no number.
        {"processor\t: 0\nBogoMIPS\t: 50.00\n", 0},
        {"cpu MHz dynamic : 1200\n", 0},
        {"cpu MHz\t: unknown\n", 0},
        {"cpu MHz\t: 0.000\n", 0},
        {"", 0},
    };
    for (const auto& c : cpuinfos) EXPECT_EQ(KXHardware::ReadProcessorSpeed(c.text), c.speed) << c.text;
    const struct {
        const char* text;
        uint32_t megabytes;
    } meminfos[] = {
        {"MemTotal:       24682128 kB\nMemFree:         1410972 kB\n", 24103},
        {"MemFree:  1024 kB\nMemTotal:  2048 kB\n", 2},
        {"MemTotal:  1023 kB\n", 0},
        {"MemTotalish:  4096 kB\n", 0},
        {"", 0},
    };
    for (const auto& m : meminfos) EXPECT_EQ(KXHardware::ReadPhysicalMemory(m.text), m.megabytes) << m.text;
}

// The machine the tests run on: where Linux tells a speed or a memory, the probe has it.
TEST(KXHardware, TheProbeTellsWhatThisMachinesLinuxTells) {
    auto read = [](const char* path) {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    };
    const std::string cpuinfo = read("/proc/cpuinfo"), meminfo = read("/proc/meminfo");
    const KXHardware hardware;
    if (cpuinfo.find("cpu MHz") != std::string::npos) EXPECT_NE(hardware.musSpeed, 0);
    EXPECT_EQ(hardware.musSpeed, KXHardware::ReadProcessorSpeed(cpuinfo));
    if (meminfo.find("MemTotal") != std::string::npos) EXPECT_GT(hardware.mulPhysicalMemory, 0u);
    EXPECT_EQ(hardware.mulPhysicalMemory, KXHardware::ReadPhysicalMemory(meminfo));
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
