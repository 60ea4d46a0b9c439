#ifndef ZOZOREV_CORE_KXHARDWARE_H
#define ZOZOREV_CORE_KXHARDWARE_H

#include <cstdint>
#include <string>

// The instruction-set extensions the media library detects.
struct KXHardwareFeatures {
    bool mbMMX = false;
    bool mb3DNow = false;
    bool mb3DNowExt = false;
    bool mbSSE = false;
    bool mbAltiVec = false;
};

// Describes the processor and the memory of the machine, for the console and the options.
// Every field is fixed at construction.
class KXHardware {
public:
    // Reads a system file's whole text; empty when it cannot be read.
    using SystemFileReader = std::string (*)(const char* path);

    // Probes the machine: SDL's feature tests, the machine name of uname, and what Linux tells of
    // the processor's speed ("/proc/cpuinfo") and of the memory ("/proc/meminfo"), read through
    // the system file reader.
    KXHardware();
    // Describes a machine with these features; a null machine name stands for a failed uname.
    KXHardware(const KXHardwareFeatures& features, const char* machine);
    virtual ~KXHardware();

    // The speed in MHz of the first processor that a text of "/proc/cpuinfo" gives ("cpu MHz"),
    // rounded and at most 65535; 0 when it gives none.
    static uint16_t ReadProcessorSpeed(const std::string& cpuinfo);
    // The total memory in megabytes that a text of "/proc/meminfo" gives ("MemTotal", in kB); 0
    // when it gives none.
    static uint32_t ReadPhysicalMemory(const std::string& meminfo);
    // Test seam: where the probe reads "/proc/cpuinfo" and "/proc/meminfo" (a processor's speed
    // changes from one read to the next); null restores the files' own reader.
    static void SetSystemFileReader(SystemFileReader reader);

    // Fixed amounts in megabytes, whatever the machine (the console's).
    static uint32_t GetAmountOfPhysicalMemory() { return 512; }
    static uint32_t GetAmountOfFreePhysicalMemory() { return 256; }
    static uint32_t GetAmountOfPageMemory() { return 256; }
    static uint32_t GetAmountOfFreePageMemory() { return 128; }

    std::string mstrDescription;
    uint32_t mulProcessorType = 0;   // the console's processor codes: 1, 5, 8, 12 (x86), 17, 18 (PowerPC)
    uint16_t musSpeed = 0;           // MHz; 0 when not measured
    uint32_t mulPhysicalMemory = 0;  // megabytes the system has; 0 when not known
    int32_t mlMMX = 0;
    int32_t ml3DNow = 0;
    int32_t ml3DNowExt = 0;
    int32_t mlSSE = 0;
    int32_t mlFPU = 1;               // every machine that runs the game has one
    int32_t mlAltiVec = 0;
    int32_t mlMultiProcessor = 0;
    int16_t msL1DataCache = 0;
    int16_t msL1InstructionCache = 0;
    int16_t msL2Cache = 0;
};

extern KXHardware ghardwareDescription;

#endif
