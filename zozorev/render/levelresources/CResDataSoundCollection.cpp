/*
 * Checks a sample table: the inherited test refuses empty names, then each name must exist as a
 * file.
 */
#include "zozorev/render/levelresources/CResDataSoundCollection.h"

#include "zozorev/core/KXFile.h"

bool CResDataSoundCollection::CheckIntegrity() const {
    if (!CResDataStringArray::CheckIntegrity()) return false;
    for (const std::string& name : m_cStrings)
        if (!KXFile::Exists(name)) return false;
    return true;
}
