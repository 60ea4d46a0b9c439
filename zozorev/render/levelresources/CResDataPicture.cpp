/*
 * Fills a record's 16-bit picture from a TGA file or from the archive's stream, and writes it back
 * to such a stream. A list shared by all picture records pairs each loaded path with its record's
 * identifier: LoadFromTGA adds the pair, GetIdentifier searches for it and the destructor removes
 * it.
 */
#include "zozorev/render/levelresources/CResDataPicture.h"

#include <algorithm>

#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/KXPictureTarga.h"
#include "zozorev/render/levelresources/Wide2Ansi.h"

// Never destroyed: records that the archive deletes while the program ends still look into it.
std::vector<std::pair<std::wstring, uint32_t>>& CResDataPicture::m_scFileAssociations =
    *new std::vector<std::pair<std::wstring, uint32_t>>();

CResDataPicture::CResDataPicture(uint32_t& identifier) : CResDataBase("PIC ", identifier) {}

CResDataPicture::CResDataPicture() = default;

CResDataPicture::~CResDataPicture() {
    const auto association =
        std::find_if(m_scFileAssociations.begin(), m_scFileAssociations.end(),
                     [this](const std::pair<std::wstring, uint32_t>& entry) { return entry.second == m_ulIdentifier; });
    if (association != m_scFileAssociations.end()) m_scFileAssociations.erase(association);
}

void CResDataPicture::LoadFromTGA(const std::wstring& path) {
    if (path.empty()) return;
    std::string narrow;
    KXPictureTarga targa;
    // All tests come before the first change, so a failed read keeps the record's picture as it
    // was and adds no pair to the list.
    if (!g_Wide2Ansi(path.c_str(), narrow) || !targa.LoadFromFile(narrow) || !targa.IsValid()) return;
    if (m_pPicture == nullptr) m_pPicture = std::make_unique<KXPictureSixteen>();
    m_pPicture->Clone(targa);
    m_scFileAssociations.emplace_back(path, m_ulIdentifier);
}

// Paths are compared character by character, so a.tga and ./a.tga count as two files; without a
// match the identifier is left untouched.
bool CResDataPicture::GetIdentifier(const std::wstring& path, uint32_t& identifier) {
    for (const auto& [file, id] : m_scFileAssociations) {
        if (file == path) {
            identifier = id;
            return true;
        }
    }
    return false;
}

bool CResDataPicture::CheckIntegrity() const { return m_pPicture != nullptr && m_pPicture->IsValid(); }

void CResDataPicture::LoadResource(KXFile& file) {
    if (m_pPicture == nullptr) m_pPicture = std::make_unique<KXPictureSixteen>();
    if (!m_pPicture->LoadFromStream(file)) throw SSerializeError();
}

void CResDataPicture::SaveResource(KXFile& file) {
    // CheckIntegrity comes first because it rules out a null picture.
    if (!CheckIntegrity() || !m_pPicture->SaveToStream(file)) throw SSerializeError();
}

const KXPicture* CResDataPicture::GetPicture() const { return m_pPicture.get(); }
