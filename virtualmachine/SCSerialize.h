// The ".scb" bytecode file in both directions: the tag "KXSCRIPT", the version 1.5 as a float,
// the class count and the class records.
//
// Reading trusts nothing: a wrong tag, a file that ends early, a length, count or size that
// cannot be right end in the fatal "Trying to load a corrupted file script file\n"; a wrong
// version and an unknown opcode in their own fatal reports.
#ifndef VIRTUALMACHINE_SCSERIALIZE_H
#define VIRTUALMACHINE_SCSERIALIZE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "virtualmachine/ClassInformations.h"

class KXFile;

class SCSerialize {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/virtualmachine/SCSerialize";

    static constexpr float kVersion = 1.5f;

    SCSerialize();
    virtual ~SCSerialize();
    SCSerialize(const SCSerialize&) = delete;
    SCSerialize& operator=(const SCSerialize&) = delete;

    // Opens the path with ".scb" appended, its leaf name matched without regard to case,
    // for reading or for writing. Prints a line on the standard output when it cannot.
    bool OpenSCB(const char* path, bool reading);
    bool CloseSCB();
    // The whole file through the file opened by OpenSCB.
    int32_t ReadSCB();
    int32_t WriteSCB();
    // The whole file through an open file object, from and to its current position.
    int32_t ReadSCB(KXFile* file);
    int32_t WriteSCB(KXFile* file);
    // The whole file, writing when `writing`; the sum of the items transferred. Writing
    // answers 0 when a transfer failed.
    int32_t Serialize(bool writing);
    // Deletes every class. Returns true.
    bool Destroy();

    const std::vector<std::unique_ptr<ClassInformations>>& GetClasses() const { return mlistClasses; }
    void AddClass(std::unique_ptr<ClassInformations> c) { mlistClasses.push_back(std::move(c)); }
    // Changes every time the classes are deleted, so that holders of a class can tell.
    uint32_t GetGeneration() const { return mulGeneration; }

private:
    int32_t Transfer(KXFile& file);

    FILE* mpStream = nullptr;
    std::unique_ptr<KXFile> mpFile;
    std::vector<std::unique_ptr<ClassInformations>> mlistClasses;
    uint32_t mulGeneration = 0;
};

// Reverses the byte order of a float in place.
void SwapFloat(float* value);

#endif
