#include "widgets/CVrnHtmlView.h"

#include <cstring>

#include "common/Base64.h"
#include "common/RunLog.h"
#include "platform/Path.h"
#include "platform/Thread.h"
#include "webview/JpegFrame.h"
#include "webview/PageScripts.h"
#include "widgets/WidgetIds.h"

namespace {

// Every call has a time-out: an open page dialog or a hung browser must not hang the client.
constexpr DWORD kSetupMs = 15000;
constexpr DWORD kPageCallMs = 10000;
constexpr int kFrameQuality = 80;
// The browser skips the pictures it draws while two of its pictures wait for our answer, and
// draws none again until the page changes: a busy moment could leave the view on a stale state
// (a marker's old colour) for good. On a loaded machine a freshly loaded page was also seen to
// send no picture at all (the view stayed blank). So once the pictures of a burst of two or
// more have stopped for this long, and as long after a page has loaded or one of its functions
// was called, the pictures are started again: the browser then sends the page as it is.
constexpr UINT_PTR kFrameSettleTimer = 1;
constexpr UINT kFrameSettleMs = 200;
constexpr DWORD kDragStepMs = 2000;   // the operator's drag must not stall on a busy page

std::string Utf8(const CString& text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)std::max(n, 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

CString FromUtf8(const std::string& text) {
    int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0);
    CString out;
    if (n > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), out.GetBuffer(n), n);
        out.ReleaseBuffer(n);
    }
    return out;
}

// A page value as the caller's text: strings as they are, anything else as JSON.
CString ValueText(const Json::Value& value) {
    if (value.isString()) return FromUtf8(value.asString());
    if (value.isNull()) return CString();
    return FromUtf8(webview::JsonText(value));
}

// Counts the calls waiting in the session (they pump messages meanwhile).
class CallDepth {
public:
    explicit CallDepth(int& depth) : m_depth(depth) { ++m_depth; }
    ~CallDepth() { --m_depth; }
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;

private:
    int& m_depth;
};

}  // namespace

BEGIN_MESSAGE_MAP(CVrnHtmlView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_WM_TIMER()
    ON_MESSAGE(MSG_WEBVIEW_EVENT, &CVrnHtmlView::OnWebEvent)
    ON_MESSAGE(MSG_WEBVIEW_RESTART, &CVrnHtmlView::OnWebRestart)
    ON_MESSAGE(MSG_WEBVIEW_NAVIGATE, &CVrnHtmlView::OnNavigateSoon)
END_MESSAGE_MAP()

const wchar_t CVrnHtmlView::kNoBrowserNotice[] =
    L"未安装网页浏览组件（chromium-headless-shell），无法显示页面。";
const wchar_t CVrnHtmlView::kRestartingNotice[] = L"网页浏览组件已退出，正在重新加载页面…";
const wchar_t CVrnHtmlView::kClickToRestartNotice[] = L"网页浏览组件已退出，请点击此处重新加载页面。";

CVrnHtmlView::CVrnHtmlView() = default;

CVrnHtmlView::~CVrnHtmlView() { m_session.reset(); }

BOOL CVrnHtmlView::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

// Without OLE (a host that never initialised it) the view still shows pages; only drops are lost.
int CVrnHtmlView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_dropTarget = new HtmlDropTarget(m_hWnd, this);
    m_dropTarget->Register();
    return 0;
}

void CVrnHtmlView::AddExternal(const CString& name, ExternalMethod method) {
    m_externals[Utf8(name)] = std::move(method);
}

int CVrnHtmlView::BrowserPid() const { return m_session && m_session->Running() ? (int)m_session->BrowserPid() : -1; }

bool CVrnHtmlView::CallPage(const std::string& method, const Json::Value& params, Json::Value* result) {
    std::string error;
    CallDepth depth(m_callDepth);
    if (m_session->Call(method, params, m_sessionId, result, kSetupMs, &error)) return true;
    WriteRunLog("web view: %s", error.c_str());
    return false;
}

