/*
 * Fills a table of picture identifiers by index and checks it against the archive, which may read
 * lazily loaded records to do so.
 */
#include "zozorev/render/levelresources/CResDataPictureCollection.h"

#include <cstring>

bool CResDataPictureCollection::AddPicture(uint32_t index, uint32_t pictureIdentifier) {
    if (index >= kMaxEntries) return false;
    // Index 3 on an empty table leaves entries 0 to 2 invalid, and CheckIntegrity fails until they
    // are set.
    if (m_cPictures.size() <= index) m_cPictures.resize(index + 1, m_scuInvalidIdx);
    m_cPictures[index] = pictureIdentifier;
    return true;
}

bool CResDataPictureCollection::CheckIntegrity() const {
    for (const uint32_t identifier : m_cPictures) {
        try {
            const CResDataBase* record = identifier == m_scuInvalidIdx ? nullptr : GetResource(identifier);
            // Only pictures: a collection met again would never end the check.
            if (record == nullptr || std::strcmp(record->GetTag(), "PIC ") != 0 || !record->CheckIntegrity())
                return false;
        } catch (const SSerializeError&) {
            return false;
        }
    }
    return true;
}
