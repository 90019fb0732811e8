/*
 * Shows one picture in a modeless window and saves or prints it on request. OpenPictureFile tries
 * the system's program first and falls back to ShowImageFocusDlg, which loads the picture,
 * replaces an open viewer and creates the new one. OnInitDialog builds the buttons and picture
 * window, and PlaceControls lays them out again on each size change. Saving and printing both work
 * from the loaded bitmap and tell failures through m_report. Closing ends in PostNcDestroy, which
 * clears g_current and deletes the object.
 */
#include "video/CImageFocusDlg.h"

#include "common/RunLog.h"
#include "resources/video_tools_res.h"
#include "video/ImageFocusLayout.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"

#include <commdlg.h>
#include <shellapi.h>
#include <winspool.h>
#include <vector>

BEGIN_MESSAGE_MAP(CImageFocusDlg, CDialog)
    ON_BN_CLICKED(IDC_IMAGE_FOCUS_PRINT, &CImageFocusDlg::OnPrintButton)
    ON_BN_CLICKED(IDC_IMAGE_FOCUS_SAVE, &CImageFocusDlg::OnSaveButton)
    ON_BN_CLICKED(IDC_IMAGE_FOCUS_CLOSE, &CImageFocusDlg::OnCloseButton)
    ON_BN_CLICKED(IDC_IMAGE_FOCUS_ZOOM, &CImageFocusDlg::OnZoomButton)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

CImageFocusDlg* g_current = nullptr;   // the one open viewer; cleared in PostNcDestroy

// One button of the strip. The table's index is also the index into m_buttons and the button
// rectangles, and OnInitDialog hides index 0 as the print button, so the order matters.
struct ButtonInfo {
    UINT id;
    const wchar_t* image;
    const wchar_t* tip;
};
// Right to left in the bottom strip.
const ButtonInfo kButtons[4] = {
    {IDC_IMAGE_FOCUS_PRINT, L"print", L"打印"},
    {IDC_IMAGE_FOCUS_SAVE, L"save", L"保存"},
    {IDC_IMAGE_FOCUS_CLOSE, L"grid-close", L"关闭"},
    {IDC_IMAGE_FOCUS_ZOOM, L"camera-zoomin", L"打开缩放"},
};

// The class id of the GDI+ encoder that writes the format, or false.
bool FindEncoder(video::SnapshotFormat format, CLSID* out) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // GDI+ reports a size in bytes that also covers the strings behind the array.
    // FilenameExtension points into this buffer, so it must outlive the search.
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (video::EncoderWritesFormat(encoders[i].FilenameExtension, format)) {
            *out = encoders[i].Clsid;
            return true;
        }
    return false;
}

}  // namespace

CImageFocusDlg::CImageFocusDlg(std::unique_ptr<CGdiPlusBitmapResource> picture, const CString& path)
    : CDialog(IDD_IMAGE_FOCUS, nullptr), m_picture(std::move(picture)), m_path(path) {
    m_background.CreatePatternBrush(SkinTheme.hbmWndBg);
    // SaveAs and OnPrintButton call the reporter without testing it, so one is set from the start;
    // an empty function given to SetReporter would throw when called.
    m_report = [](const CString& text) { ShowErrorDlg(L"保存", text); };
}

CImageFocusDlg* CImageFocusDlg::Current() { return g_current; }

HWND CImageFocusDlg::OpenPictureFile(const CString& path, CWnd* owner) {
    WCHAR exe[MAX_PATH] = {};
    // Both shell calls return a number dressed as a handle: above 32 means success, anything else
    // is an error code. A failed launch falls through to our own viewer.
    auto found = reinterpret_cast<INT_PTR>(::FindExecutableW(path, nullptr, exe));
    if (found > 32 && exe[0]) {
        auto rc = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOW));
        if (rc > 32)
            return nullptr;
        WriteRunLog(L"打开图片失败 %s (%d)", path.GetString(), static_cast<int>(rc));
    }
    CImageFocusDlg* viewer = ShowImageFocusDlg(path, owner);
    return viewer ? viewer->m_hWnd : nullptr;
}