bool CVrnHtmlView::StartBrowser() {
    if (m_session && m_session->Running()) return true;
    if (m_browserMissing) return false;  // told once; the notice stays
    std::string binary = webview::FindBrowserBinary();
    if (binary.empty()) {
        m_browserMissing = true;
        WriteRunLog("web view: no headless browser installed");
        if (m_hWnd) Invalidate(FALSE);
        return false;
    }
    m_session = std::make_unique<webview::CdpSession>(m_hWnd, MSG_WEBVIEW_EVENT);
    std::string error;
    if (!m_session->Start(binary, &error)) {
        WriteRunLog("web view: browser start failed: %s", error.c_str());
        m_session.reset();
        return false;
    }
    return OpenPage();
}

// One target per view, attached flat; the bridge script and the size are set before any page.
bool CVrnHtmlView::OpenPage() {
    Json::Value result, params;
    m_sessionId.clear();
    params["url"] = "about:blank";
    if (!CallPage("Target.createTarget", params, &result)) return false;
    m_targetId = result["targetId"].asString();
    Json::Value attach;
    attach["targetId"] = m_targetId;
    attach["flatten"] = true;
    if (!CallPage("Target.attachToTarget", attach, &result)) return false;
    m_sessionId = result["sessionId"].asString();
    if (!CallPage("Page.enable", Json::Value(), nullptr) || !CallPage("Runtime.enable", Json::Value(), nullptr))
        return false;
    Json::Value binding;
    binding["name"] = webview::kExternalBinding;
    if (!CallPage("Runtime.addBinding", binding, nullptr)) return false;
    std::vector<std::string> names;
    for (const auto& entry : m_externals) names.push_back(entry.first);
    Json::Value script;
    script["source"] = webview::ExternalBridgeScript(names);
    if (!CallPage("Page.addScriptToEvaluateOnNewDocument", script, nullptr)) return false;
    Json::Value guard;
    guard["source"] = webview::kDropGuardScript;
    if (!CallPage("Page.addScriptToEvaluateOnNewDocument", guard, nullptr)) return false;
    constexpr unsigned long kRunScripts = 0x1400;
    if (OnUrlAction(kRunScripts, sizeof(DWORD)) != htmlhost::UrlAction::Allow) {
        Json::Value off;
        off["value"] = true;
        if (!CallPage("Emulation.setScriptExecutionDisabled", off, nullptr)) return false;
    }
    ApplySize();
    return true;
}

void CVrnHtmlView::ApplySize() {
    if (!m_session || m_sessionId.empty()) return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0) return;
    Json::Value metrics;
    metrics["width"] = client.Width();
    metrics["height"] = client.Height();
    metrics["deviceScaleFactor"] = 1;
    metrics["mobile"] = false;
    m_session->Send("Emulation.setDeviceMetricsOverride", metrics, m_sessionId);
    StartScreencast(client);
}

// (Re)starts the pictures: the browser sends the page as it is now, then each change.
void CVrnHtmlView::StartScreencast(const CRect& client) {
    m_session->Send("Page.stopScreencast", Json::Value(), m_sessionId);
    Json::Value cast;
    cast["format"] = "jpeg";
    cast["quality"] = kFrameQuality;
    cast["maxWidth"] = client.Width();
    cast["maxHeight"] = client.Height();
    m_session->Send("Page.startScreencast", cast, m_sessionId);
}

bool CVrnHtmlView::Navigate(const CString& url) {
    if (!StartBrowser()) return false;
    m_loaded = false;
    m_url = url;
    m_frameUrl.clear();
    Json::Value params, result;
    params["url"] = Utf8(url);
    if (!CallPage("Page.navigate", params, &result)) return false;
    if (result["errorText"].isString()) {
        WriteRunLog("web view: navigation refused: %s", result["errorText"].asString().c_str());
        return false;
    }
    return true;
}

void CVrnHtmlView::NavigateSoon(const CString& url) {
    const bool asked = !m_soonUrl.IsEmpty();
    m_soonUrl = url;
    if (!asked && !PostMessage(MSG_WEBVIEW_NAVIGATE)) {
        m_soonUrl.Empty();
        Navigate(url);
    }
}

