#pragma once
// Common controls of the MFC subset: image lists and tooltips (lists, trees and headers
// join here as they are written).
#include <commctrl.h>
#include "platform/mfc/ImageList.h"
#include "platform/mfc/ToolTipCtrl.h"
#include "platform/mfc/afxwin.h"
