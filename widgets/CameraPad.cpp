/*
 * Lays out twelve buttons, three to a row, and tracks which one is hovered or pressed. Mouse
 * events change m_state and m_hot and come back as an Effect: notices to send, buttons to repaint
 * and tips to show or hide, all left for the caller to carry out. MouseMove picks the hot button;
 * LeftDown and LeftUp get no position and act on that one, so a move has to come first.
 */
#include "widgets/CameraPad.h"

#include <algorithm>

const PadButtonPlace kPadButtons[kPadButtonCount] = {
    {0, L" "},          {1, L"云台向上"},  {0, L" "},
    {3, L"云台向左"},   {0, L" "},         {7, L"云台向右"},
    {10, L"云台放大"},  {4, L"云台向下"},  {12, L"云台缩小"},
    {13, L"聚焦近"},    {14, L"变焦停止"}, {15, L"聚焦远"},
};

namespace {

constexpr int kGapPx = 4;

int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

// The smaller of what width and height allow: 136 by 364 gives min(120 / 3, 320 / 8) = 40. An
// empty client area makes both negative, and kPadCellMinPx is returned.
int PadCellSizePx(int clientWidthPx, int clientHeightPx) {
    int cell = std::min((clientWidthPx - 16) / 3, FloorDiv(clientHeightPx - 44, 8));
    return std::max(cell, kPadCellMinPx);
}

int PadWidthPx(int cellPx) {
    return 3 * cellPx + 16;
}

RECT PadButtonRect(int index, int cellPx) {
    int col = index % 3;
    int row = index / 3;
    RECT r;
    r.left = kGapPx + col * (cellPx + kGapPx);
    r.top = kGapPx + row * (cellPx + kGapPx);
    r.right = r.left + cellPx;
    r.bottom = r.top + cellPx;
    return r;
}

RECT PadActiveRect(int cellPx) {
    RECT last = PadButtonRect(kPadButtonCount - 1, cellPx);
    return RECT{kGapPx, kGapPx, last.right, last.bottom};
}

POINT PadTipPos(POINT pt, SIZE tip, int cellPx) {
    RECT last = PadButtonRect(kPadButtonCount - 1, cellPx);
    POINT p = pt;
    // The lower limit is applied last, so a tip wider than the pad starts at 0. With 40-pixel
    // cells a 60-wide tip at x = 100 moves to 136 - 60 = 76.
    p.x = std::max<LONG>(0, std::min<LONG>(p.x, last.right + kGapPx - tip.cx));
    p.y = std::max<LONG>(0, std::min<LONG>(p.y, last.bottom + kGapPx - tip.cy));
    return p;
}

int CameraPad::FindKey(int key) const {
    for (int i = 0; i < kPadButtonCount; ++i) {
        if (kPadButtons[i].key == key) return i;
    }
    return -1;
}

int CameraPad::ButtonAt(POINT pt) const {
    for (int i = 0; i < kPadButtonCount; ++i) {
        RECT r = PadButtonRect(i, m_cellPx);
        if (PtInRect(&r, pt)) return i;
    }
    return -1;
}

void CameraPad::SetState(int index, PadButtonState state, Effect& e) {
    if (m_state[index] == state) return;
    // The release notice is queued here so that no path out of Pressed can miss it; the early
    // return above keeps an unchanged state from repeating it.
    if (m_state[index] == PadButtonState::Pressed) {
        e.notices.push_back({PAD_NOTIFY_RELEASED, kPadButtons[index].key});
    }
    m_state[index] = state;
    e.repaint.push_back(index);
}

CameraPad::Effect CameraPad::MouseMove(POINT pt, bool leftHeld) {
    RECT active = PadActiveRect(m_cellPx);
    if (!PtInRect(&active, pt)) {
        Effect e = Cancel();
        e.leftArea = true;
        return e;
    }
    Effect e;
    int i = ButtonAt(pt);
    // Gaps, blank cells and a button already hovered or pressed change nothing, so small moves do
    // not end a press.
    if (i < 0 || kPadButtons[i].key == 0 || m_state[i] != PadButtonState::Normal) return e;
    for (int j = 0; j < kPadButtonCount; ++j) {
        if (j != i) SetState(j, PadButtonState::Normal, e);
    }
    // Only a press on the button itself starts the camera; moving onto it with the button
    // held shows it hovered, so that no button looks pressed without its start notice.
    SetState(i, PadButtonState::Hover, e);
    if (!leftHeld) e.tipButton = i;
    m_hot = i;
    return e;
}

CameraPad::Effect CameraPad::LeftDown() {
    Effect e;
    if (m_hot < 0 || kPadButtons[m_hot].key == 0) return e;
    e.hideTip = true;
    if (m_state[m_hot] != PadButtonState::Pressed) {
        SetState(m_hot, PadButtonState::Pressed, e);
        e.notices.push_back({PAD_NOTIFY_PRESSED, kPadButtons[m_hot].key});
    }
    return e;
}

CameraPad::Effect CameraPad::LeftUp() {
    Effect e;
    if (m_hot < 0 || kPadButtons[m_hot].key == 0) return e;
    SetState(m_hot, PadButtonState::Hover, e);
    return e;
}

CameraPad::Effect CameraPad::Cancel() {
    Effect e;
    e.hideTip = true;
    for (int i = 0; i < kPadButtonCount; ++i) SetState(i, PadButtonState::Normal, e);
    m_hot = -1;
    return e;
}
