/*
 * Forwards a redraw mode to the installed call, provided both callbacks are set and the instance
 * test passes.
 */
#include "shell/PlayerSyncDraw.h"

namespace {
PlayerInstanceTest g_hasInstance = nullptr;
PlayerDrawCall g_draw = nullptr;
}  // namespace

void InstallPlayerSyncDraw(PlayerInstanceTest hasInstance, PlayerDrawCall draw) {
    g_hasInstance = hasInstance;
    g_draw = draw;
}

bool SyncPlayerDraw(int mode) {
    if (!g_draw || !g_hasInstance || !g_hasInstance()) return false;
    g_draw(mode);
    return true;
}
