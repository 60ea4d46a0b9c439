/*
 * Keeps the program's one set of level resource records and moves it between memory and a resource
 * file. A record's identifier is the base plus its index in the array, and lookup, loading and
 * saving rest on that. Load reads all records and closes the file or, when lazy, reads just the
 * position table and the base, after which GetResource reads a record at its first request. Save
 * first pulls in what is still unread, then writes the whole set. Failed file calls become
 * SSerializeError, which Load passes on and Save turns into false.
 */
#include "zozorev/render/levelresources/CResDataBase.h"

#include <cstring>

#include "zozorev/core/KXFile.h"
#include "zozorev/render/levelresources/CResDataPicture.h"
#include "zozorev/render/levelresources/CResDataSoundCollection.h"
#include "zozorev/render/levelresources/CResDataText.h"

std::vector<std::unique_ptr<CResDataBase>> CResDataBase::m_cResourceArray;
std::vector<uint32_t> CResDataBase::m_cResourceFilePosition;
KXFile CResDataBase::m_cArchive;
bool CResDataBase::m_bArchiveOpen = false;
uint32_t CResDataBase::m_ulBaseIdentifier = 0;

namespace {

constexpr uint32_t kVersion = 256;
// A record's tag, identifier and flags; a header's magic, version and count.
constexpr uint32_t kRecordHeaderSize = 12;
constexpr uint32_t kHeaderSize = 12;

void Check(int32_t result) {
    if (result != 0) throw CResDataBase::SSerializeError();
}

uint32_t ReadValue(KXFile& file) {
    uint32_t value = 0;
    Check(file.Serialize(&value, 4));
    return value;
}

void WriteValue(KXFile& file, uint32_t value) { Check(file.Serialize(&value, 4)); }

}  // namespace

CResDataBase::CResDataBase(const char* tag, uint32_t& identifier) {
    // The fifth byte of m_acTag stays 0, so GetTag gives a string that strcmp can take.
    std::memcpy(m_acTag, tag, 4);
    AddResource(this);
    identifier = m_ulIdentifier;
}

CResDataBase::CResDataBase() = default;

void CResDataBase::AddResource(CResDataBase* record) {
    if (m_cResourceArray.size() == m_scuInvalidIdx) throw SMaxObjReachedException();
    record->m_ulIdentifier = static_cast<uint32_t>(m_cResourceArray.size()) + m_ulBaseIdentifier;
    m_cResourceArray.emplace_back(record);
}

CResDataBase* CResDataBase::GetResource(uint32_t identifier) {
    // An identifier below the base wraps to a huge index and fails the range test: 5 with base 10
    // gives 4294967291.
    const uint32_t index = identifier - m_ulBaseIdentifier;
    if (index >= m_cResourceArray.size()) return nullptr;
    std::unique_ptr<CResDataBase>& slot = m_cResourceArray[index];
    if (slot == nullptr && m_bArchiveOpen) {
        if (index >= m_cResourceFilePosition.size()) throw SSerializeError();
        Check(m_cArchive.Skip(static_cast<int32_t>(m_cResourceFilePosition[index]), KXFile::FromStart));
        std::unique_ptr<CResDataBase> record = CreateResourceFromFile(m_cArchive);
        // The slot is filled only once the file's identifier matches, so after a failed read it
        // stays null and the next request tries again.
        if (record->m_ulIdentifier != identifier) throw SSerializeError();
        slot = std::move(record);
    }
    return slot.get();
}

// The base stays as it was; pointers handed out by GetResource dangle afterwards.
void CResDataBase::RemoveAll() {
    m_cResourceArray.clear();
    m_cResourceFilePosition.clear();
    if (m_bArchiveOpen) m_cArchive.Close();
    m_bArchiveOpen = false;
}

void CResDataBase::SetBaseIdentifier(uint32_t base) {
    // Held records carry identifiers from the old base, which would no longer match their index,
    // so they go first.
    RemoveAll();
    m_ulBaseIdentifier = base;
}

// Records made here by the default constructors are not registered; the caller owns the result and
// puts it in its slot.
std::unique_ptr<CResDataBase> CResDataBase::CreateResourceFromFile(KXFile& file) {
    char tag[4] = {};
    Check(file.Serialize(tag, 4));
    std::unique_ptr<CResDataBase> record;
    if (std::memcmp(tag, "TEXT", 4) == 0)
        record = std::make_unique<CResDataText>();
    else if (std::memcmp(tag, "PIC ", 4) == 0)
        record = std::make_unique<CResDataPicture>();
    else if (std::memcmp(tag, "WAVE", 4) == 0)
        record = std::make_unique<CResDataSoundCollection>();
    else
        throw SSerializeError();
    std::memcpy(record->m_acTag, tag, 4);
    record->m_ulIdentifier = ReadValue(file);
    record->m_ulFlags = ReadValue(file);
    record->LoadResource(file);
    return record;
}

