/*
 * Marks a stream with the MD5 digest of a key: saving writes the digest, loading reads one and
 * compares it with the digest computed afresh.
 */
#include "zozorev/core/Toolbox.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/MD5.h"

#include <cstring>

MD5 Toolbox::MD5_string(const char* text) {
    MD5 digest;
    digest.update(reinterpret_cast<const unsigned char*>(text), static_cast<uint32_t>(std::strlen(text)));
    digest.finalize();
    return digest;
}

int32_t Toolbox::ValidateStream(KXFile& file, const char* key) {
    MD5 expected = MD5_string(key);
    if (!file.IsLoading())
        return expected.Serialize(file);
    MD5 read;
    // A failed read is reported like a digest that differs.
    if (read.Serialize(file) != KXFile::NoError || read != expected)
        KXError(true, "Toolbox", __LINE__, "Digital signature of readed stream is not valid (%s)", key);
    return 0;
}
