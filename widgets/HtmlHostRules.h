#pragma once
// What a web view's host decides, apart from any window or browser: which context menu a right
// click gets, what a page may run, and when a failed call is worth a box. Values in, values out.
#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "platform/mfc/afxwin.h"

namespace htmlhost {

// What is under the pointer when the page is right-clicked.
enum class MenuKind { Default = 0, Image = 1, Control = 2, Table = 3, TextSelection = 4, Anchor = 5 };
enum class MenuChoice { None, Browser, Custom };

// Mode 0: never a menu; 2: the browser's for controls and selected text only; 3: the browser's
// for selected text, the view's own hook for everything else; any other mode (1 by default):
// always the browser's.
MenuChoice ChooseContextMenu(int mode, MenuKind kind);

// Plug-ins (0x1200-0x13FF) and scripts (0x1400-0x15FF) are allowed when the answer fits
// (4 bytes or more); everything else is left to the browser's normal policy.
enum class UrlAction { Allow, TooSmall, Default };
UrlAction DecideUrlAction(unsigned long action, unsigned long policyBytes);

// A missing or failing page function is told to the operator once per page load; repeats go to
// the run log only (a page without updateMarker would otherwise box on every device change).
class FailureBoxes {
public:
    // True the first time name fails since the last page load.
    bool FirstFailure(const std::string& name) { return m_failed.insert(name).second; }
    void NewPage() { m_failed.clear(); }

private:
    std::set<std::string> m_failed;
};

// How often a browser that ended by itself is started again without the operator: at most
// kMax starts within kWindowMs; past that the view waits for a click (a browser that dies at
// once would otherwise be restarted for ever).
class RestartBudget {
public:
    static constexpr size_t kMax = 3;
    static constexpr uint32_t kWindowMs = 60000;
    // True when a start at nowMs (a tick count, wrapping) is within the budget; counts it.
    bool Take(uint32_t nowMs);

private:
    std::deque<uint32_t> m_starts;
};

// The origin of an address as pages are told apart: "scheme://host[:port]" in lower case,
// "file://" for every local file, the scheme alone for opaque addresses (data:, about:). Only
// the origin the view navigated to may call window.external.
std::string PageOrigin(const std::string& url);

}  // namespace htmlhost
