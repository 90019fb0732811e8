#pragma once
// How module code reaches the running session without the application object: the read-only
// state of the login and the shared caches. The application registers both for its whole
// life (tests register their own); outside a session the state is empty and the caches hold
// nothing. UI thread, except the caches' own thread-safe readers.
#include "shell/SessionState.h"

class SessionCaches;

// The logged-in session's state; an empty state (no user) when nothing is registered.
const SessionState& CurrentSession();
// The shared holders and query starters; null when nothing is registered.
SessionCaches* CurrentCaches();
// Registers (or, with nulls, withdraws) what the two functions above return. The owner
// withdraws before state or caches go.
void SetCurrentSession(const SessionState* state, SessionCaches* caches);
