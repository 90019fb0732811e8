/*
 * Routes messages through tables of handler entries. Each map can name its base's map, so a lookup
 * starts at the object's own class and walks towards the empty root map defined here. Separately,
 * it keeps a list of clear functions for temporary wrapper maps and runs them on request.
 */
#include "platform/mfc/MessageMap.h"

#include <vector>
#include "platform/mfc/TempMap.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
    // Reflected commands and notifications match on code but not on id. For plain ones an entry
    // covering 100 to 110 takes id 105 and passes over 111.
    bool matchCode = message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND ||
                     message == WM_REFLECT_BASE + WM_NOTIFY;
    bool matchId = message == WM_COMMAND || message == WM_NOTIFY;
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            UINT m = e->pRegistered ? *e->pRegistered : e->nMessage;
            if (m != message) continue;
            if (matchCode && e->nCode != code) continue;
            if (matchId && (id < e->nID || id > e->nLastID)) continue;
            return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_COMMAND, (UINT)nCode, nID);
    if (!e) return FALSE;
    LRESULT r = 0;
    return e->pfn(this, nID, MAKEWPARAM(nID, nCode), 0, &r);
}

namespace {
std::vector<void (*)()>& TempMaps() {
    // Built on first use, so a registration made during static initialisation finds a constructed
    // vector.
    static std::vector<void (*)()> maps;
    return maps;
}
}  // namespace

void AfxRegisterTempMap(void (*clear)()) { TempMaps().push_back(clear); }

void AfxDeleteTempMaps() {
    for (auto clear : TempMaps()) clear();
}
