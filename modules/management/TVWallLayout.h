#pragma once
// The TV wall's record in the saved module layout: written when the panel closes, in the slot
// the main frame's restore reads for module 9, and only into a layout file that exists.
#include <cstdint>

#include <windows.h>

#include "shell/SessionContext.h"

constexpr int kTvWallModuleId = 9;

SessionContextRecord MakeTvWallLayoutRecord(bool visible, int tabPosition, uint32_t gridValue);
bool WriteTvWallLayout(bool visible, int tabPosition, uint32_t gridValue, const WCHAR* path = kSessionContextFile);
