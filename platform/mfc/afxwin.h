#pragma once
// The project's MFC subset: window, dialog, GDI and control classes with MFC's names.
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/TempMap.h"
#include "platform/mfc/Types.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
