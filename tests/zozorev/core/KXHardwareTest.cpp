/*
 * Checks how KXHardware describes a processor and reads its speed and memory. Objects built from
 * given features test the description and type by themselves, and the two text parsers are fed
 * samples of the Linux system files. Probing objects are then tested with a replaced file reader,
 * whose fixed texts make the results repeatable, and finally on the real machine. The reader is
 * process-wide, so it has to be installed before an object is constructed and taken out
 * afterwards.
 */
#include "zozorev/core/KXHardware.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    // Without a machine name the description starts with a generic one chosen from the flags: MMX
    // and SSE give "Generic x86", no flags give "Generic PowerPC". A given name is used as it is,
    // followed by the features.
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
        // An object built from given features does not probe, so its speed and cache remain 0.
        EXPECT_EQ(hardware.musSpeed, 0);
        EXPECT_EQ(hardware.msL2Cache, 0);
    }
}

TEST(KXHardware, ReadsTheSpeedAndTheMemoryThatLinuxTells) {
    // The speed is rounded to the nearest whole number, so 1799.5 becomes 1800, and it is capped
    // at 65535, the most a uint16_t can hold. Zero means that no usable speed was found.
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
    // Kilobytes are divided by 1024 and the rest is dropped: 24682128 kB gives 24103, and 1023 kB
    // gives 0. The key must match in full, but its line may stand anywhere.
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

// The probe reads the speed and the memory from the system files' texts, given here by a reader
// of the test's own: the same machine description each time, whatever the processor's speed does
// meanwhile.
std::vector<std::string> gAskedFiles;
// The texts that FixedSystemFile hands out; a test sets them before it constructs the object.
std::string gCpuinfo, gMeminfo;

// Notes each path it is asked for, in order, so a test can check which files were read. An unknown
// path gets an empty text.
std::string FixedSystemFile(const char* path) {
    gAskedFiles.emplace_back(path);
    const std::string name(path);
    return name == "/proc/cpuinfo" ? gCpuinfo : name == "/proc/meminfo" ? gMeminfo : std::string();
}

class KXHardwareProbe : public ::testing::Test {
protected:
    void SetUp() override {
        gAskedFiles.clear();
        KXHardware::SetSystemFileReader(&FixedSystemFile);
    }
    // The reader is taken out again so that the fixed texts do not reach probes made by other
    // tests.
    void TearDown() override { KXHardware::SetSystemFileReader(nullptr); }
};

TEST_F(KXHardwareProbe, TellsTheSpeedAndTheMemoryOfTheSystemFilesTexts) {
    const struct {
        const char* cpuinfo;
        const char* meminfo;
        uint16_t speed;
        uint32_t megabytes;
    } cases[] = {
        {"processor\t: 0\ncpu MHz\t\t: 2096.024\n", "MemTotal:       24682128 kB\n", 2096, 24103},
        {"processor\t: 0\ncpu MHz\t\t: 3412.7\n", "MemTotal:       24682128 kB\n", 3413, 24103},
        // A machine whose Linux tells neither leaves both out, never a wrong figure.
        {"processor\t: 0\nBogoMIPS\t: 50.00\n", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cpuinfo);
        gCpuinfo = c.cpuinfo;
        gMeminfo = c.meminfo;
        // SetUp runs once for the whole test, so the list has to be emptied for each row.
        gAskedFiles.clear();
        const KXHardware hardware;
        EXPECT_EQ(hardware.musSpeed, c.speed);
        EXPECT_EQ(hardware.mulPhysicalMemory, c.megabytes);
        // The comparison is exact: one request per file, with the processor's file first.
        EXPECT_EQ(gAskedFiles, (std::vector<std::string>{"/proc/cpuinfo", "/proc/meminfo"}));
    }
}

// The machine the tests run on: where its Linux tells a speed or a memory, the probe has one.
TEST(KXHardware, TheProbeTellsASpeedAndAMemoryWhereThisMachinesLinuxTellsThem) {
    // Reads the files independently of the class. A file that cannot be opened gives an empty
    // text, which both parsers turn into 0, and the check below is then skipped.
    auto read = [](const char* path) {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    };
    const std::string cpuinfo = read("/proc/cpuinfo"), meminfo = read("/proc/meminfo");
    const KXHardware hardware;
    if (KXHardware::ReadProcessorSpeed(cpuinfo) != 0) {
        // The figures are not compared with each other, as the speed may change between the two
        // readings.
        EXPECT_NE(hardware.musSpeed, 0);
    }
    if (KXHardware::ReadPhysicalMemory(meminfo) != 0) {
        EXPECT_GT(hardware.mulPhysicalMemory, 0u);
    }
}

TEST(KXHardware, ProbedMachineAgreesWithItsFlagsAndFixedMemory) {
    KXHardware hardware;
    EXPECT_FALSE(hardware.mstrDescription.empty());
    // Rebuilding from the probed flags without a machine name must give the same type, which shows
    // that the type follows from the flags and not from the name.
    KXHardware same(Features(hardware.mlMMX, hardware.ml3DNow, hardware.ml3DNowExt, hardware.mlSSE,
                             hardware.mlAltiVec),
                    nullptr);
    EXPECT_EQ(hardware.mulProcessorType, same.mulProcessorType);
    // These four figures are constants that do not depend on the memory the probe found.
    EXPECT_EQ(KXHardware::GetAmountOfPhysicalMemory(), 512u);
    EXPECT_EQ(KXHardware::GetAmountOfFreePhysicalMemory(), 256u);
    EXPECT_EQ(KXHardware::GetAmountOfPageMemory(), 256u);
    EXPECT_EQ(KXHardware::GetAmountOfFreePageMemory(), 128u);
}

}  // namespace
