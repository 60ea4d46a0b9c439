// The string records of the level resource archive: a table of texts by index, stored as a u16
// count and, per text, a u16 length and its characters (bytes for narrow texts, UTF-16 units for
// wide ones). A text read back stops at its first zero character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/levelresources/CResDataBase.h"

template <typename S>
class CResDataStringArray : public CResDataBase {
public:
    // The file's counts and lengths are 16-bit: indices at or above this are refused.
    static constexpr uint32_t kMaxEntries = 0xFFFF;

    CResDataStringArray() = default;
    CResDataStringArray(const char* tag, uint32_t& identifier) : CResDataBase(tag, identifier) {}

    // Stores the text at the index, the table growing with empty texts as needed. False for an
    // index of kMaxEntries or more.
    bool AddString(uint32_t index, const S& text) {
        if (index >= kMaxEntries) return false;
        if (m_cStrings.size() <= index) m_cStrings.resize(index + 1);
        m_cStrings[index] = text;
        return true;
    }
    const std::vector<S>& GetStrings() const { return m_cStrings; }

    // No text is empty.
    bool CheckIntegrity() const override {
        for (const S& text : m_cStrings)
            if (text.empty()) return false;
        return true;
    }

    void LoadResource(KXFile& file) override {
        uint16_t count = 0;
        if (file.Serialize(&count, 2) != KXFile::NoError || count > BytesLeft(file) / 2) throw SSerializeError();
        m_cStrings.assign(count, S());
        for (S& text : m_cStrings)
            if (!Transfer(file, text)) throw SSerializeError();
    }

    void SaveResource(KXFile& file) override {
        uint16_t count = static_cast<uint16_t>(m_cStrings.size());
        if (m_cStrings.size() > kMaxEntries || file.Serialize(&count, 2) != KXFile::NoError) throw SSerializeError();
        for (S text : m_cStrings)
            if (text.size() > kMaxEntries || !Transfer(file, text)) throw SSerializeError();
    }

protected:
    std::vector<S> m_cStrings;

private:
    static uint32_t BytesLeft(const KXFile& file) {
        return file.GetPosition() < file.GetSize() ? file.GetSize() - file.GetPosition() : 0;
    }
    static bool Transfer(KXFile& file, std::string& text) { return Toolbox::SerializeString(file, text); }
    static bool Transfer(KXFile& file, std::wstring& text) { return Toolbox::SerializeWideString(file, text); }
};