CImageFocusDlg* CImageFocusDlg::ShowImageFocusDlg(LPCWSTR picturePath, CWnd* owner) {
    // Loaded before the open viewer is closed, so an unreadable file costs the operator nothing.
    // The width test also matters to PrintPicture, which divides by it.
    std::unique_ptr<CGdiPlusBitmapResource> picture(LoadGdiPlusImage(picturePath));
    if (!picture || !picture->m_pBitmap || picture->m_width == 0) {
        WriteRunLog(L"快照：无法读取图片 %s", CString(picturePath).GetString());
        return nullptr;
    }
    if (g_current)
        g_current->DestroyWindow();   // PostNcDestroy deletes it and clears the pointer
    auto* dlg = new CImageFocusDlg(std::move(picture), picturePath);
    if (!dlg->Create(IDD_IMAGE_FOCUS, owner)) {
        WriteRunLog(L"快照：无法创建查看窗口 (%lu)", (unsigned long)::GetLastError());
        delete dlg;   // no window, so PostNcDestroy never runs
        return nullptr;
    }
    // Set only after Create has succeeded, so Current never returns a viewer without a window.
    // During OnInitDialog it is still null.
    g_current = dlg;
    if (owner && owner->GetSafeHwnd()) {
        CRect ownerRect, mine;
        owner->GetWindowRect(&ownerRect);
        dlg->GetWindowRect(&mine);
        // Replaces the screen centring done in OnInitDialog, which stays when there is no owner.
        // An owner centred at x 960 and a viewer 600 wide give a left edge of 660.
        dlg->SetWindowPos(nullptr, ownerRect.CenterPoint().x - mine.Width() / 2,
                          ownerRect.CenterPoint().y - mine.Height() / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    dlg->ShowWindow(SW_SHOW);
    return dlg;
}

BOOL CImageFocusDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < 4; ++i) {
        plixButton& b = m_buttons[i];
        b.SubclassDlgItem(kButtons[i].id, this);
        CString normal, pressed;
        normal.Format(L"skin\\%s.png", kButtons[i].image);
        pressed.Format(L"skin\\%s_on.png", kButtons[i].image);
        b.SetImage(LoadGdiPlusImage(pressed), LoadGdiPlusImage(normal));
        b.SetTooltipText(kButtons[i].tip);
    }
    if (!PrintingAvailable())
        m_buttons[0].ShowWindow(SW_HIDE);

    // The picture window gets a bare pointer to the picture. m_picture is declared before m_image,
    // so it is destroyed after it; keep that order. The 1 by 1 size lasts only until
    // PlaceControls.
    m_image = std::make_unique<plixImageFocusWnd>(m_picture.get());
    m_image->Create(L"", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, IDC_IMAGE_FOCUS_PICTURE);

    // A third of the screen at most, the frame added, centred on the screen.
    CSize client = video::ImageFocusClientSize(int(m_picture->m_width), int(m_picture->m_height),
                                               ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    CRect frame(0, 0, client.cx, client.cy);
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    int x = (::GetSystemMetrics(SM_CXSCREEN) - frame.Width()) / 2;
    int y = (::GetSystemMetrics(SM_CYSCREEN) - frame.Height()) / 2;
    SetWindowPos(nullptr, x, y, frame.Width(), frame.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // Needed even though a resize calls it too: when the window already has the computed size, no
    // WM_SIZE comes.
    PlaceControls();
    return TRUE;
}

void CImageFocusDlg::PlaceControls() {
    // WM_SIZE can arrive while the dialog is being created, before OnInitDialog has made the
    // picture window.
    if (!m_image || !m_image->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_image->MoveWindow(video::ImageFocusPictureRect(client));
    auto rects = video::ImageFocusButtonRects(client);
    for (int i = 0; i < 4; ++i)
        m_buttons[i].MoveWindow(rects[size_t(i)]);
}

void CImageFocusDlg::OnSize(UINT, int, int) { PlaceControls(); }

HBRUSH CImageFocusDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG)
        return m_background;
    return CWnd::OnCtlColor(dc, wnd, ctlColor);
}

void CImageFocusDlg::OnZoomButton() {
    if (m_image)
        m_image->ToggleOverview();
}

void CImageFocusDlg::OnCloseButton() { DestroyWindow(); }
// CDialog's own OnCancel calls EndDialog, which only hides a modeless dialog; destroying the
// window is what leads to PostNcDestroy and the delete.
void CImageFocusDlg::OnCancel() { DestroyWindow(); }

void CImageFocusDlg::PostNcDestroy() {
    if (g_current == this)
        g_current = nullptr;
    delete this;
}

bool CImageFocusDlg::SaveAs(const CString& chosenPath, video::SnapshotFormat format) {
    CString path = video::SnapshotSavePath(chosenPath, format);
    CLSID encoder;
    if (!FindEncoder(format, &encoder)) {
        WriteRunLog(L"快照：没有写 %s 的编码器", format == video::SnapshotFormat::Bmp ? L"BMP" : L"JPEG");
        m_report(L"保存失败：没有可用的图片编码器");
        return false;
    }
    Gdiplus::Status status = m_picture->m_pBitmap->Save(path, &encoder);
    if (status != Gdiplus::Ok) {
        WriteRunLog(L"快照：保存 %s 失败 (GDI+ %d)", CString(path).GetString(), int(status));
        m_report(L"保存失败：" + path);
        return false;
    }
    WriteRunLog(L"快照：已保存 %s", CString(path).GetString());
    return true;
}

void CImageFocusDlg::OnSaveButton() {
    // The filter's '|' separators become the NULs the common dialog wants.
    CString filter(video::kSnapshotSaveFilter);
    // The list must end in two NULs, hence the two extra zeroed places. "A|*.a|" has 6 characters,
    // so the buffer has 8 and places 6 and 7 stay zero.
    std::vector<WCHAR> filterBuffer(size_t(filter.GetLength()) + 2, 0);
    for (int i = 0; i < filter.GetLength(); ++i)
        filterBuffer[size_t(i)] = filter[i] == L'|' ? L'\0' : filter[i];
    WCHAR file[MAX_PATH] = {};
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = filterBuffer.data();
    // Counted from 1. The dialog writes the operator's choice back here, and that choice picks the
    // format below.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = (DWORD)std::size(file);
    // OFN_NOCHANGEDIR keeps the working directory as it was; the relative "skin\" image paths
    // depend on it.
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!::GetSaveFileNameW(&ofn) || !file[0])
        return;
    SaveAs(file, video::SnapshotFormatOfFilter(int(ofn.nFilterIndex)));
}

