// Fuzzes the readers of the shared record forms: narrow and wide strings, vectors of 32-bit
// values and script references. The input is a sequence of records, each a kind byte (its value
// modulo 4: string, wide string, vector, script reference) and the record; reading stops at the
// first failure. A script reference with an empty class name ends in a fatal report, whose
// termination callback throws back here.
#include "fuzz/FuzzInput.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct ScriptedElement {
    bool Bind(const std::string& name) {
        if (name.empty()) std::abort();  // an empty name never reaches the bind
        return true;
    }
    void AttachScriptInterface() {}
};

bool ReadRecord(KXFile& file) {
    uint8_t kind = 0;
    if (file.Serialize(static_cast<const void*>(&kind), 1) != KXFile::NoError) return false;
    switch (kind % 4) {
        case 0: {
            std::string text;
            if (!Toolbox::SerializeString(file, text)) return false;
            if (text.find('\0') != std::string::npos) std::abort();
            return true;
        }
        case 1: {
            std::wstring text;
            if (!Toolbox::SerializeWideString(file, text)) return false;
            for (wchar_t c : text) {
                if (c == 0 || static_cast<uint32_t>(c) > 0xFFFF) std::abort();
            }
            return true;
        }
        case 2: {
            std::vector<uint32_t> values;
            return Toolbox::SerializeArray(file, values, "VLProfileManager");
        }
        default: {
            ScriptedElement element;
            Toolbox::InitializeScriptFromStream(file, &element, "VLElementScroll");
            return true;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, [size](KXFile& file) {
        while (ReadRecord(file)) {
            if (file.GetPosition() > size) std::abort();
        }
    });
    return 0;
}
