#pragma once
// Logging off from the personal-centre menu: asks first; on yes the main window goes (with
// the logout and the exit steps) and, where the program folder provides them, "LogOff.bat"
// starts the client again for the next login.
#include "platform/mfc/afxwin.h"

// True when the operator confirmed and the main window was destroyed.
bool LogOffAndRestart(CWnd* mainWnd);
// Destroys the main window (with the logout and the exit steps) and starts "LogOff.bat" when
// the program folder has it next to "lumaris.exe". Nothing of mainWnd may be touched after.
void EndMainWindow(CWnd* mainWnd);
