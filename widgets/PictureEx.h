#pragma once
// A static control that shows a picture file and animates GIF files: every frame is cut
// into a one-frame GIF, loaded with OLE, and played on a UI timer at the frame's own delay
// (a frame without one shows for 100 ms). The frames are drawn into a memory picture that
// WM_PAINT stretches into the draw rectangle. UI thread only.
#include <olectl.h>
#include <vector>
#include "platform/mfc/afxwin.h"
#include "platform/Handles.h"

struct GifFrame {
    IPicture* picture = nullptr;   // owned; released on Unload
    int width = 0, height = 0, left = 0, top = 0;
    int delay = -1;                // hundredths of a second, -1 without a control extension
    int disposal = 0;
};

class CPictureEx : public CStatic {
public:
    CPictureEx();
    ~CPictureEx() override;

    BOOL Load(LPCWSTR path);
    BOOL Load(HGLOBAL memory, DWORD size);
    // Starts the animation (an animated GIF; returns 0) or draws the single picture (1).
    BOOL Draw();
    void Stop();
    void Unload();
    void FillBackground();
    // The part of the window the picture is stretched into; nothing is drawn while empty.
    void SetPaintRect(const RECT& r);

    bool IsAnimating() const { return m_running; }
    size_t FrameCount() const { return m_frames.size(); }
    int CurrentFrame() const { return m_currentFrame; }
    CSize PictureSize() const { return CSize(m_width, m_height); }
    COLORREF BackgroundColor() const { return m_backgroundColor; }
    HDC MemoryDC() const { return m_memDC.Get(); }

    static constexpr UINT_PTR kTimerAnimate = 1;

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void FillWithBackground(const RECT& r);
    BOOL PrepareDC(int width, int height);
    bool RenderPicture(IPicture* picture, int x, int y, int w, int h);
    void ShowFrame(size_t index);        // saves the area for disposal 3, renders, schedules
    void DisposeFrame(size_t index);     // applies the frame's disposal method
    void SaveArea(const GifFrame& f);

    RECT m_paintRect = {};
    int m_width = 0, m_height = 0;
    COLORREF m_backgroundColor = 0xFFFFFF;
    int m_currentFrame = 0;
    bool m_isGif = false;
    bool m_running = false;
    bool m_ready = false;
    // Each bitmap stays selected into its DC until the DC is let go.
    platform::OwnedGdi<HBITMAP> m_memBitmap;
    platform::OwnedMemoryDC m_memDC;
    platform::SelectGuard m_memSelect;
    platform::OwnedGdi<HBITMAP> m_savedBitmap;   // area under a frame with disposal 3
    platform::OwnedMemoryDC m_savedDC;
    platform::SelectGuard m_savedSelect;
    RECT m_savedRect = {};
    IPicture* m_picture = nullptr;       // the single picture of a still image
    std::vector<GifFrame> m_frames;
};
