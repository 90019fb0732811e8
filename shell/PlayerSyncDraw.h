#pragma once
// The closed-library player's "draw now" call, which the main frame makes when it moves and
// the exit question makes when it opens. The voice back-ends install the call together with a
// test for the library instance (tests install a recorder), and the call is made only while
// that instance exists (a voice start-up that failed leaves none).
using PlayerInstanceTest = bool (*)();
using PlayerDrawCall = void (*)(int mode);

void InstallPlayerSyncDraw(PlayerInstanceTest hasInstance, PlayerDrawCall draw);
// Asks the player library to redraw; true when the call was made.
bool SyncPlayerDraw(int mode);
