#pragma once
// Extension classes of the MFC subset.
#include "platform/mfc/afxcmn.h"
#include "platform/mfc/afxwin.h"
