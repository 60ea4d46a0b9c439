// The engine's static functions. Each concern lives in its own source, Toolbox_<Concern>.cpp;
// reports made here name "Toolbox" as their source.
#pragma once

#include <cstdint>
#include <string>

class KXFile;
class MD5;

class Toolbox {
public:
    Toolbox() = delete;

    // Digests and stream tags (Toolbox_Streams.cpp) ----------------------------------------------

    // The finalized digest of the text's bytes up to its terminator.
    static MD5 MD5_string(const char* text);
    // Every persistent object's serializer starts with the tag of its key. Writing stores the
    // 16 digest bytes of the key and answers the transfer's result. Reading compares them with
    // the 16 bytes read and answers 0; a mismatch or a failed read is fatal.
    static int32_t ValidateStream(KXFile& file, const char* key);

    // Chunked files (Toolbox_Chunks.cpp) ----------------------------------------------------------
    // A chunk is a four-character tag, the 32-bit size of what follows the size field, a 32-bit
    // version and the content, possibly nested chunks. Every function works on a file open for
    // reading, at the position where a chunk header begins. A wrong tag, version or size is fatal.

    // Reads a chunk header and opens the chunk. Fatal when the tag or the version is not the
    // expected one, or when the declared size does not fit in what is left of the file and of
    // the enclosing chunk.
    static void ChunkStart(KXFile& file, const std::string& tag, uint32_t version);
    // Closes the innermost open chunk. Fatal when its content was not read exactly, or when no
    // chunk is open.
    static void ChunkEnd(KXFile& file);
    // Peeks at the next header: whether its tag and version are the expected ones. False when no
    // whole header is left. The position is unchanged.
    static bool ChunkIsFine(KXFile& file, const std::string& tag, uint32_t version);
    // Peeks at the tag of the next chunk; an empty text when no whole tag is left. The position
    // is unchanged.
    static std::string GetNextChunk(KXFile& file);
    // Moves past the next chunk, header and content, and answers 0. When the header cannot be
    // read or the chunk runs past the end of the file, answers the failure's code (-7 for the
    // latter) and leaves the position unchanged.
    static int32_t SkipChunk(KXFile& file);
    // The bytes left to read in the innermost open chunk (in the file when none is open).
    // Loaders bound the counts they read by it.
    static uint32_t ChunkBytesLeft(const KXFile& file);
    // The number of chunks open.
    static uint32_t ChunkDepth();
    // Test seam: forgets every open chunk (a fatal report leaves them open).
    static void ResetChunks();
};
