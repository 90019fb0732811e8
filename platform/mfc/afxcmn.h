#pragma once
// Common controls of the MFC subset: image lists and tooltips (lists, trees and headers
// join here as they are written).
#include <windows.h>
#include <commctrl.h>
#include "platform/mfc/HeaderCtrl.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/ListCtrl.h"
#include "platform/mfc/OleDataSource.h"
#include "platform/mfc/ToolTipCtrl.h"
#include "platform/mfc/TreeCtrl.h"
#include "platform/mfc/afxwin.h"
