#pragma once
// A message-only window standing in for a family panel: it records every panel message it
// gets (message, payload, param) and releases the record, as a panel's handler must.
#include <vector>

#include <windows.h>

#include "shell/PanelMessage.h"

class PanelTestWindow {
public:
    static constexpr int kAnswer = 77;
    struct Got {
        UINT message;
        UINT_PTR payload;
        LPARAM param;
    };

    PanelTestWindow();
    ~PanelTestWindow() { Destroy(); }
    HWND Hwnd() const { return m_hwnd; }
    void Destroy();
    const std::vector<Got>& Received() const { return m_received; }
    void Clear() { m_received.clear(); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);
    HWND m_hwnd = nullptr;
    std::vector<Got> m_received;
};
