#pragma once
// The platform's tenant list, asked once at start-up before the login dialog opens.
#include <vector>

#include "api/Records_User.h"

// Asks the tenant server (waiting, pumping) and fills out only when the platform answered
// with success; false and out left empty otherwise.
bool FetchTenantList(std::vector<TenantInfo>& out);
