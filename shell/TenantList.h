#pragma once
// The platform's tenant list, asked once at start-up before the login dialog opens.
#include <cstddef>
#include <vector>

#include "api/Records_User.h"

// The most tenants the login dialog offers. A broken platform sent 100,000: the dialog then
// filled its list (and logged each entry) on the UI thread for a minute and a half before it
// showed. Tenants past this are left out, and the run log says how many.
constexpr size_t kMaxTenants = 1000;

// Asks the tenant server (waiting, pumping) and fills out only when the platform answered
// with success: its named tenants in reply order, at most kMaxTenants (a tenant without a name
// can be neither shown nor chosen). False and out left empty otherwise.
bool FetchTenantList(std::vector<TenantInfo>& out);
