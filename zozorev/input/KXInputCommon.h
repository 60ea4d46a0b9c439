// What several of the input sources share.
#pragma once

#include <cstdint>

// The Escape key's code.
constexpr uint32_t kEscape = 27;