LRESULT CVrnHtmlView::OnNavigateSoon(WPARAM, LPARAM) {
    CString url = m_soonUrl;
    m_soonUrl.Empty();
    // Not the address: a report's carries the session's token.
    if (!url.IsEmpty() && !Navigate(url)) WriteRunLog("web view: the page asked for was not loaded");
    return 0;
}

bool CVrnHtmlView::CallJScript(const CString& name, const std::vector<CString>& args, CString* result) {
    if (!m_loaded || !m_session || m_pageContext.empty()) return false;
    Json::Value values(Json::arrayValue);
    for (const CString& arg : args) values.append(Utf8(arg));
    Json::Value reply, value;
    std::string error;
    CallDepth depth(m_callDepth);
    if (!m_session->Call("Runtime.callFunctionOn", webview::PageCallParams(m_pageContext, Utf8(name), values),
                         m_sessionId, &reply, kPageCallMs, &error)) {
        WriteRunLog("web view: call %s failed: %s", Utf8(name).c_str(), error.c_str());
        return false;
    }
    switch (webview::ReadPageCall(reply, &value, &error)) {
    case webview::PageCallOutcome::Done:
        if (result) *result = ValueText(value);
        AskFreshPicture();
        return true;
    case webview::PageCallOutcome::Missing:
        return ReportFailure(name, L"网页中没有脚本函数 " + name);
    case webview::PageCallOutcome::Threw:
    case webview::PageCallOutcome::Failed:
        // The browser's own text of the error; the fixed one when it gave none.
        return ReportFailure(name, L"网页脚本函数 " + name + L" 调用失败：" +
                                       (error.empty() ? CString(L"FormatMessage Netive Error") : FromUtf8(error)));
    }
    return false;
}

bool CVrnHtmlView::ReportFailure(const CString& name, const CString& text) {
    if (m_failureBoxes.FirstFailure(Utf8(name)))
        OnShowMessage(text, CString(), MB_OK);
    else
        WriteRunLog(L"web view: %s (again)", text.GetString());
    return false;
}

bool CVrnHtmlView::CallJScript1(const CString& name, const CString& arg, CString* result) {
    return CallJScript(name, {arg}, result);
}

bool CVrnHtmlView::CallJScript2(const CString& name, const CString& arg1, const CString& arg2, CString* result) {
    return CallJScript(name, {arg1, arg2}, result);
}

void CVrnHtmlView::OnDocumentComplete(const CString&) {}

int CVrnHtmlView::OnShowMessage(const CString& text, const CString& caption, UINT type) {
    return ::MessageBoxW(m_hWnd, text.GetString(), caption.GetString(), type);
}

LRESULT CVrnHtmlView::OnWebEvent(WPARAM, LPARAM lParam) {
    std::unique_ptr<Json::Value> event(reinterpret_cast<Json::Value*>(lParam));
    try {
        HandleEvent(*event);
    } catch (...) {
        platform::LogCaught("web view event");
    }
    return 0;
}

void CVrnHtmlView::HandleEvent(const Json::Value& event) {
    if (!m_session) return;
    const std::string method = event["method"].asString();
    if (method == webview::kBrowserEndedEvent) {
        OnBrowserEnded();
        return;
    }
    const Json::Value& params = event["params"];
    if (event["sessionId"].asString() != m_sessionId) return;
    if (method == "Page.screencastFrame") {
        PaintFrame(params);
    } else if (method == "Page.javascriptDialogOpening") {
        AnswerDialog(params);
    } else if (method == "Runtime.bindingCalled") {
        RunExternal(params);
    } else if (method == "Runtime.executionContextCreated") {
        const Json::Value& context = params["context"];
        const Json::Value& aux = context["auxData"];
        if (aux["isDefault"].asBool() && aux["frameId"].asString() == m_targetId) {
            m_pageContext = context["uniqueId"].asString();
            m_pageContextId = context["id"].asInt();
        }
    } else if (method == "Runtime.executionContextsCleared") {
        m_pageContext.clear();
        m_pageContextId = 0;
    } else if (method == "Page.frameNavigated") {
        const Json::Value& frame = params["frame"];
        if (frame["id"].asString() == m_targetId && !frame.isMember("parentId")) m_frameUrl = frame["url"].asString();
    } else if (method == "Page.loadEventFired") {
        m_loaded = true;
        if (m_browserLost) {
            m_browserLost = m_restarting = false;
            Invalidate(FALSE);
            OnPageRestarted();
        }
        m_failureBoxes.NewPage();
        AskFreshPicture();
        OnDocumentComplete(m_url);
    }
}

