// A picture record of the level resource archive ("PIC "): one 16-bit picture, written as the
// picture stream of KXPictureSixteen. The class remembers which TGA file made which record, so
// that the tools make one record per file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zozorev/render/levelresources/CResDataBase.h"

class KXPicture;
class KXPictureSixteen;

class CResDataPicture : public CResDataBase {
public:
    // A new record without picture.
    explicit CResDataPicture(uint32_t& identifier);
    // A record read from a file.
    CResDataPicture();
    // Forgets the record's file association.
    ~CResDataPicture() override;

    // Reads the TGA file into the record's picture and remembers the file for the record; an
    // empty path does nothing, and a file that cannot be read leaves the record without picture.
    void LoadFromTGA(const std::wstring& path);
    // The record first made from exactly this path.
    static bool GetIdentifier(const std::wstring& path, uint32_t& identifier);

    // Whether the record has a picture.
    bool CheckIntegrity() const override;
    void LoadResource(KXFile& file) override;
    // A record without picture cannot be saved.
    void SaveResource(KXFile& file) override;

    const KXPicture* GetPicture() const;

private:
    std::unique_ptr<KXPictureSixteen> m_pPicture;

    // Each TGA file and the record made from it.
    static std::vector<std::pair<std::wstring, uint32_t>>& m_scFileAssociations;
};
