// What several of the input sources share.
#pragma once

#include <cstdint>

namespace kxinput {

// The Escape key's code.
constexpr uint32_t kEscape = 27;

}  // namespace kxinput
