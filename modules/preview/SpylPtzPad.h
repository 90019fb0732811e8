#pragma once
// The right pane's PTZ pad: the 21 areas of SpylPadLayout drawn with the pad's skin faces and
// their labels. Pressing an area tells the owner; every way out of the press (release, capture
// loss, cancel) tells it once that the area was let go. UI thread only.
#include <functional>
#include <memory>

#include "platform/mfc/afxwin.h"
#include "widgets/GdiPlusBitmap.h"

class SpylPtzPad : public CWnd {
public:
    // (area, pressed): true when pressed, false when let go.
    using Handler = std::function<void(int, bool)>;

    SpylPtzPad();
    ~SpylPtzPad() override;
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    int PressedArea() const { return m_pressed; }
    // The client point at the centre of an area (for tests and the keyboard).
    POINT AreaCentre(int area) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void Paint();
    void Press(POINT pt);
    void Release();
    POINT ToPad(POINT client) const;
    int OffsetX() const;

    Handler m_handler;
    int m_pressed = 0;
    bool m_releasing = false;
    std::unique_ptr<CGdiPlusBitmapResource> m_face;
    std::unique_ptr<CGdiPlusBitmapResource> m_facePressed;
};
