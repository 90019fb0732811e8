#pragma once
// The snapshot viewer: one picture with print, save, close and zoom buttons. Modeless, at most
// one at a time (opening another picture replaces it); it deletes itself when it closes.
// UI thread only.
#include "platform/mfc/afxwin.h"
#include "video/SnapshotSave.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/plixButton.h"
#include "widgets/plixLabel.h"

#include <functional>
#include <memory>

class CImageFocusDlg : public CDialog {
public:
    // Opens the viewer on the picture, centred over `owner` (may be null), closing an open
    // one first. Null when the picture cannot be read (an open viewer then stays).
    static CImageFocusDlg* ShowImageFocusDlg(LPCWSTR picturePath, CWnd* owner);
    // The open viewer, or null.
    static CImageFocusDlg* Current();
    // A picture file for the operator: in the system's picture viewer where one is registered
    // for its type, else in this viewer. This viewer's window, or null (the system's viewer has
    // it, or the picture cannot be read: logged).
    static HWND OpenPictureFile(const CString& path, CWnd* owner);

    // Writes the picture in the format; false (logged, and told to the operator through the
    // reporter) when no encoder writes it or the file cannot be written.
    bool SaveAs(const CString& chosenPath, video::SnapshotFormat format);
    // Where failures are told (the skinned error box unless a test replaces it).
    void SetReporter(std::function<void(const CString&)> report) { m_report = std::move(report); }

    // False when Wine offers no printer: the print button then stays hidden.
    static bool PrintingAvailable();

    const CString& PicturePath() const { return m_path; }
    plixImageFocusWnd* ImageWindow() const { return m_image.get(); }

protected:
    CImageFocusDlg(std::unique_ptr<CGdiPlusBitmapResource> picture, const CString& path);
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;
    afx_msg void OnPrintButton();
    afx_msg void OnSaveButton();
    afx_msg void OnCloseButton();
    afx_msg void OnZoomButton();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    void PlaceControls();
    bool PrintPicture(HDC printer);

    std::unique_ptr<CGdiPlusBitmapResource> m_picture;
    CString m_path;
    std::unique_ptr<plixImageFocusWnd> m_image;
    plixButton m_buttons[4];   // print, save, close, zoom: right to left in the strip
    CBrush m_background;
    std::function<void(const CString&)> m_report;
};
