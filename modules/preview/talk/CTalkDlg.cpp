/*
 * Runs a text chat with one phone user at a time: lines typed here go out through m_send, lines
 * from the phone arrive as MSG_TALK_TEXT, and both are put in the chat log and the coloured
 * history. SetPeer decides whose log is open, so it has to run before anything can be sent; it is
 * called from outside or by OnActiveDevice when a phone becomes the active device node. OnOK and
 * Receive each build, log and show their line under m_chatLock, sharing m_logPath and the history
 * control. The rest lays out the controls and lets the user drag the border between history and
 * input.
 */
#include "modules/preview/talk/CTalkDlg.h"

#include <richedit.h>
#include <windowsx.h>
#undef SubclassWindow  // windowsx.h's macro would replace CWnd::SubclassWindow

#include "common/TextConvert.h"
#include "modules/preview/CTalkDlgState.h"
#include "platform/Handles.h"
#include "resources/talk_res.h"
#include "shell/AppMessages.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/plixTabPanel.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"

namespace {

constexpr int kEdgePx = 5;
constexpr int kNoticeSeconds = 5;
constexpr int kMaxInputChars = 512;

// The rich edit's class lives in riched20.dll; loaded once before the first chat window.
void LoadRichEdit() {
    static HMODULE module = ::LoadLibraryW(L"riched20.dll");
    (void)module;
}

// Makes every missing folder of path (a folder path ending in "\").
bool MakeFolders(const CString& folder) {
    for (int i = 0; i < folder.GetLength(); ++i) {
        // A root cannot be created, so a separator at the start or after "." or ":" is skipped.
        // For ".\cache\chat\" the cuts are at 7 and 12, making ".\cache" and then ".\cache\chat";
        // without the closing "\" the last folder would not be made.
        if (folder[i] != L'\\' || i == 0 || folder[i - 1] == L'.' || folder[i - 1] == L':')
            continue;
        CString part = folder.Left(i);
        if (!::CreateDirectoryW(part, nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    // ERROR_ALREADY_EXISTS is also the answer when a plain file has the name, so only this check
    // proves that a folder is there. An empty path fails here too.
    DWORD attributes = ::GetFileAttributesW(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CTalkDlg::CTalkDlg(SendCommand send, const CString& userName, const CString& folder)
    : SkinnedPage(IDD_TALK), m_send(std::move(send)), m_userName(userName), m_folder(folder) {
    ::InitializeCriticalSection(&m_chatLock);
    // Done before any window is created, because a dialog whose template names an unregistered
    // control class cannot be created.
    LoadRichEdit();
}

CTalkDlg::~CTalkDlg() {
    // The receiver is cut off first, so that no result is aimed at a window being destroyed. The
    // window goes next, while this class's WindowProc and members still exist, and the lock goes
    // last.
    m_activeNode.SetOwner(nullptr);
    DetachFromAppReceivers(&m_activeNode);
    if (m_hWnd)
        DestroyWindow();
    ::DeleteCriticalSection(&m_chatLock);
}

BOOL CTalkDlg::OnInitDialog() {
    SkinnedPage::OnInitDialog();
    UseSkinFont();
    ::SendDlgItemMessageW(m_hWnd, IDC_TALK_INPUT, EM_SETLIMITTEXT, kMaxInputChars, 0);
    ::SendDlgItemMessageW(m_hWnd, IDC_TALK_INPUT, EM_SETREADONLY, !HasPeer(), 0);
    // SetPeer may have been called before the window existed and then could not fill the history,
    // so that is made up for here.
    if (HasPeer())
        ReadBack();
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    ListenToActiveDevice();
    return TRUE;
}

// Called when the dialog starts and again on each MSG_TAB_SELECTED, so a start without caches or
// without an active node is not final. Results come back to WindowProc as MSG_RECEIVER_RESULT.
void CTalkDlg::ListenToActiveDevice() {
    SessionCaches* caches = CurrentCaches();
    if (!caches || !caches->m_activeDeviceNode)
        return;
    m_activeNode.SetOwner(m_hWnd);
    ListenTo(caches->m_activeDeviceNode, m_activeNode);
}

void CTalkDlg::OnActiveDevice() {
    const DeviceInfo* node = m_activeNode.Entity<DeviceInfo>();
    // Only a phone user changes the peer; a camera or an empty window leaves the chat as it is.
    if (node && node->deviceType == DeviceInfo::kPhoneType && node->deviceId != 0 && node->deviceId != m_peerId)
        SetPeer(node->deviceId, AnsiToCString(node->name));
}

bool CTalkDlg::SetPeer(int peerId, const CString& peerName) {
    m_peerId = peerId;
    m_peerName = peerName;
    // Emptied before the new log is tried, so that after a failure the new peer's lines cannot
    // land in the previous peer's file.
    m_logPath.Empty();
    bool logged = false;
    if (MakeFolders(m_folder)) {
        CString path = ChatLogPath(m_folder, m_userName, peerId);
        // OPEN_ALWAYS creates a missing log and leaves an existing one's contents alone. The
        // handle only proves that the file can be written; it closes at the end of this block,
        // before ReadBack reads the file by its path.
        platform::OwnedHandle file(::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                 OPEN_ALWAYS, 0, nullptr));
        if (file) {
            m_logPath = path;
            logged = true;
        }
    }
    if (m_hWnd) {
        ::SendDlgItemMessageW(m_hWnd, IDC_TALK_INPUT, EM_SETREADONLY, FALSE, 0);
        ReadBack();
    }
    return logged;
}

// Runs for the send button and for Enter. The base class's OnOK is not called, since it would end
// the dialog.
void CTalkDlg::OnOK() {
    CWnd* input = GetDlgItem(IDC_TALK_INPUT);
    if (!input || !HasPeer())
        return;
    CString text;
    input->GetWindowText(text);
    switch (CheckChatInput(text)) {
    case ChatInput::Empty:
        input->SetFocus();
        return;
    case ChatInput::TooManyChars:
        ShowTimedNoticeDlg(kChatTooManyChars, kNoticeSeconds);
        return;
    case ChatInput::TooManyBytes:
        // Longer on the wire than a talk message carries: refused whole, never cut.
        ShowTimedNoticeDlg(kChatTooManyBytes, kNoticeSeconds);
        return;
    case ChatInput::Ok:
        break;
    }
    // Held from the time stamp to the display, so that the order in the log and in the history is
    // the same. The line is sent first: a nonzero answer leaves log, history and input untouched.
    platform::CsLock hold(m_chatLock);
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    ChatLines lines = MakeChatLines(m_userName, t, text);
    if (!m_send || m_send(lines.history, m_peerId) != 0)
        return;   // not sent: the text stays in the box
    if (!m_logPath.IsEmpty())
        AppendChatLog(m_logPath, lines.log);
    Show(lines.history);
    input->SetWindowText(L"");
    input->SetFocus();
}

void CTalkDlg::Receive(const char* utf8) {
    if (!utf8)
        return;
    CString text(Utf8ToWide(utf8));
    {
        platform::CsLock hold(m_chatLock);
        SYSTEMTIME t;
        ::GetLocalTime(&t);
        ChatLines lines = MakeChatLines(m_peerName, t, text);
        if (!m_logPath.IsEmpty())
            AppendChatLog(m_logPath, lines.log);
        Show(lines.history);
    }
    if (CWnd* main = AfxGetMainWnd())
        ::FlashWindow(main->GetSafeHwnd(), FALSE);
}

// A history line is its title line and its text: the title in blue, the text in black.
void CTalkDlg::Show(const CString& historyLine) {
    // Only the first line break divides title from text, and it stays with the title. With
    // "title\r\nhi" split is 5, so the first 7 characters are blue and "hi" is black; further
    // breaks in the text stay in the black part.
    int split = historyLine.Find(L"\r\n");
    if (split < 0) {
        Append(historyLine, kTextColor);
        return;
    }
    Append(historyLine.Left(split + 2), kTitleColor);
    Append(historyLine.Mid(split + 2), kTextColor);
}

void CTalkDlg::Append(const CString& text, COLORREF color) {
    HWND history = ::GetDlgItem(m_hWnd, IDC_TALK_HISTORY);
    if (!history)
        return;
    // The end position is asked of the control by selecting everything, because a rich edit may
    // store "\r\n" as one character and the string's length would then be too large.
    CHARRANGE end = {-1, -1};
    ::SendMessageW(history, EM_SETSEL, 0, -1);
    ::SendMessageW(history, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&end));
    // With the selection shrunk to the end, the colour set next applies to the inserted text only
    // and older lines keep theirs.
    end.cpMin = end.cpMax;
    ::SendMessageW(history, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    CHARFORMAT2W format = {};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = color;
    ::SendMessageW(history, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    ::SendMessageW(history, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.GetString()));
    ::SendMessageW(history, WM_VSCROLL, SB_BOTTOM, 0);
}

void CTalkDlg::ReadBack() {
    HWND history = ::GetDlgItem(m_hWnd, IDC_TALK_HISTORY);
    if (!history)
        return;
    ::SetWindowTextW(history, L"");
    if (m_logPath.IsEmpty())
        return;
    for (const ChatHistoryLine& line : ReadChatLog(m_logPath))
        Append(line.text, line.title ? kTitleColor : kTextColor);
}

CString CTalkDlg::HistoryText() const {
    CString text;
    if (CWnd* history = GetDlgItem(IDC_TALK_HISTORY))
        history->GetWindowText(text);
    return text;
}

COLORREF CTalkDlg::HistoryColorAt(int index) const {
    HWND history = ::GetDlgItem(m_hWnd, IDC_TALK_HISTORY);
    // Reading a colour needs a selection, so the user's own is saved and put back afterwards. The
    // index counts characters as the control stores them.
    CHARRANGE keep = {};
    ::SendMessageW(history, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&keep));
    CHARRANGE one = {index, index + 1};
    ::SendMessageW(history, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&one));
    CHARFORMAT2W format = {};
    format.cbSize = sizeof format;
    ::SendMessageW(history, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    ::SendMessageW(history, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&keep));
    return format.crTextColor;
}

void CTalkDlg::Layout(int cx, int cy) {
    CWnd* button = GetDlgItem(IDOK);
    CWnd* input = GetDlgItem(IDC_TALK_INPUT);
    CWnd* history = GetDlgItem(IDC_TALK_HISTORY);
    if (!button || !input || !history || cy <= 0)
        return;
    CRect b;
    button->GetWindowRect(&b);
    int h = b.Height();
    button->MoveWindow(cx - b.Width() - 3, cy - h - 3, b.Width(), h);
    // The input starts about two thirds down the space above the button. With cy 200 and a button
    // 20 high, inputTop is 350 / 3 = 116, the input is 59 high and the history 111. Each WM_SIZE
    // computes this afresh, so a dragged border does not survive a resize.
    int inputTop = (2 * (cy - h) - 10) / 3;
    input->MoveWindow(0, inputTop, cx, cy - h - 5 - inputTop);
    history->MoveWindow(0, 0, cx, inputTop - 5);
}

bool CTalkDlg::NearInputEdge(int y) const {
    CWnd* input = GetDlgItem(IDC_TALK_INPUT);
    if (!input)
        return false;
    CRect r;
    input->GetWindowRect(&r);
    ScreenToClient(&r);
    return abs(y - r.top) <= kEdgePx || abs(y - r.bottom) <= kEdgePx;
}

LRESULT CTalkDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case MSG_TALK_TEXT:
        // The pointer is used only during this call, so the text must be sent with SendMessage; a
        // posted message could outlive the buffer.
        Receive(reinterpret_cast<const char*>(lp));
        return 0;
    case MSG_TAB_SELECTED:
        ListenToActiveDevice();
        return 0;
    case MSG_RECEIVER_RESULT:
        if (reinterpret_cast<Receiver*>(wp) == &m_activeNode) {
            OnActiveDevice();
            return 0;
        }
        break;
    case WM_SIZE:
        Layout(LOWORD(lp), HIWORD(lp));
        break;
    case WM_LBUTTONDOWN: {
        CWnd* input = GetDlgItem(IDC_TALK_INPUT);
        CRect r;
        if (input) {
            input->GetWindowRect(&r);
            ScreenToClient(&r);
            int y = GET_Y_LPARAM(lp);
            // The band reaches from 50 pixels above the input's top to 5 below it. Capture keeps
            // the moves coming here while the pointer is over the child controls.
            if (y >= r.top - 50 && y <= r.top + kEdgePx) {
                m_dragging = true;
                SetCapture();
            }
        }
        break;
    }
    case WM_MOUSEMOVE: {
        // Read as a signed value, because during capture the pointer can be above the window and y
        // is then negative.
        int y = GET_Y_LPARAM(lp);
        if (NearInputEdge(y) || m_dragging)
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
        if (m_dragging) {
            CRect client;
            GetClientRect(&client);
            CWnd* input = GetDlgItem(IDC_TALK_INPUT);
            CWnd* history = GetDlgItem(IDC_TALK_HISTORY);
            // The border moves only between 30 and 70 percent of the height, for example from 60
            // to 140 in a client area 200 high. Beyond that it stays put, and the drag ends once
            // the pointer is more than kEdgePx from both input edges.
            if (y * 10 >= client.Height() * 3 && y * 10 <= client.Height() * 7 && input && history) {
                CRect r;
                input->GetWindowRect(&r);
                ScreenToClient(&r);
                // The input's bottom edge stays fixed and only its top follows the pointer.
                input->MoveWindow(r.left, y, r.Width(), r.bottom - y);
                history->MoveWindow(0, 0, client.Width(), y - 10);
            } else if (!NearInputEdge(y)) {
                m_dragging = false;
                ::ReleaseCapture();
            }
        }
        break;
    }
    case WM_LBUTTONUP:
        if (m_dragging) {
            m_dragging = false;
            ::ReleaseCapture();
        }
        break;
    }
    return SkinnedPage::WindowProc(message, wp, lp);
}
