/*
 * Forwards the panels' refresh and detach calls to the application object, held by reference and
 * so outliving this adapter.
 */
#include "shell/LeftPanelHostApp.h"

#include "shell/CLumarisApp.h"

int LeftPanelHostApp::RefreshDeviceTree(Receiver* listener) { return m_app.RefreshDeviceTree(listener); }

int LeftPanelHostApp::RefreshTalkInfo() { return m_app.RefreshTalkInfo(); }

void LeftPanelHostApp::DetachFromAppReceivers(Receiver* receiver) { m_app.DetachFromAppReceivers(receiver); }
