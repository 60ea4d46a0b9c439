#ifndef ZOZOREV_CORE_KXSTRINGTABLESOURCE_H
#define ZOZOREV_CORE_KXSTRINGTABLESOURCE_H

#include <cstdint>
#include <string>

// What the engine core asks of the resource manager: the strings of its string table
// resources. The resource manager implements it and registers itself with
// Toolbox::SetStringTableSource while it lives.
class KXStringTableSource {
public:
    virtual ~KXStringTableSource() = default;

    // Assigns string `index` of the string table resource `resource` to text and answers true;
    // answers false when the resource cannot be had or the index is not below its count.
    virtual bool GetStringForResource(int32_t resource, uint32_t index, std::wstring& text) = 0;
};

#endif
