// What several of the map view's sources share.
#pragma once

// The source the sprite bank's reports name.
constexpr const char* Source = "VLframeholder";
