/*
 * Forwards the panels' refresh and detach calls to the session caches, held by reference, so they
 * must outlive this adapter.
 */
#include "shell/LeftPanelHostCaches.h"

#include "shell/SessionCaches.h"

int LeftPanelHostCaches::RefreshDeviceTree(Receiver* waiter) { return m_caches.RefreshDeviceTree(waiter); }

int LeftPanelHostCaches::RefreshTalkInfo() { return m_caches.RefreshTalkInfo(); }

void LeftPanelHostCaches::DetachFromAppReceivers(Receiver* receiver) { m_caches.DetachFromAppReceivers(receiver); }
