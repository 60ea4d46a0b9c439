#ifndef ZOZOREV_CORE_KXSETTINGS_H
#define ZOZOREV_CORE_KXSETTINGS_H

#include <cstdint>
#include <map>
#include <string>

#include "zozorev/core/KXFile.h"

// A small set of named values kept in a text file "<name>.cfg", one "name = value" per line.
// The whole file is read at Open; reads and writes work in memory; Close and Flush replace the
// file whole (zozorev/core/KXFileReplacement.h), sorted by name and aligned on the longest name,
// when something was written, and answer false when the file could not be written.
class KXSettings {
public:
    KXSettings();
    // Writes pending changes, as Close does.
    virtual ~KXSettings();
    KXSettings(const KXSettings&) = delete;
    KXSettings& operator=(const KXSettings&) = delete;

    // Reads "<name>.cfg"; a missing file gives empty settings, created by the next writing Close.
    bool Open(const std::string& name);
    // When modified: writes the file and closes. Otherwise keeps everything open as it is. False
    // when the file could not be written (the old file is as it was): the settings then stay open
    // and modified, for a later Close (or the destructor) to write them.
    bool Close();
    // When modified: writes the file and stays open and modified. False when the file could not
    // be written, the old file being as it was.
    bool Flush();

    // False when closed or when the name is absent; the value is then untouched.
    bool ReadLongValue(const std::string& name, int32_t& value) const;
    bool ReadFloatValue(const std::string& name, float& value) const;
    bool ReadStringValue(const std::string& name, std::string& value) const;
    // "true", "false", or else whether the leading integer is above 0.
    bool ReadBoolValue(const std::string& name, bool& value) const;

    // False when closed; otherwise stores the value's text under the name.
    bool WriteLongValue(const std::string& name, int32_t value);
    bool WriteFloatValue(const std::string& name, float value);
    bool WriteStringValue(const std::string& name, const std::string& value);
    bool WriteBoolValue(const std::string& name, bool value);

    // The name and the value of a zero-terminated line: the text before and after its first '=',
    // without surrounding blanks and trailing '='. The strings are overwritten by the next call.
    const std::string& GetDescriptor(const unsigned char* line);
    const std::string& GetValue(const unsigned char* line);

private:
    const std::string* Find(const std::string& name) const;
    bool Store(const std::string& name, const std::string& text);
    void Parse(const std::string& text);
    bool WriteFile();

    std::map<std::string, std::string> mmapEntries;
    int32_t mlOpen = 0;
    int32_t mlModified = 0;
    KXFile mFile;
    std::string mstrPath;
    std::string mstrDescriptor;
    std::string mstrValue;
};

#endif
