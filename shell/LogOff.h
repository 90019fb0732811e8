#pragma once
// Logging off from the personal-centre menu: asks first; on yes the main window goes (with
// the logout and the exit steps) and, where the program folder provides them, "LogOff.bat"
// starts the client again for the next login.
#include "platform/mfc/afxwin.h"

// True when the operator confirmed and the main window was destroyed.
bool LogOffAndRestart(CWnd* mainWnd);