// Killed, crashed or out of memory: the last picture would stay and look alive while every
// call fails. The operator is told on the picture and the page comes back by itself.
void CVrnHtmlView::OnBrowserEnded() {
    WriteRunLog(L"web view: browser %d ended by itself; page %s", m_session ? (int)m_session->BrowserPid() : -1,
                m_url.GetString());
    m_loaded = false;
    m_browserLost = true;
    m_restarting = m_restarts.Take(::GetTickCount());
    // The session goes on the next turn: a call of ours may be waiting inside it right now.
    PostMessage(MSG_WEBVIEW_RESTART);
    Invalidate(FALSE);
}

LRESULT CVrnHtmlView::OnWebRestart(WPARAM, LPARAM) {
    if (m_callDepth > 0) {   // a call still waits in the dead session; it returns at once
        PostMessage(MSG_WEBVIEW_RESTART);
        return 0;
    }
    if (m_session && !m_session->Running()) {
        m_session.reset();   // reaps the browser
        m_sessionId.clear();
        m_pageContext.clear();
        m_pageContextId = 0;
    }
    if (m_restarting) Restart();
    return 0;
}

void CVrnHtmlView::Restart() {
    if (m_session || m_url.IsEmpty()) return;
    m_restarting = true;
    Invalidate(FALSE);
    if (!Navigate(m_url)) {
        WriteRunLog(L"web view: restart failed; page %s", m_url.GetString());
        m_session.reset();
        m_restarting = false;
        Invalidate(FALSE);
    }
}

void CVrnHtmlView::PaintFrame(const Json::Value& params) {
    std::string jpeg, error;
    const std::string& data = params["data"].asString();
    if (Base64Decode(data.data(), data.size(), &jpeg)) {
        bool decoded = webview::DecodeJpegBgra(
            reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(),
            [this](int width, int height) -> unsigned char* {
                if (m_frame && m_frameSize == CSize(width, height)) return m_framePixels;
                BITMAPINFO info = {};
                info.bmiHeader.biSize = sizeof info.bmiHeader;
                info.bmiHeader.biWidth = width;
                info.bmiHeader.biHeight = -height;  // top-down, as the decoder writes
                info.bmiHeader.biPlanes = 1;
                info.bmiHeader.biBitCount = 32;
                void* bits = nullptr;
                m_frame.Reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
                m_framePixels = m_frame ? static_cast<unsigned char*>(bits) : nullptr;
                m_frameSize = m_framePixels ? CSize(width, height) : CSize();
                return m_framePixels;
            },
            &error);
        if (decoded) {
            Invalidate(FALSE);
            UpdateWindow();
            ++m_framesPainted;
        }
    }
    // Acknowledged only after painting: the browser sends the next frame when we can take it.
    Json::Value ack;
    ack["sessionId"] = params["sessionId"];
    m_session->Send("Page.screencastFrameAck", ack, m_sessionId);
    ++m_burstFrames;
    SetTimer(kFrameSettleTimer, kFrameSettleMs, nullptr);
}

// The page changed or may have: a picture of it as it is, once the pictures settle.
void CVrnHtmlView::AskFreshPicture() {
    m_freshPictureAsked = true;
    if (m_hWnd) SetTimer(kFrameSettleTimer, kFrameSettleMs, nullptr);
}

void CVrnHtmlView::OnTimer(UINT_PTR id) {
    if (id != kFrameSettleTimer) return CWnd::OnTimer(id);
    KillTimer(kFrameSettleTimer);
    // A lone picture had nothing skipped behind it.
    const bool refresh = m_burstFrames > 1 || m_freshPictureAsked;
    m_burstFrames = 0;
    m_freshPictureAsked = false;
    CRect client;
    GetClientRect(&client);
    if (refresh && m_session && !m_sessionId.empty() && client.Width() > 0 && client.Height() > 0)
        StartScreencast(client);
}

