#pragma once
// Driving a modal dialog of the shell from inside its own loop: a script of steps, clicks as
// the controls tell their dialog, and control texts.
#include <functional>
#include <utility>
#include <vector>

#include "resources/widgets_res.h"
#include "tests/widgets/WidgetTestEnv.h"

namespace dialogtest {

using widgettest::ModalDriver;
using widgettest::WindowText;

inline CString Text(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }

inline void SetText(HWND dialog, int id, const wchar_t* text) { ::SetDlgItemTextW(dialog, id, text); }

// What a click does: the control's notification to the dialog (the skinned buttons are told
// through it too).
inline void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
}

inline void PostClick(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
}

// Runs the steps in order inside the dialog's modal loop: each gets the active dialog and
// returns true when done, false to be asked again on the next tick. A step that pumps messages
// itself (a screenshot waits) is not entered again from its own pumping.
class Script {
public:
    explicit Script(std::vector<std::function<bool(HWND)>> steps)
        : m_steps(std::move(steps)), m_driver([this](HWND dialog) {
              if (!dialog || m_running || m_next >= m_steps.size()) return m_next < m_steps.size();
              m_running = true;
              if (m_steps[m_next](dialog)) ++m_next;
              m_running = false;
              return m_next < m_steps.size();
          }) {}
    bool Finished() const { return m_next == m_steps.size(); }

private:
    std::vector<std::function<bool(HWND)>> m_steps;
    size_t m_next = 0;
    bool m_running = false;
    ModalDriver m_driver;
};

// Runs action, which opens skinned message boxes or questions: each is answered (OK or Cancel)
// and the text of the last one returned.
inline CString Answer(const std::function<void()>& action, bool ok = true) {
    CString text;
    ModalDriver driver([&](HWND dialog) {
        if (!dialog) return true;
        if (HWND label = ::GetDlgItem(dialog, IDC_MSG_TEXT)) text = WindowText(label);
        ::PostMessageW(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        return false;
    });
    action();
    return text;
}

}  // namespace dialogtest
