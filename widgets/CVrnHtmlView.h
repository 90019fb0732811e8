#pragma once
// A web page inside a panel. The page runs in the headless browser (webview/CdpSession); its
// frames are painted into this window, mouse and wheel are forwarded, script calls and
// window.external calls travel as DevTools values. UI thread only; owns its browser, which ends
// with the window.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "platform/mfc/afxwin.h"
#include "webview/CdpSession.h"
#include "widgets/HtmlDropTarget.h"
#include "widgets/HtmlHostRules.h"

class CVrnHtmlView : public CWnd, private HtmlDropSink {
public:
    using ExternalMethod = std::function<void(const std::vector<CString>& args)>;

    CVrnHtmlView();
    ~CVrnHtmlView() override;

    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    // Registers a window.external method for the pages loaded after this call.
    void AddExternal(const CString& name, ExternalMethod method);
    // Starts loading url (a file:// or loopback address); false when the browser is missing or
    // refused it (a missing browser leaves the notice in the view). OnDocumentComplete follows
    // when the page has loaded.
    bool Navigate(const CString& url);
    // The same once the message being handled is done: the first page starts the browser, which
    // takes seconds, and the module that asks for it while it is being opened shows meanwhile.
    void NavigateSoon(const CString& url);

    // Calls the page's global function name with string arguments; the function's return value
    // (a text, or JSON for other values) goes to *result. False (no box) before a page has
    // loaded or without a browser; false after a box when the function is missing or threw,
    // one box per function and page load, repeats only logged.
    bool CallJScript(const CString& name, const std::vector<CString>& args, CString* result = nullptr);
    bool CallJScript1(const CString& name, const CString& arg, CString* result = nullptr);
    bool CallJScript2(const CString& name, const CString& arg1, const CString& arg2,
                      CString* result = nullptr);

    bool IsDocumentComplete() const { return m_loaded; }
    // The browser's process id while it runs, else -1.
    int BrowserPid() const;
    int FramesPainted() const { return m_framesPainted; }
    bool BrowserMissing() const { return m_browserMissing; }
    // The browser ended by itself and the page is not back yet.
    bool BrowserLost() const { return m_browserLost; }
    // Shown in place of the page when no browser is installed.
    static const wchar_t kNoBrowserNotice[];
    // Shown over the last picture while a browser that ended is started again, and when the
    // operator's click is needed to start it.
    static const wchar_t kRestartingNotice[];
    static const wchar_t kClickToRestartNotice[];

    CString m_caption = L"VRN HTMLVIEW";  // caption of the page's boxes; derived views replace it
    int m_contextMenuMode = 1;            // htmlhost::ChooseContextMenu's mode

protected:
    virtual void OnDocumentComplete(const CString& url);
    // The page is back in a new browser after the old one ended by itself (before
    // OnDocumentComplete): what the page was given before must be given again.
    virtual void OnPageRestarted() {}
    // Shows a box of the page (alert, confirm) or of a failed call; returns the button pressed.
    virtual int OnShowMessage(const CString& text, const CString& caption, UINT type);
    // The browser's own menu for a right click at point (client coordinates): "复制" for the
    // selected text. The view's custom hook shows nothing.
    virtual void ShowBrowserMenu(CPoint point, const CString& selection);
    virtual void OnShowCustomContextMenu(CPoint) {}
    // Whether pages may run what a URL action stands for (scripts 0x1400...); asked per page.
    // A drag over the view, after the page has seen it: the effect the view itself takes
    // (none by default, so only the page's own handlers act).
    virtual DWORD OnDragOver(const HtmlDrag&, DWORD /*keys*/, CPoint) { return DROPEFFECT_NONE; }
    // A drop the view accepted with effect; the effect it took.
    virtual DWORD OnDrop(const HtmlDrag&, DWORD /*effect*/, CPoint) { return DROPEFFECT_NONE; }
    virtual htmlhost::UrlAction OnUrlAction(unsigned long action, unsigned long policyBytes) {
        return htmlhost::DecideUrlAction(action, policyBytes);
    }

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnWebEvent(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnWebRestart(WPARAM, LPARAM);
    afx_msg LRESULT OnNavigateSoon(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // Each drag step goes to the page first, then to the view's own handlers above.
    DWORD OnHtmlDragOver(const HtmlDrag& drag, POINT client, DWORD keys, DWORD allowed, bool entering) override;
    void OnHtmlDragLeave() override;
    DWORD OnHtmlDrop(const HtmlDrag& drag, POINT client, DWORD keys, DWORD allowed) override;
    void SendDrag(const char* type, const HtmlDrag& drag, POINT client, DWORD keys, DWORD allowed);
    bool StartBrowser();
    void OnBrowserEnded();
    void Restart();
    void PaintNotice(HDC dc, const CRect& client, const wchar_t* text);
    bool OpenPage();
    void HandleEvent(const Json::Value& event);
    void PaintFrame(const Json::Value& params);
    void AnswerDialog(const Json::Value& params);
    void RunExternal(const Json::Value& params);
    void SendMouse(const char* type, CPoint point, const char* button, int clicks, int wheelY = 0);
    void SendKey(const char* type, UINT key, const std::string& text);
    void ShowContextMenu(CPoint point);
    bool ReportFailure(const CString& name, const CString& text);
    void ApplySize();
    void StartScreencast(const CRect& client);
    void AskFreshPicture();
    bool CallPage(const std::string& method, const Json::Value& params, Json::Value* result);

    std::unique_ptr<webview::CdpSession> m_session;
    std::string m_sessionId;          // the page target's flat session
    std::string m_targetId;           // also the main frame's id
    std::string m_pageContext;        // uniqueId of the main frame's default script context
    int m_pageContextId = 0;          // its numeric id (binding calls name it)
    bool m_loaded = false;
    bool m_browserMissing = false;
    bool m_browserLost = false;
    bool m_restarting = false;        // a restart is under way (no click needed)
    int m_callDepth = 0;              // calls waiting in the session
    htmlhost::RestartBudget m_restarts;
    CString m_url;
    CString m_soonUrl;   // asked by NavigateSoon, not loaded yet
    std::string m_frameUrl;           // where the main frame is now (a page may navigate itself)
    std::map<std::string, ExternalMethod> m_externals;  // by UTF-8 name
    platform::OwnedGdi<HBITMAP> m_frame;  // the last frame, a top-down 32-bit DIB section
    unsigned char* m_framePixels = nullptr;
    CSize m_frameSize;
    int m_framesPainted = 0;
    int m_burstFrames = 0;            // pictures since the view last settled
    bool m_freshPictureAsked = false; // the page loaded or was called since then
    htmlhost::FailureBoxes m_failureBoxes;
    HtmlDropTarget* m_dropTarget = nullptr;  // one reference from creation to destruction
    DWORD m_dragEffect = DROPEFFECT_NONE;    // what the view's handler last chose
};