void CVrnHtmlView::AnswerDialog(const Json::Value& params) {
    const std::string type = params["type"].asString();
    UINT boxType = type == "alert" ? MB_OK | MB_ICONWARNING : MB_OKCANCEL | MB_ICONQUESTION;
    // A page's dialog has no caption of its own: it shows the view's.
    int pressed = OnShowMessage(FromUtf8(params["message"].asString()), m_caption, boxType);
    Json::Value answer;
    answer["accept"] = pressed == IDOK;
    if (type == "prompt") answer["promptText"] = params["defaultPrompt"];
    if (m_session) m_session->Send("Page.handleJavaScriptDialog", answer, m_sessionId);
}

void CVrnHtmlView::RunExternal(const Json::Value& params) {
    if (params["name"].asString() != webview::kExternalBinding) return;
    // Only the page we navigated to may call us, not a frame inside it.
    if (params["executionContextId"].asInt() != m_pageContextId) {
        WriteRunLog("web view: a call from another frame was ignored");
        return;
    }
    // Nor a page it went on to from another origin.
    if (htmlhost::PageOrigin(m_frameUrl) != htmlhost::PageOrigin(Utf8(m_url))) {
        WriteRunLog("web view: a call from another origin was ignored");
        return;
    }
    webview::ExternalCall call;
    if (!webview::ParseExternalCall(params["payload"].asString(), &call)) return;
    auto it = m_externals.find(call.method);
    if (it == m_externals.end()) return;
    std::vector<CString> args;
    for (const Json::Value& arg : call.args) args.push_back(ValueText(arg));
    it->second(args);
}

void CVrnHtmlView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_frame) {
        platform::OwnedMemoryDC memory(::CreateCompatibleDC(dc.GetSafeHdc()));
        platform::SelectGuard select(memory.Get(), m_frame.Get());
        ::BitBlt(dc.GetSafeHdc(), 0, 0, m_frameSize.cx, m_frameSize.cy, memory.Get(), 0, 0, SRCCOPY);
        ::ExcludeClipRect(dc.GetSafeHdc(), 0, 0, m_frameSize.cx, m_frameSize.cy);
    }
    ::FillRect(dc.GetSafeHdc(), &client, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::SelectClipRgn(dc.GetSafeHdc(), nullptr);
    if (m_browserMissing)
        PaintNotice(dc.GetSafeHdc(), client, kNoBrowserNotice);
    else if (m_browserLost)
        PaintNotice(dc.GetSafeHdc(), client, m_restarting ? kRestartingNotice : kClickToRestartNotice);
}

// A band across the middle of the view, over whatever picture is there.
void CVrnHtmlView::PaintNotice(HDC dc, const CRect& client, const wchar_t* text) {
    CRect band(client.left, client.CenterPoint().y - 24, client.right, client.CenterPoint().y + 24);
    ::FillRect(dc, &band, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0x60, 0x60, 0x60));
    platform::SelectGuard font(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::DrawTextW(dc, text, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

BOOL CVrnHtmlView::OnEraseBkgnd(CDC*) { return TRUE; }

void CVrnHtmlView::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    ApplySize();
}

void CVrnHtmlView::OnDestroy() {
    if (m_dropTarget) {
        m_dropTarget->Revoke();
        m_dropTarget->Release();
        m_dropTarget = nullptr;
    }
    m_session.reset();  // ends and reaps the browser
    // Events still queued for this window carry objects we own.
    MSG msg;
    while (::PeekMessageW(&msg, m_hWnd, MSG_WEBVIEW_EVENT, MSG_WEBVIEW_EVENT, PM_REMOVE))
        delete reinterpret_cast<Json::Value*>(msg.lParam);
    m_loaded = false;
    CWnd::OnDestroy();
}

void CVrnHtmlView::SendMouse(const char* type, CPoint point, const char* button, int clicks, int wheelY) {
    if (!m_session || m_sessionId.empty()) return;
    Json::Value event;
    event["type"] = type;
    event["x"] = point.x;
    event["y"] = point.y;
    event["button"] = button;
    event["clickCount"] = clicks;
    if (wheelY) {
        event["deltaX"] = 0;
        event["deltaY"] = wheelY;
    }
    m_session->Send("Input.dispatchMouseEvent", event, m_sessionId);
}

void CVrnHtmlView::OnMouseMove(UINT, CPoint point) { SendMouse("mouseMoved", point, "none", 0); }

void CVrnHtmlView::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    if (m_browserLost && !m_session) {
        Restart();
        return;
    }
    SendMouse("mousePressed", point, "left", 1);
}

