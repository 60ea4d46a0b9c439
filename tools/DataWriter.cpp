/*
 * Writes through a KXFile and keeps the first error text in mError. Puts test IsFine before
 * touching the file and pass the result through Check, so one failure turns later puts into
 * no-ops.
 */
#include "tools/DataWriter.h"

DataWriter::DataWriter(KXFile& file) : mFile(file) {
    if (!file.IsOpen() || file.IsLoading())
        Fail("the file is not open for writing");
}

bool DataWriter::PutBytes(const void* data, uint32_t length) {
    return IsFine() && Check(mFile.Serialize(data, static_cast<int32_t>(length)));
}

uint32_t DataWriter::PutPlaceholder() {
    const uint32_t position = mFile.Tell();
    Put<uint32_t>(0);
    return position;
}

bool DataWriter::Patch(uint32_t position, uint32_t value) {
    if (!IsFine())
        return false;
    // Read before seeking, because writing the value moves the file position.
    const uint32_t back = mFile.Tell();
    return Check(mFile.Skip(static_cast<int32_t>(position), KXFile::FromStart)) && Put(value) &&
           Check(mFile.Skip(static_cast<int32_t>(back), KXFile::FromStart));
}

bool DataWriter::Fail(const std::string& error) {
    if (IsFine())
        mError = error;
    return false;
}

bool DataWriter::Check(int32_t result) {
    return result == KXFile::NoError || Fail(mFile.TranslateLastError());
}
