// One bytecode file transfer in the direction of its file: the record serializers of the
// ".scb" format run the same steps through it when reading and when writing.
//
// Every value is little-endian on disk. The first transfer that fails (a short read, a write
// error, a length beyond its limit) marks the stream failed; every later transfer then does
// nothing, so a record reader stops at the first fault and its caller reports it. Strings are
// read in bounded steps, so a huge declared length costs no more memory than the file holds.
#ifndef VIRTUALMACHINE_SCSTREAM_H
#define VIRTUALMACHINE_SCSTREAM_H

#include <cstdint>
#include <string>

class KXFile;

class SCStream {
public:
    explicit SCStream(KXFile& file);

    bool IsReading() const { return mbReading; }
    bool Failed() const { return mbFailed; }
    void Fail() { mbFailed = true; }
    // The number of items transferred so far: one per value, one per byte of a string.
    int32_t GetCount() const { return mlCount; }

    void Serialize(uint8_t& value);
    void Serialize(uint32_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value);
    void Serialize(uint8_t* bytes, int32_t count);
    // A string after its length, the length one byte long (`shortLength`) or four. A read length
    // above `maxLength` fails the stream; a longer string to write is refused the same way.
    void Serialize(std::string& text, bool shortLength, uint32_t maxLength);

private:
    bool Transfer(void* bytes, int32_t count);

    KXFile& mFile;
    bool mbReading;
    bool mbFailed = false;
    int32_t mlCount = 0;
};

#endif
