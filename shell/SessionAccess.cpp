/*
 * Holds two borrowed pointers, set together and not freed here; without a registered state,
 * callers share one static empty SessionState.
 */
#include "shell/SessionAccess.h"

namespace {
const SessionState* g_state = nullptr;
SessionCaches* g_caches = nullptr;
}  // namespace

const SessionState& CurrentSession() {
    static const SessionState empty;
    return g_state ? *g_state : empty;
}

SessionCaches* CurrentCaches() {
    return g_caches;
}

void SetCurrentSession(const SessionState* state, SessionCaches* caches) {
    g_state = state;
    g_caches = caches;
}
