/*
 * Sends one waiting request for the tenants, copies the named ones from a successful reply into
 * the caller's vector up to a cap, and logs the outcome.
 */
#include "shell/TenantList.h"

#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "common/RunLog.h"

namespace {
constexpr int kTenantListCode = 70;
}  // namespace

bool FetchTenantList(std::vector<TenantInfo>& out) {
    out.clear();
    httpRequest* request = CreateRequest(kTenantListCode);
    if (!request) return false;
    SyncReceiver receiver;
    // A refused list may still carry entries: they are not the operator's tenants.
    bool ok = SendRequest(0, request, &receiver, 1) == 1 && receiver.IsSuccess();
    size_t named = 0;
    if (ok) {
        for (TenantInfo* tenant : receiver.ItemsOf<TenantInfo>()) {
            if (tenant->tenantName.empty()) continue;
            // Counting goes on past the cap for the log: 1200 named tenants give named 1200 and
            // 1000 entries.
            if (++named <= kMaxTenants) out.push_back(*tenant);
        }
    }
    // The entries kept were copied by value, so releasing the reply cannot touch them.
    receiver.ReleaseAll();
    if (!ok)
        WriteRunLog(L"租户列表：获取失败");
    else if (named > out.size())
        WriteRunLog(L"租户列表：平台给出 %d 个，只取前 %d 个", (int)named, (int)out.size());
    else
        WriteRunLog(L"租户列表：%d 个", (int)out.size());
    return ok;
}
