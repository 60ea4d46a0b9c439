// The current mission's level description as the menus read it (the pop-up texts, the
// debriefings, the short briefings): the description record the engine holds for the mission
// being played, and its strings from the resource files.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/render/levelresources/CResDescrManager.h"

namespace VLLevelTexts {

// The record of the current mission; null without an engine or a description.
CResDescrManager::SResDescLevel* CurrentLevel();
// Whether the resource files hold the string table (false without a resource manager).
bool HasTextResource(uint32_t resource);
// String `index` of the table; false when there is none.
bool GetString(uint32_t resource, uint32_t index, std::wstring& text);
// The engine's frame counter; 0 without an engine.
uint32_t GetFrameCounter();

}  // namespace VLLevelTexts
