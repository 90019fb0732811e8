#pragma once
// The camera pad's layout and button states, free of windows. A pressed button has told
// its parent to start moving the camera; every way out of the pressed state (release,
// leaving, capture loss) tells it to stop, exactly once.
#include <windows.h>
#include <vector>

constexpr int kPadButtonCount = 12;
constexpr int kPadCellDefaultPx = 40;
constexpr int kPadCellMinPx = 8;

// WM_NOTIFY codes of the pad.
constexpr UINT PAD_NOTIFY_PRESSED = 1;
constexpr UINT PAD_NOTIFY_RELEASED = 2;

// Block sent with the pad's WM_NOTIFY.
struct NMCAMERAPAD {
    NMHDR hdr;
    int key;
};

struct PadButtonPlace {
    int key;            // command code; 0 for a blank cell
    const WCHAR* tip;   // " " for blank cells
};
// Row by row, three to a row.
extern const PadButtonPlace kPadButtons[kPadButtonCount];

enum class PadButtonState { Normal = 0, Hover = 1, Pressed = 2 };

// Cell size for a client area, never under kPadCellMinPx.
int PadCellSizePx(int clientWidthPx, int clientHeightPx);
// Width the pad takes with that cell size.
int PadWidthPx(int cellPx);
RECT PadButtonRect(int index, int cellPx);
// Area that reacts to the mouse: from (4, 4) to the far corner of the last cell.
RECT PadActiveRect(int cellPx);
// Where a tip of the given size shows for the mouse at pt: moved left and up to stay on the pad.
POINT PadTipPos(POINT pt, SIZE tip, int cellPx);

struct PadNotice {
    UINT code;
    int key;
};

class CameraPad {
public:
    struct Effect {
        std::vector<PadNotice> notices;
        std::vector<int> repaint;   // buttons whose look changed
        int tipButton = -1;         // show this button's tip
        bool hideTip = false;
        bool leftArea = false;      // the mouse left the active area: release the capture
    };

    void SetCellPx(int px) { m_cellPx = px; }
    int CellPx() const { return m_cellPx; }
    PadButtonState State(int index) const { return m_state[index]; }
    int Hot() const { return m_hot; }
    int FindKey(int key) const;
    int ButtonAt(POINT pt) const;

    Effect MouseMove(POINT pt, bool leftHeld);
    Effect LeftDown();
    Effect LeftUp();
    // The mouse is gone in some other way (capture lost, cancel mode, focus lost): every
    // button goes back to normal and a pressed one is released.
    Effect Cancel();

private:
    void SetState(int index, PadButtonState state, Effect& e);

    int m_cellPx = kPadCellDefaultPx;
    int m_hot = -1;
    PadButtonState m_state[kPadButtonCount] = {};
};