bool CImageFocusDlg::PrintingAvailable() {
    DWORD needed = 0, count = 0;
    ::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &count);
    // The call has no buffer, so it fails whenever there is something to list, but it still
    // reports the bytes needed. Zero bytes means no printer.
    return needed > 0;
}

void CImageFocusDlg::OnPrintButton() {
    PRINTDLGW pd = {};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = m_hWnd;
    pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    if (!::PrintDlgW(&pd)) {
        // Zero here means the operator cancelled, which is not worth a log line.
        DWORD error = ::CommDlgExtendedError();
        if (error)
            WriteRunLog(L"快照：打印对话框失败 (%lu)", (unsigned long)error);
        return;
    }
    if (!PrintPicture(pd.hDC))
        m_report(L"打印失败");
    ::DeleteDC(pd.hDC);
    // PrintDlg allocates these two blocks and leaves them to the caller to free.
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
}

bool CImageFocusDlg::PrintPicture(HDC printer) {
    DOCINFOW doc = {};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = L"snapshot";
    if (::StartDocW(printer, &doc) <= 0 || ::StartPage(printer) <= 0) {
        WriteRunLog(L"快照：无法开始打印 (%lu)", (unsigned long)::GetLastError());
        return false;
    }
    // The picture as large as the page allows, in its own proportions.
    int pageW = ::GetDeviceCaps(printer, HORZRES), pageH = ::GetDeviceCaps(printer, VERTRES);
    int w = int(m_picture->m_width), h = int(m_picture->m_height);
    double scale = std::min(double(pageW) / w, double(pageH) / h);
    Gdiplus::Graphics g(printer);
    bool ok = g.DrawImage(m_picture->m_pBitmap, 0, 0, int(w * scale), int(h * scale)) == Gdiplus::Ok;
    // The call stands left of && so that the page, and then the document, is ended even when
    // drawing failed.
    ok = ::EndPage(printer) > 0 && ok;
    ok = ::EndDoc(printer) > 0 && ok;
    return ok;
}
