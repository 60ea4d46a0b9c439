// A picture collection record of the level resource archive ("PICC"): the identifiers of picture
// records, by index. The archive neither reads nor writes collections: the resource files' "PICC"
// records hold the pictures themselves, which a list of identifiers is not, so a collection
// serves the tools' checks only and makes Save fail.
#pragma once

#include <cstdint>
#include <vector>

#include "zozorev/render/levelresources/CResDataBase.h"

class CResDataPictureCollection : public CResDataBase {
public:
    // Indices at or above this are refused.
    static constexpr uint32_t kMaxEntries = 0xFFFF;

    explicit CResDataPictureCollection(uint32_t& identifier) : CResDataBase("PICC", identifier) {}

    // Stores the picture identifier at the index; the entries made between the old end and the
    // index hold the invalid index. False for an index of kMaxEntries or more.
    bool AddPicture(uint32_t index, uint32_t pictureIdentifier);
    const std::vector<uint32_t>& GetPictures() const { return m_cPictures; }

    // Every entry names a picture record of the archive that passes its own check.
    bool CheckIntegrity() const override;
    void LoadResource(KXFile&) override { throw SSerializeError(); }
    void SaveResource(KXFile&) override { throw SSerializeError(); }

private:
    std::vector<uint32_t> m_cPictures;
};
