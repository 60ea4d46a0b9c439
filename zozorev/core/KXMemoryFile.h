// Transfers over bytes held in memory through the system's file object: a writer's output kept as
// bytes, and bytes read back by a reader, with no file on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class KXFile;

namespace KXMemoryFile {

using Transfer = std::function<bool(KXFile&)>;

// Runs `transfer` over an empty memory file in the writing direction; its bytes in `bytes` when
// it answers true (else `bytes` is empty) and its answer.
bool Write(const Transfer& transfer, std::vector<uint8_t>& bytes);
// Runs `transfer` over the first `size` bytes of `bytes` in the reading direction; false when
// there is nothing to read, or as `transfer` answers.
bool Read(const std::vector<uint8_t>& bytes, size_t size, const Transfer& transfer);

}  // namespace KXMemoryFile
