#pragma once
// Real windows for the grid tests: a host that records what the grid tells its owner, a
// record to bind to panes, and screen captures of a window's area.
#include "platform/mfc/afxwin.h"
#include "video/PaneRecord.h"

#include <string>
#include <vector>

namespace gridtest {

struct Notice {
    int code;
    int row, column;
    unsigned value;
};

// A visible top-level window that owns a grid (or a pop-out) and records its notifications,
// commands and MSG_POPUP_CLOSED.
class GridHost : public CWnd {
public:
    BOOL CreateHost(int x, int y, int width, int height);
    std::vector<Notice> notices;
    std::vector<WPARAM> popupsClosed;
    int commands = 0;
    int Count(int code) const;
    void Reset();

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TestRecord : public PaneRecord {
public:
    explicit TestRecord(std::string id) : m_id(std::move(id)) {}
    std::string DeviceId() const override { return m_id; }

private:
    std::string m_id;
};

// The screen's pixels (BGRX) inside a window's client area.
struct ScreenShot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // The share of pixels of `r` (client coordinates) that differ from another shot.
    double Differs(const ScreenShot& other, const CRect& r) const;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x] & 0xFFFFFF; }
};
ScreenShot Capture(HWND window);
// Writes the shot as <LUMARIS_SCREENSHOTS or a temp folder>/<name>.png.
bool Save(const ScreenShot& shot, const char* name);
// ShowCursor's counter now (0 or more: shown).
int CursorCount();

}  // namespace gridtest