void CVrnHtmlView::OnLButtonUp(UINT, CPoint point) { SendMouse("mouseReleased", point, "left", 1); }

BOOL CVrnHtmlView::OnMouseWheel(UINT, short delta, CPoint point) {
    ScreenToClient(&point);
    SendMouse("mouseWheel", point, "none", 0, -delta);
    return TRUE;
}

void CVrnHtmlView::OnRButtonDown(UINT, CPoint point) {
    SetFocus();
    SendMouse("mousePressed", point, "right", 1);
}

void CVrnHtmlView::OnRButtonUp(UINT, CPoint point) {
    SendMouse("mouseReleased", point, "right", 1);
    ShowContextMenu(point);
}

// The page is asked what lies under the pointer; the mode decides which menu, if any, it gets.
void CVrnHtmlView::ShowContextMenu(CPoint point) {
    if (!m_loaded || !m_session || m_pageContext.empty()) return;
    Json::Value reply;
    std::string error, selection;
    int kind = 0;
    CallDepth depth(m_callDepth);
    if (!m_session->Call("Runtime.callFunctionOn", webview::MenuTargetParams(m_pageContext, point.x, point.y),
                         m_sessionId, &reply, kPageCallMs, &error) ||
        !webview::ReadMenuTarget(reply, &kind, &selection)) {
        WriteRunLog("web view: context menu target unknown: %s", error.c_str());
        return;
    }
    switch (htmlhost::ChooseContextMenu(m_contextMenuMode, static_cast<htmlhost::MenuKind>(kind))) {
    case htmlhost::MenuChoice::None:
        break;
    case htmlhost::MenuChoice::Browser:
        ShowBrowserMenu(point, FromUtf8(selection));
        break;
    case htmlhost::MenuChoice::Custom:
        OnShowCustomContextMenu(point);
        break;
    }
}

void CVrnHtmlView::ShowBrowserMenu(CPoint point, const CString& selection) {
    constexpr UINT kCopy = 1;
    HMENU menu = ::CreatePopupMenu();
    if (!menu) return;
    ::AppendMenuW(menu, MF_STRING | (selection.IsEmpty() ? MF_GRAYED : 0), kCopy, L"复制");
    ClientToScreen(&point);
    UINT chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
    if (chosen != kCopy || !::OpenClipboard(m_hWnd)) return;
    ::EmptyClipboard();
    size_t bytes = (selection.GetLength() + 1) * sizeof(WCHAR);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory) {
        memcpy(::GlobalLock(memory), selection.GetString(), bytes);
        ::GlobalUnlock(memory);
        if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

namespace {

// DevTools key names of the keys that edit or move rather than type.
const char* KeyName(UINT key) {
    switch (key) {
    case VK_BACK: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Escape";
    case VK_DELETE: return "Delete";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_PRIOR: return "PageUp";
    case VK_NEXT: return "PageDown";
    case VK_LEFT: return "ArrowLeft";
    case VK_RIGHT: return "ArrowRight";
    case VK_UP: return "ArrowUp";
    case VK_DOWN: return "ArrowDown";
    default: return nullptr;
    }
}

int KeyModifiers() {
    int modifiers = 0;
    if (::GetKeyState(VK_MENU) < 0) modifiers |= 1;
    if (::GetKeyState(VK_CONTROL) < 0) modifiers |= 2;
    if (::GetKeyState(VK_SHIFT) < 0) modifiers |= 8;
    return modifiers;
}

}  // namespace

void CVrnHtmlView::SendKey(const char* type, UINT key, const std::string& text) {
    if (!m_session || m_sessionId.empty()) return;
    Json::Value event;
    event["type"] = type;
    event["modifiers"] = KeyModifiers();
    if (key) {
        event["windowsVirtualKeyCode"] = (int)key;
        event["nativeVirtualKeyCode"] = (int)key;
        if (const char* name = KeyName(key)) event["key"] = event["code"] = name;
    }
    if (!text.empty()) event["text"] = event["unmodifiedText"] = text;
    m_session->Send("Input.dispatchKeyEvent", event, m_sessionId);
}

void CVrnHtmlView::OnKeyDown(UINT key, UINT, UINT) { SendKey("rawKeyDown", key, std::string()); }

void CVrnHtmlView::OnKeyUp(UINT key, UINT, UINT) { SendKey("keyUp", key, std::string()); }

void CVrnHtmlView::OnChar(UINT ch, UINT, UINT) {
    // Control characters were sent as their keys already; Enter also types a line break.
    if (ch < 0x20 && ch != '\r') return;
    WCHAR unit = (WCHAR)ch;
    SendKey("char", 0, Utf8(CString(&unit, 1)));
}

// The page takes every key, Tab and arrows included, as a browser would.
UINT CVrnHtmlView::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB; }