bool CResDataBase::Load(const std::string& path, bool lazy) {
    RemoveAll();
    if (m_cArchive.Open(path, KXFile::ModeRead) != KXFile::NoError) return false;
    m_bArchiveOpen = true;
    try {
        char magic[4] = {};
        Check(m_cArchive.Serialize(magic, 4));
        if (std::memcmp(magic, "SRES", 4) != 0 || ReadValue(m_cArchive) != kVersion) throw SSerializeError();
        LoadRecords(ReadValue(m_cArchive), lazy);
    } catch (...) {
        RemoveAll();
        throw;
    }
    return true;
}

void CResDataBase::LoadRecords(uint32_t count, bool lazy) {
    const uint32_t size = m_cArchive.GetSize();
    // Each record takes at least its 12-byte header, so too high a count is refused before
    // anything is sized by it: a 100-byte file can hold 7 at most.
    if (count > (size - kHeaderSize) / kRecordHeaderSize) throw SSerializeError();
    if (count == 0) {
        // An empty archive has nothing to read later.
        RemoveAll();
        m_ulBaseIdentifier = 0;
        return;
    }
    if (lazy) {
        // The trailer gives the position table, which must lie between the records and it.
        Check(m_cArchive.Skip(-4, KXFile::FromEnd));
        const uint32_t table = ReadValue(m_cArchive);
        // With two records ending at byte 60, the table starts at 60, the file is 72 bytes long
        // and (72 - 4 - 60) / 4 = 2 entries fit.
        if (table < kHeaderSize || table > size - 4 || (size - 4 - table) / 4 < count) throw SSerializeError();
        Check(m_cArchive.Skip(static_cast<int32_t>(table), KXFile::FromStart));
        m_cResourceFilePosition.resize(count);
        for (uint32_t& position : m_cResourceFilePosition) position = ReadValue(m_cArchive);
        m_cResourceArray.resize(count);
        // The first record's identifier, four bytes after its tag position, is the base; the test
        // keeps those four bytes inside the file.
        if (m_cResourceFilePosition[0] > size - 8) throw SSerializeError();
        Check(m_cArchive.Skip(static_cast<int32_t>(m_cResourceFilePosition[0] + 4), KXFile::FromStart));
        m_ulBaseIdentifier = ReadValue(m_cArchive);
        return;
    }
    m_cResourceArray.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CResDataBase> record = CreateResourceFromFile(m_cArchive);
        if (i == 0) m_ulBaseIdentifier = record->m_ulIdentifier;
        // The first record sets the base; the rest may come in another order as long as each fills
        // a free slot. With base 500 and count 3, the sequence 500, 502, 501 loads, while 499 or a
        // second 501 is refused.
        const uint32_t index = record->m_ulIdentifier - m_ulBaseIdentifier;
        if (index >= count || m_cResourceArray[index] != nullptr) throw SSerializeError();
        m_cResourceArray[index] = std::move(record);
    }
    m_cArchive.Close();
    m_bArchiveOpen = false;
}

bool CResDataBase::Save(const std::string& path) {
    try {
        // Every record is read first: the archive being read may be the file written.
        for (uint32_t i = 0; i < m_cResourceArray.size(); ++i)
            if (GetResource(m_ulBaseIdentifier + i) == nullptr) throw SSerializeError();
    } catch (const SSerializeError&) {
        return false;
    }
    if (m_bArchiveOpen) m_cArchive.Close();
    m_bArchiveOpen = false;
    m_cResourceFilePosition.clear();

    KXFile file;
    if (file.Open(path, KXFile::ModeWrite) != KXFile::NoError) return false;
    try {
        Check(file.Serialize("SRES", 4));
        WriteValue(file, kVersion);
        WriteValue(file, GetResourceCnt());
        std::vector<uint32_t> positions;
        for (const std::unique_ptr<CResDataBase>& record : m_cResourceArray) {
            positions.push_back(file.Tell());
            Check(file.Serialize(record->m_acTag, 4));
            WriteValue(file, record->m_ulIdentifier);
            WriteValue(file, record->m_ulFlags);
            record->SaveResource(file);
        }
        const uint32_t table = file.Tell();
        for (const uint32_t position : positions) WriteValue(file, position);
        // LoadRecords finds the table through this value, four bytes before the end, so nothing
        // may follow it.
        WriteValue(file, table);
    } catch (const SSerializeError&) {
        file.Close();
        KXFile::Delete(path);
        return false;
    }
    file.Close();
    return true;
}
