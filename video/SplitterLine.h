#pragma once
// The line a grid shows while one of its splitters is dragged. The panes are child windows
// that clip anything the grid draws under them (and repaint with every video frame), so the
// line is a small popup of its own, owned by the grid's top-level window and so above it.
#include "platform/Afx.h"

namespace video {

class SplitterLine {
public:
    explicit SplitterLine(COLORREF colour) : m_colour(colour) {}
    ~SplitterLine();
    SplitterLine(const SplitterLine&) = delete;
    SplitterLine& operator=(const SplitterLine&) = delete;

    // Shows the line over `screenRect`, creating it for `grid` on first use; moves it after.
    void Show(HWND grid, const RECT& screenRect);
    void Hide();
    HWND Window() const { return m_hwnd; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);
    HWND m_hwnd = nullptr;
    HBRUSH m_brush = nullptr;
    COLORREF m_colour;
};

}  // namespace video