namespace {

// Windows drop effects as the browser's drag operations (copy 1, link 2, move 16).
int DragOperations(DWORD effects) {
    return (effects & DROPEFFECT_COPY ? 1 : 0) | (effects & DROPEFFECT_LINK ? 2 : 0) |
           (effects & DROPEFFECT_MOVE ? 16 : 0);
}

}  // namespace

// The page gets the drag as the browser would from the desktop: its text and the files by
// their paths on this machine. Each step is waited for (briefly), so that the page has
// answered the drag over it before the drop comes; what it answers does not matter here.
void CVrnHtmlView::SendDrag(const char* type, const HtmlDrag& drag, POINT client, DWORD keys, DWORD allowed) {
    if (!m_session || m_sessionId.empty() || !m_loaded) return;
    Json::Value data;
    data["items"] = Json::Value(Json::arrayValue);
    if (!drag.text.IsEmpty()) {
        Json::Value item;
        item["mimeType"] = "text/plain";
        item["data"] = Utf8(drag.text);
        data["items"].append(item);
    }
    if (!drag.files.empty()) {
        data["files"] = Json::Value(Json::arrayValue);
        for (const CString& file : drag.files) data["files"].append(platform::UnixPath(file.GetString()));
    }
    data["dragOperationsMask"] = DragOperations(allowed);
    Json::Value event;
    event["type"] = type;
    event["x"] = (int)client.x;
    event["y"] = (int)client.y;
    event["data"] = data;
    event["modifiers"] = (keys & MK_CONTROL ? 2 : 0) | (keys & MK_SHIFT ? 8 : 0) | (keys & MK_ALT ? 1 : 0);
    std::string error;
    CallDepth depth(m_callDepth);
    if (!m_session->Call("Input.dispatchDragEvent", event, m_sessionId, nullptr, kDragStepMs, &error))
        WriteRunLog("web view: drag step %s: %s", type, error.c_str());
}

DWORD CVrnHtmlView::OnHtmlDragOver(const HtmlDrag& drag, POINT client, DWORD keys, DWORD allowed, bool entering) {
    SendDrag(entering ? "dragEnter" : "dragOver", drag, client, keys, allowed);
    m_dragEffect = OnDragOver(drag, keys, CPoint(client));
    return m_dragEffect;
}

void CVrnHtmlView::OnHtmlDragLeave() {
    SendDrag("dragCancel", HtmlDrag(), POINT{0, 0}, 0, DROPEFFECT_NONE);
    m_dragEffect = DROPEFFECT_NONE;
}

DWORD CVrnHtmlView::OnHtmlDrop(const HtmlDrag& drag, POINT client, DWORD keys, DWORD allowed) {
    SendDrag("drop", drag, client, keys, allowed);
    DWORD effect = m_dragEffect & allowed;
    m_dragEffect = DROPEFFECT_NONE;
    return effect == DROPEFFECT_NONE ? DROPEFFECT_NONE : OnDrop(drag, effect, CPoint(client));
}
