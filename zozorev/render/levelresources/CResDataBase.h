// The level resource archive: the authoring side of the "SRES" resource files. One archive per
// program, an in-memory set of typed records with consecutive identifiers from a base, which the
// level description tools fill and which is written to, or read from, a resource file that the
// resource manager attaches.
//
// The archive's file is an "SRES" file ("SRES", u32 256, u32 record count, then each record's
// tag, u32 identifier, u32 flags and body, in identifier order from the base) followed by a
// position table, one u32 file position of each record's tag, and last the u32 position of that
// table. The resource manager never looks past the last record.
//
// A record made with the tag constructor registers itself and is owned by the archive from then
// on, so it is always made with new and never deleted by its maker; RemoveAll deletes them.
// Failures inside loading and saving throw SSerializeError; running out of identifiers throws
// SMaxObjReachedException.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KXFile;

class CResDataBase {
public:
    struct SSerializeError {};
    struct SMaxObjReachedException {};

    // The invalid index and identifier.
    static constexpr uint32_t m_scuInvalidIdx = 0xFFFFFFFF;

    // A new record: registered with the next identifier, returned in `identifier`.
    CResDataBase(const char* tag, uint32_t& identifier);
    // A record read from a file; the reader places it.
    CResDataBase();
    CResDataBase(const CResDataBase&) = delete;
    CResDataBase& operator=(const CResDataBase&) = delete;

    virtual bool CheckIntegrity() const = 0;
    virtual ~CResDataBase() = default;
    // The body after the flags word, in the file's direction.
    virtual void LoadResource(KXFile& file) = 0;
    virtual void SaveResource(KXFile& file) = 0;

    uint32_t GetIdentifier() const { return m_ulIdentifier; }
    const char* GetTag() const { return m_acTag; }
    uint32_t GetFlags() const { return m_ulFlags; }

    // Registers the record under the next identifier, which the record takes.
    static void AddResource(CResDataBase* record);
    // The record of the identifier; null outside the archive. A lazily loaded record is read now.
    static CResDataBase* GetResource(uint32_t identifier);
    static uint32_t GetResourceCnt() { return static_cast<uint32_t>(m_cResourceArray.size()); }
    static uint32_t GetBaseIdentifier() { return m_ulBaseIdentifier; }
    // Whether the archive file stays open for records not read yet.
    static bool IsArchiveOpen() { return m_bArchiveOpen; }
    // Deletes every record and closes the archive file.
    static void RemoveAll();
    static void SetBaseIdentifier(uint32_t base);
    // Reads one record, tag first: "TEXT", "PIC " or "WAVE".
    static std::unique_ptr<CResDataBase> CreateResourceFromFile(KXFile& file);

    // Replaces the archive with a file's records, all at once or, when `lazy`, each when first
    // asked for (the file stays open meanwhile). False when the file cannot be opened; a file
    // that cannot be read throws SSerializeError and leaves the archive empty.
    static bool Load(const std::string& path, bool lazy);
    // Writes every record, then the position table. False, with no file left, on any failure.
    static bool Save(const std::string& path);

protected:
    char m_acTag[5] = {};
    uint32_t m_ulIdentifier = m_scuInvalidIdx;
    uint32_t m_ulFlags = 0;

private:
    static void LoadRecords(uint32_t count, bool lazy);

    static std::vector<std::unique_ptr<CResDataBase>> m_cResourceArray;
    static std::vector<uint32_t> m_cResourceFilePosition;
    static KXFile m_cArchive;
    static bool m_bArchiveOpen;
    static uint32_t m_ulBaseIdentifier;
};
